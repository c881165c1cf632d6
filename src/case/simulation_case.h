#pragma once

// The simulation case: the document that holds a simulation. This class so far carries what the object
// core and the flowsheet solver ask of it: its solvers (main, active and real active), the specification
// bracket, the dynamic-mode flags, the fluid-package owners, the modified mark, the creation build and the
// access checks for creating, deleting and reconnecting objects.

#include <vector>

#include "flowsheet/solver_object_list.h"
#include "framework/object_type_info.h"
#include "framework/viewable.h"

namespace vexor {

class FlowSheetSolver;
class SolvableObject;

class SimulationCase : public Viewable {
 public:
  static const ObjectTypeInfo& Type();

  explicit SimulationCase(Viewable* owner = nullptr);
  ~SimulationCase() override;

  // ---- solvers
  // The main solver (it owns the case's dynamic solver); null before one exists.
  FlowSheetSolver* MainSolver() const { return main_solver_; }
  // Makes `solver` the main solver and gives it its dynamic solver.
  void SetMainSolver(FlowSheetSolver* solver);
  // The solver of the active flowsheet; null when there is none or it is being deleted.
  FlowSheetSolver* ActiveSolver() const;
  void SetActiveSolver(FlowSheetSolver* solver) { active_solver_ = solver; }
  // The solver that is really solving now (changes during nested sub-flowsheet solves).
  FlowSheetSolver* RealActiveSolver() const { return real_active_solver_; }
  void SetRealActiveSolver(FlowSheetSolver* solver) { real_active_solver_ = solver; }
  // Every solver of the case (each flowsheet's), in creation order. Solvers register themselves.
  const std::vector<FlowSheetSolver*>& Solvers() const { return solvers_; }
  void RegisterSolver(FlowSheetSolver* solver);
  void UnregisterSolver(FlowSheetSolver* solver);

  // ---- specification bracket
  void StartSpec() { ++spec_depth_; }
  // Ends a specification; at the outermost level the active solver is asked to solve.
  void EndSpec() override;
  bool SpecInProgress() const { return spec_depth_ > 0; }
  void SetUserHasSpecd(bool on) { user_has_specd_ = on; }
  bool UserHasSpecd() const { return user_has_specd_; }

  // ---- modes and marks
  // The case's own dynamic flag.
  bool DynamicFlag() const { return dynamic_flag_; }
  void SetDynamicFlag(bool on) { dynamic_flag_ = on; }
  // True when the case's dynamic flag is set or the main solver's dynamic solver is in dynamic mode.
  bool SimCaseDynamic() const;
  bool Dynamic() const { return dynamic_flag_ || SimCaseDynamic(); }
  bool ByPassInconsistency() const { return bypass_inconsistency_; }
  void SetByPassInconsistency(bool on) { bypass_inconsistency_ = on; }
  // Marks the case as changed (it must be saved).
  void HasBeenModified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  void ClearModified() { modified_ = false; }
  // True while the case document is being stored or recalled.
  bool IsStoringOrRecalling() const { return storing_or_recalling_; }
  void SetStoringOrRecalling(bool on) { storing_or_recalling_ = on; }
  bool DoingOldStyleRecall() const { return old_style_recall_; }
  // Keeps the lowest creation build reported (starts at 1000000); a build of 0 sets it to -32767.
  void HasBuildCreatedIn(int build);
  int BuildCreatedIn() const { return build_created_in_; }

  // ---- environments
  // The environment the case is in (0 none, 1 flowsheet build, 2 basis, 3 column build, ...).
  int Environment() const { return environment_; }
  void SetEnvironment(int environment) { environment_ = environment; }
  // True in the basis environment, where no flowsheet solves.
  bool InBasisEnvironment() const { return environment_ == 2; }

  // ---- fluid-package owners
  void AddFPO(SolvableObject* owner);
  void RemoveFPO(SolvableObject* owner);
  bool IsFPO(const SolvableObject* owner) const { return fluid_pkg_owners_.Contains(owner); }
  std::size_t FPOCount() const { return fluid_pkg_owners_.Size(); }

  // ---- access control
  // The case's access mode: 0 unrestricted; 1 and 2 restrict creating, deleting and reconnecting objects.
  int AccessMode() const { return access_mode_; }
  void SetAccessMode(int mode) { access_mode_ = mode; }
  void SetAccessOverride(bool on) { access_override_ = on; }
  bool AllowCreateDelete(const ObjectTypeInfo* type, bool creating, Viewable* flowsheet) const;
  bool AllowChangeConnectivity(const ObjectTypeInfo* type, bool notify, Viewable* flowsheet) const;

 private:
  bool TypeExemptFromLock(const ObjectTypeInfo* type) const;

  FlowSheetSolver* main_solver_ = nullptr;
  FlowSheetSolver* active_solver_ = nullptr;
  FlowSheetSolver* real_active_solver_ = nullptr;
  std::vector<FlowSheetSolver*> solvers_;
  SolverObjectList fluid_pkg_owners_;
  int spec_depth_ = 0;
  bool user_has_specd_ = false;
  bool dynamic_flag_ = false;
  bool bypass_inconsistency_ = false;
  bool modified_ = false;
  bool storing_or_recalling_ = false;
  bool old_style_recall_ = false;
  int build_created_in_ = 1000000;
  int access_mode_ = 0;
  int environment_ = 1;
  bool access_override_ = false;
};

}  // namespace vexor
