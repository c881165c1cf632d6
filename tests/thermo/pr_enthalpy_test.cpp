// Enthalpy, entropy, heat capacity and volume of the Peng-Robinson family; ideal-gas mixture properties.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

struct EnthalpyOut {
  double h[4], s[4], cp[4], v[4];
};

// Solves the slots with the fugacity entry and returns the enthalpy entry's results.
EnthalpyOut Enthalpy(PackageHolder& h, double t, double p, std::vector<double> x, int code) {
  const int n = h.n();
  std::vector<double> l0(n), l1(n), l2(n);
  double* comps[4] = {x.data(), x.data(), x.data(), x.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int codes[3] = {code == 4 ? 4 : 0, code == 1 ? 1 : 0, 0};
  h.pkg().PkgFug(t, p, comps, lnf, codes, 1);
  EnthalpyOut out{};
  const double frac[3] = {code == 4 ? 1.0 : 0.0, code == 1 ? 1.0 : 0.0, 0.0};
  h.pkg().Enth(t, p, comps, codes, frac, out.h, out.s, out.cp, out.v);
  return out;
}

TEST(IdealGasMixturePropsTest, ReferenceStateHeatCapacityAndMixing) {
  PackageHolder h(kPkgPengRobinson, {1, 14});
  h.pkg().MakeReady();
  const std::vector<double> x = {0.7, 0.3};
  double cp = kEmpty, hh = kEmpty, s = kEmpty;
  IdealGasMixtureProps(298.15, x.data(), &cp, &hh, &s);
  const auto& rows = test::kComponentRows;
  auto cp_of = [&](int id, double t) {
    for (const auto& r : rows) {
      if (r.id == id) return r.cp[0] + t * (r.cp[1] + t * (r.cp[2] + t * (r.cp[3] + t * r.cp[4])));
    }
    return 0.0;
  };
  EXPECT_NEAR(hh, 0.7 * -74534 + 0.3 * -393474, 1e-6);
  EXPECT_NEAR(cp, 0.7 * cp_of(1, 298.15) + 0.3 * cp_of(14, 298.15), 1e-4);
  // Entropy: T-derivative is Cp/T; the mixing term is -R sum x ln x.
  double s_hi = kEmpty, s_lo = kEmpty;
  IdealGasMixtureProps(300, x.data(), nullptr, nullptr, &s_hi);
  IdealGasMixtureProps(299, x.data(), nullptr, nullptr, &s_lo);
  double cp_mid = kEmpty;
  IdealGasMixtureProps(299.5, x.data(), &cp_mid, nullptr, nullptr);
  EXPECT_NEAR(s_hi - s_lo, cp_mid / 299.5, 1e-5);
  const std::vector<double> pure_a = {1, 0}, pure_b = {0, 1};
  double sa = kEmpty, sb = kEmpty;
  IdealGasMixtureProps(298.15, pure_a.data(), nullptr, nullptr, &sa);
  IdealGasMixtureProps(298.15, pure_b.data(), nullptr, nullptr, &sb);
  EXPECT_NEAR(s - (0.7 * sa + 0.3 * sb), -8.31432 * (0.7 * std::log(0.7) + 0.3 * std::log(0.3)), 1e-9);
  // Only empty outputs are computed.
  double keep = 5.0;
  IdealGasMixtureProps(400, x.data(), &keep, nullptr, nullptr);
  EXPECT_EQ(keep, 5.0);
}

TEST(PREnthTest, UnsetAndSkippedSlots) {
  PackageHolder h(kPkgPengRobinson, {1, 2});
  std::vector<double> x = {0.5, 0.5};
  double* comps[4] = {x.data(), x.data(), x.data(), x.data()};
  int codes[3] = {kPhaseCodeUnset, kPhaseCodeSkip, kPhaseCodeUnset};
  const double frac[3] = {0.5, 0.0, 0.5};
  double hh[4] = {9, 9, 9, 9}, s[4] = {9, 9, 9, 9}, cp[4] = {9, 9, 9, 9}, v[4] = {9, 9, 9, 9};
  ASSERT_EQ(h.pkg().Enth(500, 100, comps, codes, frac, hh, s, cp, v), 0);
  EXPECT_EQ(hh[0], 0);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(cp[0], 1);
  EXPECT_EQ(v[0], 0.018);
  EXPECT_EQ(hh[1], 9);
  EXPECT_EQ(v[1], 9);
  EXPECT_EQ(cp[3], 1);
  EXPECT_EQ(v[3], 0.018);
}

TEST(PREnthTest, VapourHeatCapacityIsTheSlopeOfEnthalpyAndEntropy) {
  PackageHolder h(kPkgPengRobinson, {1, 2, 3, 14});
  const std::vector<double> x = {0.85, 0.07, 0.03, 0.05};
  const double t = 300, p = 5000, dt = 0.01;
  const EnthalpyOut hi = Enthalpy(h, t + dt, p, x, 4);
  const EnthalpyOut lo = Enthalpy(h, t - dt, p, x, 4);
  const EnthalpyOut mid = Enthalpy(h, t, p, x, 4);
  EXPECT_NEAR(mid.cp[0], (hi.h[0] - lo.h[0]) / (2 * dt), 1e-5 * mid.cp[0]);
  EXPECT_NEAR(mid.cp[0] / t, (hi.s[0] - lo.s[0]) / (2 * dt), 1e-5 * mid.cp[0] / t);
  EXPECT_NEAR(mid.h[3], mid.h[0], 1e-12);
  EXPECT_NEAR(mid.v[0], h.state().v[0], 1e-15);
}

TEST(PREnthTest, LowPressureGasApproachesTheIdealGas) {
  PackageHolder h(kPkgPengRobinson, {1, 2});
  const std::vector<double> x = {0.6, 0.4};
  const EnthalpyOut out = Enthalpy(h, 350, 0.01, x, 4);
  double cp = kEmpty, hh = kEmpty, s = kEmpty;
  IdealGasMixtureProps(350, x.data(), &cp, &hh, &s);
  EXPECT_NEAR(out.h[0], hh, 1e-2);
  EXPECT_NEAR(out.cp[0], cp, 1e-4);
  // The residual entropy carries -R ln P (ideal-gas reference at 1 kPa).
  EXPECT_NEAR(out.s[0], s - 8.31432 * std::log(0.01), 1e-4);
  EXPECT_NEAR(out.v[0], 8.31432 * 350 / 0.01, 1e-3 * 8.31432 * 350 / 0.01);
}

TEST(PREnthTest, LiquidVolumeComesFromCostaldUnlessTheEosIsChosen) {
  PackageHolder h(kPkgPengRobinson, {8});
  const std::vector<double> x = {1.0};
  // n-hexane at 298.15 K: about 655 kg/m3 (CRC Handbook), 86.175 kg/kgmole.
  const EnthalpyOut out = Enthalpy(h, 298.15, 101.325, x, 1);
  const double rho_mass = 86.17536 / out.v[1];
  EXPECT_NEAR(rho_mass, 655, 655 * 0.02);
  const double eos_v = h.state().v[1];
  EXPECT_NE(out.v[1], eos_v);
  h.pkg().SetUseEOSLiquidDensity(1);
  const EnthalpyOut eos = Enthalpy(h, 298.15, 101.325, x, 1);
  EXPECT_EQ(eos.v[1], h.state().v[1]);
}

TEST(CubicHtDepTest, LinesReproduceTheMolarEnthalpyAtT) {
  PackageHolder h(kPkgPengRobinson, {1, 3, 8});
  std::vector<double> y = {0.8, 0.15, 0.05}, x = {0.05, 0.25, 0.7}, z = {0.4, 0.2, 0.4}, x2(3, 0.0);
  const double t = 300, p = 1500;
  std::vector<double> l0(3), l1(3), l2(3);
  double* comps[4] = {y.data(), x.data(), x2.data(), z.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int codes[3] = {4, 1, 0};
  h.pkg().PkgFug(t, p, comps, lnf, codes, 1);
  double a_l, b_l, a_v, b_v;
  ASSERT_EQ(h.pkg().HtDep(t, p, x.data(), y.data(), &a_l, &b_l, &a_v, &b_v), 0);
  double hl, hv;
  ThermoGetHt(t, x.data(), y.data(), a_l, b_l, a_v, b_v, &hl, &hv);
  const LibraryStateBlock& s = h.state();
  double cp_dep, h_dep, s_dep;
  PRDepartures(&cp_dep, &h_dep, &s_dep, s.v[0], s.a_m[0], s.b_m[0], y.data());
  double hig = kEmpty;
  IdealGasMixtureProps(t, y.data(), nullptr, &hig, nullptr);
  EXPECT_NEAR(hv, hig + h_dep, 1e-8 * std::fabs(hv));
  PRDepartures(&cp_dep, &h_dep, &s_dep, s.v[1], s.a_m[1], s.b_m[1], x.data());
  hig = kEmpty;
  double cpig = kEmpty;
  IdealGasMixtureProps(t, x.data(), &cpig, &hig, nullptr);
  EXPECT_NEAR(hl, hig + h_dep, 1e-8 * std::fabs(hl));
  EXPECT_NEAR(b_l * ThermoMoleWt(x.data()), cpig + cp_dep, 1e-9 * (cpig + cp_dep));
}

}  // namespace
}  // namespace vexor
