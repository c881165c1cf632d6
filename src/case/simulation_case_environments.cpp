// The case's environments: which environment is a build environment, the flag word of each, the rules
// for leaving one, and entering a flowsheet's build environment.

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/questions.h"
#include "framework/tasks.h"

namespace vexor {

namespace {

// The flag word of each environment (0 for an environment that sets none).
std::uint32_t EnvironmentFlagWord(int environment) {
  switch (environment) {
    case SimulationCase::kEnvFlowsheet:
      return 0x31;
    case SimulationCase::kEnvBasis:
      return 0x8062;
    case SimulationCase::kEnvColumn:
      return 0x14;
    case SimulationCase::kEnvOil:
      return 0x48;
    case SimulationCase::kEnvCostTool:
      return 0x815;
    case SimulationCase::kEnvPVT:
      return 0xC000;
    default:
      return 0;
  }
}

}  // namespace

bool SimulationCase::IsBuildEnvironment(int /*environment*/) const {
  // The answer is for the current environment whatever is asked; extension environments (7 and above)
  // have no extension library to answer for them here.
  return environment_ == kEnvFlowsheet || environment_ == kEnvColumn;
}

int SimulationCase::FlowSheetEnvironment(const FlowSheet* flowsheet) {
  return flowsheet != nullptr && flowsheet->IsA(type_names::kColumnFlowSheet) ? kEnvColumn : kEnvFlowsheet;
}

void SimulationCase::NotifyEnteredEnvironment(int /*previous*/, int /*flag*/) {
  environment_flags_ = (environment_flags_ & ~0xFFu) | EnvironmentFlagWord(environment_);
  if (IsBuildEnvironment()) environment_stack_.clear();
}

bool SimulationCase::LeaveSubFlowSheetQuestions(FlowSheetSolver* solver, const FlowSheet* flowsheet,
                                                int target) {
  if (solver == nullptr || SimCaseDynamic()) return true;
  FlowSheetSolver* main = MainSolver();
  const Text name = flowsheet != nullptr ? flowsheet->GetName() : Text();
  if (solver->NeedsToRun() && !solver->Holding()) {
    return ResponseMsg("WhetherWantLeaveSubFSWhileSolving", kResponseYesNo, name) == kAnswerYes;
  }
  if (solver->Holding() && main != nullptr && !main->Holding() && target != kEnvBasis) {
    return ResponseMsg("LeavingSubFlowSheetInHoldMode", kResponseYesNo, name) == kAnswerYes;
  }
  return true;
}

bool SimulationCase::NotifyLeavingEnvironment(int target) {
  const int current = environment_;
  bool may_leave = true;
  if (current == kEnvBasis) {
    // No fluid-package manager exists yet to accept the property package for oil or to be told that the
    // basis is being left: every target is allowed.
    may_leave = true;
  } else if (current == kEnvOil || current == kEnvCostTool || current == kEnvPVT) {
    may_leave = true;
  } else if (IsBuildEnvironment()) {
    if (active_flowsheet_ != nullptr && active_flowsheet_ != main_flowsheet_) {
      may_leave = LeaveSubFlowSheetQuestions(ActiveSolver(), active_flowsheet_, target);
    } else if (target == kEnvBasis && main_flowsheet_ != nullptr) {
      FlowSheetSolver* main_fs_solver = main_flowsheet_->GetSolver();
      FlowSheetSolver* main = MainSolver();
      DynamicFlowSheetSolver* dyn = main != nullptr ? main->GetOwnDynamicSolver() : nullptr;
      if (dyn != nullptr && dyn->DynamicMode() && main_fs_solver != nullptr && !SimCaseDynamic()) {
        for (int round = 0; round < 2; ++round) {
          if (main_fs_solver->Holding() && !main->Holding()) {
            may_leave = ResponseMsg("LeavingSubFlowSheetInHoldMode", kResponseYesNo,
                                    main_flowsheet_->GetName()) == kAnswerYes;
          } else if (main_fs_solver->NeedsToRun()) {
            may_leave = ResponseMsg("WhetherWantLeaveSubFSWhileSolving", kResponseYesNo,
                                    main_flowsheet_->GetName()) == kAnswerYes;
          }
        }
      }
    }
  }
  return may_leave;
}

bool SimulationCase::EnterEnvironment(int environment, bool invisibly) {
  const bool previous_invisible = move_invisibly_;
  if (invisibly) move_invisibly_ = true;
  const int previous = environment_;
  if (previous == environment) {
    move_invisibly_ = previous_invisible;
    return true;
  }
  if (!NotifyLeavingEnvironment(environment)) {
    move_invisibly_ = previous_invisible;
    return false;
  }
  environment_stack_.push_back(previous);
  environment_ = environment;
  NotifyEnteredEnvironment(previous, 0);
  move_invisibly_ = previous_invisible;
  return true;
}

bool SimulationCase::EnterBuildEnvironment(FlowSheet* flowsheet) {
  if (flowsheet == nullptr) return false;
  const int build = FlowSheetEnvironment(flowsheet);
  if (!IsBuildEnvironment()) {
    // Coming from the basis or the oil environment.
    SetActiveFlowsheet(flowsheet);
    const int previous = environment_;
    environment_stack_.push_back(previous);
    environment_ = build;
    NotifyEnteredEnvironment(previous, 0);
    if (!dynamic_flag_ && flowsheet != main_flowsheet_) {
      if (FlowSheetSolver* main = MainSolver()) main->SetActiveFlag(false);
    }
  } else {
    if (!NotifyLeavingEnvironment(build)) return false;
    const int previous = environment_;
    environment_ = build;
    FlowSheet* from = active_flowsheet_;
    if (from != nullptr && from != flowsheet) SetFlowsheetSolvers(from, flowsheet);
    active_flowsheet_ = flowsheet;
    if (flowsheet->GetSolver() != nullptr) active_solver_ = flowsheet->GetSolver();
    NotifyEnteredEnvironment(previous, 0);
  }
  return true;
}

void SimulationCase::SetSolversBasisChange(bool flag) {
  for (FlowSheet* flowsheet : flowsheets_) {
    FlowSheetSolver* solver = flowsheet->GetSolver();
    if (solver != nullptr && solver->IsActive()) solver->SetBasisChange(flag);
  }
  if (main_flowsheet_ != nullptr && main_flowsheet_->GetSolver() != nullptr) {
    main_flowsheet_->GetSolver()->SetBasisChange(flag);
  }
}

}  // namespace vexor
