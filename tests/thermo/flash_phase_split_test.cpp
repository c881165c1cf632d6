#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "thermo/flash/phase_split.h"

namespace vexor {
namespace {

struct RachfordRiceCase {
  std::string name;
  std::vector<double> z, k;
  double expected;
};

class RachfordRiceTest : public ::testing::TestWithParam<RachfordRiceCase> {};

TEST_P(RachfordRiceTest, VapourFraction) {
  const RachfordRiceCase& c = GetParam();
  std::vector<double> k = c.k;
  EXPECT_NEAR(RachfordRiceVapourFraction(static_cast<int>(c.z.size()), c.z.data(), k.data(), 0.5), c.expected,
              1e-6);
}

// Closed forms: z = (0.5, 0.5), K = (2, 0.5) gives 0.5/(1+V) = 0.25/(1-V/2), V = 1/2; K = (4, 0.25): V = 1/2
// by symmetry of ln K; K = (3, 0.5), z = (0.4, 0.6): 0.8/(1+2V) = 0.3/(1-V/2), V = 0.5/1.0 -> 0.8 - 0.4V =
// 0.3 + 0.6V.
INSTANTIATE_TEST_SUITE_P(
    Splits, RachfordRiceTest,
    ::testing::Values(RachfordRiceCase{"Symmetric", {0.5, 0.5}, {2.0, 0.5}, 0.5},
                      RachfordRiceCase{"SymmetricWide", {0.5, 0.5}, {4.0, 0.25}, 0.5},
                      RachfordRiceCase{"Skewed", {0.4, 0.6}, {3.0, 0.5}, 0.5},
                      RachfordRiceCase{"AllLiquid", {0.5, 0.5}, {1.5, 0.4}, 0.0},  // sum z K = 0.95
                      RachfordRiceCase{"AllVapour", {0.5, 0.5}, {3.0, 0.8}, 1.0},  // sum z / K = 0.79
                      RachfordRiceCase{"HugeK", {0.5, 0.5}, {1e150, 1e-150}, 0.5}),
    [](const auto& info) { return info.param.name; });

TEST(Mass3Test, RecoversConstructedThreePhaseSplit) {
  const double v = 0.3, l1 = 0.5, l2 = 0.2;
  const std::vector<double> y = {0.7, 0.2, 0.05, 0.05};
  const std::vector<double> x1 = {0.1, 0.3, 0.5, 0.1};
  const std::vector<double> x2 = {0.01, 0.02, 0.02, 0.95};
  const int n = 4;
  std::vector<double> z(n), lnk1(n), lnk2(n), yy(n), xx1(n), xx2(n);
  for (int i = 0; i < n; ++i) {
    z[i] = v * y[i] + l1 * x1[i] + l2 * x2[i];
    lnk1[i] = std::log(y[i] / x1[i]);
    lnk2[i] = std::log(y[i] / x2[i]);
  }
  double* comps[4] = {yy.data(), xx1.data(), xx2.data(), z.data()};
  int flags[3] = {4, 1, 1};
  double fr[3] = {0.33, 0.34, 0.33};
  EXPECT_EQ(Mass3(n, comps, lnk1.data(), lnk2.data(), flags, fr), 0);
  EXPECT_NEAR(fr[0], v, 1e-9);
  EXPECT_NEAR(fr[1], l1, 1e-9);
  EXPECT_NEAR(fr[2], l2, 1e-9);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(yy[i], y[i], 1e-9);
    EXPECT_NEAR(xx1[i], x1[i], 1e-9);
    EXPECT_NEAR(xx2[i], x2[i], 1e-9);
  }
}

TEST(Mass3Test, UnitKLumpsVapourAndLiquidOneAgainstLiquidTwo) {
  // ln K1 = 0: vapour and liquid 1 are alike; the lump splits against liquid 2 by Rachford-Rice on K2.
  std::vector<double> z = {0.5, 0.5}, lnk1 = {0.0, 0.0}, lnk2 = {std::log(2.0), std::log(0.5)};
  std::vector<double> y(2), x1(2), x2(2);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  int flags[3] = {4, 1, 1};
  double fr[3] = {0.2, 0.4, 0.4};
  Mass3(2, comps, lnk1.data(), lnk2.data(), flags, fr);
  const double a = 0.5;  // closed-form lump fraction for z = (0.5, 0.5), K = (2, 0.5)
  EXPECT_NEAR(fr[2], 1.0 - a, 1e-6);
  EXPECT_NEAR(fr[0], 0.2 / (1.0 - 0.4) * a, 1e-6);
  EXPECT_NEAR(fr[0] + fr[1], a, 1e-6);
}

TEST(Mass3Test, WithoutLiquidTwoIsARachfordRiceSplitAndLeavesItAlone) {
  std::vector<double> z = {0.4, 0.6}, lnk1 = {std::log(3.0), std::log(0.5)}, lnk2 = {7.0, 7.0};
  std::vector<double> y(2), x1(2), x2 = {0.123, 0.456};
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  int flags[3] = {4, 1, 0};
  double fr[3] = {0.5, 0.5, 0.0};
  EXPECT_EQ(Mass3(2, comps, lnk1.data(), lnk2.data(), flags, fr), 0);
  EXPECT_NEAR(fr[0], 0.5, 1e-6);
  EXPECT_EQ(fr[2], 0.0);
  EXPECT_EQ(x2[0], 0.123);
  EXPECT_EQ(x2[1], 0.456);
  EXPECT_NEAR(y[0] / x1[0], 3.0, 1e-9);
}

TEST(Mass3Test, ExtremeLnKStayFinite) {
  std::vector<double> z = {0.5, 0.5}, lnk1 = {100.0, -100.0}, lnk2 = {100.0, -100.0};
  std::vector<double> y(2), x1(2), x2(2);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  int flags[3] = {4, 1, 0};
  double fr[3] = {0.5, 0.5, 0.0};
  Mass3(2, comps, lnk1.data(), lnk2.data(), flags, fr);
  EXPECT_NEAR(fr[0], 0.5, 1e-6);
  for (double v : {y[0], y[1], x1[0], x1[1]}) EXPECT_TRUE(std::isfinite(v));
}

TEST(Mass4Test, ToleranceOfOneDoesNothing) {
  std::vector<double> z = {0.5, 0.5}, k1 = {2.0, 0.5}, k2 = {4.0, 0.1};
  std::vector<double> y(2), x1(2), x2(2);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  double v = 0.123, l2 = 0.456;
  Mass4(2, comps, k1.data(), k2.data(), &v, &l2, 1.0);
  EXPECT_EQ(v, 0.123);
  EXPECT_EQ(l2, 0.456);
}

}  // namespace
}  // namespace vexor
