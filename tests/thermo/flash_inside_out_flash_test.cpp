// Inside-out flash at given pressure and enthalpy or vapour fraction, on the engine's Peng-Robinson package
// and on the independent reference cubic package.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cubic_flash_package.h"
#include "framework/empty.h"
#include "thermo/flash/flash3.h"
#include "thermo/flash/inside_out_flash.h"
#include "thermo/flash/property_package_adapter.h"
#include "thermo/flash/thermo_prop3.h"
#include "thermo_fixture.h"

namespace vexor {
namespace flash_test {
std::vector<FlashComponent> Components(const std::vector<int>& ids);
}
namespace {

struct Arrays {
  explicit Arrays(std::vector<double> feed) : z(std::move(feed)) {
    const std::size_t n = z.size();
    y.assign(n, 0);
    x1.assign(n, 0);
    x2.assign(n, 0);
  }
  double* const* comps() {
    ptrs[0] = y.data();
    ptrs[1] = x1.data();
    ptrs[2] = x2.data();
    ptrs[3] = z.data();
    return ptrs;
  }
  std::vector<double> z, y, x1, x2;
  double* ptrs[4] = {};
  double fr[3] = {kEmpty, 0, 0};
  double h[4] = {0, 0, 0, kEmpty};
};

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

// flash3 at (t, p) and the mixture enthalpy of its answer.
struct TpState {
  double vf, h;
};

TpState FlashAt(FlashPackage& pkg, const std::vector<double>& z, double t, double p) {
  Arrays a(z);
  int flags[3];
  flash3(pkg, t, p, a.comps(), flags, a.fr);
  double h[4], s[4], cp[4], v[4];
  pkg.Enth(t, p, a.comps(), flags, a.fr, h, s, cp, v);
  return {a.fr[0], h[3]};
}

double FugacityGap(FlashPackage& pkg, Arrays& a, double t, double p) {
  const int n = pkg.ComponentCount();
  std::vector<double> f0(n), f1(n), f2(n);
  double* lnf[3] = {f0.data(), f1.data(), f2.data()};
  const double* cc[3] = {a.y.data(), a.x1.data(), a.x2.data()};
  const int codes[3] = {kPhaseVapour, kPhaseLiquid, 0};
  pkg.PkgFug(t, p, cc, lnf, codes, 1);
  double worst = 0;
  for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(f0[i] - f1[i]));
  return worst;
}

struct IoCase {
  std::string name;
  bool engine;
  int type;
  std::vector<int> ids;
  std::vector<double> z;
  double t, p;  // a two-phase state of the feed
};

std::vector<IoCase> Cases() {
  const std::vector<int> rich = {1, 2, 3, 5, 7, 8};
  const std::vector<double> rich_z = {0.4, 0.1, 0.15, 0.15, 0.1, 0.1};
  std::vector<IoCase> c;
  for (int variant = 0; variant < 3; ++variant) {
    const bool engine = variant == 0;
    const int type = variant == 2 ? 1 : 0;
    const std::string pre = engine ? "EnginePr" : (type == 0 ? "ReferencePr" : "ReferenceSrk");
    c.push_back({pre + "RichGas", engine, type, rich, rich_z, 300.0, 3000.0});
    c.push_back({pre + "Liquid", engine, type, {3, 5, 8}, {0.3, 0.3, 0.4}, 360.0, 1000.0});
  }
  return c;
}

// Feeds whose liquid and vapour have similar specific enthalpy references (no light gas that swings the
// per-kg enthalpy models between the phase compositions): the enthalpy specification converges inside-out.
std::vector<IoCase> EnthalpyCases() {
  std::vector<IoCase> c;
  for (int variant = 0; variant < 3; ++variant) {
    const bool engine = variant == 0;
    const int type = variant == 2 ? 1 : 0;
    const std::string pre = engine ? "EnginePr" : (type == 0 ? "ReferencePr" : "ReferenceSrk");
    c.push_back({pre + "Liquid", engine, type, {3, 5, 8}, {0.3, 0.3, 0.4}, 360.0, 1000.0});
    c.push_back({pre + "Lpg", engine, type, {2, 3, 5}, {0.2, 0.4, 0.4}, 330.0, 1500.0});
  }
  return c;
}

class InsideOutFlashTest : public ::testing::TestWithParam<IoCase> {};
class InsideOutEnthalpyTest : public ::testing::TestWithParam<IoCase> {};

TEST_P(InsideOutEnthalpyTest, EnthalpySpecificationRecoversTheIsothermalState) {
  const IoCase& c = GetParam();
  PackageUnderTest put = MakePackage(c.engine, c.type, c.ids);
  const TpState ref = FlashAt(*put.pkg, c.z, c.t, c.p);
  ASSERT_GT(ref.vf, 0.01);
  ASSERT_LT(ref.vf, 0.99);
  Arrays a(c.z);
  a.h[3] = ref.h;
  double t = kEmpty;
  ASSERT_EQ(InsideOutFlash(*put.pkg, &t, c.p, a.comps(), a.fr, a.h), 0);
  EXPECT_NEAR(t, c.t, 0.01);
  EXPECT_NEAR(a.fr[0], ref.vf, 1e-4);
  EXPECT_DOUBLE_EQ(a.h[3], ref.h);
  // The arrays hold the confirming isothermal flash, converged on ln K to 1e-4.
  EXPECT_LT(FugacityGap(*put.pkg, a, t, c.p), 5e-4);
}

TEST_P(InsideOutFlashTest, VapourFractionSpecificationIsMet) {
  const IoCase& c = GetParam();
  PackageUnderTest put = MakePackage(c.engine, c.type, c.ids);
  for (double vf : {0.25, 0.7}) {
    Arrays a(c.z);
    a.fr[0] = vf;
    double t = c.t + 15;  // a start estimate away from the answer
    ASSERT_EQ(InsideOutFlash(*put.pkg, &t, c.p, a.comps(), a.fr, a.h), 0) << vf;
    EXPECT_NEAR(a.fr[0], vf, 1e-4);
    EXPECT_NEAR(FlashAt(*put.pkg, c.z, t, c.p).vf, vf, 1e-4);
  }
}

class InsideOutBubbleTest : public ::testing::TestWithParam<IoCase> {};

// A vapour fraction of exactly 0 starts from the all-liquid end and is always confirmed by flash3. (On
// the reference package the confirming flash3, converged on ln K to 1e-4, leaves a trace of vapour at a
// narrow-boiling liquid's bubble point whose enthalpy misses the inside-out answer by more than the
// acceptance allows: that liquid is left to the caller's search and is not listed here.)
TEST_P(InsideOutBubbleTest, BubblePointAtZeroVapourFraction) {
  const IoCase& c = GetParam();
  PackageUnderTest put = MakePackage(c.engine, c.type, c.ids);
  Arrays a(c.z);
  a.fr[0] = 0;
  double t = kEmpty;
  ASSERT_EQ(InsideOutFlash(*put.pkg, &t, c.p, a.comps(), a.fr, a.h), 0);
  // Just below the answer the feed is all liquid, just above it a vapour appears.
  EXPECT_LE(FlashAt(*put.pkg, c.z, t - 0.05, c.p).vf, 1e-7);
  EXPECT_GT(FlashAt(*put.pkg, c.z, t + 0.5, c.p).vf, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Feeds, InsideOutFlashTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Feeds, InsideOutEnthalpyTest, ::testing::ValuesIn(EnthalpyCases()),
                         [](const auto& info) { return info.param.name; });

std::vector<IoCase> BubbleCases() {
  std::vector<IoCase> c;
  for (const IoCase& k : Cases()) {
    if (k.engine || k.name.find("Gas") != std::string::npos) c.push_back(k);
  }
  return c;
}

INSTANTIATE_TEST_SUITE_P(Feeds, InsideOutBubbleTest, ::testing::ValuesIn(BubbleCases()),
                         [](const auto& info) { return info.param.name; });

// The engine's package and the reference package agree on the bubble temperature of a binary (same
// constants, kij 0) — two independent implementations of one model.
TEST(InsideOutFlashAgreementTest, EngineAndReferenceAgreeOnTheTemperatureAtAGivenSplit) {
  const std::vector<int> ids = {1, 3};
  const std::vector<double> z = {0.3, 0.7};
  double t_ref = 0, t_eng = 0;
  {
    CubicFlashPackage reference(0, flash_test::Components(ids));
    Arrays a(z);
    a.fr[0] = 0.5;
    t_ref = 250;
    ASSERT_EQ(InsideOutFlash(reference, &t_ref, 3000, a.comps(), a.fr, a.h), 0);
  }
  {
    test::PackageHolder holder(kPkgPengRobinson, ids, /*zero_hc_kij=*/true);
    PropertyPackageFlashAdapter engine(&holder.pkg());
    Arrays a(z);
    a.fr[0] = 0.5;
    t_eng = 250;
    ASSERT_EQ(InsideOutFlash(engine, &t_eng, 3000, a.comps(), a.fr, a.h), 0);
  }
  // The engine keeps its constants in single precision and rounds the cubic's constants as written.
  EXPECT_NEAR(t_eng, t_ref, 0.05);
}

// A lean natural gas whose enthalpy models swing between the all-liquid and all-vapour ends: the inside-out
// flash may refuse it, and the general phase-property routine then finds the temperature by its own search.
TEST(InsideOutFlashFallbackTest, LeanGasEnthalpyFlashEndsAtTheIsothermalState) {
  const std::vector<int> gas = {13, 14, 1, 2, 3, 5, 7, 8};
  const std::vector<double> z = {0.01, 0.02, 0.82, 0.07, 0.04, 0.02, 0.01, 0.01};
  PackageUnderTest put = MakePackage(true, 0, gas);
  const TpState ref = FlashAt(*put.pkg, z, 230, 4000);
  Arrays a(z);
  a.h[3] = ref.h;
  double t = kEmpty, p = 4000;
  int flags[3];
  double s[4] = {0, 0, 0, kEmpty}, cp[4], v[4];
  ASSERT_EQ(ThermoProp3(*put.pkg, &t, &p, a.comps(), flags, a.fr, a.h, s, cp, v), 0);
  EXPECT_NEAR(t, 230, 0.01);
  EXPECT_NEAR(a.fr[0], ref.vf, 1e-3);
}

TEST(InsideOutFlashFailureTest, UnreachableEnthalpyIsRefused) {
  PackageUnderTest put = MakePackage(false, 0, {1, 3});
  Arrays a({0.5, 0.5});
  a.h[3] = -1e7;  // far below any liquid enthalpy: T would fall below 20 K
  double t = kEmpty;
  EXPECT_EQ(InsideOutFlash(*put.pkg, &t, 2000, a.comps(), a.fr, a.h), -3);
}

TEST(InsideOutFlashFailureTest, WaterForminganAqueousLiquidIsLeftToTheCaller) {
  PackageUnderTest put = MakePackage(false, 0, {1, 3, 8, 19});
  const std::vector<double> z = {0.3, 0.1, 0.2, 0.4};
  const TpState ref = FlashAt(*put.pkg, z, 320, 1000);
  Arrays a(z);
  a.h[3] = ref.h;
  double t = kEmpty;
  EXPECT_EQ(InsideOutFlash(*put.pkg, &t, 1000, a.comps(), a.fr, a.h), -3);
  EXPECT_GT(a.fr[2], 0.0) << "the three-phase answer of the check stays in the arrays";
}

TEST(InsideOutFlashFailureTest, LeeKeslerEnthalpyOnACubicPackageIsRefused) {
  test::PackageHolder holder(kPkgPengRobinson, {1, 3});
  holder.pkg().SetEnthPkgType(kEnthLeeKesler);
  PropertyPackageFlashAdapter pkg(&holder.pkg());
  Arrays a({0.5, 0.5});
  a.fr[0] = 0.5;
  double t = 250;
  EXPECT_EQ(InsideOutFlash(pkg, &t, 2000, a.comps(), a.fr, a.h), -3);
}

struct AlikeCase {
  std::string name;
  std::vector<double> a, b;
  int expected;
};

class CompositionsAlikeTest : public ::testing::TestWithParam<AlikeCase> {};

TEST_P(CompositionsAlikeTest, RatioWindowAndPureComponentRule) {
  const AlikeCase& c = GetParam();
  EXPECT_EQ(CompositionsAlike(static_cast<int>(c.a.size()), c.a.data(), c.b.data()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompositionsAlikeTest,
    ::testing::Values(AlikeCase{"Equal", {0.2, 0.8}, {0.2, 0.8}, 1},
                      AlikeCase{"InsideWindow", {0.2009, 0.7991}, {0.2, 0.8}, 1},
                      AlikeCase{"OutsideWindow", {0.202, 0.798}, {0.2, 0.8}, 0},
                      AlikeCase{"ZeroInSecondIgnored", {0.5, 0.5, 0.0}, {0.5, 0.5, 0.0}, 1},
                      AlikeCase{"BothEssentiallyPure", {1 - 1e-9, 1e-9}, {1 - 5e-9, 5e-9}, 1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vexor
