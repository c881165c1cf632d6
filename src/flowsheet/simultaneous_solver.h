#pragma once

// The simultaneous solution attached to a flowsheet solver: the adjusts marked for simultaneous solution
// are solved together as a square system (target error as a function of the adjusted values) with a
// Levenberg-Marquardt solver whose every residual and Jacobian column costs one flowsheet pass, and the
// simultaneous recycles are stepped level by level.

#include <Eigen/Dense>
#include <vector>

#include "flowsheet/simultaneous_operations.h"

namespace vexor {

class SimAdjManager;

// The adjusts of a simultaneous solve and the arrays of the solve (all of size n, the number of adjusts).
struct SimAdjSolution {
  std::vector<SimultaneousAdjust*> adjusts;
  bool adjusts_present = false;
  Eigen::MatrixXd jacobian;
  std::vector<double> perturbations;
  std::vector<double> perturbed_values;
  std::vector<double> reference_errors;
  std::vector<double> errors;
  int column_index = 0;
  SimAdjManager* current_manager = nullptr;
};

class SimultaneousSolver {
 public:
  // Tolerance handed to the least-squares solver.
  static constexpr double kLeastSquaresTolerance = 1e-16;
  // Jacobian entries below this magnitude are taken as zero.
  static constexpr double kJacobianZero = 1e-8;

  // A solution run by `solver` (not owned; the solver owns this object while it is attached).
  explicit SimultaneousSolver(SimultaneousSolverHost* solver);

  // Appends `recycle` when not present.
  void AddRecycle(SimultaneousRecycle* recycle);
  // Appends `adjust` when not present, sets the adjusts-present mark and grows every array.
  void AddAdjust(SimultaneousAdjust* adjust);

  // Runs the solution: true when it finished (converged or nothing to do), false when it stopped on hold,
  // stop or user break (the solver is then on hold unless stopped).
  bool Solve();

  int CurrentLevel() const { return current_level_; }
  const std::vector<SimultaneousRecycle*>& Recycles() const { return recycles_; }
  const SimAdjSolution& AdjustSolution() const { return solution_; }

 private:
  bool ChooseLevel();
  bool AdjustStep();
  bool StepRecycles();
  bool AllRecyclesConverged() const;
  void RestartAllRecycles();
  void ClearAdjustRestarts();

  SimAdjManager* LookUpManager();
  void ReadErrors();
  bool Residual(Eigen::VectorXd& x, Eigen::VectorXd& f);
  void JacobianCallback(Eigen::MatrixXd& jacobian);
  bool JacobianByPerturbation(Eigen::MatrixXd& jacobian);
  bool ContinueCheck();
  void RecordIterationPoint(std::size_t k, bool own_count);

  int current_level_ = 1;
  SimultaneousSolverHost* solver_ = nullptr;
  std::vector<SimultaneousRecycle*> recycles_;
  SimAdjSolution solution_;
};

}  // namespace vexor
