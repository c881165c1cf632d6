#include "mathpack/line_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/empty.h"

namespace vexor {
namespace {

struct LineCase {
  std::string name;
  std::vector<double> x, y, sigma;
  double a, b, sigma_a, sigma_b, chi2;
};

class FitStraightLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FitStraightLineTest, GivesLineAndErrors) {
  const auto& p = GetParam();
  double a, b, sa, sb, chi2;
  ASSERT_TRUE(FitStraightLine(p.x.data(), p.y.data(), static_cast<int>(p.x.size()),
                              p.sigma.empty() ? nullptr : p.sigma.data(), &a, &b, &sa, &sb, &chi2));
  EXPECT_NEAR(a, p.a, 1e-12);
  EXPECT_NEAR(b, p.b, 1e-12);
  EXPECT_NEAR(sa, p.sigma_a, 1e-12);
  EXPECT_NEAR(sb, p.sigma_b, 1e-12);
  EXPECT_NEAR(chi2, p.chi2, 1e-12);
}

// Closed forms: for x = (0, 1, 2), y = (0, 2, 1) the line is y = 0.5 + 0.5x, residuals (-0.5, 1, -0.5),
// chi2 = 1.5; Sxx about the mean = 2, so the unit-weight errors are sqrt(5/6) and sqrt(1/2), scaled by
// sqrt(chi2 / (n - 2)) = sqrt(1.5).
INSTANTIATE_TEST_SUITE_P(
    Cases, FitStraightLineTest,
    ::testing::Values(LineCase{"TwoPointsUnscaledErrors", {0, 2}, {1, 5}, {}, 1, 2, 1.0, std::sqrt(0.5), 0},
                      LineCase{"ThreePointsScaledErrors",
                               {0, 1, 2},
                               {0, 2, 1},
                               {},
                               0.5,
                               0.5,
                               std::sqrt(5.0 / 6.0 * 1.5),
                               std::sqrt(0.5 * 1.5),
                               1.5},
                      // With sigma = 1 everywhere the errors are not scaled.
                      LineCase{"UnitSigmaNotScaled",
                               {0, 1, 2},
                               {0, 2, 1},
                               {1, 1, 1},
                               0.5,
                               0.5,
                               std::sqrt(5.0 / 6.0),
                               std::sqrt(0.5),
                               1.5},
                      // Sigma 2 everywhere: same line, chi2 divided by 4, errors doubled.
                      LineCase{"UniformSigmaTwo",
                               {0, 1, 2},
                               {0, 2, 1},
                               {2, 2, 2},
                               0.5,
                               0.5,
                               2 * std::sqrt(5.0 / 6.0),
                               2 * std::sqrt(0.5),
                               1.5 / 4}),
    [](const auto& info) { return info.param.name; });

TEST(FitStraightLineTest, RefusesTooFewPointsAndVerticalData) {
  const double x[3] = {1, 1, 1}, y[3] = {1, 2, 3};
  double a = 0, b = 0, sa = 0, sb = 0, chi2 = 0;
  EXPECT_FALSE(FitStraightLine(x, y, 1, nullptr, &a, &b, &sa, &sb, &chi2));
  EXPECT_FALSE(LineFit(x, y, 3, nullptr, &a, &b, &sa, &sb, &chi2));
  EXPECT_EQ(b, kEmpty);
}

}  // namespace
}  // namespace vexor
