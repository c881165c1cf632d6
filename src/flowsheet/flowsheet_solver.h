#pragma once

// The sequential steady-state solver of one flowsheet: its work lists (calculate, forget, calc-status,
// spec-status, viewable-status and unconverged-status), the queueing rules (refusals and owner
// substitution), the marked objects, and the solve requests with the forget and calculate passes.
//
// Solves run on the caller's stack: a request from outside a solve runs the solve at once; a request made
// while the solver is solving is remembered and the solve goes on until nothing is left to do.

#include <memory>
#include <vector>

#include "flowsheet/simultaneous_operations.h"
#include "flowsheet/solver_object_list.h"
#include "framework/object_type_info.h"
#include "framework/text.h"
#include "framework/var_description.h"
#include "framework/viewable.h"

namespace vexor {

class BinaryFile;
class DynamicFlowSheetSolver;
class ProcessVariable;
class SimultaneousSolver;
class FlowSheet;
class SimulationCase;
class SolvableObject;
class Task;

// The session's solver debugging switches (solve mode and trace switches). The session sets them; the
// solvers only read them.
struct SolverSessionSwitches {
  int solve_mode = 0;  // 2: nothing is queued
  int open_mode = 0;   // 1: recalled solvers start on hold
  bool trace_push_forget = false;
  bool trace_push_calculate = false;
  bool trace_pop_forget = false;
  bool trace_pop_calculate = false;
  bool trace_forget = false;
  bool trace_calculate = false;
  bool trace_solve_time = false;
  bool trace_all_done = false;
};

// The last consistency failure a solver recorded.
struct ConsistencyRecord {
  VarDescription description;
  SolvableObject* first = nullptr;      // the variable's owner
  SolvableObject* second = nullptr;     // the object that had calculated it
  SolvableObject* executing = nullptr;  // the object executing when the test failed
  double conflicting_value = -32767.0;
  double stored_value = -32767.0;
  bool specified = false;
  bool second_mark = false;  // always false
  Text label_suffix;
};

// An object that takes part in the dynamic initialisation sweep (InitVector) with a vector of its own.
// Objects that do not implement it have nothing to initialise and count as initialised at once.
class DynamicInitObject {
 public:
  virtual ~DynamicInitObject() = default;
  // Initialises the object's state vector for an integration; false when it cannot yet.
  virtual bool InitVector() = 0;
};

class FlowSheetSolver : public Viewable, public SimultaneousSolverHost {
 public:
  static const ObjectTypeInfo& Type();
  static constexpr int kNoLevelLimit = -32767;

  // A solver of `the_case` (registered with it), owned by `owner` (the flowsheet; may be null).
  explicit FlowSheetSolver(SimulationCase* the_case, Viewable* owner = nullptr);
  // Recall construction: the case comes with the stored record (or from the owner chain).
  explicit FlowSheetSolver(ObjectInstanceInfo& info);
  ~FlowSheetSolver() override;

  // Process-wide session switches.
  static SolverSessionSwitches& SessionSwitches();

  SimulationCase* Case() const { return case_; }
  void SetCreatingCase(SimulationCase* the_case) { case_ = the_case; }
  // The own dynamic solver: the one this solver made, else the one a recall referred it to (kept by the
  // object manager that recalled it).
  DynamicFlowSheetSolver* GetOwnDynamicSolver() const {
    return own_dynamic_solver_ ? own_dynamic_solver_.get() : recalled_dynamic_solver_;
  }
  // Creates the own dynamic solver (the main solver has one).
  DynamicFlowSheetSolver* CreateOwnDynamicSolver();
  // The dynamic solver of the case's main solver, or null.
  DynamicFlowSheetSolver* DynamicSolver() const;
  // True when the case's main solver's dynamic solver is in dynamic mode.
  bool InDynamicMode() const;

  // ---- queueing
  void PushCalculateStack(SolvableObject* object);
  void PushForgetStack(SolvableObject* object);
  void PushCalcStatusStack(SolvableObject* object);
  void PushSpecStatusStack(SolvableObject* object);
  void PushViewableStatusStack(SolvableObject* object);
  void PushUnConvergedStatusStack(SolvableObject* object);
  bool ObjectOnCalcStack(const SolvableObject* object) const { return calculate_stack_.Contains(object); }
  bool ObjectOnForgetStack(const SolvableObject* object) const { return forget_stack_.Contains(object); }

  void DeleteFromCalculateStack(SolvableObject* object) { calculate_stack_.Remove(object); }
  void DeleteFromForgetStack(SolvableObject* object) { forget_stack_.Remove(object); }
  void DeleteFromSpecStatusStack(SolvableObject* object) { spec_status_stack_.Remove(object); }
  void DeleteFromCalcStatusStack(SolvableObject* object) { calc_status_stack_.Remove(object); }
  void DeleteFromViewableStatusStack(SolvableObject* object);
  void DeleteFromAllStacks(SolvableObject* object);
  // Takes `object` off every list of each solver of `solvers` (duplicates and nulls are skipped). A solver
  // finds the object by the list marks the object carries and clears them, and the marks are shared by all
  // solvers: so every solver is handed the marks the object carried on entry, and they are cleared at the end.
  static void DeleteFromStacksOf(SolvableObject* object, const std::vector<FlowSheetSolver*>& solvers);
  // Takes `object` off the lists of the case's solvers (`the_case` may be null) and of the solvers of
  // `flowsheet` and every flowsheet above it (a flowsheet without a case has solvers the case does not list).
  static void DeleteFromStacksOfCaseAndFlowsheets(SolvableObject* object, SimulationCase* the_case,
                                                  FlowSheet* flowsheet);
  // Moves the other solver's calculate, forget, calc-status and spec-status entries here, each through
  // this solver's push (the queueing rules apply again).
  void ConcatenateStacks(FlowSheetSolver* other);
  void ClearViewableStatusStack(bool finalise);

  bool AddMarkedObject(SolvableObject* object);
  bool RemoveMarkedObject(SolvableObject* object);
  const std::vector<SolvableObject*>& GetMarkedObjects() const { return marked_; }
  bool IsMarked(const SolvableObject* object) const;

  // The lists in order, for inspection.
  std::vector<SolvableObject*> CalculateStackContents() const { return calculate_stack_.ToVector(); }
  std::vector<SolvableObject*> ForgetStackContents() const { return forget_stack_.ToVector(); }
  std::vector<SolvableObject*> CalcStatusStackContents() const { return calc_status_stack_.ToVector(); }
  std::vector<SolvableObject*> SpecStatusStackContents() const { return spec_status_stack_.ToVector(); }
  std::vector<SolvableObject*> ViewableStatusStackContents() const {
    return viewable_status_stack_.ToVector();
  }
  std::vector<SolvableObject*> UnConvergedStatusStackContents() const {
    return unconverged_status_stack_.ToVector();
  }
  SolvableObject* GetUnConvergedStatusStack() const { return unconverged_status_stack_.Front(); }
  std::size_t CalculateStackSize() const { return calculate_stack_.Size(); }
  std::size_t ForgetStackSize() const { return forget_stack_.Size(); }

  // Removes and returns the next object to calculate (objects above `limit` stay; all-done objects are
  // dropped). `limit` kNoLevelLimit: no limit.
  SolvableObject* PopCalculateStack(int limit = kNoLevelLimit);
  SolvableObject* PopForgetStack();
  SolvableObject* PopCalcStatusStack();
  SolvableObject* PopSpecStatusStack();
  SolvableObject* PopViewableStatusStack();
  SolvableObject* PopUnConvergedStatusStack();

  void SetBasisChange(bool on) { basis_change_ = on; }
  bool NeedsToRun() const;

  // ---- state
  SolvableObject* CurrentOper() const { return current_oper_; }
  void SetCurrentOper(SolvableObject* object) { current_oper_ = object; }
  SolvableObject* CurrentOpCalcBy() const { return current_op_calc_by_; }
  void SetCurrentOpCalcBy(SolvableObject* object) { current_op_calc_by_ = object; }
  void AddObjectWaitingToDelete() { ++objects_waiting_to_delete_; }
  void RemoveObjectWaitingToDelete() { --objects_waiting_to_delete_; }
  int GetObjectsWaitingToDelete() const { return objects_waiting_to_delete_; }
  bool Forgetting() const { return forgetting_; }
  bool IsSSSolving() const { return steady_solving_; }
  bool IsSolving() const;
  bool IsForcedForgetting() const { return forced_forgetting_; }
  bool Holding() const override { return holding_; }
  void Holding(bool on) { holding_ = on; }
  bool IsActive() const { return active_; }
  void SetActiveFlag(bool on) { active_ = on; }
  bool IsIgnored() const { return ignored_; }
  void SetIgnored(bool on) { ignored_ = on; }
  bool SolveTaskSignalled() const { return solve_signalled_; }
  void ResetSolveTaskSignalled() {
    solve_signalled_ = false;
    steady_solving_ = false;
  }
  bool ShutDownSolver() const { return stop_requested_; }
  void ShutDownSolver(bool on) { stop_requested_ = on; }
  bool RestartRequested() const { return restart_requested_; }
  void RestartSolver(bool on) { restart_requested_ = on; }
  int LevelLimit() const { return level_limit_; }
  void SetLevelLimit(int limit) { level_limit_ = limit; }

  // ---- solving
  // Asks for a solve: the request goes to the case's active solver; an active solver that is not yet
  // solving runs the solve at once.
  void SolveTask();
  // One steady-state solve: forget and calculate passes until the lists are empty, the solver holds or a
  // stop is requested.
  void Solve();
  // The forget pass; false when it did not run.
  bool Forget(bool forced, bool propagate);
  // The calculate pass.
  void Calculate();
  // While solving: asks the pass to stop and yields once.
  void ResetSolver();
  // Records a consistency failure (unless the case is in dynamic mode) and holds the solver.
  void Inconsistency(const VarDescription& description, SolvableObject* owner, SolvableObject* calc_by,
                     double new_value, ProcessVariable* variable);
  const ConsistencyRecord& LastInconsistency() const { return consistency_; }
  int InconsistencyCount() const { return inconsistency_count_; }

  // "Hold", "Go" and "Stop"; others go to the base.
  bool Message(const Text& command) override;

  // ---- passes, stop and restart
  // Asks this solver (no redirection) for a solve.
  void SolveOLTask();
  // One pass (forget then calculate) with its restart points armed; a restart begins it again from the
  // forget pass, a stop ends it.
  void SolveOnce();
  // Dynamic mode: empties the lists without executing anything and refreshes the statuses.
  void DynamicSolve();
  // Stops the running pass (re-queueing the object being processed) or the integrator; with `jump`, a
  // steady pass is left at once.
  void StopSolver(bool jump);
  void RestartLocalSolverInternal();
  // Gives way once and answers whether a stop is requested (long calculations end early on true).
  bool SolverWaitForTurn();
  // Whether unit operations post their not-ready messages now.
  static bool ShouldReportSolverMessages(const SimulationCase* the_case);
  bool SolveTaskIsCurrentTask() const;
  // True while either of the restart points is armed (a pass is running).
  bool RestartPointsArmed() const { return armed_points_ > 0; }

  // ---- nested run of a sub-flowsheet's solver inside its parent's pass
  // Runs this solver's pass for its flowsheet while `parent` (the parent flowsheet's solver; null for the
  // main flowsheet) is in the middle of its own pass: arms this solver's restart points, makes it the
  // case's real active solver, calculates (or forgets, while the parent forgets or with the top-down
  // forget flag set) and gives the parent back its place. A stop or restart that reaches this solver's
  // pass restart point is passed on to the parent's pass (the call does not return then); a restart at
  // the local restart point forgets and calculates this solver's lists again. `executing_mark` is the
  // flowsheet's executing mark (may be null): while it is set no restart point is armed; a jump clears it.
  void RunNestedSolve(FlowSheetSolver* parent, bool* executing_mark = nullptr);
  // The local-solver flag: at the end of a nested run the parent restarts at its local restart point.
  bool GetLocalSolver() const { return local_solver_; }
  void SetLocalSolver(bool on) { local_solver_ = on; }
  // The top-down forget flag of this solver's flowsheet: a nested run forgets instead of calculating.
  bool TopDownForget() const { return top_down_forget_; }
  void SetTopDownForget(bool on) { top_down_forget_ = on; }

  // ---- simultaneous solution (adjusts and recycles solved together after the first pass)
  SimultaneousSolver* GetSimultaneousSolution() const { return simultaneous_solution_.get(); }
  void Hold() override { holding_ = true; }
  bool StopRequested() const override { return stop_requested_; }
  // One pass of the case's real active solver (this solver when there is none).
  void RunPass() override;
  void DeleteSimSoln() override;
  SimultaneousSolver* AddSimultaneousSolution(std::unique_ptr<SimultaneousSolver> solution) override;

  // ---- dynamic initialisation (called by the integrator before a run)
  // Sweeps every object of every flowsheet of the case until each is initialised or no progress is made,
  // then asks the dynamic solver for the stream check, the pressure-flow equations and the strands. False
  // (and the failures listed on the dynamic solver, the "InitDynError" view shown for more than one) when
  // anything is left uninitialised or a check fails; false outside dynamic mode.
  virtual bool InitVector();
  // Whether `object` was initialised by the last sweep.
  bool DynInitialised(const SolvableObject* object) const;
  bool InitDynErrorViewOpen() const { return init_dyn_error_view_open_; }
  virtual bool EvalDeriv() { return true; }
  // True while the case is being recalled.
  virtual bool IsCaseRecalling() const;

  // ---- storage (the class data of the type record)
  // Forgetting, holding and active (one byte each), then references to the case and to the own dynamic
  // solver through the object manager of the solver, else its document's, else the global one.
  bool StoreClassData(BinaryFile& file) const;
  bool RecallClassData(BinaryFile& file);
  // A recalled solver starts on hold when the session's open mode is 1; takes over a recalled dynamic
  // solver.
  bool RecallFixUp();

  // ---- numerical errors (floating-point exceptions raised by an object)
  // Mode 1 turns the reporting on, -1 off; reads and clears the error state. Answers the error code (0
  // none); a code other than 0 is reported, naming `object` when given.
  int CheckNumericalErrors(SolvableObject* object, int mode);

  // ---- status line
  void SetModeStatus();
  void DumpStatus(const Text& text, bool trace_flag);
  bool StatusPosted() const { return status_posted_; }
  // The text of the last completion report ("SolveCompleted" or "SolveNotCompleted" text); empty when
  // the last solve found no work.
  const Text& LastCompletionText() const { return last_completion_text_; }

  // ---- variables of the solver
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  Text TextValue(const VarDescription& desc) override;
  Viewable* AttachedObject(const VarDescription& desc) override;
  void DisconnectDeadObject(Viewable* dead) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  Text AttachedName(const Viewable* object) override;
  VariableType GetEDVarType(const VarDescription& desc) override;

  // ---- consistency view
  bool ConsistencyViewOpen() const { return consistency_view_open_; }
  // Kind 1: the view `view_name` closed; kind 0: it is about to open (false refuses).
  bool ViewNotification(int kind, const Text& view_name);
  // An object is going away: a consistency record naming it is cleared and its view closed.
  void DyingObject(SolvableObject* object);

  // ---- trace
  // The solver log file ("SOLVER.LOG" in the working folder unless set).
  static void SetLogFileName(const Text& name);
  static Text LogFileName();
  void SolverLogTrace(const Text& line);
  const std::vector<Text>& TraceLines() const { return trace_lines_; }
  void ClearTrace() { trace_lines_.clear(); }

 private:
  // Substitutes a sub-flowsheet by its owning operation where the queueing rules say so; null when the
  // owner is being deleted.
  SolvableObject* SubstituteOwner(SolvableObject* object, bool clear_all_done) const;
  bool RefusedAsCurrentOper(SolvableObject* object) const;
  void RestartSolverInternal();
  // Ends the current pass and, where a restart point is armed, jumps back to it (to the local one of a
  // sub-flowsheet's pass when local is true).
  void RestartPass(bool local);
  void ResetCalcStatusEntries();
  void ForgetBody(bool propagate, bool& work_done);
  void CalculateBody();
  void NumericalCheck(SolvableObject* object, int mode, bool enabled);
  // The forget pass's propagation through the main flowsheet ("PropagateForget").
  void PropagateForgetThroughMain();
  const ObjectManager* ReferenceManager() const;

  SimulationCase* case_ = nullptr;
  std::unique_ptr<DynamicFlowSheetSolver> own_dynamic_solver_;
  LevelOrderedList calculate_stack_;
  SolverObjectList forget_stack_;
  SolverObjectList calc_status_stack_;  // last in first out
  SolverObjectList spec_status_stack_;  // last in first out
  SolverObjectList viewable_status_stack_;
  SolverObjectList unconverged_status_stack_;
  std::vector<SolvableObject*> marked_;
  SolvableObject* current_oper_ = nullptr;
  SolvableObject* current_op_calc_by_ = nullptr;
  int objects_waiting_to_delete_ = 0;
  bool ignored_ = false;
  bool forgetting_ = false;
  bool holding_ = false;
  bool restart_requested_ = false;
  bool solve_signalled_ = false;
  bool steady_solving_ = false;
  bool forget_pass_running_ = false;
  bool calculate_pass_running_ = false;
  bool forced_forgetting_ = false;
  bool stop_requested_ = false;
  bool pass_stopped_ = false;  // the current solve was stopped
  bool basis_change_ = false;
  bool active_ = false;
  int level_limit_ = kNoLevelLimit;
  ConsistencyRecord consistency_;
  int inconsistency_count_ = 0;
  std::vector<Text> trace_lines_;
  std::unique_ptr<Task> task_;
  int armed_points_ = 0;
  bool status_posted_ = false;
  bool consistency_view_open_ = false;
  bool update_whilst_solving_ = true;
  bool identify_numerical_errors_ = false;
  bool report_numerical_errors_ = false;
  Text last_completion_text_;
  bool local_solver_ = false;
  bool top_down_forget_ = false;
  std::unique_ptr<SimultaneousSolver> simultaneous_solution_;
  SimultaneousSolver* running_solution_ = nullptr;
  std::unique_ptr<SimultaneousSolver> retired_solution_;
  std::vector<const SolvableObject*> dyn_initialised_;
  bool init_dyn_error_view_open_ = false;
  DynamicFlowSheetSolver* recalled_dynamic_solver_ = nullptr;
};

}  // namespace vexor
