// Component-data store of the Peng-Robinson family: default interaction rules, component loads, moves and
// removals, the temperature-dependent terms of water, hydrogen and helium.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

TEST(PRLibraryTest, DefaultInteractionRulesGiveThePublishedExamples) {
  struct Case {
    const char* name;
    double value;
    double expected;
  };
  const Case cases[] = {
      {"hydrocarbon_pair_vc_0.5_0.5", HydrocarbonPairEstimate(0.5, 0.5), 0.000235642},
      {"hydrocarbon_pair_vc_0.4_0.9", HydrocarbonPairEstimate(0.4, 0.9), 0.00921855},
      {"light_gas_364", ApiPropertyCorrelation(364, 700, 400), 0.0456387},
      {"light_gas_15", ApiPropertyCorrelation(15, 700, 400), 0.0760086},
      {"light_gas_353", ApiPropertyCorrelation(353, 700, 400), 0.0544718},
      {"light_gas_354", ApiPropertyCorrelation(354, 700, 400), 0.0544718},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 5e-8) << c.name;
}

TEST(PRLibraryTest, IndexSlotArithmetic) {
  const std::pair<int, long> cases[] = {{0, 0},        {19, 76},    {999, 3996},  {1000, -1},
                                        {1500, -1},    {2999, -1},  {3000, 4000}, {5000, 12000},
                                        {9999, 31996}, {10000, -1}, {-2, -1}};
  for (const auto& [id, offset] : cases) EXPECT_EQ(IndexSlotOffset(id), offset) << "id " << id;
}

TEST(PRLibraryTest, StateBlockConstantsFollowTheTypeCode) {
  struct Case {
    int code;
    double delta1, delta2, omega_a, omega_b, k0, k1, k2;
  };
  const Case cases[] = {
      {kPkgPengRobinson, 2.41421, 2 - 2.41421, 0.457235, 0.077796, 0.37464, 1.54226, 0.26992},
      {kPkgSoaveRK, 1, 0, 0.42747, 0.08664, 0.48, 1.57, 0.17},
      {kPkgSRKTwu, 1, 0, 0.42747, 0.08664, 0.48, 1.57, 0.17},
      {kPkgPRTwu, 2.41421, 2 - 2.41421, 0.457235, 0.077796, 0.37464, 1.54226, 0.26992},
      {kPkgTwuSimTassone, 3, -0.5, 0.470508, 0.074074, 0.37464, 1.54226, 0.26992},
  };
  for (const Case& c : cases) {
    PackageHolder h(c.code, {1});
    const LibraryStateBlock& s = h.state();
    EXPECT_EQ(s.delta1, c.delta1) << c.code;
    EXPECT_EQ(s.delta2, c.delta2) << c.code;
    EXPECT_EQ(s.omega_a, c.omega_a) << c.code;
    EXPECT_EQ(s.omega_b, c.omega_b) << c.code;
    EXPECT_EQ(s.kappa0, c.k0) << c.code;
    EXPECT_EQ(s.kappa1, c.k1) << c.code;
    EXPECT_EQ(s.kappa2, c.k2) << c.code;
    EXPECT_EQ(s.delta_sum, c.delta1 + c.delta2);
    EXPECT_EQ(s.smooth_liquid_density, 1);
    EXPECT_EQ(s.modify_h2_critical, 1);
    EXPECT_EQ(s.phase_flag, -32767);
  }
}

// Solves pure components at T so that the temperature terms are refreshed.
void Solve(PackageHolder& h, double t, double p) {
  std::vector<double> x(h.n(), 1.0 / h.n()), l0(h.n()), l1(h.n()), l2(h.n());
  double* comps[3] = {x.data(), x.data(), x.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int codes[3] = {4, 0, 0};
  ASSERT_EQ(h.pkg().PkgFug(t, p, comps, lnf, codes, 1), 0);
}

TEST(PRLibraryTest, WaterKappaSwitchesAtTheReducedTemperatureRoot) {
  struct Case {
    const char* name;
    int code;
    double sqrt_tr_factor;  // T = (factor sqrt(Tc))^2
    double kappa, c0;
  };
  const Case cases[] = {
      {"pr_at_0.922", kPkgPengRobinson, 0.922 * (1 + 1e-12), 0.878658, 1},
      {"pr_below_0.922", kPkgPengRobinson, 0.922 * (1 - 1e-6), 0.82154, 1.0085677},
      {"pr_hot", kPkgPengRobinson, 1.1, 0.878658, 1},
      {"srk_any", kPkgSoaveRK, 0.8, 0.8978478, 1.017803},
  };
  for (const Case& c : cases) {
    PackageHolder h(c.code, {19});
    const double sqrt_tc = h.infos()[0].sqrttc;
    const double t = std::pow(c.sqrt_tr_factor * sqrt_tc, 2);
    Solve(h, t, 100);
    const EosComponentRecord& rec = h.pkg().Tables().records[0];
    EXPECT_EQ(rec.kappa, c.kappa) << c.name;
    EXPECT_EQ(h.state().fug[6], c.c0) << c.name;
    const double sqrt_tr = std::sqrt(t) / sqrt_tc;
    EXPECT_NEAR(rec.sqrt_alpha, std::fabs(c.c0 + c.kappa * (1 - sqrt_tr)), 1e-14) << c.name;
    EXPECT_NEAR(rec.a_ij[0], rec.sqrt_alpha * rec.sqrt_alpha * rec.a_c, 1e-9 * rec.a_ij[0]) << c.name;
  }
}

TEST(PRLibraryTest, HydrogenAndHeliumTakeEffectiveCriticalConstants) {
  struct Case {
    int id;
    double t, tc0, pc0;
  };
  const Case cases[] = {{20, 20, 43.6, 2046.765},
                        {20, 300, 43.6, 2046.765},
                        {357, 10, 10.47, 675.838},
                        {357, 500, 10.47, 675.838}};
  for (const Case& c : cases) {
    PackageHolder h(kPkgPengRobinson, {1, c.id});
    Solve(h, c.t, 100);
    const CompInfo& gas = h.infos()[1];
    const double m = gas.molw;
    EXPECT_NEAR(gas.tc, c.tc0 / (21.8 / (m * c.t) + 1), 1e-4) << c.id << " at " << c.t;
    EXPECT_NEAR(gas.pc, c.pc0 / (44.2 / (m * c.t) + 1), 1e-2) << c.id << " at " << c.t;
    EXPECT_FLOAT_EQ(gas.sqrttc, std::sqrt(gas.tc));
    const EosComponentRecord& rec = h.pkg().Tables().records[1];
    EXPECT_NEAR(rec.b, 0.077796 * 8.31432 * gas.tc / gas.pc, 1e-9);
  }
  // With the zero-HC-kij setting on the records keep their constants.
  PackageHolder off(kPkgPengRobinson, {1, 20}, true);
  const float tc = off.infos()[1].tc;
  Solve(off, 50, 100);
  EXPECT_EQ(off.infos()[1].tc, tc);
}

TEST(PRLibraryTest, InitialKValuesUseHydrogenConstantsOfWeight2016) {
  PackageHolder h(kPkgPengRobinson, {1, 20});
  std::vector<double> z = {0.5, 0.5}, y(2), x1(2), x2(2), k1(2, kEmpty), k2(2);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  double* ln_k[2] = {k1.data(), k2.data()};
  int codes[3] = {4, 1, 1};
  ASSERT_EQ(h.pkg().KValue(100, 1000, comps, ln_k, codes), 0);
  const double t = 100, m = 2.016;
  EXPECT_NEAR(h.infos()[1].tc, 43.6 / (21.8 / (m * t) + 1), 1e-4);
  EXPECT_NEAR(h.infos()[1].pc, 2046.765 / (44.2 / (m * t) + 1), 1e-2);
}

struct PairCase {
  const char* name;
  std::vector<int> ids;
  bool zero_hc_kij;
  double t;         // 0: look at the load value only
  double expected;  // k of components 0 and 1
};

class PairDefaultTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairDefaultTest, DefaultKOfTheFirstPair) {
  const PairCase& c = GetParam();
  PackageHolder h(kPkgPengRobinson, c.ids, c.zero_hc_kij);
  if (c.t > 0) Solve(h, c.t, 100);
  EXPECT_NEAR(h.pkg().Kij(1, 0), c.expected, 2e-7) << c.name;
}

double HexaneLightGas(int id) {
  const CompInfo hexane = test::MakeCompInfo(8);
  return static_cast<float>(ApiPropertyCorrelation(id, hexane.liqden, hexane.boil));
}
double MethaneEthane() {
  const CompInfo a = test::MakeCompInfo(1), b = test::MakeCompInfo(2);
  return static_cast<float>(HydrocarbonPairEstimate(a.vc, b.vc));
}

INSTANTIATE_TEST_SUITE_P(
    LoadAndTemperatureRules, PairDefaultTest,
    ::testing::Values(
        PairCase{"hydrocarbons_estimate", {1, 2}, false, 0, MethaneEthane()},
        PairCase{"hydrocarbons_zero_setting", {1, 2}, true, 0, 0},
        PairCase{"water_hexane_at_load", {8, 19}, false, 0, 0.5},
        PairCase{"water_hexane_after_temperature_update", {8, 19}, false, 300, 0.48},
        PairCase{"water_methane_after_temperature_update", {1, 19}, false, 300, 0.5},
        PairCase{"h2s_hexane_correlation", {8, 15}, false, 0, HexaneLightGas(15)},
        PairCase{"co2_nitrogen_no_rule", {13, 14}, false, 0, 0},
        PairCase{
            "water_co2_quadratic", {14, 19}, false, 320, -0.5572 + 0.001879 * 320 - 1.274e-06 * 320 * 320}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PRLibraryTest, SrkWaterAcentricFactorNeedsTheSoaveValue) {
  PackageHolder with(kPkgSoaveRK, {19, 1});
  EXPECT_EQ(EosAcentricFactor(0), 0.32445);
  EXPECT_EQ(EosAcentricFactor(1), static_cast<double>(with.infos()[1].wsrk));
  PackageHolder pr(kPkgPengRobinson, {19});
  EXPECT_EQ(EosAcentricFactor(0), static_cast<double>(pr.infos()[0].w));
  std::vector<CompInfo> infos = test::MakeCompInfos({19});
  infos[0].wsrk = -32767.0f;
  PengRobinson srk(kPkgSoaveRK);
  srk.SetFileNames("", "", "", "");
  ASSERT_TRUE(srk.AddComponent(&infos[0]));
  srk.MakeReady();
  EXPECT_EQ(EosAcentricFactor(0), static_cast<double>(infos[0].w));
}

TEST(PRLibraryTest, UnestimatedHypotheticalGetsNeutralTerms) {
  PackageHolder h(kPkgPengRobinson, {1, 2, 3});
  h.pkg().SetComponentEstimated(1, false);
  ASSERT_TRUE(h.pkg().UpdateComponent(1));
  const auto& rec = h.pkg().Tables().records[1];
  EXPECT_EQ(rec.b, 1);
  EXPECT_EQ(rec.kappa, 1);
  EXPECT_EQ(rec.a_c, 1);
  const auto& m = h.pkg().Tables().matrix;
  EXPECT_EQ(m[1][1], 1.0f);
  for (int j : {0, 2}) {
    EXPECT_EQ(m[1][j], -32767.0f);
    EXPECT_EQ(m[j][1], -32767.0f);
  }
}

// ln phi of a composition given in the package's current order.
std::vector<double> LnPhi(PackageHolder& h, const std::vector<double>& x, double t, double p, int code) {
  std::vector<double> xv = x, l0(x.size()), l1(x.size()), l2(x.size());
  double* comps[3] = {xv.data(), xv.data(), xv.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int codes[3] = {code == 4 ? 4 : 0, code == 1 ? 1 : 0, 0};
  h.pkg().PkgFug(t, p, comps, lnf, codes, 1);
  return code == 4 ? l0 : l1;
}

TEST(PRLibraryTest, MovingComponentsKeepsPairsAndFugacities) {
  PackageHolder h(kPkgPengRobinson, {1, 2, 14, 8});
  h.pkg().SetKij(0, 2, 0.0919);
  const std::vector<double> x = {0.6, 0.15, 0.1, 0.15};
  const std::vector<double> before = LnPhi(h, x, 280, 3000, 4);
  ASSERT_TRUE(h.pkg().MoveComponent(0, 3));  // order now: ethane, CO2, hexane, methane
  EXPECT_EQ(h.pkg().Component(3)->id, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(h.pkg().Kij(3, 1)), 0.0919f);
  const std::vector<double> moved = {0.15, 0.1, 0.15, 0.6};
  const std::vector<double> after = LnPhi(h, moved, 280, 3000, 4);
  EXPECT_NEAR(after[3], before[0], 1e-12);
  EXPECT_NEAR(after[0], before[1], 1e-12);
  EXPECT_NEAR(after[1], before[2], 1e-12);
  EXPECT_NEAR(after[2], before[3], 1e-12);
}

TEST(PRLibraryTest, RemovingComponentsShrinksTheTables) {
  PackageHolder h(kPkgPengRobinson, {1, 2, 3});
  const std::vector<double> x2 = {0.7, 0.3};
  ASSERT_TRUE(h.pkg().RemoveComponent(1));
  EXPECT_EQ(h.pkg().NumbComp(), 2);
  EXPECT_EQ(h.state().count, 2);
  EXPECT_EQ(h.pkg().Component(1)->id, 3);
  PackageHolder ref(kPkgPengRobinson, {1, 3});
  const auto a = LnPhi(h, x2, 250, 2000, 4);
  const auto b = LnPhi(ref, x2, 250, 2000, 4);
  EXPECT_NEAR(a[0], b[0], 1e-12);
  EXPECT_NEAR(a[1], b[1], 1e-12);
  ASSERT_TRUE(h.pkg().RemoveComponent(0));
  ASSERT_TRUE(h.pkg().RemoveComponent(0));
  EXPECT_EQ(h.state().count, 0);
  EXPECT_TRUE(h.pkg().Tables().records.empty());
  EXPECT_TRUE(h.pkg().Tables().matrix.empty());
}

}  // namespace
}  // namespace vexor
