#include "thermo/flash/equilibrium_flash.h"

#include <algorithm>
#include <cmath>

#include "framework/empty.h"
#include "thermo/flash/local_model_flash.h"
#include "thermo/flash/phase_split.h"
#include "thermo/flash/thermo_prop3.h"

namespace vexor {

EquilibriumFlashClass::EquilibriumFlashClass(FlashPackage* package, const StabilityTest* options)
    : package_(package), options_(options), estimates_(std::make_unique<PhaseEstimateStore>()) {}

EquilibriumFlashClass::~EquilibriumFlashClass() = default;

int EquilibriumFlashClass::SelectKind(bool t, bool p, bool h, bool s, bool vf, bool enthalpy_first) {
  if (enthalpy_first) {
    if (p && h) return kFlashPH;
    if (p && s) return kFlashPS;
    if (t && h) return kFlashTH;
    if (t && s) return kFlashTS;
    if (t && p) return kFlashTP;
    if (p && vf) return kFlashPVF;
    if (t && vf) return kFlashTVF;
    return 0;
  }
  if (p) {
    if (t) return kFlashTP;
    if (h) return kFlashPH;
    if (vf) return kFlashPVF;
    if (s) return kFlashPS;
    return 0;
  }
  if (t) {
    if (h) return kFlashTH;
    if (vf) return kFlashTVF;
    if (s) return kFlashTS;
  }
  return 0;
}

namespace {

// Vapour-liquid split solved to round-off: Rachford-Rice, then Newton steps on the vapour fraction, and
// compositions that close the balance exactly.
void TightTwoPhaseSplit(int nc, double* const comps[4], const double* ln_k, double fr[3]) {
  const double* z = comps[3];
  std::vector<double> k(nc);
  double kmin = 1e300, kmax = 0.0;
  for (int i = 0; i < nc; ++i) {
    k[i] = std::exp(std::clamp(ln_k[i], -230.0, 230.0));
    if (z[i] > 0.0) {
      kmin = std::min(kmin, k[i]);
      kmax = std::max(kmax, k[i]);
    }
  }
  std::vector<double> kc = k;
  double v = RachfordRiceVapourFraction(nc, z, kc.data(), std::clamp(fr[0], 0.0, 1.0));
  if (v > 0.0 && v < 1.0 && kmax > 1.0 && kmin < 1.0) {
    const double vlo = 1.0 / (1.0 - kmax), vhi = 1.0 / (1.0 - kmin);
    for (int it = 0; it < 50; ++it) {
      double f = 0.0, df = 0.0;
      for (int i = 0; i < nc; ++i) {
        if (z[i] <= 0.0) continue;
        const double t = (k[i] - 1.0) / (1.0 + v * (k[i] - 1.0));
        f += z[i] * t;
        df -= z[i] * t * t;
      }
      if (df == 0.0) break;
      double vn = v - f / df;
      if (vn <= vlo || vn >= vhi) vn = 0.5 * (v + (vn <= vlo ? vlo : vhi));
      const bool small = std::fabs(vn - v) < 1e-16;
      v = vn;
      if (small) break;
    }
    v = std::clamp(v, 0.0, 1.0);
  }
  double sx = 0.0, sy = 0.0;
  for (int i = 0; i < nc; ++i) {
    comps[1][i] = z[i] / (1.0 + v * (k[i] - 1.0));
    comps[0][i] = k[i] * comps[1][i];
    sx += comps[1][i];
    sy += comps[0][i];
  }
  for (int i = 0; i < nc; ++i) {
    comps[1][i] /= sx;
    comps[0][i] /= sy;
  }
  fr[0] = v;
  fr[1] = 1.0 - v;
  fr[2] = 0.0;
}

}  // namespace

double EquilibriumFlashClass::RefineIsothermal(double t, double p, double* const comps[4], int flags[3],
                                               double fr[3], int max_it) {
  const int nc = package_->ComponentCount();
  int present = 0;
  for (int k = 0; k < 3; ++k) present += flags[k] != 0 && fr[k] > 0.0;
  if (present < 2) return 0.0;
  if (present == 2 && !(flags[0] != 0 && fr[0] > 0.0))
    return RefineLiquidLiquid(t, p, comps, flags, fr, max_it);
  std::vector<double> lnk1(nc), lnk2(nc), prev1(nc), prev2(nc);
  for (int i = 0; i < nc; ++i) {
    lnk1[i] = (comps[1][i] > 0.0 && comps[0][i] > 0.0) ? std::log(comps[0][i] / comps[1][i]) : 0.0;
    lnk2[i] = (comps[2][i] > 0.0 && comps[0][i] > 0.0) ? std::log(comps[0][i] / comps[2][i]) : 0.0;
  }
  package_->KValue(t, p, comps, lnk1.data(), lnk2.data(), flags, 0);
  double change = 1.0;
  std::vector<unsigned char> solid(nc);
  for (int i = 0; i < nc; ++i) solid[i] = package_->Component(i).solid ? 1 : 0;
  auto split = [&]() {
    if (flags[2] == 0 && flags[0] != 0 && flags[1] != 0)
      TightTwoPhaseSplit(nc, comps, lnk1.data(), fr);
    else
      Mass3(nc, comps, lnk1.data(), lnk2.data(), flags, fr, solid.data());
  };
  for (int it = 0; it < max_it && change > 1e-11; ++it) {
    split();
    prev1 = lnk1;
    prev2 = lnk2;
    package_->KValue(t, p, comps, lnk1.data(), lnk2.data(), flags, 0);
    change = 0.0;
    for (int i = 0; i < nc; ++i) {
      if (comps[3][i] < 1e-30) continue;
      if (flags[1] != 0) change = std::max(change, std::fabs(lnk1[i] - prev1[i]));
      if (flags[2] != 0) change = std::max(change, std::fabs(lnk2[i] - prev2[i]));
    }
  }
  split();
  return change;
}

double EquilibriumFlashClass::RefineLiquidLiquid(double t, double p, double* const comps[4], int flags[3],
                                                 double fr[3], int max_it) {
  // Two liquids and no vapour: the K values of liquid 1 over liquid 2 come straight from the two liquid
  // fugacities (the empty vapour slot gives the package no reference to count ln K from).
  const int nc = package_->ComponentCount();
  std::vector<double> lnk(nc), f0(nc), f1(nc), f2(nc), unused(nc, 0.0);
  for (int i = 0; i < nc; ++i) {
    lnk[i] = (comps[1][i] > 0.0 && comps[2][i] > 0.0) ? std::log(comps[1][i] / comps[2][i]) : 0.0;
  }
  double* const pair[4] = {comps[1], comps[2], unused.data(), comps[3]};
  const double* phases[3] = {unused.data(), comps[1], comps[2]};
  double* lnf[3] = {f0.data(), f1.data(), f2.data()};
  const int codes[3] = {0, kPhaseLiquid, kPhaseLiquid};
  double split_fr[3] = {fr[1], fr[2], 0.0};
  double change = 1.0;
  for (int it = 0; it <= max_it && change > 1e-11; ++it) {
    TightTwoPhaseSplit(nc, pair, lnk.data(), split_fr);
    if (package_->PkgFug(t, p, phases, lnf, codes, 1) != 0) return 1.0;
    change = 0.0;
    for (int i = 0; i < nc; ++i) {
      if (comps[3][i] < 1e-30) continue;
      const double step = f2[i] - f1[i];
      change = std::max(change, std::fabs(step));
      lnk[i] += step;
    }
  }
  flags[0] = 0;
  fr[0] = 0.0;
  fr[1] = split_fr[0];
  fr[2] = split_fr[1];
  return change;
}

double EquilibriumFlashClass::RefineSaturation(double* t, double* p, bool pressure_mode, double vf,
                                               double* const comps[4], int flags[3], double fr[3]) {
  const int nc = package_->ComponentCount();
  const double* z = comps[3];
  std::vector<double> lnk(nc), lnk2(nc), k(nc), prev(nc);
  for (int i = 0; i < nc; ++i) {
    lnk[i] = (comps[1][i] > 0.0 && comps[0][i] > 0.0) ? std::log(comps[0][i] / comps[1][i]) : 0.0;
  }
  int two[3] = {kPhaseVapour, kPhaseLiquid, 0};
  auto split = [&](const std::vector<double>& ln_k) {
    double sx = 0.0, sy = 0.0, g = 0.0;
    for (int i = 0; i < nc; ++i) {
      const double kk = std::exp(ln_k[i]);
      const double d = 1.0 + vf * (kk - 1.0);
      comps[1][i] = z[i] / d;
      comps[0][i] = kk * comps[1][i];
      g += z[i] * (kk - 1.0) / d;
      sx += comps[1][i];
      sy += comps[0][i];
    }
    for (int i = 0; i < nc; ++i) {
      comps[1][i] /= sx;
      comps[0][i] /= sy;
    }
    return g;
  };
  double u = pressure_mode ? std::log(*p) : *t;
  auto set = [&](double uu) {
    if (pressure_mode)
      *p = std::exp(uu);
    else
      *t = uu;
  };
  if (vf > 0.0 && vf < 1.0) {
    // Inside the region: Newton on the variable over fully refined isothermal flashes.
    double miss = 1.0;
    double change = 0.0;
    for (int it = 0; it < 40 && std::fabs(miss) > 1e-11; ++it) {
      set(u);
      change = RefineIsothermal(*t, *p, comps, flags, fr, refine_iterations_);
      miss = fr[0] - vf;
      if (std::fabs(miss) <= 1e-11) break;
      const double du = pressure_mode ? 1e-5 : 1e-3;
      std::vector<double> saved[3] = {std::vector<double>(comps[0], comps[0] + nc),
                                      std::vector<double>(comps[1], comps[1] + nc),
                                      std::vector<double>(comps[2], comps[2] + nc)};
      int saved_flags[3] = {flags[0], flags[1], flags[2]};
      double saved_fr[3] = {fr[0], fr[1], fr[2]};
      set(u + du);
      RefineIsothermal(*t, *p, comps, flags, fr, refine_iterations_);
      const double slope = (fr[0] - vf - miss) / du;
      for (int k = 0; k < 3; ++k) {
        std::copy(saved[k].begin(), saved[k].end(), comps[k]);
        flags[k] = saved_flags[k];
        fr[k] = saved_fr[k];
      }
      if (slope == 0.0 || !std::isfinite(slope)) break;
      const double limit = pressure_mode ? 0.2 : 10.0;
      u -= std::clamp(miss / slope, -limit, limit);
    }
    set(u);
    return std::max(change, std::fabs(miss) > 1e-9 ? std::fabs(miss) : 0.0);
  }
  double change = 1.0;
  double g = 1.0;
  for (int it = 0; it < 200 && (change > 1e-11 || std::fabs(g) > 1e-12); ++it) {
    // Inner: refresh K at the split compositions.
    split(lnk);
    prev = lnk;
    set(u);
    int codes[3] = {two[0], two[1], two[2]};
    package_->KValue(*t, *p, comps, lnk.data(), lnk2.data(), codes, 1);
    change = 0.0;
    for (int i = 0; i < nc; ++i) {
      if (z[i] >= 1e-30) change = std::max(change, std::fabs(lnk[i] - prev[i]));
    }
    g = split(lnk);
    // Outer: Newton on the variable with the K derivative from a small perturbation at fixed compositions.
    const double du = pressure_mode ? 1e-6 : 1e-4 * std::max(1.0, *t / 100.0);
    std::vector<double> lnk_d(nc);
    set(u + du);
    std::copy(lnk.begin(), lnk.end(), lnk_d.begin());
    int codes_d[3] = {two[0], two[1], two[2]};
    package_->KValue(*t, *p, comps, lnk_d.data(), lnk2.data(), codes_d, 1);
    double gd = 0.0;
    for (int i = 0; i < nc; ++i) {
      const double kk = std::exp(lnk_d[i]);
      gd += z[i] * (kk - 1.0) / (1.0 + vf * (kk - 1.0));
    }
    set(u);
    const double dg = (gd - g) / du;
    if (dg == 0.0 || !std::isfinite(dg)) break;
    double du_step = -g / dg;
    const double limit = pressure_mode ? 0.5 : 20.0;
    du_step = std::clamp(du_step, -limit, limit);
    u += du_step;
    set(u);
    if (std::fabs(du_step) > (pressure_mode ? 1e-12 : 1e-9)) change = std::max(change, 1e-10);
  }
  split(lnk);
  flags[0] = kPhaseVapour;
  flags[1] = kPhaseLiquid;
  flags[2] = 0;
  fr[0] = vf;
  fr[1] = 1.0 - vf;
  fr[2] = 0.0;
  return std::max(change, std::fabs(g));
}

void EquilibriumFlashClass::StableTpFlash(FlashPackage& pkg, double t, double p, double* const comps[4],
                                          int flags[3], double fr[3]) {
  flash3(pkg, t, p, comps, flags, fr, &last_info_);
  last_rejected_ = false;
  const int nc = pkg.ComponentCount();
  int present = 0, only = -1;
  for (int k = 0; k < 3; ++k) {
    if (flags[k] != 0 && fr[k] > 0.0) {
      ++present;
      only = k;
    }
  }
  if (present != 1 || options_ == nullptr || options_->test_type_ == StabilityTest::kPackageSpecific) return;
  if (!tester_) tester_ = std::make_unique<PhaseStabilityTester>(package_, t, p);
  int kinds[3] = {0, 0, 0};
  kinds[only] = only == 0 ? kPhaseVapour : kPhaseLiquid;
  tester_->SetConditions(t, p);
  std::fill(tester_->MutableTrialAmounts().begin(), tester_->MutableTrialAmounts().end(), 0.0);
  tester_->BuildInitiators(comps, kinds, 3, *options_, 3);
  const int code = tester_->TestStability(t, p, comps, kinds, 3);
  if (code == 0) return;
  last_rejected_ = true;
  // Re-flash seeded with the trial phase against the phase found.
  const std::vector<double>& w = tester_->TrialAmounts();
  double sw = 0.0;
  for (double a : w) sw += a;
  if (sw <= 0.0) return;
  std::vector<double> trial(nc);
  for (int i = 0; i < nc; ++i) trial[i] = std::max(w[i] / sw, 1e-300);
  const double* phase = comps[only];
  const double* vap = nullptr;
  const double* liq = nullptr;
  if (code == kPhaseVapour && only != 0) {
    vap = trial.data();
    liq = phase;
  } else if (code == kPhaseLiquid && only == 0) {
    vap = phase;
    liq = trial.data();
  } else {
    // Two liquids from one: the trial takes the second-liquid slot.
    std::vector<double> x1(phase, phase + nc);
    for (int i = 0; i < nc; ++i) {
      comps[1][i] = x1[i];
      comps[2][i] = trial[i];
      comps[0][i] = x1[i];
    }
    flags[0] = kPhaseVapour;
    flags[1] = kPhaseLiquid;
    flags[2] = kPhaseLiquid;
    fr[0] = 0.0;
    fr[1] = fr[2] = 0.5;
    RefineIsothermal(t, p, comps, flags, fr, 300);
    return;
  }
  std::vector<double> vy(vap, vap + nc), lx(liq, liq + nc);
  for (int i = 0; i < nc; ++i) {
    comps[0][i] = std::max(vy[i], 1e-300);
    comps[1][i] = std::max(lx[i], 1e-300);
  }
  flags[0] = kPhaseVapour;
  flags[1] = kPhaseLiquid;
  flags[2] = 0;
  fr[0] = fr[1] = 0.5;
  fr[2] = 0.0;
  RefineIsothermal(t, p, comps, flags, fr, 300);
  for (int k = 0; k < 3; ++k) {
    if (fr[k] <= 0.0) flags[k] = 0;
  }
}

int EquilibriumFlashClass::Flash(int kind, FlashCalculation* calc) {
  if (package_ == nullptr || calc == nullptr) return kFlashNotDefinable;
  const int nc = package_->ComponentCount();
  if (static_cast<int>(calc->z.size()) != nc) return kFlashNotDefinable;
  double sum = 0.0;
  for (double zi : calc->z) {
    if (!(zi >= 0.0)) return kFlashNotDefinable;
    sum += zi;
  }
  if (std::fabs(sum - 1.0) > 0.1) {
    estimates_->Reset();
    return kFlashNotDefinable;
  }
  for (double& zi : calc->z) zi /= sum;
  const bool tk = !IsEmpty(calc->t), pk = !IsEmpty(calc->p), hk = !IsEmpty(calc->h), sk = !IsEmpty(calc->s),
             vk = !IsEmpty(calc->vf);
  if (kind == kFlashAuto) kind = SelectKind(tk, pk, hk, sk, vk, enthalpy_first_);
  calc->kind = kind;
  const bool need_t = kind == kFlashTP || kind == kFlashTH || kind == kFlashTS || kind == kFlashTVF;
  const bool need_p = kind == kFlashTP || kind == kFlashPH || kind == kFlashPS || kind == kFlashPVF;
  if (kind < 1 || kind > 7 || (need_t && !(tk && calc->t > 0.0)) || (need_p && !(pk && calc->p > 0.0)) ||
      ((kind == kFlashPH || kind == kFlashTH) && !hk) || ((kind == kFlashPS || kind == kFlashTS) && !sk) ||
      ((kind == kFlashPVF || kind == kFlashTVF) && !vk)) {
    estimates_->Reset();
    return kFlashNotDefinable;
  }
  for (auto& x : calc->x) x.assign(nc, 0.0);
  double* comps[4] = {calc->x[0].data(), calc->x[1].data(), calc->x[2].data(), calc->z.data()};
  double t = need_t ? calc->t : kEmpty;
  double p = need_p ? calc->p : kEmpty;
  double* h = calc->h_phase;
  double* s = calc->s_phase;
  for (int k = 0; k < 4; ++k) h[k] = s[k] = calc->cp_phase[k] = calc->v_phase[k] = kEmpty;
  double* fr = calc->fractions;
  fr[0] = kEmpty;
  if (kind == kFlashPH || kind == kFlashTH) h[3] = calc->h;
  if (kind == kFlashPS || kind == kFlashTS) s[3] = calc->s;
  if (kind == kFlashPVF || kind == kFlashTVF) fr[0] = calc->vf;
  bool any_rejected = false;
  TpFlashFunction tp = [this, &any_rejected](FlashPackage& pkg, double tt, double pp, double* const c[4],
                                             int f[3], double r[3]) {
    StableTpFlash(pkg, tt, pp, c, f, r);
    any_rejected = last_rejected_;
  };
  // An entropy flash at given pressure starts its temperature search from the local-model estimate when
  // that flash succeeds (feeds without solids only).
  bool solve_t = false;
  if (kind == kFlashPS) {
    double solids = 0.0;
    for (int i = 0; i < nc; ++i) {
      if (package_->Component(i).solid) solids += calc->z[i];
    }
    if (solids <= 1e-6) {
      std::vector<double> ly(nc), lx1(nc), lx2(nc), lz(calc->z);
      double* lcomps[4] = {ly.data(), lx1.data(), lx2.data(), lz.data()};
      double lfr[3] = {kEmpty, 0.0, 0.0};
      double ls[4] = {kEmpty, kEmpty, kEmpty, calc->s};
      double lt = kEmpty, lp = p;
      LocalPSFlash local(package_);
      if (local.Flash(&lt, &lp, lcomps, lfr, nullptr, ls, nullptr, 0) == 1) {
        t = lt;
        solve_t = true;
      }
    }
  }
  const int result = ThermoProp3(*package_, &t, &p, comps, calc->flags, fr, h, s, calc->cp_phase,
                                 calc->v_phase, solve_t, tp);
  calc->prop3_result = result;
  calc->flash3_at_cap = last_info_.at_cap;
  calc->stability_rejected = any_rejected;
  if (result != 0) {
    estimates_->Reset();
    return result == -32767 ? kFlashNotDefinable : kFlashNotConverged;
  }
  // Final refinement to tight fugacity equality.
  const bool vf_kind = kind == kFlashPVF || kind == kFlashTVF;
  int present = 0;
  for (int k = 0; k < 3; ++k) {
    if (calc->flags[k] != 0 && fr[k] > 0.0)
      ++present;
    else
      fr[k] = 0.0;
  }
  if (vf_kind && calc->flags[2] == 0) {
    calc->residual = RefineSaturation(&t, &p, kind == kFlashTVF, std::fabs(calc->vf), comps, calc->flags, fr);
  } else if (present >= 2) {
    calc->residual = RefineIsothermal(t, p, comps, calc->flags, fr, refine_iterations_);
  }
  package_->Enth(t, p, comps, calc->flags, fr, h, s, calc->cp_phase, calc->v_phase);
  if (sorter_ != nullptr) {
    // Phase records in the flash's order; the sorter reorders them and the answer follows.
    FlashRequest records[3];
    FlashRequest* order[3];
    for (int k = 0; k < 3; ++k) {
      records[k].kind = k == 0 ? FlashRequest::kVapour : FlashRequest::kLiquid;
      if (k == 0 && !(calc->flags[0] != 0 && fr[0] > 0.0)) records[k].kind = FlashRequest::kNone;
      records[k].fraction = fr[k];
      records[k].composition = comps[k];
      order[k] = &records[k];
    }
    sorter_->SortPhases(order);
    std::vector<double> xs[3];
    int flags[3];
    double frs[3], hs[3], ss[3], cps[3], vs[3];
    for (int k = 0; k < 3; ++k) {
      const int from = static_cast<int>(order[k] - records);
      xs[k] = calc->x[from];
      flags[k] = calc->flags[from];
      frs[k] = fr[from];
      hs[k] = h[from];
      ss[k] = s[from];
      cps[k] = calc->cp_phase[from];
      vs[k] = calc->v_phase[from];
    }
    for (int k = 0; k < 3; ++k) {
      calc->x[k] = xs[k];
      calc->flags[k] = flags[k];
      fr[k] = frs[k];
      h[k] = hs[k];
      s[k] = ss[k];
      calc->cp_phase[k] = cps[k];
      calc->v_phase[k] = vs[k];
    }
  }
  calc->t = t;
  calc->p = p;
  calc->vf = fr[0];
  calc->h = h[3];
  calc->s = s[3];
  estimates_->Reset();
  if (calc->residual > 1e-6 || !std::isfinite(calc->residual)) return kFlashNotConverged;
  return kFlashOk;
}

}  // namespace vexor
