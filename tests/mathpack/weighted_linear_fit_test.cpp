#include "mathpack/weighted_linear_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexor {
namespace {

TEST(WeightedLinearFitTest, TwoBasisVectorsRecoverExactModel) {
  // y = 3 - 2x on the columns (1, x).
  const std::vector<double> x = {0, 1, 2, 3, 4};
  std::vector<double> f1(5, 1.0), y(5), w = {1, 2, 1, 0.5, 1};
  for (int i = 0; i < 5; ++i) y[i] = 3 - 2 * x[i];
  double c1 = 0, c2 = 0;
  ASSERT_TRUE(WeightedLinearFit2(y.data(), f1.data(), x.data(), w.data(), 5, &c1, &c2));
  EXPECT_NEAR(c1, 3, 1e-12);
  EXPECT_NEAR(c2, -2, 1e-12);
}

TEST(WeightedLinearFitTest, WeightsPullTowardsHeavyPoints) {
  // A constant plus a zero column is singular; use (1, x) on two clusters: weighted mean behaviour.
  // Points (0, 0) weight 3 and (0, 4) weight 1 share x = 0; (1, 1) fixes the slope.
  const double y[3] = {0, 4, 1}, f1[3] = {1, 1, 1}, f2[3] = {0, 0, 1}, w[3] = {3, 1, 1};
  double c1 = 0, c2 = 0;
  ASSERT_TRUE(WeightedLinearFit2(y, f1, f2, w, 3, &c1, &c2));
  EXPECT_NEAR(c1, 1.0, 1e-12);  // weighted mean of 0 (x3) and 4 (x1)
  EXPECT_NEAR(c2, 0.0, 1e-12);
}

TEST(WeightedLinearFitTest, ThreeBasisVectorsFitQuadratic) {
  // E = 0.5 q^2 - q + 2 on (q^2, q, 1), the form of the pump efficiency fit.
  std::vector<double> q = {0.5, 1, 1.5, 2, 3}, q2, one(5, 1.0), y, w(5, 1.0);
  for (double v : q) {
    q2.push_back(v * v);
    y.push_back(0.5 * v * v - v + 2);
  }
  double c1 = 0, c2 = 0, c3 = 0;
  ASSERT_TRUE(WeightedLinearFit3(y.data(), q2.data(), q.data(), one.data(), w.data(), 5, &c1, &c2, &c3));
  EXPECT_NEAR(c1, 0.5, 1e-10);
  EXPECT_NEAR(c2, -1, 1e-10);
  EXPECT_NEAR(c3, 2, 1e-10);
}

TEST(WeightedLinearFitTest, SmallFlowsAreNotMistakenForSingular) {
  // A head curve H = 50 - 2e4 Q^2 + 30 Q over flows of a few litres per second: the normal matrix holds
  // entries near 1e-9, far below the factorisation's pivot threshold, yet the fit is well posed.
  std::vector<double> q = {0.001, 0.002, 0.004, 0.006, 0.008}, q2, one(5, 1.0), h, w(5, 1.0);
  for (double v : q) {
    q2.push_back(v * v);
    h.push_back(50 - 2e4 * v * v + 30 * v);
  }
  double c1 = 0, c2 = 0, c3 = 0;
  ASSERT_TRUE(WeightedLinearFit3(h.data(), q2.data(), q.data(), one.data(), w.data(), 5, &c1, &c2, &c3));
  EXPECT_NEAR(c1, -2e4, 1e-6);
  EXPECT_NEAR(c2, 30, 1e-8);
  EXPECT_NEAR(c3, 50, 1e-10);
}

TEST(WeightedLinearFitTest, SingularSystemLeavesCoefficients) {
  const double y[3] = {1, 2, 3}, f[3] = {1, 2, 3}, w[3] = {1, 1, 1};
  double c1 = 7, c2 = 8, c3 = 9;
  EXPECT_FALSE(WeightedLinearFit2(y, f, f, w, 3, &c1, &c2));
  EXPECT_EQ(c1, 7);
  EXPECT_EQ(c2, 8);
  EXPECT_FALSE(WeightedLinearFit3(y, f, f, f, w, 3, &c1, &c2, &c3));
  EXPECT_EQ(c3, 9);
  // Fewer points than coefficients.
  EXPECT_FALSE(WeightedLinearFit3(y, f, w, y, w, 2, &c1, &c2, &c3));
  // A basis vector of zeros.
  const double zero[3] = {0, 0, 0};
  EXPECT_FALSE(WeightedLinearFit2(y, f, zero, w, 3, &c1, &c2));
  // Nearly dependent vectors (differing by 1e-12 relative) count as singular whatever their scale.
  const double g[3] = {1e-6, 2e-6, 3e-6}, h[3] = {1e-6, 2e-6, 3e-6 * (1 + 1e-12)};
  EXPECT_FALSE(WeightedLinearFit2(y, g, h, w, 3, &c1, &c2));
  EXPECT_EQ(c1, 7);
}

}  // namespace
}  // namespace vexor
