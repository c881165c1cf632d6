#include "flowsheet/flowsheet_solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/simultaneous_solver.h"
#include "flowsheet/solver_jump.h"
#include "flowsheet/solver_numerical_errors.h"
#include "flowsheet/solver_sound.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/tasks.h"
#include "framework/text_file.h"
#include "framework/trace.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

bool StoreSolverHook(Viewable& object, BinaryFile& file) {
  return static_cast<FlowSheetSolver&>(object).StoreClassData(file);
}
bool RecallSolverHook(Viewable& object, BinaryFile& file) {
  return static_cast<FlowSheetSolver&>(object).RecallClassData(file);
}
bool SolverFixUpHook(Viewable& object) { return static_cast<FlowSheetSolver&>(object).RecallFixUp(); }

const ObjectTypeInfo kSolverType({.name = type_names::kSolver,
                                  .class_name = "FlowSheetSolver",
                                  .parent = "ViewableObject",
                                  .tag = "solver",
                                  .create_for_recall = &CreateForRecall<FlowSheetSolver>,
                                  .store = &StoreSolverHook,
                                  .recall = &RecallSolverHook,
                                  .recall_fix_up = &SolverFixUpHook});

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

FlowSheetSolver::FlowSheetSolver(ObjectInstanceInfo& info) : Viewable(info) {}

FlowSheetSolver::~FlowSheetSolver() {
  simultaneous_solution_.reset();
  // Objects still listed may be gone already (a flowsheet's objects can go before the solver of another
  // flowsheet that queued them): the lists are emptied without touching them.
  calculate_stack_.Clear();
  forget_stack_.Clear();
  calc_status_stack_.Clear();
  spec_status_stack_.Clear();
  viewable_status_stack_.Clear();
  unconverged_status_stack_.Clear();
  own_dynamic_solver_.reset();
  if (case_ != nullptr) {
    if (case_->RealActiveSolver() == this) case_->SetRealActiveSolver(nullptr);
    case_->UnregisterSolver(this);
  }
}

DynamicFlowSheetSolver* FlowSheetSolver::CreateOwnDynamicSolver() {
  if (DynamicFlowSheetSolver* existing = GetOwnDynamicSolver()) return existing;
  own_dynamic_solver_ = std::make_unique<DynamicFlowSheetSolver>(this);
  return own_dynamic_solver_.get();
}

void FlowSheetSolver::DisconnectDeadObject(Viewable* dead) {
  if (dead != nullptr && dead == recalled_dynamic_solver_) recalled_dynamic_solver_ = nullptr;
  Viewable::DisconnectDeadObject(dead);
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

void FlowSheetSolver::DeleteFromStacksOfCaseAndFlowsheets(SolvableObject* object, SimulationCase* the_case,
                                                         FlowSheet* flowsheet) {
  std::vector<FlowSheetSolver*> solvers;
  if (the_case != nullptr) solvers = the_case->Solvers();
  for (FlowSheet* sheet = flowsheet; sheet != nullptr; sheet = sheet->ParentFlowSheet()) {
    solvers.push_back(sheet->GetSolver());
  }
  DeleteFromStacksOf(object, solvers);
}

void FlowSheetSolver::DeleteFromStacksOf(SolvableObject* object,
                                         const std::vector<FlowSheetSolver*>& solvers) {
  if (object == nullptr) return;
  const bool calc = object->OnCalcStack();
  const bool forget = object->OnForgetStack();
  const bool spec_status = object->OnSpecStatusStack();
  const bool calc_status = object->OnCalcStatusStack();
  const bool viewable_status = object->OnViewableStatusStack();
  for (std::size_t i = 0; i < solvers.size(); ++i) {
    FlowSheetSolver* solver = solvers[i];
    if (solver == nullptr || std::find(solvers.begin(), solvers.begin() + i, solver) != solvers.begin() + i) {
      continue;
    }
    object->OnCalcStack(calc);
    object->OnForgetStack(forget);
    object->OnSpecStatusStack(spec_status);
    object->OnCalcStatusStack(calc_status);
    object->OnViewableStatusStack(viewable_status);
    solver->DeleteFromAllStacks(object);
  }
  object->OnCalcStack(false);
  object->OnForgetStack(false);
  object->OnSpecStatusStack(false);
  object->OnCalcStatusStack(false);
  object->OnViewableStatusStack(false);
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
    if (case_ != nullptr && case_->MainSolver() != nullptr)
      case_->MainSolver()->DeleteFromViewableStatusStack(object);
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
  // No solve while the case reads a template.
  if (solver->Case()->GetReadingTemplateCaseFlag()) return;
  if (solver->solve_signalled_ || !solver->active_) return;
  solver->solve_signalled_ = true;
  if (!solver->task_) {
    solver->task_ = std::make_unique<Task>(GetName().str() + "_Solve", [solver] { solver->Solve(); });
  }
  solver->task_->Signal();
}

void FlowSheetSolver::SolveOLTask() {
  if (solve_signalled_ || !active_) return;
  solve_signalled_ = true;
  if (!task_) task_ = std::make_unique<Task>(GetName().str() + "_Solve", [this] { Solve(); });
  task_->Signal();
}

bool FlowSheetSolver::SolveTaskIsCurrentTask() const { return task_ && RunningTask() == task_.get(); }

void FlowSheetSolver::Solve() {
  if (ignored_) {
    ErrorMsg("IgnoredSolver", GetName());
    solve_signalled_ = false;
    return;
  }
  // No flowsheet solves while the case is in its basis environment.
  if (case_ != nullptr && case_->InBasisEnvironment()) {
    solve_signalled_ = false;
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  if (consistency_view_open_ && !holding_) ViewNotification(1, Text("Consistency"));
  steady_solving_ = true;
  pass_stopped_ = false;
  bool work_found = false;
  if (NeedsToRun()) {
    work_found = true;
    SetModeStatus();
  }
  if (InDynamicMode()) {
    DynamicSolve();
  } else {
    SolveOnce();
    if (!holding_ && simultaneous_solution_ != nullptr) {
      // A solution set up again while this one runs replaces it only when the run is over.
      running_solution_ = simultaneous_solution_.get();
      running_solution_->Solve();
      running_solution_ = nullptr;
      retired_solution_.reset();
      DeleteSimSoln();
    }
  }
  solve_signalled_ = false;
  // A stopped pass keeps its work on the lists for the next request; asking again at once would run the
  // same stop forever.
  // Work held back by the level limit stays for a later request (asking again would repeat forever).
  const bool limited = level_limit_ != kNoLevelLimit && forget_stack_.IsEmpty() && current_oper_ == nullptr &&
                       !calculate_stack_.IsEmpty() && calculate_stack_.FrontLevel() > level_limit_;
  if (!holding_ && !stop_requested_ && !pass_stopped_ && !limited && NeedsToRun()) SolveTask();
  steady_solving_ = false;
  if (!forced_forgetting_ && !forget_pass_running_ && !calculate_pass_running_) current_oper_ = nullptr;
  SetModeStatus();
  last_completion_text_ = Text();
  if (work_found && !InDynamicMode()) {
    last_completion_text_ = FindString(NeedsToRun() ? "SolveNotCompleted" : "SolveCompleted");
    DumpStatus(last_completion_text_, true);
  }
  // A case being deleted is not told: it would play script commands or save a recovery file of itself.
  if (case_ != nullptr && !case_->BeingDeleted()) case_->SolveCompleted();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // A long solve is announced with a sound.
  const double latency = GetConfigData("SolverAudiblationLatency", 120.0);
  if (static_cast<double>(elapsed) > 1000.0 * latency && GetConfigData("PlaySound", 0) != 0) {
    const Text sound = GetConfigString("SolverSound");
    if (sound.IsEmpty()) {
      SoundBeep(1);
    } else {
      PlaySoundFile(sound);
    }
  }
  if (SessionSwitches().trace_solve_time) {
    TraceWarning(MessageText("Solver-SolveTime", static_cast<double>(elapsed / 1000)).str());
  }
}

void FlowSheetSolver::SolveOnce() {
  if (case_ != nullptr) case_->SetMoveInvisibly(false);
  restart_requested_ = false;
  WaitForTurn(0);
  // The pass restart point and the local restart point are armed together; a jump to either lands here.
  // Jumps meant for another solver's points (a parent's pass around a nested run) go on past this one.
  ++armed_points_;
  for (;;) {
    try {
      bool work_done = false;
      if (!forced_forgetting_ && !forget_pass_running_ && !calculate_pass_running_ && active_ &&
          !(case_ != nullptr && case_->BeingDeleted())) {
        ForgetBody(true, work_done);
        CalculateBody();
      } else {
        stop_requested_ = true;
      }
      break;
    } catch (const SolverJump& jump) {
      if (jump.target != this) {
        --armed_points_;
        throw;
      }
      if (jump.code == kRestartPass) {
        restart_requested_ = false;
        continue;
      }
      pass_stopped_ = true;
      break;
    }
  }
  --armed_points_;
  // The pass ended: the case is told (there are no views to update; the mark asking for it is cleared by
  // the solver that is really solving).
  if (case_ != nullptr && !case_->BeingDeleted()) {
    case_->NotifySolveCompletion();
    if (case_->NeedUpdateViewsWhenSolverFinishes() && case_->RealActiveSolver() == this)
      case_->SetNeedUpdateViewsWhenSolverFinishes(false);
    case_->SetMoveInvisibly(false);
  }
}

bool FlowSheetSolver::Forget(bool forced, bool propagate) {
  if (forced_forgetting_ || forget_pass_running_ || calculate_pass_running_ || !active_) return false;
  forced_forgetting_ = forced;
  if (case_ != nullptr && case_->BeingDeleted()) {
    forced_forgetting_ = false;
    return false;
  }
  bool work_done = false;
  if (armed_points_ > 0) {
    ForgetBody(propagate, work_done);
    return true;
  }
  // Outside a pass there is no restart point: a stop ends the forget pass here.
  ++armed_points_;
  try {
    ForgetBody(propagate, work_done);
  } catch (const SolverJump& jump) {
    --armed_points_;
    if (jump.target != this) throw;
    pass_stopped_ = true;
    return true;
  }
  --armed_points_;
  return true;
}

void FlowSheetSolver::NumericalCheck(SolvableObject* object, int mode, bool enabled) {
  if (enabled) CheckNumericalErrors(object, mode);
}

void FlowSheetSolver::ForgetBody(bool propagate, bool& work_done) {
  update_whilst_solving_ = GetConfigData("UpdateWhilstSolving", 1) != 0;
  identify_numerical_errors_ = GetConfigData("IdentifySourceOfNumericalErrors", 0) != 0;
  forgetting_ = true;
  if (stop_requested_) {
    work_done = true;
    StopSolver(propagate);
  }
  forgetting_ = true;
  while (SolvableObject* object = PopForgetStack()) {
    current_oper_ = object;
    work_done = true;
    object->AllDone(false);
    PushCalculateStack(object);
    forget_pass_running_ = true;
    NumericalCheck(nullptr, -1, identify_numerical_errors_);
    if (!stop_requested_ && !object->BeingDeleted()) {
      if (SessionSwitches().trace_forget) {
        SolverLogTrace(TraceLine("%-14s\t---Forget---->\t%-14s", GetName(), object->GetName()));
      }
      object->Execute();
    }
    if (current_oper_ == nullptr) continue;           // the object went away while it executed
    if (restart_requested_) RestartSolverInternal();  // nothing while forgetting
    PushCalcStatusStack(object);
    PushSpecStatusStack(object);
    if (stop_requested_) StopSolver(propagate);
    if (update_whilst_solving_) {
      object->GetViewableStatus();
    } else {
      PushViewableStatusStack(object);
    }
    object->Erase();
    while (SolvableObject* status = PopCalcStatusStack()) status->ResetCalcStatus();
    NumericalCheck(object, 1, identify_numerical_errors_);
    if (objects_waiting_to_delete_ > 0) {
      current_oper_ = nullptr;
      WaitForTurn(0);
    }
  }
  current_oper_ = nullptr;
  unconverged_status_stack_.Clear();
  while (SolvableObject* object = PopSpecStatusStack()) {
    work_done = true;
    object->ResetSpecStatus();
    object->AllDone(false);
  }
  if (propagate) PropagateForgetThroughMain();
  forgetting_ = false;
  forget_pass_running_ = false;
  forced_forgetting_ = false;
}

void FlowSheetSolver::PropagateForgetThroughMain() {
  if (case_ == nullptr || GetConfigData("PropagateForget", 1) == 0) return;
  FlowSheetSolver* main = case_->MainSolver();
  if (case_->ActiveSolver() != this || main == nullptr || main == this || main->top_down_forget_) return;
  Viewable* main_flowsheet = main->OwnerViewable();
  auto* solvable = dynamic_cast<SolvableObject*>(main_flowsheet);
  if (solvable == nullptr) return;
  // With the flag set the main flowsheet runs a forget pass of its own solver.
  struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
  };
  {
    FlagScope scope(main->top_down_forget_);
    forget_pass_running_ = false;
    solvable->Execute();
  }
  SetActiveFlag(true);
  case_->SetRealActiveSolver(this);
  forget_pass_running_ = true;
  steady_solving_ = true;
}

void FlowSheetSolver::Calculate() {
  if (armed_points_ > 0) {
    CalculateBody();
    return;
  }
  ++armed_points_;
  try {
    CalculateBody();
  } catch (const SolverJump& jump) {
    --armed_points_;
    if (jump.target != this) throw;
    pass_stopped_ = true;
    return;
  }
  --armed_points_;
}

void FlowSheetSolver::ResetCalcStatusEntries() {
  while (SolvableObject* object = PopCalcStatusStack()) {
    object->ResetCalcStatus();
    object->AllDone(false);
  }
}

void FlowSheetSolver::CalculateBody() {
  if (case_ != nullptr) case_->SetRealActiveSolver(this);
  update_whilst_solving_ = GetConfigData("UpdateWhilstSolving", 1) != 0;
  identify_numerical_errors_ = GetConfigData("IdentifySourceOfNumericalErrors", 0) != 0;
  if (stop_requested_) StopSolver(true);
  while (!holding_ && active_) {
    SolvableObject* object = PopCalculateStack(level_limit_);
    if (object == nullptr) break;
    current_oper_ = object;
    calculate_pass_running_ = true;
    if (!object->IsIgnored()) {
      NumericalCheck(nullptr, -1, identify_numerical_errors_);
      if (!stop_requested_ && !object->BeingDeleted()) {
        if (SessionSwitches().trace_calculate) {
          SolverLogTrace(TraceLine("%-14s\t--Calculate->\t%-14s", GetName(), object->GetName()));
        }
        object->Execute();
      }
      if (current_oper_ == nullptr) continue;  // the object went away while it executed
      if (restart_requested_) {
        if (update_whilst_solving_) object->GetViewableStatus();
        RestartSolverInternal();
      }
      PushCalcStatusStack(object);
      if (object->AllDone() && SessionSwitches().trace_all_done) DumpStatus(object->GetName(), true);
      NumericalCheck(object, 1, identify_numerical_errors_);
      YieldTime();
      if (chkbrk() == kUserBreak) stop_requested_ = true;
      if (stop_requested_) StopSolver(true);
    }
    PushViewableStatusStack(object);
    if (update_whilst_solving_) object->GetViewableStatus();
    if (objects_waiting_to_delete_ > 0) {
      current_oper_ = nullptr;
      WaitForTurn(0);
    }
    if (holding_) break;
  }
  current_oper_ = nullptr;
  ResetCalcStatusEntries();
  while (SolvableObject* object = PopViewableStatusStack()) {
    if (case_ != nullptr && case_->BeingDeleted()) continue;
    object->FinalizeStatus();
    PushUnConvergedStatusStack(object);
    NumericalCheck(nullptr, -1, identify_numerical_errors_);
    object->GetViewableStatus();
    NumericalCheck(object, 1, identify_numerical_errors_);
  }
  calculate_pass_running_ = false;
}

void FlowSheetSolver::DynamicSolve() {
  while (PopForgetStack() != nullptr) {
  }
  while (PopCalculateStack() != nullptr) {
  }
  ClearViewableStatusStack(false);
}

void FlowSheetSolver::StopSolver(bool jump) {
  if (case_ != nullptr && case_->BeingDeleted()) return;
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  if (dyn != nullptr && dyn->DynamicMode() && !stop_requested_) {
    if (dyn->Integrator() != nullptr) dyn->Integrator()->StopIntegrator();
    return;
  }
  if (!forgetting_ || stop_requested_) {
    ResetCalcStatusEntries();
    if (!stop_requested_ && dyn != nullptr && dyn->Integrator() != nullptr)
      dyn->Integrator()->StopIntegrator();
    // The interrupted object is calculated again by a later solve.
    if (current_oper_ != nullptr) current_oper_->HasBeenModified(true, true);
    stop_requested_ = false;
    calculate_pass_running_ = false;
    forget_pass_running_ = false;
    forced_forgetting_ = false;
    if (steady_solving_ && jump) {
      forgetting_ = false;
      current_oper_ = nullptr;
      pass_stopped_ = true;
      if (armed_points_ > 0) throw SolverJump{this, false, kStopPass};
    }
    return;
  }
  stop_requested_ = false;
}

void FlowSheetSolver::RestartSolverInternal() { RestartPass(false); }

void FlowSheetSolver::RestartLocalSolverInternal() { RestartPass(true); }

void FlowSheetSolver::RestartPass(bool local) {
  if (forgetting_) return;
  ResetCalcStatusEntries();
  calculate_pass_running_ = false;
  forget_pass_running_ = false;
  forced_forgetting_ = false;
  if (case_ != nullptr && case_->BeingDeleted()) return;
  current_oper_ = nullptr;
  if (armed_points_ > 0) throw SolverJump{this, local, kRestartPass};
}

void FlowSheetSolver::RunPass() {
  FlowSheetSolver* solver = case_ != nullptr ? case_->RealActiveSolver() : nullptr;
  (solver != nullptr ? solver : this)->SolveOnce();
}

void FlowSheetSolver::DeleteSimSoln() {
  if (simultaneous_solution_ != nullptr && simultaneous_solution_.get() == running_solution_) {
    retired_solution_ = std::move(simultaneous_solution_);
    return;
  }
  simultaneous_solution_.reset();
}

SimultaneousSolver* FlowSheetSolver::AddSimultaneousSolution(std::unique_ptr<SimultaneousSolver> solution) {
  DeleteSimSoln();
  simultaneous_solution_ = std::move(solution);
  return simultaneous_solution_.get();
}

bool FlowSheetSolver::SolverWaitForTurn() {
  YieldTime();
  return stop_requested_;
}

bool FlowSheetSolver::ShouldReportSolverMessages(const SimulationCase* the_case) {
  if (the_case == nullptr || !the_case->Dynamic()) return true;
  FlowSheetSolver* main = the_case->MainSolver();
  DynamicFlowSheetSolver* dyn = main != nullptr ? main->GetOwnDynamicSolver() : nullptr;
  return dyn != nullptr && dyn->IntegratorRunning();
}

void FlowSheetSolver::ResetSolver() {
  if (!IsSolving()) return;
  stop_requested_ = true;
  if (case_ != nullptr) case_->SetUserHasSpecd(false);
  WaitForTurn(0);
  stop_requested_ = false;
}

// ---------------------------------------------------------------- numerical errors

int FlowSheetSolver::CheckNumericalErrors(SolvableObject* object, int mode) {
  if (mode == 1) report_numerical_errors_ = true;
  if (mode == -1) report_numerical_errors_ = false;
  const int code = ReadAndClearNumericalErrors();
  if (code == kNoNumericalError) return code;
  const bool to_trace = GetConfigData("NumErrsToTrace", 0) != 0;
  if (object == nullptr) {
    if (to_trace) {
      TraceWarning(FindString("NumericalError").str());
    } else {
      ErrorMsg("NumericalError");
    }
    return code;
  }
  const Text type_name =
      object->GetObjectTypeInfo() != nullptr ? object->GetObjectTypeInfo()->DisplayName() : Text();
  if (to_trace) {
    TraceWarning(MessageText("NumericalErrorInOp", object->GetName(), type_name).str());
  } else {
    ErrorMsg("NumericalErrorInOp", object->GetName(), type_name);
  }
  return code;
}

// ---------------------------------------------------------------- status line

void FlowSheetSolver::SetModeStatus() {
  if (!active_) return;
  if (InDynamicMode()) {
    DynamicFlowSheetSolver* dyn = DynamicSolver();
    if (dyn != nullptr && dyn->IntegratorRunning()) {
      UserStatusReport(FindString("IntegratingStatus").str(), 2);
    } else {
      UserStatusReport("", 2);
    }
    return;
  }
  if (holding_) {
    UserStatusReport(FindString("HoldingStatus").str(), 2);
  } else if (steady_solving_) {
    UserStatusReport(FindString("SolvingStatus").str(), 2);
  } else {
    UserStatusReport("", 2);
  }
}

void FlowSheetSolver::DumpStatus(const Text& text, bool trace_flag) {
  status_posted_ = true;
  Text posted = text;
  if (current_oper_ != nullptr) posted = MessageText("SolverStatusTraceFormat", text);
  UserStatusReport(posted.str(), 2);
  Trace(posted.str(), trace_flag ? 1 : 0);
}

// ---------------------------------------------------------------- consistency

void FlowSheetSolver::Inconsistency(const VarDescription& description, SolvableObject* owner,
                                    SolvableObject* calc_by, double new_value, ProcessVariable* variable) {
  if (InDynamicMode()) return;
  ++inconsistency_count_;
  FlowSheetSolver* active = case_ != nullptr ? case_->ActiveSolver() : nullptr;
  FlowSheetSolver* real_active = case_ != nullptr ? case_->RealActiveSolver() : nullptr;
  if (!consistency_view_open_) {
    consistency_.description = description;
    consistency_.first = owner;
    consistency_.second = calc_by;
    consistency_.executing = real_active != nullptr ? real_active->CurrentOper() : current_oper_;
    consistency_.conflicting_value = new_value;
    consistency_.stored_value = variable ? variable->DynValue() : -32767.0;
    consistency_.specified = variable != nullptr && variable->IsSpecified();
    consistency_.second_mark = false;
    consistency_.label_suffix = Text();
    consistency_view_open_ = true;
    RequestView(GetName().str(), "Consistency");
  }
  for (FlowSheetSolver* solver : {active, real_active, this}) {
    if (solver == nullptr) continue;
    solver->stop_requested_ = true;
    solver->holding_ = true;
  }
}

bool FlowSheetSolver::ViewNotification(int kind, const Text& view_name) {
  if (kind == 1 && SameNameNoCase(view_name.str(), "InitDynError")) {
    if (DynamicFlowSheetSolver* dyn = DynamicSolver()) dyn->ClearFailedInitObjects();
    init_dyn_error_view_open_ = false;
    return true;
  }
  if (kind == 1) {
    if (SameNameNoCase(view_name.str(), "Consistency")) {
      consistency_view_open_ = false;
      consistency_.description = VarDescription();
      consistency_.first = nullptr;
      consistency_.second = nullptr;
      consistency_.executing = nullptr;
    }
    return true;
  }
  if (kind == 0) {
    return !(consistency_.description.IsEmpty() && SameNameNoCase(view_name.str(), "Consistency"));
  }
  return true;
}

void FlowSheetSolver::DyingObject(SolvableObject* object) {
  if (!consistency_view_open_ || object == nullptr) return;
  if (object != consistency_.first && object != consistency_.second && object != consistency_.executing)
    return;
  ViewNotification(1, Text("Consistency"));
}

// ---------------------------------------------------------------- commands and variables

bool FlowSheetSolver::Message(const Text& command) {
  const std::string& word = command.str();
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  if (SameNameNoCase(word, "Go")) {
    if (holding_) {
      holding_ = false;
      SetModeStatus();
    }
    return true;
  }
  if (SameNameNoCase(word, "Hold")) {
    if (holding_) return true;
    if (InDynamicMode()) {
      if (dyn != nullptr && dyn->IntegratorRunning()) {
        dyn->Integrator()->StopIntegrator();
        SetModeStatus();
      }
      return true;
    }
    holding_ = true;
    FlowSheetSolver* real_active = case_ != nullptr ? case_->RealActiveSolver() : nullptr;
    if (steady_solving_ && real_active != nullptr) {
      real_active->stop_requested_ = true;
    } else if (steady_solving_) {
      stop_requested_ = true;
    } else {
      SetModeStatus();
    }
    return true;
  }
  if (SameNameNoCase(word, "Stop")) {
    if (IsSolving()) stop_requested_ = true;
    return true;
  }
  if (SameNameNoCase(word, "SteadyState")) {
    if (dyn == nullptr || dyn->IntegratorRunning()) return true;
    if (GetConfigData("ConfirmSSDyn", 0) != 0 && ResponseMsg("SwitchToSS") != kAnswerYes) return true;
    dyn->SetDynamicMode(false);
    Message(Text("Hold"));
    SetModeStatus();
    return true;
  }
  if (SameNameNoCase(word, "Dynamic") || SameNameNoCase(word, "StartingIntegrator")) {
    if (SameNameNoCase(word, "Dynamic") && steady_solving_) return true;
    if (dyn != nullptr) dyn->SetDynamicMode(true);
    SetModeStatus();
    return true;
  }
  if (SameNameNoCase(word, "ToggleSSDyn")) return Message(Text(InDynamicMode() ? "SteadyState" : "Dynamic"));
  if (SameNameNoCase(word, "ToggleHoldGo")) return Message(Text(holding_ ? "Go" : "Hold"));
  if (SameNameNoCase(word, "Solve")) {
    SolveTask();
    return true;
  }
  if (SameNameNoCase(word, "ViewTrace")) {
    RequestView(GetName().str(), "TextDisplay");
    return true;
  }
  return Viewable::Message(command);
}

double FlowSheetSolver::Value(const VarDescription& desc) {
  const int number = desc.Number();
  switch (desc.Type()) {
    case kVarIndex:
      if (number == 300) return level_limit_;
      break;
    case kVarBoolean:
      if (number == 300) return holding_ ? 1.0 : 0.0;
      if (number == 301) return InDynamicMode() ? 1.0 : 0.0;
      if (number == 302) return steady_solving_ ? 0.0 : 1.0;
      if (number == 303) return InDynamicMode() ? 0.0 : 1.0;
      if (number == 320) return consistency_.specified ? 1.0 : 0.0;
      if (number == 321) return consistency_.second_mark ? 1.0 : 0.0;
      break;
    case kVarAttribute:
      if (number == 300) return holding_ ? 1.0 : (InDynamicMode() ? 2.0 : 0.0);
      break;
    case kVarExtraData:
      if (number == 300) return consistency_.conflicting_value;
      if (number == 301) return consistency_.stored_value;
      break;
    default:
      break;
  }
  return Viewable::Value(desc);
}

void FlowSheetSolver::Specify(const VarDescription& desc, double value) {
  const int number = desc.Number();
  if (desc.Type() == kVarIndex && number == 300) {
    // Whole numbers only; a value outside the range of the level keeps the nearest limit.
    if (!std::isfinite(value) || value >= 2147483647.0) {
      level_limit_ = value < 0 ? kNoLevelLimit : 2147483647;
    } else if (value <= -2147483648.0) {
      level_limit_ = kNoLevelLimit;
    } else {
      level_limit_ = static_cast<int>(value);
    }
    return;
  }
  if (desc.Type() == kVarBoolean && number == 300) {
    Message(Text(value != 0.0 ? "Hold" : "Go"));
    return;
  }
  if (desc.Type() == kVarBoolean && number == 301) {
    Message(Text(value != 0.0 ? "Dynamic" : "SteadyState"));
    return;
  }
  if (desc.Type() == kVarAttribute && number == 300) {
    Message(Text(value != 0.0 ? "Hold" : "Go"));
  }
  Viewable::Specify(desc, value);
}

Text FlowSheetSolver::TextValue(const VarDescription& desc) {
  if (desc.VariableIs("Name")) return GetName();
  if (desc.VariableIs("ConsistencyVariable2")) return consistency_.description.GetVarName();
  if (desc.VariableIs("ConsistencyVariable")) return consistency_.description.GetVarName();
  if (desc.VariableIs("Text") && desc.Number() == 320) return FindString("Solver-InconsistencyText");
  return Viewable::TextValue(desc);
}

namespace {

bool PartIs(const MonikerPart& part, std::string_view name) {
  return SameNameNoCase(part.Name().str(), name);
}

}  // namespace

Viewable* FlowSheetSolver::AttachedObject(const VarDescription& desc) {
  if (desc.IsEmpty()) return Viewable::AttachedObject(desc);
  const MonikerPart& part = desc.FirstPart();
  const int number = part.Offset(0);
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  Viewable* found = nullptr;
  bool handled = true;
  if (PartIs(part, "DynamicSolver") && number == 300) {
    found = dyn;
  } else if (PartIs(part, "Integrator") && number == 300) {
    found = dyn != nullptr ? dyn->Integrator() : nullptr;
  } else if (PartIs(part, "SimCase") && number == 300) {
    found = case_;
  } else if (PartIs(part, "FlowSheetObject") && number == 300) {
    const int index = part.NOffsets() > 1 ? part.Offset(1) : 0;
    if (dyn != nullptr && index >= 0 && static_cast<std::size_t>(index) < dyn->FailedInitObjects().size()) {
      found = dyn->FailedInitObjects()[static_cast<std::size_t>(index)];
    }
  } else if (PartIs(part, "SolvableObject") && number == 300) {
    found = consistency_.first;
  } else if (PartIs(part, "SolvableObject") && number == 301) {
    found = consistency_.second;
  } else if (PartIs(part, "SolvableObject") && number == 302) {
    found = consistency_.executing;
  } else {
    handled = false;
  }
  if (!handled) return Viewable::AttachedObject(desc);
  if (found == nullptr) return nullptr;
  // A moniker that goes on past the object found is resolved by that object.
  return FollowRestOfPath(found, desc);
}

void FlowSheetSolver::Dimensions(const VarDescription& desc, DimInfo& dims) {
  const MonikerPart& part = desc.FirstPart();
  if (PartIs(part, "FlowSheetObject") && part.Offset(0) == 300) {
    DynamicFlowSheetSolver* dyn = DynamicSolver();
    dims.AddDim(dyn != nullptr ? static_cast<int>(dyn->FailedInitObjects().size()) : 0);
    return;
  }
  Viewable::Dimensions(desc, dims);
}

Text FlowSheetSolver::AttachedName(const Viewable* object) {
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  if (object != nullptr && dyn != nullptr) {
    if (object == dyn) return Text("DynamicSolver.300");
    if (object == dyn->Integrator()) return Text("Integrator.300");
  }
  return Viewable::AttachedName(object);
}

VariableType FlowSheetSolver::GetEDVarType(const VarDescription& desc) {
  if (desc.Type() == kVarExtraData && (desc.Number() == 300 || desc.Number() == 301)) {
    const VarDescription variable = consistency_.description.HasObjectPart()
                                        ? consistency_.description.GetVariablePart()
                                        : consistency_.description;
    if (variable.Type() != kVarExtraData) return variable.Type();
    return consistency_.first != nullptr ? consistency_.first->GetEDVarType(desc) : kUnknownVariableType;
  }
  return Viewable::GetEDVarType(desc);
}

// ---------------------------------------------------------------- log

namespace {
Text& LogName() {
  static Text name("SOLVER");
  return name;
}
}  // namespace

void FlowSheetSolver::SetLogFileName(const Text& name) { LogName() = name; }
Text FlowSheetSolver::LogFileName() { return LogName(); }

void FlowSheetSolver::SolverLogTrace(const Text& line) {
  trace_lines_.push_back(line);
  if (LogName().IsEmpty()) return;
  // Opened and closed for every line, so that the log survives a crash up to its last line.
  TextFile file(LogName().str(), "LOG");
  if (file.Open(true)) {
    file.PutText(line.str());
    file.Close();
  }
}

}  // namespace vexor
