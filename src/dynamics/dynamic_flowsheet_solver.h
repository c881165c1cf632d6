#pragma once

// The dynamic solver owned by a case's main flowsheet solver. So far it carries what the object core and
// the steady-state solver ask of it: the dynamic-mode flag, the integrator with its running flag, the
// sequence-rebuild and structure-change notices, the list of objects it sequences and the notice to its
// pressure-flow solver that the equations changed.

#include <memory>
#include <vector>

#include "framework/object_type_info.h"
#include "framework/viewable.h"

namespace vexor {

class FlowSheetSolver;
class SolvableObject;

// The integrator of a dynamic solver.
class Dyn : public Viewable {
 public:
  static const ObjectTypeInfo& Type();

  explicit Dyn(Viewable* owner);

  bool IsRunning() const { return running_; }
  // Marks a run as started (the integrator's run loop sets it).
  void SetRunning(bool on) { running_ = on; }
  // Sets the stop request and clears the running flag.
  bool StopIntegrator();
  bool StopRequested() const { return stop_requested_; }
  void ClearStopRequest() { stop_requested_ = false; }
  // Records that the dynamic model's structure changed.
  void SetStructureChanged(bool changed) { structure_changed_ = changed; }
  bool StructureChanged() const { return structure_changed_; }
  // A fresh run state for the next integration (clears a stop request left by the last run).
  void ResetRunState() { stop_requested_ = false; }

 private:
  bool running_ = false;
  bool stop_requested_ = false;
  bool structure_changed_ = false;
};

class DynamicFlowSheetSolver : public Viewable {
 public:
  static const ObjectTypeInfo& Type();

  explicit DynamicFlowSheetSolver(FlowSheetSolver* owner);
  // Recall construction.
  explicit DynamicFlowSheetSolver(ObjectInstanceInfo& info);
  ~DynamicFlowSheetSolver() override;

  bool DynamicMode() const { return dynamic_mode_; }
  // Switches between steady state (false) and dynamics (true).
  void SetDynamicMode(bool on) { dynamic_mode_ = on; }
  Dyn* Integrator() const { return integrator_.get(); }
  bool IntegratorRunning() const { return integrator_ != nullptr && integrator_->IsRunning(); }

  // The dynamics sequence must be rebuilt before the next step.
  void SequenceNeedsRebuild() { sequence_needs_rebuild_ = true; }
  bool SequenceRebuildPending() const { return sequence_needs_rebuild_; }
  void ClearSequenceRebuild() { sequence_needs_rebuild_ = false; }
  void FlagStructureChange(bool flag);
  // The pressure-flow solver's equations changed; counted so that callers can see the notice.
  void PressureFlowEquationsChanged() { ++pf_equation_changes_; }
  int PressureFlowEquationChanges() const { return pf_equation_changes_; }

  // Objects the dynamic solver sequences.
  void AddObject(SolvableObject* object);
  bool RemoveObject(SolvableObject* object);
  bool HasObject(const SolvableObject* object) const;

  // ---- dynamic initialisation (FlowSheetSolver::InitVector)
  // The objects the last initialisation left uninitialised.
  const std::vector<SolvableObject*>& FailedInitObjects() const { return failed_init_; }
  void ClearFailedInitObjects() { failed_init_.clear(); }
  void AddFailedInitObject(SolvableObject* object) { failed_init_.push_back(object); }
  // The stream-connection check for dynamics; true when the connections allow an integration.
  virtual bool CheckStreamConnectionsForDynamics() { return true; }
  // Sets up the pressure-flow equations (a structure change); true on success.
  virtual bool SetUpPressureFlowEquations() {
    FlagStructureChange(true);
    return true;
  }
  // Initialises the strands of the strand executor; 1 on success.
  virtual int InitStrands() { return 1; }
  // Closes the strand executor's sequence file.
  virtual void CloseSequenceFile() {}

 private:
  bool dynamic_mode_ = false;
  bool sequence_needs_rebuild_ = false;
  int pf_equation_changes_ = 0;
  std::unique_ptr<Dyn> integrator_;
  std::vector<SolvableObject*> objects_;
  std::vector<SolvableObject*> failed_init_;
};

}  // namespace vexor
