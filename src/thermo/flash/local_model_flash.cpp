#include "thermo/flash/local_model_flash.h"

#include <algorithm>
#include <cmath>

#include "framework/empty.h"
#include "thermo/flash/search_steps.h"

namespace vexor {

namespace {

constexpr double kExpClip = 230.3;
double ClipExp(double x) { return std::exp(std::clamp(x, -kExpClip, kExpClip)); }

}  // namespace

LocalModelFlash::LocalModelFlash(FlashPackage* package, bool fixed_pressure, int kind)
    : package_(package),
      fixed_pressure_(fixed_pressure),
      kind_(kind),
      n_(package ? package->ComponentCount() : 0),
      model_(fixed_pressure),
      ln_k_(n_),
      d_(n_),
      alpha_(n_, 1.0) {}

double LocalModelFlash::SplitAtFraction(double vf) {
  split_vf_ = std::clamp(vf, 0.0, 1.0);
  const double* z = comps_[3];
  double* y = comps_[0];
  double* x = comps_[1];
  double kb;
  if (vf <= 0) {
    double s = 0;
    for (int i = 0; i < n_; ++i) s += z[i] * alpha_[i];
    kb = s > 0 ? 1 / s : 1.0;
  } else if (vf >= 1) {
    double s = 0;
    for (int i = 0; i < n_; ++i) s += z[i] > 0 ? z[i] / alpha_[i] : 0.0;
    kb = s > 0 ? s : 1.0;
  } else {
    // Rachford-Rice in ln Kb, increasing; the root lies between -ln(alpha_max) and -ln(alpha_min).
    double amax = 0, amin = 1e300;
    for (int i = 0; i < n_; ++i) {
      if (!(z[i] > 1e-30)) continue;
      amax = std::max(amax, alpha_[i]);
      amin = std::min(amin, alpha_[i]);
    }
    double lo = -std::log(amax), hi = -std::log(amin);
    auto g = [&](double ln_kb) {
      const double k = std::exp(ln_kb);
      double sum = 0;
      for (int i = 0; i < n_; ++i) {
        if (!(z[i] > 1e-30)) continue;
        const double km1 = k * alpha_[i] - 1;
        sum += z[i] * km1 / (1 + vf * km1);
      }
      return sum;
    };
    for (int it = 0; it < 200 && hi - lo > 1e-15; ++it) {
      const double mid = 0.5 * (lo + hi);
      if (g(mid) > 0)
        hi = mid;
      else
        lo = mid;
    }
    kb = std::exp(0.5 * (lo + hi));
  }
  double sx = 0, sy = 0;
  for (int i = 0; i < n_; ++i) {
    const double k = kb * alpha_[i];
    const double v = std::clamp(vf, 0.0, 1.0);
    x[i] = z[i] / (1 + v * (k - 1));
    y[i] = k * x[i];
    sx += x[i];
    sy += y[i];
  }
  for (int i = 0; i < n_; ++i) {
    if (sx > 0) x[i] /= sx;
    if (sy > 0) y[i] /= sy;
  }
  return kb;
}

bool LocalModelFlash::NarrowBoiling() const {
  double mean = 0;
  int count = 0;
  for (int i = 0; i < n_; ++i) {
    if (!(comps_[3][i] > 1e-30)) continue;
    mean += alpha_[i];
    ++count;
  }
  if (count == 0) return true;
  mean /= count;
  for (int i = 0; i < n_; ++i) {
    if (!(comps_[3][i] > 1e-30)) continue;
    if (std::fabs(alpha_[i] - mean) > 0.002 * mean) return false;
  }
  return true;
}

bool LocalModelFlash::RigorousLnK(bool with_derivatives) {
  const double* x = comps_[1];
  const double* y = comps_[0];
  if (fixed_pressure_) {
    return package_->GetLnK(*t_, *p_, x, y, ln_k_.data(), with_derivatives ? d_.data() : nullptr) == 0;
  }
  if (package_->GetLnK(*t_, *p_, x, y, ln_k_.data(), nullptr) != 0) return false;
  if (!with_derivatives) return true;
  constexpr double kStep = 0.001;
  std::vector<double> up(n_);
  if (package_->GetLnK(*t_, *p_ + kStep, x, y, up.data(), nullptr) != 0) return false;
  const double dlnp = std::log(*p_ + kStep) - std::log(*p_);
  for (int i = 0; i < n_; ++i) d_[i] = (up[i] - ln_k_[i]) / dlnp;
  return true;
}

void LocalModelFlash::PhaseProperties() {
  const int flags[3] = {vf_ > 0 ? kPhaseVapour : kPhaseAbsent, vf_ < 1 ? kPhaseLiquid : kPhaseAbsent,
                        kPhaseAbsent};
  double hh[4], ss[4], cc[4], vv[4];
  package_->Enth(*t_, *p_, comps_, flags, fractions_, hh, ss, cc, vv);
  for (int k = 0; k < 4; ++k) {
    if (h_) h_[k] = hh[k];
    if (s_) s_[k] = ss[k];
    if (cp_) cp_[k] = cc[k];
  }
}

int LocalModelFlash::Flash(double* t, double* p, double* const comps[4], double fractions[3], double* h,
                           double* s, double* cp, int mode) {
  (void)mode;  // the driver starts every member in mode 0: the start value always comes from the estimate
  t_ = t;
  p_ = p;
  comps_ = comps;
  fractions_ = fractions;
  h_ = h;
  s_ = s;
  cp_ = cp;
  iterations_ = 0;
  if (!package_ || n_ <= 0 || !t || !p) return 0;
  double& var = Variable();
  const double entry = var;
  auto fail = [&]() {
    var = entry;
    return 0;
  };
  if (!IsSpecified()) return fail();
  const double start = EstimateVariable();
  if (IsEmpty(start)) return fail();
  var = std::clamp(start, model_.minimum_, model_.maximum_);
  const double* z = comps[3];

  // Start model: initial (Wilson-type) K values and their slopes.
  for (int i = 0; i < n_; ++i) {
    ln_k_[i] = package_->InitLnK(i, *t_, *p_, 1);
    if (fixed_pressure_) {
      d_[i] = package_->DInitLnK(i, *t_, *p_, 1);
    } else {
      const double up = package_->InitLnK(i, *t_, *p_ + 0.001, 1);
      d_[i] = (up - ln_k_[i]) / (std::log(*p_ + 0.001) - std::log(*p_));
    }
  }
  ln_kb_ = 0;
  if (!model_.KbModel(1, &ln_kb_, var, n_, d_.data(), ln_k_.data(), z)) {
    model_.KbModel(0, &ln_kb_, var, n_, d_.data(), ln_k_.data(), z);
  }
  for (int i = 0; i < n_; ++i) alpha_[i] = ClipExp(ln_k_[i] - ln_kb_);
  vf_ = IsEmpty(fractions[0]) ? 0.5 : std::clamp(fractions[0], 0.0, 1.0);

  table_usable_ = true;
  const double largest_step = fixed_pressure_ ? 150.0 : 1000.0;
  constexpr double kRefresh = 1.0;
  double last_fit_var = var;
  double prev_delta = 0;
  bool converged = false;
  for (int it = 1; it <= options_.max_outer; ++it) {
    iterations_ = it;
    const double old_var = var;
    // A table that has not let the loop settle in half the passes is dropped: rigorous evaluations follow.
    if (it > options_.max_outer / 2) table_usable_ = false;
    // With the table flag clear the member only refreshes the table's abscissae (and reports false).
    table_usable_ = UpdateTable(var, vf_);
    const double r = PhaseFractionAtSpec(vf_);
    double new_var;
    if (IsEmpty(r)) {
      // Two phases: the vapour fraction that zeroes the specification error on the model.
      double lo = 0, hi = 1;
      for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (lo + hi);
        if (SpecError(mid) > 0)
          hi = mid;
        else
          lo = mid;
      }
      vf_ = 0.5 * (lo + hi);
      new_var = VariableFromKb(SplitAtFraction(vf_));
    } else {
      vf_ = r;
      new_var = var;
      SplitAtFraction(vf_);
    }
    // Successive substitution on the variable, accelerated along a steady direction: with the ratio
    // lambda of two successive steps in (0, 1), the step is scaled by 1/(1 - lambda), at most 10 times.
    double delta = new_var - old_var;
    if (prev_delta != 0 && delta != 0) {
      const double lambda = delta / prev_delta;
      if (lambda > 0 && lambda < 0.95) delta *= std::min(1 / (1 - lambda), 10.0);
    }
    prev_delta = new_var - old_var;
    new_var = old_var + std::clamp(delta, -largest_step, largest_step);
    var = std::clamp(new_var, model_.minimum_, model_.maximum_);
    const bool refresh = std::fabs(var - last_fit_var) > kRefresh || it == 1;
    if (!RigorousLnK(refresh)) return fail();
    if (refresh) last_fit_var = var;
    // Mismatch of the model at the new point, then the refit.
    double ln_kb_model = 0;
    model_.KbModel(3, &ln_kb_model, var, n_, d_.data(), ln_k_.data(), comps[1]);
    double err = 0;
    for (int i = 0; i < n_; ++i) {
      if (!(z[i] > 1e-30)) continue;
      const double e = ln_k_[i] - ln_kb_model - std::log(alpha_[i]);
      err += e * e;
    }
    ln_kb_ = ln_kb_model;
    model_.KbModel(refresh ? 2 : 3, &ln_kb_, var, n_, d_.data(), ln_k_.data(), comps[1]);
    for (int i = 0; i < n_; ++i) alpha_[i] = ClipExp(ln_k_[i] - ln_kb_);
    if (err < options_.outer_tolerance) {
      if (CheckConsistency()) {
        converged = true;
        break;
      }
      table_usable_ = false;  // the table misled the loop: rigorous evaluations from here on
    }
  }
  if (!converged) return fail();
  SplitAtFraction(vf_);
  fractions[0] = vf_;
  fractions[1] = 1 - vf_;
  fractions[2] = 0;
  for (int i = 0; i < n_; ++i) comps[2][i] = z[i];
  if (!(var > model_.minimum_ && var < model_.maximum_)) return fail();
  if (!AcceptResult()) return fail();
  return 1;
}

// ---- temperature and vapour fraction --------------------------------------------------------------------

LocalTVFlash::LocalTVFlash(FlashPackage* package) : LocalModelFlash(package, false, 7) {
  Options o;
  o.max_outer = 30;
  o.outer_tolerance = 1e-11;
  o.inner_tolerance = 1e-6;
  o.halvings = 3;
  o.jumps = 1000;
  o.at_bound = 1000;
  SetOptions(o);
}

bool LocalTVFlash::IsSpecified() {
  if (IsEmpty(*t_) || !fractions_ || IsEmpty(fractions_[0])) return false;
  spec_ = fractions_[0];
  return spec_ >= 0 && spec_ <= 1;
}

double LocalTVFlash::EstimateVariable() {
  const double* z = comps_[3];
  double sum = 0;
  for (int i = 0; i < n_; ++i) {
    if (z[i] > 1e-30) sum += z[i] * package_->LnVapourPressure(i, *t_);
  }
  return std::exp(std::clamp(sum, -kExpClip, kExpClip));
}

double LocalTVFlash::PhaseFractionAtSpec(double vf) {
  if (spec_ == 0 || spec_ == 1) {
    *p_ = VariableFromKb(SplitAtFraction(spec_));
    return spec_;
  }
  if (!NarrowBoiling()) return kEmpty;
  *p_ = VariableFromKb(SplitAtFraction(vf));
  return vf;
}

bool LocalTVFlash::AcceptResult() {
  if (NarrowBoiling()) return false;
  if (h_ || s_ || cp_) PhaseProperties();
  return true;
}

// ---- property-table members ------------------------------------------------------------------------

LocalTableFlash::LocalTableFlash(FlashPackage* package, bool fixed_pressure, int kind, bool entropy)
    : LocalModelFlash(package, fixed_pressure, kind), entropy_(entropy) {
  Options o;
  o.max_outer = 30;
  o.outer_tolerance = 1e-8;
  o.inner_tolerance = 1e-6;
  o.halvings = 0;
  o.jumps = 2;
  o.at_bound = 10;
  SetOptions(o);
  ClearTable();
}

void LocalTableFlash::ClearTable() {
  for (int k = 0; k < 5; ++k) table_x_[k] = table_y_[k] = table_d_[k] = kEmpty;
  remembered_root_ = kEmpty;
}

bool LocalTableFlash::IsSpecified() {
  ClearTable();
  const double* prop = entropy_ ? s_ : h_;
  const double known = fixed_pressure_ ? *p_ : *t_;
  if (IsEmpty(known) || !prop || IsEmpty(prop[3])) return false;
  spec_ = prop[3];
  return true;
}

double LocalTableFlash::PropertyAt(double x, double* slopes) {
  double& var = Variable();
  const double saved = var;
  var = std::max(x, model_.minimum_);
  const double vf = split_vf_;
  if (fixed_pressure_) {
    for (int k = 0; k < 2; ++k) {
      bool any = false;
      for (int i = 0; i < n_; ++i) any = any || comps_[k][i] > 1e-30;
      if (!any) {
        for (int i = 0; i < n_; ++i) comps_[k][i] = comps_[3][i];
      }
    }
  }
  const int flags[3] = {vf > 0 ? kPhaseVapour : kPhaseAbsent, vf < 1 ? kPhaseLiquid : kPhaseAbsent,
                        kPhaseAbsent};
  const double fr[3] = {vf, 1 - vf, 0};
  double hh[4], ss[4], cc[4], vv[4];
  package_->Enth(*t_, *p_, comps_, flags, fr, hh, ss, cc, vv);
  const double* prop = entropy_ ? ss : hh;
  const double value = prop[3], liquid = prop[1], vapour = prop[0];
  if (slopes) {
    const double step = fixed_pressure_ ? 1e-5 : 0.001;
    var += step;
    const int both[3] = {kPhaseVapour, kPhaseLiquid, kPhaseAbsent};
    const double half[3] = {0.5, 0.5, 0};
    package_->Enth(*t_, *p_, comps_, both, half, hh, ss, cc, vv);
    const double* up = entropy_ ? ss : hh;
    slopes[0] = vf < 1 ? (up[1] - liquid) / step : (up[1] - prop[1]) / step;
    slopes[1] = vf > 0 ? (up[0] - vapour) / step : (up[0] - prop[0]) / step;
    if (!(vf < 1) || !(vf > 0)) {
      // A phase that took no part: its slope from its own values at both points.
      var -= step;
      package_->Enth(*t_, *p_, comps_, both, half, hh, ss, cc, vv);
      const double* base = entropy_ ? ss : hh;
      slopes[0] = (up[1] - base[1]) / step;
      slopes[1] = (up[0] - base[0]) / step;
    }
  }
  var = saved;
  return value;
}

double LocalTableFlash::Interpolate(double x, double vf) const {
  const double* X = table_x_;
  const double* Y = table_y_;
  const double* D = table_d_;
  for (int k = 0; k < 5; ++k) {
    if (IsEmpty(X[k]) || IsEmpty(Y[k]) || IsEmpty(D[k])) return kEmpty;
  }
  auto segment = [&](int i, int j) {
    const double h = X[j] - X[i];
    if (h == 0) return Y[i];
    const double sl = (D[i] * (X[j] - x) + D[j] * (x - X[i])) / h;
    const double g = (D[j] - D[i]) / h;
    double value = x <= 0.5 * (X[i] + X[j]) ? Y[i] + (x - X[i]) * (sl + g * (x - X[i]))
                                            : Y[j] + (x - X[j]) * (sl + g * (x - X[j]));
    const double lo = std::min(Y[i], Y[j]), hi = std::max(Y[i], Y[j]);
    if (value < lo || value > hi) value = Y[i] + (x - X[i]) * (Y[j] - Y[i]) / h;
    return value;
  };
  if (x <= X[0]) {
    const double m = 0.5 * (X[0] + model_.minimum_);
    if (x >= m) return Y[0] + D[0] * (x - X[0]);
    return Y[0] + D[0] * (m - X[0]) + D[0] * m * std::log(x / m);
  }
  if (x <= X[1]) return segment(0, 1);
  if (x <= X[3]) {
    if (X[3] - X[1] < 0.0001) {
      return fixed_pressure_ ? Y[1] + (Y[3] - Y[1]) * vf : Y[3] + (Y[1] - Y[3]) * vf;
    }
    const int k = x >= X[2] ? 3 : 1;
    const double o = (Y[k] - Y[2]) / (X[k] - X[2]);
    const double c = x - X[2];
    if (D[2] < 2 * o) return Y[2] + c * (D[2] + (o - D[2]) * c / (X[k] - X[2]));
    return Y[2] + c * o;
  }
  if (x <= X[4]) return segment(3, 4);
  return Y[4] + D[4] * (x - X[4]);
}

double LocalTableFlash::SpecErrorAt(double x, double vf, double* cache) {
  double prop = kEmpty;
  if (cache && !IsEmpty(*cache)) prop = *cache;
  if (IsEmpty(prop) && table_usable_) prop = Interpolate(x, vf);
  if (IsEmpty(prop)) {
    SplitAtFraction(vf);
    prop = PropertyAt(x, nullptr);
  }
  if (cache) *cache = prop;
  return prop - spec_;
}

double LocalTableFlash::SpecError(double vf) {
  const double x = VariableFromKb(SplitAtFraction(vf));
  return SpecErrorAt(x, vf, nullptr);
}

bool LocalTableFlash::UpdateTable(double x, double vf) {
  double* X = table_x_;
  double* Y = table_y_;
  double* D = table_d_;
  const double min = model_.minimum_, max = model_.maximum_;
  const int bubble = fixed_pressure_ ? 1 : 3;
  const int dew = fixed_pressure_ ? 3 : 1;
  if (!table_usable_) {
    RefreshTableAbscissae(x);
    return false;
  }
  double slopes[2];
  // Bubble end.
  {
    double a = VariableFromKb(SplitAtFraction(0));
    bool skip = false;
    if (!(a > min + 0.001)) {
      if (!IsEmpty(X[bubble]))
        skip = true;
      else
        a = fixed_pressure_ ? 100.0 : 30000.0;
    }
    if (!skip) {
      if (!fixed_pressure_ && a == max) a += 1;
      X[bubble] = a;
      SplitAtFraction(0);
      const bool want_slope = !(vf >= 0.6 && !IsEmpty(D[bubble]));
      Y[bubble] = PropertyAt(a, want_slope ? slopes : nullptr);
      if (want_slope) D[bubble] = slopes[0];
    }
  }
  // Dew end.
  {
    double a = VariableFromKb(SplitAtFraction(1));
    bool skip = false;
    if (!(a > min + 0.001)) {
      if (!IsEmpty(X[dew]))
        skip = true;
      else
        a = fixed_pressure_ ? 1000.0 : 1.0;
    }
    if (!skip) {
      X[dew] = a;
      SplitAtFraction(1);
      const bool want_slope = vf > 0.4 || IsEmpty(D[dew]);
      Y[dew] = PropertyAt(a, want_slope ? slopes : nullptr);
      if (want_slope) D[dew] = slopes[1];
    }
  }
  // Inside point.
  const double width = X[dew] - X[bubble];
  const double e = (fixed_pressure_ ? width >= 1 : std::fabs(width) >= 1) ? 0.001 : 0.5;
  const double vf_in = vf <= 0 ? e : (vf >= 1 ? 1 - e : vf);
  const double x2 = VariableFromKb(SplitAtFraction(vf_in));
  if (x2 > min + 0.001) {
    X[2] = x2;
    Y[2] = PropertyAt(x2, nullptr);
  }
  // Middle slope.
  if (std::fabs(width) > 1e-6 && !IsEmpty(X[2])) {
    const double h1 = X[2] - X[1], h2 = X[3] - X[2];
    const double s1 = h1 != 0 ? (Y[2] - Y[1]) / h1 : 0.0;
    const double s2 = h2 != 0 ? (Y[3] - Y[2]) / h2 : 0.0;
    D[2] = (h1 + h2) != 0 ? (h2 * s1 + h1 * s2) / (h1 + h2) : 0.0;
  } else {
    D[2] = 1e20;
  }
  // Outer points by linear extension.
  const double low_offset = 10.0, high_offset = fixed_pressure_ ? 10.0 : 50.0;
  X[0] = X[1] - low_offset < min ? 0.5 * (min + X[1]) : X[1] - low_offset;
  X[4] = X[3] + high_offset;
  Y[0] = Y[1] + D[1] * (X[0] - X[1]);
  D[0] = D[1];
  Y[4] = Y[3] + D[3] * (X[4] - X[3]);
  D[4] = D[3];
  // A variable outside the region moves the outer point on its side to it.
  if (!IsEmpty(x)) {
    const bool high = x > X[3], low = x < X[1];
    if (high || low) {
      const int k = high ? 4 : 0;
      // Fixed pressure: above the dew temperature is vapour; fixed temperature: above the bubble pressure is
      // liquid.
      const bool vapour = fixed_pressure_ ? high : low;
      X[k] = x;
      SplitAtFraction(vapour ? 1 : 0);
      Y[k] = PropertyAt(x, slopes);
      D[k] = vapour ? slopes[1] : slopes[0];
    }
  }
  return std::fabs(width) >= 1e-6 && X[1] <= X[2] && X[2] <= X[3];
}

void LocalTableFlash::RefreshTableAbscissae(double x) {
  double* X = table_x_;
  const double min = model_.minimum_;
  const int bubble = fixed_pressure_ ? 1 : 3;
  const int dew = fixed_pressure_ ? 3 : 1;
  double a = VariableFromKb(SplitAtFraction(0));
  X[bubble] = IsEmpty(a) ? (fixed_pressure_ ? 100.0 : 30000.0) : a;
  a = VariableFromKb(SplitAtFraction(1));
  if (!IsEmpty(a) && a > min + 0.001)
    X[dew] = a;
  else if (IsEmpty(X[dew]))
    X[dew] = fixed_pressure_ ? 1000.0 : 1.0;
  X[2] = 0.5 * (X[1] + X[3]);
  // Outer points: kept while they lie beyond their ends.
  if (IsEmpty(X[4]) || !(X[4] > X[3])) X[4] = X[3] + (fixed_pressure_ ? 10.0 : 50.0);
  if (IsEmpty(X[0]) || !(X[0] < X[1])) {
    X[0] = X[1] - 10.0;
    if (X[0] < min) X[0] = fixed_pressure_ ? min : 0.5 * (min + X[dew]);
  }
  if (!IsEmpty(x)) {
    if (x < X[1]) X[0] = x;
    if (x > X[3]) X[4] = x;
  }
}

double LocalTableFlash::Search(double lo, double hi, double x0, double vf, double tolerance,
                               double* best_property) {
  if (best_property) *best_property = kEmpty;
  if (x0 < lo || x0 > hi) x0 = 0.5 * (lo + hi);
  if (hi - lo <= 1e-8) return x0;
  SplitAtFraction(vf);
  if (!IsEmpty(remembered_root_) &&
      ((remembered_root_ < 0 && vf < 0.5) || (remembered_root_ > 0 && vf > 0.5))) {
    x0 = std::fabs(remembered_root_);
    if (x0 < lo || x0 > hi) x0 = 0.5 * (lo + hi);
  }
  const double lo0 = lo, hi0 = hi;
  double x = x0, xbest = kEmpty, fbest = kEmpty, best_x = x0, best_abs = 1e20;
  double step = fixed_pressure_ ? 20.0 : 50.0;
  const double step_cap = fixed_pressure_ ? 100.0 : 5000.0;
  int evaluations = 0;
  while (evaluations < 30 && best_abs > tolerance) {
    double prop = kEmpty;
    const double f = SpecErrorAt(x, vf, &prop);
    ++evaluations;
    if (std::fabs(f) < best_abs) {
      best_abs = std::fabs(f);
      best_x = x;
      if (best_property) *best_property = prop;
    }
    if (best_abs <= tolerance) break;
    BracketSecantNextX(&x, fixed_pressure_ ? f : -f, 0.0, &lo, &hi, &xbest, &fbest, step);
    step = std::min(2 * step, step_cap);
    if (hi - lo < 1e-10) break;
  }
  if (evaluations < 30) remembered_root_ = vf < 0.5 ? -best_x : best_x;
  if (!fixed_pressure_ && best_abs > tolerance &&
      (std::fabs(x - lo0) < 5 || std::fabs(x - hi0) < 5 || hi - lo > 10)) {
    // Fixed temperature: a search stuck at a bracket end or left with a wide bracket tries a line
    // minimisation of the squared error across the whole initial bracket (on the side it searched). A
    // search that met its tolerance keeps its root: the minimiser's point may only be within 0.1.
    auto objective = [&](double pp) {
      const double e = SpecErrorAt(pp, vf, nullptr);
      return e * e;
    };
    const double span = hi0 - lo0;
    const LineSearchResult m = MinimiseAlongLine(objective, lo0, span, span, 0.001 * span, 1e-8);
    if (m.status != 0) {
      best_x = m.f < 0.1 ? m.x : x;
      if (best_property) {
        double prop = kEmpty;
        SpecErrorAt(best_x, vf, &prop);
        *best_property = prop;
      }
    }
  }
  if (evaluations >= 30 && fixed_pressure_ &&
      (std::fabs(best_x - lo0) < 0.01 || std::fabs(best_x - hi0) < 0.01)) {
    if (best_property) *best_property = kEmpty;
    return x0;
  }
  return best_x;
}

double LocalTableFlash::EstimateVariable() {
  const double min = model_.minimum_, max = model_.maximum_;
  const double* z = comps_[3];
  double x0;
  if (fixed_pressure_) {
    x0 = package_->MixtureSaturationTemperature(*p_, z);
  } else {
    double sum = 0;
    for (int i = 0; i < n_; ++i) {
      if (z[i] > 1e-30) sum += z[i] * package_->LnVapourPressure(i, *t_);
    }
    x0 = std::exp(std::clamp(sum, -kExpClip, kExpClip));
  }
  if (IsEmpty(x0)) return kEmpty;
  // Start volatilities for the splits the estimate needs.
  for (int i = 0; i < n_; ++i) {
    alpha_[i] = ClipExp(package_->InitLnK(i, fixed_pressure_ ? x0 : *t_, fixed_pressure_ ? *p_ : x0, 1));
  }
  double result;
  if (fixed_pressure_) {
    const double e0 = SpecErrorAt(x0, 0, nullptr);
    if (e0 >= 0)
      result = Search(0.99 * min, x0, x0, 0, 0.1);
    else if (SpecErrorAt(x0, 1, nullptr) > 0)
      result = x0;
    else
      result = Search(x0, max + 1, x0, 1, 0.1);
  } else {
    const double e1 = SpecErrorAt(x0, 1, nullptr);
    if (e1 <= 0)
      result = Search(0.99 * min, x0, x0, 1, 0.1);
    else if (SpecErrorAt(x0, 0, nullptr) >= 0)
      result = Search(x0, max + 1, x0, 0, 0.1);
    else
      result = x0;
  }
  if (!(result > min && result < max)) return kEmpty;
  return result;
}

double LocalTableFlash::PhaseFractionAtSpec(double vf) {
  const double min = model_.minimum_, max = model_.maximum_;
  double lo = 0.99 * min, hi = max + 1, start = Variable(), vf_side = vf;
  const double* X = table_x_;
  double w = fixed_pressure_ ? X[3] - X[1] : std::fabs(X[3] - X[1]);
  if (IsEmpty(X[1]) || IsEmpty(X[3])) w = 0;
  const bool narrow = NarrowBoiling();
  if (narrow) {
    w = 0;
    vf_side = vf >= 0.5 ? 1 : 0;
  }
  double cache1 = table_usable_ ? table_y_[1] : kEmpty;
  double cache3 = table_usable_ ? table_y_[3] : kEmpty;
  auto end_error = [&](int k, double end_vf, double* cache) {
    double x = X[k];
    if (IsEmpty(x)) x = VariableFromKb(SplitAtFraction(end_vf));
    return SpecErrorAt(x, end_vf, cache);
  };
  bool search = true;
  if (fixed_pressure_) {
    const double e1 = end_error(1, 0, &cache1);
    if (e1 >= 0) {
      vf_side = 0;
      if (vf != 1 && w > 0.001) {
        lo = 0.99 * min;
        hi = X[1];
        start = X[0];
      }
    } else {
      const double e3 = end_error(3, 1, &cache3);
      if (e3 > 0) {
        if (!narrow) return kEmpty;
      } else {
        vf_side = 1;
        if (vf != 0 && w > 0.001) {
          lo = X[3];
          hi = max + 1;
          start = X[4];
        }
      }
    }
  } else {
    const double e1 = end_error(1, 1, &cache1);
    if (e1 <= 0) {
      vf_side = 1;
      if (vf != 0 || w < 1) {
        lo = 0.99 * min;
        hi = X[1];
        start = X[0];
      }
    } else {
      const double e3 = end_error(3, 0, &cache3);
      if (e3 >= 0) {
        vf_side = 0;
        if (vf != 1 || w < 1) {
          lo = X[3];
          hi = max + 1;
          start = X[4];
        }
      } else if (!narrow) {
        return kEmpty;
      }
    }
  }
  if (!search) return kEmpty;
  if (IsEmpty(lo) || IsEmpty(hi) || !(hi > lo)) {
    lo = 0.99 * min;
    hi = max + 1;
  }
  if (!table_usable_) {
    // With the table off, the end properties just evaluated become the ends' entries (no slope).
    if (!IsEmpty(cache1) && !IsEmpty(table_x_[1])) {
      table_y_[1] = cache1;
      table_d_[1] = kEmpty;
    }
    if (!IsEmpty(cache3) && !IsEmpty(table_x_[3])) {
      table_y_[3] = cache3;
      table_d_[3] = kEmpty;
    }
  }
  if (IsEmpty(start)) start = Variable();
  double found = kEmpty;
  double x = Search(lo, hi, start, vf_side, 1e-5, &found);
  if (fixed_pressure_ && w < 1.0) {
    // A narrow region: the package says on which side the single phase lies at the temperature found.
    const double side = PackagePhaseSide(std::clamp(x, min, max), vf_side);
    if (!IsEmpty(side) && side != vf_side) {
      vf_side = side;
      x = Search(min - 1, max + 1, x, vf_side, 1e-5, &found);
    }
  }
  Variable() = std::clamp(x, min, max);
  if (!table_usable_ && !IsEmpty(found)) {
    // ... and the property at the search result that of the end on its side.
    const int k = fixed_pressure_ ? (vf_side > 0.5 ? 3 : 1) : (vf_side >= 0.5 ? 1 : 3);
    table_x_[k] = Variable();
    table_y_[k] = found;
    table_d_[k] = kEmpty;
  }
  SplitAtFraction(vf_side);
  return vf_side;
}

double LocalTableFlash::PackagePhaseSide(double t, double vf) {
  const double* z = comps_[3];
  std::vector<double> y(z, z + n_), x1(z, z + n_), x2(z, z + n_), feed(z, z + n_);
  std::vector<double> lnk1(n_, 0.0), lnk2(n_, 0.0);
  double* comps[4] = {y.data(), x1.data(), x2.data(), feed.data()};
  const bool vapour = vf > 0.5;
  int flags[3] = {vapour ? kPhaseVapour : 0, vapour ? 0 : kPhaseLiquid, 0};
  double fractions[3] = {vapour ? 1.0 : 0.0, vapour ? 0.0 : 1.0, 0.0};
  lnk1[0] = kEmpty;
  package_->KValue(t, *p_, comps, lnk1.data(), lnk2.data(), flags, 1);
  flags[0] = vapour ? kPhaseVapour : 0;
  flags[1] = vapour ? 0 : kPhaseLiquid;
  flags[2] = 0;
  package_->KValue(t, *p_, comps, lnk1.data(), lnk2.data(), flags, 0);
  package_->Order(t, *p_, comps, flags, fractions, 0);
  const double vapour_share = flags[0] != 0 ? fractions[0] : 0.0;
  if (vapour && vapour_share < 0.5) return 0.0;
  if (!vapour && vapour_share >= 0.5) return 1.0;
  return vf;
}

bool LocalTableFlash::CheckConsistency() {
  SplitAtFraction(vf_);
  const double value = PropertyAt(Variable(), nullptr);
  const double limit = entropy_ ? 0.01 : 1.0;
  return std::fabs(value - spec_) <= limit;
}

}  // namespace vexor
