// K values, ln K and initial estimates of the Peng-Robinson family.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

struct InitialCase {
  const char* name;
  std::vector<int> ids;
  std::vector<double> feed;
  bool second_liquid_kept;
};

class InitialKTest : public ::testing::TestWithParam<InitialCase> {};

TEST_P(InitialKTest, EmptyFirstElementAsksForWilsonEstimates) {
  const InitialCase& c = GetParam();
  PackageHolder h(kPkgPengRobinson, c.ids);
  const std::size_t n = c.ids.size();
  std::vector<double> y(n, 0.0), x1(n, 0.0), x2(n, 0.0), z = c.feed, k1(n, 0.0), k2(n, 0.0);
  k1[0] = kEmpty;
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  double* ln_k[2] = {k1.data(), k2.data()};
  int codes[3] = {4, 1, 1};
  const double t = 300, p = 2000;
  ASSERT_EQ(h.pkg().KValue(t, p, comps, ln_k, codes), 0);
  EXPECT_EQ(codes[2], c.second_liquid_kept ? 1 : 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (z[i] < 1e-30) {
      EXPECT_EQ(k1[i], 0);
      continue;
    }
    EXPECT_DOUBLE_EQ(k1[i], WilsonLnK(static_cast<int>(i), t, p, 1)) << i;
    EXPECT_DOUBLE_EQ(k2[i], c.second_liquid_kept ? WilsonLnK(static_cast<int>(i), t, p, 2) : 0.0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, InitialKTest,
    ::testing::Values(InitialCase{"no_water_clears_second_liquid", {1, 3, 8}, {0.5, 0.3, 0.2}, false},
                      InitialCase{"water_keeps_second_liquid", {1, 8, 19}, {0.4, 0.3, 0.3}, true},
                      InitialCase{"pure_water_clears_second_liquid", {1, 19}, {0.0, 1.0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WilsonLnKTest, PressureCapAndSecondLiquidForm) {
  PackageHolder h(kPkgPengRobinson, {3, 12, 19});
  const CompInfo& propane = h.infos()[0];
  const CompInfo& decane = h.infos()[1];
  const double t = 400, p = 20000;
  auto wilson = [&](const CompInfo& c, double pressure) {
    return 5.3727 * (1 + static_cast<double>(c.w)) * (1 - c.tc / t) + std::log(c.pc / pressure);
  };
  EXPECT_NEAR(WilsonLnK(0, t, p, 1), wilson(propane, 15000), 1e-12);
  EXPECT_NEAR(WilsonLnK(0, t, 10000, 1), wilson(propane, 10000), 1e-12);
  // vc not above 0.25: ln(1e6 P Tc / (Pc T)) with the uncapped pressure.
  EXPECT_NEAR(WilsonLnK(0, t, p, 2), std::log(1e6 * p * propane.tc / (propane.pc * t)), 1e-12);
  const double w = decane.w;
  EXPECT_NEAR(WilsonLnK(1, t, p, 2), std::pow(1 + w, 3) * std::log(1e6 * (p / decane.pc) * (decane.tc / t)),
              1e-12);
  // Water: half the estimate plus ln 50 for the vapour-liquid mode.
  EXPECT_NEAR(WilsonLnK(2, t, 1000, 1), 0.5 * WilsonLnK(2, t, 1000, 2) + 3.912023005, 1e-12);
}

TEST(PRLnKTest, SuccessiveSubstitutionStepEqualsLnPhiRatio) {
  PackageHolder h(kPkgPengRobinson, {1, 2, 3, 8});
  const std::vector<double> x = {0.2, 0.15, 0.25, 0.4}, y = {0.8, 0.1, 0.07, 0.03};
  const double t = 280, p = 3000;
  std::vector<double> ln_k(4);
  ASSERT_EQ(h.pkg().LnK(t, p, x.data(), y.data(), ln_k.data()), 0);
  std::vector<double> z = {0.5, 0.125, 0.16, 0.215}, yy = y, xx = x, x2(4, 0.0), k1(4), k2(4, 0.0);
  for (int i = 0; i < 4; ++i) k1[i] = std::log(y[i] / x[i]);
  double* comps[4] = {yy.data(), xx.data(), x2.data(), z.data()};
  double* lk[2] = {k1.data(), k2.data()};
  int codes[3] = {4, 1, 0};
  ASSERT_EQ(h.pkg().KValue(t, p, comps, lk, codes), 0);
  // ln K + ln f(L) - ln f(V) with ln K = ln(y/x) is ln phi(L) - ln phi(V).
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(k1[i], ln_k[i], 1e-12) << i;
  EXPECT_EQ(h.state().work[6], h.state().z[1]);
}

TEST(PRLnKTest, AbsentComponentsFollowTheFixedRules) {
  PackageHolder h(kPkgPengRobinson, {1, 3, 8});
  const std::vector<double> x = {0.0, 0.5, 0.5}, y = {0.1, 0.9, 0.0};
  std::vector<double> ln_k(3);
  ASSERT_EQ(h.pkg().LnK(250, 1000, x.data(), y.data(), ln_k.data()), 0);
  EXPECT_NEAR(ln_k[0], std::log(0.1 * 1e30), 1e-9);
  EXPECT_NEAR(ln_k[2], std::log(1e-30 / 0.5), 1e-9);
}

TEST(PRGetLnBTest, RatioOfTwoLiquidsIsAntisymmetric) {
  PackageHolder h(kPkgPengRobinson, {1, 8, 12});
  const std::vector<double> a = {0.1, 0.6, 0.3}, b = {0.05, 0.3, 0.65};
  std::vector<double> ab(3), ba(3);
  ASSERT_EQ(h.pkg().MakeReady(), true);
  ASSERT_EQ(ThermoGetLnBByPkgType(350, 2000, a.data(), b.data(), ab.data(), 1), 0);
  ASSERT_EQ(ThermoGetLnBByPkgType(350, 2000, b.data(), a.data(), ba.data(), 1), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(ab[i], -ba[i], 1e-12);
}

TEST(ThermoGetLnKTest, SecondArrayHoldsTheDerivativeInInverseTemperature) {
  PackageHolder h(kPkgPengRobinson, {1, 3, 8});
  const std::vector<double> x = {0.1, 0.3, 0.6}, y = {0.7, 0.2, 0.1};
  std::vector<double> ln_k(3), d(3), lo(3), hi(3);
  ASSERT_EQ(h.pkg().GetLnK(300, 1500, x.data(), y.data(), ln_k.data(), d.data(), 2), 0);
  const double t = 300, dt = 0.5;
  h.pkg().LnK(t - dt, 1500, x.data(), y.data(), lo.data());
  h.pkg().LnK(t + dt, 1500, x.data(), y.data(), hi.data());
  for (int i = 0; i < 3; ++i) {
    const double expected = (hi[i] - lo[i]) / (1 / (t + dt) - 1 / (t - dt));
    EXPECT_NEAR(d[i], expected, 1e-4 * std::fabs(expected)) << i;
  }
}

TEST(ThermoMixtureVapourPressureTest, LineThroughBoilingAndCriticalPoints) {
  PackageHolder h(kPkgPengRobinson, {3, 5});
  const std::vector<double> x = {0.4, 0.6};
  const CompInfo& a = h.infos()[0];
  const CompInfo& b = h.infos()[1];
  const double tbm = 0.4 * a.boil + 0.6 * b.boil;
  const double tcm = 0.4 * a.tc + 0.6 * b.tc;
  const double pcm = 0.4 * a.pc + 0.6 * b.pc;
  EXPECT_NEAR(ThermoMixtureVapourPressure(101.325, x.data()), tbm, 1e-9);
  EXPECT_NEAR(ThermoMixtureVapourPressure(pcm, x.data()), tcm, 1e-6);
}

}  // namespace
}  // namespace vexor
