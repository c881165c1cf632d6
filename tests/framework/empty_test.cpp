#include "framework/empty.h"

#include <gtest/gtest.h>

namespace vexor {
namespace {

struct EmptyCase {
  const char* name;
  double value;
  bool exact;
  bool within10;
  bool within30;
};

class EmptyTest : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyTest, ThreeTests) {
  const EmptyCase& c = GetParam();
  EXPECT_EQ(IsEmpty(c.value), c.exact);
  EXPECT_EQ(IsEmptyWithin10(c.value), c.within10);
  EXPECT_EQ(IsEmptyWithin30(c.value), c.within30);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EmptyTest,
    ::testing::Values(EmptyCase{"Exact", -32767.0, true, true, true},
                      EmptyCase{"OffByTinyFraction", -32767.0 + 1e-11, false, true, false},
                      EmptyCase{"OffByMore", -32767.0 + 1e-9, false, false, false},
                      EmptyCase{"Zero", 0.0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor
