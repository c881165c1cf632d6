#pragma once

#include <vector>

#include "mathpack/accel.h"

namespace vexor {

// Accelerator that extrapolates with up to m dominant eigenvalues at once: it tries m, m-1, ..., 1
// eigenvalues and takes the first correction that passes the acceptance test.
class MultiEigenAccel : public Accel {
 public:
  // length: iterate length; m: largest number of eigenvalues (at least 1); history: difference ring size (the
  // ring holds max(history, m + 2) differences).
  MultiEigenAccel(int length, int m, int history);

  bool Accelerate(double* x) override;

  int Eigenvalues() const { return m_eigen_; }
  const double* Correction() const { return correction_.data(); }
  // The last correction computed with j eigenvalues (1 <= j <= m).
  const double* RememberedCorrection(int j) const {
    return remembered_.data() + static_cast<std::size_t>(j - 1) * n_;
  }

 private:
  // Fills correction_ with the extrapolation step of j eigenvalues; false when the small system is singular.
  bool ComputeCorrection(int j);

  std::vector<double> correction_;
  std::vector<double> remembered_;  // m vectors, one per eigenvalue count
  int m_eigen_ = 1;
  std::vector<double> gram_;  // m x m, column-major
  std::vector<double> rhs_;
  std::vector<double> coefficients_;
  std::vector<int> pivots_;
};

}  // namespace vexor
