// Local-model flash at given temperature and vapour fraction, on the engine's package and the reference
// cubic package; each answer is checked with the rigorous isothermal flash at the pressure it found.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cubic_flash_package.h"
#include "framework/empty.h"
#include "thermo/flash/flash3.h"
#include "thermo/flash/local_model_flash.h"
#include "thermo/flash/property_package_adapter.h"
#include "thermo_fixture.h"

namespace vexor {
namespace flash_test {
std::vector<FlashComponent> Components(const std::vector<int>& ids);
}
namespace {

struct FlashArrays {
  std::vector<double> y, x1, x2, z;
  double* comps[4];
  double fr[3] = {kEmpty, 0, 0};
  explicit FlashArrays(std::vector<double> feed)
      : y(feed.size()), x1(feed.size()), x2(feed.size()), z(std::move(feed)) {
    comps[0] = y.data();
    comps[1] = x1.data();
    comps[2] = x2.data();
    comps[3] = z.data();
  }
};

double VapourFractionAt(FlashPackage& pkg, const std::vector<double>& z, double t, double p) {
  FlashArrays r(z);
  int flags[3];
  flash3(pkg, t, p, r.comps, flags, r.fr);
  return r.fr[0];
}

struct TvCase {
  std::string name;
  bool engine;
  std::vector<int> ids;
  std::vector<double> z;
  double t;
};

class LocalTVFlashTest : public ::testing::TestWithParam<TvCase> {
 protected:
  void SetUp() override {
    const TvCase& c = GetParam();
    if (c.engine) {
      holder_ = std::make_unique<test::PackageHolder>(kPkgPengRobinson, c.ids);
      pkg_ = std::make_unique<PropertyPackageFlashAdapter>(&holder_->pkg());
    } else {
      pkg_ = std::make_unique<CubicFlashPackage>(0, flash_test::Components(c.ids));
    }
  }
  std::unique_ptr<test::PackageHolder> holder_;
  std::unique_ptr<FlashPackage> pkg_;
};

TEST_P(LocalTVFlashTest, PressureAtAVapourFractionAgreesWithTheRigorousFlash) {
  const TvCase& c = GetParam();
  for (double vf : {0.3, 0.8}) {
    LocalTVFlash flash(pkg_.get());
    FlashArrays r(c.z);
    r.fr[0] = vf;
    double t = c.t, p = kEmpty;
    double h[4] = {0, 0, 0, kEmpty};
    ASSERT_EQ(flash.Flash(&t, &p, r.comps, r.fr, h, nullptr, nullptr, 0), 1) << vf;
    EXPECT_EQ(t, c.t);
    EXPECT_NEAR(r.fr[0], vf, 1e-12);
    EXPECT_NEAR(VapourFractionAt(*pkg_, c.z, c.t, p), vf, 1e-3) << "P " << p;
    EXPECT_FALSE(IsEmpty(h[3])) << "the mixture enthalpy of the answer";
  }
}

TEST_P(LocalTVFlashTest, ZeroAndOneGiveTheBubbleAndDewPressures) {
  const TvCase& c = GetParam();
  double bubble = 0, dew = 0;
  for (double vf : {0.0, 1.0}) {
    LocalTVFlash flash(pkg_.get());
    FlashArrays r(c.z);
    r.fr[0] = vf;
    double t = c.t, p = kEmpty;
    ASSERT_EQ(flash.Flash(&t, &p, r.comps, r.fr, nullptr, nullptr, nullptr, 0), 1) << vf;
    EXPECT_EQ(r.fr[0], vf);
    (vf == 0 ? bubble : dew) = p;
  }
  ASSERT_GT(bubble, dew);
  EXPECT_LT(VapourFractionAt(*pkg_, c.z, c.t, bubble * 1.002), 1e-6);
  EXPECT_GT(VapourFractionAt(*pkg_, c.z, c.t, bubble * 0.99), 1e-4);
  EXPECT_GT(VapourFractionAt(*pkg_, c.z, c.t, dew * 0.998), 1 - 1e-6);
  EXPECT_LT(VapourFractionAt(*pkg_, c.z, c.t, dew * 1.01), 1 - 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, LocalTVFlashTest,
    ::testing::Values(TvCase{"EngineC1C3C4", true, {1, 3, 5}, {0.1, 0.45, 0.45}, 280},
                      TvCase{"ReferenceC1C3C4", false, {1, 3, 5}, {0.1, 0.45, 0.45}, 280},
                      TvCase{"EngineWideBoiling", true, {2, 3, 5, 7, 8}, {0.1, 0.2, 0.3, 0.2, 0.2}, 330}),
    [](const auto& info) { return info.param.name; });

TEST(LocalTVFlashFailureTest, NarrowBoilingFeedFailsAndRestoresThePressure) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 3, 5}));
  LocalTVFlash flash(&pkg);
  FlashArrays r({0.0, 1.0, 0.0});  // one component present: every volatility is the mean
  r.fr[0] = 0.5;
  double t = 300, p = 1234;
  EXPECT_EQ(flash.Flash(&t, &p, r.comps, r.fr, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(p, 1234);
}

TEST(LocalTVFlashFailureTest, MissingSpecificationFailsAtOnce) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 3}));
  LocalTVFlash flash(&pkg);
  FlashArrays r({0.5, 0.5});
  double t = 300, p = 777;
  EXPECT_EQ(flash.Flash(&t, &p, r.comps, r.fr, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(p, 777);
  EXPECT_EQ(flash.Iterations(), 0);
}

TEST(LocalTVFlashOptionsTest, DefaultsOfTheVapourFractionMember) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 3}));
  LocalTVFlash flash(&pkg);
  EXPECT_EQ(flash.Kind(), 7);
  EXPECT_EQ(flash.GetOptions().max_outer, 30);
  EXPECT_EQ(flash.GetOptions().outer_tolerance, 1e-11);
  EXPECT_EQ(flash.GetOptions().halvings, 3);
  EXPECT_EQ(flash.GetOptions().jumps, 1000);
}

// Rigorous mixture enthalpy and entropy of the feed at (t, p) by flash3.
struct Mixture {
  double vf, h, s;
};

Mixture MixtureAt(FlashPackage& pkg, const std::vector<double>& z, double t, double p) {
  FlashArrays r(z);
  int flags[3];
  flash3(pkg, t, p, r.comps, flags, r.fr);
  double h[4], s[4], cp[4], v[4];
  pkg.Enth(t, p, r.comps, flags, r.fr, h, s, cp, v);
  return {r.fr[0], h[3], s[3]};
}

struct TableCase {
  std::string name;
  int kind;     // 2 PS, 5 TH, 6 TS
  double t, p;  // the state whose property is specified
  // The sought variable is checked too (a compressed liquid's enthalpy hardly depends on pressure: any
  // pressure that meets the specification within the consistency limit is an answer).
  bool check_variable = true;
  // The property table is switched off from the first pass: the member keeps only the table's abscissae
  // and the end values its searches evaluate, and every other evaluation goes to the package.
  bool table_off = false;
};

template <class Member>
class TableOff : public Member {
 public:
  using Member::Member;
  int refreshes_ = 0;

 protected:
  bool UpdateTable(double x, double vf) override {
    this->table_usable_ = false;
    const bool usable = Member::UpdateTable(x, vf);
    EXPECT_FALSE(usable);
    ++refreshes_;
    // The refreshed abscissae stay ordered around the region.
    const double* X = this->table_x_;
    EXPECT_LE(X[0], X[1]);
    EXPECT_LE(X[3], X[4]);
    EXPECT_NEAR(X[2], 0.5 * (X[1] + X[3]), 1e-9 * std::fabs(X[2]));
    return usable;
  }
};

class LocalTableFlashTest : public ::testing::TestWithParam<TableCase> {};

// Feed of the two-phase checks above; each case specifies the property of a rigorous state and expects the
// sought variable back, the rigorous property at the answer within the consistency limit (1 kJ/kgmole for
// enthalpy, 0.01 kJ/(kgmole K) for entropy).
TEST_P(LocalTableFlashTest, SpecifiedPropertyGivesTheStateBack) {
  const TableCase& c = GetParam();
  const std::vector<double> z = {0.1, 0.45, 0.45};
  test::PackageHolder holder(kPkgPengRobinson, {1, 3, 5});
  PropertyPackageFlashAdapter pkg(&holder.pkg());
  const Mixture ref = MixtureAt(pkg, z, c.t, c.p);
  FlashArrays r(z);
  double h[4] = {0, 0, 0, kEmpty}, s[4] = {0, 0, 0, kEmpty};
  std::unique_ptr<LocalModelFlash> flash;
  double t = c.t, p = c.p;
  if (c.kind == 2) {
    flash =
        c.table_off ? std::make_unique<TableOff<LocalPSFlash>>(&pkg) : std::make_unique<LocalPSFlash>(&pkg);
    s[3] = ref.s;
    t = kEmpty;
  } else if (c.kind == 5) {
    flash =
        c.table_off ? std::make_unique<TableOff<LocalTHFlash>>(&pkg) : std::make_unique<LocalTHFlash>(&pkg);
    h[3] = ref.h;
    p = kEmpty;
  } else {
    flash =
        c.table_off ? std::make_unique<TableOff<LocalTSFlash>>(&pkg) : std::make_unique<LocalTSFlash>(&pkg);
    s[3] = ref.s;
    p = kEmpty;
  }
  ASSERT_EQ(flash->Flash(&t, &p, r.comps, r.fr, h, s, nullptr, 0), 1);
  const Mixture got = MixtureAt(pkg, z, t, p);
  if (c.kind == 5) {
    EXPECT_NEAR(got.h, ref.h, 1.0 + 1e-6 * std::fabs(ref.h));
    if (c.check_variable) {
      EXPECT_NEAR(p, c.p, 0.01 * c.p);
    }
  } else {
    EXPECT_NEAR(got.s, ref.s, 0.02);
    if (c.kind == 2) {
      EXPECT_NEAR(t, c.t, 0.05);
    }
    if (c.kind == 6) {
      EXPECT_NEAR(p, c.p, 0.01 * c.p);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, LocalTableFlashTest,
    ::testing::Values(TableCase{"PsTwoPhase", 2, 280, 1500}, TableCase{"PsLiquid", 2, 250, 1500},
                      TableCase{"PsVapour", 2, 340, 1500}, TableCase{"TsVapour", 6, 280, 300},
                      TableCase{"ThVapour", 5, 300, 300}, TableCase{"ThTwoPhase", 5, 280, 1500},
                      TableCase{"ThLiquid", 5, 280, 4000, false}, TableCase{"TsTwoPhase", 6, 280, 1500},
                      TableCase{"PsTwoPhaseTableOff", 2, 280, 1500, true, true},
                      TableCase{"PsLiquidTableOff", 2, 250, 1500, true, true},
                      TableCase{"PsVapourTableOff", 2, 340, 1500, true, true},
                      TableCase{"ThVapourTableOff", 5, 300, 300, true, true},
                      TableCase{"TsTwoPhaseTableOff", 6, 280, 1500, true, true}),
    [](const auto& info) { return info.param.name; });

TEST(LocalTableFlashInterpolationTest, NarrowRegionIsLinearInTheVapourFraction) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 3}));
  LocalPSFlash flash(&pkg);
  const double x[5] = {280, 290, 290.00002, 290.00005, 300};
  const double y[5] = {10, 20, 25, 30, 40};
  for (int k = 0; k < 5; ++k) {
    flash.table_x_[k] = x[k];
    flash.table_y_[k] = y[k];
    flash.table_d_[k] = 1;
  }
  EXPECT_DOUBLE_EQ(flash.Interpolate(290.00003, 0.25), 20 + 10 * 0.25);
}

TEST(LocalTableFlashInterpolationTest, StraightTableAndLogarithmicTail) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 3}));
  LocalPSFlash flash(&pkg);
  // Slopes 2 everywhere and Y rising by 2 per unit: exactly linear between the points.
  const double x[5] = {100, 110, 115, 120, 130};
  for (int k = 0; k < 5; ++k) {
    flash.table_x_[k] = x[k];
    flash.table_y_[k] = 2 * x[k];
    flash.table_d_[k] = 2;
  }
  EXPECT_DOUBLE_EQ(flash.Interpolate(105, 0), 210);
  EXPECT_DOUBLE_EQ(flash.Interpolate(125, 0), 250);
  EXPECT_DOUBLE_EQ(flash.Interpolate(140, 0), 280);
  // Below m = (X0 + 20)/2 = 60 the tail follows D0 m ln(x/m), continuous in value and slope at m.
  const double m = 60, eps = 1e-6;
  EXPECT_NEAR(flash.Interpolate(m - eps, 0), 200 + 2 * (m - eps - 100), 1e-9);
  const double below = (flash.Interpolate(m - eps, 0) - flash.Interpolate(m - 3 * eps, 0)) / (2 * eps);
  EXPECT_NEAR(below, 2, 1e-5);
}

// The fixed-temperature search on a table of the property against pressure whose error comes within 0.1 of
// zero near the low end of the bracket (at 200 kPa) and crosses zero between 1000 and 1800 kPa: the root the
// secant search meets is the answer, not the near miss the bracket's line minimisation finds first.
class PressureSearchProbe : public LocalTHFlash {
 public:
  using LocalTHFlash::LocalTHFlash;
  double SearchOnTable(double lo, double hi, double x0, double* property) {
    const double x[5] = {100, 200, 1000, 1800, 3000};
    const double y[5] = {0.2, 0.1, 0.3, -100, -200};
    const double d[5] = {-0.001, 0, 0, -0.125, -0.083};
    for (int k = 0; k < 5; ++k) {
      table_x_[k] = x[k];
      table_y_[k] = 5000 + y[k];
      table_d_[k] = d[k];
    }
    table_usable_ = true;
    remembered_root_ = kEmpty;
    spec_ = 5000;
    return Search(lo, hi, x0, 1, 1e-6, property);
  }
};

TEST(LocalTableFlashSearchTest, FixedTemperatureSearchKeepsTheRootItMet) {
  const std::vector<double> z = {0.1, 0.45, 0.45};
  test::PackageHolder holder(kPkgPengRobinson, {1, 3, 5});
  PropertyPackageFlashAdapter pkg(&holder.pkg());
  const Mixture ref = MixtureAt(pkg, z, 300, 300);
  FlashArrays r(z);
  double h[4] = {0, 0, 0, ref.h}, s[4] = {0, 0, 0, kEmpty};
  double t = 300, p = kEmpty;
  PressureSearchProbe flash(&pkg);
  ASSERT_EQ(flash.Flash(&t, &p, r.comps, r.fr, h, s, nullptr, 0), 1);
  for (const double x0 : {1100.0, 1500.0}) {
    double property = kEmpty;
    const double x = flash.SearchOnTable(100, 3000, x0, &property);
    EXPECT_GT(x, 1000) << x0;
    EXPECT_LT(x, 1800) << x0;
    EXPECT_NEAR(property, 5000, 1e-6) << x0;
  }
}

// The line minimiser of the fixed-temperature search, on objectives with known minima.
struct LineCase {
  std::string name;
  double centre;  // minimum of (x - centre)^2 + 1 (or of the monotone objective)
  double x0, d, max_step;
  int kind;  // 0 parabola, 1 falling line, 2 rising line, 3 not finite beyond x0 + 1
  int status;
  double x;  // expected point
};

class LineMinimiserTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineMinimiserTest, FindsTheMinimumAlongTheLine) {
  const LineCase& c = GetParam();
  int evaluations = 0;
  auto f = [&](double x) {
    ++evaluations;
    switch (c.kind) {
      case 0:
        return (x - c.centre) * (x - c.centre) + 1.0;
      case 1:
        return -x * std::copysign(1.0, c.d);
      case 2:
        return x * std::copysign(1.0, c.d);
      default:
        return std::fabs(x - c.x0) > 1.0 ? std::nan("") : (x - c.centre) * (x - c.centre);
    }
  };
  const LineSearchResult r = MinimiseAlongLine(f, c.x0, c.d, c.max_step, 0.001 * c.max_step, 1e-8);
  EXPECT_EQ(r.status, c.status);
  if (c.status != 0) {
    EXPECT_NEAR(r.x, c.x, 1e-6 * std::max(1.0, std::fabs(c.x)));
    EXPECT_NEAR(r.f, f(r.x), 1e-12);
    EXPECT_GE(r.step, 0.0);
    EXPECT_LE(r.step, c.max_step);
  }
  EXPECT_LT(evaluations, 250);
}

INSTANTIATE_TEST_SUITE_P(
    Objectives, LineMinimiserTest,
    ::testing::Values(LineCase{"InteriorMinimum", 3.7, 0.0, 10.0, 10.0, 0, 1, 3.7},
                      LineCase{"BackwardDirection", 96.0, 100.0, -50.0, 50.0, 0, 1, 96.0},
                      LineCase{"PressureScale", 2345.6, 50.0, 5000.0, 5000.0, 0, 1, 2345.6},
                      LineCase{"MinimumAtTheStepLimit", 0.0, 1.0, 1.0, 4.0, 1, 1, 5.0},
                      LineCase{"MinimumAtTheStart", 0.0, 1.0, 1.0, 4.0, 2, 2, 1.0},
                      LineCase{"ObjectiveNotFinite", 50.0, 0.0, 1.0, 100.0, 3, 0, 0.0}),
    [](const auto& info) { return info.param.name; });

// A narrow-boiling feed (almost pure propane): the entropy member places the single phase on the side the
// package confirms and gives the temperature of the specified entropy back.
class LocalPSFlashNarrowTest : public ::testing::TestWithParam<double> {};

TEST_P(LocalPSFlashNarrowTest, SinglePhaseTemperatureBack) {
  const double t_ref = GetParam(), p_ref = 1500;
  const std::vector<double> z = {0.0005, 0.999, 0.0005};
  test::PackageHolder holder(kPkgPengRobinson, {1, 3, 5});
  PropertyPackageFlashAdapter pkg(&holder.pkg());
  const Mixture ref = MixtureAt(pkg, z, t_ref, p_ref);
  ASSERT_TRUE(ref.vf < 1e-9 || ref.vf > 1 - 1e-9);
  FlashArrays r(z);
  double h[4] = {0, 0, 0, kEmpty}, s[4] = {0, 0, 0, ref.s};
  LocalPSFlash flash(&pkg);
  double t = kEmpty, p = p_ref;
  ASSERT_EQ(flash.Flash(&t, &p, r.comps, r.fr, h, s, nullptr, 0), 1);
  EXPECT_NEAR(t, t_ref, 0.05);
  EXPECT_NEAR(MixtureAt(pkg, z, t, p).s, ref.s, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, LocalPSFlashNarrowTest, ::testing::Values(250.0, 330.0, 360.0),
                         [](const auto& info) { return "T" + std::to_string(int(info.param)); });

}  // namespace
}  // namespace vexor
