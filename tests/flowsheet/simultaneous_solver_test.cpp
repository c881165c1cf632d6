#include "flowsheet/simultaneous_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flowsheet/sim_adj_manager.h"
#include "flowsheet/sim_adj_test_doubles.h"
#include "flowsheet/simultaneous_least_squares.h"
#include "framework/empty.h"
#include "framework/questions.h"

namespace vexor::testing {
namespace {

// Two adjusts on a coupled non-linear flowsheet: the targets are x1^2 + x2 = 11 and x1 + x2^2 = 7, one of
// whose roots is (3, 2).
class SimultaneousSolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a1.manager = &manager;
    a2.manager = &manager;
    manager.AddAdjust(&a1);
    manager.AddAdjust(&a2);
    host.pass = [this] { Flowsheet(); };
    Flowsheet();
  }
  void TearDown() override { RemoveDefaultAnswer("SimAdj-MaxIters"); }

  void Flowsheet() {
    a1.target_variable = a1.value * a1.value + a2.value;
    a2.target_variable = a1.value + a2.value * a2.value;
    if (after_pass) after_pass();
  }

  bool RunSolve() {
    SimultaneousSolver solver(&host);
    solver.AddAdjust(&a1);
    solver.AddAdjust(&a2);
    manager.SetSolving(true);
    return solver.Solve();
  }

  SimAdjManager manager;
  FakeAdjust a1{"ADJ-1", 1.0, 11.0};
  FakeAdjust a2{"ADJ-2", 1.0, 7.0};
  FakeSolverHost host;
  std::function<void()> after_pass;
};

// ---------------------------------------------------------------- convergence

struct ModeCase {
  const char* name;
  int jacobian_mode;
  int convergence_mode;
  int passes_per_jacobian;  // what each adjust is told the Jacobian costs
};

class SimultaneousSolverModeTest : public SimultaneousSolverTest,
                                   public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SimultaneousSolverModeTest, CoupledAdjustsConverge) {
  const ModeCase& c = GetParam();
  manager.Specify(VarDescription(kVarEnum, 500), c.jacobian_mode);
  manager.Specify(VarDescription(kVarEnum, 501), c.convergence_mode);
  manager.SetRunning(true);

  EXPECT_TRUE(RunSolve());

  EXPECT_EQ(manager.StatusCode(), kSAMSolverOK);
  EXPECT_FALSE(manager.Solving());
  EXPECT_NEAR(a1.value * a1.value + a2.value, 11.0, 1e-4);
  EXPECT_NEAR(a1.value + a2.value * a2.value, 7.0, 1e-4);
  EXPECT_NEAR(a1.value, 3.0, 1e-4);
  EXPECT_NEAR(a2.value, 2.0, 1e-4);
  EXPECT_EQ(a1.last_passes, c.passes_per_jacobian);
  // Every residual evaluation left a history point and a count on both adjusts.
  EXPECT_GT(manager.IterationCounter(0), 0.0);
  EXPECT_EQ(manager.History(0).size(), manager.History(1).size());
  EXPECT_EQ(static_cast<double>(manager.History(0).size()), manager.IterationCounter(0));
}

INSTANTIATE_TEST_SUITE_P(Modes, SimultaneousSolverModeTest,
                         ::testing::Values(ModeCase{"CentralRestoreOwnTolerances", 0, 0, 5},
                                           ModeCase{"KeepPerturbedNorm", 1, 1, 3},
                                           ModeCase{"RestorePreviousEither", 2, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimultaneousSolverTest, TargetsMetAtTheStartEndAtTheFirstCheck) {
  a1.value = 3.0;
  a2.value = 2.0;
  Flowsheet();
  EXPECT_TRUE(RunSolve());
  EXPECT_EQ(manager.StatusCode(), kSAMSolverOK);
  EXPECT_EQ(host.passes, 0);
}

TEST_F(SimultaneousSolverTest, OneAdjustLeavesItToItsOwnIterations) {
  SimultaneousSolver solver(&host);
  solver.AddAdjust(&a1);
  manager.SetSolving(true);
  EXPECT_TRUE(solver.Solve());
  EXPECT_FALSE(manager.Solving());
  EXPECT_EQ(host.passes, 0);
  EXPECT_EQ(a1.value, 1.0);
}

// ---------------------------------------------------------------- step limit

struct StepCase {
  const char* name;
  double target_in_steps;  // where the (linear) target lies from the start, in step sizes
  double expected_first_in_steps;
};

class SimultaneousSolverStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(SimultaneousSolverStepTest, TrialBeyondThresholdIsCutToOneStep) {
  const StepCase& c = GetParam();
  constexpr double kStep = 0.5;
  SimAdjManager manager;
  FakeAdjust a1{"ADJ-1", 0.0, c.target_in_steps * kStep};
  FakeAdjust a2{"ADJ-2", 0.0, -c.target_in_steps * kStep};
  for (FakeAdjust* a : {&a1, &a2}) {
    a->manager = &manager;
    a->step_size = kStep;
    a->target_variable = a->value;
    manager.AddAdjust(a);
  }
  FakeSolverHost host;
  host.pass = [&] {
    a1.target_variable = a1.value;
    a2.target_variable = a2.value;
  };
  SimultaneousSolver solver(&host);
  solver.AddAdjust(&a1);
  solver.AddAdjust(&a2);
  EXPECT_TRUE(solver.Solve());
  ASSERT_FALSE(manager.History(0).empty());
  EXPECT_NEAR(manager.History(0).front().adjusted, c.expected_first_in_steps * kStep, 1e-2);
  EXPECT_NEAR(manager.History(1).front().adjusted, -c.expected_first_in_steps * kStep, 1e-2);
  EXPECT_EQ(manager.StatusCode(), kSAMSolverOK);
}

INSTANTIATE_TEST_SUITE_P(Threshold, SimultaneousSolverStepTest,
                         ::testing::Values(StepCase{"SixStepsAwayIsCut", 6.0, 1.0},
                                           StepCase{"OneAndAHalfStepsIsKept", 1.5, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimultaneousSolverTest, TrialAcrossABoundIsPutOnTheBound) {
  a1.upper = 2.0;  // the root (3, 2) is out of reach: x1 stays at its bound
  manager.Specify(VarDescription(kVarExtraData, 541), 5);
  SetDefaultAnswer("SimAdj-MaxIters", kAnswerNo);
  RunSolve();
  for (const SimAdjHistoryPoint& point : manager.History(0)) EXPECT_LE(point.adjusted, 2.0);
}

// ---------------------------------------------------------------- iteration limit

struct LimitCase {
  const char* name;
  int answer;
  int expected_status;
  bool continue_sent;
};

class SimultaneousSolverLimitTest : public SimultaneousSolverTest,
                                    public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SimultaneousSolverLimitTest, LimitAsksWhetherToGoOn) {
  const LimitCase& c = GetParam();
  a1.step_size = 0.05;  // small steps: three iterations cannot reach the root
  a2.step_size = 0.05;
  manager.Specify(VarDescription(kVarExtraData, 541), 3);
  SetDefaultAnswer("SimAdj-MaxIters", c.answer);

  EXPECT_TRUE(RunSolve());

  EXPECT_EQ(manager.StatusCode(), c.expected_status);
  EXPECT_EQ(!a1.commands.empty(), c.continue_sent);
  EXPECT_EQ(!a2.commands.empty(), c.continue_sent);
  if (c.continue_sent) {
    EXPECT_EQ(a1.commands.front(), "Continue");
    EXPECT_LE(manager.IterationCounter(0), 3.0);  // counters were reset at each limit
  } else {
    EXPECT_EQ(manager.IterationCounter(0), 3.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SimultaneousSolverLimitTest,
    ::testing::Values(LimitCase{"NoLeavesNotSolved", kAnswerNo, kSAMSolverNotSolved, false},
                      LimitCase{"CancelLeavesNotSolved", kAnswerCancel, kSAMSolverNotSolved, false},
                      LimitCase{"YesResetsAndConverges", kAnswerYes, kSAMSolverOK, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- stops and failures

struct StopCase {
  const char* name;
  std::function<void(SimultaneousSolverTest&, FakeAdjust&, SimAdjManager&)> after_second_pass;
  int expected_status;
};

class SimultaneousSolverStopTest : public SimultaneousSolverTest,
                                   public ::testing::WithParamInterface<StopCase> {};

TEST_P(SimultaneousSolverStopTest, EndsWithStatus) {
  const StopCase& c = GetParam();
  after_pass = [this, &c] {
    if (host.passes >= 2) c.after_second_pass(*this, a2, manager);
  };
  EXPECT_TRUE(RunSolve());
  EXPECT_EQ(manager.StatusCode(), c.expected_status);
  EXPECT_FALSE(manager.Solving());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimultaneousSolverStopTest,
    ::testing::Values(
        StopCase{"MissingTargetIsAnAdjustError",
                 [](SimultaneousSolverTest&, FakeAdjust& a, SimAdjManager&) { a.has_target = false; },
                 kSAMsAdjError},
        StopCase{"StopSolverIsAUserStop",
                 [](SimultaneousSolverTest&, FakeAdjust&, SimAdjManager& m) { m.Message("stopsolver"); },
                 kSAMsUsrStop},
        StopCase{"IgnoredAdjustStopsTheSolve",
                 [](SimultaneousSolverTest&, FakeAdjust& a, SimAdjManager&) { a.ignored = true; },
                 kSAMsUsrStop},
        StopCase{"EmptyErrorInTheJacobianFails",
                 [](SimultaneousSolverTest&, FakeAdjust& a, SimAdjManager&) { a.target_variable = kEmpty; },
                 kSAMSolverFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimultaneousSolverTest, IgnoredManagerDoesNotSolve) {
  manager.Specify(VarDescription(kVarBoolean, 500), 1.0);
  EXPECT_TRUE(RunSolve());
  EXPECT_EQ(host.passes, 0);
  EXPECT_EQ(manager.StatusCode(), kSAMIsIgnored);
  EXPECT_FALSE(manager.Solving());
}

TEST_F(SimultaneousSolverTest, HoldingSolverStopsAndStaysOnHold) {
  host.holding = true;
  EXPECT_FALSE(RunSolve());
  EXPECT_TRUE(host.holding);
  EXPECT_EQ(host.passes, 0);
}

// ---------------------------------------------------------------- recycles

TEST(SimultaneousSolverRecycleTest, LowerLevelConvergesFirstThenAllRestart) {
  std::vector<std::string> log;
  FakeRecycle upper{"R2500", 2500, 2, &log};
  FakeRecycle lower{"R500", 500, 3, &log};
  FakeSolverHost host;
  SimultaneousSolver solver(&host);
  solver.AddRecycle(&upper);
  solver.AddRecycle(&lower);
  solver.AddRecycle(&lower);  // no duplicates
  ASSERT_EQ(solver.Recycles().size(), 2u);

  EXPECT_TRUE(solver.Solve());

  EXPECT_EQ(log, (std::vector<std::string>{"R500", "R500", "R500", "R2500", "R2500"}));
  // Marked at the start and again when all had converged.
  EXPECT_GE(upper.restarts, 2);
  EXPECT_GE(lower.restarts, 2);
}

TEST(SimultaneousSolverRecycleTest, RecycleThatMayNotContinueEndsTheSolve) {
  FakeRecycle stuck{"R500", 500, 10, nullptr};
  stuck.limit = 2;
  FakeRecycle other{"R600", 600, 10, nullptr};
  other.limit = 2;
  FakeSolverHost host;
  SimultaneousSolver solver(&host);
  solver.AddRecycle(&stuck);
  solver.AddRecycle(&other);
  EXPECT_TRUE(solver.Solve());
  EXPECT_FALSE(stuck.IsConverged(true));
}

// ---------------------------------------------------------------- the least-squares cycles

TEST(SimultaneousLeastSquaresTest, CyclesAlternateJacobianAndStepOnALinearSystem) {
  // f(x) = A x - b with the solution (1, -2).
  Eigen::Matrix2d a;
  a << 2.0, 1.0, 1.0, 3.0;
  const Eigen::Vector2d b(0.0, -5.0);
  SimultaneousLeastSquares solver(
      [&](Eigen::VectorXd& x, Eigen::VectorXd& f) {
        f = a * x - b;
        return true;
      },
      [&](const Eigen::VectorXd&, Eigen::MatrixXd& j) { j = a; });
  const Eigen::VectorXd x0 = Eigen::Vector2d(0.0, 0.0);
  solver.Init(x0, a * x0 - b, 1e-16);
  EXPECT_EQ(solver.Cycle(), SimultaneousLeastSquares::kJacobian);
  EXPECT_EQ(solver.Cycle(), SimultaneousLeastSquares::kStepTaken);
  for (int i = 0; i < 6; ++i) solver.Cycle();
  EXPECT_NEAR(solver.X()(0), 1.0, 1e-9);
  EXPECT_NEAR(solver.X()(1), -2.0, 1e-9);
}

TEST(SimultaneousLeastSquaresTest, ZeroJacobianHasNoDescent) {
  SimultaneousLeastSquares solver([](Eigen::VectorXd&, Eigen::VectorXd&) { return true; },
                                  [](const Eigen::VectorXd&, Eigen::MatrixXd& j) { j.setZero(); });
  solver.Init(Eigen::Vector2d(1.0, 1.0), Eigen::Vector2d(1.0, 1.0), 1e-16);
  EXPECT_EQ(solver.Cycle(), SimultaneousLeastSquares::kJacobian);
  EXPECT_EQ(solver.Cycle(), SimultaneousLeastSquares::kNoDescent);
}

TEST(SimultaneousLeastSquaresTest, NonFiniteStartIsBadInput) {
  SimultaneousLeastSquares solver(nullptr, nullptr);
  solver.Init(Eigen::Vector2d(NAN, 1.0), Eigen::Vector2d(1.0, 1.0), 1e-16);
  EXPECT_EQ(solver.Cycle(), SimultaneousLeastSquares::kBadInput);
}

}  // namespace
}  // namespace vexor::testing
