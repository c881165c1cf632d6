#include "mathpack/dom_eigen_accel.h"

#include <algorithm>
#include <cmath>

namespace vexor {

DomEigenAccel::DomEigenAccel(int n, int m, bool stability_test, bool projection_test,
                             bool variance_correction, bool external_storage)
    : Accel(n, m, external_storage),
      own_external_storage_(external_storage),
      stability_test_(stability_test),
      projection_test_(projection_test),
      variance_correction_(variance_correction) {
  if (!external_storage) {
    own_storage_.assign(static_cast<std::size_t>(2) * n_, 0.0);
    correction_ = own_storage_.data();
    previous_correction_ = own_storage_.data() + n_;
  }
}

bool DomEigenAccel::SetExternalStorage(double** arrays, int k) {
  if (arrays == nullptr || k < m_ + 4 || arrays[k - 1] == nullptr || arrays[k - 2] == nullptr) return false;
  if (!Accel::SetExternalStorage(arrays, k - 2)) return false;
  correction_ = arrays[k - 1];
  previous_correction_ = arrays[k - 2];
  return true;
}

void DomEigenAccel::ClearExternalStorage() {
  if (!own_external_storage_) return;
  Accel::ClearExternalStorage();
  correction_ = nullptr;
  previous_correction_ = nullptr;
}

bool DomEigenAccel::Accelerate(double* x) {
  if (x == nullptr || correction_ == nullptr || last_ == nullptr) return false;
  ReceiveVector(x);
  if (!OkToAccelerate()) return false;

  bool accept = false;
  const double* a = Difference(1);
  const double* b = Difference(0);
  if (LatestDifferenceSignificant() && a != nullptr) {
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (int i = 0; i < n_; ++i) {
      sxx += a[i] * a[i];
      sxy += a[i] * b[i];
      syy += b[i] * b[i];
    }
    Trace("DomEigenAccel - sxx = %g, sxy = %g, syy = %g\n", sxx, sxy, syy);
    old_lambda_ = lambda_;
    const double lambda = std::fabs(sxx) >= 1e-30 ? sxy / sxx : 0.0;
    lambda_ = lambda;
    const double w = n_ >= 2 ? (syy - sxy * lambda) / (n_ - 1) : 0.0;
    double factor = 0.0;
    if (std::fabs(lambda - 1.0) >= 1e-30) {
      if (variance_correction_) {
        factor = lambda <= 1.0 ? lambda / (1.0 - (lambda - 2.0 * w)) : lambda / (1.0 - (lambda + 2.0 * w));
      } else {
        factor = lambda / (1.0 - lambda);
      }
    }
    for (int i = 0; i < n_; ++i) correction_[i] = factor * b[i];
    Trace("DomEigenAccel - Oldlambda = %g, Newlambda = %g\n", old_lambda_, lambda_);
    accept = true;
    if (stability_test_) {
      accept = vectors_received_ > starting_iteration_ && lambda_ <= 0.999 &&
               (old_lambda_ - 1.0) * (lambda_ - 1.0) >= 0.0 &&
               2.0 * std::fabs(lambda_ - old_lambda_) <= std::fabs(1.0 - lambda_);
    }
  } else {
    // A stalled iteration (or one with a single difference) is not accelerated.
    std::fill(correction_, correction_ + n_, 0.0);
  }
  if (projection_test_) {
    const bool pass =
        ProjectionTest(vectors_received_ > starting_iteration_ + 1, correction_, previous_correction_);
    accept = accept && pass;
  }
  SaveVector(x);
  if (accept) {
    for (int i = 0; i < n_; ++i) x[i] += correction_[i];
    FinishAcceleration(x);
  }
  if (Tracing()) {
    Trace("DomEigenAccel - accept flag = %d\n    correction, result=\n", accept ? 1 : 0);
    for (int i = 0; i < n_; ++i) Trace("     %g     %g\n", correction_[i], x[i]);
  }
  return accept;
}

}  // namespace vexor
