#pragma once

#include "framework/empty.h"

namespace vexor {

// Secant search for a root of a scalar function that keeps the best bracketing pair seen so far.
class RootBracket {
 public:
  RootBracket() = default;

  void AddPoint(double x, double f);
  // The next argument to try, or -32767 when it cannot be given (fewer than two points, or no bracket to fall
  // back on).
  double NextEstimate() const;
  // Empties the two bracket points and keeps the last two points.
  void ResetBracket();

  double XPrevious() const { return x_previous_; }
  double XLast() const { return x_last_; }
  double XNegative() const { return x_negative_; }
  double XPositive() const { return x_positive_; }
  double FNegative() const { return f_negative_; }
  double FPositive() const { return f_positive_; }

 private:
  double Midpoint() const;

  double x_previous_ = kEmpty;
  double x_last_ = kEmpty;
  double f_previous_ = 1.0;
  double f_last_ = 1.0;
  double x_negative_ = kEmpty;
  double x_positive_ = kEmpty;
  double f_negative_ = kEmpty;
  double f_positive_ = kEmpty;
};

}  // namespace vexor
