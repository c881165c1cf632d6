#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/empty.h"
#include "cubic_flash_package.h"
#include "thermo/flash/thermo_prop3.h"

namespace vexor {
namespace flash_test {
std::vector<FlashComponent> Components(const std::vector<int>& ids);
}
namespace {

struct Prop3Run {
  std::vector<double> y, x1, x2, z;
  int flags[3] = {0, 0, 0};
  double fr[3] = {kEmpty, 0.0, 0.0};
  double h[4] = {kEmpty, kEmpty, kEmpty, kEmpty};
  double s[4] = {kEmpty, kEmpty, kEmpty, kEmpty};
  double cp[4] = {}, v[4] = {};
  explicit Prop3Run(std::vector<double> feed) : y(feed.size()), x1(feed.size()), x2(feed.size()), z(feed) {}
  int Run(FlashPackage& pkg, double* t, double* p) {
    double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
    return ThermoProp3(pkg, t, p, comps, flags, fr, h, s, cp, v);
  }
};

TEST(ThermoProp3Test, IncompleteInput) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 8}));
  {
    Prop3Run r({0.5, 0.5});
    double t = 0.0, p = 100.0;
    EXPECT_EQ(r.Run(pkg, &t, &p), -32767);  // T = 0
  }
  {
    Prop3Run r({0.5, 0.5});
    double t = kEmpty, p = 100.0;
    EXPECT_EQ(r.Run(pkg, &t, &p), -32767);  // T unknown and no H, S or vapour fraction
  }
}

TEST(ThermoProp3Test, BubblePointAbovePseudoCriticalPressureFails) {
  // Methane / ethane: the mole-fraction-weighted critical pressure is 0.5 (4599 + 4872) = 4735.5 kPa.
  CubicFlashPackage pkg(0, flash_test::Components({1, 2}));
  Prop3Run r({0.5, 0.5});
  r.fr[0] = 0.0;
  double t = kEmpty, p = 8000.0;
  EXPECT_EQ(r.Run(pkg, &t, &p), -3);
}

TEST(ThermoProp3Test, TemperatureBracketLeavingItsLimits) {
  // An enthalpy far above anything reachable below 3999 K drives the bracket to its upper limit.
  CubicFlashPackage pkg(0, flash_test::Components({1, 8}));
  Prop3Run r({0.5, 0.5});
  r.h[3] = 1e9;
  double t = kEmpty, p = 100.0;
  EXPECT_EQ(r.Run(pkg, &t, &p), -4);
}

TEST(ThermoProp3Test, PureComponentEnthalpyBetweenSaturatedPhasesUsesTheLever) {
  // Pure propane at 1000 kPa: an enthalpy one third of the way from saturated liquid to saturated vapour
  // ends at the saturation temperature with vapour fraction 1/3 instead of a temperature jump.
  CubicFlashPackage pkg(0, flash_test::Components({3}));
  Prop3Run bubble({1.0});
  bubble.fr[0] = 0.0;
  double t = kEmpty, p = 1000.0;
  ASSERT_EQ(bubble.Run(pkg, &t, &p), 0);
  const double t_sat = t;
  // Saturated liquid and vapour enthalpies at the saturation point.
  std::vector<double> z = {1.0};
  double h_l, h_v, s_dummy, v_dummy;
  pkg.PhaseProps(t_sat, p, z.data(), kPhaseLiquid, &h_l, &s_dummy, &v_dummy);
  pkg.PhaseProps(t_sat, p, z.data(), kPhaseVapour, &h_v, &s_dummy, &v_dummy);
  ASSERT_GT(h_v - h_l, 1000.0);
  Prop3Run ph({1.0});
  ph.h[3] = h_l + (h_v - h_l) / 3.0;
  double t2 = kEmpty, p2 = 1000.0;
  ASSERT_EQ(ph.Run(pkg, &t2, &p2), 0);
  EXPECT_NEAR(t2, t_sat, 0.01);
  EXPECT_NEAR(ph.fr[0], 1.0 / 3.0, 2e-3);
  EXPECT_NEAR(ph.h[3], h_l + (h_v - h_l) / 3.0, 0.1 + 1e-3 * (h_v - h_l));
}

TEST(ThermoProp3Test, ClampFractionWindow) {
  EXPECT_EQ(ClampFraction(-1e-7), 0.0);
  EXPECT_EQ(ClampFraction(1.0000005), 1.0);
  EXPECT_EQ(ClampFraction(0.25), 0.25);
  EXPECT_EQ(ClampFraction(-2e-6), kEmpty);
  EXPECT_EQ(ClampFraction(1.00001), kEmpty);
}

}  // namespace
}  // namespace vexor
