// The phase sorter and the stability-test options as objects of their fluid package: variables through
// monikers, enumerations, parameter trees through the info callback, the package's name and changed flag,
// the firm's packages, creation, store and recall through the type registry, and bad or short records.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/cspec_info.h"
#include "core/simulation_object.h"
#include "framework/binary_file.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/object_manager.h"
#include "framework/quick_binary_file.h"
#include "framework/root_object_manager.h"
#include "framework/text_conversions.h"
#include "framework/trace.h"
#include "framework/var_description.h"
#include "thermo/flash/flash_option_objects.h"
#include "thermo/flash/phase_sorter_helper.h"
#include "thermo/flash/stability_test.h"

namespace vexor {
namespace {

// ---- a small fluid package: components with their stability-test attributes, a property-package type
// code and a changed count.

struct TestComponent {
  std::string name;
  int id = 0;
  double tc = 0.0;
  bool attribute = false;
};

class OptionsTestPackage : public SimulationObject, public FlashOptionsOwner {
 public:
  static const ObjectTypeInfo& Type();
  OptionsTestPackage(Viewable* owner, const ObjectTypeInfo& type) : SimulationObject(owner, type) {}
  explicit OptionsTestPackage(ObjectInstanceInfo& info) : SimulationObject(info) {}

  int NumbComp() const override { return static_cast<int>(components.size()); }
  Text ComponentName(int i) const override { return Text(components.at(static_cast<std::size_t>(i)).name); }
  int ComponentLibraryNumber(int i) const override { return components.at(static_cast<std::size_t>(i)).id; }
  double ComponentCriticalTemperature(int i) const override {
    return components.at(static_cast<std::size_t>(i)).tc;
  }
  bool GetStabTestAttrib(int i) const override {
    return components.at(static_cast<std::size_t>(i)).attribute;
  }
  void SetStabTestAttrib(int i, bool on) override {
    components.at(static_cast<std::size_t>(i)).attribute = on;
  }
  int PropertyPackageTypeCode() const override { return type_code; }
  void FluidPkgChanged() override { ++changed; }

  std::vector<TestComponent> components;
  int type_code = 0;
  int changed = 0;
};

bool StorePackage(Viewable& object, BinaryFile& file) {
  auto& p = static_cast<OptionsTestPackage&>(object);
  bool ok = file.Write(static_cast<std::int32_t>(p.type_code)) &&
            file.Write(static_cast<std::uint32_t>(p.components.size()));
  for (const TestComponent& c : p.components) {
    ok = ok && file.Write(Text(c.name)) && file.Write(static_cast<std::int32_t>(c.id)) && file.Write(c.tc) &&
         file.Write(static_cast<std::uint8_t>(c.attribute ? 1 : 0));
  }
  return ok;
}

bool RecallPackage(Viewable& object, BinaryFile& file) {
  auto& p = static_cast<OptionsTestPackage&>(object);
  std::int32_t code = 0;
  std::uint32_t n = 0;
  if (!file.Read(code) || !file.ReadCount(n, 17)) return false;
  p.type_code = code;
  p.components.resize(n);
  for (TestComponent& c : p.components) {
    Text name;
    std::int32_t id = 0;
    std::uint8_t attribute = 0;
    if (!file.Read(name) || !file.Read(id) || !file.Read(c.tc) || !file.Read(attribute)) return false;
    c.name = name.str();
    c.id = id;
    c.attribute = attribute != 0;
  }
  return true;
}

const ObjectTypeInfo kOptionsTestPackageType({.name = "FlashOptionsTestPackageObject",
                                              .class_name = "FlashOptionsTestPackage",
                                              .parent = "CompListObject",
                                              .revision = 1,
                                              .create = &CreateWithOwner<OptionsTestPackage>,
                                              .create_for_recall = &CreateForRecall<OptionsTestPackage>,
                                              .store = &StorePackage,
                                              .recall = &RecallPackage});

const ObjectTypeInfo& OptionsTestPackage::Type() { return kOptionsTestPackageType; }

// Methane, water and n-hexane (library numbers and critical temperatures).
std::vector<TestComponent> ThreeComponents() {
  return {{"Methane", 1, 190.6, false}, {"H2O", 19, 647.1, false}, {"n-Hexane", 8, 507.6, false}};
}

// A package with its sorter and options, held by a root manager as a fluid package's objects are.
struct PackageObjects {
  RootObjectManager root;
  OptionsTestPackage* package = nullptr;
  PhaseSorterHelper* sorter = nullptr;
  StabilityTest* options = nullptr;

  explicit PackageObjects(std::vector<TestComponent> components, int type_code = 0,
                          const char* name = "FP-1") {
    package = static_cast<OptionsTestPackage*>(
        root.AdoptObject(std::make_unique<OptionsTestPackage>(nullptr, OptionsTestPackage::Type())));
    package->SetName(Text(name));
    package->components = std::move(components);
    package->type_code = type_code;
    sorter =
        dynamic_cast<PhaseSorterHelper*>(root.AdoptObject(PhaseSorterHelperType().CreateInstance(package)));
    options = dynamic_cast<StabilityTest*>(root.AdoptObject(StabilityTestType().CreateInstance(package)));
    if (sorter != nullptr) sorter->SetComponentCount(package->NumbComp());
    package->changed = 0;
  }
};

std::vector<std::uint8_t> Store(ObjectManager& manager) {
  QuickBinaryFile file;
  EXPECT_TRUE(file.Create());
  EXPECT_TRUE(manager.StoreObjects(file)) << file.ErrorText();
  return file.Bytes();
}

// Reads stored objects into `copy`.
::testing::AssertionResult Recall(RootObjectManager& copy, const std::vector<std::uint8_t>& bytes) {
  QuickBinaryFile file;
  if (!file.OpenBytes(bytes)) return ::testing::AssertionFailure() << "the stored bytes do not open";
  if (!copy.RecallObjects(file)) return ::testing::AssertionFailure() << file.ErrorText();
  return ::testing::AssertionSuccess();
}

template <class T>
T* Find(ObjectManager& manager) {
  for (Viewable* v : manager.Objects()) {
    if (auto* found = dynamic_cast<T*>(v)) return found;
  }
  return nullptr;
}

// ================================================================ the phase sorter

class PhaseSorterHelperObjectTest : public ::testing::Test {
 protected:
  PackageObjects objects{ThreeComponents()};
  PhaseSorterHelper& sorter = *objects.sorter;
};

struct SorterVariableCase {
  std::string name;
  std::string moniker;
  double value;
  double expected;  // Value of the same moniker afterwards
};

class PhaseSorterHelperVariableTest : public PhaseSorterHelperObjectTest,
                                      public ::testing::WithParamInterface<SorterVariableCase> {};

TEST_P(PhaseSorterHelperVariableTest, SpecifyThenValue) {
  const SorterVariableCase& c = GetParam();
  const VarDescription desc(c.moniker);
  sorter.Specify(desc, c.value);
  EXPECT_EQ(sorter.Value(desc), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Monikers, PhaseSorterHelperVariableTest,
    ::testing::Values(SorterVariableCase{"MethodAboveOneIsOne", ":Enum.300", 3, 1},
                      SorterVariableCase{"MethodBelowZeroIsZero", ":Enum.300", -2, 0},
                      SorterVariableCase{"MethodTruncated", ":Enum.300", 0.9, 0},
                      SorterVariableCase{"MethodEmptyIsZero", ":Enum.300", kEmpty, 0},
                      SorterVariableCase{"MethodHugeIsOne", ":Enum.300", 1e300, 1},
                      SorterVariableCase{"ThresholdAboveOneIsOne", ":ExtraData.300", 1.7, 1},
                      SorterVariableCase{"ThresholdEmptyIsHalf", ":ExtraData.300", kEmpty, 0.5},
                      SorterVariableCase{"ThresholdBelowZeroIsZero", ":ExtraData.300", -0.2, 0},
                      SorterVariableCase{"ThresholdInside", ":ExtraData.300", 0.3, 0.3},
                      SorterVariableCase{"Liquid1Flag", ":Boolean.300.2", 1, 1},
                      SorterVariableCase{"Liquid2FlagTruncated", ":Boolean.301.0", 1.9, 1},
                      // A flag outside the components is ignored and reads as the framework's empty value.
                      SorterVariableCase{"Liquid1FlagOutside", ":Boolean.300.3", 1, kEmpty},
                      SorterVariableCase{"Liquid2FlagNegative", ":Boolean.301.-1", 1, kEmpty},
                      SorterVariableCase{"FlagWithoutIndex", ":Boolean.300", 1, kEmpty}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhaseSorterHelperObjectTest, FlagsHaveOneDimensionOfTheComponentCount) {
  for (const char* moniker : {":Boolean.300", ":Boolean.301"}) {
    DimInfo dims;
    sorter.Dimensions(VarDescription(moniker), dims);
    ASSERT_EQ(dims.NDims(), 1) << moniker;
    EXPECT_EQ(dims.Size(0), 3) << moniker;
  }
  sorter.InsertComponentFlags(1);
  DimInfo dims;
  sorter.Dimensions(VarDescription(":Boolean.301"), dims);
  EXPECT_EQ(dims.Size(0), 4);
}

TEST_F(PhaseSorterHelperObjectTest, OtherVariablesGoToTheFramework) {
  const VarDescription other(":Temperature.300");
  EXPECT_EQ(sorter.Value(other), kEmpty);
  sorter.Specify(other, 300.0);
  EXPECT_EQ(sorter.LastSpecification().moniker, Text(":Temperature.300"));
  EXPECT_EQ(sorter.SortMethod(), 0);
  DimInfo dims;
  sorter.Dimensions(other, dims);
  EXPECT_EQ(dims.NDims(), 0);
  std::vector<EnumEntry> entries{{7, Text("stale")}};
  EXPECT_FALSE(sorter.GetEnumInfo(other, entries));
  EXPECT_TRUE(entries.empty());
}

TEST_F(PhaseSorterHelperObjectTest, SortMethodEnumeration) {
  std::vector<EnumEntry> entries;
  Viewable& object = sorter;  // asked as the framework asks any object
  ASSERT_TRUE(object.GetEnumInfo(VarDescription(":Enum.300"), entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].value, 0);
  EXPECT_EQ(entries[0].label, Text("No Sorting"));
  EXPECT_EQ(entries[1].value, 1);
  EXPECT_EQ(entries[1].label, Text("Primary Components"));
}

// The info callback writes the package's component names and reads the method back from its text.
TEST_F(PhaseSorterHelperObjectTest, ParameterTreeThroughTheInfoCallbackWithEnumerationTexts) {
  sorter.Specify(VarDescription(":Enum.300"), 1);
  sorter.Specify(VarDescription(":Boolean.300.2"), 1);
  sorter.Specify(VarDescription(":Boolean.301.1"), 1);
  CInfoCallback* callback = sorter.GetInfoCallback();
  ASSERT_EQ(callback, static_cast<CInfoCallback*>(&sorter));
  CSpecInfo tree;
  tree.SetOwner(&sorter);
  ASSERT_TRUE(callback->ConstructParams(tree));
  EXPECT_EQ(tree.TextValue("PhaseSortMethod"), Text("Primary Components"));
  ASSERT_TRUE(tree.Find("PrimaryPhaseComponents"));
  const HVector<Text>* names = tree.FindHVectorText("Component");
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->Size(), 3u);
  EXPECT_EQ((*names)[1], Text("H2O"));

  PackageObjects other(ThreeComponents());
  CInfoCallback* reader = other.sorter->GetInfoCallback();
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->InitFrom(tree));
  EXPECT_EQ(other.sorter->SortMethod(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(other.sorter->Liquid1Flag(i), sorter.Liquid1Flag(i)) << i;
    EXPECT_EQ(other.sorter->Liquid2Flag(i), sorter.Liquid2Flag(i)) << i;
  }
}

// Flags read from a tree follow the package's component list: a longer list in the tree cannot make the
// sorter read past the phase compositions, a shorter one leaves zeros.
TEST_F(PhaseSorterHelperObjectTest, TreeFlagsKeepOneEntryPerComponent) {
  CSpecInfo tree;
  tree.AddEnum("PhaseSortMethod", 1, ":Enum.300");
  tree.AddArraySet("PrimaryPhaseComponents");
  tree.AddHVector("Liquid1", HVector<double>(std::vector<double>{0, 1, 1, 1, 1, 1}));
  tree.AddHVector("Liquid2", HVector<double>(std::vector<double>{1}));
  ASSERT_TRUE(sorter.InitFrom(tree));
  EXPECT_EQ(sorter.Length(), 3);
  EXPECT_EQ(sorter.Liquid1Flag(2), 1);
  EXPECT_EQ(sorter.Liquid2Flag(0), 1);
  EXPECT_EQ(sorter.Liquid2Flag(2), 0);
  const double x1[] = {0.1, 0.1, 0.8}, x2[] = {0.9, 0.05, 0.05};
  EXPECT_EQ(sorter.ClassifyLiquidPair(0.5, x1, 0.5, x2), PhaseSorterHelper::kLiquid1);
}

// ================================================================ the stability-test options

class StabilityTestObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearShown(); }
  PackageObjects objects{ThreeComponents()};
  StabilityTest& options = *objects.options;
  OptionsTestPackage& package = *objects.package;

  bool Marked(int i) const { return package.components.at(static_cast<std::size_t>(i)).attribute; }
};

TEST_F(StabilityTestObjectTest, NewOptionsTakeTheStandardPresetOnThePackagesComponents) {
  EXPECT_EQ(options.Value(VarDescription(":StabTestMethod.300")), StabilityTest::kStandard);
  EXPECT_EQ(options.Value(VarDescription(":Count.300")), 1.0);
  EXPECT_EQ(options.Value(VarDescription(":Count.301")), 0.0);
  EXPECT_EQ(options.Value(VarDescription(":Count.302")), 0.0);
  EXPECT_EQ(options.Value(VarDescription(":Count.303")), 1.0);
  EXPECT_EQ(options.Value(VarDescription(":Increment.300")), 3.0);
  EXPECT_FALSE(Marked(0));
  EXPECT_TRUE(Marked(1)) << "water carries the attribute";
  EXPECT_FALSE(Marked(2));
  EXPECT_EQ(options.Value(VarDescription(":Index.300.1")), 1.0);
  EXPECT_EQ(options.OwnerPackage(), &package);
  EXPECT_EQ(options.OwnerViewable(), &package);
  EXPECT_EQ(options.GetName(), Text("FP-1 Stability Test"));
  StabilityTest alone(nullptr, StabilityTestType());
  EXPECT_EQ(alone.GetName(), Text("Stability Test"));
}

struct OptionsVariableCase {
  std::string name;
  std::string moniker;
  double value;
  std::string read;  // moniker read back
  double expected;
  int test_type;  // test type afterwards
  bool changed;   // the package's changed flag was set
};

class StabilityTestVariableTest : public StabilityTestObjectTest,
                                  public ::testing::WithParamInterface<OptionsVariableCase> {};

TEST_P(StabilityTestVariableTest, SpecifyThenValue) {
  const OptionsVariableCase& c = GetParam();
  options.Specify(VarDescription(c.moniker), c.value);
  EXPECT_EQ(options.Value(VarDescription(c.read)), c.expected);
  EXPECT_EQ(options.test_type_, c.test_type);
  EXPECT_EQ(package.changed > 0, c.changed);
  EXPECT_TRUE(ShownItems(ShownKind::kTrace).empty()) << "nothing is refused on this package";
}

INSTANTIATE_TEST_SUITE_P(Monikers, StabilityTestVariableTest,
                         ::testing::Values(
                             // Touching a flag or an attribute makes the method user-defined.
                             OptionsVariableCase{"IdealGasOn", ":Count.302", 1, ":Count.302", 1,
                                                 StabilityTest::kUserDefined, true},
                             OptionsVariableCase{"DeletedOff", ":Count.300", 0, ":Count.300", 0,
                                                 StabilityTest::kUserDefined, true},
                             OptionsVariableCase{"AttributeOn", ":Index.300.2", 1, ":Index.300.2", 1,
                                                 StabilityTest::kUserDefined, true},
                             OptionsVariableCase{"AttributeOff", ":Index.300.1", 0, ":Index.300.1", 0,
                                                 StabilityTest::kUserDefined, true},
                             // An attribute outside the components is ignored.
                             OptionsVariableCase{"AttributeOutside", ":Index.300.3", 1, ":StabTestMethod.300",
                                                 StabilityTest::kStandard, StabilityTest::kStandard, false},
                             OptionsVariableCase{"DebugTraceTruncated", ":Boolean.300", 1.9, ":Boolean.300",
                                                 1, StabilityTest::kStandard, false},
                             OptionsVariableCase{"PhasesZero", ":Increment.300", 0, ":Increment.300", 2,
                                                 StabilityTest::kStandard, true},
                             OptionsVariableCase{"PhasesTwo", ":Increment.300", 2, ":Increment.300", 2,
                                                 StabilityTest::kStandard, true},
                             OptionsVariableCase{"PhasesThree", ":Increment.300", 3, ":Increment.300", 3,
                                                 StabilityTest::kStandard, true},
                             OptionsVariableCase{"PhasesSeven", ":Increment.300", 7, ":Increment.300", 3,
                                                 StabilityTest::kStandard, true},
                             // The method applies its preset; the same method again changes nothing.
                             OptionsVariableCase{"MethodAll", ":StabTestMethod.300", 3, ":Index.300.0", 1,
                                                 StabilityTest::kAll, true},
                             OptionsVariableCase{"MethodUnchanged", ":StabTestMethod.300", 1, ":Count.303", 1,
                                                 StabilityTest::kStandard, false},
                             OptionsVariableCase{"MethodMinimal", ":StabTestMethod.300", 0, ":Index.300.1", 0,
                                                 StabilityTest::kMinimal, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(StabilityTestObjectTest, ExtendedPresetMarksLowestAndHighestCriticalTemperature) {
  options.Specify(VarDescription(":StabTestMethod.300"), StabilityTest::kExtended);
  EXPECT_TRUE(Marked(0)) << "methane, lowest Tc";
  EXPECT_TRUE(Marked(1)) << "water";
  EXPECT_TRUE(Marked(2)) << "n-hexane, highest Tc besides water";
  for (const char* flag : {":Count.300", ":Count.301", ":Count.302", ":Count.303"})
    EXPECT_EQ(options.Value(VarDescription(flag)), 1.0) << flag;
  // A user-defined method afterwards keeps everything.
  options.Specify(VarDescription(":Count.302"), 0);
  options.Specify(VarDescription(":StabTestMethod.300"), StabilityTest::kUserDefined);
  EXPECT_EQ(options.Value(VarDescription(":Count.302")), 0.0);
  EXPECT_TRUE(Marked(0));
}

// A copied fluid package copies its options: the settings come along and the copy belongs to the new package.
TEST_F(StabilityTestObjectTest, CopyForAnotherPackage) {
  options.Specify(VarDescription(":StabTestMethod.300"), StabilityTest::kAll);
  options.Specify(VarDescription(":Count.301"), 0);
  options.Specify(VarDescription(":Increment.300"), 2);
  options.Specify(VarDescription(":Boolean.300"), 1);
  PackageObjects other(ThreeComponents(), 0, "FP-2");
  StabilityTest copy(options, other.package);
  EXPECT_EQ(copy.OwnerPackage(), other.package);
  EXPECT_EQ(copy.OwnerViewable(), other.package);
  EXPECT_EQ(copy.AttachedObject(VarDescription(":FluidPkg.300")), other.package);
  EXPECT_EQ(copy.GetName(), options.GetName());
  EXPECT_EQ(copy.test_type_, StabilityTest::kUserDefined);
  EXPECT_EQ(copy.max_phases_, 2u);
  EXPECT_EQ(copy.debug_trace_, 1);
  for (const char* flag : {":Count.300", ":Count.301", ":Count.302", ":Count.303"})
    EXPECT_EQ(copy.Value(VarDescription(flag)), options.Value(VarDescription(flag))) << flag;
  // The attributes are the new package's components' own.
  EXPECT_EQ(copy.Value(VarDescription(":Index.300.0")), 0.0);
  copy.Specify(VarDescription(":Increment.300"), 3);
  EXPECT_EQ(other.package->changed, 1);
  EXPECT_EQ(package.changed, 3) << "the source package saw only its own changes";
}

TEST_F(StabilityTestObjectTest, ComponentAttributesHaveOneDimensionOfTheComponentCount) {
  DimInfo dims;
  options.Dimensions(VarDescription(":Index.300"), dims);
  ASSERT_EQ(dims.NDims(), 1);
  EXPECT_EQ(dims.Size(0), 3);
  package.components.push_back({"Nitrogen", 13, 126.2, false});
  DimInfo more;
  options.Dimensions(VarDescription(":Index.300"), more);
  EXPECT_EQ(more.Size(0), 4);
}

TEST_F(StabilityTestObjectTest, MethodEnumeration) {
  std::vector<EnumEntry> entries;
  Viewable& object = options;  // asked as the framework asks any object
  ASSERT_TRUE(object.GetEnumInfo(VarDescription(":StabTestMethod.300"), entries));
  ASSERT_EQ(entries.size(), 6u);
  const char* labels[] = {"Minimal", "Standard", "Extended", "All", "User Defined", "Package Specific"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(entries[static_cast<std::size_t>(k)].value, k);
    EXPECT_EQ(entries[static_cast<std::size_t>(k)].label, Text(labels[k]));
  }
  EXPECT_FALSE(options.GetEnumInfo(VarDescription(":Increment.300"), entries));
  EXPECT_TRUE(entries.empty());
}

TEST_F(StabilityTestObjectTest, FluidPackageAttachmentIsTheOwningPackage) {
  EXPECT_EQ(options.AttachedObject(VarDescription(":FluidPkg.300")), &package);
  EXPECT_EQ(options.AttachedObject(VarDescription("FluidPkg.300:Count.300")), &package);
  EXPECT_EQ(options.AttachedObject(VarDescription("FluidPkg.301:")), nullptr);
  EXPECT_EQ(options.AttachedObject(VarDescription(":Count.300")), &options);
}

// The firm's air and gas packages keep their own stability handling: every setting but the package-specific
// method is refused with the trace message.
class StabilityTestFirmPackageTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ClearShown(); }
};

TEST_P(StabilityTestFirmPackageTest, SettingsAreRefusedExceptThePackageSpecificMethod) {
  PackageObjects objects(ThreeComponents(), GetParam());
  StabilityTest& options = *objects.options;
  const Text refusal = FindString("Trondelvix-Prop3StabTest");
  auto refusals = [&] {
    int count = 0;
    for (const ShownItem& item : ShownItems(ShownKind::kTrace)) count += item.text == refusal ? 1 : 0;
    return count;
  };
  options.Specify(VarDescription(":StabTestMethod.300"), StabilityTest::kStandard + 1);
  EXPECT_EQ(options.test_type_, StabilityTest::kStandard);
  EXPECT_EQ(refusals(), 1);
  options.Specify(VarDescription(":Count.302"), 1);
  EXPECT_EQ(options.Value(VarDescription(":Count.302")), 0.0);
  EXPECT_EQ(options.LastSpecification().moniker, Text(":Count.302")) << "the framework saw the refused value";
  options.Specify(VarDescription(":Index.300.0"), 1);
  EXPECT_EQ(options.Value(VarDescription(":Index.300.0")), 0.0);
  EXPECT_EQ(refusals(), 3);
  EXPECT_EQ(objects.package->changed, 0);

  options.Specify(VarDescription(":StabTestMethod.300"), StabilityTest::kPackageSpecific);
  EXPECT_EQ(options.test_type_, StabilityTest::kPackageSpecific);
  EXPECT_EQ(refusals(), 3);
  EXPECT_EQ(options.Value(VarDescription(":Count.300")), 0.0);
  EXPECT_EQ(options.Value(VarDescription(":Index.300.1")), 0.0);
  EXPECT_EQ(objects.package->changed, 1);
}

INSTANTIATE_TEST_SUITE_P(Packages, StabilityTestFirmPackageTest,
                         ::testing::Values(FlashOptionsOwner::kAirPackageType,
                                           FlashOptionsOwner::kGasPackageType),
                         [](const auto& info) { return info.param == 250 ? "Air" : "Gas"; });

TEST_F(StabilityTestObjectTest, ParameterTreeThroughTheInfoCallbackWithEnumerationTexts) {
  options.Specify(VarDescription(":StabTestMethod.300"), StabilityTest::kExtended);
  options.Specify(VarDescription(":Increment.300"), 2);
  CInfoCallback* callback = options.GetInfoCallback();
  ASSERT_EQ(callback, static_cast<CInfoCallback*>(&options));
  CSpecInfo tree;
  tree.SetOwner(&options);
  ASSERT_TRUE(callback->ConstructParams(tree));
  EXPECT_EQ(tree.TextValue("StabilityTestMethod"), Text("Extended"));
  ASSERT_TRUE(tree.Find("CompsToInitiateTest"));
  const HVector<Text>* names = tree.FindHVectorText("Component");
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(names->Size(), 3u);
  EXPECT_EQ((*names)[2], Text("n-Hexane"));

  PackageObjects other(ThreeComponents());
  ASSERT_TRUE(other.options->GetInfoCallback()->InitFrom(tree));
  EXPECT_EQ(other.options->test_type_, StabilityTest::kExtended);
  EXPECT_EQ(other.options->max_phases_, 2u);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(other.package->components[static_cast<std::size_t>(i)].attribute) << i;
  EXPECT_GT(other.package->changed, 0);
}

// ================================================================ store and recall through the registry

TEST(FlashOptionsRecordTest, RecordsCreateAndRecallObjects) {
  for (const ObjectTypeInfo* type : {&PhaseSorterHelperType(), &StabilityTestType()}) {
    EXPECT_FALSE(type->IsPlaceholder()) << type->Name().str();
    EXPECT_TRUE(type->CanCreateInstance()) << type->Name().str();
    EXPECT_TRUE(type->CanCreateForRecall()) << type->Name().str();
    EXPECT_TRUE(type->HasClassData()) << type->Name().str();
  }
  EXPECT_EQ(FindObjectType("PhaseSorterHelperObject"), &PhaseSorterHelper::Type());
  EXPECT_EQ(FindObjectType("StabilityTestObject"), &StabilityTest::Type());
  EXPECT_TRUE(StabilityTest::Type().IsA("SimulationObjectObject"));
}

TEST(FlashOptionsRecordTest, StoreAndRecallKeepTheSettingsAndTheOwningPackage) {
  std::vector<std::uint8_t> bytes;
  {
    PackageObjects objects(ThreeComponents(), 0, "Basis-1");
    PhaseSorterHelper& sorter = *objects.sorter;
    sorter.Specify(VarDescription(":Enum.300"), 1);
    sorter.Specify(VarDescription(":ExtraData.300"), 0.7);
    sorter.Specify(VarDescription(":Boolean.300.0"), 1);
    sorter.Specify(VarDescription(":Boolean.301.1"), 1);
    StabilityTest& options = *objects.options;
    options.Specify(VarDescription(":StabTestMethod.300"), StabilityTest::kExtended);
    options.Specify(VarDescription(":Count.301"), 0);
    options.Specify(VarDescription(":Increment.300"), 2);
    options.Specify(VarDescription(":Boolean.300"), 1);
    bytes = Store(objects.root);
  }

  RootObjectManager copy;
  ASSERT_TRUE(Recall(copy, bytes));
  auto* package = Find<OptionsTestPackage>(copy);
  auto* sorter = Find<PhaseSorterHelper>(copy);
  auto* options = Find<StabilityTest>(copy);
  ASSERT_NE(package, nullptr);
  ASSERT_NE(sorter, nullptr);
  ASSERT_NE(options, nullptr);

  EXPECT_EQ(sorter->OwnerViewable(), package);
  EXPECT_EQ(sorter->SortMethod(), 1);
  EXPECT_EQ(sorter->PrimaryThreshold(), 0.7);
  EXPECT_EQ(sorter->Length(), 3);
  EXPECT_EQ(sorter->Value(VarDescription(":Boolean.300.0")), 1.0);
  EXPECT_EQ(sorter->Value(VarDescription(":Boolean.301.1")), 1.0);
  EXPECT_EQ(sorter->Value(VarDescription(":Boolean.300.1")), 0.0);

  EXPECT_EQ(options->OwnerPackage(), package);
  EXPECT_EQ(options->AttachedObject(VarDescription(":FluidPkg.300")), package);
  EXPECT_EQ(options->GetName(), Text("Basis-1 Stability Test"));
  EXPECT_EQ(options->test_type_, StabilityTest::kUserDefined);
  EXPECT_EQ(options->max_phases_, 2u);
  EXPECT_EQ(options->debug_trace_, 0) << "the debug switch is not carried over";
  EXPECT_TRUE(options->init_deleted_);
  EXPECT_FALSE(options->init_average_);
  EXPECT_TRUE(options->init_ideal_gas_);
  EXPECT_TRUE(options->init_wilson_);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(options->ComponentAttribute(i)) << "attribute of component " << i;
}

// A sorter stored with more (or fewer) flags than its package has components keeps one flag per component
// once recalled: the sort reads the phase compositions over the flags.
TEST(FlashOptionsRecordTest, RecalledSorterFlagsFollowThePackageComponentCount) {
  for (const int stored : {5, 1}) {
    std::vector<std::uint8_t> bytes;
    {
      PackageObjects objects(ThreeComponents(), 0, "Basis-1");
      objects.sorter->Specify(VarDescription(":Enum.300"), 1);
      objects.sorter->SetComponentCount(stored);
      objects.sorter->Specify(VarDescription(":Boolean.300.0"), 1);
      bytes = Store(objects.root);
    }
    RootObjectManager copy;
    ASSERT_TRUE(Recall(copy, bytes));
    auto* sorter = Find<PhaseSorterHelper>(copy);
    ASSERT_NE(sorter, nullptr);
    EXPECT_EQ(sorter->Length(), 3) << stored;
    EXPECT_EQ(sorter->Liquid1Flag(0), 1) << stored;
    EXPECT_EQ(sorter->Liquid2Flag(2), 0) << stored;
  }
}

TEST(FlashOptionsRecordTest, OwnerReferenceToAnObjectThatIsNoFluidPackageIsRefused) {
  std::vector<std::uint8_t> bytes;
  {
    PackageObjects objects(ThreeComponents());
    objects.options->SetOwnerPackage(objects.sorter);
    bytes = Store(objects.root);
  }
  RootObjectManager copy;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  EXPECT_FALSE(copy.RecallObjects(file));
  EXPECT_NE(file.ErrorText().find("CompListObject"), std::string::npos) << file.ErrorText();
  EXPECT_EQ(copy.ObjectCount(), 0u) << "a failed recall leaves nothing behind";
}

TEST(FlashOptionsRecordTest, EveryCutOfAStoredPackageIsRefused) {
  std::vector<std::uint8_t> bytes;
  {
    PackageObjects objects(ThreeComponents());
    objects.sorter->Specify(VarDescription(":Enum.300"), 1);
    bytes = Store(objects.root);
  }
  for (std::size_t size = 0; size < bytes.size(); size += 7) {
    RootObjectManager copy;
    QuickBinaryFile file;
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    if (!file.OpenBytes(cut)) continue;
    EXPECT_FALSE(copy.RecallObjects(file)) << size;
    EXPECT_EQ(copy.ObjectCount(), 0u) << size;
  }
}

// Class data that no store writes: refused with a message, never taken in.
struct BadSorterRecordCase {
  std::string name;
  std::int32_t method;
  double threshold;
  std::string message;
};

class PhaseSorterHelperBadRecordTest : public ::testing::TestWithParam<BadSorterRecordCase> {};

TEST_P(PhaseSorterHelperBadRecordTest, Refused) {
  const BadSorterRecordCase& c = GetParam();
  BinaryFile out;
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(out.Write(c.method) && out.Write(c.threshold) && out.Write(std::int32_t{0}));
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(out.Bytes()));
  PhaseSorterHelper sorter;
  EXPECT_FALSE(sorter.RecallClassData(in));
  EXPECT_NE(in.ErrorText().find(c.message), std::string::npos) << in.ErrorText();
  EXPECT_GE(sorter.PrimaryThreshold(), 0.0);
  EXPECT_LE(sorter.PrimaryThreshold(), 1.0);
  EXPECT_TRUE(sorter.SortMethod() == 0 || sorter.SortMethod() == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Records, PhaseSorterHelperBadRecordTest,
    ::testing::Values(BadSorterRecordCase{"MethodTwo", 2, 0.5, "sort method"},
                      BadSorterRecordCase{"MethodNegative", -1, 0.5, "sort method"},
                      BadSorterRecordCase{"ThresholdAboveOne", 1, 1.5, "primary threshold"},
                      BadSorterRecordCase{"ThresholdNegative", 1, -0.1, "primary threshold"},
                      BadSorterRecordCase{"ThresholdNotANumber", 1, std::numeric_limits<double>::quiet_NaN(),
                                          "primary threshold"}),
    [](const auto& info) { return info.param.name; });

class StabilityTestBadRecordTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(StabilityTestBadRecordTest, MaximumPhasesOtherThanTwoOrThreeIsRefused) {
  BinaryFile out;
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(out.Write(std::int32_t{1}) && out.Write(std::int32_t{0}) && out.Write(GetParam()) &&
              out.Write(std::uint32_t{0}));
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(out.Write(std::uint8_t{1}));
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(out.Bytes()));
  StabilityTest options(nullptr);
  EXPECT_FALSE(options.RecallClassData(in, nullptr));
  EXPECT_NE(in.ErrorText().find("number of phases"), std::string::npos) << in.ErrorText();
  EXPECT_EQ(options.max_phases_, 3u);
}

INSTANTIATE_TEST_SUITE_P(Records, StabilityTestBadRecordTest, ::testing::Values(0u, 1u, 4u, 0xffffffffu));

}  // namespace
}  // namespace vexor
