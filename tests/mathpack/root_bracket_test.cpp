#include "mathpack/root_bracket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace vexor {
namespace {

struct BracketCase {
  std::string name;
  std::vector<std::pair<double, double>> points;  // (x, f) in the order added
  bool reset_bracket;
  double expected;
};

class RootBracketTest : public ::testing::TestWithParam<BracketCase> {};

TEST_P(RootBracketTest, NextEstimate) {
  const auto& p = GetParam();
  RootBracket rb;
  for (const auto& [x, f] : p.points) rb.AddPoint(x, f);
  if (p.reset_bracket) rb.ResetBracket();
  EXPECT_DOUBLE_EQ(rb.NextEstimate(), p.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootBracketTest,
    ::testing::Values(
        BracketCase{"NoPoints", {}, false, kEmpty}, BracketCase{"SinglePoint", {{1, -2}}, false, kEmpty},
        // Secant through (1, -2) and (3, 4) gives 5/3, inside the bracket [1, 3].
        BracketCase{"SecantInsideBracket", {{1, -2}, {3, 4}}, false, 5.0 / 3.0},
        // The bracket is [1, 2]; the secant through (3, 4), (2, 3) gives -1, outside: midpoint 1.5.
        BracketCase{"SecantOutsideGivesMidpoint", {{1, -2}, {3, 4}, {2, 3}}, false, 1.5},
        BracketCase{"NoBracketTakesSecant", {{1, 1}, {2, 0.5}}, false, 3.0},
        BracketCase{"EqualValuesNoBracket", {{1, 2}, {2, 2}}, false, kEmpty},
        BracketCase{"EqualValuesWithBracketGivesMidpoint", {{1, -2}, {2, 3}, {4, 3}}, false, 2.5},
        // Equal values and only one side of the root seen: no midpoint can be given.
        BracketCase{"EqualValuesPositiveOnly", {{1, 2}, {2, 2}, {3, 2}}, false, kEmpty},
        BracketCase{"ResetKeepsLastTwoPoints", {{1, -2}, {3, 4}, {2, 3}}, true, -1.0}),
    [](const auto& info) { return info.param.name; });

TEST(RootBracketTest, KeepsClosestValuesOnEachSide) {
  RootBracket rb;
  rb.AddPoint(0, -5);
  rb.AddPoint(4, 6);
  rb.AddPoint(1, -1);
  rb.AddPoint(3, 2);
  rb.AddPoint(5, 9);  // further from zero: not a bracket point
  rb.AddPoint(2, 0);  // zero is never a bracket point
  EXPECT_EQ(rb.XNegative(), 1);
  EXPECT_EQ(rb.FNegative(), -1);
  EXPECT_EQ(rb.XPositive(), 3);
  EXPECT_EQ(rb.FPositive(), 2);
}

TEST(RootBracketTest, DrivesSearchToRoot) {
  // The way the pump inverts its head curve: a first guess, a second guess, then the bracketed secant.
  auto f = [](double x) { return std::cbrt(x - 2.0) - 0.5; };  // root at 2.125
  RootBracket rb;
  double x = 0.1;
  int evaluations = 0;
  for (; evaluations < 500; ++evaluations) {
    const double fx = f(x);
    if (std::fabs(fx) < 1e-9) break;
    rb.AddPoint(x, fx);
    x = evaluations == 0 ? 10.0 : rb.NextEstimate();
  }
  EXPECT_LT(evaluations, 500);
  EXPECT_NEAR(x, 2.125, 1e-6);
}

}  // namespace
}  // namespace vexor
