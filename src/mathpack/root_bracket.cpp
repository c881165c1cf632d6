#include "mathpack/root_bracket.h"

#include <cmath>

namespace vexor {

void RootBracket::AddPoint(double x, double f) {
  x_previous_ = x_last_;
  f_previous_ = f_last_;
  x_last_ = x;
  f_last_ = f;
  if (f > 0.0 && (IsEmpty(x_positive_) || f <= f_positive_)) {
    x_positive_ = x;
    f_positive_ = f;
  } else if (f < 0.0 && (IsEmpty(x_negative_) || f >= f_negative_)) {
    x_negative_ = x;
    f_negative_ = f;
  }
}

double RootBracket::Midpoint() const {
  // Without both bracket points there is no midpoint to give.
  if (IsEmpty(x_negative_) || IsEmpty(x_positive_)) return kEmpty;
  return 0.5 * (x_negative_ + x_positive_);
}

double RootBracket::NextEstimate() const {
  if (IsEmpty(x_previous_)) return kEmpty;
  const double df = f_last_ - f_previous_;
  if (std::fabs(df) < 1e-30) return Midpoint();
  const double r = x_last_ - f_last_ * (x_last_ - x_previous_) / df;
  if (IsEmpty(x_negative_) || IsEmpty(x_positive_)) return r;
  const double lo = x_negative_ < x_positive_ ? x_negative_ : x_positive_;
  const double hi = x_negative_ < x_positive_ ? x_positive_ : x_negative_;
  if (r > lo && r < hi) return r;
  return Midpoint();
}

void RootBracket::ResetBracket() {
  x_negative_ = x_positive_ = kEmpty;
  f_negative_ = f_positive_ = kEmpty;
}

}  // namespace vexor
