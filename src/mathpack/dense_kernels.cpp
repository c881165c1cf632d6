#include "mathpack/dense_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

extern "C" void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
                        const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_len);

namespace vexor {

namespace {
constexpr double kZeroPivot = 1e-8;
}  // namespace

void LuFactorUnblocked(int m, int n, double* a, int lda, int* ipiv, int* info) {
  *info = 0;
  if (m < 0) {
    *info = -1;
  } else if (n < 0) {
    *info = -2;
  } else if (lda < std::max(1, m)) {
    *info = -4;
  }
  if (*info != 0 || m == 0 || n == 0) return;
  const int steps = std::min(m, n);
  for (int j = 0; j < steps; ++j) {
    double* col_j = a + static_cast<std::ptrdiff_t>(j) * lda;
    int jp = j;
    double biggest = std::fabs(col_j[j]);
    for (int i = j + 1; i < m; ++i) {
      const double v = std::fabs(col_j[i]);
      if (v > biggest) {
        biggest = v;
        jp = i;
      }
    }
    ipiv[j] = jp + 1;
    if (biggest > kZeroPivot) {
      if (jp != j) {
        for (int k = 0; k < n; ++k) {
          double* col = a + static_cast<std::ptrdiff_t>(k) * lda;
          std::swap(col[j], col[jp]);
        }
      }
      const double inv = 1.0 / col_j[j];
      for (int i = j + 1; i < m; ++i) col_j[i] *= inv;
    } else if (*info == 0) {
      *info = j + 1;
    }
    if (j < steps - 1) {
      for (int k = j + 1; k < n; ++k) {
        double* col_k = a + static_cast<std::ptrdiff_t>(k) * lda;
        const double u = col_k[j];
        if (u == 0.0) continue;
        for (int i = j + 1; i < m; ++i) col_k[i] -= col_j[i] * u;
      }
    }
  }
}

void LuSolveFactored(char trans, int n, int nrhs, const double* a, int lda, const int* ipiv, double* b,
                     int ldb, int* info) {
  // The arguments are checked here so that the library's own error handler (which may stop the program) is
  // never reached.
  *info = 0;
  if (trans != 'N' && trans != 'n' && trans != 'T' && trans != 't') {
    *info = -1;
  } else if (n < 0) {
    *info = -2;
  } else if (nrhs < 0) {
    *info = -3;
  } else if (lda < std::max(1, n)) {
    *info = -5;
  } else if (ldb < std::max(1, n)) {
    *info = -8;
  }
  if (*info != 0 || n == 0 || nrhs == 0) return;
  dgetrs_(&trans, &n, &nrhs, a, &lda, ipiv, b, &ldb, info, 1);
}

}  // namespace vexor
