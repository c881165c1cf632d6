#include "mathpack/svd_least_squares.h"

#include <algorithm>
#include <cmath>

#include "framework/empty.h"

namespace vexor {

namespace {

constexpr int kMaxSweeps = 49;

// sqrt(a^2 + b^2) with the larger magnitude factored out.
double Hypotenuse(double a, double b) {
  const double abs_a = std::fabs(a);
  const double abs_b = std::fabs(b);
  if (abs_a > abs_b) {
    const double r = abs_b / abs_a;
    return abs_a * std::sqrt(1.0 + r * r);
  }
  if (abs_b == 0.0) return 0.0;
  const double r = abs_a / abs_b;
  return abs_b * std::sqrt(1.0 + r * r);
}

}  // namespace

SvdLeastSquares::SvdLeastSquares(int rows, int columns) {
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
  u_data_.assign(static_cast<std::size_t>(rows_) * columns_, 0.0);
  u_rows_.resize(rows_);
  for (int i = 0; i < rows_; ++i) u_rows_[i] = u_data_.data() + static_cast<std::size_t>(i) * columns_;
  v_data_.assign(static_cast<std::size_t>(columns_) * columns_, 0.0);
  v_rows_.resize(columns_);
  for (int i = 0; i < columns_; ++i) v_rows_[i] = v_data_.data() + static_cast<std::size_t>(i) * columns_;
  w_.assign(columns_, 0.0);
  work_.assign(std::max(rows_, columns_), 0.0);
  rhs_.assign(rows_, 0.0);
  scale_.assign(columns_, 0.0);
}

double SvdLeastSquares::Fit(int n, int m, double* a, const double* y, const double* const* basis,
                            const double* sigma) {
  if (m > 0 && a != nullptr) std::fill(a, a + m, kEmpty);
  if (n > rows_ || m > columns_ || n < 0 || m < 0) return kEmpty;
  if (y == nullptr || (m > 0 && (a == nullptr || basis == nullptr))) return kEmpty;
  for (int j = 0; j < m; ++j) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += std::fabs(basis[i][j]);
    scale_[j] = n > 0 ? s / n : 0.0;
    if (!(scale_[j] > 0.0) || !std::isfinite(scale_[j])) return kEmpty;  // an all-zero column has no scale
  }
  for (int i = 0; i < n; ++i) {
    const double t = sigma ? 1.0 / sigma[i] : 1.0;
    double* row = u_rows_[i];
    for (int j = 0; j < m; ++j) row[j] = t * basis[i][j] / scale_[j];
    rhs_[i] = t * y[i];
  }
  if (!Decompose(n, m, u_rows_.data())) return kEmpty;
  EditSingularValues(m);
  BackSubstitute(n, m, rhs_.data(), a, u_rows_.data());
  for (int j = 0; j < m; ++j) a[j] /= scale_[j];
  double chi2 = 0.0;
  for (int i = 0; i < n; ++i) {
    double r = y[i];
    for (int j = 0; j < m; ++j) r -= a[j] * basis[i][j];
    if (sigma) r /= sigma[i];
    chi2 += r * r;
  }
  return chi2;
}

bool SvdLeastSquares::Decompose(int m, int n, double** a) {
  if (n > m || n > columns_ || n < 0 || a == nullptr) return false;
  if (n == 0) return true;
  double* rv1 = work_.data();
  double** v = v_rows_.data();
  double* w = w_.data();
  double g = 0.0, scale = 0.0, anorm = 0.0, s = 0.0, f = 0.0, h = 0.0;
  int l = 0;

  // Householder reduction to bidiagonal form.
  for (int i = 0; i < n; ++i) {
    l = i + 1;
    rv1[i] = scale * g;
    g = s = scale = 0.0;
    for (int k = i; k < m; ++k) scale += std::fabs(a[k][i]);
    if (scale != 0.0) {
      for (int k = i; k < m; ++k) {
        a[k][i] /= scale;
        s += a[k][i] * a[k][i];
      }
      f = a[i][i];
      g = -std::copysign(std::sqrt(s), f);
      h = f * g - s;
      a[i][i] = f - g;
      for (int j = l; j < n; ++j) {
        s = 0.0;
        for (int k = i; k < m; ++k) s += a[k][i] * a[k][j];
        f = s / h;
        for (int k = i; k < m; ++k) a[k][j] += f * a[k][i];
      }
      for (int k = i; k < m; ++k) a[k][i] *= scale;
    }
    w[i] = scale * g;
    g = s = scale = 0.0;
    if (i != n - 1) {
      for (int k = l; k < n; ++k) scale += std::fabs(a[i][k]);
      if (scale != 0.0) {
        for (int k = l; k < n; ++k) {
          a[i][k] /= scale;
          s += a[i][k] * a[i][k];
        }
        f = a[i][l];
        g = -std::copysign(std::sqrt(s), f);
        h = f * g - s;
        a[i][l] = f - g;
        for (int k = l; k < n; ++k) rv1[k] = a[i][k] / h;
        for (int j = l; j < m; ++j) {
          s = 0.0;
          for (int k = l; k < n; ++k) s += a[j][k] * a[i][k];
          for (int k = l; k < n; ++k) a[j][k] += s * rv1[k];
        }
        for (int k = l; k < n; ++k) a[i][k] *= scale;
      }
    }
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }

  if (!std::isfinite(anorm)) return false;

  // Accumulation of the right-hand transformations.
  for (int i = n - 1; i >= 0; --i) {
    if (i < n - 1) {
      if (g != 0.0) {
        for (int j = l; j < n; ++j) v[j][i] = (a[i][j] / a[i][l]) / g;
        for (int j = l; j < n; ++j) {
          s = 0.0;
          for (int k = l; k < n; ++k) s += a[i][k] * v[k][j];
          for (int k = l; k < n; ++k) v[k][j] += s * v[k][i];
        }
      }
      for (int j = l; j < n; ++j) v[i][j] = v[j][i] = 0.0;
    }
    v[i][i] = 1.0;
    g = rv1[i];
    l = i;
  }

  // Accumulation of the left-hand transformations.
  for (int i = n - 1; i >= 0; --i) {
    l = i + 1;
    g = w[i];
    for (int j = l; j < n; ++j) a[i][j] = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j < n; ++j) {
        s = 0.0;
        for (int k = l; k < m; ++k) s += a[k][i] * a[k][j];
        f = (s / a[i][i]) * g;
        for (int k = i; k < m; ++k) a[k][j] += f * a[k][i];
      }
      for (int j = i; j < m; ++j) a[j][i] *= g;
    } else {
      for (int j = i; j < m; ++j) a[j][i] = 0.0;
    }
    a[i][i] += 1.0;
  }

  // Diagonalisation of the bidiagonal form by implicitly shifted QR sweeps.
  for (int k = n - 1; k >= 0; --k) {
    for (int sweep = 0;; ++sweep) {
      bool cancel = true;
      int nm = 0;
      for (l = k; l >= 0; --l) {
        nm = l - 1;
        if (std::fabs(rv1[l]) + anorm == anorm) {  // rv1[0] is always zero
          cancel = false;
          break;
        }
        if (std::fabs(w[nm]) + anorm == anorm) break;
      }
      if (cancel) {
        double c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; ++i) {
          f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[i];
          h = Hypotenuse(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 0; j < m; ++j) {
            const double y = a[j][nm];
            const double z = a[j][i];
            a[j][nm] = y * c + z * s;
            a[j][i] = z * c - y * s;
          }
        }
      }
      double z = w[k];
      if (l == k) {  // converged
        if (z < 0.0) {
          w[k] = -z;
          for (int j = 0; j < n; ++j) v[j][k] = -v[j][k];
        }
        break;
      }
      if (sweep == kMaxSweeps) return false;
      double x = w[l];
      nm = k - 1;
      double y = w[nm];
      g = rv1[nm];
      h = rv1[k];
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Hypotenuse(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + std::copysign(g, f))) - h)) / x;
      double c = 1.0;
      s = 1.0;
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = Hypotenuse(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 0; jj < n; ++jj) {
          x = v[jj][j];
          z = v[jj][i];
          v[jj][j] = x * c + z * s;
          v[jj][i] = z * c - x * s;
        }
        z = Hypotenuse(f, h);
        w[j] = z;
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 0; jj < m; ++jj) {
          y = a[jj][j];
          z = a[jj][i];
          a[jj][j] = y * c + z * s;
          a[jj][i] = z * c - y * s;
        }
      }
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }
  for (int j = 0; j < n; ++j) {
    if (!std::isfinite(w[j])) return false;
  }
  return true;
}

double SvdLeastSquares::EditThreshold(int n) const {
  double w_max = 0.0;
  for (int j = 0; j < n; ++j) w_max = std::max(w_max, w_[j]);
  return std::min(1e-5 * w_max, 1e-8);
}

void SvdLeastSquares::EditSingularValues(int n) {
  n = std::min(n, columns_);
  const double threshold = EditThreshold(n);
  for (int j = 0; j < n; ++j) {
    if (w_[j] < threshold) w_[j] = 0.0;
  }
}

void SvdLeastSquares::BackSubstitute(int m, int n, const double* b, double* x, double* const* u) {
  if (n > columns_ || n < 0 || m < 0 || b == nullptr || x == nullptr || u == nullptr) return;
  double* tmp = work_.data();
  for (int j = 0; j < n; ++j) {
    double s = 0.0;
    if (w_[j] != 0.0) {
      for (int i = 0; i < m; ++i) s += u[i][j] * b[i];
      s /= w_[j];
    }
    tmp[j] = s;
  }
  for (int j = 0; j < n; ++j) {
    double s = 0.0;
    for (int k = 0; k < n; ++k) s += v_rows_[j][k] * tmp[k];
    x[j] = s;
  }
}

int SvdLeastSquares::Rank(int n) const {
  n = std::min(n, columns_);
  const double threshold = EditThreshold(n);
  int rank = 0;
  for (int j = 0; j < n; ++j) {
    if (!(w_[j] < threshold)) ++rank;
  }
  return rank;
}

double SvdLeastSquares::InverseCondition(int n) const {
  n = std::min(n, columns_);
  if (n <= 0) return kEmpty;
  double w_min = std::fabs(w_[0]);
  double w_max = w_min;
  for (int j = 1; j < n; ++j) {
    w_min = std::min(w_min, std::fabs(w_[j]));
    w_max = std::max(w_max, std::fabs(w_[j]));
  }
  if (w_max == 0.0) return kEmpty;
  return w_min / w_max;
}

void SvdLeastSquares::Covariance(int n, double** c) {
  n = std::min(n, columns_);
  if (c == nullptr) return;
  double* inv_w2 = work_.data();
  for (int k = 0; k < n; ++k) inv_w2[k] = w_[k] != 0.0 ? 1.0 / (w_[k] * w_[k]) : 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += v_rows_[i][k] * v_rows_[j][k] * inv_w2[k];
      c[i][j] = c[j][i] = s;
    }
  }
}

}  // namespace vexor
