#include "core/simulation_object.h"

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"

namespace vexor {

namespace {

const ObjectTypeInfo kSimulationObjectType({.name = type_names::kSimulationObject,
                                            .class_name = "SimulationObject",
                                            .parent = "ViewableObject"});

}  // namespace

const ObjectTypeInfo& SimulationObject::Type() { return kSimulationObjectType; }

SimulationObject::SimulationObject(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) {}

SimulationObject::SimulationObject(ObjectInstanceInfo& info) : Viewable(info) {}

SimulationCase* SimulationObject::Case() const {
  return static_cast<SimulationCase*>(OwnerViewable(&SimulationCase::Type()));
}

DynamicFlowSheetSolver* SimulationObject::DynamicSolver() const {
  SimulationCase* the_case = Case();
  if (the_case == nullptr || the_case->MainSolver() == nullptr) return nullptr;
  return the_case->MainSolver()->GetOwnDynamicSolver();
}

bool SimulationObject::InDynamicMode() const {
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  return dyn != nullptr && dyn->DynamicMode();
}

bool SimulationObject::IntegratorRunning() const {
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  return dyn != nullptr && dyn->IntegratorRunning();
}

}  // namespace vexor
