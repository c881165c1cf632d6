#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "thermo/flash/local_kb_model.h"

namespace vexor {
namespace {

TEST(LocalKbModelTest, VariableFromKbFixedPressure) {
  LocalKbModel m(true);
  m.a_ = 10.0;
  m.b_ = 3000.0;
  EXPECT_DOUBLE_EQ(m.VariableFromKb(1.0), 300.0);
  EXPECT_DOUBLE_EQ(m.VariableFromKb(std::exp(10.0)), 30000.0);  // at A: the maximum temperature
  // Kb = 0 is taken as 1e-100: T = 3000 / (10 + 230.26) = 12.5 K, raised to the 20 K minimum.
  EXPECT_DOUBLE_EQ(m.VariableFromKb(0.0), 20.0);
}

TEST(LocalKbModelTest, VariableFromKbFixedTemperature) {
  LocalKbModel m(false);
  m.a_ = 1.0;
  m.b_ = 0.5;
  EXPECT_NEAR(m.VariableFromKb(1.0), std::exp(2.0), 1e-12);
  EXPECT_DOUBLE_EQ(m.VariableFromKb(std::exp(-1000.0)), 100000.0);
}

struct FitCase {
  std::string name;
  bool fixed_pressure;
  double slope;  // S = -sum x d
  bool accepted;
};

class LocalKbModelFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LocalKbModelFitTest, AcceptanceOfTheFittedSlope) {
  const FitCase& c = GetParam();
  LocalKbModel m(c.fixed_pressure);
  const double x[] = {0.5, 0.5};
  const double d[] = {-c.slope, -c.slope};
  const double ln_k[] = {1.0, -1.0};
  double ln_kb = 0.0;
  EXPECT_EQ(m.KbModel(1, &ln_kb, 300.0, 2, d, ln_k, x), c.accepted);
  EXPECT_DOUBLE_EQ(m.b_, c.slope);
}

INSTANTIATE_TEST_SUITE_P(Slopes, LocalKbModelFitTest,
                         ::testing::Values(FitCase{"FixedPressureBelow", true, 149.0, false},
                                           FitCase{"FixedPressureAt", true, 150.0, true},
                                           FitCase{"FixedTemperatureBelow", false, 0.009, false},
                                           FitCase{"FixedTemperatureAt", false, 0.01, true}),
                         [](const auto& info) { return info.param.name; });

TEST(LocalKbModelTest, DefaultSlopeKeepsLnKbAtTheVariable) {
  LocalKbModel m(true);
  double ln_kb = 0.7;
  EXPECT_TRUE(m.KbModel(0, &ln_kb, 350.0, 0, nullptr, nullptr, nullptr));
  EXPECT_DOUBLE_EQ(m.b_, 180.0);
  double check = 0.0;
  m.KbModel(3, &check, 350.0, 0, nullptr, nullptr, nullptr);
  EXPECT_NEAR(check, 0.7, 1e-12);
}

}  // namespace
}  // namespace vexor
