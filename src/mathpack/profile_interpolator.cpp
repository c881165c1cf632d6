#include "mathpack/profile_interpolator.h"

#include <algorithm>
#include <cmath>

namespace vexor {

bool ProfileInterpolator::SetEntry(int k, int i, int j, bool copying) {
  const double vi = values_[i];
  const double vj = values_[j];
  if (copying || std::fabs(vj - vi) < 1e-12) {
    values_[k] = vi;
    return true;
  }
  const bool have_positions = !positions_.empty();
  const double pi = have_positions ? positions_[i] : i;
  const double pj = have_positions ? positions_[j] : j;
  const double pk = have_positions ? positions_[k] : k;
  if (have_positions && std::fabs(pj - pi) < 1e-8) return false;
  values_[k] = vi + (vj - vi) * (pk - pi) / (pj - pi);
  return true;
}

bool ProfileInterpolator::FillGaps(int end_treatment, int min_known) {
  const int n = n_;
  const int minimum = min_known == 1 ? 1 : 2;
  const bool take_first = missing_[0] != 0 && end_treatment != 2;
  const bool take_last = n > 1 && missing_[n - 1] != 0 && end_treatment != 2;
  std::vector<int> anchors;
  anchors.reserve(n);
  for (int i = 0; i < n; ++i) {
    if (missing_[i] == 0 || (i == 0 && take_first) || (i == n - 1 && take_last)) anchors.push_back(i);
  }
  const int ends = (take_first ? 1 : 0) + (take_last ? 1 : 0);
  const int needed = minimum + ends;
  const int count = static_cast<int>(anchors.size());
  if (count < needed) return false;
  bool copy_ends = end_treatment == 1;
  if (minimum == 1 && count == needed) {
    if (end_treatment == 2) return false;
    copy_ends = true;
  }
  if (take_first && !SetEntry(0, anchors[1], anchors[std::min(2, count - 1)], copy_ends)) return false;
  if (take_last && !SetEntry(n - 1, anchors[count - 2], anchors[std::max(count - 3, 0)], copy_ends))
    return false;
  for (int a = 0; a + 1 < count; ++a) {
    for (int k = anchors[a] + 1; k < anchors[a + 1]; ++k) {
      if (!SetEntry(k, anchors[a], anchors[a + 1], false)) return false;
    }
  }
  return true;
}

bool ProfileInterpolator::Fill(double* values, const int* missing, int n, int method, int end_treatment,
                               int min_known, const double* spacings) {
  if (values == nullptr || missing == nullptr || n < 1) return false;
  n_ = n;
  missing_ = missing;
  values_.assign(values, values + n);
  positions_.clear();
  if (spacings) {
    positions_.resize(n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) positions_[i] = (sum += spacings[i]);
  }
  bool ok = true;
  if (method == 1) {
    for (int k = 1; k < n - 1 && ok; ++k) ok = SetEntry(k, 0, n - 1, false);
  } else if (method == 0) {
    ok = FillGaps(end_treatment, min_known);
  } else {
    ok = false;  // no such method
  }
  // The working copy is written back also after a failure, as far as it got.
  std::copy(values_.begin(), values_.end(), values);
  values_.clear();
  positions_.clear();
  missing_ = nullptr;
  return ok;
}

}  // namespace vexor
