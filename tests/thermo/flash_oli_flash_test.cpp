#include <gtest/gtest.h>

#include <string>

#include "framework/empty.h"
#include "thermo/flash/oli_flash.h"
#include "thermo/peng_robinson.h"

namespace vexor {
namespace {

struct CodeCase {
  std::string name;
  double t, p, vf, energy;
  int code;
};

class OLIFlashCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(OLIFlashCodeTest, CalculationType) {
  const CodeCase& c = GetParam();
  ElectrolyteEngineRequest r;
  EXPECT_EQ(OLIFlash::CalculationCode(c.t, c.p, c.vf, c.energy, 1.0, &r), c.code);
}

INSTANTIATE_TEST_SUITE_P(Inputs, OLIFlashCodeTest,
                         ::testing::Values(CodeCase{"TP", 300.0, 200.0, kEmpty, kEmpty, 1},
                                           CodeCase{"BubblePressure", 300.0, kEmpty, 0.0, kEmpty, 2},
                                           CodeCase{"DewPressure", 300.0, kEmpty, 1.0, kEmpty, 4},
                                           CodeCase{"TVF", 300.0, kEmpty, 0.4, kEmpty, 8},
                                           CodeCase{"TEnergy", 300.0, kEmpty, kEmpty, -1000.0, 22},
                                           CodeCase{"PEnergy", kEmpty, 200.0, kEmpty, -1000.0, 12},
                                           CodeCase{"PVF", kEmpty, 200.0, 0.4, kEmpty, 9},
                                           CodeCase{"Nothing", kEmpty, kEmpty, 0.4, kEmpty, -1}),
                         [](const auto& info) { return info.param.name; });

TEST(OLIFlashTest, UnitConversions) {
  ElectrolyteEngineRequest r;
  OLIFlash::CalculationCode(300.0, 200.0, kEmpty, kEmpty, 1.0, &r);
  EXPECT_NEAR(r.t_c, 26.85, 1e-12);
  EXPECT_NEAR(r.p_atm, 200.0 / 101.325, 1e-12);
  OLIFlash::CalculationCode(kEmpty, 200.0, kEmpty, 2.0, 0.5, &r);
  EXPECT_NEAR(r.energy, 2.0 * 0.5 * 239.006, 1e-9);
}

TEST(OLIFlashTest, WithoutAnEngineEveryFlashFails) {
  FlashRequest records[5];
  double t = 300.0, p = 200.0;
  int out = 0;
  OLIFlash no_package(nullptr);
  EXPECT_EQ(no_package.Flash(&t, &p, records, 4, &out, kEmpty, 1), 4);
  PengRobinson pkg;
  OLIFlash front(&pkg);
  EXPECT_EQ(front.Flash(&t, &p, records, 4, &out, kEmpty, 1), 4);
  EXPECT_EQ(front.Flash(&t, &p, records, 4, &out, kEmpty, 3), 4);
}

}  // namespace
}  // namespace vexor
