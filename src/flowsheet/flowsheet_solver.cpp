#include "flowsheet/flowsheet_solver.h"

#include <algorithm>
#include <cstdio>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "framework/name_compare.h"
#include "framework/tasks.h"

namespace vexor {

namespace {

const ObjectTypeInfo kSolverType({.name = type_names::kSolver,
                                  .class_name = "FlowSheetSolver",
                                  .parent = "ViewableObject",
                                  .tag = "solver"});

Text TraceLine(const char* format, const Text& solver, const Text& object) {
  char line[512];
  std::snprintf(line, sizeof line, format, solver.c_str(), object.c_str());
  return Text(line);
}

}  // namespace

const ObjectTypeInfo& FlowSheetSolver::Type() { return kSolverType; }

SolverSessionSwitches& FlowSheetSolver::SessionSwitches() {
  static SolverSessionSwitches switches;
  return switches;
}

FlowSheetSolver::FlowSheetSolver(SimulationCase* the_case, Viewable* owner)
    : Viewable(owner, &kSolverType), case_(the_case) {
  if (case_ != nullptr) case_->RegisterSolver(this);
}

FlowSheetSolver::~FlowSheetSolver() {
  for (SolvableObject* object = PopCalculateStack(); object != nullptr; object = PopCalculateStack()) {
  }
  while (PopForgetStack() != nullptr) {
  }
  while (PopCalcStatusStack() != nullptr) {
  }
  while (PopSpecStatusStack() != nullptr) {
  }
  while (PopViewableStatusStack() != nullptr) {
  }
  unconverged_status_stack_.Clear();
  own_dynamic_solver_.reset();
  if (case_ != nullptr) {
    if (case_->RealActiveSolver() == this) case_->SetRealActiveSolver(nullptr);
    case_->UnregisterSolver(this);
  }
}

DynamicFlowSheetSolver* FlowSheetSolver::CreateOwnDynamicSolver() {
  if (!own_dynamic_solver_) own_dynamic_solver_ = std::make_unique<DynamicFlowSheetSolver>(this);
  return own_dynamic_solver_.get();
}

DynamicFlowSheetSolver* FlowSheetSolver::DynamicSolver() const {
  if (case_ == nullptr || case_->MainSolver() == nullptr) return nullptr;
  return case_->MainSolver()->GetOwnDynamicSolver();
}

bool FlowSheetSolver::InDynamicMode() const {
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  return dyn != nullptr && dyn->DynamicMode();
}

bool FlowSheetSolver::IsSolving() const {
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  if (dyn != nullptr && dyn->IntegratorRunning()) return true;
  return steady_solving_;
}

bool FlowSheetSolver::IsMarked(const SolvableObject* object) const {
  return std::find(marked_.begin(), marked_.end(), object) != marked_.end();
}

// ---------------------------------------------------------------- queueing

SolvableObject* FlowSheetSolver::SubstituteOwner(SolvableObject* object, bool clear_all_done) const {
  while (object != nullptr && object->IsA(type_names::kFlowSheet)) {
    Viewable* owner = object->OwnerViewable();
    if (owner == nullptr || !owner->IsA(type_names::kTemplateBaseOp)) break;
    Viewable* solvable = owner->CastToClassType("SolvableObject");
    if (solvable == nullptr) break;
    auto* op = static_cast<SolvableObject*>(solvable);
    const bool mass_balance = owner->CastToClassType("MassBalOp") != nullptr;
    // A surrogate model stands in only when it is active; the model support reports that through its
    // information record (none is built yet, so only the mass-balance rule applies).
    const bool active_surrogate = false;
    if (!mass_balance && !active_surrogate) break;
    if (op->BeingDeleted()) return nullptr;
    if (clear_all_done) op->AllDone(false);
    object = op;
  }
  return object;
}

bool FlowSheetSolver::RefusedAsCurrentOper(SolvableObject* object) const {
  if (forgetting_ || object != current_oper_) return false;
  if (object->IsA(type_names::kColumnFlowSheet)) return true;
  Viewable* owner = object->OwnerViewable();
  if (owner != nullptr && owner->IsA(type_names::kComHydraulicOp)) return true;
  return object->IsA(type_names::kComHydraulicOp) || object->IsA(type_names::kBoundaryStreamInfo) ||
         object->IsA(type_names::kHeatExOp);
}

void FlowSheetSolver::PushCalculateStack(SolvableObject* object) {
  if (object == nullptr || object->BeingDeleted()) return;
  for (;;) {
    if (SessionSwitches().solve_mode == 2) return;
    if (IsMarked(object) || object->AllDone() || object->OnCalcStack()) return;
    SolvableObject* substitute = SubstituteOwner(object, false);
    if (substitute == nullptr) return;
    if (substitute == object) break;
    object = substitute;
  }
  if (RefusedAsCurrentOper(object)) return;
  if (SessionSwitches().trace_push_calculate) {
    SolverLogTrace(TraceLine("%-14s\tPushCalculateStack\t%-14s", GetName(), object->GetName()));
  }
  calculate_stack_.Insert(object, object->CalcLevel());
  object->OnCalcStack(true);
}

void FlowSheetSolver::PushForgetStack(SolvableObject* object) {
  if (object == nullptr || object->BeingDeleted()) return;
  for (;;) {
    if (SessionSwitches().solve_mode == 2 || IsMarked(object)) return;
    object->AllDone(false);
    if (object->OnForgetStack()) return;
    SolvableObject* substitute = SubstituteOwner(object, false);
    if (substitute == nullptr) return;
    if (substitute == object) break;
    object = substitute;
  }
  if (basis_change_ && object->IsA(type_names::kStream)) {
    forget_stack_.PushFront(object);
  } else {
    if (SessionSwitches().trace_push_forget) {
      SolverLogTrace(TraceLine("%-14s\tPushForgetStack\t%-14s", GetName(), object->GetName()));
    }
    forget_stack_.PushBack(object);
  }
  object->OnForgetStack(true);
}

void FlowSheetSolver::PushCalcStatusStack(SolvableObject* object) {
  if (object == nullptr || IsMarked(object) || object->OnCalcStatusStack()) return;
  object->OnCalcStatusStack(true);
  calc_status_stack_.PushFront(object);
}

void FlowSheetSolver::PushSpecStatusStack(SolvableObject* object) {
  if (object == nullptr || IsMarked(object) || object->OnSpecStatusStack()) return;
  object->OnSpecStatusStack(true);
  spec_status_stack_.PushFront(object);
}

void FlowSheetSolver::PushViewableStatusStack(SolvableObject* object) {
  FlowSheetSolver* solver = this;
  // Follow the case's active solver to the solver that is its own active solver.
  for (int guard = 0; guard < 64; ++guard) {
    FlowSheetSolver* main = case_ ? case_->MainSolver() : nullptr;
    DynamicFlowSheetSolver* dyn = main ? main->GetOwnDynamicSolver() : nullptr;
    if (dyn != nullptr && dyn->DynamicMode() && dyn->IntegratorRunning()) return;
    SimulationCase* the_case = solver->Case();
    FlowSheetSolver* active = the_case ? the_case->ActiveSolver() : nullptr;
    if (active == nullptr || active == solver) break;
    solver = active;
  }
  if (object == nullptr || solver->viewable_status_stack_.Contains(object)) return;
  solver->viewable_status_stack_.PushBack(object);
  object->OnViewableStatusStack(true);
}

void FlowSheetSolver::PushUnConvergedStatusStack(SolvableObject* object) {
  if (object == nullptr || object->IsSolvePassConverged()) return;
  unconverged_status_stack_.PushBack(object);
}

SolvableObject* FlowSheetSolver::PopCalculateStack(int limit) {
  while (!calculate_stack_.IsEmpty()) {
    SolvableObject* object = calculate_stack_.Front();
    if (limit != kNoLevelLimit && calculate_stack_.FrontLevel() > limit) return nullptr;
    if (SessionSwitches().trace_pop_calculate) {
      SolverLogTrace(TraceLine("%-14s\tPopCalculateStack\t%-14s", GetName(), object->GetName()));
    }
    calculate_stack_.PopFront();
    object->OnCalcStack(false);
    if (object->AllDone()) continue;
    return object;
  }
  return nullptr;
}

SolvableObject* FlowSheetSolver::PopForgetStack() {
  SolvableObject* object = forget_stack_.Front();
  if (object == nullptr) return nullptr;
  if (SessionSwitches().trace_pop_forget) {
    SolverLogTrace(TraceLine("%-14s\tPopForgetStack\t%-14s", GetName(), object->GetName()));
  }
  forget_stack_.PopFront();
  object->OnForgetStack(false);
  return object;
}

SolvableObject* FlowSheetSolver::PopCalcStatusStack() {
  SolvableObject* object = calc_status_stack_.PopFront();
  if (object != nullptr) object->OnCalcStatusStack(false);
  return object;
}

SolvableObject* FlowSheetSolver::PopSpecStatusStack() {
  SolvableObject* object = spec_status_stack_.PopFront();
  if (object != nullptr) object->OnSpecStatusStack(false);
  return object;
}

SolvableObject* FlowSheetSolver::PopViewableStatusStack() {
  SolvableObject* object = viewable_status_stack_.PopFront();
  if (object != nullptr) object->OnViewableStatusStack(false);
  return object;
}

SolvableObject* FlowSheetSolver::PopUnConvergedStatusStack() { return unconverged_status_stack_.PopFront(); }

void FlowSheetSolver::DeleteFromViewableStatusStack(SolvableObject* object) {
  FlowSheetSolver* solver = this;
  for (int guard = 0; guard < 64; ++guard) {
    SimulationCase* the_case = solver->Case();
    FlowSheetSolver* active = the_case ? the_case->ActiveSolver() : nullptr;
    if (active == nullptr || active == solver) break;
    solver = active;
  }
  solver->viewable_status_stack_.Remove(object);
  // Also from this solver's own list, where an entry made while it was active may remain.
  viewable_status_stack_.Remove(object);
}

void FlowSheetSolver::DeleteFromAllStacks(SolvableObject* object) {
  if (object == nullptr) return;
  if (object->OnCalcStack()) {
    DeleteFromCalculateStack(object);
    object->OnCalcStack(false);
  }
  if (object->OnForgetStack()) {
    DeleteFromForgetStack(object);
    object->OnForgetStack(false);
  }
  if (object->OnSpecStatusStack()) {
    DeleteFromSpecStatusStack(object);
    object->OnSpecStatusStack(false);
  }
  if (object->OnCalcStatusStack()) {
    DeleteFromCalcStatusStack(object);
    object->OnCalcStatusStack(false);
  }
  if (object->OnViewableStatusStack()) {
    if (case_ != nullptr && case_->MainSolver() != nullptr) case_->MainSolver()->DeleteFromViewableStatusStack(object);
    DeleteFromViewableStatusStack(object);
    if (case_ != nullptr && case_->ActiveSolver() != nullptr) {
      case_->ActiveSolver()->DeleteFromViewableStatusStack(object);
    }
    object->OnViewableStatusStack(false);
  }
  unconverged_status_stack_.Remove(object);
  // A solver that is executing the object must not touch it again.
  if (current_oper_ == object) current_oper_ = nullptr;
  if (current_op_calc_by_ == object) current_op_calc_by_ = nullptr;
}

void FlowSheetSolver::ConcatenateStacks(FlowSheetSolver* other) {
  if (other == nullptr || other == this) return;
  for (SolvableObject* object : other->calculate_stack_.ToVector()) {
    other->calculate_stack_.Remove(object);
    object->OnCalcStack(false);
    PushCalculateStack(object);
  }
  for (SolvableObject* object : other->forget_stack_.ToVector()) {
    other->forget_stack_.Remove(object);
    object->OnForgetStack(false);
    PushForgetStack(object);
  }
  for (SolvableObject* object : other->calc_status_stack_.ToVector()) {
    other->calc_status_stack_.Remove(object);
    object->OnCalcStatusStack(false);
    PushCalcStatusStack(object);
  }
  for (SolvableObject* object : other->spec_status_stack_.ToVector()) {
    other->spec_status_stack_.Remove(object);
    object->OnSpecStatusStack(false);
    PushSpecStatusStack(object);
  }
}

void FlowSheetSolver::ClearViewableStatusStack(bool finalise) {
  while (SolvableObject* object = PopViewableStatusStack()) {
    object->GetViewableStatus();
    if (finalise) object->FinalizeStatus();
  }
}

bool FlowSheetSolver::AddMarkedObject(SolvableObject* object) {
  if (object == nullptr || IsMarked(object)) return false;
  marked_.push_back(object);
  return true;
}

bool FlowSheetSolver::RemoveMarkedObject(SolvableObject* object) {
  auto it = std::find(marked_.begin(), marked_.end(), object);
  if (it == marked_.end()) return false;
  marked_.erase(it);
  return true;
}

bool FlowSheetSolver::NeedsToRun() const {
  return !calculate_stack_.IsEmpty() || !forget_stack_.IsEmpty() || current_oper_ != nullptr;
}

// ---------------------------------------------------------------- solving

void FlowSheetSolver::SolveTask() {
  FlowSheetSolver* solver = this;
  for (int guard = 0; guard < 64; ++guard) {
    SimulationCase* the_case = solver->Case();
    if (the_case == nullptr) return;
    FlowSheetSolver* active = the_case->ActiveSolver();
    if (active == nullptr) return;
    if (active == solver) break;
    solver = active;
  }
  if (solver->solve_signalled_ || !solver->active_) return;
  solver->solve_signalled_ = true;
  if (!solver->task_) {
    solver->task_ = std::make_unique<Task>(GetName().str() + "_Solve", [solver] { solver->Solve(); });
  }
  solver->task_->Signal();
}

void FlowSheetSolver::Solve() {
  if (ignored_) {
    solve_signalled_ = false;
    return;
  }
  steady_solving_ = true;
  pass_stopped_ = false;
  if (InDynamicMode()) {
    // Dynamic mode drains the lists without executing anything.
    while (PopForgetStack() != nullptr) {
    }
    while (PopCalculateStack() != nullptr) {
    }
    ClearViewableStatusStack(false);
  } else {
    SolveOnce();
  }
  solve_signalled_ = false;
  // A stopped pass keeps its work on the lists for the next request; asking again at once would run the
  // same stop forever.
  if (!holding_ && !stop_requested_ && !pass_stopped_ && NeedsToRun()) SolveTask();
  steady_solving_ = false;
  if (!forced_forgetting_ && !forget_pass_running_ && !calculate_pass_running_) current_oper_ = nullptr;
}

void FlowSheetSolver::SolveOnce() {
  restart_requested_ = false;
  // A restart request makes the pass begin again from the forget pass with what is left on the lists.
  constexpr int kMaxRestarts = 100000;
  for (int pass = 0; pass < kMaxRestarts; ++pass) {
    restart_requested_ = false;
    if (!Forget(false, true)) {
      stop_requested_ = true;
      break;
    }
    Calculate();
    if (!restart_requested_) break;
  }
}

bool FlowSheetSolver::Forget(bool forced, bool propagate) {
  if (forced_forgetting_ || forget_pass_running_ || calculate_pass_running_ || !active_) return false;
  forced_forgetting_ = forced;
  forgetting_ = true;
  if (case_ != nullptr && case_->BeingDeleted()) {
    forgetting_ = false;
    forced_forgetting_ = false;
    return false;
  }
  while (SolvableObject* object = PopForgetStack()) {
    current_oper_ = object;
    object->AllDone(false);
    PushCalculateStack(object);
    forget_pass_running_ = true;
    if (!stop_requested_ && !object->BeingDeleted()) {
      if (SessionSwitches().trace_forget) {
        SolverLogTrace(TraceLine("%-14s\t---Forget---->\t%-14s", GetName(), object->GetName()));
      }
      object->Execute();
    }
    if (current_oper_ == nullptr) continue;  // the object went away while it executed
    PushCalcStatusStack(object);
    PushSpecStatusStack(object);
    PushViewableStatusStack(object);
    object->Erase();
    while (SolvableObject* status = PopCalcStatusStack()) status->ResetCalcStatus();
    if (objects_waiting_to_delete_ > 0) {
      current_oper_ = nullptr;
      WaitForTurn(0);
    }
  }
  current_oper_ = nullptr;
  unconverged_status_stack_.Clear();
  while (SolvableObject* object = PopSpecStatusStack()) {
    object->ResetSpecStatus();
    object->AllDone(false);
  }
  forgetting_ = false;
  forget_pass_running_ = false;
  forced_forgetting_ = false;
  return true;
}

void FlowSheetSolver::Calculate() {
  if (case_ != nullptr) case_->SetRealActiveSolver(this);
  if (stop_requested_) {
    // A stop asked for before the pass: nothing is calculated.
    stop_requested_ = false;
    pass_stopped_ = true;
    while (SolvableObject* object = PopCalcStatusStack()) {
      object->ResetCalcStatus();
      object->AllDone(false);
    }
    return;
  }
  while (!holding_ && active_) {
    SolvableObject* object = PopCalculateStack(level_limit_);
    if (object == nullptr) break;
    current_oper_ = object;
    calculate_pass_running_ = true;
    if (!object->IsIgnored()) {
      if (!stop_requested_ && !object->BeingDeleted()) {
        if (SessionSwitches().trace_calculate) {
          SolverLogTrace(TraceLine("%-14s\t--Calculate->\t%-14s", GetName(), object->GetName()));
        }
        object->Execute();
      }
      if (current_oper_ == nullptr) continue;  // the object went away while it executed
      if (restart_requested_) break;
      PushCalcStatusStack(object);
      if (stop_requested_) {
        // The interrupted object is calculated again by a later solve.
        object->HasBeenModified(true, true);
        stop_requested_ = false;
        pass_stopped_ = true;
        break;
      }
    }
    PushViewableStatusStack(object);
    if (objects_waiting_to_delete_ > 0) {
      current_oper_ = nullptr;
      WaitForTurn(0);
    }
  }
  current_oper_ = nullptr;
  while (SolvableObject* object = PopCalcStatusStack()) {
    object->ResetCalcStatus();
    object->AllDone(false);
  }
  while (SolvableObject* object = PopViewableStatusStack()) {
    object->FinalizeStatus();
    PushUnConvergedStatusStack(object);
    object->GetViewableStatus();
  }
  calculate_pass_running_ = false;
}

void FlowSheetSolver::ResetSolver() {
  if (!IsSolving()) return;
  stop_requested_ = true;
  if (case_ != nullptr) case_->SetUserHasSpecd(false);
  WaitForTurn(0);
  stop_requested_ = false;
}

void FlowSheetSolver::Inconsistency(const VarDescription& description, SolvableObject* owner,
                                    SolvableObject* calc_by, double new_value, ProcessVariable* variable) {
  if (InDynamicMode()) return;
  ++inconsistency_count_;
  consistency_.description = description;
  consistency_.first = owner;
  consistency_.second = calc_by;
  consistency_.executing = current_oper_;
  consistency_.conflicting_value = new_value;
  consistency_.stored_value = variable ? variable->DynValue() : -32767.0;
  consistency_.specified = variable != nullptr && variable->IsSpecified();
  stop_requested_ = true;
  holding_ = true;
  if (case_ != nullptr && case_->RealActiveSolver() != nullptr && case_->RealActiveSolver() != this) {
    case_->RealActiveSolver()->ShutDownSolver(true);
    case_->RealActiveSolver()->Holding(true);
  }
}

bool FlowSheetSolver::Message(const Text& command) {
  const std::string& word = command.str();
  if (SameNameNoCase(word, "Hold")) {
    holding_ = true;
    return true;
  }
  if (SameNameNoCase(word, "Go")) {
    holding_ = false;
    return true;
  }
  if (SameNameNoCase(word, "Stop")) {
    if (IsSolving()) stop_requested_ = true;
    return true;
  }
  return Viewable::Message(command);
}

void FlowSheetSolver::SolverLogTrace(const Text& line) { trace_lines_.push_back(line); }

}  // namespace vexor
