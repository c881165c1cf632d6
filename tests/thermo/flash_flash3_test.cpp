#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cubic_flash_package.h"
#include "framework/empty.h"
#include "thermo/flash/equilibrium_flash.h"
#include "thermo/flash/flash3.h"
#include "thermo/flash/property_package_adapter.h"
#include "thermo_fixture.h"

namespace vexor {
namespace flash_test {
std::vector<FlashComponent> Components(const std::vector<int>& ids);
}
namespace {

// A package whose K values never settle: every call after the first alternates ln K by +-0.5 around fixed
// values, so the isothermal flash cannot converge.
class OscillatingPackage : public CubicFlashPackage {
 public:
  using CubicFlashPackage::CubicFlashPackage;
  void KValue(double t, double p, double* const comps[4], double* ln_k1, double* ln_k2, int flags[3],
              int mode) override {
    const bool initial = IsEmpty(ln_k1[0]);
    flags[2] = 0;
    const double swing = (calls_++ % 2 == 0) ? 0.5 : -0.5;
    for (int i = 0; i < ComponentCount(); ++i) {
      ln_k1[i] = (i == 0 ? 1.0 : -1.0) + (initial ? 0.0 : swing);
      ln_k2[i] = 0.0;
    }
  }
  int calls_ = 0;
};

TEST(Flash3Test, IterationCapReturnsLastStateAndDriverReportsIt) {
  OscillatingPackage pkg(0, flash_test::Components({1, 8}));
  std::vector<double> z = {0.5, 0.5}, y(2), x1(2), x2(2);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  int flags[3];
  double fr[3];
  Flash3Info info;
  flash3(pkg, 300.0, 1000.0, comps, flags, fr, &info);
  EXPECT_TRUE(info.at_cap);
  EXPECT_EQ(info.iterations, 150);
  // The last state, normalised: fractions of absent phases 0, the rest summing to 1.
  EXPECT_NEAR(fr[0] + fr[1] + fr[2], 1.0, 1e-12);
  EXPECT_EQ(fr[2], 0.0);
  EXPECT_GT(fr[0], 0.0);
  EXPECT_GT(fr[1], 0.0);

  StabilityTest options(&pkg);
  EquilibriumFlashClass driver(&pkg, &options);
  FlashCalculation calc;
  calc.t = 300.0;
  calc.p = 1000.0;
  calc.z = z;
  EXPECT_EQ(driver.Flash(kFlashTP, &calc), kFlashNotConverged);
  EXPECT_TRUE(calc.flash3_at_cap);
}

struct SinglePhaseCase {
  std::string name;
  std::vector<int> ids;
  std::vector<double> z;
  double t, p;
  int slot;  // slot of the lone phase
};

class Flash3SinglePhaseTest : public ::testing::TestWithParam<SinglePhaseCase> {};

TEST_P(Flash3SinglePhaseTest, LonePhaseInItsSlot) {
  const SinglePhaseCase& c = GetParam();
  CubicFlashPackage pkg(0, flash_test::Components(c.ids));
  const int n = static_cast<int>(c.z.size());
  std::vector<double> z = c.z, y(n), x1(n), x2(n);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  int flags[3];
  double fr[3];
  Flash3Info info;
  flash3(pkg, c.t, c.p, comps, flags, fr, &info);
  EXPECT_FALSE(info.at_cap);
  EXPECT_NEAR(fr[c.slot], 1.0, 1e-12);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(comps[c.slot][i], c.z[i], 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    States, Flash3SinglePhaseTest,
    ::testing::Values(SinglePhaseCase{"Gas", {1, 2, 3}, {0.9, 0.07, 0.03}, 300.0, 2000.0, 0},
                      SinglePhaseCase{"Liquid", {3, 5, 8}, {0.3, 0.3, 0.4}, 300.0, 3000.0, 1},
                      SinglePhaseCase{"PureLiquid", {8}, {1.0}, 300.0, 100.0, 1}),
    [](const auto& info) { return info.param.name; });

// Water and n-hexane far below their bubble pressures split into a water-rich and a hexane-rich liquid.
// The flash runs on the engine's Peng-Robinson package and on the reference cubic; each answer must hold two
// liquids in the liquid slots, close the material balance and have equal fugacities in both liquids (from
// the package's own fugacity routine, both liquids solved on the liquid root).
struct LiquidSplitCase {
  std::string name;
  bool engine;
  double water;  // feed mole fraction of water
  double t, p;
};

class Flash3LiquidSplitTest : public ::testing::TestWithParam<LiquidSplitCase> {};

TEST_P(Flash3LiquidSplitTest, TwoLiquidsInEquilibrium) {
  const LiquidSplitCase& c = GetParam();
  const std::vector<int> ids = {19, 8};
  std::unique_ptr<test::PackageHolder> holder;
  std::unique_ptr<FlashPackage> pkg;
  if (c.engine) {
    holder = std::make_unique<test::PackageHolder>(0, ids);
    pkg = std::make_unique<PropertyPackageFlashAdapter>(&holder->pkg());
  } else {
    pkg = std::make_unique<CubicFlashPackage>(0, flash_test::Components(ids));
  }
  std::vector<double> z = {c.water, 1.0 - c.water}, y(2), x1(2), x2(2);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  int flags[3];
  double fr[3];
  Flash3Info info;
  flash3(*pkg, c.t, c.p, comps, flags, fr, &info);
  EXPECT_FALSE(info.at_cap);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(fr[0], 0.0);
  ASSERT_EQ(flags[1], kPhaseLiquid);
  ASSERT_EQ(flags[2], kPhaseLiquid);
  EXPECT_NEAR(fr[1] + fr[2], 1.0, 1e-12);
  EXPECT_GT(std::min(fr[1], fr[2]), 0.05);
  // One liquid is nearly all water, the other nearly all hexane.
  const double w_hi = std::max(x1[0], x2[0]), w_lo = std::min(x1[0], x2[0]);
  EXPECT_GT(w_hi, 0.99);
  EXPECT_LT(w_lo, 0.05);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(fr[1] * x1[i] + fr[2] * x2[i], z[i], 1e-5) << i;
  std::vector<double> f0(2), f1(2), f2(2);
  const double* phases[3] = {y.data(), x1.data(), x2.data()};
  double* lnf[3] = {f0.data(), f1.data(), f2.data()};
  const int codes[3] = {0, kPhaseLiquid, kPhaseLiquid};
  ASSERT_EQ(pkg->PkgFug(c.t, c.p, phases, lnf, codes, 1), 0);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(f1[i], f2[i], 1e-3) << "component " << i;

  // The flash driver (flash, stability test, phase sorter) keeps the same two liquids.
  StabilityTest options(pkg.get());
  EquilibriumFlashClass driver(pkg.get(), &options);
  FlashCalculation calc;
  calc.t = c.t;
  calc.p = c.p;
  calc.z = z;
  ASSERT_EQ(driver.Flash(kFlashTP, &calc), kFlashOk);
  EXPECT_EQ(calc.flags[0], 0);
  EXPECT_NE(calc.flags[1], 0);
  EXPECT_NE(calc.flags[2], 0);
  EXPECT_NEAR(std::min(calc.fractions[1], calc.fractions[2]), std::min(fr[1], fr[2]), 1e-6);
}

std::vector<LiquidSplitCase> LiquidSplitCases() {
  std::vector<LiquidSplitCase> v;
  for (bool engine : {true, false}) {
    for (double w : {0.1, 0.3, 0.5, 0.7, 0.9}) {
      v.push_back(
          {std::string(engine ? "Engine" : "Reference") + "Water" + std::to_string(int(w * 100 + 0.5)),
           engine, w, 320.0, 2000.0});
    }
    v.push_back({std::string(engine ? "Engine" : "Reference") + "Water50At300KAnd5000kPa", engine, 0.5, 300.0,
                 5000.0});
  }
  return v;
}

INSTANTIATE_TEST_SUITE_P(States, Flash3LiquidSplitTest, ::testing::ValuesIn(LiquidSplitCases()),
                         [](const auto& info) { return info.param.name; });

TEST(EquilibriumFlashClassKindTest, SelectionTable) {
  struct Row {
    bool t, p, h, s, vf;
    int normal, enthalpy_first;
  };
  const Row rows[] = {
      {true, true, true, true, true, kFlashTP, kFlashPH},
      {false, true, true, true, true, kFlashPH, kFlashPH},
      {false, true, false, true, true, kFlashPVF, kFlashPS},
      {false, true, false, true, false, kFlashPS, kFlashPS},
      {true, false, true, true, true, kFlashTH, kFlashTH},
      {true, false, false, true, true, kFlashTVF, kFlashTS},
      {true, false, false, true, false, kFlashTS, kFlashTS},
      {true, false, false, false, false, 0, 0},
      {false, false, true, true, true, 0, 0},
      {true, true, false, false, false, kFlashTP, kFlashTP},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(EquilibriumFlashClass::SelectKind(r.t, r.p, r.h, r.s, r.vf, false), r.normal);
    EXPECT_EQ(EquilibriumFlashClass::SelectKind(r.t, r.p, r.h, r.s, r.vf, true), r.enthalpy_first);
  }
}

TEST(EquilibriumFlashClassKindTest, RejectedRequests) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 8}));
  StabilityTest options(&pkg);
  EquilibriumFlashClass driver(&pkg, &options);
  struct Req {
    const char* name;
    double t, p;
    std::vector<double> z;
  };
  const Req reqs[] = {{"NothingKnown", kEmpty, kEmpty, {0.5, 0.5}},
                      {"ZeroTemperature", 0.0, 100.0, {0.5, 0.5}},
                      {"FeedSumFarFromOne", 300.0, 100.0, {0.5, 0.3}},
                      {"WrongLength", 300.0, 100.0, {1.0}}};
  for (const Req& r : reqs) {
    FlashCalculation c;
    c.t = r.t;
    c.p = r.p;
    c.z = r.z;
    EXPECT_EQ(driver.Flash(kFlashAuto, &c), kFlashNotDefinable) << r.name;
  }
}

}  // namespace
}  // namespace vexor
