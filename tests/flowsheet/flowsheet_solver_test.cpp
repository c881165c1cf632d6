#include "flowsheet/flowsheet_solver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/solvable_test_objects.h"
#include "framework/tasks.h"

namespace vexor::testing {
namespace {

std::vector<std::string> Names(const std::vector<SolvableObject*>& list) {
  std::vector<std::string> names;
  for (SolvableObject* object : list) names.push_back(object->GetName().str());
  return names;
}

using Order = std::vector<std::string>;

class FlowSheetSolverTest : public CaseFixture {
 protected:
  TestObject* At(const char* name, int level) { return Object(TestOpType(), name, level); }
};

// ---------------------------------------------------------------- the calculate list

struct OrderCase {
  const char* name;
  std::vector<std::pair<const char*, int>> pushes;  // object name and level, in push order
  Order expected;
};

class CalculateOrderTest : public FlowSheetSolverTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CalculateOrderTest, AscendingLevelFirstInFirstOutWithinALevel) {
  const OrderCase& c = GetParam();
  std::vector<TestObject*> objects;
  for (const auto& [name, level] : c.pushes) {
    TestObject* object = nullptr;
    for (TestObject* existing : objects) {
      if (existing->GetName() == name) object = existing;
    }
    if (object == nullptr) {
      object = At(name, level);
      objects.push_back(object);
    }
    Solver().PushCalculateStack(object);
  }
  EXPECT_EQ(Names(Solver().CalculateStackContents()), c.expected);
  Order popped;
  while (SolvableObject* object = Solver().PopCalculateStack()) popped.push_back(object->GetName().str());
  EXPECT_EQ(popped, c.expected);
  for (TestObject* object : objects) EXPECT_FALSE(object->OnCalcStack());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CalculateOrderTest,
    ::testing::Values(
        OrderCase{"StreamSubFlowsheetOperation",
                  {{"Stream", 500}, {"SubFlowsheet", 2500}, {"Operation", 500}},
                  {"Stream", "Operation", "SubFlowsheet"}},
        OrderCase{"EqualLevelsKeepPushOrder", {{"A", 7}, {"B", 7}, {"C", 7}}, {"A", "B", "C"}},
        OrderCase{"LowerLevelGoesFirst", {{"High", 1000}, {"Low", 1}, {"Mid", 500}}, {"Low", "Mid", "High"}},
        OrderCase{"PushedTwiceIsListedOnce", {{"A", 500}, {"B", 500}, {"A", 500}}, {"A", "B"}},
        OrderCase{"NegativeAndMaximumLevels",
                  {{"Max", 2147483647}, {"Neg", -5}, {"One", 1}},
                  {"Neg", "One", "Max"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetSolverTest, AllDoneObjectIsRefusedForCalculationButQueuedForForgetting) {
  TestObject* a = At("A", 500);
  a->AllDone(true);
  Solver().PushCalculateStack(a);
  EXPECT_FALSE(Solver().ObjectOnCalcStack(a));
  Solver().PushForgetStack(a);
  EXPECT_TRUE(Solver().ObjectOnForgetStack(a));
  EXPECT_FALSE(a->AllDone()) << "PushForgetStack clears the all-done mark";
}

TEST_F(FlowSheetSolverTest, AllDoneObjectsOnTheListAreDroppedWhenPopped) {
  TestObject* a = At("A", 500);
  TestObject* b = At("B", 500);
  Solver().PushCalculateStack(a);
  Solver().PushCalculateStack(b);
  a->AllDone(true);
  EXPECT_EQ(Solver().PopCalculateStack(), b);
  EXPECT_FALSE(a->OnCalcStack());
  EXPECT_EQ(Solver().PopCalculateStack(), nullptr);
}

TEST_F(FlowSheetSolverTest, LevelLimitStopsAtTheFirstObjectAboveIt) {
  TestObject* sub = At("Sub", 2500);
  Solver().PushCalculateStack(sub);
  EXPECT_EQ(Solver().PopCalculateStack(500), nullptr);
  EXPECT_TRUE(Solver().ObjectOnCalcStack(sub));
  EXPECT_TRUE(sub->OnCalcStack());
  EXPECT_EQ(Solver().PopCalculateStack(2500), sub);
}

TEST_F(FlowSheetSolverTest, MarkedObjectsAndSolveModeTwoAreNeverQueued) {
  TestObject* a = At("A", 500);
  EXPECT_TRUE(Solver().AddMarkedObject(a));
  EXPECT_FALSE(Solver().AddMarkedObject(a));
  Solver().PushCalculateStack(a);
  Solver().PushForgetStack(a);
  Solver().PushCalcStatusStack(a);
  EXPECT_FALSE(Solver().NeedsToRun());
  EXPECT_FALSE(a->OnCalcStatusStack());
  EXPECT_TRUE(Solver().RemoveMarkedObject(a));
  EXPECT_FALSE(Solver().RemoveMarkedObject(a));

  FlowSheetSolver::SessionSwitches().solve_mode = 2;
  Solver().PushCalculateStack(a);
  Solver().PushForgetStack(a);
  FlowSheetSolver::SessionSwitches().solve_mode = 0;
  EXPECT_FALSE(Solver().NeedsToRun());
}

TEST_F(FlowSheetSolverTest, ObjectBeingDeletedIsNotQueued) {
  TestObject* a = At("A", 500);
  a->SetBeingRemoved(true);
  Solver().PushCalculateStack(a);
  Solver().PushForgetStack(a);
  EXPECT_FALSE(Solver().NeedsToRun());
  a->SetBeingRemoved(false);
}

// ---------------------------------------------------------------- owner substitution

TEST_F(FlowSheetSolverTest, FlowsheetOfAMassBalanceOperationIsReplacedByTheOperation) {
  TestObject* outer = Object(TestMassBalOpType(), "OuterOp", 500);
  auto* outer_sheet = holder_.Make<TestObject>(outer, TestFlowSheetType(), "OuterSheet", 2500);
  auto* inner = holder_.Make<TestObject>(outer_sheet, TestMassBalOpType(), "InnerOp", 500);
  auto* inner_sheet = holder_.Make<TestObject>(inner, TestFlowSheetType(), "InnerSheet", 2500);
  Solver().PushCalculateStack(inner_sheet);
  EXPECT_EQ(Names(Solver().CalculateStackContents()), (Order{"InnerOp"}));
  Solver().PushCalculateStack(outer_sheet);
  EXPECT_EQ(Names(Solver().CalculateStackContents()), (Order{"InnerOp", "OuterOp"}));
  Solver().PushForgetStack(inner_sheet);
  EXPECT_EQ(Names(Solver().ForgetStackContents()), (Order{"InnerOp"}));
  EXPECT_FALSE(inner_sheet->OnCalcStack());
}

TEST_F(FlowSheetSolverTest, FlowsheetOfAnOrdinaryTemplateIsQueuedItself) {
  TestObject* op = Object(TestTemplateOpType(), "Template", 500);
  auto* sheet = holder_.Make<TestObject>(op, TestFlowSheetType(), "Sheet", 2500);
  Solver().PushCalculateStack(sheet);
  EXPECT_EQ(Names(Solver().CalculateStackContents()), (Order{"Sheet"}));
}

TEST_F(FlowSheetSolverTest, OwnerBeingDeletedStopsTheSubstitution) {
  TestObject* op = Object(TestMassBalOpType(), "Op", 500);
  auto* sheet = holder_.Make<TestObject>(op, TestFlowSheetType(), "Sheet", 2500);
  op->SetBeingRemoved(true);
  Solver().PushCalculateStack(sheet);
  EXPECT_FALSE(Solver().NeedsToRun());
  op->SetBeingRemoved(false);
}

// ---------------------------------------------------------------- re-entry of the executing object

struct ReentryCase {
  const char* name;
  const ObjectTypeInfo& (*type)();
  bool requeued;
};

class ReentryTest : public FlowSheetSolverTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(ReentryTest, ObjectQueuingItselfWhileCalculated) {
  const ReentryCase& c = GetParam();
  struct SelfQueuer : TestObject {
    using TestObject::TestObject;
    void Execute() override {
      TestObject::Execute();
      if (Executions() == 1) Solver()->PushCalculateStack(this);
    }
  };
  auto* object = holder_.Make<SelfQueuer>(&case_, c.type(), "Self", 500);
  object->HasBeenModified(false, true);
  Solve();
  EXPECT_EQ(object->Executions(), c.requeued ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Types, ReentryTest,
                         ::testing::Values(ReentryCase{"SeparatorIsCalculatedAgain", &TestOpType, true},
                                           ReentryCase{"ExchangerIsNotQueuedAgain", &TestHeatExType, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the forget list and status lists

TEST_F(FlowSheetSolverTest, BasisChangePutsStreamsAtTheFrontLastPushedFirst) {
  TestObject* op = At("Op", 500);
  TestStream* s1 = Stream("S1");
  TestStream* s2 = Stream("S2");
  Solver().PushForgetStack(op);
  Solver().SetBasisChange(true);
  Solver().PushForgetStack(s1);
  Solver().PushForgetStack(s2);
  Solver().SetBasisChange(false);
  EXPECT_EQ(Names(Solver().ForgetStackContents()), (Order{"S2", "S1", "Op"}));
}

TEST_F(FlowSheetSolverTest, StatusListsAreLastInFirstOut) {
  TestObject* a = At("A", 500);
  TestObject* b = At("B", 500);
  Solver().PushCalcStatusStack(a);
  Solver().PushCalcStatusStack(b);
  Solver().PushCalcStatusStack(a);
  EXPECT_EQ(Names(Solver().CalcStatusStackContents()), (Order{"B", "A"}));
  Solver().PushSpecStatusStack(a);
  Solver().PushSpecStatusStack(b);
  EXPECT_EQ(Names(Solver().SpecStatusStackContents()), (Order{"B", "A"}));
}

TEST_F(FlowSheetSolverTest, ViewableStatusEntriesCollectOnTheActiveSolver) {
  FlowSheetSolver sub(&case_);
  sub.SetName("Sub_Solver");
  TestObject* a = At("A", 500);
  sub.PushViewableStatusStack(a);
  EXPECT_TRUE(sub.ViewableStatusStackContents().empty());
  EXPECT_EQ(Names(Solver().ViewableStatusStackContents()), (Order{"A"}));
  sub.DeleteFromViewableStatusStack(a);
  EXPECT_TRUE(Solver().ViewableStatusStackContents().empty());
  a->OnViewableStatusStack(false);
}

TEST_F(FlowSheetSolverTest, ConcatenateStacksMovesEverythingThroughThePushRules) {
  FlowSheetSolver other(&case_);
  TestObject* sub = At("Sub", 2500);
  TestObject* op = At("Op", 500);
  TestStream* stream = Stream("S");
  other.PushCalculateStack(sub);
  other.PushCalculateStack(op);
  other.PushCalculateStack(stream);
  other.PushForgetStack(op);
  Solver().ConcatenateStacks(&other);
  EXPECT_FALSE(other.NeedsToRun());
  EXPECT_EQ(Names(Solver().CalculateStackContents()), (Order{"Op", "S", "Sub"}));
  EXPECT_EQ(Names(Solver().ForgetStackContents()), (Order{"Op"}));
}

TEST_F(FlowSheetSolverTest, DeleteFromAllStacksClearsEveryMark) {
  TestObject* a = At("A", 500);
  Solver().PushCalculateStack(a);
  Solver().PushForgetStack(a);
  Solver().PushCalcStatusStack(a);
  Solver().PushSpecStatusStack(a);
  Solver().PushViewableStatusStack(a);
  Solver().DeleteFromAllStacks(a);
  EXPECT_FALSE(a->OnCalcStack() || a->OnForgetStack() || a->OnCalcStatusStack() || a->OnSpecStatusStack() ||
               a->OnViewableStatusStack());
  EXPECT_FALSE(Solver().NeedsToRun());
  EXPECT_TRUE(Solver().CalcStatusStackContents().empty());
  EXPECT_TRUE(Solver().ViewableStatusStackContents().empty());
  Solver().DeleteFromAllStacks(a);  // not on any list: nothing happens
}

TEST_F(FlowSheetSolverTest, TraceLinesFollowTheSessionSwitches) {
  FlowSheetSolver::SessionSwitches().trace_push_calculate = true;
  FlowSheetSolver::SessionSwitches().trace_pop_calculate = true;
  TestObject* a = At("A", 500);
  Solver().PushCalculateStack(a);
  Solver().PopCalculateStack();
  FlowSheetSolver::SessionSwitches().trace_push_calculate = false;
  FlowSheetSolver::SessionSwitches().trace_pop_calculate = false;
  ASSERT_EQ(Solver().TraceLines().size(), 2u);
  EXPECT_EQ(Solver().TraceLines()[0], "Main_Solver   \tPushCalculateStack\tA             ");
  EXPECT_EQ(Solver().TraceLines()[1], "Main_Solver   \tPopCalculateStack\tA             ");
}

// ---------------------------------------------------------------- solving

TEST_F(FlowSheetSolverTest, SolveRequestGoesToTheActiveSolverAndRunsThroughThePump) {
  FlowSheetSolver sub(&case_);
  TestObject* a = At("A", 500);
  Solver().PushCalculateStack(a);
  sub.SolveTask();
  EXPECT_TRUE(Solver().SolveTaskSignalled());
  Solve();
  EXPECT_EQ(a->Executions(), 1);
  EXPECT_FALSE(Solver().NeedsToRun());
  EXPECT_FALSE(Solver().SolveTaskSignalled());
}

TEST_F(FlowSheetSolverTest, CaseReadingATemplateIgnoresSolveRequests) {
  TestObject* a = At("A", 500);
  Solver().PushCalculateStack(a);
  case_.SetReadingTemplateCaseFlag(true);
  Solver().SolveTask();
  EXPECT_FALSE(Solver().SolveTaskSignalled());
  WaitForSolve();
  EXPECT_EQ(a->Executions(), 0);
  case_.SetReadingTemplateCaseFlag(false);
  Solver().SolveTask();
  EXPECT_TRUE(Solver().SolveTaskSignalled());
  WaitForSolve();
  EXPECT_EQ(a->Executions(), 1);
}

TEST_F(FlowSheetSolverTest, EveryPassIsReportedToTheCase) {
  case_.SetMoveInvisibly(true);
  case_.SetRealActiveSolver(&Solver());
  case_.SetNeedUpdateViewsWhenSolverFinishes(true);
  const int passes_before = case_.SolveCompletionCount();
  Solver().PushCalculateStack(At("A", 500));
  Solve();
  EXPECT_EQ(case_.SolveCompletionCount(), passes_before + 1);
  EXPECT_FALSE(case_.IsMovingInvisibly());
  EXPECT_FALSE(case_.NeedUpdateViewsWhenSolverFinishes());
}

TEST_F(FlowSheetSolverTest, InactiveOrHoldingSolverDoesNotCalculate) {
  TestObject* a = At("A", 500);
  Solver().PushCalculateStack(a);
  Solver().SetActiveFlag(false);
  Solve();
  EXPECT_EQ(a->Executions(), 0);
  Solver().SetActiveFlag(true);
  Solver().Message("Hold");
  Solve();
  EXPECT_EQ(a->Executions(), 0);
  EXPECT_TRUE(Solver().NeedsToRun());
  Solver().Message("go");
  Solve();
  EXPECT_EQ(a->Executions(), 1);
}

TEST_F(FlowSheetSolverTest, IgnoredObjectsAreNotExecuted) {
  TestObject* a = At("A", 500);
  a->Ignore();
  Solver().DeleteFromAllStacks(a);  // only the calculate pass matters here
  Solver().PushCalculateStack(a);
  Solve();
  EXPECT_EQ(a->Executions(), 0);
}

TEST_F(FlowSheetSolverTest, ForgetIsRefusedWhileAPassRunsOrWhenInactive) {
  Solver().SetActiveFlag(false);
  EXPECT_FALSE(Solver().Forget(false, false));
  Solver().SetActiveFlag(true);
  struct Nested : TestObject {
    using TestObject::TestObject;
    bool nested_result = true;
    void Execute() override { nested_result = Solver()->Forget(false, false); }
  };
  auto* nested = holder_.Make<Nested>(&case_, TestOpType(), "Nested", 500);
  Solver().PushForgetStack(nested);
  EXPECT_TRUE(Solver().Forget(false, false));
  EXPECT_FALSE(nested->nested_result);
}

TEST_F(FlowSheetSolverTest, RestartRequestedDuringThePassBeginsAgainFromTheForgetPass) {
  TestStream* stream = Stream("S");
  struct Respecifier : TestObject {
    using TestObject::TestObject;
    TestStream* target = nullptr;
    void Execute() override {
      TestObject::Execute();
      if (Executions() == 1) target->T().Specify(400.0);
    }
  };
  auto* op = holder_.Make<Respecifier>(&case_, TestOpType(), "Op", 500);
  op->target = stream;
  stream->NotifyOfChange(op, false);
  op->HasBeenModified(false, true);
  Solve();
  EXPECT_EQ(op->Executions(), 2) << "the specification queued the operation again and restarted the pass";
  EXPECT_FALSE(Solver().NeedsToRun());
  EXPECT_FALSE(stream->T().IsFresh());
}

}  // namespace
}  // namespace vexor::testing
