#include "framework/tasks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace vexor {
namespace {

TEST(TaskTest, SignalledTaskRunsOnceOnTheCallersStack) {
  std::vector<std::string> log;
  Task solver("solver", [&] { log.push_back("solve"); });
  solver.Signal();
  solver.Signal();  // a second signal before it runs is the same request
  EXPECT_TRUE(solver.Pending());
  EXPECT_TRUE(log.empty()) << "signalling must not run the work";
  EXPECT_TRUE(WaitForSolve());
  EXPECT_EQ(log, std::vector<std::string>{"solve"});
  EXPECT_FALSE(solver.Pending());
  EXPECT_EQ(solver.RunCount(), 1);
  EXPECT_TRUE(WaitForSolve());  // nothing pending: nothing runs
  EXPECT_EQ(solver.RunCount(), 1);
}

TEST(TaskTest, NestedWaitForTurnNeverReentersTheRunningTask) {
  std::vector<std::string> log;
  int depth = 0;
  int max_depth = 0;
  std::unique_ptr<Task> solver;
  Task other("messages", [&] { log.push_back("other"); });
  solver = std::make_unique<Task>("solver", [&] {
    ++depth;
    max_depth = std::max(max_depth, depth);
    log.push_back("solve-begin");
    EXPECT_EQ(RunningTask(), solver.get());
    if (solver->RunCount() == 1) {
      solver->Signal();  // asked to solve again while solving
      other.Signal();
      WaitForTurn(0);  // gives way to other work, but not to itself
      EXPECT_TRUE(solver->Pending());
      EXPECT_FALSE(WaitForSolve()) << "its own signal stays pending while it runs";
    }
    log.push_back("solve-end");
    --depth;
  });
  solver->Signal();
  EXPECT_TRUE(WaitForSolve());
  EXPECT_EQ(max_depth, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"solve-begin", "other", "solve-end", "solve-begin", "solve-end"}));
  EXPECT_EQ(solver->RunCount(), 2);
  EXPECT_EQ(RunningTask(), nullptr);
}

TEST(TaskTest, RunsInSignalOrderAndNestsOtherTasks) {
  std::vector<std::string> log;
  Task c("c", [&] { log.push_back("c"); });
  Task b("b", [&] {
    log.push_back("b-begin");
    c.Signal();
    YieldTime();
    log.push_back("b-end");
  });
  Task a("a", [&] { log.push_back("a"); });
  b.Signal();
  a.Signal();
  WaitForSolve();
  // b yields first: the oldest pending task (a) runs, then c.
  EXPECT_EQ(log, (std::vector<std::string>{"b-begin", "a", "c", "b-end"}));
}

TEST(TaskTest, KilledCancelledAndDestroyedTasksDoNotRun) {
  int runs = 0;
  Task killed("k", [&] { ++runs; });
  killed.Signal();
  killed.Kill();
  killed.Signal();
  Task cancelled("c", [&] { ++runs; });
  cancelled.Signal();
  cancelled.Cancel();
  {
    Task gone("g", [&] { ++runs; });
    gone.Signal();
  }
  EXPECT_FALSE(AnyTaskPending());
  WaitForSolve();
  EXPECT_EQ(runs, 0);
}

TEST(TaskTest, TaskMayBeDestroyedWhileItRuns) {
  int after = 0;
  std::unique_ptr<Task> task;
  task = std::make_unique<Task>("self", [&] {
    task.reset();  // the owner goes away during the task's own run
    ++after;
  });
  task->Signal();
  EXPECT_TRUE(WaitForSolve());
  EXPECT_EQ(after, 1);
  EXPECT_EQ(RunningTask(), nullptr);
}

TEST(TaskTest, SystemRoutineCallsDirectly) {
  EXPECT_TRUE(OnMainThread());
  EXPECT_EQ(SystemRoutine([](int x) { return x * 2; }, 21), 42);
}

struct BreakCase {
  const char* name;
  bool request;
  bool via_signal;
  int first;
  int second;
};

class UserBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(UserBreakTest, ChkbrkReportsOnceAndClears) {
  const BreakCase& c = GetParam();
  ClearUserBreak();
  ASSERT_TRUE(InstallUserBreakHandler());
  if (c.request) {
    if (c.via_signal) {
      std::raise(SIGINT);
    } else {
      RequestUserBreak();
    }
  }
  EXPECT_EQ(chkbrk(), c.first);
  EXPECT_EQ(chkbrk(), c.second);
  std::signal(SIGINT, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserBreakTest,
                         ::testing::Values(BreakCase{"NoBreak", false, false, 0, 0},
                                           BreakCase{"ApiBreak", true, false, kUserBreak, 0},
                                           BreakCase{"CtrlC", true, true, kUserBreak, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor
