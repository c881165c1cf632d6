#pragma once

#include <vector>

#include "mathpack/accel.h"

namespace vexor {

// Dominant-eigenvalue accelerator: estimates the dominant eigenvalue of the iteration from the last two
// differences and extrapolates along the newest difference.
class DomEigenAccel : public Accel {
 public:
  DomEigenAccel(int n, int m, bool stability_test, bool projection_test, bool variance_correction,
                bool external_storage);

  // The correction is array k-1, the previous correction array k-2; the base takes the first k-2 arrays.
  bool SetExternalStorage(double** arrays, int k) override;
  void ClearExternalStorage() override;
  bool Accelerate(double* x) override;

  double PreviousEigenvalue() const { return old_lambda_; }
  double Eigenvalue() const { return lambda_; }
  const double* Correction() const { return correction_; }

 private:
  bool own_external_storage_ = false;
  double* correction_ = nullptr;
  bool stability_test_ = false;
  bool projection_test_ = false;
  bool variance_correction_ = false;
  double old_lambda_ = 0.0;
  double lambda_ = 0.0;
  double* previous_correction_ = nullptr;
  std::vector<double> own_storage_;
};

}  // namespace vexor
