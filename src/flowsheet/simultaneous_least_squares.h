#pragma once

// A Levenberg-Marquardt least-squares solver driven one cycle at a time. Each cycle either evaluates the
// Jacobian at the current point or tries one damped step (one residual evaluation), so that a caller whose
// every evaluation is expensive can look at the state between cycles and stop at any of them.

#include <Eigen/Dense>
#include <functional>

namespace vexor {

class SimultaneousLeastSquares {
 public:
  // Cycle answers.
  static constexpr int kBadInput = 0;          // nothing to solve, or non-finite numbers
  static constexpr int kStepTaken = 1;         // a step lowered the residual norm and was accepted
  static constexpr int kJacobian = 2;          // the Jacobian was evaluated
  static constexpr int kStepRejected = 3;      // a trial was evaluated (or skipped) and not accepted
  static constexpr int kNoDescent = 4;         // the gradient is zero or the step is below the tolerance
  static constexpr int kDampingExhausted = 5;  // no step lowers the residual norm

  // Evaluates the residuals at `x`; may move `x` (bounds, step limits) and evaluates there. Answers false
  // when it did not evaluate.
  using Residual = std::function<bool(Eigen::VectorXd& x, Eigen::VectorXd& f)>;
  // Fills the Jacobian (rows: residuals, columns: unknowns) at the current point.
  using Jacobian = std::function<void(const Eigen::VectorXd& x, Eigen::MatrixXd& jacobian)>;

  SimultaneousLeastSquares(Residual residual, Jacobian jacobian);

  // Starts at `x` with residuals `f` (same size); `tolerance` is the relative step size below which the
  // solver stops.
  void Init(const Eigen::VectorXd& x, const Eigen::VectorXd& f, double tolerance);
  int Cycle();

  const Eigen::VectorXd& X() const { return x_; }
  const Eigen::VectorXd& F() const { return f_; }
  double Damping() const { return damping_; }

 private:
  static constexpr double kInitialDamping = 1e-3;
  static constexpr double kMaxDamping = 1e12;

  Residual residual_;
  Jacobian jacobian_fn_;
  Eigen::VectorXd x_;
  Eigen::VectorXd f_;
  Eigen::MatrixXd jacobian_;
  double tolerance_ = 1e-16;
  double damping_ = kInitialDamping;
  bool need_jacobian_ = true;
};

}  // namespace vexor
