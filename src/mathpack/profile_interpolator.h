#pragma once

#include <vector>

namespace vexor {

// Fills the missing entries of a profile (values along stages, zones or layers) by linear interpolation.
class ProfileInterpolator {
 public:
  // values: n entries, changed in place; missing: one mark per entry (non-zero = missing).
  // method 0: gap filling between known entries; method 1: every inner entry on the straight line between the
  // two ends. end_treatment (method 0): 2 ends left alone, 1 a missing end copies its neighbour, other values
  // a missing end is extrapolated. min_known: 1 or 2 (other values mean 2). spacings (optional): per-entry
  // spacings whose running sums are the positions; without them the entry numbers are.
  // True on success.
  bool Fill(double* values, const int* missing, int n, int method, int end_treatment, int min_known,
            const double* spacings);
  bool Fill(double* values, const int* missing, int n, int method, int end_treatment) {
    return Fill(values, missing, n, method, end_treatment, 2, nullptr);
  }
  bool Fill(double* values, const int* missing, int n, int method, int end_treatment, int min_known) {
    return Fill(values, missing, n, method, end_treatment, min_known, nullptr);
  }
  bool Fill(double* values, const int* missing, int n, int method, int end_treatment,
            const double* spacings) {
    return Fill(values, missing, n, method, end_treatment, 2, spacings);
  }

 private:
  bool SetEntry(int k, int i, int j, bool copying);
  bool FillGaps(int end_treatment, int min_known);

  std::vector<double> values_;
  std::vector<double> positions_;
  int n_ = 0;
  const int* missing_ = nullptr;
};

}  // namespace vexor
