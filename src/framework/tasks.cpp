#include "framework/tasks.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <vector>

namespace vexor {

struct Task::State {
  std::string name;
  Body body;
  Task* owner = nullptr;  // null once the Task object is gone
  bool pending = false;
  bool running = false;
  bool killed = false;
  int run_count = 0;
};

namespace {

struct Scheduler {
  std::deque<std::shared_ptr<Task::State>> pending;  // in signal order
  std::vector<std::shared_ptr<Task::State>> running;  // innermost last
};

Scheduler& TheScheduler() {
  static Scheduler scheduler;
  return scheduler;
}

void RemovePending(Scheduler& s, const Task::State* state) {
  s.pending.erase(std::remove_if(s.pending.begin(), s.pending.end(),
                                 [state](const auto& p) { return p.get() == state; }),
                  s.pending.end());
}

// Runs the oldest pending task that is not running; false when there is none.
bool RunOne(Scheduler& s) {
  auto it = std::find_if(s.pending.begin(), s.pending.end(), [](const auto& p) { return !p->running; });
  if (it == s.pending.end()) return false;
  std::shared_ptr<Task::State> state = *it;  // keeps the body alive even if the Task is destroyed meanwhile
  s.pending.erase(it);
  state->pending = false;
  state->running = true;
  ++state->run_count;
  s.running.push_back(state);
  struct Done {
    Scheduler& s;
    Task::State* state;
    ~Done() {
      state->running = false;
      auto r = std::find_if(s.running.begin(), s.running.end(), [this](const auto& p) { return p.get() == state; });
      if (r != s.running.end()) s.running.erase(r);
    }
  } done{s, state.get()};
  Task::Body body = state->body;  // a copy: the task may replace or drop its body while it runs
  if (body) body();
  return true;
}

std::atomic<bool> user_break{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the break flag is set from a signal handler");

extern "C" void OnSigInt(int) { user_break.store(true, std::memory_order_relaxed); }

}  // namespace

Task::Task(std::string name, Body body) : state_(std::make_shared<State>()) {
  state_->name = std::move(name);
  state_->body = std::move(body);
  state_->owner = this;
}

Task::~Task() {
  RemovePending(TheScheduler(), state_.get());
  state_->pending = false;
  state_->killed = true;
  state_->owner = nullptr;
}

void Task::Signal() {
  if (state_->killed || state_->pending) return;
  state_->pending = true;
  TheScheduler().pending.push_back(state_);
}

void Task::Cancel() {
  if (!state_->pending) return;
  state_->pending = false;
  RemovePending(TheScheduler(), state_.get());
}

void Task::Kill() {
  Cancel();
  state_->killed = true;
}

bool Task::Pending() const { return state_->pending; }
bool Task::Running() const { return state_->running; }
bool Task::Killed() const { return state_->killed; }
int Task::RunCount() const { return state_->run_count; }
const std::string& Task::Name() const { return state_->name; }

bool WaitForTurn(int /*milliseconds*/) {
  Scheduler& s = TheScheduler();
  while (RunOne(s)) {
  }
  return true;
}

void YieldTime() { WaitForTurn(0); }

bool WaitForSolve() {
  WaitForTurn(0);
  return TheScheduler().pending.empty();
}

Task* RunningTask() {
  Scheduler& s = TheScheduler();
  return s.running.empty() ? nullptr : s.running.back()->owner;
}

bool AnyTaskPending() { return !TheScheduler().pending.empty(); }

bool OnMainThread() { return true; }

int chkbrk() { return user_break.exchange(false) ? kUserBreak : 0; }

void RequestUserBreak() { user_break.store(true); }

bool UserBreakPending() { return user_break.load(); }

void ClearUserBreak() { user_break.store(false); }

bool InstallUserBreakHandler() {
  struct sigaction action {};
  action.sa_handler = OnSigInt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace vexor
