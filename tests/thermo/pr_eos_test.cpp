// Cubic equation of state, roots and fugacities of the Peng-Robinson family against an independent
// textbook implementation written plainly here (Peng and Robinson, Ind. Eng. Chem. Fundam. 15 (1976) 59;
// Soave, Chem. Eng. Sci. 27 (1972) 1197) and against thermodynamic identities.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

// A plain two-parameter cubic: P = RT/(v - b) - a/((v + d1 b)(v + d2 b)).
struct TextbookCubic {
  double omega_a, omega_b, d1, d2, k0, k1, k2;
  double r = 8.31432;

  double Kappa(double w) const { return k0 + k1 * w - k2 * w * w; }
  // sqrt_tc: the square root of Tc as the component record holds it (single precision).
  double A(double tc, double pc, double w, double t, double sqrt_tc) const {
    const double s = 1 + Kappa(w) * (1 - std::sqrt(t) / sqrt_tc);
    return omega_a * r * r * tc * tc / pc * s * s;
  }
  double B(double tc, double pc) const { return omega_b * r * tc / pc; }
  // Real roots of the cubic in Z, found by bracketing between the extrema of the polynomial and bisection.
  std::vector<double> Roots(double a_dimless, double b_dimless) const {
    const double u = d1 + d2, w = d1 * d2, bb = b_dimless, aa = a_dimless;
    const double c2 = (u - 1) * bb - 1, c1 = aa - u * bb + (w - u) * bb * bb,
                 c0 = -(aa * bb + w * bb * bb + w * bb * bb * bb);
    auto f = [&](double z) { return ((z + c2) * z + c1) * z + c0; };
    std::vector<double> marks = {-10.0};
    const double disc = 4 * c2 * c2 - 12 * c1;
    if (disc > 0) {
      const double e1 = (-2 * c2 - std::sqrt(disc)) / 6, e2 = (-2 * c2 + std::sqrt(disc)) / 6;
      marks.push_back(e1);
      marks.push_back(e2);
    }
    marks.push_back(10.0);
    std::vector<double> roots;
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
      double lo = marks[k], hi = marks[k + 1];
      if (f(lo) == 0) {
        roots.push_back(lo);
        continue;
      }
      if ((f(lo) < 0) == (f(hi) < 0)) continue;
      for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (lo + hi);
        if ((f(mid) < 0) == (f(lo) < 0))
          lo = mid;
        else
          hi = mid;
      }
      roots.push_back(0.5 * (lo + hi));
    }
    return roots;
  }
  double LnPhiPure(double z, double aa, double bb) const {
    return z - 1 - std::log(z - bb) - aa / (bb * (d1 - d2)) * std::log((z + d1 * bb) / (z + d2 * bb));
  }
};

// The engine's decimals, and the published exact constants.
const TextbookCubic kPrEngine{0.457235, 0.077796, 2.41421, 2 - 2.41421, 0.37464, 1.54226, 0.26992};
const TextbookCubic kPrExact{0.45723553, 0.07779607, 1 + std::sqrt(2.0), 1 - std::sqrt(2.0), 0.37464,
                             1.54226,    0.26992};
const TextbookCubic kSrkEngine{0.42747, 0.08664, 1, 0, 0.48, 1.57, 0.17};

struct PureState {
  const char* name;
  int id;
  double t, p;
};

class PurePrRootTest : public ::testing::TestWithParam<PureState> {};

TEST_P(PurePrRootTest, RootsZAndLnPhiMatchTextbook) {
  const PureState& c = GetParam();
  PackageHolder h(kPkgPengRobinson, {c.id});
  const CompInfo& info = h.infos()[0];
  const double tc = info.tc, pc = info.pc, w = info.w;
  for (const TextbookCubic* tb : {&kPrEngine, &kPrExact}) {
    const double rt = tb->r * c.t;
    const double aa = tb->A(tc, pc, w, c.t, info.sqrttc) * c.p / (rt * rt);
    const double bb = tb->B(tc, pc) * c.p / rt;
    const std::vector<double> roots = tb->Roots(aa, bb);
    ASSERT_FALSE(roots.empty());
    const double z_vap = *std::max_element(roots.begin(), roots.end());
    double z_liq = 100;
    for (double r : roots)
      if (r > bb && r < z_liq) z_liq = r;
    const double tol = tb == &kPrEngine ? 1e-9 : 2e-4;

    double x[1] = {1.0};
    double lnf_v[1], lnf_l[1], lnf_2[1];
    double* comps[3] = {x, x, x};
    double* lnf[3] = {lnf_v, lnf_l, lnf_2};
    int codes[3] = {4, 1, 0};
    ASSERT_EQ(h.pkg().PkgFug(c.t, c.p, comps, lnf, codes, 0), 0);
    const LibraryStateBlock& s = h.state();
    EXPECT_NEAR(s.z[0], z_vap, tol * z_vap) << c.name;
    EXPECT_NEAR(s.z[1], z_liq, tol * z_liq) << c.name;
    EXPECT_NEAR(lnf_v[0] - std::log(c.p), tb->LnPhiPure(z_vap, aa, bb), tol * 10) << c.name;
    EXPECT_NEAR(lnf_l[0] - std::log(c.p), tb->LnPhiPure(z_liq, aa, bb), tol * 10) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(MethaneCo2Hexane, PurePrRootTest,
                         ::testing::Values(PureState{"methane_150K_1000kPa", 1, 150, 1000},
                                           PureState{"methane_250K_5000kPa", 1, 250, 5000},
                                           PureState{"methane_400K_20000kPa", 1, 400, 20000},
                                           PureState{"co2_250K_1000kPa", 14, 250, 1000},
                                           PureState{"co2_280K_5000kPa", 14, 280, 5000},
                                           PureState{"co2_350K_10000kPa", 14, 350, 10000},
                                           PureState{"hexane_300K_101kPa", 8, 300, 101.325},
                                           PureState{"hexane_400K_50kPa", 8, 400, 50},
                                           PureState{"hexane_550K_5000kPa", 8, 550, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoaveRKTest, PureRootsMatchTextbookWithTheEngineDecimals) {
  PackageHolder h(kPkgSoaveRK, {5});
  const CompInfo& info = h.infos()[0];
  const double t = 320, p = 300;
  const double rt = kSrkEngine.r * t;
  // The SRK package takes the COSTALD (Soave) acentric factor of light library components (ids below 16).
  const double aa = kSrkEngine.A(info.tc, info.pc, info.wsrk, t, info.sqrttc) * p / (rt * rt);
  const double bb = kSrkEngine.B(info.tc, info.pc) * p / rt;
  const auto roots = kSrkEngine.Roots(aa, bb);
  double x[1] = {1.0}, lv[1], ll[1], l2[1];
  double* comps[3] = {x, x, x};
  double* lnf[3] = {lv, ll, l2};
  int codes[3] = {4, 1, 0};
  ASSERT_EQ(h.pkg().PkgFug(t, p, comps, lnf, codes, 0), 0);
  EXPECT_NEAR(h.state().z[0], *std::max_element(roots.begin(), roots.end()), 1e-9);
  EXPECT_NEAR(lv[0] - std::log(p), kSrkEngine.LnPhiPure(h.state().z[0], aa, bb), 1e-8);
}

TEST(SolveCubicTest, RootCountsAndValues) {
  struct Case {
    const char* name;
    double c2, c1, c0;
    int count;
    double r0, r1, r2;
  };
  const Case cases[] = {
      {"three_real", -6, 11, -6, 3, kEmpty, kEmpty, kEmpty},  // (z-1)(z-2)(z-3)
      {"double_root", -4, 5, -2, 2, 2, 1, 1},                 // (z-1)^2 (z-2)
      {"one_real_with_complex_pair", 0, 1, -2, 1, 1, -0.5,
       0.8660254 * (std::cbrt(1 + std::sqrt(28.0 / 27)) - std::cbrt(1 - std::sqrt(28.0 / 27)))},
  };
  for (const Case& c : cases) {
    double roots[3];
    ASSERT_EQ(SolveCubic(roots, c.c2, c.c1, c.c0), c.count) << c.name;
    if (c.count == 3) {
      std::sort(roots, roots + 3);
      EXPECT_NEAR(roots[0], 1, 1e-12);
      EXPECT_NEAR(roots[1], 2, 1e-12);
      EXPECT_NEAR(roots[2], 3, 1e-12);
    } else {
      EXPECT_NEAR(roots[0], c.r0, 1e-9) << c.name;
      EXPECT_NEAR(roots[1], c.r1, 1e-9) << c.name;
      EXPECT_NEAR(roots[2], c.r2, 1e-9) << c.name;
    }
  }
}

struct MixtureState {
  const char* name;
  std::vector<int> ids;
  std::vector<double> x;
  double t, p;
  int code;  // 4 vapour, 1 liquid
  int type;
};

class MixtureIdentityTest : public ::testing::TestWithParam<MixtureState> {
 protected:
  // ln phi of every component of x in the given phase.
  static void LnPhi(PackageHolder& h, double t, double p, const std::vector<double>& x, int code,
                    double* out) {
    std::vector<double> xv = x, dummy(x.size(), 0.0), l0(x.size()), l1(x.size()), l2(x.size());
    double* comps[3] = {xv.data(), xv.data(), dummy.data()};
    double* lnf[3] = {l0.data(), l1.data(), l2.data()};
    int codes[3] = {code == 4 ? 4 : 0, code == 1 ? 1 : 0, 0};
    ASSERT_EQ(h.pkg().PkgFug(t, p, comps, lnf, codes, 1), 0);
    const double* src = code == 4 ? l0.data() : l1.data();
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = src[i] - std::log(x[i] * p);
  }
};

TEST_P(MixtureIdentityTest, MolarSumOfLnPhiEqualsMixtureLnPhi) {
  const MixtureState& c = GetParam();
  PackageHolder h(c.type, c.ids);
  std::vector<double> ln_phi(c.x.size());
  LnPhi(h, c.t, c.p, c.x, c.code, ln_phi.data());
  const LibraryStateBlock& s = h.state();
  const int slot = c.code == 4 ? 0 : 1;
  const double z = s.z[slot], aa = s.a, bb = s.b;
  const double mix = z - 1 - std::log(z - bb) -
                     aa / (bb * (s.delta1 - s.delta2)) * std::log((z + s.delta1 * bb) / (z + s.delta2 * bb));
  double sum = 0;
  for (std::size_t i = 0; i < c.x.size(); ++i) sum += c.x[i] * ln_phi[i];
  EXPECT_NEAR(sum, mix, 1e-10);
}

TEST_P(MixtureIdentityTest, GibbsDuhemHoldsAlongCompositionChanges) {
  const MixtureState& c = GetParam();
  PackageHolder h(c.type, c.ids);
  const std::size_t n = c.x.size();
  const double step = 1e-5;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    std::vector<double> up = c.x, dn = c.x;
    up[k] += step;
    up[n - 1] -= step;
    dn[k] -= step;
    dn[n - 1] += step;
    std::vector<double> lu(n), ld(n);
    LnPhi(h, c.t, c.p, up, c.code, lu.data());
    LnPhi(h, c.t, c.p, dn, c.code, ld.data());
    double gd = 0, scale = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = (lu[i] - ld[i]) / (2 * step);
      gd += c.x[i] * d;
      scale += std::fabs(c.x[i] * d);
    }
    EXPECT_NEAR(gd, 0, 1e-6 * (1 + scale)) << "direction " << k;
  }
}

TEST_P(MixtureIdentityTest, DepartureHAndSAgreeWithTemperatureDerivativeOfG) {
  const MixtureState& c = GetParam();
  PackageHolder h(c.type, c.ids);
  const std::size_t n = c.x.size();
  const double r = 8.31432;
  auto g_over_rt = [&](double t) {
    std::vector<double> lp(n);
    LnPhi(h, t, c.p, c.x, c.code, lp.data());
    double g = 0;
    for (std::size_t i = 0; i < n; ++i) g += c.x[i] * lp[i];
    return g;
  };
  const double dt = 1e-3;
  const double dgdt = (g_over_rt(c.t + dt) - g_over_rt(c.t - dt)) / (2 * dt);
  const double g_res = r * c.t * g_over_rt(c.t);
  const double h_expected = -r * c.t * c.t * dgdt;
  const double s_expected = (h_expected - g_res) / c.t;
  const LibraryStateBlock& s = h.state();
  const int slot = c.code == 4 ? 0 : 1;
  double cp_dep, h_dep, s_dep;
  PRDepartures(&cp_dep, &h_dep, &s_dep, s.v[slot], s.a_m[slot], s.b_m[slot], c.x.data());
  EXPECT_NEAR(h_dep, h_expected, 1e-5 * std::fabs(h_expected) + 1e-3);
  // The residual entropy carries the ideal-gas reference at 1 kPa: S_dep = S_res - R ln P.
  EXPECT_NEAR(s_dep + r * std::log(c.p), s_expected, 1e-5 * std::fabs(s_expected) + 1e-5);
}

TEST_P(MixtureIdentityTest, DepartureHeatCapacityIsTheSlopeOfDepartureEnthalpy) {
  const MixtureState& c = GetParam();
  PackageHolder h(c.type, c.ids);
  const std::size_t n = c.x.size();
  auto h_dep_at = [&](double t, double* cp) {
    std::vector<double> lp(n);
    LnPhi(h, t, c.p, c.x, c.code, lp.data());
    const LibraryStateBlock& s = h.state();
    const int slot = c.code == 4 ? 0 : 1;
    double cp_dep, h_dep, s_dep;
    PRDepartures(&cp_dep, &h_dep, &s_dep, s.v[slot], s.a_m[slot], s.b_m[slot], c.x.data());
    if (cp) *cp = cp_dep;
    return h_dep;
  };
  const double dt = 1e-3;
  double cp_dep = 0;
  h_dep_at(c.t, &cp_dep);
  const double slope = (h_dep_at(c.t + dt, nullptr) - h_dep_at(c.t - dt, nullptr)) / (2 * dt);
  EXPECT_NEAR(cp_dep, slope, 1e-5 * std::fabs(slope) + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    GasesAndLiquids, MixtureIdentityTest,
    ::testing::Values(
        MixtureState{
            "pr_natural_gas_vapour", {1, 2, 3, 14}, {0.85, 0.07, 0.03, 0.05}, 280, 6000, 4, kPkgPengRobinson},
        MixtureState{"pr_hexane_rich_liquid", {1, 3, 8}, {0.1, 0.2, 0.7}, 320, 3000, 1, kPkgPengRobinson},
        MixtureState{"pr_heavy_liquid_extended_kappa", {3, 12}, {0.3, 0.7}, 400, 2000, 1, kPkgPengRobinson},
        MixtureState{"srk_gas", {1, 2, 13, 14}, {0.8, 0.1, 0.05, 0.05}, 250, 4000, 4, kPkgSoaveRK},
        MixtureState{"srk_liquid", {4, 5, 7}, {0.3, 0.3, 0.4}, 300, 1000, 1, kPkgSoaveRK},
        MixtureState{"pr_twu_generalized_gas", {1, 2, 3}, {0.7, 0.2, 0.1}, 260, 3000, 4, kPkgPRTwu},
        MixtureState{"srk_twu_liquid", {5, 8}, {0.5, 0.5}, 330, 1500, 1, kPkgSRKTwu},
        MixtureState{"twu_sim_tassone_liquid", {3, 9}, {0.4, 0.6}, 350, 2500, 1, kPkgTwuSimTassone}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor
