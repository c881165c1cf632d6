#include "thermo/flash/flash_solver_base.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/empty.h"

namespace vexor {

namespace {
constexpr double kPivotFloor = 1e-29;
}

FlashSolverBase::FlashSolverBase(int mode) : mode_(mode), restart_period_(static_cast<int>(kEmpty)) {}

int FlashSolverBase::Solve(int n, double** rows, double* rhs) {
  if (n < 1) return -3;
  if (static_cast<int>(pivots_.size()) < n) pivots_.resize(n);
  if (Factorise(n, rows, pivots_.data()) != 0) return -3;
  return BackSubstitute(n, rows, rhs, pivots_.data());
}

int FlashSolverBase::Factorise(int n, double** rows, int* pivots) {
  singular_row_ = static_cast<int>(kEmpty);
  if (n <= 0) return -3;
  pivots[n - 1] = n - 1;
  if (n == 1) return 0;
  auto singular = [&](int row) {
    // Recover the row's index before the exchanges made so far: write row numbers into the first column
    // and replay the exchanges.
    for (int r = 0; r < n; ++r) rows[r][0] = r;
    for (int k = 0; k <= row; ++k) {
      if (pivots[k] != k) std::swap(rows[k][0], rows[pivots[k]][0]);
    }
    singular_row_ = static_cast<int>(rows[row][0]);
    return -3;
  };
  for (int i = 0; i < n - 1; ++i) {
    int p = i;
    double best = std::fabs(rows[i][i]);
    for (int r = i + 1; r < n; ++r) {
      if (std::fabs(rows[r][i]) > best) {
        best = std::fabs(rows[r][i]);
        p = r;
      }
    }
    if (p != i) {
      for (int k = i; k < n; ++k) std::swap(rows[i][k], rows[p][k]);
    }
    pivots[i] = p;
    const double pivot = rows[i][i];
    if (pivot > -kPivotFloor && pivot < kPivotFloor) return singular(i);
    for (int j = i + 1; j < n; ++j) {
      const double m = rows[j][i] / pivot;
      rows[j][i] = -m;
      for (int k = i + 1; k < n; ++k) rows[j][k] -= m * rows[i][k];
    }
  }
  if (std::fabs(rows[n - 1][n - 1]) < kPivotFloor) return singular(n - 1);
  return 0;
}

int FlashSolverBase::BackSubstitute(int n, double** rows, double* rhs, const int* pivots) const {
  if (n < 1) return -3;
  if (n == 1) {
    rhs[0] /= rows[0][0];
    return 0;
  }
  for (int i = 0; i < n - 1; ++i) {
    if (pivots[i] != i) std::swap(rhs[i], rhs[pivots[i]]);
    for (int j = i + 1; j < n; ++j) rhs[j] += rhs[i] * rows[j][i];
  }
  rhs[n - 1] /= rows[n - 1][n - 1];
  for (int i = n - 2; i >= 0; --i) {
    double s = rhs[i];
    for (int k = i + 1; k < n; ++k) s -= rows[i][k] * rhs[k];
    rhs[i] = s / rows[i][i];
  }
  return 0;
}

double FlashSolverBase::StepFactor(int n, const double* current, const double* previous, double scale,
                                   const int* mask) {
  double factor = 1.0;
  if (iteration_ >= 2) {
    double a = 0.0;
    double b = 0.0;
    double e = 0.0;
    for (int i = 0; i < n; ++i) {
      if (mask != nullptr && mask[i] == 0) continue;
      const double c = current[i];
      const double p = previous[i];
      if (c == p) continue;
      switch (mode_) {
        case 1:
          a += c * (c - p);
          b += (c - p) * (c - p);
          break;
        case 2:
          a += c * p;
          b += p * (c - p);
          break;
        default:
          a += p * p;
          b += p * (c - p);
          break;
      }
      e = std::max(e, std::fabs(c));
    }
    if (std::fabs(b) > 1e-15) {
      factor = std::fabs(scale * a / b);
      factor = std::min(factor, max_factor_);
      if (e != 0.0) factor = std::min(factor, max_step_ / e);
    }
  }
  ++iteration_;
  if (IsEmpty(restart_period_)) restart_period_ = std::clamp(n, 5, 15);
  if (iteration_ > restart_period_) iteration_ = 1;
  return factor;
}

}  // namespace vexor
