#include "framework/object_type_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "framework/object_factory.h"
#include "framework/viewable.h"

namespace vexor {
namespace {

// A small hierarchy registered only in this test program:
//   TestBaseObject (class TestBase) <- TestMidObject (TestMid) <- TestLeafObject (TestLeaf, factory)
//   TestLeafObject supports TestKindA; TestKindA supports TestKindB (kinds have no class).
//   TestOtherObject (TestOther, factory) derives from ViewableObject directly.
class TestBase : public Viewable {
 public:
  TestBase(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) {}
  explicit TestBase(ObjectInstanceInfo& info) : Viewable(info) {}
};

int g_store_calls = 0;
bool StoreMid(Viewable&, BinaryFile&) {
  ++g_store_calls;
  return true;
}
bool FailFixUp(Viewable&) { return false; }

const ObjectTypeInfo kTestKindB({.name = "TestKindB"});
const ObjectTypeInfo kTestKindA({.name = "TestKindA", .supports = {"TestKindB"}});
const ObjectTypeInfo kTestBase({.name = "TestBaseObject",
                                .class_name = "TestBase",
                                .parent = "ViewableObject",
                                .tag = "tbase",
                                .variables = {{":Temperature.500", 1, kDirectionFeed, {}}}});
const ObjectTypeInfo kTestMid(
    {.name = "TestMidObject",
     .class_name = "TestMid",
     .parent = "TestBaseObject",
     .tag = "tmid",
     .revision = 7,
     .type_code = 0x3A01,
     .variables = {{"MaterialStream.300.[]", kVariableKindAttachment, kDirectionProduct, {-1}}},
     .create_for_recall = &CreateForRecall<TestBase>,
     .store = &StoreMid,
     .recall_fix_up = &FailFixUp});
const FactoryTypeInfo kTestLeaf({.name = "TestLeafObject",
                                 .class_name = "TestLeaf",
                                 .parent = "TestMidObject",
                                 .tag = "tleaf",
                                 .display_name = "Leaf",
                                 .supports = {"TestKindA"},
                                 .create = &CreateWithOwner<TestBase>,
                                 .create_for_recall = &CreateForRecall<TestBase>});
const FactoryTypeInfo kTestOther({.name = "TestOtherObject",
                                  .class_name = "TestOther",
                                  .parent = "ViewableObject",
                                  .create = &CreateWithOwner<TestBase>});
const ObjectTypeInfo kTestOld({.name = "TestRetiredObject",
                               .class_name = "TestRetired",
                               .parent = "TestBaseObject",
                               .supports = {"OldObjectType"},
                               .create = &CreateWithOwner<TestBase>,
                               .create_for_recall = &CreateForRecall<TestBase>});
const ObjectTypeInfo kTestDead({.name = "TestDeadObject",
                                .parent = "TestBaseObject",
                                .kind = TypeRecordKind::kDead,
                                .create_for_recall = &CreateForRecall<TestBase>});
// A placeholder and a real record of the same name: the real one must win whatever the order.
const ObjectTypeInfo kTestShadowPlaceholder({.name = "TestShadowObject",
                                             .class_name = "Shadow",
                                             .kind = TypeRecordKind::kPlaceholder});
const ObjectTypeInfo kTestShadowReal({.name = "TestShadowObject",
                                      .class_name = "Shadow",
                                      .parent = "TestBaseObject"});
const ObjectTypeInfo kTestExtension({.name = "TestExtensionObject",
                                     .parent = "TestBaseObject",
                                     .extension_type = true});
const ObjectTypeInfo kTestExtensionChild({.name = "TestExtensionChildObject",
                                          .parent = "TestExtensionObject"});

struct IsACase {
  const char* test_name;
  const char* type;
  const char* other;
  bool is_a;
  bool exactly;
  bool supports;
};

class ObjectTypeInfoIsATest : public ::testing::TestWithParam<IsACase> {};

TEST_P(ObjectTypeInfoIsATest, AnswersByLineageAndSupportedTypes) {
  const IsACase& c = GetParam();
  const ObjectTypeInfo* type = FindObjectType(c.type);
  ASSERT_NE(type, nullptr) << c.type;
  EXPECT_EQ(type->IsA(c.other), c.is_a);
  EXPECT_EQ(type->IsExactly(c.other), c.exactly);
  EXPECT_EQ(type->SupportsType(c.other), c.supports);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, ObjectTypeInfoIsATest,
    ::testing::Values(
        IsACase{"Itself", "TestLeafObject", "TestLeafObject", true, true, false},
        IsACase{"Parent", "TestLeafObject", "TestMidObject", true, false, false},
        IsACase{"Grandparent", "TestLeafObject", "TestBaseObject", true, false, false},
        IsACase{"FrameworkRoot", "TestLeafObject", "ViewableObject", true, false, false},
        IsACase{"SupportedKind", "TestLeafObject", "TestKindA", true, false, true},
        IsACase{"KindOfSupportedKind", "TestLeafObject", "TestKindB", true, false, true},
        IsACase{"ParentIsNotDerived", "TestMidObject", "TestLeafObject", false, false, false},
        IsACase{"ParentLacksChildsKind", "TestMidObject", "TestKindA", false, false, false},
        IsACase{"Sibling", "TestOtherObject", "TestBaseObject", false, false, false},
        IsACase{"UnknownName", "TestLeafObject", "NoSuchTypeObject", false, false, false},
        IsACase{"KindIsAItself", "TestKindA", "TestKindA", true, true, false},
        IsACase{"KindIsASupportedKind", "TestKindA", "TestKindB", true, false, true},
        IsACase{"PlaceholderChain", "MaterialStreamObject", "FlowSheetObjectObject", true, false, false},
        IsACase{"PlaceholderSupport", "SolvableObjectObject", "FluidPkgOwnerObject", true, false, true},
        IsACase{"FlowsheetSupportsOwner", "FlowShtObject", "FluidPkgOwnerObject", true, false, true}),
    [](const auto& info) { return std::string(info.param.test_name); });

TEST(ObjectTypeInfoTest, RecordCarriesItsFields) {
  const ObjectTypeInfo* mid = FindObjectType("TestMidObject");
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->ClassName(), "TestMid");
  EXPECT_EQ(mid->Tag(), "tmid");
  EXPECT_EQ(mid->Revision(), 7);
  EXPECT_EQ(mid->Branch(), kTrunkBranch);
  EXPECT_EQ(mid->TypeCode(), 0x3A01);
  EXPECT_EQ(mid->OldTypeNumber(), kNoOldTypeNumber);
  EXPECT_EQ(mid->Parent(), FindObjectType("TestBaseObject"));
  EXPECT_EQ(FindObjectTypeByCode(0x3A01), mid);
  EXPECT_EQ(FindObjectTypeByClass("testmid"), mid);
}

TEST(ObjectTypeInfoTest, VariablesOfTheTypeComeBeforeThoseOfItsAncestors) {
  const auto vars = FindObjectType("TestLeafObject")->GetVariables();
  ASSERT_EQ(vars.size(), 2u);
  EXPECT_EQ(vars[0].moniker, "MaterialStream.300.[]");
  EXPECT_EQ(vars[0].kind, kVariableKindAttachment);
  EXPECT_EQ(vars[0].direction, kDirectionProduct);
  EXPECT_EQ(vars[0].dimensions, std::vector<int>{-1});
  EXPECT_EQ(vars[1].moniker, ":Temperature.500");
  EXPECT_EQ(vars[1].direction, kDirectionFeed);
}

TEST(ObjectTypeInfoTest, RealRecordHidesPlaceholderOfTheSameName) {
  const ObjectTypeInfo* found = FindObjectType("TestShadowObject");
  EXPECT_EQ(found, &kTestShadowReal);
  EXPECT_FALSE(found->IsPlaceholder());
  const auto all = AllObjectTypes();
  EXPECT_EQ(std::count(all.begin(), all.end(), &kTestShadowPlaceholder), 0);
}

TEST(ObjectTypeInfoTest, PlaceholderThatSaysMoreWinsOverABareOne) {
  const ObjectTypeInfo bare({.name = "TestTwicePlaceholderObject", .kind = TypeRecordKind::kPlaceholder});
  const ObjectTypeInfo informative({.name = "TestTwicePlaceholderObject",
                                    .class_name = "Twice",
                                    .parent = "TestBaseObject",
                                    .kind = TypeRecordKind::kPlaceholder});
  EXPECT_EQ(FindObjectType("TestTwicePlaceholderObject"), &informative);
}

TEST(ObjectTypeInfoTest, SecondRealRecordOfANameIsReportedAndNotFound) {
  const auto before = RegistryProblems().size();
  {
    const ObjectTypeInfo duplicate({.name = "TestBaseObject", .class_name = "Impostor"});
    EXPECT_EQ(FindObjectType("TestBaseObject"), &kTestBase);
    EXPECT_EQ(RegistryProblems().size(), before + 1);
  }
  EXPECT_EQ(FindObjectType("TestBaseObject"), &kTestBase);
}

TEST(ObjectTypeInfoTest, BadTagIsReported) {
  const auto before = RegistryProblems().size();
  const ObjectTypeInfo bad({.name = "TestBadTagObject", .tag = "TooLongTag"});
  EXPECT_EQ(RegistryProblems().size(), before + 1);
}

TEST(ObjectTypeInfoTest, RecordLeavesRegistryWhenDestroyed) {
  {
    const ObjectTypeInfo temporary({.name = "TestTemporaryObject"});
    EXPECT_TRUE(RegisteredObjectType("TestTemporaryObject"));
  }
  EXPECT_FALSE(RegisteredObjectType("TestTemporaryObject"));
}

TEST(ObjectTypeInfoTest, ParentCycleDoesNotHang) {
  const ObjectTypeInfo a(
      {.name = "TestCycleAObject", .parent = "TestCycleBObject", .supports = {"TestCycleAObject"}});
  const ObjectTypeInfo b({.name = "TestCycleBObject", .parent = "TestCycleAObject"});
  EXPECT_TRUE(a.IsA(&b));
  EXPECT_FALSE(a.IsA("ViewableObject"));
  EXPECT_LE(a.Lineage().size(), 2u);
}

TEST(ObjectTypeInfoTest, RetiredAndExtensionTypes) {
  EXPECT_TRUE(kTestOld.IsOldObjectType());
  EXPECT_FALSE(kTestOld.IsDeadObjectType());
  EXPECT_TRUE(kTestDead.IsDeadObjectType());
  EXPECT_FALSE(kTestBase.IsOldObjectType());
  EXPECT_TRUE(kTestExtensionChild.ExtensionObjectType());
  EXPECT_FALSE(kTestBase.ExtensionObjectType());
}

struct CreateCase {
  const char* test_name;
  const char* type;
  bool creates;
  bool creates_for_recall;
};

class ObjectTypeInfoCreateTest : public ::testing::TestWithParam<CreateCase> {};

TEST_P(ObjectTypeInfoCreateTest, CreatesOnlyWhatTheRecordAllows) {
  const CreateCase& c = GetParam();
  const ObjectTypeInfo* type = FindObjectType(c.type);
  ASSERT_NE(type, nullptr);
  Viewable owner;
  auto object = type->CreateInstance(&owner);
  EXPECT_EQ(object != nullptr, c.creates);
  if (object) {
    EXPECT_EQ(object->GetObjectTypeInfo(), type);
    EXPECT_EQ(object->OwnerViewable(), &owner);
  }
  ObjectInstanceInfo info{nullptr, &owner, nullptr, Text()};
  auto recalled = type->CreateInstanceForRecall(info);
  EXPECT_EQ(recalled != nullptr, c.creates_for_recall);
  if (recalled) {
    EXPECT_EQ(recalled->GetObjectTypeInfo(), type);
  }
}

INSTANTIATE_TEST_SUITE_P(Registry, ObjectTypeInfoCreateTest,
                         ::testing::Values(CreateCase{"Factory", "TestLeafObject", true, true},
                                           CreateCase{"RecallOnly", "TestMidObject", false, true},
                                           CreateCase{"Kind", "TestKindA", false, false},
                                           CreateCase{"Placeholder", "MaterialStreamObject", false, false},
                                           CreateCase{"OldTypeRecallsButNeverCreates", "TestRetiredObject",
                                                      true, true},
                                           CreateCase{"DeadType", "TestDeadObject", false, false}),
                         [](const auto& info) { return std::string(info.param.test_name); });

TEST(ObjectTypeInfoTest, ClassLevelHooksRunOnlyTheirOwnLevel) {
  Viewable object;
  // The hooks of this test never touch the file: any storage stands in for it.
  alignas(std::max_align_t) unsigned char storage[256] = {};
  BinaryFile& no_file_ref = *reinterpret_cast<BinaryFile*>(storage);
  BinaryFile* no_file = &no_file_ref;
  g_store_calls = 0;
  EXPECT_TRUE(kTestMid.StoreClassData(object, *no_file));
  EXPECT_EQ(g_store_calls, 1);
  EXPECT_TRUE(kTestLeaf.StoreClassData(object, *no_file));  // the leaf level has no hook of its own
  EXPECT_EQ(g_store_calls, 1);
  EXPECT_FALSE(kTestMid.RecallFixUp(object));
  EXPECT_TRUE(kTestLeaf.RecallFixUp(object));
  EXPECT_TRUE(kTestMid.HasClassData());
  EXPECT_FALSE(kTestLeaf.HasClassData());
}

struct StoredNameCase {
  const char* test_name;
  const char* stored_name;
  const char* expected_class;  // null: nothing is created
};

class ObjectFactoryRecallTest : public ::testing::TestWithParam<StoredNameCase> {};

TEST_P(ObjectFactoryRecallTest, StoredTypeNameGivesObjectOrUnknownPlaceholder) {
  const StoredNameCase& c = GetParam();
  ObjectInstanceInfo info;
  auto object = CreateForRecallByName(c.stored_name, info);
  if (c.expected_class == nullptr) {
    EXPECT_EQ(object, nullptr);
    return;
  }
  ASSERT_NE(object, nullptr);
  EXPECT_NE(object->CastToClassType(c.expected_class), nullptr);
  if (auto* unknown = dynamic_cast<UnknownObjectInstance*>(object.get())) {
    EXPECT_EQ(unknown->StoredTypeName(), c.stored_name);
  }
}

INSTANTIATE_TEST_SUITE_P(Registry, ObjectFactoryRecallTest,
                         ::testing::Values(StoredNameCase{"Registered", "TestLeafObject", "TestLeaf"},
                                           StoredNameCase{"Unregistered", "NoSuchTypeObject",
                                                          "UnknownObjectInstance"},
                                           StoredNameCase{"PlaceholderWithoutClass", "MaterialStreamObject",
                                                          "UnknownObjectInstance"},
                                           StoredNameCase{"Empty", "", "UnknownObjectInstance"},
                                           StoredNameCase{"Dead", "TestDeadObject", nullptr}),
                         [](const auto& info) { return std::string(info.param.test_name); });

TEST(ObjectFactoryTest, OffersOnlyFactoryTypesOfItsBase) {
  ObjectFactory factory("TestBaseObject");
  const auto types = factory.Types();
  EXPECT_NE(std::find(types.begin(), types.end(), &kTestLeaf), types.end());
  EXPECT_EQ(std::find(types.begin(), types.end(), &kTestOther), types.end());  // not a TestBase
  EXPECT_EQ(std::find(types.begin(), types.end(), &kTestMid), types.end());    // not a factory type
  Viewable owner;
  EXPECT_EQ(factory.Create(&owner, "TestOtherObject"), nullptr);
  auto leaf = factory.Create(&owner, "TestLeafObject");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->OwnerViewable(), &owner);
}

TEST(ObjectFactoryTest, SecondTypeNarrowsTheOffer) {
  EXPECT_TRUE(ObjectFactory("TestBaseObject", "TestKindB").Offers(&kTestLeaf));
  EXPECT_FALSE(ObjectFactory("ViewableObject", "TestKindB").Offers(&kTestOther));
}

// Every type record that engine code names so far must be findable, as a real record or a placeholder.
class ObjectTypeNamedTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ObjectTypeNamedTest, IsRegistered) { EXPECT_NE(FindObjectType(GetParam()), nullptr) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(
    Registry, ObjectTypeNamedTest,
    ::testing::Values(
        "ViewableObject", "StoredListObject", "UnknownObjectInstanceObject", "OldObjectType",
        "DeadObjectType", "EnvelopeForLetterType", "DocumentObject", "SessionObject", "SimCaseObject",
        "SimulationObjectObject", "SolvableObjectObject", "FluidPkgOwnerObject", "UtilityObject",
        "MaterialStreamObject", "EnergyStreamObject", "StreamObject", "FlowSheetObjectObject",
        "FlowShtObject", "ColumnFlowSheetObject", "UnitOpObject", "EquipmentObject", "LogicalOpObject",
        "SpreadSheetCellObject", "BoundaryStreamInfoObject", "HeatExOpObject", "LngOpObject",
        "HeaterCoolerOpObject", "BalanceOpObject", "OptObject", "LumperDelumperOpObject", "BasicSepOpObject",
        "MassBalOpObject", "ComHydraulicOpObject", "TemplateBaseOpObject", "SequenceEventObject",
        "EventLogicObject", "ProcessDataTableObject", "TimeStepMonitorObject", "TemplateInfoObject",
        "ColumnTemplateInfoObject", "CompListObject", "PropPkgObject", "OLIPropPkgObject", "SubstanceObject",
        "BlackOilSubstanceObject", "AbstractCompObject", "CompObject", "VelgrinSolvableObjectObject",
        "EnhancedHoldupViewObject", "MLEUnitOpObject", "VelgrinInterfaceObject", "FlowsheetEnabledType",
        "FlowShtOwnerObject", "UnitOpFilterType", "LogicalFilterType", "HeatTransferFilterType",
        "PipingFilterType", "SubFlowsheetFilterType", "UpstreamOpFilterType"),
    [](const auto& info) { return std::string(info.param); });

TEST(ObjectTypeInfoTest, RegistryHasNoProblemsFromTheLibrary) {
  // Problems this test program causes on purpose name test records; any other is a library fault.
  for (const Text& problem : RegistryProblems()) {
    EXPECT_NE(problem.str().find("\"Test"), std::string::npos) << problem.str();
  }
}

}  // namespace
}  // namespace vexor
