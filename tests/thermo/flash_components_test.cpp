// Component constants used by the flash tests, and checks of the reference cubic package they run on.
//
// Source of every constant below: /work/shared/data/components.csv (columns MW_kg_per_kmol, Tc_K, Pc_kPa,
// omega, family, CpIG_a0..a4, Hf_ig_298_kJ_per_kmol); kij from pr-kij.csv where a test sets one.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cubic_flash_package.h"

namespace vexor::flash_test {

std::vector<FlashComponent> Components(const std::vector<int>& ids) {
  static const FlashComponent kTable[] = {
      {1,
       16.04246,
       190.564,
       4599,
       0.011,
       true,
       false,
       {37.98047, -0.0746223, 0.0003018981, -2.832737e-07, 9.071079e-11},
       -74534},
      {2,
       30.06904,
       305.32,
       4872,
       0.099,
       true,
       false,
       {34.73782, -0.03680813, 0.0004705986, -5.529949e-07, 2.067807e-10},
       -83780},
      {3,
       44.09562,
       369.83,
       4248,
       0.152,
       true,
       false,
       {31.98574, 0.04266151, 0.0004997823, -6.562605e-07, 2.560023e-10},
       -104390},
      {4,
       58.1222,
       407.8,
       3640,
       0.186,
       true,
       false,
       {27.86176, 0.1486875, 0.0004553831, -6.734715e-07, 2.69638e-10},
       -135360},
      {5,
       58.1222,
       425.12,
       3796,
       0.199,
       true,
       false,
       {46.12032, 0.04602887, 0.0006698963, -8.789218e-07, 3.437199e-10},
       -125850},
      {6,
       72.14878,
       460.4,
       3380,
       0.229,
       true,
       false,
       {16.28803, 0.3175376, 0.000202374, -4.302734e-07, 1.800081e-10},
       -153600},
      {7,
       72.14878,
       469.7,
       3370,
       0.251,
       true,
       false,
       {62.80745, -0.003059722, 0.0009849312, -1.242098e-06, 4.78331e-10},
       -146900},
      {8,
       86.17536,
       507.6,
       3025,
       0.297,
       true,
       false,
       {73.42502, -0.001380201, 0.001189134, -1.522711e-06, 5.923223e-10},
       -166940},
      {9,
       100.202,
       540.2,
       2740,
       0.35,
       true,
       false,
       {80.10153, 0.03455491, 0.001288243, -1.66838e-06, 6.460337e-10},
       -187340},
      {10,
       114.2285,
       568.7,
       2490,
       0.397,
       true,
       false,
       {89.99574, 0.04143097, 0.0014759, -1.923717e-06, 7.466387e-10},
       -208220},
      {12,
       142.2817,
       617.7,
       2110,
       0.491,
       true,
       false,
       {111.9709, 0.03441356, 0.001922886, -2.533999e-06, 9.952412e-10},
       -249500},
      {13,
       28.0134,
       126.192,
       3395.8,
       0.0372,
       false,
       false,
       {29.42488, -0.002170075, 5.820124e-07, 1.305371e-08, -8.231318e-12},
       0},
      {14,
       44.0095,
       304.1282,
       7377.3,
       0.22394,
       false,
       false,
       {27.09683, 0.01127441, 0.0001248832, -1.973853e-07, 8.780073e-11},
       -393474},
      {19,
       18.01528,
       647.096,
       22064,
       0.3443,
       false,
       false,
       {36.54206, -0.03480434, 0.0001168182, -1.300382e-07, 5.25474e-11},
       -241822},
  };
  std::vector<FlashComponent> out;
  for (int id : ids) {
    for (const FlashComponent& c : kTable) {
      if (c.id == id) out.push_back(c);
    }
  }
  return out;
}

namespace {

// Thermodynamic identities of the reference package over a table of states.
struct PackageCase {
  const char* name;
  int type;
  double t, p;
  std::vector<double> x;
  int code;
};

class CubicFlashPackageTest : public ::testing::TestWithParam<PackageCase> {};

TEST_P(CubicFlashPackageTest, GibbsDuhemAndFugacityDerivative) {
  const PackageCase& c = GetParam();
  CubicFlashPackage pkg(c.type, Components({1, 3, 8, 13}));
  const int n = 4;
  std::vector<double> ln_phi(n);
  pkg.LnPhi(c.t, c.p, c.x.data(), c.code, ln_phi.data());
  // d(n ln phi_i)/dn summed: sum x_i d ln phi_i = 0 for a composition change at fixed T, P.
  std::vector<double> xp = c.x;
  xp[0] += 1e-6;
  xp[2] -= 1e-6;
  std::vector<double> lp(n);
  pkg.LnPhi(c.t, c.p, xp.data(), c.code, lp.data());
  double gd = 0.0;
  for (int i = 0; i < n; ++i) gd += c.x[i] * (lp[i] - ln_phi[i]);
  EXPECT_NEAR(gd / 1e-6, 0.0, 1e-5);
  // Residual enthalpy from the temperature derivative of ln phi: h_res = -R T^2 sum x d ln phi / dT.
  const double dt = 1e-3;
  std::vector<double> up(n), dn(n);
  pkg.LnPhi(c.t + dt, c.p, c.x.data(), c.code, up.data());
  pkg.LnPhi(c.t - dt, c.p, c.x.data(), c.code, dn.data());
  double dlnphi = 0.0;
  for (int i = 0; i < n; ++i) dlnphi += c.x[i] * (up[i] - dn[i]) / (2 * dt);
  double h, s, v, h_ig, s_ig, v_ig;
  pkg.PhaseProps(c.t, c.p, c.x.data(), c.code, &h, &s, &v);
  pkg.PhaseProps(c.t, 1e-6, c.x.data(), kPhaseVapour, &h_ig, &s_ig, &v_ig);
  EXPECT_NEAR(h - h_ig, -8.31432 * c.t * c.t * dlnphi, 1e-3 * std::fabs(h - h_ig) + 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    States, CubicFlashPackageTest,
    ::testing::Values(PackageCase{"PrVapour", 0, 300.0, 3000.0, {0.7, 0.1, 0.05, 0.15}, kPhaseVapour},
                      PackageCase{"PrLiquid", 0, 250.0, 5000.0, {0.1, 0.3, 0.55, 0.05}, kPhaseLiquid},
                      PackageCase{"SrkVapour", 1, 350.0, 1000.0, {0.6, 0.2, 0.1, 0.1}, kPhaseVapour},
                      PackageCase{"SrkLiquid", 1, 300.0, 2000.0, {0.05, 0.25, 0.65, 0.05}, kPhaseLiquid}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vexor::flash_test
