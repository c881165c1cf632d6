#include "mathpack/dom_eigen_accel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "linear_iteration.h"

namespace vexor {
namespace {

using vexor::testing::LinearIteration;
using vexor::testing::StepsToConverge;

struct Options {
  std::string name;
  bool stability;
  bool projection;
  bool variance;
};

class DomEigenAccelTest : public ::testing::TestWithParam<Options> {};

// On a seeded linear iteration with a dominant eigenvalue the accelerated loop reaches the fixed point in
// fewer steps than plain substitution, with every option set the callers use.
TEST_P(DomEigenAccelTest, ConvergesInFewerStepsThanSubstitution) {
  const auto& p = GetParam();
  LinearIteration it({0.97, 0.3, -0.2, 0.1, 0.05, 0.0}, 7);
  const double tolerance = 1e-8;
  const int plain = StepsToConverge(
      it, [](double*) {}, tolerance, 5000);
  DomEigenAccel acc(6, 3, p.stability, p.projection, p.variance, false);
  int accepted = 0;
  const int accelerated = StepsToConverge(
      it, [&](double* x) { accepted += acc.Accelerate(x); }, tolerance, 5000);
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accelerated, plain) << "plain " << plain << ", accelerated " << accelerated;
}

INSTANTIATE_TEST_SUITE_P(CallerOptions, DomEigenAccelTest,
                         ::testing::Values(Options{"Recycle", false, true, false},
                                           Options{"InsideOutFlash", true, true, true},
                                           Options{"NoTests", false, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST(DomEigenAccelTest, ScalarIterationLandsOnFixedPoint) {
  // x <- 0.9 x + 1 has the fixed point 10; one accepted step with the exact eigenvalue lands on it.
  DomEigenAccel acc(1, 3, false, false, false, false);
  double x = 0.0;
  bool accepted = false;
  for (int k = 0; k < 3 && !accepted; ++k) {
    x = 0.9 * x + 1.0;
    accepted = acc.Accelerate(&x);
  }
  ASSERT_TRUE(accepted) << "the third iterate is the first that can be accelerated";
  EXPECT_NEAR(x, 10.0, 1e-12);
  EXPECT_NEAR(acc.Eigenvalue(), 0.9, 1e-12);
}

TEST(DomEigenAccelTest, FirstTwoIteratesOnlyFillHistory) {
  DomEigenAccel acc(1, 3, false, false, false, false);
  double x = 1.0;
  EXPECT_FALSE(acc.Accelerate(&x));
  x = 2.0;
  EXPECT_FALSE(acc.Accelerate(&x));
  EXPECT_EQ(x, 2.0);
}

TEST(DomEigenAccelTest, StalledIterationIsNotAccelerated) {
  DomEigenAccel acc(2, 3, false, false, false, false);
  std::vector<double> x = {1.0, 1.0};
  for (int k = 0; k < 5; ++k) {
    x[0] += 1e-10;  // differences far below the tolerance 1e-8
    EXPECT_FALSE(acc.Accelerate(x.data()));
  }
  EXPECT_EQ(acc.Correction()[0], 0.0);
}

TEST(DomEigenAccelTest, StabilityTestRefusesDivergingIteration) {
  // x <- 1.5 x: eigenvalue above 0.999, never used with the stability test.
  DomEigenAccel acc(1, 3, true, false, false, false);
  double x = 1.0;
  for (int k = 0; k < 8; ++k) {
    x *= 1.5;
    const double before = x;
    EXPECT_FALSE(acc.Accelerate(&x));
    EXPECT_EQ(x, before);
  }
}

TEST(DomEigenAccelTest, EigenvalueOneGivesZeroFactorButAccepts) {
  // Equal differences: lambda exactly 1, factor 0, the iterate is unchanged and the step still accepted.
  DomEigenAccel acc(1, 3, false, false, false, false);
  double x = 0.0;
  bool last = false;
  for (int k = 0; k < 3; ++k) {
    x += 1.0;
    last = acc.Accelerate(&x);
  }
  EXPECT_TRUE(last);
  EXPECT_EQ(x, 3.0);
}

TEST(DomEigenAccelTest, ExternalStorageGivesSameIterates) {
  const int n = 3, m = 3;
  std::vector<std::vector<double>> arrays(m + 4, std::vector<double>(n, 0.0));
  std::vector<double*> pointers;
  for (auto& a : arrays) pointers.push_back(a.data());
  DomEigenAccel own(n, m, true, true, true, false);
  DomEigenAccel external(n, m, true, true, true, true);
  ASSERT_TRUE(external.SetExternalStorage(pointers.data(), m + 4));
  LinearIteration it({0.95, 0.5, 0.1}, 3);
  std::vector<double> a(n, 0.0), b(n, 0.0);
  for (int k = 0; k < 30; ++k) {
    it.Step(a);
    it.Step(b);
    EXPECT_EQ(own.Accelerate(a.data()), external.Accelerate(b.data()));
    EXPECT_EQ(a, b);
  }
  // The correction lives in the last array.
  EXPECT_EQ(arrays[m + 3][0], external.Correction()[0]);
}

}  // namespace
}  // namespace vexor
