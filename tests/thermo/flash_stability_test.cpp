#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cspec_info.h"
#include "cubic_flash_package.h"
#include "framework/binary_file.h"
#include "framework/object_type_info.h"
#include "thermo/flash/phase_sorter_helper.h"
#include "thermo/flash/phase_stability_tester.h"
#include "thermo/flash/stability_test.h"

namespace vexor {
namespace flash_test {
std::vector<FlashComponent> Components(const std::vector<int>& ids);
}
namespace {

struct PresetCase {
  std::string name;
  std::vector<int> ids;
  int type;
  bool deleted, average, ideal_gas, wilson;
  std::vector<int> marked;
};

class StabilityTestPresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(StabilityTestPresetTest, FlagsAndAttributes) {
  const PresetCase& c = GetParam();
  CubicFlashPackage pkg(0, flash_test::Components(c.ids));
  StabilityTest options(&pkg);
  ASSERT_TRUE(options.SetTestType(c.type));
  EXPECT_EQ(options.init_deleted_, c.deleted);
  EXPECT_EQ(options.init_average_, c.average);
  EXPECT_EQ(options.init_ideal_gas_, c.ideal_gas);
  EXPECT_EQ(options.init_wilson_, c.wilson);
  for (int i = 0; i < static_cast<int>(c.ids.size()); ++i) {
    const bool marked = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
    EXPECT_EQ(options.ComponentAttribute(i), marked) << "component " << i;
  }
}

// Component order: methane (Tc 190.6), n-hexane (507.6), water, ethane (305.3), nitrogen (126.2).
INSTANTIATE_TEST_SUITE_P(
    Presets, StabilityTestPresetTest,
    ::testing::Values(PresetCase{"StandardMarksWater", {1, 8, 19, 2, 13}, 1, true, false, false, true, {2}},
                      PresetCase{"ExtendedWithoutWater", {1, 8, 2, 13}, 2, true, true, true, true, {1, 3}},
                      PresetCase{"ExtendedWaterAndOne", {19, 8}, 2, true, true, true, true, {0, 1}},
                      PresetCase{"AllMarksEvery", {1, 8}, 3, true, true, true, true, {0, 1}},
                      PresetCase{"MinimalNone", {1, 19}, 0, false, false, false, false, {}}),
    [](const auto& info) { return info.param.name; });

TEST(StabilityTestTest, TouchingAFlagSwitchesToUserDefined) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 8}));
  StabilityTest options(&pkg);
  EXPECT_EQ(options.test_type_, StabilityTest::kStandard);
  ASSERT_TRUE(options.SetPhaseFlag(2, 1.0));
  EXPECT_TRUE(options.init_ideal_gas_);
  EXPECT_EQ(options.test_type_, StabilityTest::kUserDefined);
  ASSERT_TRUE(options.SetTestType(StabilityTest::kUserDefined));
  EXPECT_TRUE(options.init_ideal_gas_);
}

TEST(StabilityTestTest, MaximumPhasesIsTwoOrThree) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 8}));
  StabilityTest options(&pkg);
  const std::pair<double, unsigned> cases[] = {{0, 2}, {2, 2}, {3, 3}, {7, 3}};
  for (auto [in, out] : cases) {
    options.SetMaxPhases(in);
    EXPECT_EQ(options.max_phases_, out) << in;
  }
}

TEST(StabilityTestTest, ClassDataRoundTripWithTheOwnerReference) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 8}));
  StabilityTest options(&pkg);
  options.SetTestType(StabilityTest::kAll);
  options.SetMaxPhases(2);
  options.debug_trace_ = 3;
  BinaryFile out;
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(options.StoreClassData(out, [](BinaryFile& f) { return f.Write(std::uint32_t{42}); }));
  ASSERT_EQ(out.Bytes().size(), 4u + 4u + 4u + 4u + 4u);
  StabilityTest back(&pkg);
  std::uint32_t owner = 0;
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(out.Bytes()));
  ASSERT_TRUE(back.RecallClassData(in, [&](BinaryFile& f) { return f.Read(owner); }));
  EXPECT_EQ(owner, 42u);
  EXPECT_EQ(back.test_type_, StabilityTest::kAll);
  EXPECT_EQ(back.max_phases_, 2u);
  EXPECT_EQ(back.debug_trace_, 0) << "the trace level is not carried over";
  EXPECT_EQ(back.init_deleted_, options.init_deleted_);
  EXPECT_EQ(back.init_average_, options.init_average_);
  EXPECT_EQ(back.init_ideal_gas_, options.init_ideal_gas_);
  EXPECT_EQ(back.init_wilson_, options.init_wilson_);
  // A record cut before the flags fails.
  std::vector<std::uint8_t> cut = out.Bytes();
  cut.resize(cut.size() - 2);
  BinaryFile short_in;
  ASSERT_TRUE(short_in.OpenBytes(cut));
  EXPECT_FALSE(back.RecallClassData(short_in, nullptr));
}

// The initiator list of a lone liquid with the Standard options on a feed with water at 1000 kPa: water,
// Wilson, then the lowest-Tc component as j and the highest-Tc component as -k.
// The parameter-tree data round trip: a user-defined set of initiators written by one object and read by a
// fresh one comes back whole; the method entry is read after the flags and reapplies its preset.
TEST(StabilityTestParamsTest, UserDefinedInitiatorsRoundTrip) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 19, 8}));
  StabilityTest written(&pkg);
  written.SetPhaseFlag(2, 1);  // ideal gas on: user-defined from here
  written.SetPhaseFlag(0, 0);
  written.SetComponentAttribute(2, 1);
  written.SetMaxPhases(2);
  CSpecInfo tree;
  ASSERT_TRUE(written.ConstructParams(tree, {"Methane", "H2O", "n-Hexane"}));
  HVector<Text>* names = nullptr;
  ASSERT_TRUE(tree.Find("CompsToInitiateTest"));
  names = tree.FindHVectorText("Component");
  ASSERT_NE(names, nullptr);
  EXPECT_EQ((*names)[2], Text("n-Hexane"));

  StabilityTest read(&pkg);
  ASSERT_TRUE(read.InitFrom(tree));
  EXPECT_EQ(read.test_type_, StabilityTest::kUserDefined);
  EXPECT_EQ(read.init_deleted_, written.init_deleted_);
  EXPECT_EQ(read.init_average_, written.init_average_);
  EXPECT_EQ(read.init_ideal_gas_, written.init_ideal_gas_);
  EXPECT_EQ(read.init_wilson_, written.init_wilson_);
  EXPECT_EQ(read.max_phases_, 2u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read.ComponentAttribute(i), written.ComponentAttribute(i)) << i;
}

TEST(StabilityTestParamsTest, MethodReappliesItsPresetAndShortInitiatorListIsIgnored) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 19, 8}));
  StabilityTest all(&pkg);
  all.SetTestType(StabilityTest::kAll);
  CSpecInfo tree;
  all.ConstructParams(tree, {"Methane", "H2O", "n-Hexane"});
  StabilityTest read(&pkg);
  read.SetPhaseFlag(1, 0);
  ASSERT_TRUE(read.InitFrom(tree));
  EXPECT_EQ(read.test_type_, StabilityTest::kAll);
  EXPECT_TRUE(read.init_deleted_ && read.init_average_ && read.init_ideal_gas_ && read.init_wilson_);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read.ComponentAttribute(i)) << i;

  // An "Initiator" vector of the wrong length leaves the attributes alone.
  CSpecInfo short_tree;
  short_tree.AddArraySet("CompsToInitiateTest");
  short_tree.AddHVector("Initiator", HVector<double>(std::vector<double>{0.0, 0.0}));
  ASSERT_TRUE(read.InitFrom(short_tree));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read.ComponentAttribute(i)) << i;
}

struct TypeRecordCase {
  std::string name, class_name, parent, tag;
  const ObjectTypeInfo* (*record)();
};

class FlashSettingsTypeRecordTest : public ::testing::TestWithParam<TypeRecordCase> {};

TEST_P(FlashSettingsTypeRecordTest, RegisteredWithItsNameTagAndRevision) {
  const TypeRecordCase& c = GetParam();
  const ObjectTypeInfo* found = FindObjectType(c.name);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, c.record());
  EXPECT_EQ(found->ClassName(), Text(c.class_name.c_str()));
  EXPECT_EQ(found->ParentName(), Text(c.parent.c_str()));
  EXPECT_EQ(found->Tag(), Text(c.tag.c_str()));
  EXPECT_EQ(found->Revision(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Records, FlashSettingsTypeRecordTest,
    ::testing::Values(TypeRecordCase{"PhaseSorterHelperObject", "PhaseSorterHelper", "ViewableObject",
                                     "phassort", [] { return &PhaseSorterHelperType(); }},
                      TypeRecordCase{"StabilityTestObject", "StabilityTest", "SimulationObjectObject",
                                     "stabtest", [] { return &StabilityTestType(); }}),
    [](const auto& info) { return info.param.class_name; });

TEST(PhaseStabilityTesterTest, StandardInitiatorList) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 19, 8, 2}));
  StabilityTest options(&pkg);
  PhaseStabilityTester tester(&pkg, 300.0, 1000.0);
  std::vector<double> x = {0.1, 0.5, 0.2, 0.2}, empty(4, 0.0);
  double* comps[4] = {empty.data(), x.data(), empty.data(), x.data()};
  const int kinds[3] = {0, kPhaseLiquid, 0};
  tester.BuildInitiators(comps, kinds, 3, options, 3);
  const int n = 4;
  const std::vector<int> expected = {1, n + 3, 0, -2, -32767, -32767, -32767, -32767};
  EXPECT_EQ(tester.Initiators(), expected);
}

// A liquid of methane and n-decane inside the two-phase region splits (a vapour appears); the same liquid
// compressed well above its bubble point is stable.
struct SplitCase {
  std::string name;
  double t, p;
  int expected;
};

class PhaseStabilityTesterSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PhaseStabilityTesterSplitTest, LiquidFeed) {
  const SplitCase& c = GetParam();
  CubicFlashPackage pkg(0, flash_test::Components({1, 12}));
  StabilityTest options(&pkg);
  PhaseStabilityTester tester(&pkg, c.t, c.p);
  std::vector<double> z = {0.4, 0.6}, empty(2, 0.0);
  double* comps[4] = {empty.data(), z.data(), empty.data(), z.data()};
  const int kinds[3] = {0, kPhaseLiquid, 0};
  tester.BuildInitiators(comps, kinds, 3, options, 3);
  EXPECT_EQ(tester.TestStability(c.t, c.p, comps, kinds, 3), c.expected);
  if (c.expected == kPhaseVapour) {
    // The trial phase is methane-rich.
    const auto& w = tester.TrialAmounts();
    EXPECT_GT(w[0] / (w[0] + w[1]), 0.9);
  }
}

INSTANTIATE_TEST_SUITE_P(States, PhaseStabilityTesterSplitTest,
                         ::testing::Values(SplitCase{"InsideEnvelope", 350.0, 3000.0, kPhaseVapour},
                                           SplitCase{"Compressed", 350.0, 30000.0, 0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vexor
