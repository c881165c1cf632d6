#include "mathpack/dense_lu.h"

#include <cmath>
#include <utility>

#include "framework/empty.h"

namespace vexor {

namespace {
constexpr double kTinyPivot = 1e-29;
constexpr int kFailure = -3;
}  // namespace

int DenseLUSingularRow(int n, double** /*a*/, const int* pivots, int k) {
  if (n < 1 || k < 0 || k >= n || pivots == nullptr) return static_cast<int>(kEmpty);
  // Follow position k backwards through the exchanges of steps k..0 to the row it started from. This gives
  // the same answer as numbering the rows and applying the exchanges forwards, without writing into the
  // matrix.
  int row = k;
  for (int i = k; i >= 0; --i) {
    if (row == i) {
      row = pivots[i];
    } else if (row == pivots[i]) {
      row = i;
    }
  }
  return row;
}

int DenseLUFactor(int n, double** a, int* pivots, int* singular_row) {
  if (n <= 0 || a == nullptr || pivots == nullptr) return kFailure;
  pivots[n - 1] = n - 1;
  if (singular_row) *singular_row = static_cast<int>(kEmpty);
  if (n == 1) return 0;
  for (int i = 0; i < n - 1; ++i) {
    int r = i;
    double biggest = std::fabs(a[i][i]);
    for (int j = i + 1; j < n; ++j) {
      const double v = std::fabs(a[j][i]);
      if (v > biggest) {
        biggest = v;
        r = j;
      }
    }
    if (r != i) {
      for (int k = i; k < n; ++k) std::swap(a[i][k], a[r][k]);
    }
    pivots[i] = r;
    const double pivot = a[i][i];
    if (std::fabs(pivot) < kTinyPivot) {
      if (singular_row) *singular_row = DenseLUSingularRow(n, a, pivots, i);
      return kFailure;
    }
    const double* row_i = a[i];
    for (int j = i + 1; j < n; ++j) {
      double* row_j = a[j];
      const double m = -row_j[i] / pivot;
      row_j[i] = m;
      for (int k = i + 1; k < n; ++k) row_j[k] += m * row_i[k];
    }
  }
  if (std::fabs(a[n - 1][n - 1]) >= kTinyPivot) return 0;
  if (singular_row) *singular_row = DenseLUSingularRow(n, a, pivots, n - 1);
  return kFailure;
}

int DenseLUSolve(int n, double** a, double* b, const int* pivots) {
  if (n < 1 || a == nullptr || b == nullptr || pivots == nullptr) return kFailure;
  if (n == 1) {
    b[0] /= a[0][0];
    return 0;
  }
  for (int i = 0; i < n - 1; ++i) {
    const int p = pivots[i];
    if (p != i) std::swap(b[i], b[p]);
    const double bi = b[i];
    for (int j = i + 1; j < n; ++j) b[j] += a[j][i] * bi;
  }
  for (int i = n - 1; i >= 0; --i) {
    const double* row = a[i];
    double s = b[i];
    for (int j = i + 1; j < n; ++j) s -= row[j] * b[j];
    b[i] = s / row[i];
  }
  return 0;
}

}  // namespace vexor
