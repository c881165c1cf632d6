#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "flowsheet/default_names.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/unit_op_factory.h"
#include "framework/messages.h"
#include "framework/settings.h"
#include "framework/trace.h"
#include "framework/var_description.h"

namespace vexor::testing {
namespace {

// ---------------------------------------------------------------- object types of the tests

class PlainObject : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

// An operation that owns a sub-flowsheet, as template operations do.
class SubFlowsheetOwner : public FlowSheetObject {
 public:
  SubFlowsheetOwner(Viewable* owner, const ObjectTypeInfo& type) : FlowSheetObject(owner, type) {
    sub_ = std::make_unique<FlowSheet>(this, "SUB");
  }
  ~SubFlowsheetOwner() override { sub_.reset(); }
  FlowSheet* GetSubFlowSheet() const override { return sub_.get(); }

 private:
  std::unique_ptr<FlowSheet> sub_;
};

FactoryTypeInfo MakeType(const char* name, const char* parent, std::vector<std::string> supports,
                         CreateInstanceFn create = &CreateWithOwner<PlainObject>) {
  return FactoryTypeInfo({.name = name,
                          .class_name = "PlainObject",
                          .parent = parent,
                          .supports = std::move(supports),
                          .factory_type = true,
                          .create = create});
}

const FactoryTypeInfo kMaterial = MakeType("FsTestMaterialStreamObject", "MaterialStreamObject", {});
const FactoryTypeInfo kEnergy = MakeType("FsTestEnergyStreamObject", "EnergyStreamObject", {});
const FactoryTypeInfo kPump = MakeType("FsTestPumpObject", "PumpOpObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kValve = MakeType("FsTestValveObject", "ValveOpObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kHeater = MakeType("FsTestHeaterObject", "HeaterOpObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kAdjust = MakeType("FsTestAdjustObject", "AdjustObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kSheet =
    MakeType("FsTestSpreadSheetObject", "SpreadSheetOpObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kTank = MakeType("FsTestTankObject", "TankOpObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kSep3 = MakeType("FsTestSep3Object", "Sep3OpObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kOtherOp = MakeType("FsTestOtherOpObject", "UnitOpObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kCondenser =
    MakeType("FsTestTotalCondenserObject", "TotalCondenserObject", {"FlowsheetEnabledType"});
const FactoryTypeInfo kTemplate =
    MakeType("FsTestTemplateObject", "TemplateOpObject", {"FlowsheetEnabledType", "FlowShtOwnerObject"},
             &CreateWithOwner<SubFlowsheetOwner>);

std::vector<std::string> ErrorKeys() {
  std::vector<std::string> keys;
  for (const ShownItem& item : ShownItems(ShownKind::kError)) keys.push_back(item.key.str());
  return keys;
}

class FlowSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearShown();
    main_ = CreateMainFlowSheet(case_);
  }
  void TearDown() override { main_.reset(); }

  std::string Create(const ObjectTypeInfo& type, const char* name = "") {
    FlowSheetObject* object = main_->CreateNewFlowObject(&type, name);
    return object == nullptr ? std::string("<none>") : object->GetName().str();
  }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
};

// ---------------------------------------------------------------- the main flowsheet

TEST_F(FlowSheetTest, MainFlowsheetOwnsTheCasesMainSolver) {
  EXPECT_EQ(main_->GetName(), "Main");
  ASSERT_NE(main_->GetSolver(), nullptr);
  EXPECT_EQ(main_->GetSolver()->GetName(), "Main_Solver");
  EXPECT_EQ(case_.MainSolver(), main_->GetSolver());
  EXPECT_EQ(case_.ActiveSolver(), main_->GetSolver());
  EXPECT_EQ(main_->DefaultCalcLevel(), 2500);
  EXPECT_EQ(main_->Case(), &case_);
  // A rename does not rename the solver.
  main_->SetName("Plant");
  EXPECT_EQ(main_->GetSolver()->GetName(), "Main_Solver");
}

TEST_F(FlowSheetTest, DestroyingTheFlowsheetReleasesItsSolverFromTheCase) {
  main_->CreateNewFlowObject(&kPump, "");
  main_.reset();
  EXPECT_EQ(case_.MainSolver(), nullptr);
  EXPECT_EQ(case_.ActiveSolver(), nullptr);
  EXPECT_TRUE(case_.Solvers().empty());
}

TEST_F(FlowSheetTest, ObjectsUseTheirFlowsheetsSolverAndLevel) {
  main_->CreateNewFlowObject(&kPump, "");
  FlowSheetObject* pump = main_->LastObjectCreated();
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(pump->GetFlowSheet(), main_.get());
  EXPECT_EQ(pump->Solver(), main_->GetSolver());
  EXPECT_EQ(pump->DefaultCalcLevel(), 500);
}

// ---------------------------------------------------------------- default names

TEST_F(FlowSheetTest, DefaultNamesCountPerNameSpace) {
  EXPECT_EQ(Create(kMaterial), "1");
  EXPECT_EQ(Create(kMaterial), "2");
  EXPECT_EQ(Create(kPump), "100");
  EXPECT_EQ(Create(kValve), "101");   // unit operations share one name space
  EXPECT_EQ(Create(kEnergy), "100");  // streams are another name space
  EXPECT_EQ(Create(kSheet), "SPRDSHT-1");
}

TEST_F(FlowSheetTest, DefaultNamesReuseTheFirstFreeNumber) {
  Create(kMaterial, "1");
  Create(kMaterial, "3");
  EXPECT_EQ(Create(kMaterial), "2");
  EXPECT_EQ(Create(kMaterial), "4");
}

TEST_F(FlowSheetTest, EnergyStreamSkipsANameAMaterialStreamBears) {
  Create(kMaterial, "100");
  EXPECT_EQ(Create(kEnergy), "101");
}

TEST_F(FlowSheetTest, StreamAndOperationMayShareANameButTwoStreamsMayNot) {
  EXPECT_EQ(Create(kMaterial, "FEED"), "FEED");
  EXPECT_EQ(Create(kPump, "FEED"), "FEED");
  ClearShown();
  EXPECT_EQ(Create(kEnergy, "FEED"), "<none>");
  EXPECT_EQ(ErrorKeys(), std::vector<std::string>{"FlowObjectNameInUse"});
  EXPECT_EQ(Create(kValve, "FEED"), "<none>");
  EXPECT_EQ(main_->NStreams(), 1U);
  EXPECT_EQ(main_->NOpers(), 1U);
}

TEST_F(FlowSheetTest, UserFormatsWithoutPlaceholderAndFractionalFirstNumbers) {
  const NameFormatRow& row = *FindDefaultNameRow("MaterialStream");
  SetConfigString(row.setting, "FEED", false);
  SetConfigReal(std::string(row.setting) + "First", 7.9, false);
  EXPECT_EQ(Create(kMaterial), "FEED-7");
  EXPECT_EQ(Create(kMaterial), "FEED-8");
  SetConfigString(row.setting, FindString(row.format_key).str(), false);
  SetConfigReal(std::string(row.setting) + "First", row.first_number, false);
}

TEST_F(FlowSheetTest, ExtensionChoiceOverridesTheTableAndSearchesUnitOperations) {
  AddUniqueOpNameHook(
      [](const ObjectTypeInfo* type, const Text&) { return type == &kMaterial ? Text("Pump") : Text(); });
  Create(kPump, "100");
  EXPECT_EQ(Create(kMaterial), "101");
  ClearUniqueOpNameHooks();
}

// ---------------------------------------------------------------- creation rules

TEST_F(FlowSheetTest, ColumnOnlyTypeIsRefusedWithItsMessage) {
  EXPECT_FALSE(main_->CanSupportObjectType(&kCondenser));
  EXPECT_EQ(Create(kCondenser), "<none>");
  EXPECT_EQ(ErrorKeys(), std::vector<std::string>{"UnitOpOnlyInColumn"});
  EXPECT_EQ(main_->NObjects(&FlowSheetObject::Type()), 0U);
  std::vector<const ObjectTypeInfo*> allowed;
  main_->GetAllowedObjectTypes(allowed);
  EXPECT_EQ(std::count(allowed.begin(), allowed.end(), &kCondenser), 0);
  EXPECT_EQ(std::count(allowed.begin(), allowed.end(), &kPump), 1);
  EXPECT_EQ(std::count(allowed.begin(), allowed.end(), &kMaterial), 1);
}

TEST_F(FlowSheetTest, FactoriesByTypeIdentity) {
  EXPECT_EQ(main_->GetObjectFactory(FindObjectType("StreamObject")), &TheStreamFactory());
  EXPECT_EQ(main_->GetObjectFactory(FindObjectType("UnitOpObject")), &TheUnitOpFactory());
  EXPECT_EQ(main_->GetObjectFactory(FindObjectType("MaterialStreamObject")), nullptr);
}

TEST_F(FlowSheetTest, GetFlowObjFindsOrCreates) {
  Viewable* pump = main_->GetFlowObj(&kPump, "P1", false);
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(main_->GetFlowObj(&kPump, "P1", false), pump);
  // The name taken as a type derived from the asked type: a valve with a default name.
  Viewable* valve = main_->GetFlowObj(FindObjectType("UnitOpObject"), "FsTestValveObject", true);
  ASSERT_NE(valve, nullptr);
  EXPECT_TRUE(valve->IsA(&kValve));
  EXPECT_EQ(valve->GetName(), "100");
  EXPECT_EQ(main_->FindObject(&ViewableObjectType(), "P1"), pump);
}

TEST_F(FlowSheetTest, CaseRestrictionRefusesCreation) {
  case_.SetAccessMode(1);
  EXPECT_EQ(Create(kPump), "<none>");
  EXPECT_EQ(ErrorKeys(), std::vector<std::string>{"NotAllowedInRuntimeVexor"});
  case_.SetAccessMode(0);
  EXPECT_EQ(Create(kPump), "100");
}

TEST_F(FlowSheetTest, PreferredFeedOnlyWithAutoCreateAndARequestedMaterialStream) {
  Create(kMaterial);
  EXPECT_EQ(main_->PreferredFeed(), nullptr);
  main_->SetACMode(FlowSheet::kAttachDownstream);
  Create(kMaterial);
  FlowSheetObject* first = main_->LastObjectCreated();
  EXPECT_EQ(main_->PreferredFeed(), first);
  Create(kMaterial);
  EXPECT_EQ(main_->PreferredFeed(), first);
  // The preferred feed is forgotten when the stream dies.
  ASSERT_TRUE(first->Message("Delete"));
  EXPECT_EQ(main_->PreferredFeed(), nullptr);
  EXPECT_EQ(main_->NStreams(), 2U);
}

// ---------------------------------------------------------------- sub-flowsheets

TEST_F(FlowSheetTest, FindSubFlowsheetSearchesEveryDepth) {
  auto* outer = dynamic_cast<SubFlowsheetOwner*>(main_->CreateNewFlowObject(&kTemplate, ""));
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->GetName(), "TPL1");
  FlowSheet* level1 = outer->GetSubFlowSheet();
  level1->SetName("tpl-1");
  auto* inner = dynamic_cast<SubFlowsheetOwner*>(level1->CreateNewFlowObject(&kTemplate, ""));
  ASSERT_NE(inner, nullptr);
  inner->GetSubFlowSheet()->SetName("Deep");

  EXPECT_EQ(main_->FindSubFlowsheet("TPL-1"), level1);
  EXPECT_EQ(main_->FindSubFlowsheet("deep"), inner->GetSubFlowSheet());
  EXPECT_EQ(level1->FindSubFlowsheet("tpl-1"), nullptr);
  EXPECT_EQ(main_->FindSubFlowsheet("none"), nullptr);
  EXPECT_EQ(inner->GetSubFlowSheet()->ParentFlowSheet(), level1);
  EXPECT_EQ(level1->ParentFlowSheet(), main_.get());
  EXPECT_EQ(level1->GetSolver()->GetName(), "SUB_Solver");

  // Names are unique per flowsheet only; the deep search finds objects below.
  level1->CreateNewFlowObject(&kPump, "100");
  EXPECT_EQ(Create(kPump), "100");
  EXPECT_NE(main_->FindFlowObj("UnitOpObject", "100", true), nullptr);
  EXPECT_EQ(main_->CountFlowObjectsOfType(&kPump, true), 2);
  EXPECT_EQ(main_->CountFlowObjectsOfType(&kPump, false), 1);
}

// ---------------------------------------------------------------- the lock

TEST_F(FlowSheetTest, LockKeepsOnlyASaltedDigest) {
  const Text password("Secret-Pa55");
  main_->SpecifyText(VarDescription(":LockPassword"), password);
  ASSERT_TRUE(main_->IsLocked());
  EXPECT_EQ(main_->Value(VarDescription(":Boolean.450")), 1.0);
  const std::string digest = main_->LockDigest().str();
  EXPECT_EQ(digest.rfind("$argon2id$", 0), 0U) << digest;
  EXPECT_EQ(digest.find(password.str()), std::string::npos);
  EXPECT_EQ(main_->LastSpecification().text.str().find(password.str()), std::string::npos);
  // A second password does not replace the first; a salt makes each digest different.
  main_->SpecifyText(VarDescription(":LockPassword"), "other");
  EXPECT_EQ(main_->LockDigest().str(), digest);

  main_->SpecifyText(VarDescription(":UnLockPassword"), "secret-pa55");  // case counts
  EXPECT_TRUE(main_->IsLocked());
  main_->SpecifyText(VarDescription(":UnLockPassword"), password);
  EXPECT_FALSE(main_->IsLocked());
  EXPECT_EQ(main_->LockDigest().str(), digest);  // the digest stays stored

  main_->SpecifyText(VarDescription(":LockPassword"), password);
  EXPECT_NE(main_->LockDigest().str(), digest);
  EXPECT_EQ(ErrorKeys(), (std::vector<std::string>{"FSLocked", "FSUnLocked", "FSLocked"}));
}

TEST_F(FlowSheetTest, EmptyPasswordDoesNotLock) {
  main_->SpecifyText(VarDescription(":LockPassword"), "");
  EXPECT_FALSE(main_->IsLocked());
  EXPECT_TRUE(main_->LockDigest().IsEmpty());
}

struct LockCase {
  const char* name;
  const ObjectTypeInfo* type;
  bool create;
  bool reconnect;
};

class FlowSheetLockTest : public FlowSheetTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(FlowSheetLockTest, LockedFlowsheetAllowsOnlyTheListedTypes) {
  const LockCase& c = GetParam();
  ASSERT_TRUE(main_->Lock("pw"));
  EXPECT_EQ(main_->AllowCreateDelete(c.type), c.create);
  EXPECT_EQ(main_->AllowChangeConnectivity(c.type), c.reconnect);
  EXPECT_EQ(Create(*c.type) != "<none>", c.create);
  if (!c.create) {
    EXPECT_EQ(ErrorKeys(), std::vector<std::string>{"NotAllowedInRuntimeVexor"});
  }
  ASSERT_TRUE(main_->Unlock("pw"));
  EXPECT_TRUE(main_->AllowCreateDelete(c.type));
  EXPECT_TRUE(main_->AllowChangeConnectivity(c.type));
}

INSTANTIATE_TEST_SUITE_P(Types, FlowSheetLockTest,
                         ::testing::Values(LockCase{"Heater", &kHeater, false, false},
                                           LockCase{"Stream", &kMaterial, false, false},
                                           LockCase{"Adjust", &kAdjust, true, true},
                                           LockCase{"SpreadSheet", &kSheet, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetTest, LockRestrictsObjectDescriptionsOnly) {
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kPump, "");
  FlowSheetObject* sheet = main_->CreateNewFlowObject(&kSheet, "");
  const VarDescription real(":Temperature.501.0");
  const VarDescription object("MaterialStream.500:");
  EXPECT_FALSE(main_->VariableAccessRestricted(pump, object));
  ASSERT_TRUE(main_->Lock("pw"));
  EXPECT_FALSE(main_->VariableAccessRestricted(pump, real));
  EXPECT_TRUE(main_->VariableAccessRestricted(pump, VarDescription(":MaterialStream.500")));
  EXPECT_FALSE(main_->VariableAccessRestricted(sheet, VarDescription(":MaterialStream.500")));
  EXPECT_FALSE(main_->VariableAccessRestricted(nullptr, VarDescription(":MaterialStream.500")));
}

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

// ---------------------------------------------------------------- the name search alone

struct FreeNameCase {
  const char* name;
  const char* format;
  int first;
  std::vector<std::string> taken;
  const char* expected;
};

class FlowSheetDefaultNameTest : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(FlowSheetDefaultNameTest, FirstFreeName) {
  const FreeNameCase& c = GetParam();
  const Text name = FirstFreeName(c.format, c.first, [&](const Text& candidate) {
    return std::find(c.taken.begin(), c.taken.end(), candidate.str()) != c.taken.end();
  });
  EXPECT_EQ(name.str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FlowSheetDefaultNameTest,
    ::testing::Values(FreeNameCase{"PlainNumber", "%d", 1, {}, "1"},
                      FreeNameCase{"HundredsForOperations", "%d", 100, {"100", "102"}, "101"},
                      FreeNameCase{"WordGetsANumber", "FEED", 1, {"FEED-1"}, "FEED-2"},
                      FreeNameCase{"PrefixedFormat", "TPL%d", 1, {"TPL1"}, "TPL2"},
                      FreeNameCase{"NegativeStart", "N%d", -1, {"N-1"}, "N0"},
                      FreeNameCase{"FormatThatIgnoresTheNumberStillEnds", "%%d", 1, {"%d"}, "%d-1"},
                      FreeNameCase{"FixedNameAndItsFirstNumberTaken", "%%d", 1, {"%d", "%d-1"}, "%d-2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
  const char* name;
  const char* type;
  const char* stem;
  const char* collision;
};

class FlowSheetNameRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(FlowSheetNameRowTest, TypeSelectsItsRow) {
  const RowCase& c = GetParam();
  Text collision;
  const NameFormatRow& row = SelectDefaultNameRow(FindObjectType(c.type), &collision);
  EXPECT_STREQ(row.stem, c.stem);
  EXPECT_EQ(collision.str(), c.collision);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FlowSheetNameRowTest,
    ::testing::Values(RowCase{"Energy", "FsTestEnergyStreamObject", "EnergyStream", "StreamObject"},
                      RowCase{"Material", "FsTestMaterialStreamObject", "MaterialStream", "StreamObject"},
                      RowCase{"PlainStream", "StreamObject", "MaterialStream", "StreamObject"},
                      RowCase{"Tank", "FsTestTankObject", "Tank", "UnitOpObject"},
                      RowCase{"ThreePhase", "FsTestSep3Object", "3phaseSeparator", "UnitOpObject"},
                      RowCase{"Unknown", "FsTestOtherOpObject", "DefaultUnitOp", "UnitOpObject"},
                      RowCase{"Independent", "IndependentVarObject", "IndependentVar",
                              "IndependentVarObject"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlowSheetNameRowsTest, GroupRowsAndTheirExceptions) {
  const auto& rows = DefaultNameRows();
  ASSERT_EQ(rows.size(), 80U);
  EXPECT_STREQ(rows.front().stem, "MaterialStream");
  EXPECT_STREQ(rows.back().stem, "PetroleumExpertsGAP");
  int start_at_one = 0;
  for (const NameFormatRow& row : rows) start_at_one += row.first_number == 1 ? 1 : 0;
  EXPECT_EQ(start_at_one, 22);
  EXPECT_STREQ(FindDefaultNameRow("PipesimLink")->format_key, "PSLinkNameFormat");
  EXPECT_STREQ(FindDefaultNameRow("PipesimLink")->setting, "PipesimLinkName");
  EXPECT_STREQ(FindDefaultNameRow("ControllerMPC")->label_key, "ControllersMPC");
  EXPECT_STREQ(FindDefaultNameRow("BooleanLatch")->label_key, "BooleanLatchs");
  EXPECT_EQ(FindDefaultNameRow("EnergyStream")->first_number, 100);
  // Every default format is in the message table and numbers its names.
  for (const NameFormatRow& row : rows) {
    EXPECT_NE(FindString(row.format_key).str().find("%d"), std::string::npos) << row.format_key;
    EXPECT_NE(FindString(row.label_key).str(), row.label_key) << row.label_key;
  }
}

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

// ---------------------------------------------------------------- commands

TEST_F(FlowSheetTest, CreateCommandMakesTheNamedTypeAndTheFirstStreamIsPreferredFeed) {
  main_->SetACMode(FlowSheet::kAttachDownstream);
  ASSERT_TRUE(main_->Message("create FsTestMaterialStream"));  // word in any case, "Object" may be left off
  FlowSheetObject* stream = main_->LastObjectCreated();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->GetName(), "1");
  EXPECT_EQ(main_->PreferredFeed(), stream);
  ASSERT_TRUE(main_->Message("Create FsTestPumpObject P-7"));
  EXPECT_EQ(main_->LastObjectCreated()->GetName(), "P-7");
  EXPECT_EQ(main_->PreferredFeed(), stream);
}

TEST_F(FlowSheetTest, CreateCommandWithoutTypeUsesThePickedTypeOnce) {
  EXPECT_FALSE(main_->Message("Create"));
  EXPECT_EQ(main_->NObjects(&FlowSheetObject::Type()), 0U);
  main_->SetPickedObjectType(&kPump);
  EXPECT_TRUE(main_->Message("Create"));
  EXPECT_EQ(main_->PickedObjectType(), nullptr);  // not kept
  EXPECT_FALSE(main_->Message("Create"));
  main_->SetPickedObjectType(&kPump);
  main_->SetKeepSelection(true);
  EXPECT_TRUE(main_->Message("Create"));
  EXPECT_TRUE(main_->Message("Create"));
  EXPECT_EQ(main_->NOpers(), 3U);
}

TEST_F(FlowSheetTest, CreateCommandRefusalsCreateNothing) {
  EXPECT_FALSE(main_->Message("Create NoSuchTypeObject"));
  EXPECT_FALSE(main_->Message("Create FsTestTotalCondenserObject"));
  main_->Lock("pw");
  EXPECT_FALSE(main_->Message("Create FsTestHeaterObject"));
  EXPECT_TRUE(main_->Message("Create FsTestAdjustObject"));
  EXPECT_EQ(main_->NObjects(&FlowSheetObject::Type()), 1U);
}

TEST_F(FlowSheetTest, ModeAndMultipleDeleteCommands) {
  ASSERT_TRUE(main_->Message("InsertOpUp"));
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kInsertUpstream);
  ASSERT_TRUE(main_->Message("insertopdown"));
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kInsertDownstream);
  ASSERT_TRUE(main_->Message("StartMultipleDelete"));
  EXPECT_TRUE(main_->GetSolver()->Holding());
  ASSERT_TRUE(main_->Message("EndMultipleDelete"));
  EXPECT_FALSE(main_->GetSolver()->Holding());
}

// ---------------------------------------------------------------- sub-flowsheet life cycle

TEST_F(FlowSheetTest, SubFlowsheetJoinsTheCasesListOnceAndLeavesItWhenItGoes) {
  FlowSheetObject* owner = main_->CreateNewFlowObject(&kTemplate, "");
  ASSERT_NE(owner, nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  EXPECT_EQ(std::count(case_.FlowSheets().begin(), case_.FlowSheets().end(), sub), 1);
  // The main flowsheet is listed by the case itself, not by its own construction.
  EXPECT_EQ(std::count(case_.FlowSheets().begin(), case_.FlowSheets().end(), main_.get()), 0);
  ASSERT_TRUE(main_->DestroyHeldObject(*owner));
  EXPECT_EQ(std::count(case_.FlowSheets().begin(), case_.FlowSheets().end(), sub), 0);
}

TEST(FlowSheetLifeCycleTest, GoingSubFlowsheetLeavesEveryStackOfItsParentsSolver) {
  // Without a case, no solver is told of a going object but the parent's.
  FlowSheet parent(nullptr, "P");
  FlowSheetObject* owner = parent.CreateNewFlowObject(&kTemplate, "");
  ASSERT_NE(owner, nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  FlowSheetSolver* solver = parent.GetSolver();
  solver->PushForgetStack(sub);
  solver->PushCalcStatusStack(sub);
  ASSERT_TRUE(solver->ObjectOnForgetStack(sub));
  ASSERT_TRUE(parent.DestroyHeldObject(*owner));
  EXPECT_TRUE(solver->ForgetStackContents().empty());
  EXPECT_TRUE(solver->CalcStatusStackContents().empty());
}

TEST_F(FlowSheetTest, GoingFlowsheetEmptiesItsSolversListsFirst) {
  FlowSheetObject* owner = main_->CreateNewFlowObject(&kTemplate, "");
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kPump, "");
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(pump, nullptr);
  // An object of the main flowsheet queued on the sub-flowsheet's solver is no longer marked as queued
  // once that solver is gone, so it can be queued again.
  owner->GetSubFlowSheet()->GetSolver()->PushForgetStack(pump);
  ASSERT_TRUE(pump->OnForgetStack());
  ASSERT_TRUE(main_->DestroyHeldObject(*owner));
  EXPECT_FALSE(pump->OnForgetStack());
}

TEST(FlowSheetLifeCycleTest, GoingSubFlowsheetTheCaseWorksInMovesTheCaseToItsParent) {
  SimulationCase the_case;
  FlowSheet* main = the_case.SetMainFlowSheet(CreateMainFlowSheet(the_case));
  ASSERT_NE(main, nullptr);
  FlowSheetObject* owner = main->CreateNewFlowObject(&kTemplate, "");
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(the_case.EnterBuildEnvironment(owner->GetSubFlowSheet()));
  ASSERT_EQ(the_case.ActiveFlowsheet(), owner->GetSubFlowSheet());
  ASSERT_TRUE(main->DestroyHeldObject(*owner));
  EXPECT_EQ(the_case.ActiveFlowsheet(), main);
  EXPECT_EQ(the_case.ActiveSolver(), main->GetSolver());
}

}  // namespace
}  // namespace vexor::testing
