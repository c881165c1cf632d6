#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace vexor {

// A cooperative task: work that is signalled and then run to completion, on the caller's stack, by the
// pump (WaitForSolve, WaitForTurn). All of it runs on one thread, so nothing is shared between threads.
// A task never runs inside itself: WaitForTurn called from within a running task runs only other tasks.
class Task {
 public:
  using Body = std::function<void()>;

  Task(std::string name, Body body);
  ~Task();
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // Marks the work pending (a second signal before it runs is the same signal). Ignored once killed.
  void Signal();
  // Takes back a pending signal.
  void Cancel();
  // The task will not run again; a pending signal is dropped.
  void Kill();

  bool Pending() const;
  bool Running() const;
  bool Killed() const;
  int RunCount() const;
  const std::string& Name() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Runs pending tasks that are not running now (oldest signal first) until none is left that may run;
// called from inside a task it never runs that task or the tasks it is nested in. Returns true.
// `milliseconds` is accepted for callers that give a time; nothing waits.
bool WaitForTurn(int milliseconds = 0);
// The same as WaitForTurn(0).
void YieldTime();

// The pump: runs signalled work to completion. True when nothing is pending afterwards (false only when
// called inside a task whose own signal is still pending).
bool WaitForSolve();

// The task running now (the innermost one), or nullptr.
Task* RunningTask();
// True when some task is pending.
bool AnyTaskPending();

// Everything runs on the main thread.
bool OnMainThread();

// Runs fn(arg) at once and returns its result (there is no other thread to hand it to).
template <typename Fn, typename Arg>
auto SystemRoutine(Fn&& fn, Arg&& arg) -> std::invoke_result_t<Fn, Arg> {
  return std::invoke(std::forward<Fn>(fn), std::forward<Arg>(arg));
}

// The user-break code that chkbrk returns.
inline constexpr int kUserBreak = -3;

// -3 when a user break is pending (the pending break is then cleared), else 0.
int chkbrk();
// Asks for a user break (API and the SIGINT handler). Safe in a signal handler.
void RequestUserBreak();
bool UserBreakPending();
void ClearUserBreak();
// Makes SIGINT (Ctrl+C) request a user break instead of ending the process. False when it cannot be set.
bool InstallUserBreakHandler();

}  // namespace vexor
