#include "mathpack/invert_matrix.h"

#include <cmath>
#include <utility>
#include <vector>

namespace vexor {

void ScaledAdd(int n, double a, const double* x, double* y) {
  if (n <= 0) return;
  const int lead = n % 8;
  for (int i = 0; i < lead; ++i) y[i] += a * x[i];
  for (int i = lead; i < n; i += 8) {
    y[i] += a * x[i];
    y[i + 1] += a * x[i + 1];
    y[i + 2] += a * x[i + 2];
    y[i + 3] += a * x[i + 3];
    y[i + 4] += a * x[i + 4];
    y[i + 5] += a * x[i + 5];
    y[i + 6] += a * x[i + 6];
    y[i + 7] += a * x[i + 7];
  }
}

bool InvertMatrixInPlace(int n, double** rows) {
  if (n < 0 || (n > 0 && rows == nullptr)) return false;
  std::vector<int> perm(n);
  for (int i = 0; i < n; ++i) perm[i] = i;
  for (int i = 0; i < n; ++i) {
    int best = i;
    double biggest = std::fabs(rows[i][i]);
    for (int r = i + 1; r < n; ++r) {
      const double v = std::fabs(rows[r][i]);
      if (v > biggest) {
        biggest = v;
        best = r;
      }
    }
    if (best != i) {
      std::swap(rows[i], rows[best]);
      std::swap(perm[i], perm[best]);
    }
    if (!(biggest >= 1e-30)) return false;
    double* pivot_row = rows[i];
    const double inv = 1.0 / pivot_row[i];
    pivot_row[i] = 1.0;
    for (int k = 0; k < n; ++k) pivot_row[k] *= inv;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      double* row = rows[j];
      const double e = row[i];
      row[i] = 0.0;
      ScaledAdd(n, -e, pivot_row, row);
    }
  }
  for (int j = 0; j < n; ++j) {
    if (perm[j] == j) continue;
    int k = j + 1;
    while (k < n && perm[k] != j) ++k;
    if (k == n) continue;  // cannot happen for a permutation
    for (int r = 0; r < n; ++r) std::swap(rows[r][j], rows[r][k]);
    perm[k] = perm[j];
    perm[j] = j;
  }
  return true;
}

}  // namespace vexor
