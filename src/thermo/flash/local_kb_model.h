#pragma once

namespace vexor {

// The base-volatility model of the local-model specification flashes in one sought variable:
// fixed pressure ln Kb(T) = A - B / T (d_i = d ln K_i / d(1/T)); fixed temperature ln Kb(P) = A - B ln P
// (d_i = d ln K_i / d ln P). Bounds are those of the sought variable.
class LocalKbModel {
 public:
  // fixed_pressure: T is sought (bounds 20..30000 K); otherwise P is sought (0.05..100000 kPa).
  explicit LocalKbModel(bool fixed_pressure);

  // Modes: 0 default slope, 1 fit, 2 slope update, 3 keep. ln_kb is in/out (ln Kb at the variable).
  // Returns whether the new parameters are accepted.
  bool KbModel(int mode, double* ln_kb, double variable, int n, const double* d, const double* ln_k,
               const double* x);
  // The sought variable at which the model gives Kb (Kb taken as at least 1e-100), within the bounds.
  double VariableFromKb(double kb) const;

  bool fixed_pressure_;
  double a_ = 0.0;
  double b_ = 0.0;
  double minimum_;
  double maximum_;
};

}  // namespace vexor
