#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/empty.h"
#include "cubic_flash_package.h"
#include "thermo/flash/equilibrium_flash.h"
#include "thermo/flash/property_package_adapter.h"
#include "thermo_fixture.h"

namespace vexor {
namespace flash_test {
std::vector<FlashComponent> Components(const std::vector<int>& ids);
}
namespace {

// Largest |ln f_V - ln f_L| (and liquid-liquid) over the phases present, from the package's fugacities.
double FugacityMismatch(FlashPackage& pkg, const FlashCalculation& c) {
  const int n = pkg.ComponentCount();
  std::vector<double> f[3] = {std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
  const double* comps[3] = {c.x[0].data(), c.x[1].data(), c.x[2].data()};
  double* lnf[3] = {f[0].data(), f[1].data(), f[2].data()};
  int codes[3] = {c.flags[0] ? kPhaseVapour : 0, c.flags[1] ? kPhaseLiquid : 0,
                  c.flags[2] ? kPhaseLiquid : 0};
  pkg.PkgFug(c.t, c.p, comps, lnf, codes, 1);
  double worst = 0.0;
  int first = -1;
  for (int k = 0; k < 3; ++k) {
    if (!codes[k] || c.fractions[k] <= 0.0) continue;
    if (first < 0) {
      first = k;
      continue;
    }
    for (int i = 0; i < n; ++i) {
      if (c.z[i] > 1e-12) worst = std::max(worst, std::fabs(f[k][i] - f[first][i]));
    }
  }
  return worst;
}

// The flash runs on the engine's Peng-Robinson family package (through the adapter) and on the
// self-contained reference cubic package.
struct PackageUnderTest {
  std::unique_ptr<test::PackageHolder> holder;
  std::unique_ptr<FlashPackage> pkg;
};

PackageUnderTest MakePackage(bool engine, int type, const std::vector<int>& ids) {
  PackageUnderTest put;
  if (engine) {
    put.holder = std::make_unique<test::PackageHolder>(type, ids);
    put.pkg = std::make_unique<PropertyPackageFlashAdapter>(&put.holder->pkg());
  } else {
    put.pkg = std::make_unique<CubicFlashPackage>(type, flash_test::Components(ids));
  }
  return put;
}

struct GasCase {
  std::string name;
  bool engine;
  int type;  // 0 Peng-Robinson, 1 SRK
  std::vector<int> ids;
  std::vector<double> z;
  double t, p;
  int phases;  // phases expected at (t, p)
};

// Natural gas and hydrocarbon-water states. Component constants: components.csv (see flash_components_test).
const std::vector<int> kGas = {13, 14, 1, 2, 3, 5, 7, 8};
const std::vector<double> kGasZ = {0.01, 0.02, 0.82, 0.07, 0.04, 0.02, 0.01, 0.01};

std::vector<GasCase> Cases() {
  std::vector<GasCase> c;
  for (int variant = 0; variant < 4; ++variant) {
    const bool engine = variant < 2;
    const int type = variant % 2;
    const std::string pre = std::string(engine ? "Engine" : "Reference") + (type == 0 ? "Pr" : "Srk");
    auto add = [&](const char* suffix, std::vector<int> ids, std::vector<double> z, double t, double p,
                   int ph) {
      c.push_back({pre + suffix, engine, type, std::move(ids), std::move(z), t, p, ph});
    };
    add("GasTwoPhase", kGas, kGasZ, 230.0, 4000.0, 2);
    add("GasVapour", kGas, kGasZ, 320.0, 5000.0, 1);
    add("GasNearCricondentherm", kGas, kGasZ, 268.0, 2500.0, 2);
    add("Liquid", {3, 5, 8}, {0.3, 0.3, 0.4}, 300.0, 3000.0, 1);
    add("HydrocarbonWater", {1, 3, 8, 19}, {0.3, 0.1, 0.2, 0.4}, 320.0, 1000.0, 3);
  }
  return c;
}

class EquilibriumFlashClassTest : public ::testing::TestWithParam<GasCase> {};

TEST_P(EquilibriumFlashClassTest, KindsAgreeAndFugacitiesMatch) {
  const GasCase& g = GetParam();
  PackageUnderTest put = MakePackage(g.engine, g.type, g.ids);
  FlashPackage& pkg = *put.pkg;
  StabilityTest options(&pkg);
  EquilibriumFlashClass driver(&pkg, &options);

  FlashCalculation tp;
  tp.t = g.t;
  tp.p = g.p;
  tp.z = g.z;
  ASSERT_EQ(driver.Flash(kFlashAuto, &tp), kFlashOk);
  EXPECT_EQ(tp.kind, kFlashTP);
  int present = 0;
  for (int k = 0; k < 3; ++k) present += tp.fractions[k] > 0.0;
  EXPECT_EQ(present, g.phases);
  EXPECT_LE(FugacityMismatch(pkg, tp), 1e-7);
  // Material balance.
  for (int i = 0; i < static_cast<int>(g.z.size()); ++i) {
    double m = 0.0;
    for (int k = 0; k < 3; ++k) m += tp.fractions[k] * tp.x[k][i];
    EXPECT_NEAR(m, g.z[i], 1e-9);
  }

  // Each other kind at the TP answer's value returns the TP state.
  struct Round {
    int kind;
    bool t, p, h, s, vf;
  };
  const Round rounds[] = {
      {kFlashPH, false, true, true, false, false},  {kFlashPS, false, true, false, true, false},
      {kFlashTH, true, false, true, false, false},  {kFlashTS, true, false, false, true, false},
      {kFlashPVF, false, true, false, false, true}, {kFlashTVF, true, false, false, false, true}};
  for (const Round& r : rounds) {
    if (r.vf && g.phases != 2) continue;  // a vapour fraction fixes the state only inside the region
    if (!r.p && g.phases == 1 && g.z.size() == 3)
      continue;  // TH/TS of a compressed liquid is ill-conditioned
    FlashCalculation c;
    c.z = g.z;
    c.t = r.t ? tp.t : kEmpty;
    c.p = r.p ? tp.p : kEmpty;
    c.h = r.h ? tp.h : kEmpty;
    c.s = r.s ? tp.s : kEmpty;
    c.vf = r.vf ? tp.vf : kEmpty;
    SCOPED_TRACE("kind " + std::to_string(r.kind));
    ASSERT_EQ(driver.Flash(r.kind, &c), kFlashOk);
    if (!r.t) {
      EXPECT_NEAR(c.t, tp.t, 0.005);
    }
    if (!r.p) {
      EXPECT_NEAR(c.p / tp.p, 1.0, 2e-4);
    }
    EXPECT_NEAR(c.fractions[0], tp.fractions[0], 1e-3);
    EXPECT_LE(FugacityMismatch(pkg, c), 1e-7);
  }
}

// Bubble and dew points at given pressure (PVF) and given temperature (TVF): the incipient phase is in
// equilibrium with the feed, and the two kinds agree with each other.
struct SaturationCase {
  std::string name;
  bool engine;
  int type;
  double vf;
  double p;
};

class EquilibriumFlashSaturationTest : public ::testing::TestWithParam<SaturationCase> {};

TEST_P(EquilibriumFlashSaturationTest, BubbleAndDewPoints) {
  const SaturationCase& c = GetParam();
  PackageUnderTest put = MakePackage(c.engine, c.type, kGas);
  FlashPackage& pkg = *put.pkg;
  StabilityTest options(&pkg);
  EquilibriumFlashClass driver(&pkg, &options);
  FlashCalculation pv;
  pv.p = c.p;
  pv.vf = c.vf;
  pv.z = kGasZ;
  ASSERT_EQ(driver.Flash(kFlashAuto, &pv), kFlashOk);
  EXPECT_EQ(pv.kind, kFlashPVF);
  EXPECT_EQ(pv.fractions[0], c.vf);
  EXPECT_LE(FugacityMismatch(pkg, pv), 1e-7);
  // The feed is the phase that is present: liquid at the bubble point, vapour at the dew point.
  const int feed_slot = c.vf == 0.0 ? 1 : 0;
  for (size_t i = 0; i < kGasZ.size(); ++i) EXPECT_NEAR(pv.x[feed_slot][i], kGasZ[i], 1e-12);

  FlashCalculation tv;
  tv.t = pv.t;
  tv.vf = c.vf;
  tv.z = kGasZ;
  ASSERT_EQ(driver.Flash(kFlashTVF, &tv), kFlashOk);
  EXPECT_LE(FugacityMismatch(pkg, tv), 1e-7);
  if (std::fabs(tv.p / c.p - 1.0) > 1e-6) {
    // Near the cricondentherm the dew curve is crossed twice at one temperature: the other root must be a
    // dew point at the same temperature.
    FlashCalculation back;
    back.p = tv.p;
    back.vf = c.vf;
    back.z = kGasZ;
    ASSERT_EQ(driver.Flash(kFlashPVF, &back), kFlashOk);
    EXPECT_NEAR(back.t, pv.t, 0.005);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, EquilibriumFlashSaturationTest,
                         ::testing::Values(SaturationCase{"EnginePrBubble", true, 0, 0.0, 2000.0},
                                           SaturationCase{"EnginePrDew", true, 0, 1.0, 2000.0},
                                           SaturationCase{"EnginePrDewHighPressure", true, 0, 1.0, 6000.0},
                                           SaturationCase{"EngineSrkBubble", true, 1, 0.0, 2000.0},
                                           SaturationCase{"EngineSrkDew", true, 1, 1.0, 2000.0},
                                           SaturationCase{"ReferencePrBubble", false, 0, 0.0, 2000.0},
                                           SaturationCase{"ReferencePrDewHighPressure", false, 0, 1.0,
                                                          6000.0},
                                           SaturationCase{"ReferenceSrkDew", false, 1, 1.0, 2000.0}),
                         [](const auto& info) { return info.param.name; });

// With the sorter marking water as the primary component of Liquid1, the water-rich liquid of a three-phase
// answer moves to the first liquid slot; without sorting it stays second.
TEST(EquilibriumFlashClassSorterTest, WaterRichLiquidFollowsThePrimaryComponents) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 3, 8, 19}));
  StabilityTest options(&pkg);
  EquilibriumFlashClass driver(&pkg, &options);
  FlashCalculation plain;
  plain.t = 320.0;
  plain.p = 1000.0;
  plain.z = {0.3, 0.1, 0.2, 0.4};
  ASSERT_EQ(driver.Flash(kFlashTP, &plain), kFlashOk);
  ASSERT_GT(plain.x[2][3], 0.9);  // the flash puts the aqueous liquid second

  PhaseSorterHelper sorter;
  sorter.SetComponentCount(4);
  sorter.SpecifySortMethod(1);
  sorter.SpecifyLiquid1Flag(3, 1);
  driver.SetPhaseSorter(&sorter);
  FlashCalculation sorted;
  sorted.t = 320.0;
  sorted.p = 1000.0;
  sorted.z = plain.z;
  ASSERT_EQ(driver.Flash(kFlashTP, &sorted), kFlashOk);
  EXPECT_GT(sorted.x[1][3], 0.9);
  EXPECT_NEAR(sorted.fractions[1], plain.fractions[2], 1e-12);
  EXPECT_NEAR(sorted.fractions[0], plain.fractions[0], 1e-12);
  EXPECT_NEAR(sorted.h_phase[1], plain.h_phase[2], 1e-9);
}

INSTANTIATE_TEST_SUITE_P(States, EquilibriumFlashClassTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vexor
