#include "mathpack/xy_data_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/binary_file.h"
#include "framework/quick_binary_file.h"

namespace vexor {
namespace {

TEST(XYDataSetTest, GrowsByTenAndCopyKeepsCount) {
  XYDataSet set;
  for (int i = 0; i < 11; ++i) set.Append(i, 2 * i);
  EXPECT_EQ(set.Capacity(), 20);
  EXPECT_EQ(set.Count(), 11);
  XYDataSet copy(set);
  EXPECT_EQ(copy.Capacity(), 11);
  double x, y;
  ASSERT_TRUE(copy.GetPoint(10, &x, &y));
  EXPECT_EQ(y, 20);
  EXPECT_FALSE(copy.Next(&x, &y)) << "the copy's cursor is empty";
  ASSERT_TRUE(copy.First(&x, &y));
  EXPECT_EQ(x, 0);
  ASSERT_TRUE(copy.Next(&x, &y));
  EXPECT_EQ(x, 1);
}

struct EditCase {
  std::string name;
  std::vector<std::pair<double, double>> points;
  enum Op { kSetX, kSetY, kRemove } op;
  int index;
  double value;
  bool result;
  std::vector<std::pair<double, double>> after;
  int row_count;
};

class XYDataSetEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(XYDataSetEditTest, Edits) {
  const auto& p = GetParam();
  XYDataSet set;
  for (const auto& [x, y] : p.points) set.Append(x, y);
  bool result = false;
  switch (p.op) {
    case EditCase::kSetX:
      result = set.SetX(p.index, p.value);
      break;
    case EditCase::kSetY:
      result = set.SetY(p.index, p.value);
      break;
    case EditCase::kRemove:
      result = set.Remove(p.index);
      break;
  }
  EXPECT_EQ(result, p.result);
  ASSERT_EQ(set.Count(), static_cast<int>(p.after.size()));
  for (int i = 0; i < set.Count(); ++i) {
    double x, y;
    set.GetPoint(i, &x, &y);
    EXPECT_EQ(x, p.after[i].first) << i;
    EXPECT_EQ(y, p.after[i].second) << i;
  }
  EXPECT_EQ(set.SlotX(set.Count()), kEmpty) << "the slot after the last point is empty";
  EXPECT_EQ(set.RowCount(), p.row_count);
}

const double E = kEmpty;

INSTANTIATE_TEST_SUITE_P(
    Cases, XYDataSetEditTest,
    ::testing::Values(
        EditCase{"SetXAtCountAppends", {{1, 2}}, EditCase::kSetX, 1, 5.0, true, {{1, 2}, {5, E}}, 2},
        EditCase{"SetXBeyondCountFails", {{1, 2}}, EditCase::kSetX, 2, 5.0, false, {{1, 2}}, 2},
        EditCase{"SetYAtCountFails", {{1, 2}}, EditCase::kSetY, 1, 1.0, false, {{1, 2}}, 2},
        EditCase{"EmptyYOfPointWithoutXRemoves", {{1, 2}, {E, 4}}, EditCase::kSetY, 1, E, true, {{1, 2}}, 2},
        EditCase{"EmptyYKeepsX", {{1, 2}, {3, 4}}, EditCase::kSetY, 1, E, true, {{1, 2}, {3, E}}, 2},
        EditCase{"EmptyXWithEmptyYRemoves", {{1, 2}, {3, E}}, EditCase::kSetX, 1, E, true, {{1, 2}}, 2},
        EditCase{"EmptyXKeepsY", {{1, 2}}, EditCase::kSetX, 0, E, true, {{E, 2}}, 1},
        EditCase{"EmptyXAtCountChangesNothing", {{1, 2}}, EditCase::kSetX, 1, E, true, {{1, 2}}, 2},
        EditCase{"NegativeIndexFails", {{1, 2}}, EditCase::kSetX, -1, 3.0, false, {{1, 2}}, 2},
        EditCase{"RemoveMovesLaterPointsDown",
                 {{1, 2}, {3, 4}, {5, 6}},
                 EditCase::kRemove,
                 0,
                 0,
                 true,
                 {{3, 4}, {5, 6}},
                 3},
        EditCase{"RemoveOutsideFails", {{1, 2}}, EditCase::kRemove, 1, 0, false, {{1, 2}}, 2}),
    [](const auto& info) { return info.param.name; });

TEST(XYDataSetTest, EmptySetShowsOneRowAndIsComplete) {
  XYDataSet set;
  EXPECT_EQ(set.RowCount(), 1);
  EXPECT_TRUE(set.IsComplete());
  set.Append(1, E);
  EXPECT_FALSE(set.IsComplete());
  EXPECT_TRUE(set.Clear());
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(set.SlotY(0), kEmpty);
}

TEST(XYDataSetTest, SortByXIsStable) {
  XYDataSet set;
  const double xs[] = {3, 1, 2, 1, 0};
  for (int i = 0; i < 5; ++i) set.Append(xs[i], i);
  EXPECT_TRUE(set.SortByX());
  const double want_x[] = {0, 1, 1, 2, 3}, want_y[] = {4, 1, 3, 2, 0};
  for (int i = 0; i < 5; ++i) {
    double x, y;
    set.GetPoint(i, &x, &y);
    EXPECT_EQ(x, want_x[i]);
    EXPECT_EQ(y, want_y[i]) << "equal x keep their order";
  }
}

// A fitted set whose model is a straight line y = a + b x.
class LineSet : public FittedXYDataSet {
 public:
  LineSet(double a, double b) : a_(a), b_(b) {}
  double ModelValue(double x) const override { return a_ + b_ * x; }

 private:
  double a_, b_;
};

TEST(FittedXYDataSetTest, StatisticsOverRange) {
  LineSet set(0, 1);  // model y = x
  set.Append(250, 100);
  set.Append(350, 385);  // error (385 - 350) / 385 = 9.0909 %
  set.Append(450, 441);  // error -2.0408 %
  set.SetXMinimum(300);
  ASSERT_TRUE(set.ComputeStatistics());
  EXPECT_NEAR(set.LargestError(), 35.0 / 385.0 * 100.0, 1e-12);
  EXPECT_EQ(set.XAtLargestError(), 350);
  EXPECT_NEAR(set.SmallestError(), -9.0 / 441.0 * 100.0, 1e-12);
  EXPECT_EQ(set.XAtSmallestError(), 450);
  // Over the two points in range: SSE = 35^2 + 9^2, mean 413, SST = 2 * 28^2.
  EXPECT_NEAR(set.RSquared(), 1.0 - (35.0 * 35.0 + 81.0) / (2.0 * 28.0 * 28.0), 1e-12);
  double x, y;
  ASSERT_TRUE(set.GetPointInRange(0, &x, &y));
  EXPECT_EQ(x, 350);
  EXPECT_FALSE(set.GetPointInRange(2, &x, &y));
  EXPECT_EQ(x, kEmpty);
}

struct PerfectCase {
  std::string name;
  std::vector<double> y;
  double r_squared;
};

class FittedXYDataSetPerfectTest : public ::testing::TestWithParam<PerfectCase> {};

TEST_P(FittedXYDataSetPerfectTest, ModelThroughEveryPoint) {
  const auto& p = GetParam();
  LineSet set(p.y[0], p.y[1] - p.y[0]);  // line through the first two points; cases are collinear
  for (std::size_t i = 0; i < p.y.size(); ++i) set.Append(static_cast<double>(i), p.y[i]);
  ASSERT_TRUE(set.ComputeStatistics());
  EXPECT_EQ(set.RSquared(), p.r_squared);
  EXPECT_EQ(set.LargestError(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FittedXYDataSetPerfectTest,
                         ::testing::Values(PerfectCase{"VaryingY", {1, 2, 3}, 1.0},
                                           PerfectCase{"AllYEqual", {5, 5, 5}, 1.0}),
                         [](const auto& info) { return info.param.name; });

TEST(FittedXYDataSetTest, NoPointInRangeAndConstantMiss) {
  LineSet set(0, 0);  // model 0
  set.Append(1, 5);
  set.Append(2, 5);
  set.SetXMaximum(0.5);
  EXPECT_FALSE(set.ComputeStatistics());
  set.SetXMaximum(kEmpty);
  ASSERT_TRUE(set.ComputeStatistics());
  EXPECT_EQ(set.RSquared(), kEmpty) << "SST = 0 with a miss has no R squared";
}

TEST(FittedXYDataSetTest, DeviationsForEveryPoint) {
  LineSet set(1, 0);  // model 1
  set.Append(0, 2);
  set.Append(1, 0);      // zero y: no percentage error
  set.Append(2, E);      // empty y
  set.SetXMaximum(0.5);  // range does not matter here
  ASSERT_TRUE(set.ComputeDeviations());
  EXPECT_EQ(set.DeviationsLength(), 13);
  EXPECT_EQ(set.Predicted(0), 1);
  EXPECT_EQ(set.PercentError(0), 50);
  EXPECT_EQ(set.PercentError(1), kEmpty);
  EXPECT_EQ(set.PercentError(2), kEmpty);
  EXPECT_EQ(set.Predicted(3), kEmpty);
}

TEST(FittedXYDataSetTest, ResetAndCopy) {
  LineSet set(0, 1);
  set.Append(1, 2);
  set.SetXMinimum(0);
  ASSERT_TRUE(set.ComputeStatistics());
  FittedXYDataSet copy(set);
  EXPECT_EQ(copy.XMinimum(), 0);
  EXPECT_EQ(copy.LargestError(), 50);
  EXPECT_EQ(copy.DeviationsLength(), static_cast<int>(kEmpty));
  set.Reset();
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(set.XMinimum(), kEmpty);
  EXPECT_EQ(set.RSquared(), kEmpty);
}

std::vector<std::uint8_t> Stored(const XYDataSet& set) {
  QuickBinaryFile file;
  EXPECT_TRUE(file.Create());
  EXPECT_TRUE(set.Store(file)) << file.ErrorText();
  return file.Bytes();
}

TEST(XYDataSetTest, StoreRecallKeepsPointsCapacityAndEmptySlots) {
  XYDataSet set;
  set.Append(1, 2);
  set.Append(3, E);
  set.Append(5, 6);
  const auto bytes = Stored(set);
  XYDataSet back;
  for (int i = 0; i < 15; ++i) back.Append(-1, -1);  // recall replaces whatever was there
  BinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(back.Recall(file)) << file.ErrorText();
  EXPECT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Capacity(), 10);
  EXPECT_EQ(back.SlotX(1), 3);
  EXPECT_EQ(back.SlotY(1), kEmpty);
  for (int i = 3; i < 10; ++i) EXPECT_EQ(back.SlotX(i), kEmpty) << i;
}

TEST(FittedXYDataSetTest, StoreRecallKeepsResultsAndDeviations) {
  LineSet set(1, 2);
  set.Append(0, 1.5);
  set.Append(1, 3);
  set.Append(2, 5.5);
  set.SetXMinimum(-1);
  ASSERT_TRUE(set.ComputeStatistics());
  ASSERT_TRUE(set.ComputeDeviations());
  const auto bytes = Stored(set);
  LineSet back(0, 0);
  BinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(back.Recall(file)) << file.ErrorText();
  EXPECT_EQ(back.Count(), 3);
  EXPECT_EQ(back.XMinimum(), -1);
  EXPECT_EQ(back.XMaximum(), kEmpty);
  EXPECT_EQ(back.RSquared(), set.RSquared());
  EXPECT_EQ(back.LargestError(), set.LargestError());
  EXPECT_EQ(back.XAtSmallestError(), set.XAtSmallestError());
  EXPECT_EQ(back.DeviationsLength(), 13);
  EXPECT_EQ(back.Predicted(2), 5);
  EXPECT_EQ(back.PercentError(0), set.PercentError(0));
}

struct DamageCase {
  std::string name;
  std::size_t keep;      // bytes kept from the start (0: all)
  std::size_t patch_at;  // offset of a four-byte value to overwrite (0: none)
  std::uint32_t patch;
  std::string message_part;  // expected in the file's error text
};

class XYDataSetRecallTest : public ::testing::TestWithParam<DamageCase> {};

// A damaged record is refused with a message and the set keeps what it held.
TEST_P(XYDataSetRecallTest, RefusesDamagedRecord) {
  const auto& p = GetParam();
  XYDataSet set;
  set.Append(1, 2);
  set.Append(3, 4);
  auto bytes = Stored(set);
  if (p.keep) bytes.resize(p.keep);
  if (p.patch_at) {
    for (int i = 0; i < 4; ++i) bytes[p.patch_at + i] = static_cast<std::uint8_t>(p.patch >> (8 * i));
  }
  XYDataSet target;
  target.Append(7, 8);
  BinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  EXPECT_FALSE(target.Recall(file));
  EXPECT_NE(file.ErrorText().find(p.message_part), std::string::npos) << file.ErrorText();
  double x, y;
  ASSERT_EQ(target.Count(), 1);
  target.GetPoint(0, &x, &y);
  EXPECT_EQ(x, 7);
}

// The chunk header takes 18 bytes; then count (int32) at 18, capacity (int32) at 22, then the pairs.
INSTANTIATE_TEST_SUITE_P(Cases, XYDataSetRecallTest,
                         ::testing::Values(DamageCase{"Truncated", 40, 0, 0, ""},
                                           DamageCase{"HugeCount", 0, 18, 0x7FFFFFFF, "count"},
                                           DamageCase{"NegativeCount", 0, 18, 0xFFFFFFFF, ""},
                                           DamageCase{"HugeCapacity", 0, 22, 0x7FFFFFFF, "capacity"},
                                           DamageCase{"NegativeCapacity", 0, 22, 0x80000000, "capacity"},
                                           DamageCase{"NewerRevision", 0, 4, 2, ""}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vexor
