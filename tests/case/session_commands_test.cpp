// Test doubles for the session tests: a stream with a temperature and a pressure that its type lists, a
// heater that writes its product's temperature (feed + 10) and counts its calculations, and a fixture with
// a session holding one case with a main flowsheet and a sub-flowsheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "case/session.h"
#include "case/session_case_access.h"
#include "case/session_cli.h"
#include "case/simulation_case.h"
#include "core/attachment_stream_supplier.h"
#include "core/process_variable.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/questions.h"
#include "framework/tasks.h"
#include "framework/trace.h"

namespace vexor::testing {
namespace {

inline const ObjectTypeInfo& SessionStreamType() {
  static const ObjectTypeInfo type(
      {.name = "SessionTestStreamObject",
       .class_name = "SessionTestStream",
       .parent = "MaterialStreamObject",
       .variables = {{.moniker = ":Temperature.501"},
                     {.moniker = ":Pressure.502"},
                     {.moniker = ":FlowSheetObject.400", .kind = kVariableKindAttachment}}});
  return type;
}

inline const ObjectTypeInfo& SessionHeaterType() {
  static const ObjectTypeInfo type(
      {.name = "SessionTestHeaterObject", .class_name = "SessionTestHeater", .parent = "UnitOpObject"});
  return type;
}

class SessionStream : public FlowSheetObject {
 public:
  SessionStream(FlowSheet* flowsheet, const std::string& name)
      : FlowSheetObject(flowsheet, SessionStreamType()) {
    SetName(name);
    temperature_.Init(this, VarDescription(":Temperature.501"), 0);
    pressure_.Init(this, VarDescription(":Pressure.502"), 0);
  }
  ~SessionStream() override { SetBeingRemoved(true); }
  ProcessVariable& T() { return temperature_; }
  ProcessVariable& P() { return pressure_; }
  void ApplyToVariables(VariableFunct funct) override {
    (this->*funct)(temperature_);
    (this->*funct)(pressure_);
  }
  ProcessVariable* Variable(const VarDescription& desc) override {
    if (!desc.HasObjectPart() && desc.VariableIs("Temperature")) return &temperature_;
    if (!desc.HasObjectPart() && desc.VariableIs("Pressure")) return &pressure_;
    return FlowSheetObject::Variable(desc);
  }

 private:
  ProcessVariable temperature_;
  ProcessVariable pressure_;
};

class SessionHeater : public FlowSheetObject {
 public:
  SessionHeater(FlowSheet* flowsheet, const std::string& name, SessionStream* feed, SessionStream* product)
      : FlowSheetObject(flowsheet, SessionHeaterType()), feed_(feed), product_(product) {
    SetName(name);
    feed_->NotifyOfChange(this, false);
  }
  ~SessionHeater() override { SetBeingRemoved(true); }
  void Execute() override {
    if (Solver() != nullptr && Solver()->Forgetting()) return;
    ++calculations;
    if (on_calculate) on_calculate();
    const double t = feed_->T().Value();
    if (!IsEmpty(t)) product_->T().Calculate(t + 10.0);
  }
  int calculations = 0;
  std::function<void()> on_calculate;

 private:
  SessionStream* feed_;
  SessionStream* product_;
};

// A session holding one case: the main flowsheet "Main" with Feed -> Heater -> Product, and a
// sub-flowsheet "Sub" with its own solver holding a stream "Inner".
class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearShown();
    ClearViewRequests();
    session_ = std::make_unique<OrvanelSession>();
    case_ = session_->AddCase(SimulationCase::CreateNew());
    ASSERT_NE(case_, nullptr);
    main_ = case_->MainFlowSheet();
    ASSERT_NE(main_, nullptr);
    sub_ = std::make_unique<FlowSheet>(case_, "Sub");
    // A sub-flowsheet belongs to the case's flowsheet list.
    const std::vector<FlowSheet*>& listed = case_->FlowSheets();
    if (std::find(listed.begin(), listed.end(), sub_.get()) == listed.end())
      case_->AddFlowSheetToList(sub_.get());
    feed_ = Add<SessionStream>(main_, "Feed");
    product_ = Add<SessionStream>(main_, "Product");
    heater_ = Add<SessionHeater>(main_, "Heater", feed_, product_);
    inner_ = Add<SessionStream>(sub_.get(), "Inner");
  }
  void TearDown() override {
    if (case_ != nullptr) case_->RemoveFlowSheetFromList(sub_.get());
    sub_.reset();
    session_.reset();
    FlowSheetSolver::SessionSwitches() = SolverSessionSwitches();
  }

  template <class T, class... Args>
  T* Add(FlowSheet* flowsheet, const std::string& name, Args... args) {
    auto object = std::make_unique<T>(flowsheet, name, args...);
    T* raw = object.get();
    EXPECT_NE(flowsheet->AddFlowObject(std::move(object)), nullptr);
    return raw;
  }

  FlowSheetSolver& MainSolver() { return *main_->GetSolver(); }
  FlowSheetSolver& SubSolver() { return *sub_->GetSolver(); }
  // Specifies the feed temperature and solves.
  void SolveWithFeed(double t) {
    case_->StartSpec();
    feed_->T().Specify(t);
    case_->EndSpec();
    WaitForSolve();
  }

  std::unique_ptr<OrvanelSession> session_;
  SimulationCase* case_ = nullptr;
  FlowSheet* main_ = nullptr;
  std::unique_ptr<FlowSheet> sub_;
  SessionStream* feed_ = nullptr;
  SessionStream* product_ = nullptr;
  SessionHeater* heater_ = nullptr;
  SessionStream* inner_ = nullptr;
};

std::vector<std::string> ErrorKeys() {
  std::vector<std::string> keys;
  for (const ShownItem& item : ShownItems(ShownKind::kError)) keys.push_back(item.key.str());
  return keys;
}

std::vector<std::string> QuestionKeys() {
  std::vector<std::string> keys;
  for (const ShownItem& item : ShownItems(ShownKind::kQuestion)) keys.push_back(item.key.str());
  return keys;
}

// ---------------------------------------------------------------- solver commands

class SessionCommandTest : public SessionFixture {};

class SessionHoldSpellingTest : public SessionFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SessionHoldSpellingTest, HoldReachesTheSolverOfEveryFlowsheet) {
  EXPECT_TRUE(session_->Message(GetParam()));
  EXPECT_TRUE(MainSolver().Holding());
  EXPECT_TRUE(SubSolver().Holding());
}

INSTANTIATE_TEST_SUITE_P(Spellings, SessionHoldSpellingTest, ::testing::Values("Hold", "hold", "HOLD"),
                         [](const auto& info) {
                           return std::string(info.param) + "_" + std::to_string(info.index);
                         });

// Empty attachment entries of a parameter tree are supplied from the active flowsheet of the current case.
TEST_F(SessionCommandTest, TheSessionSuppliesStreamsFromTheActiveFlowsheet) {
  AttachmentStreamSupplier supply = GetAttachmentStreamSupplier();
  ASSERT_NE(supply, nullptr);
  ASSERT_EQ(session_->ActiveCase(), case_);
  ASSERT_EQ(case_->ActiveFlowsheet(), main_);
  ASSERT_TRUE(main_->SetPreferredFeed(feed_));
  EXPECT_EQ(supply(SuppliedStream::kPreferredFeed), feed_);
  case_->SetActiveFlowsheet(sub_.get());
  EXPECT_EQ(supply(SuppliedStream::kPreferredFeed), nullptr);
}

TEST_F(SessionCommandTest, ANewCaseRecordsTheSessionsBuild) {
  EXPECT_EQ(case_->HeaderBuildNumber(), session_->BuildNumber());
  EXPECT_NE(case_->HeaderBuildNumber(), 0);
}

TEST_F(SessionCommandTest, GoReleasesEveryHoldAndSolvesTheMainFlowsheet) {
  session_->Message("Hold");
  SolveWithFeed(300.0);
  EXPECT_TRUE(IsEmpty(product_->T().Value())) << "nothing is calculated while the solvers hold";
  EXPECT_TRUE(session_->Message("Go"));
  WaitForSolve();
  EXPECT_FALSE(MainSolver().Holding());
  EXPECT_FALSE(SubSolver().Holding());
  EXPECT_DOUBLE_EQ(product_->T().Value(), 310.0);
}

TEST_F(SessionCommandTest, StopFromInsideASolveEndsThePassWithWorkLeft) {
  session_->Message("Stop");  // outside a solve: nothing to stop, nothing remembered
  heater_->on_calculate = [this] {
    if (heater_->calculations == 1) session_->Message("Stop");
  };
  SolveWithFeed(300.0);
  EXPECT_EQ(heater_->calculations, 1);
  EXPECT_TRUE(MainSolver().NeedsToRun()) << "the stopped object is queued again";
  EXPECT_EQ(MainSolver().LastCompletionText(), FindString("SolveNotCompleted"));
  session_->Message("Go");
  WaitForSolve();
  EXPECT_FALSE(MainSolver().NeedsToRun());
}

TEST_F(SessionCommandTest, PushEverythingQueuesTheObjectsOfEveryFlowsheet) {
  SolveWithFeed(300.0);
  session_->Message("Hold");
  EXPECT_TRUE(session_->Message("PushEverything"));
  EXPECT_TRUE(MainSolver().ObjectOnCalcStack(heater_) || MainSolver().ObjectOnForgetStack(heater_));
  EXPECT_TRUE(SubSolver().ObjectOnCalcStack(inner_) || SubSolver().ObjectOnForgetStack(inner_));
  session_->Message("Go");
  WaitForSolve();
  EXPECT_EQ(heater_->calculations, 2);
  EXPECT_DOUBLE_EQ(product_->T().Value(), 310.0);
}

TEST_F(SessionCommandTest, TrashCalcBysReleasesCalculatedValuesThenQueuesEverything) {
  SolveWithFeed(300.0);
  ASSERT_EQ(product_->T().CalculatedBy(), heater_);
  session_->Message("Hold");
  EXPECT_TRUE(session_->Message("trashcalcbys"));
  EXPECT_EQ(product_->T().CalculatedBy(), nullptr);
  EXPECT_TRUE(MainSolver().ObjectOnCalcStack(heater_) || MainSolver().ObjectOnForgetStack(heater_));
  session_->Message("Go");
  WaitForSolve();
  EXPECT_EQ(product_->T().CalculatedBy(), heater_);
  EXPECT_EQ(MainSolver().InconsistencyCount(), 0);
}

TEST_F(SessionCommandTest, CaseCommandsWithoutAnActiveCaseDoNothing) {
  ASSERT_TRUE(session_->ActivateDocument(nullptr));
  for (const char* command : {"Hold", "Go", "Stop", "PushEverything", "TrashCalcBys", "Bucky", "", "  "}) {
    EXPECT_TRUE(session_->Message(command)) << command;
  }
  EXPECT_FALSE(MainSolver().Holding());
}

TEST_F(SessionCommandTest, UnknownCommandsGoToTheBaseAndTheSessionCannotBeDeleted) {
  EXPECT_FALSE(session_->Message("Frobnicate now"));
  EXPECT_FALSE(session_->Message("Delete"));
  EXPECT_EQ(pSession(), session_.get());
  EXPECT_FALSE(session_->Message("LinkCaseToDPE"));
  EXPECT_FALSE(session_->Message("DisplayTrainingPage"));
  EXPECT_EQ(ErrorKeys(), std::vector<std::string>{"TrainingComponentNotInstalled"});
}

TEST_F(SessionCommandTest, BuckyShowsTheSplashScreenOnlyWithTheStream) {
  session_->Message("Bucky");
  EXPECT_TRUE(ViewRequests().empty());
  Add<SessionStream>(main_, "Bucky");
  session_->Message("bucky");
  ASSERT_EQ(ViewRequests().size(), 1U);
  EXPECT_EQ(ViewRequests()[0].view_name, "SplashScreen");
}

// ---------------------------------------------------------------- opening documents

struct KillPfdCase {
  const char* name;
  int first_answer;
  int second_answer;
  std::vector<std::string> questions;
  bool opens;  // an open was attempted (the file does not exist, so it fails with an error)
};

class SessionKillPfdTest : public SessionFixture, public ::testing::WithParamInterface<KillPfdCase> {
 protected:
  void TearDown() override {
    ResetDefaultAnswers();
    SessionFixture::TearDown();
  }
};

TEST_P(SessionKillPfdTest, AnswersDecideWhetherTheDocumentOpens) {
  const KillPfdCase& c = GetParam();
  SetDefaultAnswer("DeletePFDTagsOnly?", c.first_answer);
  SetDefaultAnswer("DeletePFDs?", c.second_answer);
  const bool answer = session_->Message("OpenDocAndKillPFD /nonexistent/case.vsc");
  EXPECT_EQ(QuestionKeys(), c.questions);
  EXPECT_EQ(answer, !c.opens) << "cancel answers true; a failed open answers false";
  EXPECT_EQ(ErrorKeys().size(), c.opens ? 1U : 0U);
  EXPECT_EQ(session_->PFDDeletionMode(), 0) << "the mode is reset afterwards";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SessionKillPfdTest,
    ::testing::Values(
        KillPfdCase{"CancelFirst", kAnswerCancel, kAnswerYes, {"DeletePFDTagsOnly?"}, false},
        KillPfdCase{"TagsOnly", kAnswerYes, kAnswerCancel, {"DeletePFDTagsOnly?"}, true},
        KillPfdCase{"AllPfds", kAnswerNo, kAnswerYes, {"DeletePFDTagsOnly?", "DeletePFDs?"}, true},
        KillPfdCase{"CancelSecond", kAnswerNo, kAnswerCancel, {"DeletePFDTagsOnly?", "DeletePFDs?"}, false},
        KillPfdCase{"Neither", kAnswerNo, kAnswerNo, {"DeletePFDTagsOnly?", "DeletePFDs?"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionCommandTest, ProtectedOpenCommandsAnswerFalseAndAskNothing) {
  session_->SetCmdProtection("cpOpenDocument", true);
  EXPECT_FALSE(session_->Message("OpenDocAndKillPFD some.vsc"));
  EXPECT_FALSE(session_->Message("OpenFS vsc"));
  EXPECT_TRUE(QuestionKeys().empty());
  session_->SetCmdProtection("cpOpenDocument", false);
  // Without a name there is no dialog to ask for one: nothing opens, nothing is reported.
  EXPECT_FALSE(session_->Message("OpenTemplateFS"));
  EXPECT_TRUE(ErrorKeys().empty());
}

TEST_F(SessionCommandTest, OpenDocAndPlayWithSolverResetsTheSettingsPairs) {
  session_->Specify(VarDescription(kVarBoolean, 198), 1.0);
  session_->Specify(VarDescription(kVarSelection, 198), 1.0);
  session_->Specify(VarDescription(kVarSelection, 199), 2.0);
  EXPECT_FALSE(session_->Message("OpenDocAndPlayWithSolver /nonexistent/case.vsc"));
  EXPECT_EQ(session_->Value(VarDescription(kVarBoolean, 198)), 0.0);
  EXPECT_EQ(session_->Value(VarDescription(kVarSelection, 198)), 0.0);
  EXPECT_EQ(session_->Value(VarDescription(kVarSelection, 199)), 0.0);
  EXPECT_EQ(FlowSheetSolver::SessionSwitches().solve_mode, 0);
  bool asked = false;
  for (const ViewRequest& request : ViewRequests())
    asked |= request.view_name == "SolverHackView" && request.blocked;
  EXPECT_TRUE(asked);
}

// ---------------------------------------------------------------- the case's link to the session

TEST_F(SessionCommandTest, CasesTheSessionTakesAreLinkedToItWithoutScriptOrRecovery) {
  ASSERT_EQ(case_->SessionLink(), static_cast<CaseSessionLink*>(session_.get()));
  EXPECT_EQ(case_->SessionLink()->BuildNumber(), 6150);
  EXPECT_FALSE(case_->SessionLink()->PlayingScript());
  EXPECT_FALSE(case_->SessionLink()->ForcedStore());
  SolveWithFeed(300.0);
  EXPECT_DOUBLE_EQ(product_->T().Value(), 310.0);
  EXPECT_FALSE(case_->RecoverySavePending());
}

// ---------------------------------------------------------------- the case listing

TEST_F(SessionCommandTest, CaseObjectsAreFoundInEveryFlowsheetByName) {
  EXPECT_EQ(FindCaseObject(*case_, "feed"), feed_);
  EXPECT_EQ(FindCaseObject(*case_, "Inner"), inner_);
  EXPECT_EQ(FindCaseObject(*case_, "Sub"), sub_.get());
  EXPECT_EQ(FindCaseObject(*case_, "Nothing"), nullptr);
  const std::vector<FlowSheetObject*> streams = CaseStreams(*case_);
  EXPECT_EQ(streams, (std::vector<FlowSheetObject*>{feed_, product_, inner_}));
}

TEST_F(SessionCommandTest, AnObjectListsTheVariablesItsTypeDeclaresWithoutAttachments) {
  SolveWithFeed(300.0);
  const std::vector<ListedVariable> listed = ListObjectVariables(*product_);
  ASSERT_EQ(listed.size(), 2U);
  EXPECT_EQ(listed[0].label, "Temperature");
  EXPECT_DOUBLE_EQ(listed[0].value, 310.0);
  EXPECT_EQ(listed[1].label, "Pressure");
  EXPECT_TRUE(IsEmpty(listed[1].value));
  EXPECT_TRUE(ListObjectVariables(*heater_).empty());
}

// ---------------------------------------------------------------- the host's run on an open case

class SessionRunTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    out_ = std::tmpfile();
    err_ = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(out_);
    std::fclose(err_);
    SessionFixture::TearDown();
  }
  int Run(const std::vector<std::string>& args) {
    std::vector<std::string> full = args;
    full.push_back("case.vsc");
    VexorCommandLine line;
    std::string message, usage;
    EXPECT_EQ(ParseVexorCommandLine(full, line, message, usage), ParseOutcome::kRun) << message;
    return RunVexorOnCase(*session_, *case_, line, out_, err_);
  }
  static std::string Read(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
  }
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
};

TEST_F(SessionRunTest, SpecificationsSolveOnceAndTheStreamTableShowsTheResult) {
  EXPECT_EQ(Run({"--set", "Feed:Temperature.501=300", "--set", "Feed:Pressure.502=101.325"}), kExitSolved);
  EXPECT_EQ(heater_->calculations, 1) << "one solve for the whole bracket";
  const std::string table = Read(out_);
  EXPECT_NE(table.find("Stream"), std::string::npos);
  EXPECT_NE(table.find("Feed"), std::string::npos);
  EXPECT_NE(table.find("Inner"), std::string::npos);
  EXPECT_NE(table.find("310"), std::string::npos) << table;
  EXPECT_NE(table.find("101.325"), std::string::npos) << table;
  EXPECT_EQ(Read(err_), "");
}

TEST_F(SessionRunTest, LaterSpecificationsOfTheSameVariableWin) {
  EXPECT_EQ(
      Run({"--set", "Feed:Temperature.501=300", "--set", "Feed:Temperature.501=350", "--list", "Product"}),
      kExitSolved);
  EXPECT_DOUBLE_EQ(product_->T().Value(), 360.0);
  EXPECT_NE(Read(out_).find("360"), std::string::npos);
}

struct RunOutcomeCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  const char* error_fragment;  // empty: no error line
};

class SessionRunOutcomeTest : public SessionRunTest, public ::testing::WithParamInterface<RunOutcomeCase> {};

TEST_P(SessionRunOutcomeTest, ExitCodeAndErrorLine) {
  const RunOutcomeCase& c = GetParam();
  EXPECT_EQ(Run(c.args), c.exit_code);
  const std::string error = Read(err_);
  if (std::string(c.error_fragment).empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_NE(error.find(c.error_fragment), std::string::npos) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SessionRunOutcomeTest,
    ::testing::Values(
        RunOutcomeCase{"Solved", {"--set", "Feed:Temperature.501=300"}, kExitSolved, ""},
        RunOutcomeCase{"HeldSolverLeavesWork",
                       {"--command", "Session: Hold", "--set", "Feed:Temperature.501=300"},
                       kExitNotCompleted,
                       ""},
        RunOutcomeCase{"SpecifiedProductDisagrees",
                       {"--set", "Product:Temperature.501=500", "--set", "Feed:Temperature.501=300"},
                       kExitInconsistency,
                       ""},
        RunOutcomeCase{"UnknownObject",
                       {"--set", "Nowhere:Temperature.501=300"},
                       kExitSpecificationError,
                       "no object named Nowhere"},
        RunOutcomeCase{
            "BadVariable", {"--set", "Feed:Temperature.x.y=300"}, kExitSpecificationError, "bad variable"},
        RunOutcomeCase{"RefusedCommand",
                       {"--command", "Feed: NoSuchCommand"},
                       kExitSpecificationError,
                       "did not accept"},
        RunOutcomeCase{
            "UnknownListing", {"--list", "Nothing"}, kExitSpecificationError, "no object named Nothing"},
        RunOutcomeCase{"UnwritableSave",
                       {"--save", "/nonexistent-folder/x.vsc"},
                       kExitOutputError,
                       "nonexistent-folder"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing
