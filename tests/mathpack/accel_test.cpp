#include "mathpack/accel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexor {
namespace {

// The base with a trivial step that never accelerates, to look at the ring and the tests.
class PlainAccel : public Accel {
 public:
  using Accel::Accel;
  bool Accelerate(double* x) override {
    ReceiveVector(x);
    return false;
  }
};

class RecordingLog : public AccelTraceLog {
 public:
  void Write(std::string_view text) override { text_ += text; }
  std::string text_;
};

TEST(AccelTest, RingKeepsNewestDifferencesAndReusesOldest) {
  PlainAccel acc(1, 2, false);
  const double iterates[] = {1, 3, 7, 15};
  for (double v : iterates) {
    double x = v;
    acc.Accelerate(&x);
  }
  EXPECT_EQ(acc.VectorsReceived(), 4);
  EXPECT_EQ(acc.CurrentSlot(), 1);
  EXPECT_EQ(acc.Difference(0)[0], 8);
  EXPECT_EQ(acc.Difference(1)[0], 4);
  EXPECT_EQ(acc.Difference(2), nullptr);
  EXPECT_EQ(acc.LastVector()[0], 15);
}

struct OkCase {
  std::string name;
  int starting_iteration;
  int interval;
  std::vector<bool> expected;  // OkToAccelerate after each received iterate
};

class AccelOkTest : public ::testing::TestWithParam<OkCase> {};

TEST_P(AccelOkTest, FollowsStartAndInterval) {
  const auto& p = GetParam();
  PlainAccel acc(1, 3, false);
  acc.SetStartingIteration(p.starting_iteration);
  acc.SetAccelerationInterval(p.interval);
  for (std::size_t i = 0; i < p.expected.size(); ++i) {
    double x = static_cast<double>(i);
    acc.ReceiveVector(&x);
    EXPECT_EQ(acc.OkToAccelerate(), p.expected[i]) << "iterate " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AccelOkTest,
                         ::testing::Values(OkCase{"DefaultStartsAtThird", 3, 1, {false, false, true, true}},
                                           OkCase{"IntervalBelowOneIsOne", 3, 0, {false, false, true, true}},
                                           OkCase{"LaterStart", 5, 1, {false, false, false, false, true}}),
                         [](const auto& info) { return info.param.name; });

TEST(AccelTest, IntervalCountsIterationsSinceLastAcceleration) {
  PlainAccel acc(1, 3, false);
  acc.SetAccelerationInterval(3);
  std::vector<bool> ok;
  for (int i = 0; i < 8; ++i) {
    double x = i;
    acc.ReceiveVector(&x);
    const bool now = acc.OkToAccelerate();
    ok.push_back(now);
    if (now && i == 2) acc.FinishAcceleration(&x);  // one accepted step resets the count
  }
  // Accepted at the 3rd iterate; then three more iterations are needed; the rejected ones do not reset.
  EXPECT_EQ(ok, (std::vector<bool>{false, false, true, false, false, true, true, true}));
}

TEST(AccelTest, ProjectionTestComparesPredictionAndCopies) {
  PlainAccel acc(2, 3, false);
  double x0[2] = {0, 0}, x1[2] = {1, 2};
  acc.ReceiveVector(x0);
  acc.ReceiveVector(x1);  // newest difference (1, 2)
  const double c[2] = {0.1, 0.1};
  double p[2] = {1.1, 2.1};  // p - d - c = 0
  EXPECT_TRUE(acc.ProjectionTest(true, c, p));
  EXPECT_EQ(p[0], 0.1);
  double far[2] = {5, 5};
  EXPECT_FALSE(acc.ProjectionTest(true, c, far));
  double q[2] = {1.1, 2.1};
  EXPECT_FALSE(acc.ProjectionTest(false, c, q)) << "without the flag the test fails";
  EXPECT_EQ(q[1], 0.1) << "the correction is copied in every case";
}

TEST(AccelTest, ExternalStorageLayout) {
  const int n = 2, m = 2;
  std::vector<std::vector<double>> arrays(m + 2, std::vector<double>(n, -1));
  std::vector<double*> pointers;
  for (auto& a : arrays) pointers.push_back(a.data());
  PlainAccel acc(n, m, true);
  EXPECT_FALSE(acc.SetExternalStorage(pointers.data(), m + 1)) << "too few arrays are refused";
  ASSERT_TRUE(acc.SetExternalStorage(pointers.data(), m + 2));
  double x0[2] = {1, 1}, x1[2] = {2, 3};
  acc.ReceiveVector(x0);
  acc.ReceiveVector(x1);
  acc.SaveVector(x1);
  // Slot 0 (the first difference) is the last array, the last vector the array before the differences and
  // the saved vector the one before that.
  EXPECT_EQ(arrays[3][1], 2);
  EXPECT_EQ(arrays[1][1], 3);
  EXPECT_EQ(arrays[0][1], 3);
}

TEST(AccelTest, TraceOnlyWhileBitSet) {
  PlainAccel acc(1, 2, false);
  RecordingLog log;
  double x = 1;
  acc.ReceiveVector(&x);
  EXPECT_TRUE(log.text_.empty());
  acc.SetTraceLog(&log);
  acc.SetStartingIteration(4);
  EXPECT_EQ(log.text_, "Accel - Starting iteration set to 4\n");
  acc.ClearTraceBit();
  acc.SetStartingIteration(3);
  EXPECT_EQ(log.text_, "Accel - Starting iteration set to 4\n");
}

}  // namespace
}  // namespace vexor
