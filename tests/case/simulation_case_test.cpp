#include "case/simulation_case.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/solvable_test_objects.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/sim_adj_manager.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/questions.h"
#include "framework/registered_file_type.h"
#include "framework/settings.h"
#include "framework/trace.h"

namespace vexor {
namespace {

using testing::TestHolder;
using testing::TestObject;
using testing::TestStream;

// Counts what the case asks of its session.
class FakeSession : public CaseSessionLink {
 public:
  void PlayNextScriptCommand(double /*time*/) override { ++script_steps; }
  void SaveRecoveryFile(SimulationCase& /*the_case*/) override { ++recovery_saves; }
  bool ForcedStore() const override { return forced; }
  bool PlayingScript() const override { return playing; }
  int BuildNumber() const override { return 1234; }

  int script_steps = 0;
  int recovery_saves = 0;
  bool forced = false;
  bool playing = false;
};

// ---------------------------------------------------------------- construction

TEST(SimulationCaseTest, NewCaseOwnsAnActiveMainFlowsheetAndTheSimAdjManager) {
  auto the_case = SimulationCase::CreateNew();
  EXPECT_EQ(the_case->GetName(), FindString("Case"));
  EXPECT_EQ(the_case->DocumentType(), "SIM");
  EXPECT_FALSE(the_case->IsTemplateCase());
  FlowSheet* main = the_case->CaseFlowSht();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetName(), FindString("Main"));
  EXPECT_EQ(the_case->ActiveFlowsheet(), main);
  EXPECT_EQ(the_case->MainSolver(), main->GetSolver());
  EXPECT_EQ(the_case->ActiveSolver(), main->GetSolver());
  EXPECT_TRUE(main->GetSolver()->IsActive());
  EXPECT_EQ(the_case->FlowSheets(), std::vector<FlowSheet*>{main});
  // The case is the root object manager that holds the main flowsheet.
  EXPECT_EQ(the_case->ObjectManagerPtr(), the_case.get());
  EXPECT_TRUE(the_case->OwnsObject(main));
  ASSERT_NE(the_case->SimAdjManagerIfAny(), nullptr);
  EXPECT_EQ(the_case->SimAdjManagerIfAny()->CaseLink(), the_case.get());
  ASSERT_NE(the_case->GetCaseReaderOptions(), nullptr);
  EXPECT_TRUE(the_case->GetCaseReaderOptions()->GetFPInteractionData());
  EXPECT_EQ(the_case->FileStructureRevision(), 7);
  EXPECT_EQ(the_case->WebModelPeriod(), 5000.0);
  EXPECT_EQ(the_case->WebPageName(), "/VexorWebDemo/VexorWebDemoDynamic");
  EXPECT_EQ(the_case->WebModelName(), "My Web Model");
  EXPECT_EQ(the_case->BrowserObjectDescription().GetMoniker(), ":FlowSheetObject.300.[]");
  EXPECT_EQ(the_case->BrowserFlowSheet(), main);
}

TEST(SimulationCaseTest, TheTypeRecordCreatesNewCasesAndRecallShells) {
  std::unique_ptr<Viewable> made = SimulationCase::Type().CreateInstance(nullptr);
  auto* the_case = dynamic_cast<SimulationCase*>(made.get());
  ASSERT_NE(the_case, nullptr);
  EXPECT_NE(the_case->CaseFlowSht(), nullptr);

  ObjectInstanceInfo info;
  info.type = &SimulationCase::Type();
  SimulationCase shell(info);
  EXPECT_EQ(shell.CaseFlowSht(), nullptr);
  EXPECT_EQ(shell.ActiveFlowsheet(), nullptr);
  EXPECT_EQ(shell.ActiveSolver(), nullptr);
  EXPECT_EQ(shell.GetName(), FindString("Case"));
  EXPECT_EQ(shell.BuildCreatedIn(), 1000000);
  ASSERT_NE(shell.GetCaseReaderOptions(), nullptr);
}

TEST(SimulationCaseTest, AnUnregisteredDocumentTypeMakesASimCase) {
  SimulationCase the_case("NoSuchType", nullptr);
  EXPECT_EQ(the_case.DocumentType(), "SIM");
  EXPECT_FALSE(the_case.IsTemplateCase());
}

// A registered template file type that creates the main flowsheet of a template case.
class TemplateFileType : public RegisteredFileType {
 public:
  TemplateFileType() : RegisteredFileType("TSTTPL", "Template", ".tpl") {}
  std::unique_ptr<Viewable> Create(Viewable* owner, const Text& text) override {
    return std::make_unique<FlowSheet>(owner, text);
  }
};

TEST(SimulationCaseTest, ATemplateTypeMakesATemplateCaseNamedAfterItsCaseTitle) {
  TemplateFileType file_type;
  ASSERT_TRUE(file_type.Registered());
  SimulationCase the_case("TSTTPL", nullptr);
  EXPECT_TRUE(the_case.IsTemplateCase());
  EXPECT_EQ(the_case.DocumentType(), "TSTTPL");
  ASSERT_NE(the_case.CaseFlowSht(), nullptr);
  EXPECT_EQ(the_case.GetName(), FindString(the_case.CaseFlowSht()->GetCaseTitle().str()));
  EXPECT_EQ(the_case.MainSolver(), the_case.CaseFlowSht()->GetSolver());
}

// ---------------------------------------------------------------- tolerances and builds

struct ToleranceRow {
  const char* name;
  int type;
  double tolerance;
};

class SimulationCaseToleranceTest : public ::testing::TestWithParam<ToleranceRow> {};

TEST_P(SimulationCaseToleranceTest, ErrorToleranceFollowsTheTable) {
  SimulationCase the_case;
  EXPECT_DOUBLE_EQ(the_case.ErrorTolerance(GetParam().type), GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Types, SimulationCaseToleranceTest,
                         ::testing::Values(ToleranceRow{"First", 0, 0.01}, ToleranceRow{"Type3", 3, 0.1},
                                           ToleranceRow{"Type4", 4, 10.0}, ToleranceRow{"Type6", 6, 1.0},
                                           ToleranceRow{"Last", 9, 0.0001},
                                           ToleranceRow{"PastTheEnd", 10, -32767.0},
                                           ToleranceRow{"Negative", -1, -32767.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulationCaseTest, BuildZeroMakesTheOldestBuildEmptyForGood) {
  SimulationCase the_case;
  the_case.HasBuildCreatedIn(1500);
  EXPECT_EQ(the_case.BuildCreatedIn(), 1500);
  the_case.HasBuildCreatedIn(2000);
  EXPECT_EQ(the_case.BuildCreatedIn(), 1500);
  the_case.HasBuildCreatedIn(0);
  EXPECT_EQ(the_case.BuildCreatedIn(), -32767);
  the_case.HasBuildCreatedIn(5);
  EXPECT_EQ(the_case.BuildCreatedIn(), -32767);
}

// ---------------------------------------------------------------- flowsheet list and managers

TEST(SimulationCaseTest, RemovingFlowsheetsAnswersWhetherAnyRemain) {
  auto the_case = SimulationCase::CreateNew();
  FlowSheet second(nullptr, "Sub");
  the_case->AddFlowSheetToList(&second);
  EXPECT_TRUE(the_case->RemoveFlowSheetFromList(&second));
  EXPECT_FALSE(the_case->RemoveFlowSheetFromList(the_case->CaseFlowSht()));
  EXPECT_FALSE(the_case->RemoveFlowSheetFromList(&second));
}

TEST(SimulationCaseTest, TheMainFlowsheetRefusesADeleteCommand) {
  auto the_case = SimulationCase::CreateNew();
  FlowSheet* main = the_case->CaseFlowSht();
  EXPECT_FALSE(main->Message("Delete"));
  EXPECT_EQ(the_case->CaseFlowSht(), main);
}

TEST(SimulationCaseTest, ADeletedSimAdjManagerIsMadeAgainOnDemand) {
  auto the_case = SimulationCase::CreateNew();
  the_case->DeleteSimAdjManager();
  EXPECT_EQ(the_case->SimAdjManagerIfAny(), nullptr);
  SimAdjManager* again = the_case->GetSimAdjManager();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->CaseLink(), the_case.get());
  EXPECT_TRUE(the_case->HoldsObject(again));
}

class NullRecycle : public SimultaneousRecycle {
 public:
  bool IsConverged(bool /*flag*/) const override { return true; }
  bool AtIterationLimit() const override { return false; }
  bool Step() override { return false; }
  void SetRestart() override {}
  int CalcLevel() const override { return 500; }
};

TEST(SimulationCaseTest, TheSimAdjLinkAnswersTheActiveSolverAndRegisteredRecycles) {
  SimulationCase empty;
  EXPECT_EQ(empty.ActiveSolverHost(), nullptr);
  auto the_case = SimulationCase::CreateNew();
  EXPECT_EQ(the_case->ActiveSolverHost(), dynamic_cast<SimultaneousSolverHost*>(the_case->ActiveSolver()));
  NullRecycle recycle;
  the_case->AddSimultaneousRecycle(&recycle);
  the_case->AddSimultaneousRecycle(&recycle);
  EXPECT_EQ(the_case->SimultaneousRecycles(), std::vector<SimultaneousRecycle*>{&recycle});
  the_case->RemoveSimultaneousRecycle(&recycle);
  EXPECT_TRUE(the_case->SimultaneousRecycles().empty());
}

// ---------------------------------------------------------------- destruction

class SimulationCaseShutDownTest : public ::testing::TestWithParam<bool> {};

TEST_P(SimulationCaseShutDownTest, DestroyingTheCaseStopsEverySolverAndHoldsThemUnlessReadingATemplate) {
  const bool reading_template = GetParam();
  auto the_case = std::make_unique<SimulationCase>();
  auto first = std::make_unique<FlowSheetSolver>(the_case.get());
  auto second = std::make_unique<FlowSheetSolver>(the_case.get());
  the_case->SetReadingTemplateCaseFlag(reading_template);
  the_case.reset();
  for (FlowSheetSolver* solver : {first.get(), second.get()}) {
    EXPECT_TRUE(solver->ShutDownSolver());
    EXPECT_EQ(solver->Holding(), !reading_template);
    EXPECT_EQ(solver->Case(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(ReadingTemplate, SimulationCaseShutDownTest, ::testing::Bool());

// ---------------------------------------------------------------- specification bracket and solving

// A case with an active solver of its own and objects on it.
class SimulationCaseSolveTest : public ::testing::Test {
 protected:
  SimulationCaseSolveTest() {
    solver_ = std::make_unique<FlowSheetSolver>(&case_);
    case_.SetMainSolver(solver_.get());
    case_.SetActiveSolver(solver_.get());
    solver_->SetActiveFlag(true);
    case_.SetSessionLink(&session_);
  }
  ~SimulationCaseSolveTest() override {
    holder_.Clear();
    solver_.reset();
  }

  TestStream* Stream(const std::string& name) { return holder_.Make<TestStream>(&case_, name); }

  FakeSession session_;
  SimulationCase case_;
  std::unique_ptr<FlowSheetSolver> solver_;
  TestHolder holder_;
};

TEST_F(SimulationCaseSolveTest, NestedSpecificationsSolveOnceAtTheOutermostEnd) {
  TestStream* stream = Stream("S");
  case_.StartSpec();
  case_.StartSpec();
  EXPECT_TRUE(case_.UserHasSpecd());
  stream->HasBeenModified(true, true);
  case_.EndSpec();
  EXPECT_EQ(stream->Executions(), 0);
  EXPECT_TRUE(case_.SpecInProgress());
  case_.EndSpec();
  const int executions = stream->Executions();
  EXPECT_GT(executions, 0);
  EXPECT_FALSE(case_.SpecInProgress());
  EXPECT_FALSE(case_.UserHasSpecd());
  EXPECT_FALSE(solver_->NeedsToRun());
  // The completed solve lets the script go on.
  EXPECT_EQ(session_.script_steps, 1);
  // A bracket without changes solves nothing more and lets the script go on again.
  case_.StartSpec();
  case_.EndSpec();
  EXPECT_EQ(stream->Executions(), executions);
  EXPECT_EQ(session_.script_steps, 2);
}

TEST_F(SimulationCaseSolveTest, EndSpecWithNothingToSolveLetsTheScriptContinue) {
  case_.StartSpec();
  case_.EndSpec();
  EXPECT_EQ(session_.script_steps, 1);
}

TEST_F(SimulationCaseSolveTest, EndSpecWithoutAnActiveSolverOnlyClearsTheFlag) {
  case_.SetActiveSolver(nullptr);
  case_.StartSpec();
  case_.EndSpec();
  EXPECT_FALSE(case_.SpecInProgress());
  EXPECT_EQ(session_.script_steps, 0);
}

TEST_F(SimulationCaseSolveTest, WaitForSolveToFinishAnswersAtOnceWhenWaitingIsPointless) {
  EXPECT_TRUE(case_.WaitForSolveToFinish(SimulationCase::kNoTimeLimit));  // nothing to do
  TestStream* stream = Stream("S");
  stream->HasBeenModified(true, true);
  ASSERT_TRUE(solver_->NeedsToRun());
  EXPECT_TRUE(case_.WaitForSolveToFinish(0));  // a limit of 0 does not wait
  EXPECT_EQ(stream->Executions(), 0);
}

TEST_F(SimulationCaseSolveTest, WaitForSolveToFinishRunsTheRequestedSolve) {
  TestStream* stream = Stream("S");
  solver_->Holding(true);
  stream->HasBeenModified(true, true);
  // On hold with pending work: nothing keeps the wait going.
  EXPECT_TRUE(case_.WaitForSolveToFinish(SimulationCase::kNoTimeLimit));
  EXPECT_EQ(stream->Executions(), 0);
  solver_->Holding(false);
  solver_->SolveTask();
  EXPECT_TRUE(case_.WaitForSolveToFinish(SimulationCase::kNoTimeLimit));
  EXPECT_GT(stream->Executions(), 0);
  EXPECT_FALSE(solver_->NeedsToRun());
}

TEST_F(SimulationCaseSolveTest, WaitForSolveToFinishWithWorkNoOneWillRunDoesNotHang) {
  TestStream* stream = Stream("S");
  stream->HasBeenModified(true, true);
  ASSERT_TRUE(solver_->NeedsToRun());
  // No solve was asked for and the solver is not on hold: nothing pending can change its state.
  EXPECT_FALSE(case_.WaitForSolveToFinish(SimulationCase::kNoTimeLimit));
}

TEST_F(SimulationCaseSolveTest, WaitForSolveToFinishInDynamicsAnswersAtOnce) {
  TestStream* stream = Stream("S");
  stream->HasBeenModified(true, true);
  case_.Dynamic(true, false);
  EXPECT_TRUE(case_.WaitForSolveToFinish(SimulationCase::kNoTimeLimit));
}

TEST_F(SimulationCaseSolveTest, ADeferredRecoverySaveIsMadeWhenTheSolveCompletes) {
  case_.SetDynamicFlag(false);
  // Not solving: an automatic store goes ahead.
  EXPECT_TRUE(case_.PrepareForDocumentStore(true));
  EXPECT_FALSE(case_.RecoverySavePending());
  case_.SolveCompleted();
  EXPECT_EQ(session_.recovery_saves, 0);
  EXPECT_EQ(session_.script_steps, 1);
}

// A stream that runs a hook while it is calculated (the main solver is solving then).
class HookStream : public TestStream {
 public:
  HookStream(Viewable* owner, const std::string& name) : TestStream(owner, name) {}
  void Execute() override {
    TestStream::Execute();
    if (hook) hook();
  }
  std::function<void()> hook;
};

TEST_F(SimulationCaseSolveTest, StoresDuringASolveAreRefusedOrDeferredToTheSolvesEnd) {
  auto* stream = holder_.Make<HookStream>(&case_, "S");
  case_.SetCaseFileName("plant.vsc");
  solver_->SetName("Main_Solver");
  bool user_store = true;
  bool automatic_store = true;
  stream->hook = [&] {
    if (!solver_->IsSolving()) return;
    user_store = case_.PrepareForDocumentStore(false);
    automatic_store = case_.PrepareForDocumentStore(true);
  };
  ClearShown();
  stream->HasBeenModified(true, true);
  case_.StartSpec();
  case_.EndSpec();
  ASSERT_GT(stream->Executions(), 0);
  EXPECT_FALSE(user_store);
  EXPECT_FALSE(automatic_store);
  const std::vector<ShownItem> errors = ShownItems(ShownKind::kError);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front().key, "MainSolverStoreReady");
  EXPECT_NE(errors.front().text.str().find("plant.vsc"), std::string::npos);
  EXPECT_NE(errors.front().text.str().find("Main_Solver"), std::string::npos);
  // The deferred recovery save was made when the solve completed, once.
  EXPECT_EQ(session_.recovery_saves, 1);
  EXPECT_FALSE(case_.RecoverySavePending());
  case_.SolveCompleted();
  EXPECT_EQ(session_.recovery_saves, 1);
}

TEST_F(SimulationCaseSolveTest, AForcedStoreShutsTheSolversDownAndGoesAhead) {
  session_.forced = true;
  EXPECT_TRUE(case_.PrepareForDocumentStore(false));
  EXPECT_TRUE(solver_->Holding());
  EXPECT_TRUE(solver_->ShutDownSolver());
}

TEST_F(SimulationCaseSolveTest, AnAutomaticStoreInTheBasisIsRefused) {
  case_.SetEnvironment(SimulationCase::kEnvBasis);
  EXPECT_FALSE(case_.PrepareForDocumentStore(true));
  EXPECT_TRUE(case_.PrepareForDocumentStore(false));
}

class SimulationCaseQuickCheckTest : public ::testing::TestWithParam<int> {
 protected:
  SimulationCaseQuickCheckTest() { SetConfigData("DynWizQuickCheck", 0, false); }
  ~SimulationCaseQuickCheckTest() override {
    SetConfigData("ConfirmSSDyn", 0, false);
    SetConfigData("DynWizQuickCheck", 1, false);
    ResetDefaultAnswers();
  }
};

TEST_P(SimulationCaseQuickCheckTest, TheSwitchToDynamicsIsConfirmedOnlyWhenAskedAndConfigured) {
  SimulationCase the_case;
  SetDefaultAnswer("SwitchToDyn", GetParam());
  SetConfigData("ConfirmSSDyn", 0, false);
  EXPECT_TRUE(the_case.DynWizardQuickCheck(true));  // both settings off: no question
  SetConfigData("ConfirmSSDyn", 1, false);
  EXPECT_TRUE(the_case.DynWizardQuickCheck(false));
  EXPECT_EQ(the_case.DynWizardQuickCheck(true), GetParam() == kAnswerYes);
}

INSTANTIATE_TEST_SUITE_P(Answers, SimulationCaseQuickCheckTest, ::testing::Values(kAnswerYes, kAnswerNo));

TEST_F(SimulationCaseSolveTest, UpdateHistoriansMarksTimeZeroAndPlaysTheScript) {
  case_.UpdateHistorians(0.0);
  EXPECT_NE(case_.EnvironmentFlags() & 0x400u, 0u);
  case_.UpdateHistorians(5.0);
  EXPECT_EQ(case_.EnvironmentFlags() & 0x400u, 0u);
  EXPECT_EQ(session_.script_steps, 2);
}

// ---------------------------------------------------------------- dynamic mode

TEST(SimulationCaseDynamicTest, SwitchingModesSetsTheMainDynamicSolverAndTheMark) {
  auto the_case = SimulationCase::CreateNew();
  DynamicFlowSheetSolver* dyn = the_case->MainSolver()->GetOwnDynamicSolver();
  ASSERT_NE(dyn, nullptr);
  the_case->Dynamic(true, false);
  EXPECT_TRUE(the_case->DynamicFlag());
  EXPECT_TRUE(the_case->DocumentDynamicMark());
  EXPECT_TRUE(dyn->DynamicMode());
  EXPECT_TRUE(the_case->Dynamic());
  // Already in dynamics: nothing happens, not even to a mode changed behind the case's back.
  dyn->SetDynamicMode(false);
  the_case->Dynamic(true, true);
  EXPECT_FALSE(dyn->DynamicMode());
  the_case->Dynamic(false, false);
  EXPECT_FALSE(the_case->DynamicFlag());
  EXPECT_FALSE(the_case->DocumentDynamicMark());
}

// ---------------------------------------------------------------- fluid-package owners

TEST(SimulationCaseFPOTest, OwnersAreRegisteredOnceAndSpreadsheetCellsNever) {
  SimulationCase the_case;
  TestHolder holder;
  TestStream* a = holder.Make<TestStream>(&the_case, "A");  // registers itself
  const std::uint32_t changes = the_case.FPOChangeCount();
  the_case.AddFPO(a);
  EXPECT_EQ(the_case.FPOCount(), 1U);
  EXPECT_EQ(the_case.FPOChangeCount(), changes);
  EXPECT_EQ(the_case.FPOwnerPtr(a), 0);

  TestObject* cell = holder.Make<TestObject>(nullptr, testing::TestUtilityType(), "Cell");
  static const ObjectTypeInfo kCellType(
      {.name = "SimCaseTestCellObject", .class_name = "SimCaseTestCell", .parent = "SpreadSheetCellObject"});
  TestObject* real_cell = holder.Make<TestObject>(nullptr, kCellType, "C1");
  the_case.AddFPO(real_cell);
  EXPECT_FALSE(the_case.IsFPO(real_cell));
  the_case.RemoveFPO(cell);  // not registered: nothing changes
  EXPECT_EQ(the_case.FPOChangeCount(), changes);
  EXPECT_EQ(the_case.FPOwnerPtr(cell), -32767);
  holder.Clear();
  EXPECT_EQ(the_case.FPOCount(), 0U);
}

TEST(SimulationCaseFPOTest, TheFirstRemovalWhileTheCaseIsDeletedClearsTheRegister) {
  SimulationCase the_case;
  TestHolder holder;
  TestStream* a = holder.Make<TestStream>(&the_case, "A");
  holder.Make<TestStream>(&the_case, "B");
  ASSERT_EQ(the_case.FPOCount(), 2U);
  the_case.SetBeingRemoved(true);
  the_case.RemoveFPO(a);
  EXPECT_EQ(the_case.FPOCount(), 0U);
  the_case.SetBeingRemoved(false);
}

// ---------------------------------------------------------------- utilities

std::unique_ptr<Viewable> MakeTestUtility(Viewable* owner, const ObjectTypeInfo& type) {
  return std::make_unique<TestObject>(owner, type, "");
}

const ObjectTypeInfo& CaseUtilityType() {
  static const ObjectTypeInfo type({.name = "SimCaseTestUtilityObject",
                                    .class_name = "SimCaseTestUtility",
                                    .parent = "UtilityObject",
                                    .type_code = 0xC5A1,
                                    .display_name = "Envelope",
                                    .factory_type = true,
                                    .create = &MakeTestUtility});
  return type;
}

const ObjectTypeInfo& OtherUtilityType() {
  static const ObjectTypeInfo type({.name = "SimCaseTestOtherUtilityObject",
                                    .class_name = "SimCaseTestOtherUtility",
                                    .parent = "UtilityObject",
                                    .display_name = "Table",
                                    .factory_type = true,
                                    .create = &MakeTestUtility});
  return type;
}

TEST(SimulationCaseUtilityTest, NewUtilitiesAreNumberedAfterTheirTypesDisplayName) {
  SimulationCase the_case;
  Viewable* first = the_case.CreateUtility(&CaseUtilityType());
  Viewable* second = the_case.CreateUtility(&CaseUtilityType());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetName(), "Envelope-1");
  EXPECT_EQ(second->GetName(), "Envelope-2");
  EXPECT_EQ(the_case.GetUtilityObjects().size(), 2U);
  // A free, non-empty name stays.
  first->SetName("Mine");
  the_case.UniqueUtilityName(first);
  EXPECT_EQ(first->GetName(), "Mine");
  // A taken name does not.
  second->SetName("mine");
  the_case.UniqueUtilityName(second);
  EXPECT_EQ(second->GetName(), "Envelope-1");
}

TEST(SimulationCaseUtilityTest, FindThenCreateMatchesTypeAndNameAndRefusedTypesMakeNothing) {
  SimulationCase the_case;
  Viewable* envelope = the_case.FindThenCreateUtility(&CaseUtilityType(), "Shared");
  ASSERT_NE(envelope, nullptr);
  EXPECT_EQ(the_case.FindThenCreateUtility(&CaseUtilityType(), "SHARED"), envelope);
  Viewable* table = the_case.FindThenCreateUtility(&OtherUtilityType(), "Shared");
  ASSERT_NE(table, nullptr);
  EXPECT_NE(table, envelope);
  EXPECT_EQ(the_case.CreateUtility(&testing::TestStreamType()), nullptr);
  the_case.SetAccessMode(1);
  EXPECT_EQ(the_case.CreateUtility(&CaseUtilityType()), nullptr);
}

// A utility named by its type code: only the code itself names the type (a number past the codes' range
// does not wrap around onto a registered code).
TEST(SimulationCaseUtilityTest, CreateByTypeCodeTakesOnlyRegisteredCodes) {
  SimulationCase the_case;
  const int code = CaseUtilityType().TypeCode();
  ASSERT_GT(code, 0);
  EXPECT_TRUE(the_case.Message(Text("Create " + std::to_string(code))));
  ASSERT_EQ(the_case.GetUtilityObjects().size(), 1U);
  for (const std::string& number : {std::to_string(code + 65536), std::string("-1"), std::string("1e300")}) {
    EXPECT_FALSE(the_case.Message(Text("Create " + number))) << number;
  }
  EXPECT_EQ(the_case.GetUtilityObjects().size(), 1U);
}

// The chosen find-filter type as a real value: a value that is no type code changes nothing.
TEST(SimulationCaseVariableTest, FindFilterTypeFromAValueThatIsNoTypeCode) {
  SimulationCase the_case;
  const ObjectTypeInfo* utility = &CaseUtilityType();
  the_case.Specify(VarDescription(":ObjectType.300.1"), utility->TypeCode());
  EXPECT_EQ(the_case.FindFilterType(), utility);
  for (const double value : {std::nan(""), utility->TypeCode() + 65536.0, 1e300, utility->TypeCode() + 0.5}) {
    the_case.Specify(VarDescription(":ObjectType.300.1"), value);
    EXPECT_EQ(the_case.FindFilterType(), nullptr) << value;
  }
}

TEST(SimulationCaseUtilityTest, AUtilityDeletedByCommandLeavesTheList) {
  SimulationCase the_case;
  Viewable* utility = the_case.CreateUtility(&CaseUtilityType());
  ASSERT_NE(utility, nullptr);
  EXPECT_TRUE(utility->Message("Delete"));
  EXPECT_TRUE(the_case.GetUtilityObjects().empty());
}

TEST(SimulationCaseUtilityTest, CreateCommandMakesAUtilityOfTheNamedType) {
  SimulationCase the_case;
  ASSERT_EQ(CaseUtilityType().Name(), "SimCaseTestUtilityObject");  // registered before it is named
  EXPECT_TRUE(the_case.Message("CreateAndView SimCaseTestUtilityObject"));
  ASSERT_EQ(the_case.GetUtilityObjects().size(), 1U);
  EXPECT_EQ(the_case.GetUtilityObjects()[0]->ViewCalls().size(), 1U);
  EXPECT_FALSE(the_case.Message("Create NoSuchTypeObject"));
}

// ---------------------------------------------------------------- environments

TEST(SimulationCaseEnvironmentTest, EnvironmentsSetTheirFlagWordsAndOnlyBuildEnvironmentsBuild) {
  auto the_case = SimulationCase::CreateNew();
  EXPECT_TRUE(the_case->IsBuildEnvironment(2));  // the argument is not looked at
  EXPECT_TRUE(the_case->Message("EnterBasis"));
  EXPECT_EQ(the_case->Environment(), SimulationCase::kEnvBasis);
  EXPECT_TRUE(the_case->InBasisEnvironment());
  EXPECT_FALSE(the_case->IsBuildEnvironment(1));
  EXPECT_EQ(the_case->EnvironmentFlags() & 0xFFu, 0x62u);
  EXPECT_EQ(the_case->EnvironmentStack(), std::vector<int>{1});
  EXPECT_TRUE(the_case->Message("EnterOil"));
  EXPECT_EQ(the_case->Environment(), SimulationCase::kEnvOil);
  EXPECT_TRUE(the_case->InBasisOrOilEnvironment());
  EXPECT_EQ(the_case->EnvironmentFlags() & 0xFFu, 0x48u);
  ASSERT_TRUE(the_case->EnterBuildEnvironment(the_case->CaseFlowSht()));
  EXPECT_EQ(the_case->Environment(), SimulationCase::kEnvFlowsheet);
  EXPECT_EQ(the_case->EnvironmentFlags() & 0xFFu, 0x31u);
  EXPECT_TRUE(the_case->EnvironmentStack().empty());
}

TEST(SimulationCaseEnvironmentTest, ARestrictedCaseDoesNotEnterTheBasis) {
  auto the_case = SimulationCase::CreateNew();
  the_case->SetAccessMode(2);
  EXPECT_TRUE(the_case->Message("EnterBasis"));
  EXPECT_EQ(the_case->Environment(), SimulationCase::kEnvFlowsheet);
  EXPECT_TRUE(the_case->Message("EnterOil"));
  EXPECT_EQ(the_case->Environment(), SimulationCase::kEnvFlowsheet);
}

TEST(SimulationCaseEnvironmentTest, EnteringASubFlowsheetHandsTheSolverRoleOverAndBack) {
  auto the_case = SimulationCase::CreateNew();
  FlowSheet* main = the_case->CaseFlowSht();
  auto sub = std::make_unique<FlowSheet>(main, "Sub");
  ASSERT_TRUE(the_case->EnterBuildEnvironment(sub.get()));
  EXPECT_EQ(the_case->ActiveFlowsheet(), sub.get());
  EXPECT_EQ(the_case->ActiveSolver(), sub->GetSolver());
  EXPECT_EQ(the_case->RealActiveSolver(), sub->GetSolver());
  EXPECT_TRUE(sub->GetSolver()->IsActive());
  EXPECT_FALSE(main->GetSolver()->IsActive());
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.301")), 1.0);
  ASSERT_TRUE(the_case->EnterBuildEnvironment(main));
  EXPECT_EQ(the_case->ActiveSolver(), main->GetSolver());
  EXPECT_TRUE(main->GetSolver()->IsActive());
  EXPECT_FALSE(sub->GetSolver()->IsActive());
  EXPECT_FALSE(sub->GetSolver()->ShutDownSolver());
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.301")), 0.0);
}

class SimulationCaseLeaveSubTest : public ::testing::TestWithParam<int> {};

// A sub-flowsheet with pending work asks before it is left; "no" keeps the user in it.
TEST_P(SimulationCaseLeaveSubTest, LeavingASubFlowsheetWithPendingWorkAsks) {
  const int answer = GetParam();
  auto the_case = SimulationCase::CreateNew();
  FlowSheet* main = the_case->CaseFlowSht();
  auto sub = std::make_unique<FlowSheet>(main, "Sub");
  TestHolder holder;
  ASSERT_TRUE(the_case->EnterBuildEnvironment(sub.get()));
  ASSERT_EQ(the_case->ActiveFlowsheet(), sub.get());
  sub->GetSolver()->Holding(true);
  TestStream* stream = holder.Make<TestStream>(sub.get(), "S");
  sub->GetSolver()->PushCalculateStack(stream);
  sub->GetSolver()->Holding(false);
  ASSERT_TRUE(sub->GetSolver()->NeedsToRun());
  SetDefaultAnswer("WhetherWantLeaveSubFSWhileSolving", answer);
  EXPECT_EQ(the_case->NotifyLeavingEnvironment(SimulationCase::kEnvBasis), answer == kAnswerYes);
  // In dynamics no question is asked.
  the_case->Dynamic(true, false);
  EXPECT_TRUE(the_case->NotifyLeavingEnvironment(SimulationCase::kEnvBasis));
  the_case->Dynamic(false, false);
  ResetDefaultAnswers();
  holder.Clear();
  the_case->SetActiveFlowsheet(main);
  the_case->RemoveFlowSheetFromList(sub.get());
}

INSTANTIATE_TEST_SUITE_P(Answers, SimulationCaseLeaveSubTest, ::testing::Values(kAnswerYes, kAnswerNo));

// ---------------------------------------------------------------- variables and commands

const ObjectTypeInfo& PlainObjectType() {
  static const ObjectTypeInfo type({.name = "SimCaseTestPlainObject",
                                    .class_name = "SimCaseTestPlain",
                                    .parent = "FlowSheetObjectObject"});
  return type;
}

class PlainObject : public FlowSheetObject {
 public:
  explicit PlainObject(Viewable* owner) : FlowSheetObject(owner, PlainObjectType()) {}
};

// Adds a plain object named `name` to `flowsheet`.
FlowSheetObject* AddPlain(FlowSheet* flowsheet, const char* name) {
  auto object = std::make_unique<PlainObject>(flowsheet);
  object->SetName(name);
  return flowsheet->AddFlowObject(std::move(object));
}

TEST(SimulationCaseVariableTest, CaseFlagsReadThroughBooleanVariables) {
  auto the_case = SimulationCase::CreateNew();
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.300")), 0.0);
  the_case->HasBeenModified();
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.300")), 1.0);
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.301")), 0.0);
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.303")), 1.0);
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.399")), 1.0);
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.370.19")), 1.0);
  EXPECT_EQ(the_case->Value(VarDescription(":Boolean.370.18")), 0.0);
  the_case->Specify(VarDescription(":Boolean.370.19"), 0.0);
  EXPECT_FALSE(the_case->GetCaseReaderOptions()->GetUseTabular());
}

TEST(SimulationCaseVariableTest, ResettingReaderOptionsUsesTheResetTable) {
  auto the_case = SimulationCase::CreateNew();
  CaseReaderOptions* options = the_case->GetCaseReaderOptions();
  options->SetSpecsOnly(false);
  options->SetUseUserUnits(true);
  options->SetWriteMinCorrelationInfo(false);
  options->SetFPInteractionData(true);
  the_case->SetKeepPrintSpecCurrent(true);
  the_case->Specify(VarDescription(":Boolean.380"), 1.0);
  EXPECT_TRUE(options->GetOption(0));
  EXPECT_FALSE(options->GetOption(1));
  EXPECT_TRUE(options->GetOption(27));
  EXPECT_FALSE(options->GetOption(8));
  EXPECT_FALSE(options->GetOption(10));  // Hypos off in the reset table
  EXPECT_TRUE(options->GetOption(11));
  EXPECT_EQ(the_case->PrintSpecRebuildCount(), 1);
}

TEST(SimulationCaseVariableTest, NameAndDescriptionAreTextVariables) {
  auto the_case = SimulationCase::CreateNew();
  the_case->SpecifyText(VarDescription(":Name"), "Plant");
  EXPECT_EQ(the_case->GetName(), "Plant");
  EXPECT_EQ(the_case->TextValue(VarDescription(":Name")), "Plant");
  the_case->SpecifyText(VarDescription(":Description.300"), "plain note");
  EXPECT_EQ(the_case->TextValue(VarDescription(":Description.300")), "plain note");
  EXPECT_EQ(the_case->CaseDescription(), "plain note");
  EXPECT_TRUE(the_case->IsModified());
}

TEST(SimulationCaseVariableTest, IndexedStatusTextsBeyondTheListAreEmpty) {
  SimulationCase the_case;
  the_case.AddStatusInfo(2, 100, 0, "status2", "View", true, false);
  DimInfo dims;
  the_case.Dimensions(VarDescription(":StatusDescription.300.[]"), dims);
  EXPECT_EQ(the_case.TextValue(VarDescription(":StatusLevel.300.0")), FindString("status2"));
  EXPECT_EQ(the_case.TextValue(VarDescription(":StatusLevel.300.1")), "");
  EXPECT_EQ(the_case.TextValue(VarDescription(":StatusDescription.300.5")), "");
}

TEST(SimulationCaseVariableTest, AttachmentsReachTheCasesFlowsheetsAndCurrentObject) {
  auto the_case = SimulationCase::CreateNew();
  FlowSheet* main = the_case->CaseFlowSht();
  EXPECT_EQ(the_case->AttachedObject(VarDescription("FlowSht.1:")), main);
  EXPECT_EQ(the_case->AttachedObject(VarDescription("FlowSht.301:")), main);
  EXPECT_EQ(the_case->AttachedObject(VarDescription("FlowSht.345:")), nullptr);
  EXPECT_EQ(the_case->AttachedName(main), "FlowSht.1");
  Viewable object;
  EXPECT_TRUE(the_case->AttachObject(VarDescription(":FlowSheetObject.399"), &object));
  EXPECT_EQ(the_case->CurrentObject(), &object);
  EXPECT_EQ(the_case->AttachedObject(VarDescription("FlowSheetObject.399:")), &object);
  EXPECT_TRUE(the_case->AttachObject(VarDescription(":FlowSht.300"), main));
  EXPECT_EQ(the_case->FindScope(), main);
}

TEST(SimulationCaseVariableTest, ADyingCurrentObjectIsForgotten) {
  SimulationCase the_case;
  auto object = std::make_unique<Viewable>();
  the_case.AttachObject(VarDescription(":FlowSheetObject.399"), object.get());
  object.reset();
  EXPECT_EQ(the_case.CurrentObject(), nullptr);
}

TEST(SimulationCaseCommandTest, UnknownCommandsGoToTheFramework) {
  SimulationCase the_case;
  EXPECT_FALSE(the_case.Message("NoSuchCommand"));
  EXPECT_TRUE(the_case.Message("killviews"));
}

TEST(SimulationCaseCommandTest, XmlReaderDefaultsSwitchesOnInteractionDataAndColumnEstimates) {
  SimulationCase the_case;
  the_case.GetCaseReaderOptions()->SetSpecsOnly(false);
  EXPECT_TRUE(the_case.Message("XmlReaderDefaults"));
  CaseReaderOptions expected;
  expected.SetFPInteractionData(true);
  expected.SetIncludeColumnEstimates(true);
  EXPECT_TRUE(*the_case.GetCaseReaderOptions() == expected);
}

TEST(SimulationCaseCommandTest, ResetCalcLevelsPutsEveryObjectBackToItsDefaultLevel) {
  auto the_case = SimulationCase::CreateNew();
  FlowSheet* main = the_case->CaseFlowSht();
  FlowSheetObject* object = AddPlain(main, "S1");
  ASSERT_NE(object, nullptr);
  const int level = object->DefaultCalcLevel();
  object->CalcLevel(level + 100);
  EXPECT_TRUE(the_case->Message("ResetCalcLevels"));
  EXPECT_EQ(object->CalcLevel(), level);
}

TEST(SimulationCaseCommandTest, FindFilterPushAndPop) {
  SimulationCase the_case;
  the_case.SetFindFilterType(FindObjectType("StreamObject"));
  EXPECT_TRUE(the_case.Message("PushFindFilter UnitOpObject"));
  EXPECT_EQ(the_case.FindFilterType(), FindObjectType("UnitOpObject"));
  EXPECT_TRUE(the_case.Message("PopFindFilter"));
  EXPECT_EQ(the_case.FindFilterType(), FindObjectType("StreamObject"));
  EXPECT_TRUE(the_case.Message("PopFindFilter"));
  EXPECT_EQ(the_case.FindFilterType(), FindObjectType("UnitOpFilterType"));
}

TEST(SimulationCaseCommandTest, ViewObjectSearchesByNameWithAsterisks) {
  auto the_case = SimulationCase::CreateNew();
  FlowSheet* main = the_case->CaseFlowSht();
  FlowSheetObject* feed = AddPlain(main, "Feed");
  FlowSheetObject* cab = AddPlain(main, "xABy");
  ASSERT_NE(feed, nullptr);
  ASSERT_NE(cab, nullptr);
  auto search = [&](const char* text) {
    feed->ClearViewCalls();
    cab->ClearViewCalls();
    the_case->SpecifyText(VarDescription(":SearchString"), text);
    the_case->Message("ViewObject");
    EXPECT_TRUE(the_case->SearchString().IsEmpty());
    return std::make_pair(feed->ViewCalls().size(), cab->ViewCalls().size());
  };
  EXPECT_EQ(search("*"), std::make_pair(std::size_t{1}, std::size_t{1}));
  EXPECT_EQ(search("*ab*"), std::make_pair(std::size_t{0}, std::size_t{1}));
  EXPECT_EQ(search("fe*"), std::make_pair(std::size_t{1}, std::size_t{0}));
  EXPECT_EQ(search("*ED"), std::make_pair(std::size_t{1}, std::size_t{0}));
  EXPECT_EQ(search("Feed"), std::make_pair(std::size_t{1}, std::size_t{0}));
  EXPECT_EQ(search("zz"), std::make_pair(std::size_t{0}, std::size_t{0}));
}

// ---------------------------------------------------------------- notes

class SimulationCaseNotesTest : public ::testing::Test {
 protected:
  ~SimulationCaseNotesTest() override { SetConfigData("NotesManagerUpdateModifiedDate", 1, false); }
  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  SimulationCase case_;
};

TEST_F(SimulationCaseNotesTest, StoringANoteTwiceKeepsOneStampBeforeTheFinalBrace) {
  Text once;
  case_.SpecifyNote(once, "{\\rtf1 Hello\\par\r\n}");
  Text twice;
  case_.SpecifyNote(twice, once);
  const std::string& s = twice.str();
  EXPECT_EQ(Count(s, "(Last modified "), 1U);
  EXPECT_EQ(s.back(), '}');
  EXPECT_LT(s.find("Hello"), s.find("(Last modified "));
  EXPECT_EQ(Count(s, "}"), 1U);
}

TEST_F(SimulationCaseNotesTest, PlainTextNotesGetNoStampAndEmptyNotesStayEmpty) {
  Text result;
  case_.SpecifyNote(result, "just words");
  EXPECT_EQ(result, "just words");
  case_.SpecifyNote(result, "");
  EXPECT_EQ(result, "");
}

TEST_F(SimulationCaseNotesTest, WithTheSettingOffOldStampsGoAndNoNewOneIsWritten) {
  Text stamped;
  case_.SpecifyNote(stamped, "{\\rtf1 Hello}");
  ASSERT_EQ(Count(stamped.str(), "(Last modified "), 1U);
  SetConfigData("NotesManagerUpdateModifiedDate", 0, false);
  Text result;
  case_.SpecifyNote(result, stamped);
  EXPECT_EQ(Count(result.str(), "(Last modified "), 0U);
  EXPECT_EQ(result.str().back(), '}');
}

TEST_F(SimulationCaseNotesTest, TheStampCarriesTheLocalTimeOfTheChange) {
  std::tm moment{};
  moment.tm_year = 2024 - 1900;
  moment.tm_mon = 2;
  moment.tm_mday = 5;
  moment.tm_hour = 14;
  moment.tm_min = 7;
  moment.tm_isdst = -1;
  EXPECT_EQ(SimulationCase::NoteStamp(std::mktime(&moment)), "(Last modified Tue Mar 05, 2024, 14:07)");
}

TEST_F(SimulationCaseNotesTest, TheNotesManagerIsMadeOnDemandAndAttachable) {
  Viewable* manager = case_.GetNotesManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(case_.GetNotesManager(), manager);
  EXPECT_EQ(case_.AttachedObject(VarDescription("NotesManager.300:")), manager);
}

// ---------------------------------------------------------------- object variable listing

struct NumberRow {
  const char* name;
  double value;
  const char* text;
};

class SimulationCaseListingNumberTest : public ::testing::TestWithParam<NumberRow> {};

TEST_P(SimulationCaseListingNumberTest, TrailingZerosBeyondTwoDecimalsAreDropped) {
  EXPECT_EQ(SimulationCase::ListingNumberText(GetParam().value, 2), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, SimulationCaseListingNumberTest,
    ::testing::Values(NumberRow{"Zero", 0.0, "0.00"}, NumberRow{"Hundred", 100.0, "100.00"},
                      NumberRow{"TwelveAndAHalf", 12.5, "12.500"}, NumberRow{"Three", 3.0, "3.00"},
                      NumberRow{"SixDecimals", 1.234567, "1.234567"}, NumberRow{"Negative", -2.0, "-2.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// An object with a specified temperature, a calculated pressure and an empty specified flow.
class ListedObject : public SolvableObject {
 public:
  static const ObjectTypeInfo& ListedType() {
    static const ObjectTypeInfo type({.name = "SimCaseListedObject",
                                      .class_name = "SimCaseListed",
                                      .parent = "SolvableObjectObject",
                                      .variables = {{":Temperature.501", 0x20, 0, {}},
                                                    {":Pressure.502", 0x40, 0, {}},
                                                    {":MolarFlow.503", 0x20, 0, {}},
                                                    {":Temperature.504", 0x01, 0, {}}}});
    return type;
  }
  explicit ListedObject(Viewable* owner) : SolvableObject(owner, ListedType()) {}
  double Value(const VarDescription& desc) override {
    if (desc.Number() == 501 || desc.Number() == 504) return 25.0;
    if (desc.Number() == 502) return 101.325;
    return kEmpty;
  }
  void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) override {
    state = desc.Number() == 502 ? kModifyCalculated : kModifySpecified;
    extra = 0;
  }
};

TEST(SimulationCaseListingTest, OnlySpecifiedNonEmptyInputVariablesAreListed) {
  SimulationCase the_case;
  ListedObject object(nullptr);
  the_case.PrintObjectVariables(&object, VarDescription(":Temperature.501"));
  EXPECT_TRUE(the_case.ObjectVariableListing().IsEmpty());  // nothing collected yet
  const Text listing = the_case.ListObjectVariables(&object);
  ASSERT_NE(the_case.CollectedVariables(), nullptr);
  EXPECT_EQ(the_case.CollectedVariables()->size(), 1U);
  EXPECT_TRUE(listing.StartsWith("      Temperature = 25.00 "));
  EXPECT_TRUE(listing.EndsWith("\n"));
  EXPECT_EQ(the_case.TextValue(VarDescription(":Description.301")), listing);
}

TEST(SimulationCaseListingTest, AColumnOperationListsNothing) {
  static const ObjectTypeInfo kColumnType(
      {.name = "SimCaseTestColumnOpObject", .class_name = "SimCaseTestColumnOp", .parent = "ColumnOpObject"});
  SimulationCase the_case;
  TestObject column(nullptr, kColumnType, "T-100");
  EXPECT_TRUE(the_case.ListObjectVariables(&column).IsEmpty());
  EXPECT_EQ(the_case.CollectedVariables(), nullptr);
}

}  // namespace
}  // namespace vexor
