#include "mathpack/zero_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vexor {
namespace {

struct ZeroCase {
  std::string name;
  std::function<double(double)> f;
  double b, c;
  int final_status;
  double expected_b;
  double b_tolerance;
  std::vector<double> first_requests;  // the first arguments asked for
};

class FindZeroReverseTest : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(FindZeroReverseTest, EndsWithStatus) {
  const ZeroCase& p = GetParam();
  double b = p.b, c = p.c, x = 0.0, fx = 0.0;
  int status = 0;
  ZeroFinderState state;
  std::vector<double> asked;
  for (int calls = 0; calls < 1000; ++calls) {
    FindZeroReverse(&x, fx, &b, &c, 1e-6, 1e-6, &status, &state);
    if (status >= 0) break;
    asked.push_back(x);
    fx = p.f(x);
  }
  EXPECT_EQ(status, p.final_status);
  EXPECT_NEAR(b, p.expected_b, p.b_tolerance);
  ASSERT_GE(asked.size(), p.first_requests.size());
  for (std::size_t i = 0; i < p.first_requests.size(); ++i) EXPECT_DOUBLE_EQ(asked[i], p.first_requests[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindZeroReverseTest,
    ::testing::Values(
        ZeroCase{"SquareRootOfTwo",
                 [](double x) { return x * x - 2.0; },
                 0.0,
                 2.0,
                 1,
                 std::sqrt(2.0),
                 1e-5,
                 {2.0, 0.0}},
        ZeroCase{"ExactZeroOnFirstSecant",
                 [](double x) { return x - 0.3; },
                 0.0,
                 1.0,
                 2,
                 0.3,
                 0.0,
                 {1.0, 0.0, 0.3}},
        ZeroCase{"NoSignChange", [](double x) { return x - 0.3; }, 0.5, 1.0, 4, 0.5, 1e-5, {1.0, 0.5}},
        ZeroCase{"Pole", [](double x) { return 1.0 / (x - 0.3); }, 0.0, 1.0, 3, 0.3, 1e-5, {1.0, 0.0}}),
    [](const auto& info) { return info.param.name; });

TEST(FindZeroReverseTest, GivesUpAtFiveHundredEvaluations) {
  // With both tolerances zero the bracket around the root of cbrt(x) at 0 keeps shrinking towards the
  // smallest doubles, which takes more than 500 evaluations.
  double b = -1.0, c = 0.7, x = 0.0, fx = 0.0;
  int status = 0;
  ZeroFinderState state;
  int evaluations = 0;
  for (;;) {
    FindZeroReverse(&x, fx, &b, &c, 0.0, 0.0, &status, &state);
    if (status >= 0) break;
    fx = std::cbrt(x);
    ++evaluations;
  }
  EXPECT_EQ(status, 5);
  EXPECT_EQ(evaluations, 500);
  EXPECT_LT(std::fabs(b), 1e-100);
}

struct HermiteCase {
  std::string name;
  double y0, d0, y1, d1, h;
};

class HermiteCubicTest : public ::testing::TestWithParam<HermiteCase> {};

TEST_P(HermiteCubicTest, MatchesEndValuesAndSlopes) {
  const auto& p = GetParam();
  auto f = [&](double x) { return HermiteCubic(p.y0, p.d0, p.y1, p.d1, p.h, x); };
  EXPECT_NEAR(f(0.0), p.y0, 1e-12);
  EXPECT_NEAR(f(p.h), p.y1, 1e-12);
  const double e = 1e-6 * p.h;
  EXPECT_NEAR((f(e) - f(-e)) / (2 * e), p.d0, 1e-6);
  EXPECT_NEAR((f(p.h + e) - f(p.h - e)) / (2 * e), p.d1, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, HermiteCubicTest,
                         ::testing::Values(HermiteCase{"UnitInterval", 1, 0, 2, 0, 1},
                                           HermiteCase{"Sloped", -3, 2, 5, -1, 2.5},
                                           HermiteCase{"Short", 0.1, 10, 0.2, -10, 0.01}),
                         [](const auto& info) { return info.param.name; });

TEST(HermiteCubicTest, ReproducesACubic) {
  // p(x) = x^3 - 2x^2 + 1 on [0, 2]: p(0)=1, p'(0)=0, p(2)=1, p'(2)=4.
  for (double x : {0.3, 1.0, 1.7})
    EXPECT_NEAR(HermiteCubic(1, 0, 1, 4, 2, x), x * x * x - 2 * x * x + 1, 1e-12);
}

}  // namespace
}  // namespace vexor
