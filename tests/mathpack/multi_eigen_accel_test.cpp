#include "mathpack/multi_eigen_accel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linear_iteration.h"

namespace vexor {
namespace {

using vexor::testing::LinearIteration;
using vexor::testing::StepsToConverge;

class RecordingLog : public AccelTraceLog {
 public:
  void Write(std::string_view text) override { text_ += text; }
  std::string text_;
};

struct ConvergenceCase {
  std::string name;
  int eigenvalues;
  int history;
  std::vector<double> spectrum;
};

class MultiEigenAccelTest : public ::testing::TestWithParam<ConvergenceCase> {};

TEST_P(MultiEigenAccelTest, ConvergesInFewerStepsThanSubstitution) {
  const auto& p = GetParam();
  LinearIteration it(p.spectrum, 17);
  const double tolerance = 1e-8;
  const int plain = StepsToConverge(
      it, [](double*) {}, tolerance, 5000);
  MultiEigenAccel acc(static_cast<int>(p.spectrum.size()), p.eigenvalues, p.history);
  int accepted = 0;
  const int accelerated = StepsToConverge(
      it, [&](double* x) { accepted += acc.Accelerate(x); }, tolerance, 5000);
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accelerated, plain) << "plain " << plain << ", accelerated " << accelerated;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultiEigenAccelTest,
    ::testing::Values(ConvergenceCase{"OneEigenvalue", 1, 3, {0.95, 0.3, 0.1, 0.0}},
                      ConvergenceCase{"TwoEigenvaluesMetaObjects", 2, 3, {0.97, 0.93, 0.2, 0.1, 0.0}},
                      ConvergenceCase{
                          "ThreeEigenvaluesPropertyModels", 3, 5, {0.98, 0.95, 0.9, 0.3, 0.1, 0.0}}),
    [](const auto& info) { return info.param.name; });

TEST(MultiEigenAccelTest, FirstCorrectionOnFourthCall) {
  MultiEigenAccel acc(1, 2, 3);
  EXPECT_EQ(acc.DifferenceSlots(), 4) << "max(history, m + 2)";
  RecordingLog log;
  acc.SetTraceLog(&log);
  double x = 0.0;
  for (int k = 0; k < 3; ++k) {
    x = 0.5 * x + 1.0;
    EXPECT_FALSE(acc.Accelerate(&x)) << "call " << k + 1;
  }
  EXPECT_EQ(acc.RememberedCorrection(1)[0], 0.0) << "no correction computed yet";
  x = 0.5 * x + 1.0;
  acc.Accelerate(&x);
  // lambda = 0.5, so the correction is lambda / (1 - lambda) times the newest difference (0.125).
  EXPECT_NEAR(acc.RememberedCorrection(1)[0], 0.125, 1e-15);
  EXPECT_NE(log.text_.find("Try to accelerate with 2 eigenvalues\n"), std::string::npos);
  EXPECT_NE(log.text_.find("Try to accelerate with 1 eigenvalues\n"), std::string::npos);
}

TEST(MultiEigenAccelTest, ScalarIterationLandsOnFixedPoint) {
  // x <- 0.8 x + 2 has the fixed point 10. The first computed correction has no earlier one to confirm it;
  // the next one agrees with its prediction and is accepted.
  MultiEigenAccel acc(1, 1, 3);
  double x = 0.0;
  bool accepted = false;
  int calls = 0;
  while (!accepted && calls < 10) {
    x = 0.8 * x + 2.0;
    accepted = acc.Accelerate(&x);
    ++calls;
  }
  ASSERT_TRUE(accepted);
  EXPECT_EQ(calls, 5);
  EXPECT_NEAR(x, 10.0, 1e-12);
}

TEST(MultiEigenAccelTest, NoTraceWithoutLog) {
  MultiEigenAccel acc(1, 2, 3);
  RecordingLog log;
  acc.SetTraceLog(&log);
  acc.ClearTraceBit();
  double x = 1.0;
  for (int k = 0; k < 6; ++k) {
    x = 0.5 * x + 1.0;
    acc.Accelerate(&x);
  }
  EXPECT_TRUE(log.text_.empty());
}

}  // namespace
}  // namespace vexor
