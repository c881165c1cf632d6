// Lee-Kesler departures: the two fluids against published compressibilities and against their own
// equation of state (departures by integration of Z), and the enthalpy-type-3 paths of the Peng-Robinson
// family.

#include "thermo/eos/lee_kesler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

double CorrectionZ(double tr, double pr, int liquid) {
  const double z0 = LeeKeslerFluid(kLeeKeslerSimpleFluid, tr, pr, liquid, 0).z;
  const double zr = LeeKeslerFluid(kLeeKeslerReferenceFluid, tr, pr, liquid, 0).z;
  return (zr - z0) / kLeeKeslerReferenceOmega;
}

struct PublishedZ {
  std::string name;
  double tr, pr;
  int liquid;
  double z0, z1, tol0, tol1;
};

class LeeKeslerPublishedTest : public ::testing::TestWithParam<PublishedZ> {};

// Lee and Kesler (1975) tables of Z0 and Z1 as reproduced in Smith, Van Ness and Abbott, Appendix E; the
// n-butane row is the textbook's interpolation at 510 K and 25 bar (Tr 1.200, Pr 0.659).
TEST_P(LeeKeslerPublishedTest, CompressibilityMatchesTables) {
  const PublishedZ& c = GetParam();
  const LeeKeslerFluidState f0 = LeeKeslerFluid(kLeeKeslerSimpleFluid, c.tr, c.pr, c.liquid, 0);
  EXPECT_TRUE(f0.converged);
  EXPECT_NEAR(f0.z, c.z0, c.tol0);
  EXPECT_NEAR(CorrectionZ(c.tr, c.pr, c.liquid), c.z1, c.tol1);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LeeKeslerPublishedTest,
    ::testing::Values(PublishedZ{"LowPressureVapour", 0.70, 0.01, 0, 0.9904, -0.0093, 2e-4, 3e-4},
                      PublishedZ{"ButaneExample", 510 / 425.1, 25 / 37.96, 0, 0.865, 0.038, 1e-3, 2e-3}),
    [](const auto& info) { return info.param.name; });

struct ReducedState {
  std::string name;
  double tr, pr;
  int liquid;
  double z;  // root found by a plain scan of the simple-fluid equation (both roots where two exist)
};

class LeeKeslerRootTest : public ::testing::TestWithParam<ReducedState> {};

TEST_P(LeeKeslerRootTest, NewtonFindsTheRequestedRoot) {
  const ReducedState& c = GetParam();
  const LeeKeslerFluidState f = LeeKeslerFluid(kLeeKeslerSimpleFluid, c.tr, c.pr, c.liquid, 0);
  EXPECT_TRUE(f.converged);
  EXPECT_NEAR(f.z, c.z, 1e-4);
  EXPECT_NEAR(f.z, c.pr * f.vr / c.tr, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Roots, LeeKeslerRootTest,
                         ::testing::Values(ReducedState{"SubcriticalVapour", 0.9, 0.5, 0, 0.7019},
                                           ReducedState{"SubcriticalLiquid", 0.9, 0.5, 1, 0.0845},
                                           ReducedState{"CompressedLiquid", 0.7, 1.0, 1, 0.1703},
                                           ReducedState{"Supercritical", 2.0, 5.0, 0, 0.9772}),
                         [](const auto& info) { return info.param.name; });

// h = -Tr^2 int_0^Pr (dZ/dTr) dPr/Pr and s = h/Tr - int_0^Pr (Z - 1) dPr/Pr along a vapour isotherm
// (integrand in ln Pr from Pr = 1e-6, where it vanishes).
struct Integrated {
  double h, s;
};

Integrated IntegrateVapour(int fluid, double tr, double pr) {
  constexpr int kIntervals = 400;
  constexpr double kDt = 1e-4;
  const double lo = std::log(1e-6), hi = std::log(pr);
  double ih = 0, iz = 0;
  for (int k = 0; k <= kIntervals; ++k) {
    const double w = (k == 0 || k == kIntervals) ? 1 : (k % 2 ? 4 : 2);
    const double p = std::exp(lo + (hi - lo) * k / kIntervals);
    const double zp = LeeKeslerFluid(fluid, tr + kDt, p, 0, 0).z;
    const double zm = LeeKeslerFluid(fluid, tr - kDt, p, 0, 0).z;
    const double z = LeeKeslerFluid(fluid, tr, p, 0, 0).z;
    ih += w * (zp - zm) / (2 * kDt);
    iz += w * (z - 1);
  }
  const double step = (hi - lo) / kIntervals / 3;
  Integrated out;
  out.h = -tr * tr * ih * step;
  out.s = out.h / tr - iz * step;
  return out;
}

struct FluidState {
  std::string name;
  int fluid;
  double tr, pr;
};

class LeeKeslerConsistencyTest : public ::testing::TestWithParam<FluidState> {};

TEST_P(LeeKeslerConsistencyTest, DeparturesFollowFromTheEquation) {
  const FluidState& c = GetParam();
  const LeeKeslerFluidState f = LeeKeslerFluid(c.fluid, c.tr, c.pr, 0, 0);
  const Integrated ref = IntegrateVapour(c.fluid, c.tr, c.pr);
  // The reference is itself numerical (Simpson's rule over differenced roots): 1e-5.
  EXPECT_NEAR(f.h, ref.h, 1e-5 * std::max(1.0, std::fabs(ref.h)));
  EXPECT_NEAR(f.s, ref.s, 1e-5 * std::max(1.0, std::fabs(ref.s)));
  // Cp departure = d h / d Tr at constant Pr.
  constexpr double kDt = 1e-4;
  const double dh = (LeeKeslerFluid(c.fluid, c.tr + kDt, c.pr, 0, 0).h -
                     LeeKeslerFluid(c.fluid, c.tr - kDt, c.pr, 0, 0).h) /
                    (2 * kDt);
  EXPECT_NEAR(f.cp, dh, 1e-6 * std::max(1.0, std::fabs(dh)));
}

INSTANTIATE_TEST_SUITE_P(
    States, LeeKeslerConsistencyTest,
    ::testing::Values(FluidState{"SimpleSupercritical", kLeeKeslerSimpleFluid, 1.5, 2.0},
                      FluidState{"SimpleVapour", kLeeKeslerSimpleFluid, 0.9, 0.3},
                      FluidState{"ReferenceSupercritical", kLeeKeslerReferenceFluid, 2.0, 5.0},
                      FluidState{"ReferenceVapour", kLeeKeslerReferenceFluid, 0.95, 0.2}),
    [](const auto& info) { return info.param.name; });

TEST(LeeKeslerLiquidTest, LiquidHeatCapacityDepartureIsTheSlopeOfTheEnthalpy) {
  for (int fluid : {kLeeKeslerSimpleFluid, kLeeKeslerReferenceFluid}) {
    const double tr = 0.7, pr = 1.0, dt = 1e-4;
    const LeeKeslerFluidState f = LeeKeslerFluid(fluid, tr, pr, 1, 0);
    const double dh =
        (LeeKeslerFluid(fluid, tr + dt, pr, 1, 0).h - LeeKeslerFluid(fluid, tr - dt, pr, 1, 0).h) / (2 * dt);
    EXPECT_NEAR(f.cp, dh, 1e-6 * std::fabs(dh)) << fluid;
    EXPECT_LT(f.h, -4.0) << "a liquid well below Tc lies far under the ideal gas";
  }
}

class LeeKeslerPackageTest : public ::testing::Test {
 protected:
  PackageHolder holder_{kPkgPengRobinson, {1, 3, 8}};
};

TEST_F(LeeKeslerPackageTest, MixtureConstantsOfAPureComponentAreItsOwn) {
  const std::vector<double> x = {0, 1, 0};
  double tcm, pcm, wm;
  EXPECT_DOUBLE_EQ(LeeKeslerMixture(x.data(), &tcm, &pcm, &wm), 1.0);
  const CompInfo& c = holder_.infos()[1];
  EXPECT_NEAR(tcm, c.tc, 1e-9 * c.tc);
  EXPECT_NEAR(wm, c.w, 1e-12);
  // Pc follows from Zc = 0.2905 - 0.085 w and Vc of the same rule: the component's own Pc.
  EXPECT_NEAR(pcm, c.pc, 1e-9 * c.pc);
}

TEST_F(LeeKeslerPackageTest, DeparturesBelowTheLowestReducedTemperatureContinueLinearly) {
  const std::vector<double> x = {0, 0, 1};
  const double t_low = 0.15 * holder_.infos()[2].tc;
  double h0, cp0, s0, h1, cp1, s1;
  LeeKeslerDepartures(t_low, 100, x.data(), &h0, &cp0, &s0, 1, 0);
  LeeKeslerDepartures(t_low - 5, 100, x.data(), &h1, &cp1, &s1, 1, 0);
  EXPECT_NEAR(h1, h0 - 5 * cp0, 1e-9 * std::fabs(h0));
  EXPECT_NEAR(s1, s0 + std::log((t_low - 5) / t_low) * cp0, 1e-9 * std::fabs(s0));
  double cp_ig_low = kEmpty, cp_ig = kEmpty;
  IdealGasMixtureProps(t_low, x.data(), &cp_ig_low, nullptr, nullptr);
  IdealGasMixtureProps(t_low - 5, x.data(), &cp_ig, nullptr, nullptr);
  EXPECT_NEAR(cp1, cp0 + cp_ig_low - cp_ig, 1e-9);
}

TEST_F(LeeKeslerPackageTest, EnthalpyTypeThreeUsesLeeKeslerInEnthAndTheDepartureLines) {
  PengRobinson& pkg = holder_.pkg();
  std::vector<double> y = {0.9, 0.08, 0.02}, x = {0.1, 0.4, 0.5};
  const double t = 280, p = 3000;
  double* comps[4] = {y.data(), x.data(), x.data(), x.data()};
  std::vector<double> f0(3), f1(3), f2(3);
  double* lnf[3] = {f0.data(), f1.data(), f2.data()};
  int codes[3] = {4, 1, 0};
  const double frac[3] = {0.5, 0.5, 0};
  auto enth = [&](double* h) {
    pkg.MakeReady();
    pkg.PkgFug(t, p, comps, lnf, codes, 1);
    double s[4], cp[4], v[4];
    pkg.Enth(t, p, comps, codes, frac, h, s, cp, v);
  };
  double h_cubic[4], h_lk[4];
  enth(h_cubic);
  pkg.SetEnthPkgType(kEnthLeeKesler);
  enth(h_lk);
  for (int slot = 0; slot < 2; ++slot) {
    double hd, cpd, sd;
    LeeKeslerDepartures(t, p, comps[slot], &hd, &cpd, &sd, slot == 0 ? 0 : 1, 0);
    double h_ig = kEmpty;
    IdealGasMixtureProps(t, comps[slot], nullptr, &h_ig, nullptr);
    EXPECT_NEAR(h_lk[slot], h_ig + hd, 1e-6 * std::fabs(h_ig + hd)) << slot;
    // Two corresponding-states routes to the same residual agree to a few per cent of the heat of
    // vaporisation scale.
    EXPECT_NEAR(h_lk[slot], h_cubic[slot], 600.0) << slot;
  }
  double a_l, b_l, a_v, b_v;
  ASSERT_EQ(ThermoHtDep(t, p, x.data(), y.data(), &a_l, &b_l, &a_v, &b_v), 0);
  const double mw_l = ThermoMoleWt(x.data()), mw_v = ThermoMoleWt(y.data());
  EXPECT_NEAR(mw_l * (a_l + b_l * t), h_lk[1], 1e-6 * std::fabs(h_lk[1]));
  EXPECT_NEAR(mw_v * (a_v + b_v * t), h_lk[0], 1e-6 * std::fabs(h_lk[0]));
}

}  // namespace
}  // namespace vexor
