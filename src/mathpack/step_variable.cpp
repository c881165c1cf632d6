#include "mathpack/step_variable.h"

#include <cmath>

namespace vexor {

double StepVariable::MaxStep(double direction, double step) {
  const double c = Value();
  base_ = c;
  direction_ = direction;
  if (std::fabs(c) < 1e-16 || direction == 0.0 || fixed_) return step;
  if (direction > 0.0 && c + direction * step > upper_bound_) step = (upper_bound_ - c) / direction;
  if (direction < 0.0 && c + direction * step < lower_bound_) step = (lower_bound_ - c) / direction;
  const double max_change = MaxChange();
  if (max_change < std::fabs(direction) * step) return max_change / std::fabs(direction);
  return step;
}

double StepVariable::LimitedUpdate(double step) const {
  double next = step * direction_ + base_;
  const double max_change = MaxChange();
  if (max_change < std::fabs(step * direction_))
    next = direction_ > 0.0 ? base_ + max_change : base_ - max_change;
  if (next > upper_bound_) next = upper_bound_;
  if (next < lower_bound_) next = lower_bound_;
  return next;
}

void StepVariable::Update(double step) {
  if (fixed_) return;
  value_ = LimitedUpdate(step);
}

void LogStepVariable::Update(double step) {
  if (fixed_) return;
  log_value_ = LimitedUpdate(step);
  value_ = std::exp(log_value_);
}

bool LogStepVariable::SetValue(double x) {
  value_ = x;
  log_value_ = x > 0.0 ? std::log(x) : kEmpty;
  return false;
}

double LogStepVariable::MaxChange() const {
  const double v = value_;
  if (v < 0.0001) return 6.9;
  if (v < 0.001) return 4.6;
  if (v < 0.1 && direction_ < 0.0) return 6.9;
  return max_change_;
}

double FractionStepVariable::MaxStep(double direction, double step) {
  const double c = Value();
  base_ = c;
  direction_ = direction;
  if (direction == 0.0 || fixed_) return step;
  if (direction > 0.0 && value_ < 0.99 && c + direction * step > upper_bound_)
    step = (upper_bound_ - c) / direction;
  if (direction < 0.0 && value_ > 0.01 && c + direction * step < lower_bound_)
    step = (lower_bound_ - c) / direction;
  const double max_change = MaxChange();
  if (max_change < std::fabs(direction) * step && value_ > 0.01 && value_ < 0.99) {
    return max_change / std::fabs(direction);
  }
  return step;
}

void FractionStepVariable::Update(double step) {
  if (fixed_) return;
  double next = step * direction_ + base_;
  const double m = MaxChange();
  if (m < std::fabs(step * direction_)) {
    if (direction_ > 0.0) {
      next = base_ + m >= upper_bound_ ? (base_ + upper_bound_) / 2.0 : base_ + m;
    } else {
      next = base_ - m > lower_bound_ ? base_ - m : (base_ + lower_bound_) / 2.0;
    }
  }
  if (next > upper_bound_) next = (upper_bound_ + base_) / 2.0;
  if (next < lower_bound_) next = (lower_bound_ + base_) / 2.0;
  value_ = next;
}

}  // namespace vexor
