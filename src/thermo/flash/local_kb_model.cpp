#include "thermo/flash/local_kb_model.h"

#include <algorithm>
#include <cmath>

namespace vexor {

LocalKbModel::LocalKbModel(bool fixed_pressure)
    : fixed_pressure_(fixed_pressure),
      minimum_(fixed_pressure ? 20.0 : 0.05),
      maximum_(fixed_pressure ? 30000.0 : 100000.0) {}

bool LocalKbModel::KbModel(int mode, double* ln_kb, double variable, int n, const double* d,
                           const double* ln_k, const double* x) {
  // u is 1/T at fixed pressure and ln P at fixed temperature: ln Kb = A - B (T: 1/T ... written B / T).
  const double u = fixed_pressure_ ? 1.0 / variable : std::log(variable);
  const double default_slope = fixed_pressure_ ? 180.0 : 0.012;
  const double accept = fixed_pressure_ ? 150.0 : 0.01;
  switch (mode) {
    case 0:
      b_ = default_slope;
      a_ = *ln_kb + b_ * u;
      return true;
    case 1: {
      double s = 0.0, w = 0.0;
      for (int i = 0; i < n; ++i) {
        s -= x[i] * d[i];
        w += x[i] * d[i] * ln_k[i];
      }
      b_ = s;
      if (s != 0.0) *ln_kb = w / -s;
      a_ = *ln_kb + b_ * u;
      return std::fabs(s) >= accept;
    }
    case 2: {
      double s = 0.0;
      for (int i = 0; i < n; ++i) s -= x[i] * d[i];
      const double l = std::clamp(a_ - b_ * u, -230.3, 230.3);
      bool accepted = false;
      if (s >= accept && s >= 0.05 * b_) {
        b_ = s;
        accepted = true;
      }
      a_ = l + b_ * u;
      *ln_kb = l;
      return accepted;
    }
    default:
      *ln_kb = a_ - b_ * u;
      return true;
  }
}

double LocalKbModel::VariableFromKb(double kb) const {
  const double ln_kb = std::log(std::max(kb, 1e-100));
  if (fixed_pressure_) {
    if (ln_kb >= a_ - 1e-8) return maximum_;
    return std::max(b_ / (a_ - ln_kb), minimum_);
  }
  const double e = std::clamp((a_ - ln_kb) / b_, -230.3, 230.3);
  return std::clamp(std::exp(e), minimum_, maximum_);
}

}  // namespace vexor
