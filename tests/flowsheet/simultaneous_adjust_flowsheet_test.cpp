// The simultaneous adjust solve run by a real flowsheet solver: the manager sets the solution up when an
// adjust executes in a pass, the solver runs it after that pass, every residual and Jacobian column is a
// full pass of the solver, and the solution is deleted at the end of the solve. The systems have
// closed-form solutions.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/solvable_test_objects.h"
#include "flowsheet/sim_adj_manager.h"
#include "flowsheet/sim_adj_test_doubles.h"
#include "flowsheet/simultaneous_solver.h"
#include "framework/messages.h"
#include "framework/questions.h"

namespace vexor::testing {
namespace {

// The "process": an operation that calculates both target variables from both adjusted values. It also
// plays the simultaneous adjust that asks the manager for a solution after it executed.
class ProcessOp : public TestObject {
 public:
  using Model = std::function<void(double x1, double x2, double& y1, double& y2)>;
  ProcessOp(SimulationCase* the_case, FakeAdjust& a1, FakeAdjust& a2, SimAdjManager& manager, Model model)
      : TestObject(the_case, TestOpType(), "Process"), a1_(a1), a2_(a2), manager_(manager), model_(model) {}
  void Execute() override {
    if (Solver() != nullptr && Solver()->Forgetting()) return;
    ++calculations;
    model_(a1_.value, a2_.value, a1_.target_variable, a2_.target_variable);
    if (!manager_.Solving()) manager_.SetUpSimultaneousSolution();
  }
  int calculations = 0;

 private:
  FakeAdjust& a1_;
  FakeAdjust& a2_;
  SimAdjManager& manager_;
  Model model_;
};

// An adjust whose adjusted variable, when set, queues the process for a new calculation.
class QueueingAdjust : public FakeAdjust {
 public:
  using FakeAdjust::FakeAdjust;
  void SetAdjustedValue(double v) override {
    value = v;
    if (process != nullptr) process->HasBeenModified(true, true);
  }
  SolvableObject* process = nullptr;
};

struct ClosedFormCase {
  const char* name;
  ProcessOp::Model model;
  double start1, start2;
  double target1, target2;
  double solution1, solution2;
  int jacobian_mode;
};

class SimultaneousAdjustFlowsheetTest : public CaseFixture,
                                        public ::testing::WithParamInterface<ClosedFormCase> {
 protected:
  SimultaneousAdjustFlowsheetTest() { FlowSheetSolver::SetLogFileName(Text()); }
};

TEST_P(SimultaneousAdjustFlowsheetTest, SolvesTheSystemThroughFlowsheetPasses) {
  const ClosedFormCase& c = GetParam();
  QueueingAdjust a1("A1", c.start1, c.target1);
  QueueingAdjust a2("A2", c.start2, c.target2);
  SimAdjManager manager;
  FakeCaseLink link;
  link.host = &Solver();
  manager.SetCaseLink(&link);
  a1.manager = &manager;
  a2.manager = &manager;
  manager.AddAdjust(&a1);
  manager.AddAdjust(&a2);
  manager.Specify(VarDescription(105, 500), c.jacobian_mode);
  manager.Message(Text("StartSolver"));  // changing the Jacobian mode stopped the manager
  ProcessOp* process = holder_.Make<ProcessOp>(&case_, a1, a2, manager, c.model);
  a1.process = process;
  a2.process = process;
  Solver().PushCalculateStack(process);

  Solve();

  EXPECT_NEAR(a1.value, c.solution1, 1e-5);
  EXPECT_NEAR(a2.value, c.solution2, 1e-5);
  EXPECT_EQ(manager.StatusCode(), kSAMSolverOK);
  EXPECT_FALSE(manager.Solving());
  EXPECT_EQ(Solver().GetSimultaneousSolution(), nullptr) << "deleted at the end of the solve";
  EXPECT_GT(process->calculations, 3) << "every residual and Jacobian column is a pass";
  EXPECT_GT(manager.IterationCounter(0), 0.0);
  EXPECT_EQ(manager.HistoryPointCount(0), static_cast<std::size_t>(manager.IterationCounter(0)));
  EXPECT_FALSE(Solver().Holding());
  EXPECT_FALSE(Solver().RestartPointsArmed());
}

INSTANTIATE_TEST_SUITE_P(ClosedForm, SimultaneousAdjustFlowsheetTest,
                         ::testing::Values(
                             // x1 + 2 x2 = 5, 3 x1 - x2 = 1: x1 = 1, x2 = 2.
                             ClosedFormCase{"LinearMode0",
                                            [](double x1, double x2, double& y1, double& y2) {
                                              y1 = x1 + 2.0 * x2;
                                              y2 = 3.0 * x1 - x2;
                                            },
                                            0.0, 0.0, 5.0, 1.0, 1.0, 2.0, 0},
                             ClosedFormCase{"LinearMode1",
                                            [](double x1, double x2, double& y1, double& y2) {
                                              y1 = x1 + 2.0 * x2;
                                              y2 = 3.0 * x1 - x2;
                                            },
                                            0.0, 0.0, 5.0, 1.0, 1.0, 2.0, 1},
                             // x1^2 + x2^2 = 25, x1 - x2 = 1 from (3, 2): the root (4, 3).
                             ClosedFormCase{"CircleAndLine",
                                            [](double x1, double x2, double& y1, double& y2) {
                                              y1 = x1 * x1 + x2 * x2;
                                              y2 = x1 - x2;
                                            },
                                            3.0, 2.0, 25.0, 1.0, 4.0, 3.0, 0},
                             // x1 x2 = 6, x1 + x2 = 5 from (3.4, 1.5): the root (3, 2).
                             ClosedFormCase{"ProductAndSum",
                                            [](double x1, double x2, double& y1, double& y2) {
                                              y1 = x1 * x2;
                                              y2 = x1 + x2;
                                            },
                                            3.4, 1.5, 6.0, 5.0, 3.0, 2.0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hold asked for while the simultaneous solve runs leaves the solution unfinished and the solver on hold;
// the solution is still deleted at the end of the solve.
class SimultaneousAdjustHoldTest : public CaseFixture {};

TEST_F(SimultaneousAdjustHoldTest, HeldMidwayLeavesTheSolverOnHold) {
  FlowSheetSolver::SetLogFileName(Text());
  QueueingAdjust a1("A1", 0.0, 5.0);
  QueueingAdjust a2("A2", 0.0, 1.0);
  SimAdjManager manager;
  FakeCaseLink link;
  link.host = &Solver();
  manager.SetCaseLink(&link);
  a1.manager = &manager;
  a2.manager = &manager;
  manager.AddAdjust(&a1);
  manager.AddAdjust(&a2);
  int passes = 0;
  ProcessOp* process =
      holder_.Make<ProcessOp>(&case_, a1, a2, manager, [&](double x1, double x2, double& y1, double& y2) {
        y1 = x1 + 2.0 * x2;
        y2 = 3.0 * x1 - x2;
        if (++passes == 3) Solver().Message(Text("Hold"));
      });
  a1.process = process;
  a2.process = process;
  Solver().PushCalculateStack(process);
  Solve();
  EXPECT_TRUE(Solver().Holding());
  EXPECT_NE(manager.StatusCode(), kSAMSolverOK);
  EXPECT_EQ(Solver().GetSimultaneousSolution(), nullptr);
  EXPECT_FALSE(Solver().RestartPointsArmed());
}

}  // namespace
}  // namespace vexor::testing
