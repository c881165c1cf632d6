#include "flowsheet/simultaneous_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flowsheet/sim_adj_manager.h"
#include "flowsheet/simultaneous_least_squares.h"
#include "framework/empty.h"
#include "framework/questions.h"
#include "framework/tasks.h"

namespace vexor {
namespace {

constexpr int kNoLevel = std::numeric_limits<int>::max();

// Outcomes of the adjust solve loop.
constexpr int kOutcomeFailed = 0;
constexpr int kOutcomeConverged = 4;
constexpr int kOutcomeStopped = 5;
constexpr int kOutcomeNotSolved = 10;

bool Usable(double value) { return !IsEmpty(value) && std::isfinite(value); }

}  // namespace

SimultaneousSolver::SimultaneousSolver(SimultaneousSolverHost* solver) : solver_(solver) {}

void SimultaneousSolver::AddRecycle(SimultaneousRecycle* recycle) {
  if (recycle == nullptr || std::find(recycles_.begin(), recycles_.end(), recycle) != recycles_.end()) return;
  recycles_.push_back(recycle);
}

void SimultaneousSolver::AddAdjust(SimultaneousAdjust* adjust) {
  auto& s = solution_;
  if (adjust == nullptr || std::find(s.adjusts.begin(), s.adjusts.end(), adjust) != s.adjusts.end()) return;
  s.adjusts.push_back(adjust);
  s.adjusts_present = true;
  const auto n = static_cast<Eigen::Index>(s.adjusts.size());
  s.jacobian.conservativeResize(n, n);
  s.jacobian.row(n - 1).setZero();
  s.jacobian.col(n - 1).setZero();
  s.perturbations.push_back(0.0);
  s.perturbed_values.push_back(0.0);
  s.reference_errors.push_back(0.0);
  s.errors.push_back(adjust->Error());
}

// ---------------------------------------------------------------- the solve

bool SimultaneousSolver::Solve() {
  current_level_ = 1;
  RestartAllRecycles();
  ClearAdjustRestarts();
  while (solver_ != nullptr && !solver_->Holding() && !solver_->StopRequested() && chkbrk() != kUserBreak) {
    const bool found = ChooseLevel();
    if (!solution_.adjusts_present && (!found || AllRecyclesConverged()) && AllRecyclesConverged()) {
      RestartAllRecycles();
      return true;
    }
    if (solution_.adjusts_present) AdjustStep();
    if (!StepRecycles()) return true;
    if (solution_.adjusts_present) {
      ClearAdjustRestarts();
      return true;
    }
    solver_->RunPass();
  }
  if (solver_ != nullptr && !solver_->StopRequested()) solver_->Hold();
  return false;
}

void SimultaneousSolver::RestartAllRecycles() {
  for (SimultaneousRecycle* recycle : recycles_) recycle->SetRestart();
}

void SimultaneousSolver::ClearAdjustRestarts() {
  for (SimultaneousAdjust* adjust : solution_.adjusts) adjust->SetRestart(false);
}

bool SimultaneousSolver::AllRecyclesConverged() const {
  return std::all_of(recycles_.begin(), recycles_.end(),
                     [](const SimultaneousRecycle* recycle) { return recycle->IsConverged(true); });
}

bool SimultaneousSolver::ChooseLevel() {
  int recycle_level = kNoLevel;
  int limited_level = kNoLevel;
  bool any_unconverged = false;
  for (SimultaneousRecycle* recycle : recycles_) {
    if (recycle->IsConverged(true)) continue;
    any_unconverged = true;
    if (recycle->AtIterationLimit()) {
      limited_level = std::min(limited_level, recycle->CalcLevel());
    } else {
      recycle_level = std::min(recycle_level, recycle->CalcLevel());
    }
  }
  if (recycle_level == kNoLevel && any_unconverged && recycles_.size() >= 2) {
    for (SimultaneousRecycle* recycle : recycles_) {
      if (!recycle->IsConverged(true) && recycle->AtIterationLimit()) recycle->SetRestart();
    }
    recycle_level = limited_level;
  }
  int adjust_level = kNoLevel;
  for (SimultaneousAdjust* adjust : solution_.adjusts) {
    if (!adjust->IsConverged()) adjust_level = std::min(adjust_level, adjust->CalcLevel());
  }
  const int target = std::min(recycle_level, adjust_level);
  if (target == kNoLevel) {
    current_level_ = 1;
    return false;
  }
  if (target < current_level_) {
    ClearAdjustRestarts();
    for (SimultaneousRecycle* recycle : recycles_) {
      if (recycle->CalcLevel() <= current_level_) recycle->SetRestart();
    }
  }
  current_level_ = target;
  return true;
}

bool SimultaneousSolver::StepRecycles() {
  if (AllRecyclesConverged()) return true;
  bool stepped = false;
  for (SimultaneousRecycle* recycle : recycles_) {
    if (recycle->CalcLevel() > current_level_ || recycle->IsConverged(true)) continue;
    if (!recycle->Step()) {
      RestartAllRecycles();
      return false;
    }
    stepped = true;
  }
  return stepped;
}

// ---------------------------------------------------------------- the adjust solve

SimAdjManager* SimultaneousSolver::LookUpManager() {
  SimAdjManager* manager = nullptr;
  if (!solution_.adjusts.empty()) manager = solution_.adjusts.front()->CaseSimAdjManager();
  solution_.current_manager = manager;
  return manager;
}

void SimultaneousSolver::ReadErrors() {
  for (std::size_t k = 0; k < solution_.adjusts.size(); ++k)
    solution_.errors[k] = solution_.adjusts[k]->Error();
}

bool SimultaneousSolver::AdjustStep() {
  auto& s = solution_;
  if (s.adjusts.empty()) return true;
  SimAdjManager* manager = LookUpManager();
  if (manager == nullptr) return true;
  if (manager->Ignored()) {
    manager->RefreshStatus();
    manager->SetSolving(false);
    return true;
  }
  if (s.adjusts.size() <= 1) {
    manager->SetSolving(false);
    return true;
  }
  manager->SetStatusCode(kSAMIsSolving);
  manager->RefreshStatus();
  const auto n = static_cast<Eigen::Index>(s.adjusts.size());
  Eigen::VectorXd x(n);
  Eigen::VectorXd f(n);
  ReadErrors();
  for (Eigen::Index k = 0; k < n; ++k) {
    x(k) = s.adjusts[static_cast<std::size_t>(k)]->AdjustedValue();
    f(k) = s.errors[static_cast<std::size_t>(k)];
  }
  SimultaneousLeastSquares least_squares(
      [this](Eigen::VectorXd& trial, Eigen::VectorXd& residuals) { return Residual(trial, residuals); },
      [this](const Eigen::VectorXd& /*x*/, Eigen::MatrixXd& jacobian) { JacobianCallback(jacobian); });
  least_squares.Init(x, f, kLeastSquaresTolerance);

  int outcome = kOutcomeFailed;
  for (;;) {
    if (!ContinueCheck()) {
      if (manager->StatusCode() == kSAMSolverNotSolved) {
        outcome = kOutcomeNotSolved;
      } else {
        outcome = manager->Running() ? kOutcomeConverged : kOutcomeStopped;
      }
      break;
    }
    manager->SetStatusCode(kSAMIsSolving);
    manager->RefreshStatus();
    const int answer = least_squares.Cycle();
    if (answer > 3 || answer == 0) {
      outcome = kOutcomeFailed;
      break;
    }
    manager->SetStatusCode(answer == SimultaneousLeastSquares::kJacobian ? kSAMInJacobian : kSAMInStep);
  }

  ReadErrors();
  switch (outcome) {
    case kOutcomeFailed:
      manager->SetStatusCode(kSAMSolverFailed);
      break;
    case kOutcomeConverged:
      manager->SetStatusCode(kSAMSolverOK);
      break;
    case kOutcomeStopped: {
      const bool missing_target = std::any_of(s.adjusts.begin(), s.adjusts.end(),
                                              [](const SimultaneousAdjust* a) { return !a->HasTarget(); });
      manager->SetStatusCode(missing_target ? kSAMsAdjError : kSAMsUsrStop);
      break;
    }
    default:
      break;  // "not solved" stays
  }
  manager->RefreshStatus();
  manager->SetSolving(false);
  return true;
}

void SimultaneousSolver::RecordIterationPoint(std::size_t k, bool own_count) {
  SimAdjManager* manager = solution_.current_manager;
  SimultaneousAdjust* adjust = solution_.adjusts[k];
  const int index = manager->IndexOf(adjust);
  if (index < 0) return;
  if (own_count) {
    manager->SetIterationCounter(index, adjust->IterationCount() + 1.0);
  } else {
    manager->SetIterationCounter(index, manager->IterationCounter(index) + 1.0);
  }
  manager->AppendHistory(index,
                         {adjust->AdjustedValue(), adjust->TargetVariableValue(), adjust->TargetValue()});
}

bool SimultaneousSolver::Residual(Eigen::VectorXd& x, Eigen::VectorXd& f) {
  auto& s = solution_;
  SimAdjManager* manager = s.current_manager;
  const std::size_t n = s.adjusts.size();
  for (std::size_t k = 0; k < n; ++k) {
    SimultaneousAdjust* adjust = s.adjusts[k];
    const auto at = static_cast<Eigen::Index>(k);
    // A trial that reaches or crosses a bound is put on that bound (on every iteration, so that no pass
    // runs outside the bounds).
    const double bound = adjust->BoundCrossed(x(at));
    if (Usable(bound)) x(at) = bound;
    const double current = adjust->AdjustedValue();
    const double step = adjust->StepSize();
    if (Usable(current) && Usable(step) && step != 0.0) {
      const double c = (x(at) - current) / step;
      if (std::fabs(c) > manager->StepThreshold() && c != 0.0) {
        x(at) = c > 0.0 ? current + step : current - step;
      }
    }
  }
  if (!manager->Running()) return false;
  for (std::size_t k = 0; k < n; ++k) {
    const double value = x(static_cast<Eigen::Index>(k));
    if (Usable(value)) s.adjusts[k]->SetAdjustedValue(value);
    s.adjusts[k]->CountIteration();
  }
  solver_->RunPass();
  ReadErrors();
  f.resize(static_cast<Eigen::Index>(n));
  for (std::size_t k = 0; k < n; ++k) {
    f(static_cast<Eigen::Index>(k)) = s.errors[k];
    RecordIterationPoint(k, false);
  }
  // An error that cannot be calculated is no residual the least-squares solver can use.
  return std::all_of(s.errors.begin(), s.errors.end(), Usable);
}

void SimultaneousSolver::JacobianCallback(Eigen::MatrixXd& jacobian) {
  if (!JacobianByPerturbation(jacobian)) jacobian.setZero();
  solution_.jacobian = jacobian;
}

bool SimultaneousSolver::JacobianByPerturbation(Eigen::MatrixXd& jacobian) {
  auto& s = solution_;
  SimAdjManager* manager = s.current_manager;
  const std::size_t n = s.adjusts.size();
  const int mode = manager->JacobianMode();
  const int passes = mode == 0 ? 2 * static_cast<int>(n) + 1 : static_cast<int>(n) + 1;
  std::vector<double> base(n, kEmpty);
  for (std::size_t j = 0; j < n; ++j) {
    s.column_index = static_cast<int>(j);
    SimultaneousAdjust* adjust = s.adjusts[j];
    if (j == 0) {
      for (std::size_t k = 0; k < n; ++k) {
        s.perturbations[k] = s.adjusts[k]->PerturbationSize(manager->PerturbationFraction(), passes);
      }
      s.reference_errors = s.errors;
    }
    s.perturbations[j] = adjust->LimitPerturbation(s.perturbations[j]);
    if (mode == 2 && j > 0 && Usable(base[j - 1])) s.adjusts[j - 1]->SetAdjustedValue(base[j - 1]);
    base[j] = adjust->AdjustedValue();
    // A perturbation of zero (or one that cannot be calculated) gives no derivative.
    if (!Usable(base[j]) || !Usable(s.perturbations[j]) || s.perturbations[j] == 0.0) return false;
    s.perturbed_values[j] = base[j] + s.perturbations[j];
    adjust->SetAdjustedValue(s.perturbed_values[j]);
    if (!manager->Running()) return false;
    solver_->RunPass();
    ReadErrors();
    if (!ContinueCheck()) {
      for (std::size_t k = 0; k < n; ++k) RecordIterationPoint(k, true);
      return false;
    }
    if (!std::all_of(s.errors.begin(), s.errors.end(), Usable) ||
        !std::all_of(s.reference_errors.begin(), s.reference_errors.end(), Usable)) {
      return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
      double derivative = (s.errors[i] - s.reference_errors[i]) / s.perturbations[j];
      if (std::fabs(derivative) < kJacobianZero) derivative = 0.0;
      jacobian(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = derivative;
    }
    if (mode == 0) {
      adjust->SetAdjustedValue(base[j]);
      solver_->RunPass();
      ReadErrors();
    } else if (mode == 1) {
      // Variable j stays perturbed: the next column is differenced against the point just evaluated, so
      // that it holds the derivative by its own variable only.
      s.reference_errors = s.errors;
    }
  }
  return true;
}

bool SimultaneousSolver::ContinueCheck() {
  auto& s = solution_;
  SimAdjManager* manager = s.current_manager;
  if (manager == nullptr || !manager->Running()) return false;
  for (SimultaneousAdjust* adjust : s.adjusts) {
    if (adjust->IsIgnored()) {
      manager->SetRunning(false);
      return false;
    }
  }
  for (SimultaneousAdjust* adjust : s.adjusts) {
    if (!adjust->HasTarget()) {
      manager->SetRunning(false);
      manager->SetStatusCode(kSAMsAdjError);
      return false;
    }
  }
  bool own_tolerances = true;
  double sum = 0.0;
  for (SimultaneousAdjust* adjust : s.adjusts) {
    if (!adjust->IsConverged()) own_tolerances = false;
    const double error = adjust->Error();
    sum = Usable(error) ? sum + error * error : HUGE_VAL;
  }
  const bool norm_ok = std::sqrt(sum) < manager->Tolerance();
  const int mode = manager->ConvergenceMode();
  const bool converged = mode == 1 ? norm_ok : mode == 2 ? (own_tolerances || norm_ok) : own_tolerances;
  if (converged) return false;

  if (manager->LargestIterationCounter() < manager->MaxIterations()) return true;
  if (ResponseMsg("SimAdj-MaxIters", kResponseYesNo) != kAnswerYes) {
    manager->SetStatusCode(kSAMSolverNotSolved);
    return false;
  }
  manager->ResetIterationCounters();
  manager->ClearHistories();
  for (SimultaneousAdjust* adjust : manager->Adjusts()) adjust->Command("Continue");
  return true;
}

}  // namespace vexor
