#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "thermo/flash/flash_solver_base.h"

namespace vexor {
namespace {

TEST(FlashSolverBaseTest, ZeroFirstPivotExchangesRows) {
  FlashSolverBase base;
  double r0[] = {0.0, 1.0}, r1[] = {2.0, 3.0};
  double* rows[] = {r0, r1};
  double b[] = {1.0, 8.0};  // x = (2.5, 1)
  ASSERT_EQ(base.Solve(2, rows, b), 0);
  EXPECT_DOUBLE_EQ(b[0], 2.5);
  EXPECT_DOUBLE_EQ(b[1], 1.0);
}

struct PivotCase {
  std::string name;
  double pivot;
  int result;
  int singular_row;
};

class FlashSolverBasePivotTest : public ::testing::TestWithParam<PivotCase> {};

TEST_P(FlashSolverBasePivotTest, SingularThreshold) {
  const PivotCase& c = GetParam();
  FlashSolverBase base;
  // The rows are exchanged for the first column; the small pivot then sits on the last row, which was
  // row 0 before pivoting.
  double r0[] = {1.0, c.pivot}, r1[] = {2.0, 0.0};
  double* rows[] = {r0, r1};
  int pivots[2];
  EXPECT_EQ(base.Factorise(2, rows, pivots), c.result);
  if (c.result != 0) {
    EXPECT_EQ(base.singular_row_, c.singular_row);
  }
}

INSTANTIATE_TEST_SUITE_P(Pivots, FlashSolverBasePivotTest,
                         ::testing::Values(PivotCase{"Below", 5e-30, -3, 0}, PivotCase{"Above", 2e-29, 0, 0}),
                         [](const auto& info) { return info.param.name; });

struct FactorCase {
  std::string name;
  double current;
  double expected;
};

class StepFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(StepFactorTest, ModeZeroFactor) {
  const FactorCase& c = GetParam();
  FlashSolverBase base(0);
  const double prev[] = {1.0, 1.0};
  const double cur[] = {c.current, c.current};
  EXPECT_EQ(base.StepFactor(2, cur, prev, 1.0, nullptr), 1.0);  // first two calls after a restart
  EXPECT_EQ(base.StepFactor(2, cur, prev, 1.0, nullptr), 1.0);
  EXPECT_NEAR(base.StepFactor(2, cur, prev, 1.0, nullptr), c.expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Values, StepFactorTest,
                         ::testing::Values(FactorCase{"EqualSums", 2.0, 1.0},
                                           FactorCase{"Doubling", 1.5, 2.0},
                                           FactorCase{"CutByMaxStep", 1.1, 6.0 / 1.1}),
                         [](const auto& info) { return info.param.name; });

TEST(StepFactorTest, RestartPeriodFromCount) {
  for (auto [n, period] : {std::pair{3, 5}, std::pair{40, 15}}) {
    FlashSolverBase base;
    std::vector<double> a(n, 1.0), b(n, 2.0);
    base.StepFactor(n, a.data(), b.data(), 1.0, nullptr);
    EXPECT_EQ(base.restart_period_, period);
    // After `period` calls the counter wraps and the factor is 1 for one call.
    for (int k = 1; k < period; ++k) base.StepFactor(n, a.data(), b.data(), 1.0, nullptr);
    EXPECT_EQ(base.iteration_, period);
    base.StepFactor(n, a.data(), b.data(), 1.0, nullptr);
    EXPECT_EQ(base.iteration_, 1);
  }
}

}  // namespace
}  // namespace vexor
