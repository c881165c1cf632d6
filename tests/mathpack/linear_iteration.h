#pragma once

#include <Eigen/Dense>
#include <random>
#include <vector>

namespace vexor::testing {

// A seeded linear fixed-point iteration x <- G x + b with G = Q diag(eigenvalues) Q^T (Q orthogonal), whose
// fixed point is (I - G)^-1 b.
struct LinearIteration {
  LinearIteration(const std::vector<double>& eigenvalues, unsigned seed) {
    const int n = static_cast<int>(eigenvalues.size());
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Eigen::MatrixXd r = Eigen::MatrixXd::NullaryExpr(n, n, [&] { return u(rng); });
    Eigen::HouseholderQR<Eigen::MatrixXd> qr(r);
    Eigen::MatrixXd q = qr.householderQ();
    g = q * Eigen::VectorXd::Map(eigenvalues.data(), n).asDiagonal() * q.transpose();
    b = Eigen::VectorXd::NullaryExpr(n, [&] { return u(rng); });
    fixed_point = (Eigen::MatrixXd::Identity(n, n) - g).partialPivLu().solve(b);
  }
  void Step(std::vector<double>& x) const {
    Eigen::Map<Eigen::VectorXd> v(x.data(), static_cast<Eigen::Index>(x.size()));
    v = (g * v + b).eval();
  }
  double Error(const std::vector<double>& x) const {
    return (Eigen::Map<const Eigen::VectorXd>(x.data(), static_cast<Eigen::Index>(x.size())) - fixed_point)
        .norm();
  }
  Eigen::MatrixXd g;
  Eigen::VectorXd b;
  Eigen::VectorXd fixed_point;
};

// Steps until the error is below tolerance, handing each iterate to accelerate (may be null); returns the
// number of steps (or max_steps when not reached).
template <typename Accelerate>
int StepsToConverge(const LinearIteration& it, Accelerate&& accelerate, double tolerance, int max_steps) {
  std::vector<double> x(static_cast<std::size_t>(it.b.size()), 0.0);
  for (int step = 1; step <= max_steps; ++step) {
    it.Step(x);
    accelerate(x.data());
    if (it.Error(x) < tolerance) return step;
  }
  return max_steps;
}

}  // namespace vexor::testing
