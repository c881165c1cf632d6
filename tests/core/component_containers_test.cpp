#include "core/component_containers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/binary_file.h"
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

TEST(RealComponentArrayTest, StoreAndRecall) {
  RealComponentArray source(3);
  source.SetValue(0, 0.25);
  source.SetValue(2, 0.75);
  BinaryFile out;
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(source.Store(out));
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(out.Bytes()));
  RealComponentArray copy(1);
  ASSERT_TRUE(copy.Recall(in)) << in.ErrorText();
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Value(0), 0.25);
  EXPECT_EQ(copy.Value(1), kEmpty);
  EXPECT_EQ(copy.Value(2), 0.75);
}

struct BadRecallCase {
  const char* label;
  int cut_bytes;  // bytes removed from the end of a good record; -1: no bytes at all
  bool reuse;     // the file asks for existing storage to be reused (target has another count)
};

class RealComponentArrayRecallTest : public ::testing::TestWithParam<BadRecallCase> {};

TEST_P(RealComponentArrayRecallTest, RefusesWithAReasonAndKeepsValues) {
  const BadRecallCase& c = GetParam();
  RealComponentArray source(4);
  for (int i = 0; i < 4; ++i) source.SetValue(i, 0.25);
  BinaryFile out;
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(source.Store(out));
  std::vector<std::uint8_t> bytes = out.Bytes();
  bytes.resize(c.cut_bytes < 0 ? 0 : bytes.size() - static_cast<std::size_t>(c.cut_bytes));
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(bytes));
  in.SetReuseExistingStorage(c.reuse);
  RealComponentArray target(2);
  target.SetValue(0, 9.0);
  EXPECT_FALSE(target.Recall(in));
  EXPECT_FALSE(in.ErrorText().empty());
  EXPECT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Value(0), 9.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RealComponentArrayRecallTest,
                         ::testing::Values(BadRecallCase{"Truncated", 12, false},
                                           BadRecallCase{"Empty", -1, false},
                                           BadRecallCase{"ReuseWithOtherCount", 0, true}),
                         [](const ::testing::TestParamInfo<BadRecallCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vexor
