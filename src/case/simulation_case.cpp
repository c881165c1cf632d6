#include "case/simulation_case.h"

#include <algorithm>

#include "case/simulation_case_record.h"
#include "core/core_type_names.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/tasks.h"

namespace vexor {

namespace {

const ObjectTypeInfo kSimCaseType({.name = type_names::kSimCase,
                                   .class_name = "SimulationCase",
                                   .parent = type_names::kDocument,
                                   .tag = "simcase",
                                   .revision = 42,
                                   .supports = {"FlowShtOwnerObject"},
                                   .store = &StoreSimulationCaseData,
                                   .recall = &RecallSimulationCaseData,
                                   .check_recalled_pointers = &CheckSimulationCasePointers,
                                   .recall_fix_up = &SimulationCaseRecallFixUp});

}  // namespace

const ObjectTypeInfo& SimulationCase::Type() { return kSimCaseType; }

SimulationCase::SimulationCase(Viewable* owner) : Viewable(owner, &kSimCaseType) {}

SimulationCase::~SimulationCase() {
  SetBeingRemoved(true);
  for (FlowSheetSolver* solver : solvers_) solver->SetCreatingCase(nullptr);
}

void SimulationCase::SetMainSolver(FlowSheetSolver* solver) {
  main_solver_ = solver;
  if (solver != nullptr) solver->CreateOwnDynamicSolver();
}

FlowSheetSolver* SimulationCase::ActiveSolver() const {
  if (active_solver_ == nullptr || active_solver_->BeingDeleted()) return nullptr;
  return active_solver_;
}

void SimulationCase::RegisterSolver(FlowSheetSolver* solver) {
  if (solver != nullptr && std::find(solvers_.begin(), solvers_.end(), solver) == solvers_.end()) {
    solvers_.push_back(solver);
  }
}

void SimulationCase::UnregisterSolver(FlowSheetSolver* solver) {
  solvers_.erase(std::remove(solvers_.begin(), solvers_.end(), solver), solvers_.end());
  if (main_solver_ == solver) main_solver_ = nullptr;
  if (active_solver_ == solver) active_solver_ = nullptr;
  if (real_active_solver_ == solver) real_active_solver_ = nullptr;
}

void SimulationCase::EndSpec() {
  if (spec_depth_ > 0) --spec_depth_;
  if (spec_depth_ > 0) return;
  if (FlowSheetSolver* solver = ActiveSolver()) solver->SolveTask();
  // At the top level the pump runs the requested solve to completion.
  if (RunningTask() == nullptr) WaitForSolve();
}

bool SimulationCase::SimCaseDynamic() const {
  if (dynamic_flag_) return true;
  if (main_solver_ == nullptr) return false;
  DynamicFlowSheetSolver* dyn = main_solver_->GetOwnDynamicSolver();
  return dyn != nullptr && dyn->DynamicMode();
}

void SimulationCase::HasBuildCreatedIn(int build) {
  if (build == 0) {
    build_created_in_ = -32767;
    return;
  }
  if (build < build_created_in_) build_created_in_ = build;
}

void SimulationCase::AddFPO(SolvableObject* owner) {
  if (owner != nullptr) fluid_pkg_owners_.PushBack(owner);
}

void SimulationCase::RemoveFPO(SolvableObject* owner) { fluid_pkg_owners_.Remove(owner); }

bool SimulationCase::TypeExemptFromLock(const ObjectTypeInfo* type) const {
  return type != nullptr && (type->IsA("FeederBlockObject") || type->IsA("ControlValveObject"));
}

bool SimulationCase::AllowCreateDelete(const ObjectTypeInfo* type, bool /*creating*/, Viewable* /*flowsheet*/) const {
  if (BeingDeleted() || access_override_) return true;
  if (access_mode_ == 1 || access_mode_ == 2) return TypeExemptFromLock(type);
  return true;
}

bool SimulationCase::AllowChangeConnectivity(const ObjectTypeInfo* /*type*/, bool /*notify*/,
                                             Viewable* /*flowsheet*/) const {
  if (access_override_) return true;
  return !(access_mode_ == 1 || access_mode_ == 2);
}

}  // namespace vexor
