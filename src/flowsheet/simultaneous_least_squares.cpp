#include "flowsheet/simultaneous_least_squares.h"

#include <algorithm>
#include <utility>

namespace vexor {

SimultaneousLeastSquares::SimultaneousLeastSquares(Residual residual, Jacobian jacobian)
    : residual_(std::move(residual)), jacobian_fn_(std::move(jacobian)) {}

void SimultaneousLeastSquares::Init(const Eigen::VectorXd& x, const Eigen::VectorXd& f, double tolerance) {
  x_ = x;
  f_ = f;
  tolerance_ = tolerance;
  damping_ = kInitialDamping;
  need_jacobian_ = true;
  jacobian_ = Eigen::MatrixXd::Zero(f.size(), x.size());
}

int SimultaneousLeastSquares::Cycle() {
  if (x_.size() == 0 || f_.size() != x_.size() || !x_.allFinite() || !f_.allFinite()) return kBadInput;
  if (need_jacobian_) {
    jacobian_.setZero(f_.size(), x_.size());
    if (jacobian_fn_) jacobian_fn_(x_, jacobian_);
    if (!jacobian_.allFinite()) jacobian_.setZero();
    need_jacobian_ = false;
    return kJacobian;
  }
  const Eigen::MatrixXd normal = jacobian_.transpose() * jacobian_;
  const Eigen::VectorXd gradient = jacobian_.transpose() * f_;
  if (gradient.norm() == 0.0) return kNoDescent;
  Eigen::MatrixXd damped = normal;
  for (Eigen::Index i = 0; i < damped.rows(); ++i) {
    damped(i, i) += damping_ * std::max(normal(i, i), 1e-300);
  }
  const Eigen::VectorXd step = damped.ldlt().solve(-gradient);
  if (!step.allFinite()) return kBadInput;
  if (step.norm() <= tolerance_ * (x_.norm() + tolerance_)) return kNoDescent;

  Eigen::VectorXd trial = x_ + step;
  Eigen::VectorXd trial_f = f_;
  const bool evaluated = residual_ && residual_(trial, trial_f);
  if (evaluated && trial.allFinite() && trial_f.allFinite() && trial_f.size() == f_.size() &&
      trial_f.norm() < f_.norm()) {
    x_ = std::move(trial);
    f_ = std::move(trial_f);
    damping_ = std::max(damping_ / 10.0, 1e-12);
    need_jacobian_ = true;
    return kStepTaken;
  }
  if (!evaluated) return kStepRejected;
  damping_ *= 10.0;
  if (damping_ > kMaxDamping) return kDampingExhausted;
  return kStepRejected;
}

}  // namespace vexor
