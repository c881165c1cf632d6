#include "mathpack/weighted_linear_fit.h"

#include <array>
#include <cmath>

#include "mathpack/dense_matrix.h"

namespace vexor {

namespace {

// Forms the k x k normal equations in the shared matrix of that size and solves them.
template <int K>
bool SolveNormalEquations(const double* y, const std::array<const double*, K>& f, const double* w, int n,
                          std::array<double, K>& c) {
  // One matrix per size, created once and reused by every caller (one per thread).
  thread_local DenseMatrix matrix(K, K);
  std::array<double, K> rhs{};
  std::array<double, K> scale{};
  for (int j = 0; j < K; ++j) {
    double d = 0.0;
    for (int i = 0; i < n; ++i) d += w[i] * f[j][i] * f[j][i];
    if (!(d > 0.0) || !std::isfinite(d)) return false;  // a basis vector without weight: singular
    scale[j] = std::sqrt(d);
  }
  // The normal equations are scaled to unit diagonal, so that the factorisation's pivot threshold judges
  // how nearly dependent the basis vectors are rather than how large their values happen to be.
  for (int j = 0; j < K; ++j) {
    for (int k = 0; k < K; ++k) {
      double s = 0.0;
      for (int i = 0; i < n; ++i) s += w[i] * f[j][i] * f[k][i];
      *matrix.Element(j, k) = s / (scale[j] * scale[k]);
    }
    double r = 0.0;
    for (int i = 0; i < n; ++i) r += w[i] * y[i] * f[j][i];
    rhs[j] = r / scale[j];
  }
  if (matrix.Solve(c.data(), rhs.data()) != 0) return false;
  for (int j = 0; j < K; ++j) {
    c[j] /= scale[j];
    if (!std::isfinite(c[j])) return false;
  }
  return true;
}

}  // namespace

bool WeightedLinearFit2(const double* y, const double* f1, const double* f2, const double* w, int n,
                        double* c1, double* c2) {
  if (y == nullptr || f1 == nullptr || f2 == nullptr || w == nullptr || c1 == nullptr || c2 == nullptr ||
      n < 0) {
    return false;
  }
  std::array<double, 2> c{};
  if (!SolveNormalEquations<2>(y, {f1, f2}, w, n, c)) return false;
  *c1 = c[0];
  *c2 = c[1];
  return true;
}

bool WeightedLinearFit3(const double* y, const double* f1, const double* f2, const double* f3,
                        const double* w, int n, double* c1, double* c2, double* c3) {
  if (y == nullptr || f1 == nullptr || f2 == nullptr || f3 == nullptr || w == nullptr || c1 == nullptr ||
      c2 == nullptr || c3 == nullptr || n < 0) {
    return false;
  }
  std::array<double, 3> c{};
  if (!SolveNormalEquations<3>(y, {f1, f2, f3}, w, n, c)) return false;
  *c1 = c[0];
  *c2 = c[1];
  *c3 = c[2];
  return true;
}

}  // namespace vexor
