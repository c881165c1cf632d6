// Peng-Robinson values against a published reference set: /work/shared/data/reference/thermo-reference.json,
// computed by two independent open-source libraries (SINTEF thermopack and the Python thermo library, which
// agree to 1e-13). They use R = 8.314462618 and the exact constants; the engine's own decimals (R 8.31432,
// Omega_a 0.457235, Omega_b 0.077796, delta1 2.41421) move results by about 1e-5, so 3e-4 is allowed here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

struct RefComponent {
  int id;
  double tc, pc_pa, omega, mw;
};

CompInfo Make(const RefComponent& r) {
  CompInfo c = test::MakeCompInfo(r.id);
  c.tc = static_cast<float>(r.tc);
  c.pc = static_cast<float>(r.pc_pa / 1000);
  c.w = static_cast<float>(r.omega);
  c.molw = static_cast<float>(r.mw);
  c.sqrttc = std::sqrt(c.tc);
  return c;
}

struct RefPhase {
  const char* name;
  std::vector<RefComponent> comps;
  double kij;  // of the first pair
  std::vector<double> x;
  double t, p_pa;
  int code;
  double z;
  std::vector<double> ln_phi;
  double h_res, s_res;  // J/mol, J/(mol K)
};

class PRReferenceTest : public ::testing::TestWithParam<RefPhase> {};

TEST_P(PRReferenceTest, ZLnPhiAndDeparturesMatchTheReferenceLibraries) {
  const RefPhase& c = GetParam();
  std::vector<CompInfo> infos;
  for (const RefComponent& r : c.comps) infos.push_back(Make(r));
  PengRobinson pkg(kPkgPengRobinson);
  pkg.SetFileNames("", "", "", "");
  for (CompInfo& ci : infos) ASSERT_TRUE(pkg.AddComponent(&ci));
  if (infos.size() > 1) pkg.SetKij(0, 1, c.kij);
  const int n = static_cast<int>(infos.size());
  const double p = c.p_pa / 1000;
  std::vector<double> x = c.x, l0(n), l1(n), l2(n);
  double* comps[3] = {x.data(), x.data(), x.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int codes[3] = {c.code == 4 ? 4 : 0, c.code == 1 ? 1 : 0, 0};
  ASSERT_EQ(pkg.PkgFug(c.t, p, comps, lnf, codes, 1), 0);
  const int slot = c.code == 4 ? 0 : 1;
  const LibraryStateBlock& s = *pkg.Tables().state;
  EXPECT_NEAR(s.z[slot], c.z, 3e-4 * c.z) << c.name;
  const double* lf = slot == 0 ? l0.data() : l1.data();
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(lf[i] - std::log(x[i] * p), c.ln_phi[i], 3e-4) << c.name << " " << i;
  double cp_dep, h_dep, s_dep;
  PRDepartures(&cp_dep, &h_dep, &s_dep, s.v[slot], s.a_m[slot], s.b_m[slot], x.data());
  EXPECT_NEAR(h_dep, c.h_res, 3e-4 * std::fabs(c.h_res)) << c.name;
  EXPECT_NEAR(s_dep + 8.31432 * std::log(p), c.s_res, 3e-4 * std::fabs(c.s_res) + 1e-3) << c.name;
}

const RefComponent kMethane{1, 190.564, 4599200.0, 0.01142, 16.043};
const RefComponent kCo2{14, 304.13, 7377300.0, 0.2239, 44.01};

INSTANTIATE_TEST_SUITE_P(ReferenceSet, PRReferenceTest,
                         ::testing::Values(RefPhase{"methane_co2_liquid_210K_2MPa",
                                                    {kMethane, kCo2},
                                                    0.0919,
                                                    {0.6, 0.4},
                                                    210,
                                                    2e6,
                                                    1,
                                                    0.061612086816285945,
                                                    {0.823057499305115, -0.9960517741365478},
                                                    -7907.472330965522,
                                                    -38.4479445370713},
                                           RefPhase{"methane_co2_vapour_210K_2MPa",
                                                    {kMethane, kCo2},
                                                    0.0919,
                                                    {0.6, 0.4},
                                                    210,
                                                    2e6,
                                                    4,
                                                    0.7981483269471638,
                                                    {-0.11334834851576267, -0.2995809390152159},
                                                    -996.0732889831206,
                                                    -3.1814059666553307},
                                           RefPhase{"methane_250K_10MPa",
                                                    {kMethane},
                                                    0,
                                                    {1.0},
                                                    250,
                                                    1e7,
                                                    4,
                                                    0.6693885210085113,
                                                    {-0.37021898213245064},
                                                    -2697.194890458415,
                                                    -7.710607674362658}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PRReferenceSaturationTest, PropaneFugacitiesAreEqualAtTheReferenceVapourPressure) {
  // Reference saturation states of pure propane (Tc 369.89 K, Pc 4.2512 MPa, omega 0.1521).
  struct Sat {
    double t, p_pa, z_l, z_v;
  };
  const Sat cases[] = {{250, 217673.47332796172, 0.007744952152655443, 0.9403089376376491},
                       {300, 997429.7988407885, 0.034665670546139, 0.8152489356464924}};
  std::vector<CompInfo> infos = {Make({3, 369.89, 4251200.0, 0.1521, 44.096})};
  PengRobinson pkg(kPkgPengRobinson);
  pkg.SetFileNames("", "", "", "");
  ASSERT_TRUE(pkg.AddComponent(&infos[0]));
  for (const Sat& c : cases) {
    double x[1] = {1.0}, l0[1], l1[1], l2[1];
    double* comps[3] = {x, x, x};
    double* lnf[3] = {l0, l1, l2};
    int codes[3] = {4, 1, 0};
    ASSERT_EQ(pkg.PkgFug(c.t, c.p_pa / 1000, comps, lnf, codes, 1), 0);
    EXPECT_NEAR(l0[0], l1[0], 3e-4) << c.t;
    EXPECT_NEAR(pkg.Tables().state->z[0], c.z_v, 3e-4 * c.z_v) << c.t;
    EXPECT_NEAR(pkg.Tables().state->z[1], c.z_l, 3e-4 * c.z_l) << c.t;
  }
}

}  // namespace
}  // namespace vexor
