#include "mathpack/step_variable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace vexor {
namespace {

enum class Kind { kPlain, kLog, kFraction };

std::unique_ptr<StepVariable> Make(Kind kind, double lower, double upper, double max_change) {
  switch (kind) {
    case Kind::kLog:
      return std::make_unique<LogStepVariable>(lower, upper, max_change, 1);
    case Kind::kFraction:
      return std::make_unique<FractionStepVariable>(lower, upper, max_change, 1);
    default:
      return std::make_unique<StepVariable>(lower, upper, max_change, 1);
  }
}

struct StepCase {
  std::string name;
  Kind kind;
  double lower, upper, max_change;
  double value;
  double direction, step;
  double max_step;     // what MaxStep returns
  double update_step;  // step then given to Update
  double after;        // the value after Update
};

class StepVariableTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepVariableTest, LimitsAndUpdates) {
  const auto& p = GetParam();
  auto v = Make(p.kind, p.lower, p.upper, p.max_change);
  v->SetValue(p.value);
  EXPECT_NEAR(v->MaxStep(p.direction, p.step), p.max_step, 1e-12);
  v->Update(p.update_step);
  EXPECT_NEAR(v->RawValue(), p.after, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepVariableTest,
    ::testing::Values(
        StepCase{"ZeroValueStepUnchanged", Kind::kPlain, -10, 10, 0.5, 0.0, 1, 3, 3, 3, 0.5},
        StepCase{"ShortenedOntoUpperBound", Kind::kPlain, 0, 10, 100, 8, 1, 5, 2, 2, 10},
        StepCase{"ShortenedOntoLowerBound", Kind::kPlain, 0, 10, 100, 2, -2, 5, 1, 1, 0},
        StepCase{"LimitedByMaxChange", Kind::kPlain, 0, 100, 1, 5, 2, 3, 0.5, 3, 6},
        StepCase{"UpdateClipsToBound", Kind::kPlain, 0, 10, 100, 8, 1, 1, 1, 5, 10},
        StepCase{"FractionNearUpperNotShortened", Kind::kFraction, 0, 1, 0.1, 0.995, 1, 0.5, 0.5, 0.0, 0.995},
        StepCase{"FractionLimitedInside", Kind::kFraction, 0, 1, 0.1, 0.5, 1, 0.3, 0.1, 0.1, 0.6},
        StepCase{"FractionOvershootLowerGoesHalfway", Kind::kFraction, 0.0, 1, 1.0, 0.4, -1, 1, 0.4, 1, 0.2},
        StepCase{"FractionMaxChangePastUpperHalfway", Kind::kFraction, 0, 1, 0.3, 0.8, 1, 0.1, 0.1, 0.5, 0.9},
        // Logarithmic: value e^1, bounds and changes in logarithm units.
        StepCase{"LogShortenedOnLogarithm", Kind::kLog, -5, 2, 10, std::exp(1.0), 1, 3, 1, 1, std::exp(2.0)},
        StepCase{"LogLimitedByMaxChange", Kind::kLog, -50, 50, 0.5, std::exp(1.0), -1, 2, 0.5, 2,
                 std::exp(0.5)}),
    [](const auto& info) { return info.param.name; });

struct LogChangeCase {
  std::string name;
  double value;
  double direction;
  double expected;
};

class LogStepVariableTest : public ::testing::TestWithParam<LogChangeCase> {};

TEST_P(LogStepVariableTest, MaxChangeOfSmallValues) {
  const auto& p = GetParam();
  LogStepVariable v(-50, 50, 0.7, 3);
  v.SetValue(p.value);
  v.MaxStep(p.direction, 0.0);  // records the direction
  EXPECT_EQ(v.MaxChange(), p.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogStepVariableTest,
                         ::testing::Values(LogChangeCase{"BelowTenThousandth", 5e-5, 1, 6.9},
                                           LogChangeCase{"BelowThousandth", 5e-4, 1, 4.6},
                                           LogChangeCase{"SmallMovingDown", 0.05, -1, 6.9},
                                           LogChangeCase{"SmallMovingUp", 0.05, 1, 0.7},
                                           LogChangeCase{"Large", 3, -1, 0.7}),
                         [](const auto& info) { return info.param.name; });

TEST(StepVariableTest, FixedVariableNeverMoves) {
  StepVariable v(0, 10, 1, 4);
  v.SetValue(5);
  v.SetFixed(true);
  EXPECT_EQ(v.Value(), 0.0);
  EXPECT_EQ(v.MaxStep(1, 3), 3);
  v.Update(3);
  EXPECT_EQ(v.RawValue(), 5);
}

TEST(StepVariableTest, LogSetValueOfNonPositive) {
  LogStepVariable v(-5, 5, 1, 0);
  EXPECT_FALSE(v.SetValue(-1.0));
  EXPECT_EQ(v.LogValue(), kEmpty);
  EXPECT_EQ(v.EmptyValue(), kEmpty);
}

}  // namespace
}  // namespace vexor
