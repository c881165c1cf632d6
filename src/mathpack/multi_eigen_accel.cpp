#include "mathpack/multi_eigen_accel.h"

#include <algorithm>
#include <cmath>

#include "mathpack/dense_kernels.h"

namespace vexor {

MultiEigenAccel::MultiEigenAccel(int length, int m, int history)
    : Accel(length, std::max(history, std::max(m, 1) + 2), false), m_eigen_(std::max(m, 1)) {
  correction_.assign(n_, 0.0);
  remembered_.assign(static_cast<std::size_t>(m_eigen_) * n_, 0.0);
  gram_.assign(static_cast<std::size_t>(m_eigen_) * m_eigen_, 0.0);
  rhs_.assign(m_eigen_, 0.0);
  coefficients_.assign(m_eigen_, 0.0);
  pivots_.assign(m_eigen_, 0);
}

bool MultiEigenAccel::ComputeCorrection(int j) {
  const double* newest = Difference(0);
  for (int a = 0; a < j; ++a) {
    const double* da = Difference(1 + a);
    for (int b = 0; b <= a; ++b) {
      const double* db = Difference(1 + b);
      double s = 0.0;
      for (int i = 0; i < n_; ++i) s += da[i] * db[i];
      gram_[a + b * j] = gram_[b + a * j] = s;
    }
    double r = 0.0;
    for (int i = 0; i < n_; ++i) r += da[i] * newest[i];
    rhs_[a] = r;
  }
  int info = 0;
  LuFactorUnblocked(j, j, gram_.data(), j, pivots_.data(), &info);
  if (info != 0) return false;
  std::copy(rhs_.begin(), rhs_.begin() + j, coefficients_.begin());
  LuSolveFactored('N', j, 1, gram_.data(), j, pivots_.data(), coefficients_.data(), j, &info);
  if (info != 0) return false;
  // e(t) = c(t) + ... + c(j-1), accumulated from the back into coefficients_.
  for (int t = j - 2; t >= 0; --t) coefficients_[t] += coefficients_[t + 1];
  const double denominator = 1.0 - coefficients_[0];
  if (!(std::fabs(denominator) >= 1e-30) || !std::isfinite(denominator)) return false;  // no finite step
  const double f0 = coefficients_[0] / denominator;
  for (int i = 0; i < n_; ++i) correction_[i] = f0 * newest[i];
  for (int t = 1; t < j; ++t) {
    const double* dt = Difference(t);
    const double ft = coefficients_[t] / denominator;
    for (int i = 0; i < n_; ++i) correction_[i] += ft * dt[i];
  }
  for (int i = 0; i < n_; ++i) {
    if (!std::isfinite(correction_[i])) return false;
  }
  return true;
}

bool MultiEigenAccel::Accelerate(double* x) {
  if (x == nullptr) return false;
  ReceiveVector(x);
  if (!OkToAccelerate()) return false;
  bool accept = false;
  for (int j = m_eigen_; j >= 1 && !accept; --j) {
    Trace("Try to accelerate with %d eigenvalues\n", j);
    bool computed = false;
    if (vectors_received_ > j + 2 && vectors_received_ > starting_iteration_ && Difference(j) != nullptr) {
      computed = ComputeCorrection(j);
    }
    if (!computed) std::fill(correction_.begin(), correction_.end(), 0.0);
    double* remembered = remembered_.data() + static_cast<std::size_t>(j - 1) * n_;
    const bool pass = ProjectionTest(computed, correction_.data(), remembered);
    accept = pass && LatestDifferenceSignificant();
    SaveVector(x);
    if (accept) {
      for (int i = 0; i < n_; ++i) x[i] += correction_[i];
      FinishAcceleration(x);
    }
    if (Tracing()) {
      Trace("DomEigenAccel - accept flag = %d\n    correction, result=\n", accept ? 1 : 0);
      for (int i = 0; i < n_; ++i) Trace("     %g     %g\n", correction_[i], x[i]);
    }
  }
  return accept;
}

}  // namespace vexor
