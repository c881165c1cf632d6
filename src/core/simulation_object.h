#pragma once

// SimulationObject: a Viewable tied to the simulation case that owns it.

#include "framework/object_type_info.h"
#include "framework/viewable.h"

namespace vexor {

class DynamicFlowSheetSolver;
class SimulationCase;

class SimulationObject : public Viewable {
 public:
  static const ObjectTypeInfo& Type();

  SimulationObject(Viewable* owner, const ObjectTypeInfo& type);
  explicit SimulationObject(ObjectInstanceInfo& info);

  // The case the object belongs to: the nearest owner that is a simulation case; null when none.
  SimulationCase* Case() const;
  // The dynamic solver of the case's main solver; null without a case, main solver or dynamic solver.
  DynamicFlowSheetSolver* DynamicSolver() const;
  // True when DynamicSolver() exists and is in dynamic mode.
  bool InDynamicMode() const;
  // True when DynamicSolver() exists and its integrator is running.
  bool IntegratorRunning() const;

  virtual void CreateStatusTests() {}
};

}  // namespace vexor
