#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/empty.h"
#include "thermo/flash/search_steps.h"

namespace vexor {
namespace {

// One step of a search from a given state; the expected next point and best point.
struct StepCase {
  std::string name;
  int routine;  // 0 BracketSecantStep, 1 BracketSecantNextX, 2 SlopeBracketSecantStep
  double x, f, target, xlo, xhi, xbest, fbest, step, slope_sign;
  double next_x, best_x, best_f;
};

class SearchStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(SearchStepTest, NextPointAndBestPoint) {
  const StepCase& c = GetParam();
  double x = c.x, xlo = c.xlo, xhi = c.xhi, xbest = c.xbest, fbest = c.fbest;
  switch (c.routine) {
    case 0:
      BracketSecantStep(&x, c.f, c.target, &xlo, &xhi, &xbest, &fbest, c.step);
      break;
    case 1: {
      const double r = BracketSecantNextX(&x, c.f, c.target, &xlo, &xhi, &xbest, &fbest, c.step);
      EXPECT_EQ(r, x);
      break;
    }
    default:
      SlopeBracketSecantStep(&x, c.f, c.target, &xlo, &xhi, &xbest, &fbest, c.step, c.slope_sign);
      break;
  }
  EXPECT_NEAR(x, c.next_x, 1e-12);
  EXPECT_NEAR(xbest, c.best_x, 1e-12);
  EXPECT_NEAR(fbest, c.best_f, 1e-12);
}

// Secant through (1, 1) and (0.5, fb) lands at 1.5 % of the bracket [0, 1] when fb = 1 - 0.5 / 0.985.
constexpr double kFbAt15 = 1.0 - 0.5 / 0.985;

INSTANTIATE_TEST_SUITE_P(
    Steps, SearchStepTest,
    ::testing::Values(
        // Above target, far lower bound: march down one step, (0, f) becomes the best point.
        StepCase{"MarchDown", 0, 0.0, 5.0, 0.0, -300.0, 300.0, kEmpty, kEmpty, 20.0, 1.0, -20.0, 0.0, 5.0},
        // Near lower bound: secant between (0, 5) and (-10, -5) at -5; the best point is not farther from
        // the target than the new one, so it stays.
        StepCase{"SecantInsideBracket", 0, 0.0, 5.0, 0.0, -10.0, 300.0, -10.0, -5.0, 20.0, 1.0, -5.0, -10.0,
                 -5.0},
        // Secant at 1.5 % of the bracket: BracketSecantStep takes the midpoint...
        StepCase{"TwoPercentRuleMidpoint", 0, 1.0, 1.0, 0.0, 0.0, 5.0, 0.5, kFbAt15, 10.0, 1.0, 0.5, 0.5,
                 kFbAt15},
        // ...SlopeBracketSecantStep keeps it (limit 1 %).
        StepCase{"OnePercentRuleKept", 2, 1.0, 1.0, 0.0, 0.0, 5.0, 0.5, kFbAt15, 10.0, 1.0, 0.015, 0.5,
                 kFbAt15},
        // Zero step and an empty best point: midpoint, the current point stored as best.
        StepCase{"NextXEmptyBestMidpoint", 1, 2.0, 3.0, 0.0, 0.0, 10.0, kEmpty, kEmpty, 0.0, 1.0, 1.0, 2.0,
                 3.0},
        // Zero step never marches even with a wide bracket; secant strictly inside.
        StepCase{"NextXSecant", 1, 4.0, 2.0, 0.0, 0.0, 10.0, 2.0, -2.0, 0.0, 1.0, 3.0, 2.0, -2.0},
        // f == target == fbest: the slope sign itself decides (x becomes a lower bound and marches up); a
        // march from a point exactly on target does not record it as the best point.
        StepCase{"OnTargetUsesSlopeSign", 2, 5.0, 0.0, 0.0, 0.0, 10.0, 7.0, 0.0, 1.0, -1.0, 6.0, 7.0, 0.0},
        // f == target but fbest below it: the best point's side decides (upper bound, march down).
        StepCase{"OnTargetUsesBestPoint", 2, 5.0, 0.0, 0.0, 0.0, 10.0, 7.0, -2.0, 1.0, 1.0, 4.0, 7.0, -2.0}),
    [](const auto& info) { return info.param.name; });

TEST(SlopeLimitedSecantStepTest, NeverMovesMoreThanOneStep) {
  double x = 0.0, xlo = -100.0, xhi = 100.0, xbest = 1.0, fbest = 1.001, slope = kEmpty;
  // Slope (1.001 - 1) / (1 - 0) = 0.001 would move by 1000.
  SlopeLimitedSecantStep(&x, 1.0, 0.0, &xlo, &xhi, &xbest, &fbest, 2.0, 1.0, &slope);
  EXPECT_NEAR(slope, 0.001, 1e-12);
  EXPECT_DOUBLE_EQ(x, -2.0);
}

TEST(SlopeLimitedSecantStepTest, BisectsWhenDiverging) {
  double x = 3.0, xlo = 0.0, xhi = 10.0, xbest = 1.0, fbest = 0.5, slope = kEmpty;
  // |f - t| = 2 > 2 |fbest - t| = 1: midpoint of [0, 3] and the point on entry becomes the best point.
  SlopeLimitedSecantStep(&x, 2.0, 0.0, &xlo, &xhi, &xbest, &fbest, 1.0, 1.0, &slope);
  EXPECT_DOUBLE_EQ(x, 1.5);
  EXPECT_DOUBLE_EQ(xbest, 3.0);
  EXPECT_DOUBLE_EQ(fbest, 2.0);
}

TEST(NewtonBisectStepTest, LargeResidualBisectsEvenWithGoodDerivative) {
  double x = 4.0, xlo = 0.0, xhi = 10.0, flo = -1.0, fhi = 1.0;
  NewtonBisectStep(&x, 10.0, 100.0, &xlo, &xhi, &flo, &fhi);
  EXPECT_DOUBLE_EQ(xhi, 4.0);
  EXPECT_DOUBLE_EQ(x, 2.0);
}

TEST(NewtonBisectStepTest, NewtonBelowLowerEndStandsOnItWhileUnsigned) {
  double x = 0.5, xlo = 0.0, xhi = 1.0, flo = kEmpty, fhi = kEmpty;
  NewtonBisectStep(&x, 1.0, 1.0, &xlo, &xhi, &flo, &fhi);  // Newton point -0.5
  EXPECT_DOUBLE_EQ(x, 0.0);
  // With a negative value known at the lower end it bisects instead.
  x = 0.5;
  xlo = 0.0;
  xhi = 1.0;
  flo = -1.0;
  fhi = kEmpty;
  NewtonBisectStep(&x, 1.0, 1.0, &xlo, &xhi, &flo, &fhi);
  EXPECT_DOUBLE_EQ(x, 0.25);
}

}  // namespace
}  // namespace vexor
