#include "thermo/flash/inside_out_flash.h"

#include <algorithm>
#include <cmath>

#include "framework/empty.h"
#include "thermo/flash/flash3.h"
#include "thermo/flash/search_steps.h"

namespace vexor {

namespace {

constexpr double kExpClip = 230.3;

double ClipExp(double x) { return std::exp(std::clamp(x, -kExpClip, kExpClip)); }

enum SpecState { kEnthalpySpec = 0, kBoundaryFraction = 1, kFractionSpec = 2 };

}  // namespace

double InsideOutInner(FlashPackage& pkg, const InsideOutModels& m, double ln_sf, double* t,
                      double* const comps[4], double fractions[3], double h[4], double non_solid,
                      double solids_h) {
  const int n = pkg.ComponentCount();
  const double clamped = std::clamp(ln_sf, -100.0, 100.0);
  const double excess = ln_sf - clamped;
  const double s = std::exp(clamped);
  double* y = comps[0];
  double* x1 = comps[1];
  double* x2 = comps[2];
  const double* z = comps[3];
  double vap = 0, liq = 0;
  for (int i = 0; i < n; ++i) {
    const double sa = s * m.alpha[i];
    x1[i] = z[i] / (sa + 1);
    y[i] = sa * x1[i];
    x2[i] = 0;
    vap += y[i];
    liq += x1[i];
  }
  double sum_ax = 0;
  for (int i = 0; i < n; ++i) {
    if (liq > 0) x1[i] /= liq;
    if (vap > 0) y[i] /= vap;
    sum_ax += x1[i] * m.alpha[i];
  }
  fractions[0] = std::clamp(vap, 0.0, 1.0);
  fractions[1] = std::clamp(liq, 0.0, 1.0);
  fractions[2] = 0;
  if (IsEmpty(m.hl0)) return 0;
  double temp = m.b / (m.a - std::log(1 / std::max(sum_ax, 1e-100))) + 20 * excess;
  if (!(temp >= 1)) temp = 1;
  *t = temp;
  h[1] = pkg.MoleWt(x1) * (m.hl0 + m.hl1 * temp);
  h[0] = pkg.MoleWt(y) * (m.hv0 + m.hv1 * temp);
  return h[3] - (fractions[0] * h[0] + fractions[1] * h[1]) * non_solid - solids_h;
}

int FitSimpleModels(FlashPackage& pkg, int mode, double t, double p, const double* x1, const double* y,
                    InsideOutModels* m) {
  const int n = pkg.ComponentCount();
  std::vector<double> ln_k(n), dln_k(n);
  if (pkg.GetLnK(t, p, x1, y, ln_k.data(), dln_k.data()) != 0) return -3;
  int trivial = 1;
  for (int i = 0; i < n; ++i) {
    if (std::fabs(ln_k[i]) > 1e-6) trivial = 0;
  }
  if (trivial && mode >= 0) {
    for (int i = 0; i < n; ++i) {
      ln_k[i] = pkg.InitLnK(i, t, p, 1);
      dln_k[i] = pkg.DInitLnK(i, t, p, 1);
    }
  }
  if (pkg.HtDep(t, p, x1, y, &m->hl0, &m->hl1, &m->hv0, &m->hv1) != 0) return -3;
  const bool had_a = !IsEmpty(m->a);
  double u = had_a ? m->a - m->b / t : kEmpty;
  if (std::abs(mode) != 2 || !had_a) {
    double b = 0;
    for (int i = 0; i < n; ++i) b -= x1[i] * dln_k[i];
    m->b = b;
  }
  if (!had_a) {
    u = 0;
    for (int i = 0; i < n; ++i) {
      const double wx = -x1[i] * dln_k[i];
      if (x1[i] < 1e-30 || wx < 0) continue;
      const double w = std::fabs(m->b) <= 1e-100 ? wx : wx / m->b;
      u += w * ln_k[i];
    }
  }
  m->a = u + m->b / t;
  for (int i = 0; i < n; ++i) m->alpha[i] = ClipExp(ln_k[i] - u);
  return trivial;
}

int CompositionsAlike(int n, const double* a, const double* b) {
  bool all_close = true;
  for (int i = 0; i < n; ++i) {
    if (a[i] > 0 && b[i] > 0 && std::fabs(a[i] - 1) < 1e-8 && std::fabs(b[i] - 1) < 1e-8) return 1;
    if (b[i] > 0) {
      const double r = a[i] / b[i];
      if (!(r > 0.995 && r < 1.005)) all_close = false;
    }
  }
  return all_close ? 1 : 0;
}

int WaterSecondLiquidCheck(FlashPackage& pkg, double t, double p, double* const comps[4], double fractions[3],
                           int* out) {
  *out = 0;
  const int n = pkg.ComponentCount();
  bool water = false;
  for (int i = 0; i < n; ++i) {
    if (pkg.Component(i).id == 19 && comps[3][i] != 0) water = true;
  }
  if (!water) return 0;
  const double v_entry = fractions[0];
  int flags[3] = {0, 0, 0};
  flash3(pkg, t, p, comps, flags, fractions);
  if (fractions[2] > 0) {
    *out = -3;
    return 0;
  }
  fractions[0] = v_entry;
  fractions[1] = 1 - v_entry;
  fractions[2] = 0;
  return 0;
}

namespace {

// Sum over components of |ln f_V - ln f_L1| at the current answer; 0 when a phase is missing or the package
// gives no fugacities.
double FugacityGap(FlashPackage& pkg, double t, double p, double* const comps[4], const double fractions[3]) {
  const double tiny = std::exp(-99.0);
  if (!(fractions[0] > tiny) || !(fractions[1] > tiny)) return 0;
  const int n = pkg.ComponentCount();
  std::vector<double> f0(n), f1(n), f2(n);
  double* ln_f[3] = {f0.data(), f1.data(), f2.data()};
  const double* cc[3] = {comps[0], comps[1], comps[2]};
  const int codes[3] = {kPhaseVapour, kPhaseLiquid, kPhaseAbsent};
  if (pkg.PkgFug(t, p, cc, ln_f, codes, 1) != 0) return 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += std::fabs(f0[i] - f1[i]);
  return sum;
}

constexpr double kFugacityGapLimit = 1e-7;

}  // namespace

int InsideOutFlash(FlashPackage& pkg, double* t, double p, double* const comps[4], double fractions[3],
                   double h[4]) {
  const int n = pkg.ComponentCount();
  const int type = pkg.TypeCode();
  const double e_tol = type == 250 ? 1e-7 : 1e-6;
  if (type == 7) return -3;
  if (pkg.EnthTypeCode() == 3 && type != 3) return -3;
  const double* z = comps[3];
  const double mw = pkg.MoleWt(z);
  double solids = 0;
  for (int i = 0; i < n; ++i) {
    if (pkg.Component(i).solid) solids += z[i];
  }
  // Solids need their own phase properties, which the caller's search provides.
  if (solids > 1e-6) return -3;
  const double non_solid = 1.0;
  const double solids_h = 0.0;

  double temp = *t;
  if (IsEmpty(temp)) temp = pkg.MixtureSaturationTemperature(p, z);
  if (IsEmpty(temp) || !(temp > 0)) return -3;

  // Specification state.
  SpecState state;
  double ln_sf, target_v = 0;
  const double h_spec = h[3];
  if (IsEmpty(fractions[0])) {
    if (IsEmpty(h_spec)) return -3;
    state = kEnthalpySpec;
    fractions[0] = 0.6;
    fractions[1] = 0.4;
    ln_sf = std::log(1.5);
  } else {
    const double v = std::clamp(fractions[0] / (1 - solids), 0.0, 1.0);
    fractions[0] = v;
    fractions[1] = 1 - v;
    if (v == 0 || v == 1) {
      state = kBoundaryFraction;
      ln_sf = v == 0 ? -100 : 100;
    } else {
      state = kFractionSpec;
      target_v = v;
      ln_sf = std::log(v / (1 - v));
    }
  }
  fractions[2] = 0;

  InsideOutModels m;
  m.alpha.resize(n);
  for (int i = 0; i < n; ++i) m.alpha[i] = ClipExp(pkg.InitLnK(i, temp, p, 1));
  InsideOutInner(pkg, m, ln_sf, &temp, comps, fractions, h, non_solid, solids_h);
  int last_fit = FitSimpleModels(pkg, 3, temp, p, comps[1], comps[0], &m);
  if (last_fit < 0) return -3;
  if ((m.hv0 + m.hv1 * temp) - (m.hl0 + m.hl1 * temp) < 100) {
    m.hv0 = 100 + m.hl0 + m.hl1 * temp - m.hv1 * temp;
  }
  if (state == kEnthalpySpec) ln_sf = 0;
  if (state != kEnthalpySpec) h[3] = 0;

  double damping = 1, prev_error = 1e20, step = 20, remembered = ln_sf;
  double t_fit = temp, t_prev = temp;
  int trivial_fits = 0;
  std::vector<double> old_alpha(n);
  bool converged = false;
  double err = 0;
  constexpr int kMaxInner = 200;
  for (int pass = 1;; ++pass) {
    // a. Inner loop on ln(stripping factor).
    double lo = -300, hi = 300, best_x = ln_sf, best_f = 1e30;
    if (state == kFractionSpec) ln_sf = std::log(target_v / (1 - target_v)) + m.a - m.b / temp;
    bool restart = false;
    for (int inner = 0; inner < kMaxInner; ++inner) {
      const double r = InsideOutInner(pkg, m, ln_sf, &temp, comps, fractions, h, non_solid, solids_h);
      err = state == kEnthalpySpec ? -r / mw : 0.0;
      if (std::fabs(err) < 0.0002) break;
      BracketSecantStep(&ln_sf, err, 0.0, &lo, &hi, &best_x, &best_f, step);
      step = std::min(2 * step, 20.0);
      if (ln_sf < -200.01 || ln_sf > 200.01) {
        if (prev_error < e_tol) return -3;
        ln_sf = 0;
        remembered = 20;
        restart = true;
        break;
      }
      if (hi - lo < 1e-8) {
        // The bracket has closed: end on the better of the new point and the best one evaluated.
        const double r2 = InsideOutInner(pkg, m, ln_sf, &temp, comps, fractions, h, non_solid, solids_h);
        err = -r2 / mw;
        if (std::fabs(best_f) < std::fabs(err)) {
          ln_sf = best_x;
          err = -InsideOutInner(pkg, m, ln_sf, &temp, comps, fractions, h, non_solid, solids_h) / mw;
        }
        break;
      }
    }
    if (restart) InsideOutInner(pkg, m, ln_sf, &temp, comps, fractions, h, non_solid, solids_h);
    // b.
    if (temp < 20) return -3;
    // c.
    step = std::clamp(std::fabs(remembered - ln_sf), 0.01, 20.0);
    remembered = ln_sf;
    // d. Refit.
    int mode = 2;
    if (std::fabs(temp - t_fit) > 1 || pass > 25) {
      mode = 3;
      t_fit = temp;
    }
    if (trivial_fits > 3) mode = -mode;
    old_alpha = m.alpha;
    const double old_h[4] = {m.hl0, m.hl1, m.hv0, m.hv1};
    last_fit = FitSimpleModels(pkg, mode, temp, p, comps[1], comps[0], &m);
    if (last_fit < 0) return -3;
    if (last_fit == 1) ++trivial_fits;
    m.hl0 = old_h[0] + damping * (m.hl0 - old_h[0]);
    m.hl1 = old_h[1] + damping * (m.hl1 - old_h[1]);
    m.hv0 = old_h[2] + damping * (m.hv0 - old_h[2]);
    m.hv1 = old_h[3] + damping * (m.hv1 - old_h[3]);
    if (ln_sf > 100) {
      m.hl0 = old_h[0];
      m.hl1 = old_h[1];
    } else if (ln_sf < -100) {
      m.hv0 = old_h[2];
      m.hv1 = old_h[3];
    }
    // e. Bubble-point residual of the refitted models, then alpha damping.
    const double kb = ClipExp(m.a - m.b / temp);
    double g = 1;
    for (int i = 0; i < n; ++i) {
      if (comps[1][i] > 1e-30) g -= kb * m.alpha[i] * comps[1][i];
    }
    for (int i = 0; i < n; ++i) {
      const double old = old_alpha[i];
      const double ratio = std::fabs(old) < 1e-40 ? 1e40 : m.alpha[i] / old;
      if (ratio >= 1e40 && damping >= 1)
        m.alpha[i] = old * 1e40;
      else if (ratio < -1e40 && damping < 1)
        m.alpha[i] = old * 1e-40;
      else
        m.alpha[i] = old * std::pow(ratio, damping);
    }
    // f. Outer error.
    double e = (std::fabs(ln_sf) <= 100 ? g * g : 0.0) + 0.0005 * std::fabs(temp - t_prev);
    if (state == kFractionSpec) e += 0.1 * std::fabs(target_v - fractions[0]);
    t_prev = temp;
    // g. Damping.
    if (e <= prev_error) {
      if (state == kFractionSpec) damping = std::min(1.2 * damping, 5.0);
    } else {
      damping = std::max(0.7 * std::min(damping, 1.0), 0.2);
      if (e > 1e20) return -3;
    }
    prev_error = e;
    // h.
    int water_out = 0;
    WaterSecondLiquidCheck(pkg, temp, p, comps, fractions, &water_out);
    if (water_out == -3) return -3;
    // i. A converged answer must also pass the fugacity acceptance below; until it does the passes go on
    // (the model error e alone allows fugacity mismatches far above that limit).
    if (e < e_tol && std::fabs(err) < 0.002 && std::fabs(ln_sf) > 100 &&
        FugacityGap(pkg, temp, p, comps, fractions) <= kFugacityGapLimit) {
      converged = true;
      break;
    }
    // j.
    if (temp > 3000) return -3;
    // k.
    const double r = InsideOutInner(pkg, m, ln_sf, &temp, comps, fractions, h, non_solid, solids_h);
    const double err2 = state == kEnthalpySpec ? r / mw : 0.0;
    if (e < e_tol && std::fabs(err2) < 0.002 &&
        FugacityGap(pkg, temp, p, comps, fractions) <= kFugacityGapLimit) {
      converged = true;
      break;
    }
    // l.
    if (pass > 51) {
      if (state == kFractionSpec && e < 100 * e_tol && CompositionsAlike(n, comps[0], comps[1])) {
        converged = true;
        break;
      }
      return -3;
    }
  }
  if (!converged) return -3;

  // Acceptance.
  if (last_fit == 1 && !(state == kEnthalpySpec && std::fabs(ln_sf) > 100)) return -3;
  const double tiny = std::exp(-99.0);
  for (int k = 1; k < 3; ++k) {
    if (fractions[k] < tiny) fractions[k] = 0;
  }
  fractions[0] = 1 - fractions[1] - fractions[2];
  if (fractions[0] < tiny) fractions[0] = 0;
  int flags[3] = {fractions[0] > 0 ? kPhaseVapour : kPhaseAbsent,
                  fractions[1] > 0 ? kPhaseLiquid : kPhaseAbsent,
                  fractions[2] > 0 ? kPhaseLiquid : kPhaseAbsent};
  const double reference =
      state == kEnthalpySpec ? h_spec : fractions[0] * h[0] + fractions[1] * h[1] + solids_h;
  if (flags[0] && flags[1] && FugacityGap(pkg, temp, p, comps, fractions) > kFugacityGapLimit) return -3;
  const double v_io = fractions[0];
  const bool liquid_io = flags[1] != 0;
  if (!CompositionsAlike(n, comps[0], comps[1]) || v_io <= 1e-6 || v_io >= 0.99999) {
    double remembered_v = -100;
    if (state == kBoundaryFraction && v_io >= 0.9999999) {
      fractions[0] = kEmpty;
      h[3] = kEmpty;
      flash3(pkg, temp - 1, p, comps, flags, fractions);
      remembered_v = fractions[0];
    }
    fractions[0] = kEmpty;
    h[3] = kEmpty;
    flash3(pkg, temp, p, comps, flags, fractions);
    const double v3 = std::fabs(fractions[0]);
    if (v3 <= 1e-7 && v_io > 1e-7) return -3;
    if (v3 >= 0.9999999 && std::fabs(v_io) < 0.9999999) return -3;
    if (std::fabs(v3 - v_io) > 1e-4) return -3;
    if (std::fabs(v3 - remembered_v) < 1e-5) return -3;
    if (liquid_io && fractions[1] > 0 && fractions[2] > 0) return -3;
  }
  double s[4], cp[4], v[4];
  pkg.Enth(temp, p, comps, flags, fractions, h, s, cp, v);
  if (CompositionsAlike(n, comps[0], comps[1]) && flags[0] && flags[1] && !IsEmpty(h[1]) && h[1] != 0 &&
      std::fabs((h[0] - h[1]) / h[1]) <= 0.01) {
    return -3;
  }
  *t = temp;
  const double dt = cp[3] != 0 ? std::fabs(h[3] - reference) / std::fabs(cp[3]) : 0.0;
  if (type == 999) {
    if (dt > 0.01) {
      h[3] = 0.5 * (h[3] + reference);
      return -3;
    }
  } else if (dt > 0.005) {
    h[3] = reference;
    return -3;
  }
  h[3] = reference;
  return 0;
}

}  // namespace vexor
