#include "cubic_flash_package.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/empty.h"

namespace vexor {

namespace {
constexpr double kR = 8.31432;
constexpr double kTref = 298.15;
constexpr double kPref = 101.325;

bool IsWater(const FlashComponent& c) { return c.id == 19; }
}  // namespace

CubicFlashPackage::CubicFlashPackage(int type_code, std::vector<FlashComponent> components)
    : type_code_(type_code), components_(std::move(components)) {
  const int n = ComponentCount();
  kij_.assign(static_cast<size_t>(n) * n, 0.0);
  ai_.resize(n);
  dai_.resize(n);
  bi_.resize(n);
  scratch_.resize(n);
  scratch2_.resize(n);
  if (type_code_ == kSrk) {
    d1_ = 1.0;
    d2_ = 0.0;
    omega_a_ = 0.42748;
    omega_b_ = 0.08664;
  } else {
    d1_ = 1.0 + std::sqrt(2.0);
    d2_ = 1.0 - std::sqrt(2.0);
    omega_a_ = 0.45724;
    omega_b_ = 0.07780;
  }
  for (int i = 0; i < n; ++i) bi_[i] = omega_b_ * kR * components_[i].tc / components_[i].pc;
}

void CubicFlashPackage::SetKij(int i, int j, double kij) {
  const int n = ComponentCount();
  kij_[i * n + j] = kij;
  kij_[j * n + i] = kij;
  t_cached_ = -1.0;
}

void CubicFlashPackage::PureTerms(double t) {
  if (t == t_cached_) return;
  t_cached_ = t;
  for (int i = 0; i < ComponentCount(); ++i) {
    const FlashComponent& c = components_[i];
    const double w = c.omega;
    const double m = (type_code_ == kSrk)
                         ? 0.480 + 1.574 * w - 0.176 * w * w
                         : (w <= 0.491 ? 0.37464 + 1.54226 * w - 0.26992 * w * w
                                       : 0.379642 + 1.48503 * w - 0.164423 * w * w + 0.016666 * w * w * w);
    const double ac = omega_a_ * kR * kR * c.tc * c.tc / c.pc;
    const double sq = 1.0 + m * (1.0 - std::sqrt(t / c.tc));
    ai_[i] = ac * sq * sq;
    dai_[i] = -ac * sq * m / std::sqrt(t * c.tc);
  }
}

CubicFlashPackage::Mix CubicFlashPackage::Mixture(const double* x, std::vector<double>* sum_xa) const {
  const int n = ComponentCount();
  Mix mix;
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    double ds = 0.0;
    for (int j = 0; j < n; ++j) {
      const double aij = std::sqrt(ai_[i] * ai_[j]) * (1.0 - kij_[i * n + j]);
      s += x[j] * aij;
      ds += x[j] * 0.5 * aij * (dai_[i] / ai_[i] + dai_[j] / ai_[j]);
    }
    if (sum_xa != nullptr) (*sum_xa)[i] = s;
    mix.a += x[i] * s;
    mix.dadt += x[i] * ds;
    mix.b += x[i] * bi_[i];
  }
  return mix;
}

double CubicFlashPackage::SolveZ(double a_red, double b_red, int code) const {
  const double s = d1_ + d2_;
  const double q = d1_ * d2_;
  const double c2 = -(1.0 + b_red - s * b_red);
  const double c1 = a_red + q * b_red * b_red - s * b_red * (1.0 + b_red);
  const double c0 = -(a_red * b_red + q * b_red * b_red * (1.0 + b_red));
  // Depressed cubic.
  const double p3 = c1 - c2 * c2 / 3.0;
  const double q3 = 2.0 * c2 * c2 * c2 / 27.0 - c2 * c1 / 3.0 + c0;
  const double disc = q3 * q3 / 4.0 + p3 * p3 * p3 / 27.0;
  double roots[3];
  int count = 0;
  if (disc > 0.0) {
    const double sq = std::sqrt(disc);
    roots[0] = std::cbrt(-q3 / 2.0 + sq) + std::cbrt(-q3 / 2.0 - sq) - c2 / 3.0;
    count = 1;
  } else {
    const double r = std::sqrt(-p3 / 3.0);
    const double arg = std::clamp(-q3 / (2.0 * r * r * r), -1.0, 1.0);
    const double phi = std::acos(arg);
    for (int k = 0; k < 3; ++k) roots[k] = 2.0 * r * std::cos((phi - 2.0 * M_PI * k) / 3.0) - c2 / 3.0;
    count = 3;
  }
  double best = -1.0;
  for (int k = 0; k < count; ++k) {
    // Polish with Newton.
    double z = roots[k];
    for (int it = 0; it < 3; ++it) {
      const double f = ((z + c2) * z + c1) * z + c0;
      const double df = (3.0 * z + 2.0 * c2) * z + c1;
      if (df == 0.0) break;
      z -= f / df;
    }
    if (!(z > b_red)) continue;
    if (best < 0.0)
      best = z;
    else if (code == kPhaseLiquid)
      best = std::min(best, z);
    else
      best = std::max(best, z);
  }
  if (best < 0.0) best = (code == kPhaseLiquid) ? b_red * 1.0001 : 1.0;
  return best;
}

double CubicFlashPackage::LnPhi(double t, double p, const double* x, int code, double* ln_phi) {
  PureTerms(t);
  const int n = ComponentCount();
  const Mix mix = Mixture(x, &scratch_);
  const double rt = kR * t;
  const double a_red = mix.a * p / (rt * rt);
  const double b_red = mix.b * p / rt;
  const double z = SolveZ(a_red, b_red, code);
  const double l = std::log((z + d1_ * b_red) / (z + d2_ * b_red)) / (d1_ - d2_);
  const double lzb = std::log(z - b_red);
  for (int i = 0; i < n; ++i) {
    const double bb = bi_[i] / mix.b;
    ln_phi[i] = bb * (z - 1.0) - lzb - a_red / b_red * (2.0 * scratch_[i] / mix.a - bb) * l;
  }
  return z;
}

int CubicFlashPackage::PkgFug(double t, double p, const double* const comps[3], double* const ln_f[3],
                              const int codes[3], int root_option) {
  const int n = ComponentCount();
  for (int slot = 0; slot < 3; ++slot) {
    if (codes[slot] == kPhaseAbsent) continue;
    ++fugacity_evaluations_;
    const double* x = comps[slot];
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += x[i];
    if (!(sum > 0.0)) {
      for (int i = 0; i < n; ++i) ln_f[slot][i] = -230.3;
      continue;
    }
    for (int i = 0; i < n; ++i) scratch2_[i] = x[i] / sum;
    LnPhi(t, p, scratch2_.data(), codes[slot] == kPhaseLiquid ? kPhaseLiquid : kPhaseVapour, ln_f[slot]);
    for (int i = 0; i < n; ++i) {
      ln_f[slot][i] = (x[i] < 1e-100) ? -230.3 : ln_f[slot][i] + std::log(x[i] * p);
    }
  }
  return 0;
}

double CubicFlashPackage::InitLnK(int i, double t, double p, int mode) {
  const FlashComponent& c = components_[i];
  return std::log(c.pc / p) + 5.373 * (1.0 + c.omega) * (1.0 - c.tc / t);
}

void CubicFlashPackage::KValue(double t, double p, double* const comps[4], double* ln_k1, double* ln_k2,
                               int flags[3], int mode) {
  const int n = ComponentCount();
  t = std::max(t, 1e-8);
  p = std::max(p, 1e-8);
  const double* z = comps[3];
  if (IsEmpty(ln_k1[0])) {
    // Initial values. A second liquid is attempted only for a feed that holds water and is not pure.
    int present = 0;
    bool water = false;
    for (int i = 0; i < n; ++i) {
      if (z[i] > 1e-30) {
        ++present;
        water = water || (IsWater(components_[i]) && z[i] > 0.0);
      }
    }
    for (int i = 0; i < n; ++i) {
      ln_k1[i] = InitLnK(i, t, p, 1);
      // Water-rich second liquid: water behaves as in liquid 1, the others hardly dissolve.
      ln_k2[i] = IsWater(components_[i]) ? ln_k1[i] : ln_k1[i] + 12.0;
      comps[2][i] = z[i];
    }
    if (!(water && present > 1)) flags[2] = 0;
    return;
  }
  std::vector<double> phi_v(n), phi_l(n);
  auto phase_ln_phi = [&](const double* x, int code, double* out) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += x[i];
    std::vector<double> xn(n);
    for (int i = 0; i < n; ++i) xn[i] = sum > 0.0 ? x[i] / sum : z[i];
    ++fugacity_evaluations_;
    LnPhi(t, p, xn.data(), code, out);
  };
  phase_ln_phi(comps[0], kPhaseVapour, phi_v.data());
  if (flags[1] != 0) {
    phase_ln_phi(comps[1], kPhaseLiquid, phi_l.data());
    for (int i = 0; i < n; ++i) ln_k1[i] = phi_l[i] - phi_v[i];
  }
  if (flags[2] != 0) {
    phase_ln_phi(comps[2], kPhaseLiquid, phi_l.data());
    for (int i = 0; i < n; ++i) ln_k2[i] = phi_l[i] - phi_v[i];
  }
}

void CubicFlashPackage::PhaseProps(double t, double p, const double* x, int code, double* h, double* s,
                                   double* v) {
  PureTerms(t);
  const int n = ComponentCount();
  const Mix mix = Mixture(x, nullptr);
  const double rt = kR * t;
  const double a_red = mix.a * p / (rt * rt);
  const double b_red = mix.b * p / rt;
  const double z = SolveZ(a_red, b_red, code);
  const double l = std::log((z + d1_ * b_red) / (z + d2_ * b_red)) / (mix.b * (d1_ - d2_));
  double h_ig = 0.0;
  double s_ig = 0.0;
  for (int i = 0; i < n; ++i) {
    if (x[i] <= 0.0) continue;
    const double* c = components_[i].cp_ig;
    double hi = 0.0;
    double tk = t;
    double rk = kTref;
    for (int k = 0; k < 5; ++k) {
      hi += c[k] * (tk - rk) / (k + 1);
      tk *= t;
      rk *= kTref;
    }
    // Entropy integral of Cp/T: a0 ln(T/Tref) + sum_k>=1 a_k (T^k - Tref^k) / k.
    double si = c[0] * std::log(t / kTref);
    double tp = 1.0, rp = 1.0;
    for (int k = 1; k < 5; ++k) {
      tp *= t;
      rp *= kTref;
      si += c[k] * (tp - rp) / k;
    }
    h_ig += x[i] * (components_[i].hf_ig + hi);
    s_ig += x[i] * (si - kR * std::log(x[i]));
  }
  s_ig -= kR * std::log(p / kPref);
  *h = h_ig + rt * (z - 1.0) + (t * mix.dadt - mix.a) * l;
  *s = s_ig + kR * std::log(z - b_red) + mix.dadt * l;
  *v = z * rt / p;
}

void CubicFlashPackage::Enth(double t, double p, double* const comps[4], const int flags[3],
                             const double fractions[3], double h[4], double s[4], double cp[4], double v[4]) {
  const int n = ComponentCount();
  h[3] = s[3] = cp[3] = v[3] = 0.0;
  std::vector<double> xn(n);
  for (int k = 0; k < 3; ++k) {
    if (flags[k] == 0) continue;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += comps[k][i];
    for (int i = 0; i < n; ++i) xn[i] = sum > 0.0 ? comps[k][i] / sum : comps[3][i];
    const int code = (k == 0) ? kPhaseVapour : kPhaseLiquid;
    PhaseProps(t, p, xn.data(), code, &h[k], &s[k], &v[k]);
    const double dt = 1e-3 * std::max(1.0, t * 1e-3);
    double hp, hm, sd, vd;
    PhaseProps(t + dt, p, xn.data(), code, &hp, &sd, &vd);
    PhaseProps(t - dt, p, xn.data(), code, &hm, &sd, &vd);
    cp[k] = (hp - hm) / (2.0 * dt);
    const double f = fractions[k];
    h[3] += f * h[k];
    s[3] += f * s[k];
    cp[3] += f * cp[k];
    v[3] += f * v[k];
  }
}

void CubicFlashPackage::Order(double t, double p, double* const comps[4], int flags[3], double fractions[3],
                              int mode) {
  const int n = ComponentCount();
  int present = 0;
  int only = -1;
  for (int k = 0; k < 3; ++k) {
    if (fractions[k] == 0.0) flags[k] = 0;  // a slot with no share of the feed is no phase
    if (flags[k] != 0 && fractions[k] > 0.0) {
      ++present;
      only = k;
    }
  }
  PureTerms(t);
  if (present == 2 && flags[0] != 0 && fractions[0] > 0.0) {
    // Two phases with one in the vapour slot: a slot-0 phase whose volume (on the root it was solved on)
    // lies below the pseudo-critical volume is a liquid and takes the free liquid slot.
    const Mix mix = Mixture(comps[0], nullptr);
    const double rt = kR * t;
    const double z = SolveZ(mix.a * p / (rt * rt), mix.b * p / rt, flags[0]);
    const double vc = (type_code_ == kSrk ? 3.84732 : 3.95137) * mix.b;
    if (z * rt / p < vc) {
      const int free_slot = (flags[1] == 0 || fractions[1] <= 0.0) ? 1 : 2;
      std::swap_ranges(comps[0], comps[0] + n, comps[free_slot]);
      std::swap(fractions[0], fractions[free_slot]);
      flags[free_slot] = kPhaseLiquid;
      flags[0] = 0;
    }
    return;
  }
  if (present != 1) return;
  // A lone phase is the vapour when its volume lies above the pseudo-critical volume of the cubic.
  const Mix mix = Mixture(comps[only], nullptr);
  const double rt = kR * t;
  const double z = SolveZ(mix.a * p / (rt * rt), mix.b * p / rt, only == 0 ? kPhaseVapour : kPhaseLiquid);
  const double v = z * rt / p;
  const double vc = (type_code_ == kSrk ? 3.84732 : 3.95137) * mix.b;
  const int target = (v > vc) ? 0 : 1;
  if (target == only || (only == 2 && target == 1)) return;
  std::swap_ranges(comps[only], comps[only] + n, comps[target]);
  std::swap(fractions[only], fractions[target]);
  flags[target] = (target == 0) ? kPhaseVapour : kPhaseLiquid;
  flags[only] = 0;
}

double CubicFlashPackage::MixtureSaturationTemperature(double p, const double* x) {
  // Bubble temperature of the Wilson K values: sum z K(T) = 1, by bisection on ln T.
  const int n = ComponentCount();
  double lo = std::log(20.0), hi = std::log(3000.0);
  auto f = [&](double lt) {
    const double t = std::exp(lt);
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += x[i] * std::exp(InitLnK(i, t, p, 1));
    return s - 1.0;
  };
  if (f(lo) > 0.0 || f(hi) < 0.0) return kEmpty;
  for (int it = 0; it < 60; ++it) {
    const double mid = 0.5 * (lo + hi);
    if (f(mid) > 0.0)
      hi = mid;
    else
      lo = mid;
  }
  return std::exp(0.5 * (lo + hi));
}

int CubicFlashPackage::GetLnK(double t, double p, const double* x, const double* y, double* ln_k,
                              double* dlnk_dinv_t) {
  const int n = ComponentCount();
  std::vector<double> pl(n), pv(n);
  auto eval = [&](double tt, double* out) {
    LnPhi(tt, p, x, kPhaseLiquid, pl.data());
    LnPhi(tt, p, y, kPhaseVapour, pv.data());
    for (int i = 0; i < n; ++i) out[i] = pl[i] - pv[i];
  };
  if (dlnk_dinv_t) {
    constexpr double kStep = 0.01;
    std::vector<double> hi(n), lo(n);
    eval(t + kStep, hi.data());
    eval(t - kStep, lo.data());
    for (int i = 0; i < n; ++i) dlnk_dinv_t[i] = -t * t * (hi[i] - lo[i]) / (2 * kStep);
  }
  eval(t, ln_k);
  return 0;
}

int CubicFlashPackage::HtDep(double t, double p, const double* x, const double* y, double* a_l, double* b_l,
                             double* a_v, double* b_v) {
  constexpr double kStep = 0.01;
  auto line = [&](const double* c, int code, double* a, double* b) {
    double h, hp, hm, s, v;
    PhaseProps(t, p, c, code, &h, &s, &v);
    PhaseProps(t + kStep, p, c, code, &hp, &s, &v);
    PhaseProps(t - kStep, p, c, code, &hm, &s, &v);
    const double mw = MoleWt(c);
    *b = (hp - hm) / (2 * kStep) / mw;
    *a = h / mw - t * *b;
  };
  line(x, kPhaseLiquid, a_l, b_l);
  line(y, kPhaseVapour, a_v, b_v);
  return 0;
}

}  // namespace vexor
