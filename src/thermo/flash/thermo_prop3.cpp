#include "thermo/flash/thermo_prop3.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/empty.h"
#include "thermo/flash/flash3.h"
#include "thermo/flash/inside_out_flash.h"
#include "thermo/flash/search_steps.h"

namespace vexor {

double ClampFraction(double x) {
  if (x > 1.000001 || x < -1e-6) return kEmpty;
  return std::clamp(x, 0.0, 1.0);
}

namespace {

constexpr long kMaxPasses = 1000000;

}  // namespace

int ThermoProp3(FlashPackage& pkg, double* t, double* p, double* const comps[4], int flags[3],
                double fractions[3], double h[4], double s[4], double cp[4], double v[4], bool solve_t,
                const TpFlashFunction& tp_flash) {
  const int nc = pkg.ComponentCount();
  const int type = pkg.TypeCode();
  const double* z = comps[3];
  auto run_flash = [&](double tt, double pp) {
    if (tp_flash)
      tp_flash(pkg, tt, pp, comps, flags, fractions);
    else
      flash3(pkg, tt, pp, comps, flags, fractions);
  };
  auto enth = [&](double tt, double pp) { pkg.Enth(tt, pp, comps, flags, fractions, h, s, cp, v); };

  // Classification of the feed.
  double solids = 0.0;
  int present = 0;
  double zmax = 0.0;
  for (int i = 0; i < nc; ++i) {
    if (pkg.Component(i).solid)
      solids += z[i];
    else if (z[i] >= 1e-30)
      ++present;
    zmax = std::max(zmax, z[i]);
  }
  const double non_solid = 1.0 - solids;
  const double pure_tol = (type == 250 || type == 251) ? 1e-10 : 1e-8;
  bool pure = present <= 1 || solids >= 1.0;
  int pure_index = -1;
  for (int i = 0; i < nc; ++i) {
    if (pkg.Component(i).solid || z[i] < 1e-30) continue;
    if (std::fabs(z[i] - non_solid) < pure_tol) pure = true;
    if (z[i] > 0.9999) pure_index = i;
  }
  double vf_tol = (type == 250 || type == 251) ? 1e-7 : 1e-4;
  if (zmax > 0.99)
    vf_tol = (type == 250 || type == 251) ? 1e-9 : 1e-8;
  else if (zmax > 0.95)
    vf_tol = (type == 250 || type == 251) ? 1e-8 : 1e-5;

  const double vf_spec = fractions[0];
  const double h_spec = h[3];
  const double s_spec = s[3];
  const bool t_known = !IsEmpty(*t) && !solve_t;
  const bool p_known = !IsEmpty(*p);

  if (t_known && p_known) {
    if (*t <= 0.0 || *p <= 0.0) return -32767;
    run_flash(*t, *p);
    enth(*t, *p);
    return 0;
  }
  enum Spec { kH, kS, kVf } spec;
  if (!IsEmpty(h_spec))
    spec = kH;
  else if (!IsEmpty(s_spec))
    spec = kS;
  else if (!IsEmpty(vf_spec))
    spec = kVf;
  else
    return -32767;
  const bool pressure_mode = !p_known;
  if (pressure_mode && !t_known) return -32767;
  if (!pressure_mode && *p <= 0.0) return -32767;
  if (pressure_mode && *t <= 0.0) return -32767;

  // Inside-out shortcut in temperature mode for a feed that is neither pure nor nearly pure.
  if (!pressure_mode && !pure && pure_index < 0 && (spec == kH || (spec == kVf && vf_spec >= 0.0))) {
    const double t_entry = *t;
    double t_io = solve_t ? t_entry : kEmpty;
    if (spec == kH) fractions[0] = kEmpty;
    if (InsideOutFlash(pkg, &t_io, *p, comps, fractions, h) == 0) {
      *t = t_io;
      if (spec == kVf) {
        flags[0] = kPhaseVapour;
        flags[1] = kPhaseLiquid;
      } else {
        flags[0] = fractions[0] > 0.0 ? kPhaseVapour : kPhaseAbsent;
        flags[1] = fractions[1] > 0.0 ? kPhaseLiquid : kPhaseAbsent;
      }
      flags[2] = fractions[2] > 0.0 ? kPhaseLiquid : kPhaseAbsent;
      enth(*t, *p);
      return 0;
    }
    *t = t_entry;
    fractions[0] = vf_spec;
    h[3] = h_spec;
  }

  // Search settings.
  double x, step, xlo, xhi, lim_lo, lim_hi, tol, slope;
  if (!pressure_mode) {
    x = (solve_t && !IsEmpty(*t) && *t > 0.0) ? *t : 423.0;
    step = 70.0;
    if (type >= 100 || (spec == kVf && vf_spec < 0.0)) step = 35.0;
    if (spec != kVf) step = 115.0;
    xlo = 0.0;
    xhi = 4000.0;
    lim_lo = 1.0;
    lim_hi = 3999.0;
    if (*p > 3000.0 && spec == kVf) {
      step = x / 30.0;
      xlo = 35.0;
      lim_lo = 37.0;
    }
    tol = (type == 250 || type == 251) ? 5e-5 : 0.005;
    slope = 1.0;
  } else {
    x = std::log(100.0);
    step = std::log(1.5);
    xlo = -50.0;
    xhi = 50.0;
    lim_lo = std::log(0.7);
    lim_hi = std::log(3.2e5);
    tol = 1e-4;
    slope = -1.0;
  }
  const double target = spec == kVf ? (vf_spec < 0.0 ? -std::fabs(vf_spec) : std::fabs(vf_spec))
                                    : (spec == kH ? h_spec : s_spec);
  const double abs_vf = std::fabs(vf_spec);
  double xbest = kEmpty;
  double fbest = -1e30;
  bool two_phase_seen = false;
  double two_phase_x = kEmpty;
  double err_best = 1e300, x_err_best = kEmpty;
  auto apply = [&](double u) {
    if (pressure_mode)
      *p = std::exp(u);
    else
      *t = u;
  };
  const double h_tol = (type == 250 || type == 251) ? 0.02 : 0.1;
  bool done = false;
  for (long pass = 0; pass < kMaxPasses; ++pass) {
    if (xhi <= lim_lo || xlo >= lim_hi) return pressure_mode ? -5 : -4;
    apply(x);
    run_flash(*t, *p);
    double f;
    if (spec == kVf) {
      f = vf_spec < 0.0 ? -fractions[0] : fractions[0];
      if (fractions[0] > 0.0 && fractions[0] < 1.0) {
        two_phase_seen = true;
        two_phase_x = x;
      } else if (two_phase_seen && type != 250 && type != 251 && (abs_vf == 1.0 || vf_spec == 0.0)) {
        // An all-liquid or all-vapour point met after the two-phase region counts as on target.
        if ((vf_spec == 0.0 && fractions[0] == 0.0) || (abs_vf == 1.0 && fractions[0] == 1.0)) f = target;
      }
      if (f == 0.0 && fbest < -1e29) fbest = 1e30;
      const double width = xhi - xlo;
      if ((width <= tol && std::fabs(fractions[0] - abs_vf) < 0.5 * vf_tol) || width <= 0.1 * tol) {
        done = true;
        break;
      }
      if (two_phase_seen && std::fabs(fractions[0] - abs_vf) < vf_tol && width <= 0.01) {
        done = true;
        break;
      }
    } else {
      enth(*t, *p);
      f = spec == kH ? h[3] : s[3];
      const double err = std::fabs(f - target);
      if (err < (spec == kH ? h_tol : 0.001)) return 0;
      if (err < err_best) {
        err_best = err;
        x_err_best = x;
      }
      if (xhi - xlo < tol) {
        done = true;
        break;
      }
    }
    SlopeBracketSecantStep(&x, f, target, &xlo, &xhi, &xbest, &fbest, step, slope);
  }
  if (!done) return -3;

  if (spec == kVf) {
    if (two_phase_seen && two_phase_x != x) {
      apply(two_phase_x);
      run_flash(*t, *p);
    }
    if (!pure && (!two_phase_seen || std::fabs(fractions[0] - abs_vf) > 0.5)) {
      double pc_mix = 0.0;
      for (int i = 0; i < nc; ++i) pc_mix += z[i] * pkg.Component(i).pc;
      if (pc_mix <= *p && type != 250 && type != 251) return -3;
    }
    // The specified fraction is taken directly; the phases keep the compositions of the last two-phase flash
    // re-split at that fraction with its K values.
    const double v_flash = fractions[0];
    if (two_phase_seen && flags[0] != 0 && flags[1] != 0 && flags[2] == 0) {
      std::vector<double> k(nc);
      for (int i = 0; i < nc; ++i) k[i] = comps[1][i] > 0.0 ? comps[0][i] / comps[1][i] : 1.0;
      double sy = 0.0, sx = 0.0;
      for (int i = 0; i < nc; ++i) {
        comps[1][i] = z[i] / (1.0 + abs_vf * (k[i] - 1.0));
        comps[0][i] = k[i] * comps[1][i];
        sx += comps[1][i];
        sy += comps[0][i];
      }
      for (int i = 0; i < nc; ++i) {
        comps[1][i] /= sx;
        comps[0][i] /= sy;
      }
    }
    fractions[0] = abs_vf;
    if (v_flash >= 1.0) {
      fractions[1] = 1.0 - abs_vf - fractions[2];
    } else {
      const double scale = (1.0 - abs_vf) / (1.0 - v_flash);
      fractions[1] *= scale;
      fractions[2] *= scale;
    }
    flags[0] = abs_vf > 0.0 || flags[0] ? kPhaseVapour : 0;
    if (fractions[1] > 0.0 || (abs_vf == 0.0 && flags[2] == 0)) flags[1] = kPhaseLiquid;
    enth(*t, *p);
    if (pure_index >= 0 && !pressure_mode &&
        (*p > pkg.Component(pure_index).pc || *t > pkg.Component(pure_index).tc)) {
      return -3;
    }
    return 0;
  }

  // Enthalpy or entropy search collapsed across a phase boundary.
  if (!pure) {
    if (!IsEmpty(x_err_best)) {
      apply(x_err_best);
      run_flash(*t, *p);
      enth(*t, *p);
    }
    return 0;
  }
  // Saturated lever path of a pure feed: mix the saturated vapour and liquid at the boundary.
  double pc_mix = 0.0;
  for (int i = 0; i < nc; ++i) pc_mix += z[i] * pkg.Component(i).pc;
  if (*p > pc_mix && !pressure_mode) return 0;
  double* const c3[4] = {comps[0], comps[1], comps[2], comps[3]};
  for (int i = 0; i < nc; ++i) {
    c3[0][i] = z[i];
    c3[1][i] = z[i];
  }
  int both[3] = {kPhaseVapour, kPhaseLiquid, 0};
  double fr[3] = {0.5, 0.5, 0.0};
  pkg.Enth(*t, *p, c3, both, fr, h, s, cp, v);
  const double value_v = spec == kH ? h[0] : s[0];
  const double value_l = spec == kH ? h[1] : s[1];
  double frac = (target - value_l) / (value_v - value_l);
  if (spec == kH && frac < 0.0) frac = 0.0;
  frac = ClampFraction(frac);
  if (IsEmpty(frac)) return -32767;
  flags[0] = kPhaseVapour;
  flags[1] = kPhaseLiquid;
  flags[2] = 0;
  fractions[0] = frac * non_solid;
  fractions[1] = 1.0 - fractions[0];
  fractions[2] = 0.0;
  pkg.Enth(*t, *p, comps, flags, fractions, h, s, cp, v);
  return 0;
}

}  // namespace vexor
