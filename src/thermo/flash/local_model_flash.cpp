#include "thermo/flash/local_model_flash.h"

#include <algorithm>
#include <cmath>

#include "framework/empty.h"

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

  const double largest_step = fixed_pressure_ ? 150.0 : 1000.0;
  constexpr double kRefresh = 1.0;
  double last_fit_var = var;
  bool converged = false;
  for (int it = 1; it <= options_.max_outer; ++it) {
    iterations_ = it;
    const double old_var = var;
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
    new_var = old_var + std::clamp(new_var - old_var, -largest_step, largest_step);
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
    if (err < options_.outer_tolerance && CheckConsistency()) {
      converged = true;
      break;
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

}  // namespace vexor
