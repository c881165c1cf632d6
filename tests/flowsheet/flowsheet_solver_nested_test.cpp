// A sub-flowsheet's solver run inside its parent's pass: restart and stop points, forgetting through the
// parent, the local restart, the top-down forget through the main flowsheet, and the basis environment.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/solvable_test_objects.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/messages.h"
#include "framework/settings.h"
#include "framework/tasks.h"

namespace vexor::testing {
namespace {

// An object of a flowsheet: queued on and executed by its flowsheet's solver (`home`).
class MemberOp : public TestObject {
 public:
  MemberOp(Viewable* owner, const std::string& name, FlowSheetSolver* home, int level = 500)
      : TestObject(owner, TestOpType(), name, level), home_(home) {}
  FlowSheetSolver* Solver() const override { return home_; }
  void Execute() override {
    if (home_->Forgetting()) {
      ++forgets;
      return;
    }
    ++calculations;
    if (on_calculate) on_calculate(*this);
  }
  std::function<void(MemberOp&)> on_calculate;
  int calculations = 0;
  int forgets = 0;

 private:
  FlowSheetSolver* home_;
};

// A flowsheet with a solver of its own; executed by its parent's solver, it runs its own solver nested.
class NestedFlowSheet : public TestObject {
 public:
  NestedFlowSheet(SimulationCase* the_case, const std::string& name, FlowSheetSolver* parent)
      : TestObject(the_case, TestFlowSheetType(), name, 2500), parent_(parent) {
    solver_ = std::make_unique<FlowSheetSolver>(the_case, this);
    solver_->SetName(name + "_Solver");
  }
  ~NestedFlowSheet() override { solver_.reset(); }
  FlowSheetSolver& Own() { return *solver_; }
  FlowSheetSolver* Solver() const override { return parent_ != nullptr ? parent_ : solver_.get(); }
  void Execute() override {
    ++runs;
    solver_->RunNestedSolve(parent_, &executing);
  }
  int runs = 0;
  bool executing = false;

 private:
  FlowSheetSolver* parent_;
  std::unique_ptr<FlowSheetSolver> solver_;
};

class NestedSolveTest : public ::testing::Test {
 protected:
  NestedSolveTest() {
    FlowSheetSolver::SetLogFileName(Text());
    main_ = holder_.Make<NestedFlowSheet>(&case_, "Main", nullptr);
    case_.SetMainSolver(&Main());
    case_.SetActiveSolver(&Main());
    Main().SetActiveFlag(true);
    sub_ = holder_.Make<NestedFlowSheet>(&case_, "Sub", &Main());
  }
  ~NestedSolveTest() override {
    SetConfigData("PropagateForget", 1, false);
    holder_.Clear();
  }
  FlowSheetSolver& Main() { return main_->Own(); }
  FlowSheetSolver& Sub() { return sub_->Own(); }
  MemberOp* MainOp(const std::string& name, int level = 500) {
    auto* op = holder_.Make<MemberOp>(&case_, name, &Main(), level);
    Main().PushCalculateStack(op);
    return op;
  }
  MemberOp* SubOp(const std::string& name) {
    auto* op = holder_.Make<MemberOp>(&case_, name, &Sub());
    Sub().PushCalculateStack(op);
    return op;
  }
  // Queues the sub-flowsheet on the main flowsheet's solver and solves.
  void Solve() {
    Main().PushCalculateStack(sub_);
    case_.StartSpec();
    case_.EndSpec();
  }

  SimulationCase case_;
  TestHolder holder_;
  NestedFlowSheet* main_ = nullptr;
  NestedFlowSheet* sub_ = nullptr;
};

TEST_F(NestedSolveTest, SubFlowSheetCalculatesItsOwnObjectsAndGivesTheParentItsPlaceBack) {
  MemberOp* before = MainOp("Before");
  MemberOp* inner = SubOp("Inner");
  MemberOp* after = MainOp("After", 3000);
  Sub().Holding(true);
  Solve();
  EXPECT_EQ(inner->calculations, 1);
  EXPECT_EQ(before->calculations, 1);
  EXPECT_EQ(after->calculations, 1);
  EXPECT_FALSE(Sub().Holding()) << "a held sub-flowsheet solver is released before its nested calculate";
  EXPECT_FALSE(Sub().IsActive());
  EXPECT_FALSE(Sub().RestartPointsArmed());
  EXPECT_EQ(case_.RealActiveSolver(), &Main());
  EXPECT_EQ(Main().LastCompletionText(), FindString("SolveCompleted"));
}

TEST_F(NestedSolveTest, StopInsideTheSubFlowSheetEndsTheParentsPass) {
  MemberOp* inner = SubOp("Inner");
  MemberOp* second = SubOp("Second");
  MemberOp* after = MainOp("After", 3000);
  inner->on_calculate = [&](MemberOp& self) {
    if (self.calculations == 1) Sub().ShutDownSolver(true);
  };
  Solve();
  EXPECT_EQ(inner->calculations, 1);
  EXPECT_EQ(second->calculations, 0) << "the nested pass stopped after the interrupted object";
  EXPECT_EQ(after->calculations, 0) << "the stop went on to the parent's pass";
  EXPECT_TRUE(Main().ObjectOnCalcStack(after));
  EXPECT_TRUE(Sub().ObjectOnCalcStack(second));
  EXPECT_FALSE(Sub().IsActive());
  EXPECT_FALSE(Sub().IsSSSolving());
  EXPECT_FALSE(Main().RestartPointsArmed());
  EXPECT_FALSE(Sub().RestartPointsArmed());
  EXPECT_EQ(Main().LastCompletionText(), FindString("SolveNotCompleted"));
}

TEST_F(NestedSolveTest, RestartInsideTheSubFlowSheetRestartsTheParentsPass) {
  MemberOp* before = MainOp("Before");
  MemberOp* inner = SubOp("Inner");
  MemberOp* after = MainOp("After", 3000);
  inner->on_calculate = [&](MemberOp& self) {
    if (self.calculations != 1) return;
    // A specification inside the sub-flowsheet: the object and its flowsheet are queued again.
    Sub().RestartSolver(true);
    Sub().PushCalculateStack(&self);
    Main().PushCalculateStack(sub_);
  };
  Solve();
  EXPECT_EQ(inner->calculations, 2) << "calculated again after the restart";
  EXPECT_EQ(sub_->runs, 2);
  EXPECT_EQ(before->calculations, 1);
  EXPECT_EQ(after->calculations, 1) << "not reached by the interrupted pass, once by the restarted one";
  EXPECT_FALSE(Main().NeedsToRun());
  EXPECT_EQ(Main().LastCompletionText(), FindString("SolveCompleted"));
}

TEST_F(NestedSolveTest, LocalRestartForgetsAndCalculatesOnlyTheSubFlowSheetAgain) {
  MemberOp* before = MainOp("Before");
  MemberOp* inner = SubOp("Inner");
  MemberOp* after = MainOp("After", 3000);
  inner->on_calculate = [&](MemberOp& self) {
    if (self.calculations != 1) return;
    // A recycle inside the sub-flowsheet starts its pass again at the local restart point.
    Sub().PushForgetStack(&self);
    Sub().RestartLocalSolverInternal();
  };
  Solve();
  EXPECT_EQ(inner->forgets, 1);
  EXPECT_EQ(inner->calculations, 2);
  EXPECT_EQ(sub_->runs, 1) << "the parent's pass went on";
  EXPECT_EQ(before->calculations, 1);
  EXPECT_EQ(after->calculations, 1);
  EXPECT_FALSE(Sub().RestartPointsArmed());
}

TEST_F(NestedSolveTest, LocalSolverFlagRestartsTheParentLocally) {
  MemberOp* inner = SubOp("Inner");
  MemberOp* before = MainOp("Before");
  inner->on_calculate = [&](MemberOp& self) {
    if (self.calculations == 1) Sub().SetLocalSolver(true);
  };
  Solve();
  EXPECT_FALSE(Sub().GetLocalSolver());
  EXPECT_EQ(inner->calculations, 1);
  EXPECT_EQ(before->calculations, 1);
  EXPECT_EQ(sub_->runs, 1);
  EXPECT_FALSE(Main().RestartPointsArmed());
  EXPECT_EQ(case_.RealActiveSolver(), &Main());
}

TEST_F(NestedSolveTest, SubFlowSheetForgottenByItsParentRunsItsForgetPass) {
  MemberOp* inner = holder_.Make<MemberOp>(&case_, "Inner", &Sub());
  Sub().PushForgetStack(inner);
  Main().PushForgetStack(sub_);
  case_.StartSpec();
  case_.EndSpec();
  EXPECT_EQ(inner->forgets, 1) << "forgotten in the nested run made by the parent's forget pass";
  EXPECT_GE(sub_->runs, 1);
}

// The forget pass of a sub-flowsheet's solver forgets through the main flowsheet when "PropagateForget" is
// on: the main flowsheet runs a forget pass of its own solver with its top-down forget flag set.
struct PropagateCase {
  const char* name;
  int setting;
  int main_forgets;
};

class PropagateForgetTest : public NestedSolveTest, public ::testing::WithParamInterface<PropagateCase> {};

TEST_P(PropagateForgetTest, SubFlowSheetForgetReachesTheMainFlowSheet) {
  const PropagateCase& c = GetParam();
  SetConfigData("PropagateForget", c.setting, false);
  MemberOp* main_member = holder_.Make<MemberOp>(&case_, "MainMember", &Main());
  Main().PushForgetStack(main_member);
  MemberOp* inner = holder_.Make<MemberOp>(&case_, "Inner", &Sub());
  Sub().PushForgetStack(inner);
  case_.SetActiveSolver(&Sub());
  Sub().SetActiveFlag(true);
  Sub().SolveTask();
  WaitForSolve();
  EXPECT_EQ(inner->forgets, 1);
  EXPECT_EQ(main_member->forgets, c.main_forgets);
  EXPECT_EQ(main_member->calculations, 0) << "the main flowsheet only forgets";
  EXPECT_FALSE(Main().TopDownForget()) << "the flag is cleared after the main flowsheet ran";
  EXPECT_TRUE(Sub().IsActive());
  EXPECT_FALSE(Main().RestartPointsArmed());
}

INSTANTIATE_TEST_SUITE_P(Settings, PropagateForgetTest,
                         ::testing::Values(PropagateCase{"On", 1, 1}, PropagateCase{"Off", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the basis environment no flowsheet solves: the request is dropped and the lists are kept.
TEST_F(NestedSolveTest, BasisEnvironmentRefusesToSolve) {
  MemberOp* op = MainOp("Op");
  case_.SetEnvironment(2);
  case_.StartSpec();
  case_.EndSpec();
  EXPECT_EQ(op->calculations, 0);
  EXPECT_TRUE(Main().ObjectOnCalcStack(op));
  EXPECT_FALSE(Main().SolveTaskSignalled()) << "the pending request is cleared";
  case_.SetEnvironment(1);
  case_.StartSpec();
  case_.EndSpec();
  EXPECT_EQ(op->calculations, 1) << "back in the build environment the next request solves";
}

}  // namespace
}  // namespace vexor::testing
