#include "framework/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "framework/empty.h"

namespace vexor {
namespace {

// ---------------------------------------------------------------------------------------------------------
// Independent values: published definitions and handbook figures, display -> internal.

struct KnownValue {
  const char* label;
  int family;
  const char* unit;
  double display;
  double internal;
  double relative_tolerance;
};

const KnownValue kKnownValues[] = {
    {"BoilingWaterCelsius", 1, "C", 100.0, 100.0, 1e-15},
    {"BoilingWaterKelvin", 1, "K", 373.15, 100.0, 1e-12},
    {"BoilingWaterFahrenheit", 1, "F", 212.0, 100.0, 1e-12},
    {"BoilingWaterRankine", 1, "R", 671.67, 100.0, 1e-12},
    {"MinusFortyFahrenheit", 1, "F", -40.0, -40.0, 1e-12},
    {"AbsoluteZeroKelvin", 1, "K", 0.0, -273.15, 1e-12},
    {"AtmosphereInPsia", 2, "psia", 14.6959, 101.325, 1e-5},
    {"AtmosphereInAtm", 2, "atm", 1.0, 101.325, 1e-15},
    {"AtmosphereInMmHg", 2, "mmHg", 760.0, 101.325, 1e-6},
    {"AtmosphereInTorr", 2, "torr", 760.0, 101.325, 1e-12},
    {"ZeroGaugeIsAtmosphere", 2, "psig", 0.0, 101.325, 1e-15},
    {"OneBar", 2, "bar", 1.0, 100.0, 1e-15},
    {"TechnicalAtmosphere", 2, "kg/cm2", 1.0, 98.0665, 1e-15},
    {"OnePsi", 2, "psi", 1.0, 6.894757293168361, 1e-12},
    {"PoundMoleInKgmole", 3, "lbmole/s", 1.0, 0.45359237, 1e-15},
    {"PoundMolePerHour", 3, "lbmole/hr", 3600.0, 0.45359237, 1e-15},
    // 1 MMSCFD (60 F, 1 atm) is about 1195.3 kgmole per day.
    {"MillionStandardCubicFeetPerDay", 3, "MMSCFD", 1.0, 1195.3 / 86400.0, 1e-4},
    {"PoundPerHour", 4, "lb/hr", 3600.0, 0.45359237, 1e-15},
    {"BarrelPerDay", 5, "barrel/day", 86400.0, 0.158987294928, 1e-12},
    {"UsGallonPerMinute", 5, "USGPM", 1.0, 6.30901964e-5, 1e-9},
    {"BtuPerHourInKilowatt", 6, "Btu/hr", 3412.14163, 1.0, 1e-8},
    {"KilojoulePerHour", 6, "kJ/h", 3600.0, 1.0, 1e-15},
    {"PoundMolePerCubicFoot", 7, "lbmole/ft3", 1.0, 16.01846337, 1e-9},
    {"BtuPerPoundMoleFahrenheit", 8, "Btu/lbmole-F", 1.0, 4.1868, 1e-15},
    {"BtuPerPoundMole", 9, "Btu/lbmole", 1.0, 2.326, 1e-12},
    {"PascalSecond", 11, "Pa-s", 1.0, 1000.0, 1e-15},
    {"PoundPerFootSecond", 11, "lb/ft-s", 1.0, 1488.16394, 1e-8},
    {"CubicFootPerPoundMole", 13, "ft3/lbmole", 1.0, 0.0624279606, 1e-9},
    {"BtuPerHourFootFahrenheit", 14, "Btu/hr-ft-F", 1.0, 1.730734666, 1e-9},
    {"NewtonPerMetre", 15, "N/m", 0.072, 72.0, 1e-12},
    {"PoundPerCubicFoot", 16, "lb/ft3", 1.0, 16.01846337, 1e-9},
    {"BtuPerPoundFahrenheit", 17, "Btu/lb-F", 1.0, 4.1868, 1e-15},
    {"Stokes", 18, "St", 1.0, 100.0, 1e-15},
    {"ActualCubicFeetPerMinute", 20, "ACFM", 1.0, 4.719474432e-4, 1e-9},
    {"Btu", 21, "Btu", 1.0, 1.05505585262, 1e-15},
    {"KilowattHour", 21, "kWh", 1.0, 3600.0, 1e-15},
    {"Foot", 22, "ft", 1.0, 0.3048, 1e-15},
    {"Inch", 22, "in", 12.0, 0.3048, 1e-15},
    {"Mile", 22, "mile", 1.0, 1609.344, 1e-15},
    {"SquareFoot", 23, "ft2", 1.0, 0.09290304, 1e-15},
    {"FahrenheitDifference", 24, "F", 18.0, 10.0, 1e-12},
    {"KelvinDifference", 24, "K", 10.0, 10.0, 1e-15},
    {"Barrel", 25, "barrel", 1.0, 0.158987294928, 1e-12},
    {"UsGallon", 25, "USgal", 1.0, 0.003785411784, 1e-15},
    {"Pound", 27, "lb", 1.0, 0.45359237, 1e-15},
    {"BtuPerHourSquareFootFahrenheit", 28, "Btu/hr-ft2-F", 1.0, 5.678263337e-3, 1e-9},
    {"BtuPerPound", 30, "Btu/lb", 1.0, 2.326, 1e-12},
    {"RadianPerSecond", 32, "rad/s", 2.0 * 3.14159265358979323846, 60.0, 1e-12},
    {"Radian", 33, "rad", 1.0, 57.29577951308232, 1e-12},
    {"MechanicalHorsepower", 34, "hp", 1.0, 0.745699872, 1e-9},
    {"PoundForceFoot", 35, "lbf-ft", 1.0, 1.3558179483314004, 1e-12},
    {"PsiPerFoot", 39, "psi/ft", 1.0, 22.62059, 1e-6},
    {"Hour", 44, "hours", 1.0, 3600.0, 1e-15},
    {"Minutes", 44, "minutes", 2.0, 120.0, 1e-15},
    {"InchOfWater", 45, "inH2O", 1.0, 0.249082, 1e-6},
    {"PoundMole", 50, "lbmole", 1.0, 0.45359237, 1e-15},
    {"CaloriesSolubility", 54, "(cal/cm3)^0.5", 1.0, 64.70548663, 1e-9},
};

void PrintTo(const KnownValue& c, std::ostream* os) { *os << c.display << " " << c.unit; }

class UnitsKnownValueTest : public ::testing::TestWithParam<KnownValue> {};

TEST_P(UnitsKnownValueTest, ConvertsBothWays) {
  const KnownValue& c = GetParam();
  const UnitConv* unit = findunit(c.family, c.unit);
  ASSERT_NE(unit, nullptr) << c.unit;
  const double tol = c.relative_tolerance * std::max(1.0, std::fabs(c.internal));
  EXPECT_NEAR(calc_unit(c.display, unit), c.internal, tol);
  const double back_tol = c.relative_tolerance * std::max(1.0, std::fabs(c.display)) * 10;
  EXPECT_NEAR(calc_ounit(c.internal, unit), c.display, back_tol);
}

INSTANTIATE_TEST_SUITE_P(Published, UnitsKnownValueTest, ::testing::ValuesIn(kKnownValues),
                         [](const auto& info) { return std::string(info.param.label); });

// Every unit of the table converts there and back without loss.
TEST(UnitsTest, EveryUnitRoundTrips) {
  for (const UnitConv& unit : Units()) {
    SCOPED_TRACE(std::string(unit.name) + " of family " + std::to_string(unit.family));
    EXPECT_NE(FindUnitFamily(unit.family), nullptr);
    EXPECT_NE(unit.factor, 0.0);
    for (double x : {0.0, 1.5, -20.0, 1e6, 3.3e-7}) {
      EXPECT_NEAR(calc_ounit(calc_unit(x, &unit), &unit), x, 1e-12 * std::max(1.0, std::fabs(x)));
    }
  }
}

// Every family's internal unit is the identity and its set units exist.
TEST(UnitsTest, FamiliesAreComplete) {
  for (const UnitFamilyInfo& family : UnitFamilies()) {
    SCOPED_TRACE(family.name);
    const UnitConv* internal = def_unit(family.family, kUnitSetInternal);
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal->factor, 1.0);
    EXPECT_EQ(internal->offset, 0.0);
    EXPECT_NE(def_unit(family.family, kUnitSetSI), nullptr);
    EXPECT_NE(def_unit(family.family, kUnitSetField), nullptr);
  }
}

TEST(UnitsTest, EmptyStaysEmptyAndNoUnitConvertsNothing) {
  const UnitConv* kelvin = findunit(1, "K");
  ASSERT_NE(kelvin, nullptr);
  EXPECT_EQ(calc_unit(kEmpty, kelvin), kEmpty);
  EXPECT_EQ(calc_ounit(kEmpty, kelvin), kEmpty);
  EXPECT_EQ(calc_unit(kEmpty, 1, kUnitSetField), kEmpty);
  EXPECT_EQ(calc_unit(12.5, nullptr), 12.5);
  EXPECT_EQ(calc_ounit(12.5, nullptr), 12.5);
  EXPECT_EQ(calc_unit(12.5, 999, kUnitSetSI), 12.5);
  EXPECT_EQ(calc_unit(12.5, kUnitlessFamily, kUnitSetField), 12.5);
}

// ---------------------------------------------------------------------------------------------------------
// Unit sets and look-ups.

struct SetCase {
  const char* label;
  int family;
  UnitSet set;
  const char* unit;  // nullptr: none
};

const SetCase kSetCases[] = {
    {"TemperatureSI", 1, kUnitSetSI, "C"},
    {"TemperatureField", 1, kUnitSetField, "F"},
    {"TemperatureInternal", 1, kUnitSetInternal, "C"},
    {"PressureField", 2, kUnitSetField, "psia"},
    {"HeatFlowSI", 6, kUnitSetSI, "kJ/h"},
    {"HeatFlowInternal", 6, kUnitSetInternal, "kW"},
    {"LengthField", 22, kUnitSetField, "ft"},
    {"TimeSI", 44, kUnitSetSI, "seconds"},
    {"ReactionRateSI", 58, kUnitSetSI, "kgmole/m3-s"},
    {"Unitless", 65, kUnitSetField, ""},
    {"UnknownSet", 1, 7, nullptr},
    {"UnknownFamily", 999, kUnitSetSI, nullptr},
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << "family " << c.family << " set " << c.set; }

class UnitsSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(UnitsSetTest, DefaultUnitOfSet) {
  const SetCase& c = GetParam();
  const UnitConv* unit = def_unit(c.family, c.set);
  const UnitConv* by_get = get_unit(c.family, "", c.set);
  EXPECT_EQ(unit, by_get);
  if (!c.unit) {
    EXPECT_EQ(unit, nullptr);
    return;
  }
  ASSERT_NE(unit, nullptr);
  EXPECT_STREQ(unit->name, c.unit);
  EXPECT_EQ(unit->family, c.family);
}

INSTANTIATE_TEST_SUITE_P(Sets, UnitsSetTest, ::testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(UnitsTest, NegativeSetMeansDefaultUnits) {
  const UnitSet saved = DefaultUnits();
  SetDefaultUnits(kUnitSetField);
  EXPECT_EQ(DefaultUnits(), kUnitSetField);
  EXPECT_STREQ(def_unit(2, -1)->name, "psia");
  EXPECT_NEAR(calc_unit(14.6959, 2, -1), 101.325, 1e-3);
  SetDefaultUnits(42);  // not a set: ignored
  EXPECT_EQ(DefaultUnits(), kUnitSetField);
  SetDefaultUnits(kUnitSetSI);
  EXPECT_STREQ(def_unit(2, -1)->name, "kPa");
  SetDefaultUnits(saved);
  EXPECT_EQ(UnitSetName(kUnitSetField), "Field");
  EXPECT_TRUE(UnitSetName(5).empty());
}

TEST(UnitsTest, FindUnitIgnoresCaseAndFamily) {
  const UnitConv* kpa = findunit(2, "Kpa");
  ASSERT_NE(kpa, nullptr);
  EXPECT_STREQ(kpa->name, "kPa");
  EXPECT_EQ(findunit(2, "furlong"), nullptr);
  EXPECT_EQ(findunit(22, "kPa"), nullptr);  // a unit of another family
  EXPECT_EQ(findunit(999, "m"), nullptr);
  EXPECT_EQ(get_unit(44, "minutes", kUnitSetSI), findunit(44, "MINUTES"));
  EXPECT_EQ(get_unit(44, "fortnight", kUnitSetSI), nullptr);
}

}  // namespace
}  // namespace vexor
