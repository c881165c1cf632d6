#include "core/component_containers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/empty.h"

namespace vexor {
namespace {

constexpr int kNew = -32767;

struct RenumberCase {
  const char* label;
  std::vector<double> before;
  std::vector<int> old_indexes;
  std::vector<double> expected;
};

class RealComponentArrayTest : public ::testing::TestWithParam<RenumberCase> {};

TEST_P(RealComponentArrayTest, FollowsTheComponentChange) {
  const RenumberCase& c = GetParam();
  RealComponentArray array(static_cast<int>(c.before.size()));
  for (std::size_t i = 0; i < c.before.size(); ++i) array.SetValue(static_cast<int>(i), c.before[i]);
  ReferenceList list(c.old_indexes);
  array.NewComponents(&list);
  ASSERT_EQ(array.Count(), static_cast<int>(c.expected.size()));
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_NEAR(array.Value(static_cast<int>(i)), c.expected[i], 1e-12) << "position " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealComponentArrayTest,
    ::testing::Values(
        RenumberCase{"GrowByOneKeepsFractions", {0.2, 0.3, 0.5}, {0, 1, 2, kNew}, {0.2, 0.3, 0.5, 0.0}},
        RenumberCase{"DropLastRenormalises", {0.2, 0.3, 0.5}, {0, 1}, {0.4, 0.6}},
        RenumberCase{"ReorderMovesValues", {0.2, 0.3, 0.5}, {2, 0, 1}, {0.5, 0.2, 0.3}},
        RenumberCase{"AllEmptyStayEmpty", {kEmpty, kEmpty}, {1, 0}, {kEmpty, kEmpty}},
        RenumberCase{"EmptyValuesSkippedInSum", {2.0, kEmpty, 2.0}, {0, 1, 2}, {0.5, kEmpty, 0.5}},
        RenumberCase{"OldIndexPastEndIsNew", {1.0}, {0, 5}, {1.0, 0.0}},
        RenumberCase{"NoValuesBeforeGivesEmpty", {}, {kNew, kNew}, {kEmpty, kEmpty}}),
    [](const ::testing::TestParamInfo<RenumberCase>& info) { return std::string(info.param.label); });

TEST(RealComponentArrayTest, OutOfRangeReadsEmptyAndIgnoresWrites) {
  RealComponentArray array(2);
  EXPECT_EQ(array.Value(0), kEmpty);
  array.SetValue(2, 1.0);
  array.SetValue(-1, 1.0);
  EXPECT_EQ(array.Value(2), kEmpty);
  EXPECT_EQ(array.Value(-1), kEmpty);
  array.NewComponents(nullptr);
  EXPECT_EQ(array.Count(), 2);
}

}  // namespace
}  // namespace vexor
