// Analytic derivatives of the Peng-Robinson family against central differences of the same values.

#include "thermo/eos/pr_derivatives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

struct DerivCase {
  const char* name;
  int type;
  std::vector<int> ids;
  std::vector<double> x;
  double t, p;
  int code;
  // Tolerance of the temperature derivatives. A k_ij that follows T is stored in the single-precision
  // interaction matrix at each temperature, which puts rounding noise of about 1e-5 into a central
  // difference in T; the analytic slope itself is exact.
  double t_tol = 1e-6;
  // Temperature step of the central differences.
  double t_step = 1e-2;
  // dH/dT = T dS/dT holds for the departure expressions only while b does not follow T.
  bool b_follows_t = false;
};

struct Values {
  std::vector<double> ln_phi;
  double h = 0, s = 0, v = 0;
};

Values Evaluate(PackageHolder& h, int code, double t, double p, const std::vector<double>& x, bool fugacity) {
  const int n = h.n();
  Values out;
  out.ln_phi.assign(n, 0.0);
  FugacityResultRecord f;
  f.ln_phi = out.ln_phi.data();
  f.fugacity = fugacity;
  h.pkg().MakeReady();
  PRFugacityDerivatives(t, p, x.data(), code, 1, &f);
  PropertyResultRecord hr, sr, vr;
  hr.value = &out.h;
  sr.value = &out.s;
  vr.value = &out.v;
  PropertyResultGroup g;
  g.s = &sr;
  g.v = &vr;
  PRPropertyDerivatives(t, p, x.data(), code, 1, &hr, &g);
  return out;
}

double Rel(double analytic, double numeric) {
  return std::fabs(analytic - numeric) / std::max({std::fabs(analytic), std::fabs(numeric), 1e-3});
}

class PRDerivativesTest : public ::testing::TestWithParam<DerivCase> {};

TEST_P(PRDerivativesTest, AnalyticDerivativesMatchCentralDifferences) {
  const DerivCase& c = GetParam();
  PackageHolder h(c.type, c.ids);
  const int n = h.n();
  for (bool fugacity : {false, true}) {
    std::vector<double> lp(n), dt(n), dp(n), dn_store(static_cast<std::size_t>(n) * n);
    std::vector<double*> dn(n);
    for (int k = 0; k < n; ++k) dn[k] = dn_store.data() + static_cast<std::size_t>(k) * n;
    FugacityResultRecord f;
    f.ln_phi = lp.data();
    f.d_t = dt.data();
    f.d_p = dp.data();
    f.d_n = dn.data();
    f.fugacity = fugacity;
    h.pkg().MakeReady();
    ASSERT_EQ(PRFugacityDerivatives(c.t, c.p, c.x.data(), c.code, 1, &f), 1) << c.name;

    const double ht = c.t_step, hp = 1e-4 * c.p, hn = 1e-5;
    const Values up_t = Evaluate(h, c.code, c.t + ht, c.p, c.x, fugacity);
    const Values dn_t = Evaluate(h, c.code, c.t - ht, c.p, c.x, fugacity);
    const Values up_p = Evaluate(h, c.code, c.t, c.p + hp, c.x, fugacity);
    const Values dn_p = Evaluate(h, c.code, c.t, c.p - hp, c.x, fugacity);
    const Values mid = Evaluate(h, c.code, c.t, c.p, c.x, fugacity);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(lp[i], mid.ln_phi[i], 1e-12);
      EXPECT_LT(Rel(dt[i], (up_t.ln_phi[i] - dn_t.ln_phi[i]) / (2 * ht)), c.t_tol) << c.name << " dT " << i;
      EXPECT_LT(Rel(dp[i], (up_p.ln_phi[i] - dn_p.ln_phi[i]) / (2 * hp)), 1e-6) << c.name << " dP " << i;
    }
    for (int k = 0; k < n; ++k) {
      std::vector<double> xu = c.x, xd = c.x;
      xu[k] += hn;
      xd[k] -= hn;
      const Values u = Evaluate(h, c.code, c.t, c.p, xu, fugacity);
      const Values d = Evaluate(h, c.code, c.t, c.p, xd, fugacity);
      for (int j = 0; j < n; ++j) {
        EXPECT_LT(Rel(dn[k][j], (u.ln_phi[j] - d.ln_phi[j]) / (2 * hn)), 1e-6)
            << c.name << " dn " << k << "," << j;
      }
    }
  }

  // Enthalpy, entropy and volume.
  double hv, hdt, hdp, sv, sdt, sdp, vv, vdt, vdp;
  std::vector<double> hdn(n), sdn(n), vdn(n);
  PropertyResultRecord hr{kAllComponents, &hv, &hdt, &hdp, hdn.data()};
  PropertyResultRecord sr{kAllComponents, &sv, &sdt, &sdp, sdn.data()};
  PropertyResultRecord vr{kAllComponents, &vv, &vdt, &vdp, vdn.data()};
  PropertyResultGroup g;
  g.s = &sr;
  g.v = &vr;
  h.pkg().MakeReady();
  const int result = PRPropertyDerivatives(c.t, c.p, c.x.data(), c.code, 1, &hr, &g);
  const int root_code = PRLastRootCode();
  bool pure = false;
  for (double xi : c.x) pure = pure || xi == 1.0;
  EXPECT_EQ(result, c.code == 1 || pure ? 0 : 1) << "a liquid or pure-component volume request reports 0";
  const double ht = c.t_step, hp = 1e-4 * c.p, hn = 1e-5;
  const Values ut = Evaluate(h, c.code, c.t + ht, c.p, c.x, false),
               dt = Evaluate(h, c.code, c.t - ht, c.p, c.x, false);
  const Values up = Evaluate(h, c.code, c.t, c.p + hp, c.x, false),
               dp = Evaluate(h, c.code, c.t, c.p - hp, c.x, false);
  EXPECT_LT(Rel(hdt, (ut.h - dt.h) / (2 * ht)), c.t_tol) << c.name;
  EXPECT_LT(Rel(hdp, (up.h - dp.h) / (2 * hp)), 1e-6) << c.name;
  EXPECT_LT(Rel(sdt, (ut.s - dt.s) / (2 * ht)), c.t_tol) << c.name;
  EXPECT_LT(Rel(sdp, (up.s - dp.s) / (2 * hp)), 1e-6) << c.name;
  EXPECT_LT(Rel(vdt, (ut.v - dt.v) / (2 * ht)), c.t_tol) << c.name;
  EXPECT_LT(Rel(vdp, (up.v - dp.v) / (2 * hp)), 1e-6) << c.name;
  // dH/dT at constant P is T dS/dT on a real root.
  if (root_code == 1 && !c.b_follows_t) {
    EXPECT_LT(Rel(hdt, c.t * sdt), 1e-9) << c.name;
  }
  for (int k = 0; k < n; ++k) {
    std::vector<double> xu = c.x, xd = c.x;
    xu[k] += hn;
    xd[k] -= hn;
    const Values u = Evaluate(h, c.code, c.t, c.p, xu, false), d = Evaluate(h, c.code, c.t, c.p, xd, false);
    EXPECT_LT(Rel(hdn[k], (u.h - d.h) / (2 * hn)), 1e-6) << c.name << " dH/dn " << k;
    EXPECT_LT(Rel(sdn[k], (u.s - d.s) / (2 * hn)), 1e-6) << c.name << " dS/dn " << k;
    EXPECT_LT(Rel(vdn[k], (u.v - d.v) / (2 * hn)), 1e-6) << c.name << " dV/dn " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, PRDerivativesTest,
    ::testing::Values(
        DerivCase{"pr_natural_gas", kPkgPengRobinson, {1, 2, 3, 14}, {0.85, 0.07, 0.03, 0.05}, 280, 6000, 4},
        DerivCase{"pr_liquid", kPkgPengRobinson, {1, 3, 8}, {0.1, 0.2, 0.7}, 320, 3000, 1},
        DerivCase{"pr_heavy_liquid", kPkgPengRobinson, {3, 12}, {0.3, 0.7}, 400, 2000, 1},
        DerivCase{"pr_water_co2_gas_temperature_dependent_kij",
                  kPkgPengRobinson,
                  {14, 19, 1},
                  {0.3, 0.1, 0.6},
                  400,
                  2000,
                  4,
                  1e-4},
        DerivCase{"srk_gas", kPkgSoaveRK, {1, 2, 13, 14}, {0.8, 0.1, 0.05, 0.05}, 250, 4000, 4},
        DerivCase{"srk_liquid", kPkgSoaveRK, {4, 5, 7}, {0.3, 0.3, 0.4}, 300, 1000, 1},
        DerivCase{"pr_twu_gas", kPkgPRTwu, {1, 2, 3}, {0.7, 0.2, 0.1}, 260, 3000, 4},
        DerivCase{"srk_twu_liquid", kPkgSRKTwu, {5, 8}, {0.5, 0.5}, 330, 1500, 1},
        DerivCase{"twu_sim_tassone_liquid", kPkgTwuSimTassone, {3, 9}, {0.4, 0.6}, 350, 2500, 1},
        DerivCase{"decane_vapour_request_on_a_complex_root", kPkgPengRobinson, {12}, {1.0}, 300, 1000, 4},
        // Hydrogen and helium carry temperature-dependent critical constants, so a_c and b follow T. Their
        // constants pass through the single-precision component record at each temperature: the central
        // difference takes a 0.5 K step to stay clear of that rounding.
        DerivCase{"pr_hydrogen_methane_gas",
                  kPkgPengRobinson,
                  {20, 1, 2},
                  {0.5, 0.4, 0.1},
                  200,
                  5000,
                  4,
                  1e-4,
                  0.5,
                  true},
        DerivCase{"srk_hydrogen_in_liquid",
                  kPkgSoaveRK,
                  {20, 3, 8},
                  {0.05, 0.35, 0.6},
                  300,
                  4000,
                  1,
                  1e-4,
                  0.5,
                  true},
        DerivCase{"pr_helium_nitrogen_gas",
                  kPkgPengRobinson,
                  {357, 13},
                  {0.3, 0.7},
                  150,
                  3000,
                  4,
                  1e-4,
                  0.5,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PRDerivativesEdgeTest, UnsetPhaseGivesNeutralValues) {
  PackageHolder h(kPkgPengRobinson, {1, 2});
  const std::vector<double> x = {0.5, 0.5};
  double hv = 7, hdt = 7, sv = 7, vv = 7, vdp = 7, cpv = 7;
  PropertyResultRecord hr{kAllComponents, &hv, &hdt, nullptr, nullptr};
  PropertyResultRecord sr{kAllComponents, &sv, nullptr, nullptr, nullptr};
  PropertyResultRecord vr{kAllComponents, &vv, nullptr, &vdp, nullptr};
  PropertyResultRecord cr{kAllComponents, &cpv, nullptr, nullptr, nullptr};
  PropertyResultGroup g{&cr, &sr, &vr};
  EXPECT_EQ(PRPropertyDerivatives(300, 100, x.data(), kPhaseCodeUnset, 1, &hr, &g), 1);
  EXPECT_EQ(hv, 0);
  EXPECT_EQ(hdt, 0);
  EXPECT_EQ(sv, 0);
  EXPECT_EQ(vv, 0.018);
  EXPECT_EQ(vdp, 0);
  EXPECT_EQ(cpv, 1);
  EXPECT_EQ(PRPropertyDerivatives(300, 100, x.data(), 0, 1, &hr, &g), 0);
  EXPECT_EQ(PRPropertyDerivatives(300, 100, x.data(), 5, 1, &hr, &g), 0);
}

TEST(PRDerivativesEdgeTest, TraceComponentHasFixedFugacityAndNoCompositionDerivatives) {
  PackageHolder h(kPkgPengRobinson, {1, 2, 3});
  const std::vector<double> x = {0.6, 0.4, 0.0};
  std::vector<double> lf(3), dp(3), store(9);
  double* rows[3] = {store.data(), store.data() + 3, store.data() + 6};
  FugacityResultRecord f;
  f.ln_phi = lf.data();
  f.d_p = dp.data();
  f.d_n = rows;
  f.fugacity = true;
  ASSERT_EQ(PRFugacityDerivatives(250, 2000, x.data(), 4, 1, &f), 1);
  EXPECT_EQ(lf[2], -230.3);
  EXPECT_EQ(dp[2], 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(rows[k][2], 0);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(rows[2][j], 0);
}

TEST(PRDerivativesEdgeTest, HeatCapacityRequestIsNotEvaluated) {
  PackageHolder h(kPkgPengRobinson, {1, 2});
  const std::vector<double> x = {0.5, 0.5};
  double hv = 0, cpv = 0;
  PropertyResultRecord hr{kAllComponents, &hv, nullptr, nullptr, nullptr};
  PropertyResultRecord cr{kAllComponents, &cpv, nullptr, nullptr, nullptr};
  PropertyResultGroup g{&cr, nullptr, nullptr};
  EXPECT_EQ(PRPropertyDerivatives(300, 1000, x.data(), 4, 1, &hr, &g), 0);
  EXPECT_NE(hv, 0);
}

TEST(PRDerivativesEdgeTest, ComplexRootRequestUsesItsPart) {
  PackageHolder h(kPkgPengRobinson, {12});
  const std::vector<double> x = {1.0};
  double lp;
  FugacityResultRecord f;
  f.ln_phi = &lp;
  ASSERT_EQ(PRFugacityDerivatives(300, 1000, x.data(), 4, 1, &f), 1);
  const int code = PRLastRootCode();
  EXPECT_TRUE(code == 3 || code == 4) << code;
  ASSERT_EQ(PRFugacityDerivatives(300, 1000, x.data(), 4, 0, &f), 1);
  EXPECT_EQ(PRLastRootCode(), 1);
}

}  // namespace
}  // namespace vexor
