#pragma once

#include <vector>

namespace vexor {

// Numerical base shared by the iterative flash helpers: a dense linear solve by Gaussian elimination with
// partial pivoting over row pointers, and a limited, periodically restarted step-scaling factor for
// successive-substitution loops.
class FlashSolverBase {
 public:
  explicit FlashSolverBase(int mode = 0);
  virtual ~FlashSolverBase() = default;
  FlashSolverBase(const FlashSolverBase&) = delete;
  FlashSolverBase& operator=(const FlashSolverBase&) = delete;

  // Solves rows * x = rhs in place (rhs receives x). 0 on success, -3 when singular or n < 1.
  int Solve(int n, double** rows, double* rhs);
  // LU factors in place (multipliers stored negated below the diagonal). 0, or -3 when singular/n <= 0.
  int Factorise(int n, double** rows, int* pivots);
  // Solves with factors from Factorise. 0, or -3 when n < 1.
  int BackSubstitute(int n, double** rows, double* rhs, const int* pivots) const;
  // Extrapolation factor for the newest correction `current` given the previous one; mask may be null.
  double StepFactor(int n, const double* current, const double* previous, double scale, const int* mask);

  int mode_;
  int iteration_ = 0;
  int restart_period_;
  int singular_row_ = 0;
  double max_step_ = 6.0;
  double max_factor_ = 10.0;

 private:
  std::vector<int> pivots_;
};

}  // namespace vexor
