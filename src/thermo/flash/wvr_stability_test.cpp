#include "thermo/flash/wvr_stability_test.h"

#include <cmath>
#include <cstdio>

#include "framework/empty.h"
#include "mathpack/dom_eigen_accel.h"

namespace vexor {

namespace {

// Solves a 4 x 4 system by LU factorisation with partial pivoting; false when a pivot vanishes.
bool SolveFour(double a[4][4], double b[4]) {
  int piv[4];
  for (int k = 0; k < 4; ++k) {
    int best = k;
    for (int r = k + 1; r < 4; ++r) {
      if (std::fabs(a[r][k]) > std::fabs(a[best][k])) best = r;
    }
    piv[k] = best;
    if (std::fabs(a[best][k]) < 1e-300) return false;
    if (best != k) {
      for (int c = 0; c < 4; ++c) std::swap(a[k][c], a[best][c]);
    }
    for (int r = k + 1; r < 4; ++r) {
      a[r][k] /= a[k][k];
      for (int c = k + 1; c < 4; ++c) a[r][c] -= a[r][k] * a[k][c];
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (piv[k] != k) std::swap(b[k], b[piv[k]]);
    for (int r = k + 1; r < 4; ++r) b[r] -= a[r][k] * b[k];
  }
  for (int k = 3; k >= 0; --k) {
    for (int c = k + 1; c < 4; ++c) b[k] -= a[k][c] * b[c];
    b[k] /= a[k][k];
  }
  return true;
}

double Amount(double v) { return IsEmpty(v) ? 0.0 : v; }

std::string Format(const char* fmt, double a) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a);
  return buf;
}

}  // namespace

WVRStabilityTest::WVRStabilityTest(FlashPackage* package) : package_(package) {}

WVRStabilityTest::~WVRStabilityTest() = default;

void WVRStabilityTest::Trace(const std::string& line) {
  if (trace_level_ > 0) trace_.push_back(line);
}

void WVRStabilityTest::Prepare() {
  const int n = n_;
  if (n > capacity_) {
    for (std::vector<double>* v : {&n_a_, &n_b_, &prev_a_, &prev_b_, &z_, &f_[0], &f_[1], &f_[2], &f0_,
                                   &scratch_, &feed_ln_a_, &x_a_, &x_b_, &gamma_a_, &gamma_b_, &sort_key_}) {
      v->assign(n, 0.0);
    }
    order_.assign(n, 0);
    capacity_ = n;
  }
  if (accelerator_n_ != n) {
    accelerator_ = std::make_unique<DomEigenAccel>(2 * n, 3, false, false, false, false);
    accelerator_n_ = n;
  }
}

bool WVRStabilityTest::LiquidLnF(const double* x, double* ln_f) {
  ++fugacity_calls_;
  const double* comps[3] = {x, x, x};
  double* out[3] = {f_[0].data(), ln_f, f_[2].data()};
  const int codes[3] = {kPhaseAbsent, kPhaseLiquid, kPhaseAbsent};
  return package_->PkgFug(t_, p_, comps, out, codes, 1) == 0;
}

bool WVRStabilityTest::LnActivities(const double* x, double* ln_a) {
  if (cached_t_ != t_) {
    for (int i = 0; i < n_; ++i) {
      f0_[i] = 0;
      if (!(z_[i] > 0)) continue;
      for (int j = 0; j < n_; ++j) scratch_[j] = j == i ? 1.0 : 0.0;
      if (!LiquidLnF(scratch_.data(), f_[1].data())) return false;
      f0_[i] = f_[1][i];
    }
    cached_t_ = t_;
  }
  if (!LiquidLnF(x, ln_a)) return false;
  for (int i = 0; i < n_; ++i) ln_a[i] -= f0_[i];
  return true;
}

bool WVRStabilityTest::ActivityCoefficients(const double* x, double* gamma) {
  if (!LnActivities(x, gamma)) return false;
  for (int i = 0; i < n_; ++i) gamma[i] = x[i] > 0 ? std::exp(gamma[i]) / x[i] : kEmpty;
  return true;
}

double WVRStabilityTest::Gibbs(const double* x) {
  std::vector<double>& ln_f = f_[1];
  if (!LiquidLnF(x, ln_f.data())) return 0;
  double g = 0;
  for (int i = 0; i < n_; ++i) {
    if (x[i] > 0) g += x[i] * ln_f[i];
  }
  return g;
}

void WVRStabilityTest::FindFirstKey() {
  LnActivities(z_.data(), feed_ln_a_.data());
  double best = -1e30;
  for (int i = 0; i < n_; ++i) {
    if (feed_ln_a_[i] > best) {
      best = feed_ln_a_[i];
      key1_ = i;
    }
  }
}

bool WVRStabilityTest::FindSecondKey() {
  if (key1_ < 0) return false;
  std::vector<double> pair(n_, -1e30);
  for (int i = 0; i < n_; ++i) sort_key_[i] = -1e29;
  sort_key_[key1_] = -1e60;
  bool any = false;
  std::vector<double> ln_a(n_);
  for (int i = 0; i < n_; ++i) {
    if (i == key1_ || z_[i] < 1e-6) continue;
    for (int j = 0; j < n_; ++j) scratch_[j] = 0;
    const double sum = z_[key1_] + z_[i];
    scratch_[key1_] = z_[key1_] / sum;
    scratch_[i] = z_[i] / sum;
    if (!LnActivities(scratch_.data(), ln_a.data())) return false;
    pair[i] = sort_key_[i] = ln_a[i];
    any = true;
  }
  if (!any) return false;
  for (int i = 0; i < n_; ++i) order_[i] = i;
  for (int pass = 0; pass < n_; ++pass) {
    for (int k = 0; k + 1 < n_; ++k) {
      if (sort_key_[order_[k + 1]] > sort_key_[order_[k]]) std::swap(order_[k], order_[k + 1]);
    }
  }
  double best = -1e29;
  for (int i = 0; i < n_; ++i) {
    if (pair[i] > best) {
      best = pair[i];
      key2_ = i;
    }
  }
  return key2_ >= 0;
}

bool WVRStabilityTest::InitTrialPhases() {
  if (key1_ < 0 || key2_ < 0) return false;
  const int k1 = key1_, k2 = key2_;
  for (int i = 0; i < n_; ++i) x_a_[i] = x_b_[i] = 0;
  x_a_[k1] = 0.01;
  x_a_[k2] = 0.99;
  x_b_[k1] = 0.99;
  x_b_[k2] = 0.01;
  bool converged = false;
  for (int pass = 0; pass < 25 && !converged; ++pass) {
    if (!ActivityCoefficients(x_a_.data(), gamma_a_.data()) ||
        !ActivityCoefficients(x_b_.data(), gamma_b_.data())) {
      Trace("WVR::InitTrialPhases Failed");
      return false;
    }
    double a[4][4] = {
        {gamma_a_[k1], 0, -gamma_b_[k1], 0}, {0, gamma_a_[k2], 0, -gamma_b_[k2]}, {1, 1, 0, 0}, {0, 0, 1, 1}};
    double b[4] = {0, 0, 1, 1};
    if (!SolveFour(a, b)) {
      Trace("WVR::InitTrialPhases Failed");
      return false;
    }
    const double d[4] = {b[0] - x_a_[k1], b[1] - x_a_[k2], b[2] - x_b_[k1], b[3] - x_b_[k2]};
    const double change = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
    x_a_[k1] = b[0];
    x_a_[k2] = b[1];
    x_b_[k1] = b[2];
    x_b_[k2] = b[3];
    converged = change < 0.001;
  }
  if (!converged) {
    Trace("WVR::InitTrialPhases Failed");
    return false;
  }
  Trace("WVR::InitTrialPhases Converged");
  if (!LeverRule()) {
    Trace("WVR::InitTrialPhases failed to compute moles in each phase");
    return false;
  }
  return true;
}

bool WVRStabilityTest::LeverRule() {
  const int k1 = key1_, k2 = key2_;
  const double det = x_a_[k1] * x_b_[k2] - x_b_[k1] * x_a_[k2];
  if (x_a_[k1] == 0 || det == 0) {
    total_a_ = total_b_ = -1e30;
    return false;
  }
  total_a_ = (z_[k1] * x_b_[k2] - x_b_[k1] * z_[k2]) / det;
  total_b_ = (x_a_[k1] * z_[k2] - x_a_[k2] * z_[k1]) / det;
  for (int i = 0; i < n_; ++i) n_a_[i] = n_b_[i] = 0;
  n_a_[k1] = x_a_[k1] * total_a_;
  n_a_[k2] = x_a_[k2] * total_a_;
  n_b_[k1] = x_b_[k1] * total_b_;
  n_b_[k2] = x_b_[k2] * total_b_;
  return true;
}

double WVRStabilityTest::SplitResidual(int i, double n, double* derivative) {
  double oa = 0, ob = 0;
  for (int j = 0; j < n_; ++j) {
    if (j == i) continue;
    oa += Amount(n_a_[j]);
    ob += Amount(n_b_[j]);
  }
  const double zi = z_[i];
  const double ga = gamma_a_[i], gb = gamma_b_[i];
  const double da = n + oa, db = zi - n + ob;
  if (derivative) *derivative = ga / da - ga * n / (da * da) + gb / db - gb * (zi - n) / (db * db);
  return ga * n / da - gb * (zi - n) / db;
}

bool WVRStabilityTest::SplitByRegulaFalsi(int i, double tolerance, bool fresh) {
  const double zi = z_[i];
  if (zi < 1e-6) {
    n_a_[i] = n_b_[i] = zi / 2;
    return true;
  }
  double lo, hi, f_lo, f_hi;
  if (!fresh) {
    bool bracketed = false;
    for (double width : {0.05, 0.1, 0.3, 1.0}) {
      const double w = width * zi;
      lo = n_a_[i] - w;
      if (lo <= 0) lo = 1e-6 * zi;
      hi = n_a_[i] + w;
      if (hi >= zi) hi = zi - 1e-6 * zi;
      f_lo = SplitResidual(i, lo, nullptr);
      f_hi = SplitResidual(i, hi, nullptr);
      if (f_lo * f_hi <= 0) {
        bracketed = true;
        break;
      }
    }
    if (!bracketed) {
      // The equal-activity amount lies closer to an end than the bracket can resolve (an almost insoluble
      // component): the amounts stay as they are.
      no_bracket_ = true;
      return false;
    }
  } else {
    lo = 1e-6 * zi;
    hi = zi - lo;
    f_lo = SplitResidual(i, lo, nullptr);
    f_hi = SplitResidual(i, hi, nullptr);
    if (std::fabs(f_lo) < tolerance) {
      n_a_[i] = lo;
      n_b_[i] = zi - lo;
      return true;
    }
    if (std::fabs(f_hi) < tolerance) {
      n_a_[i] = hi;
      n_b_[i] = zi - hi;
      return true;
    }
    if (f_lo * f_hi > 0) return false;
  }
  double t = lo;
  for (int it = 1; it <= 11; ++it) {
    double w = std::fabs(f_lo) / (std::fabs(f_lo) + std::fabs(f_hi));
    if (!(w >= 0.1 && w <= 0.9)) w = 0.5;
    t = lo + w * (hi - lo);
    const double ft = SplitResidual(i, t, nullptr);
    if ((std::fabs(ft) < tolerance && it >= 3) || std::fabs(ft) < 1e-6) break;
    if ((ft < 0) == (f_lo < 0)) {
      lo = t;
      f_lo = ft;
    } else {
      hi = t;
      f_hi = ft;
    }
  }
  n_a_[i] = t;
  n_b_[i] = zi - t;
  return true;
}

bool WVRStabilityTest::SplitByNewton(int i, double tolerance) {
  const double zi = z_[i];
  double m = n_a_[i];
  double f = 0;
  for (int step = 0; step < 25; ++step) {
    double df;
    f = SplitResidual(i, m, &df);
    if (std::fabs(f) <= tolerance) break;
    double dm = df != 0 ? -f / df : 0.0;
    if (dm > zi / 2) dm = zi / 2;
    if (dm < -zi / 2) dm = -zi / 2;
    double mn = m + dm;
    if (mn <= 0) mn = m / 2;
    if (mn >= zi) mn = m + (zi - m) / 2;
    m = mn;
  }
  f = SplitResidual(i, m, nullptr);
  n_a_[i] = m;
  n_b_[i] = zi - m;
  return std::fabs(f) < tolerance;
}

bool WVRStabilityTest::DistributeComponent(int i) {
  const double zi = z_[i];
  if (zi < 1e-6) {
    if (IsEmpty(n_a_[i])) n_a_[i] = n_b_[i] = zi / 2;
    return true;
  }
  bool fresh = IsEmpty(n_a_[i]);
  if (fresh) n_a_[i] = n_b_[i] = zi / 2;
  double change = 1e30, prev_ga = 0, prev_gb = 0;
  bool ok = true;
  for (int pass = 1; pass <= 10 && ok && change > 0.01; ++pass) {
    double sa = 0, sb = 0;
    for (int j = 0; j < n_; ++j) {
      sa += Amount(n_a_[j]);
      sb += Amount(n_b_[j]);
    }
    for (int j = 0; j < n_; ++j) {
      x_a_[j] = sa > 0 ? Amount(n_a_[j]) / sa : 0;
      x_b_[j] = sb > 0 ? Amount(n_b_[j]) / sb : 0;
    }
    if (!ActivityCoefficients(x_a_.data(), gamma_a_.data()) ||
        !ActivityCoefficients(x_b_.data(), gamma_b_.data())) {
      return false;
    }
    if (pass <= 3) {
      no_bracket_ = false;
      ok = SplitByRegulaFalsi(i, 0.01, fresh);
      if (!ok && no_bracket_) return true;
      if (ok) ok = SplitByNewton(i, 1e-6);
    } else {
      ok = SplitByNewton(i, 1e-6);
    }
    fresh = false;
    const double ga = gamma_a_[i], gb = gamma_b_[i];
    change = std::sqrt(((ga - prev_ga) / ga) * ((ga - prev_ga) / ga) +
                       ((gb - prev_gb) / gb) * ((gb - prev_gb) / gb));
    prev_ga = ga;
    prev_gb = gb;
  }
  return ok;
}

void WVRStabilityTest::TracePhase(const std::vector<double>& x, int rich_key, double total, double g) {
  (void)rich_key;
  for (int i = 0; i < n_; ++i) {
    if (z_[i] > 0) Trace(Format("   component %-15.6g", x[i]));
  }
  char buf[128];
  std::snprintf(buf, sizeof buf, "   Phase %.2f %%  G = %-.6g", 100 * total, g);
  Trace(buf);
  Trace("");
}

bool WVRStabilityTest::DistributeComponents(bool with_keys) {
  bool ok = true;
  if (with_keys) {
    ok = DistributeComponent(key1_);
    if (ok) ok = DistributeComponent(key2_);
  }
  for (int pos = 1; pos <= n_ - 2 && ok; ++pos) {
    const int i = order_[pos];
    n_a_[i] = kEmpty;
    ok = DistributeComponent(i);
  }
  double ta = 0, tb = 0;
  for (int i = 0; i < n_; ++i) {
    ta += Amount(n_a_[i]);
    tb += Amount(n_b_[i]);
  }
  total_a_ = ta;
  total_b_ = tb;
  for (int i = 0; i < n_; ++i) {
    x_a_[i] = ta > 0 ? Amount(n_a_[i]) / ta : 0;
    x_b_[i] = tb > 0 ? Amount(n_b_[i]) / tb : 0;
  }
  const double ga = Gibbs(x_a_.data());
  const double gb = Gibbs(x_b_.data());
  split_gibbs_ = ga * ta + gb * tb;
  if (trace_level_ > 0) {
    if (!ok) {
      Trace("wvr::DistributeComponents() Failed");
    } else {
      Trace("wvr::DistributeComponents() Succeeded");
      TracePhase(x_a_, key2_, ta, ga);
      TracePhase(x_b_, key1_, tb, gb);
      Trace(Format("   LL Two Phase G = %-.6g", split_gibbs_));
      Trace(Format("   Source Phase G = %-.6g", feed_gibbs_));
      Trace("");
      Trace(feed_gibbs_ > split_gibbs_
                ? "   ***** gibbs free energy is lower for the current trial phases *****"
                : "   !!!!! gibbs free energy INCREASES after phase split !!!!!");
    }
  }
  return ok;
}

bool WVRStabilityTest::ConcludeSplit(bool* split_found) {
  *split_found = false;
  FindFirstKey();
  if (!FindSecondKey()) return false;
  if (!InitTrialPhases()) return false;
  if (!(total_a_ > 0) || !(total_b_ > 0)) {
    stable_ = true;
    return true;
  }
  if (!DistributeComponents(false)) return false;
  *split_found = true;
  if (trace_level_ > 0) {
    Trace("This concludes the method of Guatam and Seider");
    Trace("");
  }
  return true;
}

bool WVRStabilityTest::IterateSplit() {
  prev_a_ = n_a_;
  prev_b_ = n_b_;
  if (use_accelerator_ && accelerator_) accelerator_->Reset();
  std::vector<double> both(2 * n_), saved(2 * n_);
  iterations_ = 0;
  for (int pass = 0; pass < max_iterations_; ++pass) {
    ++iterations_;
    if (!DistributeComponents(true)) return false;
    if (split_gibbs_ < feed_gibbs_) break;
    double change = 0;
    for (int i = 0; i < n_; ++i) {
      change = std::max(change, std::fabs(Amount(n_a_[i]) - Amount(prev_a_[i])));
      change = std::max(change, std::fabs(Amount(n_b_[i]) - Amount(prev_b_[i])));
    }
    prev_a_ = n_a_;
    prev_b_ = n_b_;
    char buf[64];
    std::snprintf(buf, sizeof buf, " Iteration %d: Max change = %.4f", iterations_, change);
    Trace(buf);
    if (change < tolerance_) break;
    if (use_accelerator_ && accelerator_) {
      for (int i = 0; i < n_; ++i) {
        saved[i] = both[i] = Amount(n_a_[i]);
        saved[n_ + i] = both[n_ + i] = Amount(n_b_[i]);
      }
      if (accelerator_->Accelerate(both.data())) {
        ++accelerations_;
        double sum = 0;
        for (int k = 0; k < 2 * n_; ++k) {
          if (!(z_[k % n_] > 0)) continue;
          if (both[k] < 0) both[k] = saved[k] / 2;
          if (both[k] > 1) both[k] = (saved[k] + 1) / 2;
          sum += both[k];
        }
        double ta = 0, tb = 0;
        for (int i = 0; i < n_; ++i) {
          if (!(z_[i] > 0)) continue;
          n_a_[i] = both[i] * sum;
          n_b_[i] = both[n_ + i] * sum;
          ta += n_a_[i];
          tb += n_b_[i];
        }
        total_a_ = ta;
        total_b_ = tb;
      }
    }
  }
  return true;
}

bool WVRStabilityTest::Test(const double* z, double t, double p, double* out) {
  if (out) *out = kEmpty;
  key1_ = key2_ = iterations_ = -32767;
  feed_gibbs_ = split_gibbs_ = total_a_ = total_b_ = kEmpty;
  fugacity_calls_ = 0;
  accelerations_ = 0;
  stable_ = true;
  if (!z || !(z[0] >= 0) || !(p > 0) || !(t > 0) || !package_) return false;
  t_ = t;
  p_ = p;
  n_ = package_->ComponentCount();
  if (n_ < 2) return false;
  Prepare();
  cached_t_ = kEmpty;
  double sum = 0;
  for (int i = 0; i < n_; ++i) {
    if (!(z[i] >= 0)) return false;
    z_[i] = z[i];
    sum += z[i];
  }
  if (std::fabs(sum - 1) > 1e-6) return false;
  for (int i = 0; i < n_; ++i) {
    if (z_[i] >= 0.999) {
      if (out) *out = 1;
      return true;
    }
  }
  feed_gibbs_ = Gibbs(z_.data());
  bool split_found = false;
  if (!ConcludeSplit(&split_found)) return false;
  if (!split_found) return true;
  if (!IterateSplit()) return false;
  stable_ = !(split_gibbs_ < feed_gibbs_);
  return true;
}

}  // namespace vexor
