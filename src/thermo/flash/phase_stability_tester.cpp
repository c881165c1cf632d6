#include "thermo/flash/phase_stability_tester.h"

#include <algorithm>
#include <cmath>

#include "framework/empty.h"

namespace vexor {

namespace {

constexpr int kEnd = -32767;

double ClippedExp(double a) {
  if (a <= -230.3) return 1e-100;
  if (a >= 230.3) return 1e100;
  return std::exp(a);
}

}  // namespace

PhaseStabilityTester::PhaseStabilityTester(FlashPackage* package, double t, double p)
    : package_(package), temperature_(t), pressure_(p), n_(package->ComponentCount()) {
  initiators_.assign(n_ + 4, kEnd);
  component_class_.assign(n_, 0);
  trial_.assign(n_, 0.0);
  residual_.assign(n_, 0.0);
  previous_residual_.assign(n_, 0.0);
  reference_ln_f_.assign(n_, 0.0);
  for (int k = 0; k < 3; ++k) {
    slot_compositions_[k].assign(n_, kEmpty);
    slot_ln_f_[k].assign(n_, kEmpty);
  }
  active_.assign(n_, 0);
  SetConditions(t, p);
}

void PhaseStabilityTester::Fugacities(int slot) {
  const double* comps[3] = {slot_compositions_[0].data(), slot_compositions_[1].data(),
                            slot_compositions_[2].data()};
  double* ln_f[3] = {slot_ln_f_[0].data(), slot_ln_f_[1].data(), slot_ln_f_[2].data()};
  int codes[3] = {0, 0, 0};
  codes[slot] = slot_codes_[slot];
  package_->PkgFug(temperature_, pressure_, comps, ln_f, codes, 1);
}

void PhaseStabilityTester::BuildInitiators(double* const x[4], const int* kinds, int m,
                                           const StabilityTest& options, int row) {
  std::fill(initiators_.begin(), initiators_.end(), kEnd);
  int present = 0;
  int first = -1;
  bool vapour = false;
  bool similar = false;
  for (int k = 0; k < m; ++k) {
    if (kinds[k] == 0) continue;
    ++present;
    if (kinds[k] == kPhaseVapour) vapour = true;
    if (first < 0) {
      first = k;
      continue;
    }
    similar = true;
    for (int i = 0; i < n_; ++i) similar = similar && std::fabs(x[k][i] - x[first][i]) <= 1e-4;
  }
  if (options.test_type_ == StabilityTest::kUserDefined)
    similar = false;
  else if (present == 1)
    similar = true;
  int water = -1;
  int high_pressure = -1;
  int lowest = -1, highest = -1;
  double tc_lo = 1e10, tc_hi = -1e10;
  for (int j = 0; j < n_; ++j) {
    if (x[row][j] < 1e-8) continue;
    const FlashComponent& c = package_->Component(j);
    if (c.id == 19) {
      water = j;
    } else if (c.id == 14) {
      high_pressure = j;
    } else if (similar && !options.ComponentAttribute(j)) {
      if (c.tc < tc_lo) {
        tc_lo = c.tc;
        lowest = j;
      }
      if (c.tc > tc_hi) {
        tc_hi = c.tc;
        highest = j;
      }
    }
  }
  int pos = 0;
  auto append = [&](int code) {
    if (pos < static_cast<int>(initiators_.size())) initiators_[pos++] = code;
  };
  double w_sum = 0.0;
  for (double w : trial_) w_sum += w;
  if (options.init_deleted_ && w_sum > 0.1) append(n_);
  if (water >= 0 && options.ComponentAttribute(water)) append(water);
  if (high_pressure >= 0 && (options.ComponentAttribute(high_pressure) ||
                             (pressure_ > 5000.0 && (options.test_type_ == 1 || options.test_type_ == 2)))) {
    append(high_pressure);
  }
  if (options.init_average_ && present > 1) append(n_ + 1);
  if (options.init_ideal_gas_ && !vapour) append(n_ + 2);
  if (present == 1 || options.init_wilson_) append(n_ + 3);
  for (int j = 0; j < n_; ++j) {
    if (x[row][j] < 1e-8 || j == water || j == high_pressure) continue;
    if (options.ComponentAttribute(j) || j == lowest)
      append(j);
    else if (j == highest)
      append(-j);
  }
}

int PhaseStabilityTester::TestStability(double t, double p, double* const x[4], const int* kinds, int m) {
  SetConditions(t, p);
  slot_codes_[0] = slot_codes_[1] = slot_codes_[2] = 0;
  const double* z = x[3];
  int present = 0;
  for (int i = 0; i < n_; ++i) {
    component_class_[i] = z[i] < 1e-30 ? 0 : (z[i] < 1e-7 ? 1 : 2);
    if (component_class_[i] == 2) ++present;
  }
  if (present < 2) return 0;
  solver_base_.restart_period_ = std::clamp(present, 5, 15);
  solver_base_.max_step_ = 2.0;
  solver_base_.max_factor_ = 5.0;

  int reference = -1;
  for (int k = 0; k < m && reference < 0; ++k) {
    if (kinds[k] == 0) continue;
    bool dominated = false;
    for (int i = 0; i < n_; ++i) dominated = dominated || x[k][i] > 0.99;
    if (!dominated) reference = k;
  }
  for (int k = 0; k < m && reference < 0; ++k) {
    if (kinds[k] != 0) reference = k;
  }
  if (reference < 0) return 0;
  double s = 0.0;
  for (int i = 0; i < n_; ++i) s += x[reference][i];
  if (s <= 1e-30) return 0;
  const int ref_kind = kinds[reference];
  const int ref_slot = ref_kind == kPhaseLiquid ? 1 : 0;
  for (int i = 0; i < n_; ++i) slot_compositions_[ref_slot][i] = x[reference][i] / s;
  slot_codes_[ref_slot] = ref_kind;
  Fugacities(ref_slot);
  reference_ln_f_ = slot_ln_f_[ref_slot];
  slot_codes_[ref_slot] = 0;

  int evaluated = 0;
  for (int k = 0; k < n_ + 4; ++k) {
    const int u = initiators_[k];
    int slot = 1, code = kPhaseLiquid;
    if (u == n_ + 2 || (u == n_ + 3 && ref_kind == kPhaseLiquid)) {
      slot = 0;
      code = kPhaseVapour;
    }
    if (u == n_ && k != 0) continue;
    const int init = InitTrialPhase(u, reference, x, kinds, m);
    if (init == 0) break;
    if (init == 1) continue;
    ++evaluated;
    slot_codes_[0] = slot_codes_[1] = slot_codes_[2] = 0;
    slot_codes_[slot] = code;
    int result = IterateTrialPhase(slot, m, x, kinds);
    if (result == 1) {
      double sw = 0.0;
      for (double w : trial_) sw += w;
      for (int i = 0; i < n_ && sw > 0.0; ++i) {
        if (trial_[i] / sw > 0.999 && component_class_[i] != 2) result = 0;
      }
      if (result == 1) return code;
    }
  }
  // Last check on the reference itself in the other slot.
  const int other = ref_slot == 1 ? 0 : 1;
  for (int i = 0; i < n_; ++i) {
    trial_[i] = x[reference][i] / s;
    slot_compositions_[other][i] = trial_[i];
  }
  slot_codes_[0] = slot_codes_[1] = slot_codes_[2] = 0;
  slot_codes_[other] = ref_kind;
  Fugacities(other);
  double check = 0.0;
  for (int i = 0; i < n_; ++i) check += trial_[i] * (reference_ln_f_[i] - slot_ln_f_[other][i]);
  // The reference counts as unstable only when the other root is clearly lower in Gibbs energy; a
  // difference at round-off level (the same root evaluated twice) is not a result.
  return (evaluated > 0 && check > 1e-9) ? slot_codes_[other] : 0;
}

int PhaseStabilityTester::InitTrialPhase(int code, int reference, double* const x[4], const int* kinds,
                                         int m) {
  int u = code;
  if (u == kEnd) return 0;
  if (u < 0) {
    if (kinds[reference] == kPhaseLiquid) return 1;
    u = -u;
  }
  if (u < n_) {
    if (component_class_[u] == 0) return 1;
    std::fill(trial_.begin(), trial_.end(), 1e-4);
    trial_[u] = 1.0 - (n_ - 1) * 1e-4;
  } else if (u == n_ + 1) {
    int present = 0;
    for (int k = 0; k < m; ++k) {
      if (kinds[k] != 0)
        ++present;
      else
        return 1;
    }
    if (present < 2) return 1;
    for (int i = 0; i < n_; ++i) {
      trial_[i] = 0.0;
      for (int k = 0; k < m; ++k) trial_[i] += x[k][i];
    }
  } else if (u == n_ + 2) {
    for (int i = 0; i < n_; ++i) {
      if (component_class_[i] != 0) trial_[i] = ClippedExp(reference_ln_f_[i] - std::log(pressure_));
    }
  } else if (u == n_ + 3) {
    double s = 0.0;
    for (int i = 0; i < n_; ++i) s += x[reference][i];
    for (int i = 0; i < n_; ++i) {
      const double k = ClippedExp(package_->InitLnK(i, temperature_, pressure_, 1));
      const double xr = x[reference][i] / s;
      trial_[i] = kinds[reference] == kPhaseVapour ? xr / k : k * xr;
    }
  } else if (u != n_) {
    return 0;
  }
  double sum = 0.0;
  for (int i = 0; i < n_; ++i) {
    if (component_class_[i] != 2) trial_[i] = 0.0;
    sum += trial_[i];
  }
  if (sum < 1e-10) return 1;
  for (double& w : trial_) w /= sum;
  return 2;
}

int PhaseStabilityTester::IterateTrialPhase(int slot, int m, double* const x[4], const int* kinds) {
  std::fill(residual_.begin(), residual_.end(), 0.0);
  std::fill(previous_residual_.begin(), previous_residual_.end(), 0.0);
  solver_base_.iteration_ = 0;
  double factor = 1.0;
  int result = 3;
  for (int e = 1;; ++e) {
    double s = 0.0;
    for (double w : trial_) s += w;
    if (s <= 0.0) return 0;
    for (int i = 0; i < n_; ++i) slot_compositions_[slot][i] = trial_[i] / s;
    Fugacities(slot);
    const double ln_s = std::log(s);
    double tm = 1.0;
    double q = 0.0;
    for (int i = 0; i < n_; ++i) {
      previous_residual_[i] = residual_[i];
      residual_[i] = component_class_[i] != 0 ? ln_s + slot_ln_f_[slot][i] - reference_ln_f_[i] : 0.0;
      active_[i] = (trial_[i] / s >= 1e-7 && component_class_[i] == 2) ? 1 : 0;
      if (active_[i]) {
        tm += trial_[i] * (residual_[i] - 1.0);
        q += residual_[i] * residual_[i];
      }
    }
    bool check_trivial = true;
    if (q < 0.001 && s >= 1.00001) {
      result = 1;
    } else if (tm > -1e-5 && s < 1.00001) {
      result = 0;
      check_trivial = false;
    } else if (e > 10 && tm > -0.0015 && s < 1.0015) {
      result = 0;
      check_trivial = false;
    } else {
      result = (tm <= -0.0015 && s >= 1.0015) ? 1 : 3;
    }
    if (check_trivial) {
      for (int k = 0; k < m; ++k) {
        if (kinds[k] == 0) continue;
        double sp = 1e-20;
        for (double w : trial_) sp += w;
        double d = 0.0, g = 0.0;
        for (int i = 0; i < n_; ++i) {
          const double diff = trial_[i] / sp - x[k][i];
          d += std::fabs(diff);
          g += diff * residual_[i];
        }
        if (d / n_ < 0.0002 || (k == slot && std::fabs(g) > 1e-10 && std::fabs(tm) < 0.001 &&
                                std::fabs(2.0 * tm / g - 1.0) < 0.2)) {
          result = 2;
          break;
        }
      }
    }
    if (e > 4 && ((result == 0 && q < 0.0005) || result == 2)) return result;
    if (q < 1e-10) return result;
    factor = solver_base_.StepFactor(n_, residual_.data(), previous_residual_.data(), factor, active_.data());
    double step2 = 0.0;
    for (int i = 0; i < n_; ++i) {
      if (component_class_[i] == 0) continue;
      const double a = -factor * residual_[i];
      step2 += a * a;
      if (a <= -200.0)
        trial_[i] = 0.0;
      else
        trial_[i] = std::clamp(trial_[i] * std::exp(a), -1e100, 1e100);
    }
    if (step2 < 1e-10) return result;
    if (e >= 150) return result;
  }
}

}  // namespace vexor
