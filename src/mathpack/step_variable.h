#pragma once

#include <cstdint>

#include "framework/empty.h"

namespace vexor {

// One bounded iteration variable of the column stage solver: shortens a proposed Newton step so that the
// variable stays within its bounds and its largest change per step (MaxStep), and applies a step (Update).
class StepVariable {
 public:
  StepVariable(double lower_bound, double upper_bound, double max_change, int tag)
      : lower_bound_(lower_bound), upper_bound_(upper_bound), max_change_(max_change), tag_(tag) {}
  virtual ~StepVariable() = default;

  // Records the current value as the base and the direction, and returns the step shortened as needed.
  virtual double MaxStep(double direction, double step);
  // Moves the variable from the base by step * direction, limited and clipped.
  virtual void Update(double step);
  virtual double Value() const { return fixed_ ? 0.0 : value_; }
  virtual bool SetValue(double x) {
    value_ = x;
    return true;
  }
  virtual double EmptyValue() const { return kEmpty; }
  virtual double MaxChange() const { return max_change_; }

  void SetFixed(bool fixed) { fixed_ = fixed ? 1 : 0; }
  bool Fixed() const { return fixed_ != 0; }
  double RawValue() const { return value_; }
  double Direction() const { return direction_; }
  double Base() const { return base_; }
  double LowerBound() const { return lower_bound_; }
  double UpperBound() const { return upper_bound_; }
  int Tag() const { return tag_; }

 protected:
  // The limited and clipped new value from the base (shared by the plain and logarithmic variables).
  double LimitedUpdate(double step) const;

  double value_ = kEmpty;
  double direction_ = kEmpty;
  double base_ = kEmpty;
  double lower_bound_;
  double upper_bound_;
  double max_change_;
  std::int16_t fixed_ = 0;
  double reserve_ = kEmpty;
  int tag_;
};

// A variable stepped in its logarithm: bounds and max change are in logarithm units; Value is the logarithm.
class LogStepVariable : public StepVariable {
 public:
  using StepVariable::StepVariable;

  void Update(double step) override;
  double Value() const override { return fixed_ ? 0.0 : log_value_; }
  // Sets the value and its logarithm (-32767 for x <= 0); answers false.
  bool SetValue(double x) override;
  // Small values may change by more: below 1e-4 by 6.9, below 1e-3 by 4.6, below 0.1 moving down by 6.9.
  double MaxChange() const override;

  double LogValue() const { return log_value_; }

 private:
  double log_value_ = kEmpty;
};

// A fraction between its bounds: near 0.01 and 0.99 the step is not shortened, and an update that would cross
// a bound goes half-way to it.
class FractionStepVariable : public StepVariable {
 public:
  using StepVariable::StepVariable;

  double MaxStep(double direction, double step) override;
  void Update(double step) override;
};

}  // namespace vexor
