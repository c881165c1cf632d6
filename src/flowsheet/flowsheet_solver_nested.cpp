// A sub-flowsheet's solver run nested inside its parent flowsheet's pass, with its restart points.

#include "case/simulation_case.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/solver_jump.h"

namespace vexor {

namespace {

// Keeps a solver's restart points counted as armed for the life of a scope (also when a jump leaves it).
class ArmedScope {
 public:
  ArmedScope(int& count, bool arm) : count_(count), armed_(arm) {
    if (armed_) ++count_;
  }
  ~ArmedScope() {
    if (armed_) --count_;
  }
  ArmedScope(const ArmedScope&) = delete;
  ArmedScope& operator=(const ArmedScope&) = delete;

 private:
  int& count_;
  bool armed_;
};

}  // namespace

void FlowSheetSolver::RunNestedSolve(FlowSheetSolver* parent, bool* executing_mark) {
  restart_requested_ = false;
  FlowSheetSolver* main = case_ != nullptr ? case_->MainSolver() : nullptr;
  const bool is_active_flowsheet = case_ != nullptr && case_->ActiveSolver() == this;
  const bool main_forgets_top_down = main != nullptr && main->top_down_forget_;
  const bool arm =
      !((is_active_flowsheet && main_forgets_top_down) || (executing_mark != nullptr && *executing_mark));
  bool local_restart = false;
  for (;;) {
    try {
      ArmedScope armed(armed_points_, arm);
      if (local_restart) {
        // A restart at the local point: only this solver's pass begins again, from its forget pass.
        local_restart = false;
        if (executing_mark != nullptr) *executing_mark = false;
        restart_requested_ = false;
        Forget(false, true);
      }
      if (case_ != nullptr) case_->SetRealActiveSolver(this);
      steady_solving_ = true;
      SetActiveFlag(true);
      const bool forgetting = parent != nullptr ? parent->Forgetting() : forgetting_;
      if (!top_down_forget_ && !forgetting) {
        if (holding_) Holding(false);
        Calculate();
      } else {
        Forget(false, true);
      }
      SetActiveFlag(false);
      steady_solving_ = false;
      break;
    } catch (const SolverJump& jump) {
      if (jump.target != this || !arm) throw;
      if (jump.local) {
        local_restart = jump.code == kRestartPass;
        if (!local_restart) return;
        continue;
      }
      if (top_down_forget_ || forgetting_) continue;
      // A stop or restart at this solver's pass point goes on to the parent's pass, from a clean state.
      if (executing_mark != nullptr) *executing_mark = false;
      if (parent != nullptr) {
        parent->calculate_pass_running_ = false;
        parent->forget_pass_running_ = false;
        parent->forced_forgetting_ = false;
      }
      steady_solving_ = false;
      SetActiveFlag(false);
      forgetting_ = false;
      if (parent == nullptr) return;
      if (jump.code == kStopPass) {
        if (parent->armed_points_ > 0) throw SolverJump{parent, false, kStopPass};
        return;
      }
      parent->RestartSolverInternal();
      return;
    }
  }
  if (!top_down_forget_ && !is_active_flowsheet && parent != nullptr) {
    parent->SetActiveFlag(true);
    if (case_ != nullptr) case_->SetRealActiveSolver(parent);
  }
  if (local_solver_ && parent != nullptr) {
    local_solver_ = false;
    parent->SetActiveFlag(true);
    if (case_ != nullptr) case_->SetRealActiveSolver(parent);
    parent->RestartLocalSolverInternal();
  }
}

}  // namespace vexor
