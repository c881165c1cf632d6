// Enthalpy, entropy, heat capacity and volume of the Peng-Robinson family, and the linear enthalpy lines.

#include <cmath>

#include "framework/empty.h"
#include "thermo/eos/lee_kesler.h"
#include "thermo/eos/pr_internal.h"
#include "thermo/eos/pr_library.h"
#include "thermo/thermo.h"

namespace vexor {

void PRDepartures(double* cp_dep, double* h_dep, double* s_dep, double v, double a_m, double b_m,
                  const double* x) {
  const LibraryStateBlock& s = PRState();
  if (v <= b_m) {
    *cp_dep = 0;
    *h_dep = 0;
    *s_dep = 0;
    return;
  }
  double da = 0, d2a = 0;
  PRMixtureADerivatives(x, &da, &d2a);
  const double t = s.t;
  const double p = s.p;
  const double r = s.r;
  const double rt = r * t;
  const double d1 = v + s.delta1 * b_m;
  const double d2 = v + s.delta2 * b_m;
  double ratio = d1 / d2;
  if (ratio < 1e-300) ratio = 1e-300;
  const double l = (b_m == 0 || s.delta_diff == 0) ? std::log(ratio) : std::log(ratio) / (b_m * s.delta_diff);
  const double dp_dt = r / (v - b_m) - da / (d1 * d2);
  const double minus_dp_dv =
      rt / ((v - b_m) * (v - b_m)) - a_m * (2 * v + s.delta_sum * b_m) / ((d1 * d2) * (d1 * d2));
  *cp_dep = t * dp_dt * dp_dt / minus_dp_dv - l * t * d2a - r;
  *h_dep = l * (a_m - t * da) + p * v - rt;
  double vr = (v - b_m) / rt;
  if (vr < 1e-300) vr = 1e-300;
  *s_dep = r * std::log(vr) - l * da;
}

void TwuDepartures(double* cp_dep, double* h_dep, double* s_dep, double v, double a_m, double b_m,
                   const double* x) {
  // The alpha derivatives follow the package type code (Twu forms for codes 29 to 31).
  PRDepartures(cp_dep, h_dep, s_dep, v, a_m, b_m, x);
}

namespace {

void Departures(double* cp, double* h, double* s, double v, double a_m, double b_m, const double* x) {
  if (PRIsTwu(ThermoState().prop_pkg_type)) {
    TwuDepartures(cp, h, s, v, a_m, b_m, x);
  } else {
    PRDepartures(cp, h, s, v, a_m, b_m, x);
  }
}

}  // namespace

int PREnth(double t, double p, double* const* x, const int* codes, const double* frac, double* h, double* s,
           double* cp, double* v) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  LibraryStateBlock& st = PRState();
  const int n = PRCount();
  h[3] = s[3] = cp[3] = v[3] = 0;
  for (int slot = 0; slot < 3; ++slot) {
    const int code = codes[slot];
    if (code == kPhaseCodeSkip) continue;
    if (code == kPhaseCodeUnset || (code == 0 && st.v[slot] <= 1e-10)) {
      h[slot] = 0;
      s[slot] = 0;
      cp[slot] = 1;
      v[slot] = 0.018;
    } else {
      const double* xs = x[slot];
      double cp_dep, h_dep, s_dep;
      if (ThermoState().enth_pkg_type == kEnthLeeKesler) {
        const int liquid = (slot == 0 && code == kPhaseCodeVapour) ? 0 : 1;
        LeeKeslerDepartures(t, p, xs, &h_dep, &cp_dep, &s_dep, liquid, st.v[slot]);
      } else {
        Departures(&cp_dep, &h_dep, &s_dep, st.v[slot], st.a_m[slot], st.b_m[slot], xs);
      }
      double cp_ig = kEmpty, h_ig = kEmpty, s_ig = kEmpty;
      IdealGasMixtureProps(t, xs, &cp_ig, &h_ig, &s_ig);
      h[slot] = h_ig + h_dep;
      s[slot] = s_ig + s_dep;
      cp[slot] = cp_ig + cp_dep;
      if (std::fabs(cp[slot] - kEmpty) < 1 && cp[slot] != kEmpty) cp[slot] += 1;
      double vol = st.v[slot];
      bool pure = false;
      for (int i = 0; i < n; ++i) pure = pure || xs[i] == 1.0;
      if (code == 1 || pure) {
        const double rho = ThermoLiquidDensity(t, p, xs);
        if (rho > 0 && code != 4 && slot != 0 && !st.use_eos_liquid_density) {
          const double tr = ThermoState().last_mixture_tr;
          if (st.smooth_liquid_density && !IsEmpty(tr) && tr > 0.95) {
            const double w = 20 * (tr - 0.95);
            vol = w * st.v[slot] + (1 - w) / rho;
          } else {
            vol = 1 / rho;
          }
        }
      }
      v[slot] = vol;
    }
    h[3] += frac[slot] * h[slot];
    s[3] += frac[slot] * s[slot];
    cp[3] += frac[slot] * cp[slot];
    v[3] += frac[slot] * v[slot];
  }
  return 0;
}

namespace {

void LineFromDepartures(double t, const double* x, double cp_dep, double h_dep, double* a, double* b) {
  double cp_ig = kEmpty, h_ig = kEmpty;
  IdealGasMixtureProps(t, x, &cp_ig, &h_ig, nullptr);
  const double mw = ThermoMoleWt(x);
  const double slope = (cp_ig + cp_dep) / mw;
  *b = slope;
  *a = (h_ig + h_dep) / mw - t * slope;
}

void Line(double t, int slot, const double* x, double* a, double* b) {
  const LibraryStateBlock& st = PRState();
  double cp_dep, h_dep, s_dep;
  Departures(&cp_dep, &h_dep, &s_dep, st.v[slot], st.a_m[slot], st.b_m[slot], x);
  LineFromDepartures(t, x, cp_dep, h_dep, a, b);
}

void LeeKeslerLine(double t, double p, int liquid, const double* x, double* a, double* b) {
  double cp_dep, h_dep, s_dep;
  LeeKeslerDepartures(t, p, x, &h_dep, &cp_dep, &s_dep, liquid, 0.0);
  LineFromDepartures(t, x, cp_dep, h_dep, a, b);
}

}  // namespace

int CubicHtDep(double t, double p, const double* x1, const double* x2, double* a1, double* b1, double* a2,
               double* b2) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  Line(t, 1, x1, a1, b1);
  Line(t, 0, x2, a2, b2);
  return 0;
}

int CubicHtDep1(double t, double p, const double* x1, const double* x2, double* a1, double* b1, double* a2,
                double* b2) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  Line(t, 2, x2, a2, b2);
  Line(t, 1, x1, a1, b1);
  return 0;
}

int PRHtDep(double t, double p, const double* x1, const double* x2, double* a1, double* b1, double* a2,
            double* b2) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  LeeKeslerLine(t, p, 1, x1, a1, b1);
  LeeKeslerLine(t, p, 0, x2, a2, b2);
  return 0;
}

}  // namespace vexor
