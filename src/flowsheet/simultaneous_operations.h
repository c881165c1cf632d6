#pragma once

// What the simultaneous solve needs of the objects it drives: the adjusts (unknowns and equations), the
// simultaneous recycles (stepped level by level) and the flowsheet solver that runs the passes. The
// logical operations and the flowsheet solver implement these interfaces; the solve only uses them.

#include <memory>
#include <vector>

#include "framework/text.h"

namespace vexor {

class SimAdjManager;
class SimultaneousSolver;
class Viewable;

// An adjust operation in simultaneous mode.
class SimultaneousAdjust {
 public:
  virtual ~SimultaneousAdjust() = default;

  // The adjust as an engine object (death notices, variables, commands). Never null.
  virtual Viewable* AdjustViewable() = 0;
  // The manager of the adjust's case (SimulationCase::GetSimAdjManager); null when there is none.
  virtual SimAdjManager* CaseSimAdjManager() = 0;

  // The adjusted variable's value (kEmpty when unknown) and setting it.
  virtual double AdjustedValue() const = 0;
  virtual void SetAdjustedValue(double value) = 0;
  // The target variable's value and the target value (from a target object or a specified value); kEmpty
  // when not available.
  virtual double TargetVariableValue() const = 0;
  virtual double TargetValue() const = 0;
  // False when the adjust has neither a target object nor a target value.
  virtual bool HasTarget() const = 0;
  // Target-variable value minus target value; kEmpty when not available.
  virtual double Error() const = 0;
  // The error's magnitude is below the adjust's own tolerance.
  virtual bool IsConverged() const = 0;
  virtual double StepSize() const = 0;
  // The bound that `trial` reaches or crosses, or kEmpty when it is within the bounds.
  virtual double BoundCrossed(double trial) const = 0;
  // The perturbation of the adjusted variable for a Jacobian that costs `passes` passes, scaled with the
  // manager's perturbation `fraction` (or taken from the bounds or step size when the restart mark is set).
  virtual double PerturbationSize(double fraction, int passes) = 0;
  // `perturbation` limited to a tenth of the bound range and so that the perturbed value stays within the
  // bounds.
  virtual double LimitPerturbation(double perturbation) const = 0;
  // 0 when the adjust is not set up to solve.
  virtual int SolveStatus() const = 0;
  virtual bool IsIgnored() const = 0;
  virtual int CalcLevel() const = 0;
  virtual int IterationCount() const = 0;
  virtual void CountIteration() = 0;
  virtual bool Restart() const = 0;
  virtual void SetRestart(bool on) = 0;
  // Marks the adjust changed and queues it (SolvableObject::HasBeenModified).
  virtual void HasBeenModified(bool forget, bool calculate) = 0;
  // A command to the adjust ("Continue": set the restart mark, mark modified, ask for a solve).
  virtual bool Command(const Text& command) = 0;
};

// A recycle operation in simultaneous mode.
class SimultaneousRecycle {
 public:
  virtual ~SimultaneousRecycle() = default;
  virtual bool IsConverged(bool flag) const = 0;
  virtual bool AtIterationLimit() const = 0;
  // One acceleration step; false when the recycle may not continue.
  virtual bool Step() = 0;
  // The next execution restarts the iteration count and the acceleration history.
  virtual void SetRestart() = 0;
  virtual int CalcLevel() const = 0;
};

// The flowsheet solver as the simultaneous solve uses it.
class SimultaneousSolverHost {
 public:
  virtual ~SimultaneousSolverHost() = default;
  virtual bool Holding() const = 0;
  virtual void Hold() = 0;
  virtual bool StopRequested() const = 0;
  // One forget-and-calculate pass (SolveOnce of the case's real active solver).
  virtual void RunPass() = 0;
  // Deletes the attached solution, if any.
  virtual void DeleteSimSoln() = 0;
  // Attaches `solution` (replacing one already attached) and answers it.
  virtual SimultaneousSolver* AddSimultaneousSolution(std::unique_ptr<SimultaneousSolver> solution) = 0;
};

// What the manager needs of its case.
class SimAdjCaseLink {
 public:
  virtual ~SimAdjCaseLink() = default;
  // The case's active flowsheet solver; null when there is none.
  virtual SimultaneousSolverHost* ActiveSolverHost() = 0;
  // Every recycle of the case's flowsheets whose simultaneous setting is on.
  virtual std::vector<SimultaneousRecycle*> SimultaneousRecycles() = 0;
};

}  // namespace vexor
