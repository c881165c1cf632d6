#include "dynamics/dynamic_flowsheet_solver.h"

#include <algorithm>

#include "core/core_type_names.h"
#include "flowsheet/flowsheet_solver.h"

namespace vexor {

namespace {

const ObjectTypeInfo kIntegratorType({.name = type_names::kIntegrator,
                                      .class_name = "Dyn",
                                      .parent = "ViewableObject",
                                      .tag = "integrat",
                                      .revision = 12});

const ObjectTypeInfo kDynamicSolverType({.name = type_names::kDynamicSolver,
                                         .class_name = "DynamicFlowSheetSolver",
                                         .parent = "ViewableObject",
                                         .revision = 3,
                                         .create_for_recall = &CreateForRecall<DynamicFlowSheetSolver>});

}  // namespace

const ObjectTypeInfo& Dyn::Type() { return kIntegratorType; }

Dyn::Dyn(Viewable* owner) : Viewable(owner, &kIntegratorType) {}

bool Dyn::StopIntegrator() {
  stop_requested_ = true;
  running_ = false;
  return true;
}

const ObjectTypeInfo& DynamicFlowSheetSolver::Type() { return kDynamicSolverType; }

DynamicFlowSheetSolver::DynamicFlowSheetSolver(FlowSheetSolver* owner)
    : Viewable(owner, &kDynamicSolverType), integrator_(std::make_unique<Dyn>(this)) {}

DynamicFlowSheetSolver::DynamicFlowSheetSolver(ObjectInstanceInfo& info)
    : Viewable(info), integrator_(std::make_unique<Dyn>(this)) {}

DynamicFlowSheetSolver::~DynamicFlowSheetSolver() = default;

void DynamicFlowSheetSolver::FlagStructureChange(bool flag) {
  if (integrator_) integrator_->SetStructureChanged(flag);
}

void DynamicFlowSheetSolver::AddObject(SolvableObject* object) {
  if (object != nullptr && !HasObject(object)) objects_.push_back(object);
}

bool DynamicFlowSheetSolver::RemoveObject(SolvableObject* object) {
  auto it = std::find(objects_.begin(), objects_.end(), object);
  if (it == objects_.end()) return false;
  objects_.erase(it);
  return true;
}

bool DynamicFlowSheetSolver::HasObject(const SolvableObject* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace vexor
