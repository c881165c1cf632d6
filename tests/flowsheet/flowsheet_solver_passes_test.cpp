#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/solvable_test_objects.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/messages.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/tasks.h"
#include "framework/text_file.h"
#include "framework/trace.h"
#include "framework/variable_types.h"

namespace vexor::testing {
namespace {

// An operation whose calculation runs a script; it counts the calculations and the forgets apart.
class ScriptedOp : public TestObject {
 public:
  using TestObject::TestObject;
  std::function<void(ScriptedOp&)> on_calculate;
  int calculations = 0;
  int forgets = 0;
  void Execute() override {
    if (Solver() != nullptr && Solver()->Forgetting()) {
      ++forgets;
      return;
    }
    ++calculations;
    if (on_calculate) on_calculate(*this);
  }
};

class FlowSheetSolverPassTest : public CaseFixture {
 protected:
  FlowSheetSolverPassTest() {
    FlowSheetSolver::SetLogFileName(Text());
    ClearShown();
    ClearViewRequests();
  }
  ~FlowSheetSolverPassTest() override {
    SetConfigData("IdentifySourceOfNumericalErrors", 0, false);
    SetConfigData("NumErrsToTrace", 0, false);
  }
  ScriptedOp* Scripted(const std::string& name, int level = 500) {
    auto* op = holder_.Make<ScriptedOp>(&case_, TestOpType(), name, level);
    Solver().PushCalculateStack(op);
    return op;
  }
  double Get(VariableType type, int number) { return Solver().Value(VarDescription(type, number)); }
  void Set(VariableType type, int number, double value) {
    Solver().Specify(VarDescription(type, number), value);
  }
};

TEST_F(FlowSheetSolverPassTest, SpecificationDuringTheCalculatePassRestartsFromTheForgetPass) {
  ScriptedOp* first = Scripted("First");
  ScriptedOp* respec = Scripted("Respec");
  ScriptedOp* last = Scripted("Last");
  TestStream* stream = Stream("S");
  stream->NotifyOfChange(respec, false);
  respec->on_calculate = [&](ScriptedOp& self) {
    if (self.calculations == 1) stream->T().Specify(400.0);
  };
  Solver().ClearTrace();
  FlowSheetSolver::SessionSwitches().trace_forget = true;
  FlowSheetSolver::SessionSwitches().trace_calculate = true;
  Solve();
  FlowSheetSolver::SessionSwitches().trace_forget = false;
  FlowSheetSolver::SessionSwitches().trace_calculate = false;

  EXPECT_EQ(first->calculations, 1);
  EXPECT_EQ(respec->calculations, 2) << "queued again by the specification";
  EXPECT_EQ(last->calculations, 1) << "not run in the interrupted pass, once in the restarted one";
  // The pass was left right after "Respec": "Last" is only calculated after a forget line.
  std::vector<std::string> lines;
  for (const Text& line : Solver().TraceLines()) lines.push_back(line.str());
  auto position = [&](const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  };
  const int first_forget = position("---Forget---->");
  const int last_calculated = position("--Calculate->\tLast");
  ASSERT_GE(first_forget, 0);
  EXPECT_LT(first_forget, last_calculated);
  EXPECT_GT(first_forget, position("--Calculate->\tRespec"));
  EXPECT_TRUE(Solver().CalcStatusStackContents().empty()) << "calc-status entries reset";
  EXPECT_FALSE(Solver().NeedsToRun());
  EXPECT_FALSE(Solver().RestartPointsArmed());
}

// Ways of stopping a pass from inside an operation; each re-queues the interrupted operation, leaves the
// rest queued and ends the solve with "SolveNotCompleted".
struct StopCase {
  const char* name;
  std::function<void(FlowSheetSolver&)> stop;
  bool holds;
};

class StopPassTest : public FlowSheetSolverPassTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopPassTest, InterruptedObjectIsQueuedAgainAndTheNextSolveFinishes) {
  const StopCase& c = GetParam();
  ScriptedOp* a = Scripted("A");
  ScriptedOp* b = Scripted("B");
  a->on_calculate = [&](ScriptedOp& self) {
    if (self.calculations == 1) c.stop(Solver());
  };
  Solve();
  EXPECT_EQ(a->calculations, 1);
  EXPECT_EQ(b->calculations, 0) << "the pass ended after the interrupted object";
  EXPECT_TRUE(Solver().ObjectOnForgetStack(a) || Solver().ObjectOnCalcStack(a)) << "A queued again";
  EXPECT_TRUE(Solver().ObjectOnCalcStack(b));
  EXPECT_EQ(Solver().LastCompletionText(), FindString("SolveNotCompleted"));
  EXPECT_FALSE(Solver().ShutDownSolver()) << "the stop request is used up";
  EXPECT_EQ(Solver().Holding(), c.holds);
  EXPECT_EQ(Get(kVarBoolean, 300), c.holds ? 1.0 : 0.0);

  if (c.holds) {
    Solver().Message(Text("Go"));
    EXPECT_FALSE(Solver().Holding());
    EXPECT_EQ(b->calculations, 0) << "Go releases the hold without solving";
  }
  Solver().SolveTask();
  WaitForSolve();
  EXPECT_EQ(a->calculations, 2);
  EXPECT_EQ(b->calculations, 1);
  EXPECT_FALSE(Solver().NeedsToRun());
  EXPECT_EQ(Solver().LastCompletionText(), FindString("SolveCompleted"));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopPassTest,
    ::testing::Values(
        StopCase{"StopCommand", [](FlowSheetSolver& s) { s.Message(Text("Stop")); }, false},
        StopCase{"StopSolverJumps", [](FlowSheetSolver& s) { s.ShutDownSolver(true); }, false},
        StopCase{"HoldCommand", [](FlowSheetSolver& s) { s.Message(Text("Hold")); }, true},
        StopCase{"HoldVariable", [](FlowSheetSolver& s) { s.Specify(VarDescription(kVarBoolean, 300), 1.0); },
                 true},
        StopCase{"ToggleHoldGo", [](FlowSheetSolver& s) { s.Message(Text("ToggleHoldGo")); }, true},
        StopCase{"UserBreak", [](FlowSheetSolver&) { RequestUserBreak(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetSolverPassTest, LevelLimitLeavesSubFlowsheetsQueuedAndTheSolveNotCompleted) {
  Set(kVarIndex, 300, 2499.9);
  EXPECT_EQ(Solver().LevelLimit(), 2499);
  EXPECT_EQ(Get(kVarIndex, 300), 2499.0);
  ScriptedOp* op = Scripted("Op", 500);
  ScriptedOp* sub = Scripted("Sub", 2500);
  ScriptedOp* stream_like = Scripted("S", 500);
  Solve();
  EXPECT_EQ(op->calculations, 1);
  EXPECT_EQ(stream_like->calculations, 1);
  EXPECT_EQ(sub->calculations, 0);
  EXPECT_TRUE(Solver().ObjectOnCalcStack(sub));
  EXPECT_EQ(Solver().LastCompletionText(), FindString("SolveNotCompleted"));

  Set(kVarIndex, 300, 2500.0);
  Solver().SolveTask();
  WaitForSolve();
  EXPECT_EQ(sub->calculations, 1);
  EXPECT_EQ(Solver().LastCompletionText(), FindString("SolveCompleted"));
}

TEST_F(FlowSheetSolverPassTest, InconsistencyHoldsTheSolversAndFillsTheRecord) {
  TestStream* stream = Stream("S");
  ScriptedOp* one = Scripted("One");
  ScriptedOp* two = Scripted("Two");
  ScriptedOp* three = Scripted("Three");
  one->on_calculate = [&](ScriptedOp&) { stream->T().Calculate(300.0); };
  two->on_calculate = [&](ScriptedOp&) { stream->T().Calculate(310.0); };
  Solve();

  EXPECT_EQ(three->calculations, 0) << "the pass stopped after the object that found the inconsistency";
  EXPECT_TRUE(Solver().Holding());
  EXPECT_TRUE(Solver().ConsistencyViewOpen());
  const ConsistencyRecord& record = Solver().LastInconsistency();
  EXPECT_EQ(record.second, one) << "the object that had calculated the value";
  EXPECT_EQ(record.executing, two);
  EXPECT_DOUBLE_EQ(record.conflicting_value, 310.0);
  EXPECT_DOUBLE_EQ(record.stored_value, 300.0);
  EXPECT_DOUBLE_EQ(Get(kVarExtraData, 300), 310.0);
  EXPECT_DOUBLE_EQ(Get(kVarExtraData, 301), 300.0);
  EXPECT_DOUBLE_EQ(Get(kVarBoolean, 320), 0.0);
  EXPECT_DOUBLE_EQ(Get(kVarBoolean, 321), 0.0);
  bool view_asked = false;
  for (const ViewRequest& request : ViewRequests()) view_asked |= request.view_name == "Consistency";
  EXPECT_TRUE(view_asked);

  // While the view is open a second report holds again but keeps the first record.
  Solver().Message(Text("Go"));
  Solver().Inconsistency(stream->T().GetVarDesc(), stream, three, 999.0, &stream->T());
  EXPECT_TRUE(Solver().Holding());
  EXPECT_DOUBLE_EQ(Solver().LastInconsistency().conflicting_value, 310.0);

  // Closing the view clears the record; the view cannot then be opened again.
  EXPECT_TRUE(Solver().ViewNotification(1, Text("Consistency")));
  EXPECT_FALSE(Solver().ConsistencyViewOpen());
  EXPECT_EQ(Solver().LastInconsistency().first, nullptr);
  EXPECT_FALSE(Solver().ViewNotification(0, Text("consistency")));
  EXPECT_TRUE(Solver().ViewNotification(0, Text("InitDynError")));
}

TEST_F(FlowSheetSolverPassTest, DyingObjectOfTheRecordClosesTheConsistencyView) {
  TestStream* stream = Stream("S");
  ScriptedOp* op = Scripted("Op");
  Solver().Inconsistency(stream->T().GetVarDesc(), stream, op, 1.0, &stream->T());
  ASSERT_TRUE(Solver().ConsistencyViewOpen());
  Solver().DyingObject(Scripted("Other"));
  EXPECT_TRUE(Solver().ConsistencyViewOpen());
  Solver().DyingObject(op);
  EXPECT_FALSE(Solver().ConsistencyViewOpen());
  EXPECT_EQ(Solver().LastInconsistency().second, nullptr);
}

struct NumericalCase {
  const char* name;
  bool to_trace;
};

class NumericalErrorTest : public FlowSheetSolverPassTest,
                           public ::testing::WithParamInterface<NumericalCase> {};

TEST_P(NumericalErrorTest, DivisionByZeroIsReportedAndThePassGoesOn) {
  SetConfigData("IdentifySourceOfNumericalErrors", 1, false);
  SetConfigData("NumErrsToTrace", GetParam().to_trace ? 1 : 0, false);
  ScriptedOp* divider = Scripted("Divider");
  ScriptedOp* after = Scripted("After");
  divider->on_calculate = [](ScriptedOp& self) {
    volatile double zero = 0.0;
    volatile double result = 1.0 / zero;
    self.X().Calculate(result);
  };
  Solve();
  EXPECT_EQ(after->calculations, 1) << "numerical errors never stop a pass";
  const Text expected = MessageText("NumericalErrorInOp", Text("Divider"), TestOpType().DisplayName());
  int reports = 0;
  for (const ShownItem& item : ShownItems()) {
    if (item.text != expected) continue;
    ++reports;
    EXPECT_EQ(item.kind, GetParam().to_trace ? ShownKind::kWarning : ShownKind::kError);
  }
  EXPECT_EQ(reports, 1) << "only the operation that divided is named, once";
}

INSTANTIATE_TEST_SUITE_P(Reports, NumericalErrorTest,
                         ::testing::Values(NumericalCase{"ErrorBox", false},
                                           NumericalCase{"TraceWarning", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetSolverPassTest, NumericalErrorsAreNotCheckedUnlessAsked) {
  ScriptedOp* divider = Scripted("Divider");
  divider->on_calculate = [](ScriptedOp&) {
    volatile double zero = 0.0;
    volatile double result = 1.0 / zero;
    (void)result;
  };
  Solve();
  EXPECT_TRUE(ShownItems(ShownKind::kError).empty());
}

// ---------------------------------------------------------------- variables and commands

struct ModeCase {
  const char* name;
  bool dynamic;
  bool holding;
  double attribute;  // 106/300
};

class SolverModeVariableTest : public FlowSheetSolverPassTest,
                               public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SolverModeVariableTest, ModeVariablesFollowHoldAndDynamicMode) {
  const ModeCase& c = GetParam();
  Solver().GetOwnDynamicSolver()->SetDynamicMode(c.dynamic);
  Solver().Holding(c.holding);
  EXPECT_EQ(Get(kVarAttribute, 300), c.attribute);
  EXPECT_EQ(Get(kVarBoolean, 300), c.holding ? 1.0 : 0.0);
  EXPECT_EQ(Get(kVarBoolean, 301), c.dynamic ? 1.0 : 0.0);
  EXPECT_EQ(Get(kVarBoolean, 303), c.dynamic ? 0.0 : 1.0);
  EXPECT_EQ(Get(kVarBoolean, 302), 1.0) << "no steady solve running";
}

INSTANTIATE_TEST_SUITE_P(Modes, SolverModeVariableTest,
                         ::testing::Values(ModeCase{"SteadyRunning", false, false, 0.0},
                                           ModeCase{"SteadyHolding", false, true, 1.0},
                                           ModeCase{"DynamicRunning", true, false, 2.0},
                                           ModeCase{"DynamicHolding", true, true, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetSolverPassTest, ModeCommandsSwitchTheMainDynamicSolver) {
  DynamicFlowSheetSolver* dyn = Solver().GetOwnDynamicSolver();
  ASSERT_NE(dyn, nullptr);
  EXPECT_TRUE(Solver().Message(Text("ToggleSSDyn")));
  EXPECT_TRUE(dyn->DynamicMode());
  EXPECT_FALSE(Solver().Holding());
  Set(kVarBoolean, 301, 0.0);
  EXPECT_FALSE(dyn->DynamicMode());
  EXPECT_TRUE(Solver().Holding()) << "going back to steady state holds the solver";
  Set(kVarBoolean, 301, 1.0);
  EXPECT_TRUE(dyn->DynamicMode());

  // In dynamic mode a solve request executes nothing: the lists are emptied.
  ScriptedOp* op = Scripted("Op");
  Solver().Message(Text("Go"));
  Solver().Message(Text("solve"));
  WaitForSolve();
  EXPECT_EQ(op->calculations, 0);
  EXPECT_FALSE(Solver().NeedsToRun());
}

TEST_F(FlowSheetSolverPassTest, SteadyStateAsksFirstWhenConfirmationIsOn) {
  DynamicFlowSheetSolver* dyn = Solver().GetOwnDynamicSolver();
  dyn->SetDynamicMode(true);
  SetConfigData("ConfirmSSDyn", 1, false);
  SetDefaultAnswer("SwitchToSS", kAnswerNo);
  Solver().Message(Text("SteadyState"));
  EXPECT_TRUE(dyn->DynamicMode()) << "answered no";
  SetDefaultAnswer("SwitchToSS", kAnswerYes);
  Solver().Message(Text("SteadyState"));
  EXPECT_FALSE(dyn->DynamicMode());
  ResetDefaultAnswers();
  SetConfigData("ConfirmSSDyn", 0, false);
}

TEST_F(FlowSheetSolverPassTest, IgnoredSolverReportsEachRequest) {
  Scripted("Op");
  Solver().SetIgnored(true);
  Solve();
  const auto errors = ShownItems(ShownKind::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].key, "IgnoredSolver");
  EXPECT_FALSE(Solver().SolveTaskSignalled());
  Solver().SetIgnored(false);
}

TEST_F(FlowSheetSolverPassTest, SolverLogAppendsOneLinePerCall) {
  const std::string path = std::string(VEXOR_BINARY_DIR) + "/solver_log_test";
  std::remove((path + ".LOG").c_str());
  FlowSheetSolver::SetLogFileName(Text(path));
  Solver().SolverLogTrace(Text("first"));
  Solver().SolverLogTrace(Text("second"));
  FlowSheetSolver::SetLogFileName(Text());
  TextFile file(path, "LOG");
  ASSERT_TRUE(file.OpenForReading());
  std::vector<std::string> lines;
  Text line;
  while (file.ReadLine(line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace vexor::testing
