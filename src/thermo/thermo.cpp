#include "thermo/thermo.h"

#include <cmath>

#include "thermo/eos/pr_derivatives.h"
#include "thermo/eos/pr_library.h"

namespace vexor {

ThermoCurrentState& ThermoState() {
  static ThermoCurrentState state;
  return state;
}

double GasConstantR() { return 8.31432; }

namespace {

double PolishRoot(double z, double c2, double c1, double c0) {
  for (int k = 0; k < 2; ++k) {
    const double f = ((z + c2) * z + c1) * z + c0;
    const double df = (3 * z + 2 * c2) * z + c1;
    if (df == 0 || !std::isfinite(df)) break;
    const double step = f / df;
    if (!std::isfinite(step)) break;
    z -= step;
  }
  return z;
}

}  // namespace

int SolveCubic(double roots[3], double c2, double c1, double c0) {
  const double q = (3 * c1 - c2 * c2) / 9;
  const double r = (9 * c2 * c1 - 27 * c0 - 2 * c2 * c2 * c2) / 54;
  const double d = q * q * q + r * r;
  const double shift = c2 / 3;
  if (d > 0) {
    const double sq = std::sqrt(d);
    const double s = std::cbrt(r + sq);
    const double u = std::cbrt(r - sq);
    roots[0] = PolishRoot(s + u - shift, c2, c1, c0);
    roots[1] = -(s + u) / 2 - shift;
    roots[2] = 0.8660254 * (s - u);
    return 1;
  }
  if (d == 0) {
    const double s = std::cbrt(r);
    roots[0] = 2 * s - shift;
    roots[1] = -s - shift;
    roots[2] = -s - shift;
    return 2;
  }
  const double mq = std::sqrt(-q);
  double arg = r / (mq * mq * mq);
  arg = arg > 1 ? 1 : (arg < -1 ? -1 : arg);
  const double theta = std::acos(arg);
  constexpr double kTwoPiThird = 2.0943951023931957;
  for (int k = 0; k < 3; ++k) {
    roots[k] = PolishRoot(2 * mq * std::cos(theta / 3 + k * kTwoPiThird) - shift, c2, c1, c0);
  }
  return 3;
}

double* CurrentPkgTempArray() {
  ThermoCurrentState& cs = ThermoState();
  if (!cs.pool) {
    static WorkArrayPool fallback;
    if (fallback.ArraySize() < cs.n) fallback.Resize(cs.n);
    cs.pool = &fallback;
  }
  return cs.pool->Take();
}

int CurrentPkgFreeArray(int count) {
  ThermoCurrentState& cs = ThermoState();
  if (cs.pool) cs.pool->Free(count);
  return 0;
}

double IdealGasMixtureProps(double t, const double* x, double* cp, double* h, double* s) {
  const ThermoCurrentState& cs = ThermoState();
  const bool want_cp = cp && IsEmpty(*cp);
  const bool want_h = h && IsEmpty(*h);
  const bool want_s = s && IsEmpty(*s);
  if (!x || (!want_cp && !want_h && !want_s)) return kEmpty;
  constexpr double kTRef = 298.15;
  const double r = GasConstantR();
  const double ln_t = std::log(t);
  double cp_sum = 0, h_sum = 0, s_sum = 0;
  for (int i = 0; i < cs.n; ++i) {
    const double xi = x[i];
    if (xi == 0) continue;
    const CompInfo& c = *cs.cmps[i];
    const double* k = c.idlh;
    const double mw = c.molw;
    if (want_cp) cp_sum += xi * mw * (k[1] + t * (2 * k[2] + t * (3 * k[3] + t * (4 * k[4] + t * 5 * k[5]))));
    if (want_h) {
      auto poly = [k](double tt) {
        return k[0] + tt * (k[1] + tt * (k[2] + tt * (k[3] + tt * (k[4] + tt * k[5]))));
      };
      const double hf = c.htform == -32767.0f ? 0.0 : c.htform;
      h_sum += xi * (mw * (poly(t) - poly(kTRef)) + hf);
    }
    if (want_s) {
      const double si =
          k[1] * ln_t + t * (2 * k[2] + t * (1.5 * k[3] + t * (4.0 / 3.0 * k[4] + t * 1.25 * k[5]))) + k[6];
      s_sum += xi * mw * si;
      if (xi > 0) s_sum -= r * xi * std::log(xi);
    }
  }
  double first = kEmpty;
  if (want_cp) {
    *cp = cp_sum;
    first = cp_sum;
  }
  if (want_h) {
    *h = h_sum;
    if (IsEmpty(first)) first = h_sum;
  }
  if (want_s) {
    *s = s_sum;
    if (IsEmpty(first)) first = s_sum;
  }
  return first;
}

double ThermoMoleWt(const double* x) {
  if (!x || IsEmpty(x[0])) return kEmpty;
  const ThermoCurrentState& cs = ThermoState();
  double mw = 0;
  for (int i = 0; i < cs.n; ++i) mw += x[i] * cs.cmps[i]->molw;
  return mw;
}

// ---- COSTALD ------------------------------------------------------------------------------------------

double CostaldReferenceFunctions(double tr, double* v0, double* vdelta) {
  tr = tr < 0.251 ? 0.251 : (tr > 0.9999 ? 0.9999 : tr);
  const double tau = 1 - tr;
  const double c1 = std::cbrt(tau);
  const double r0 = 1 + c1 * (-1.52816 + c1 * (1.43907 + c1 * (-0.81446 + c1 * 0.190454)));
  const double rd = (-0.296123 + tr * (0.386914 + tr * (-0.0427258 - 0.0480645 * tr))) / (tr - 1.00001);
  if (v0) *v0 = r0;
  if (vdelta) *vdelta = rd;
  return r0;
}

double CostaldDensityFixedParams(double tr) {
  double v0, vd;
  CostaldReferenceFunctions(tr, &v0, &vd);
  return 1 / (0.0994 * v0 * (1 - 0.0074 * vd));
}

double LeeKeslerReducedVapourPressure(double tr, double w) {
  const double ln_tr = std::log(tr);
  const double tr6 = tr * tr * tr * tr * tr * tr;
  const double f0 = 5.92714 - 6.09648 / tr - 1.28862 * ln_tr + 0.169347 * tr6;
  const double f1 = 15.2518 - 15.6875 / tr - 13.4721 * ln_tr + 0.43577 * tr6;
  return std::exp(f0 + w * f1);
}

namespace {

// Saturated COSTALD volume (m3/kgmole) and the compressed-liquid correction of Thomson, Brobst and
// Hankinson, with the saturation pressure from the Lee-Kesler relation.
double CompressedVolume(double t, double p, double tc, double pc, double vstar, double wsrk, double w) {
  const double tr_raw = t / tc;
  double v0, vd;
  CostaldReferenceFunctions(tr_raw, &v0, &vd);
  const double vs = vstar * v0 * (1 - wsrk * vd);
  const double tr = tr_raw < 0.251 ? 0.251 : (tr_raw > 0.9999 ? 0.9999 : tr_raw);
  const double ps = pc * LeeKeslerReducedVapourPressure(tr, w);
  if (p <= ps) return vs;
  const double tau = 1 - tr;
  const double c1 = std::cbrt(tau);
  const double e = std::exp(4.79594 + 0.250047 * wsrk + 1.14188 * wsrk * wsrk);
  const double beta = pc * (-1 + c1 * (-9.070217 + c1 * (62.45326 + c1 * (-135.1102 + c1 * e))));
  const double c = 0.0861488 + 0.0344483 * wsrk;
  const double ratio = (beta + p) / (beta + ps);
  if (!(ratio > 0)) return vs;
  return vs * (1 - c * std::log(ratio));
}

}  // namespace

double CostaldLiquidVolume(double t, double p, double tc, double pc, double vchar, double wsrk, double w) {
  if (IsEmpty(tc) || IsEmpty(pc) || IsEmpty(vchar) || tc <= 0 || pc <= 0 || vchar <= 0) return kEmpty;
  if (IsEmpty(wsrk)) wsrk = w;
  const double v = CompressedVolume(t, p, tc, pc, vchar, wsrk, w);
  return v > 0 ? 1 / v : kEmpty;
}

double CostaldMixtureDensity(double t, double p, const double* x) {
  ThermoCurrentState& cs = ThermoState();
  cs.last_mixture_tr = kEmpty;
  double s1 = 0, s23 = 0, s13 = 0, wm = 0, total = 0;
  for (int i = 0; i < cs.n; ++i) {
    if (x[i] <= 0) continue;
    const CompInfo& c = *cs.cmps[i];
    if (c.type & kCompSolid) continue;
    if (c.vchar == -32767.0f || c.tc == -32767.0f || c.vchar <= 0 || c.tc <= 0) return kEmpty;
    const double ws = c.wsrk == -32767.0f ? c.w : c.wsrk;
    s1 += x[i] * c.vchar;
    s23 += x[i] * std::pow(static_cast<double>(c.vchar), 2.0 / 3.0);
    s13 += x[i] * std::cbrt(static_cast<double>(c.vchar));
    wm += x[i] * ws;
    total += x[i];
  }
  if (total <= 0) return kEmpty;
  s1 /= total;
  s23 /= total;
  s13 /= total;
  wm /= total;
  const double vm = 0.25 * (s1 + 3 * s23 * s13);
  double tcm = 0;
  for (int i = 0; i < cs.n; ++i) {
    if (x[i] <= 0 || (cs.cmps[i]->type & kCompSolid)) continue;
    const double vti = cs.cmps[i]->vchar * static_cast<double>(cs.cmps[i]->tc);
    for (int j = 0; j < cs.n; ++j) {
      if (x[j] <= 0 || (cs.cmps[j]->type & kCompSolid)) continue;
      const double vtj = cs.cmps[j]->vchar * static_cast<double>(cs.cmps[j]->tc);
      tcm += x[i] * x[j] * std::sqrt(vti * vtj);
    }
  }
  tcm /= total * total * vm;
  const double pcm = (0.291 - 0.080 * wm) * GasConstantR() * tcm / vm;
  cs.last_mixture_tr = t / tcm;
  const double v = CompressedVolume(t, p, tcm, pcm, vm, wm, wm);
  return v > 0 ? 1 / v : kEmpty;
}

double AntoineLnVapourPressure(double t, const double* k, double tmin, double tmax, int index) {
  const ThermoCurrentState& cs = ThermoState();
  if (index >= 0 && index < cs.n) {
    if (tmin <= 0) tmin = cs.cmps[index]->boil;
    if (tmax <= 0) tmax = cs.cmps[index]->tc;
  }
  auto f = [k](double tt) {
    return k[0] + k[1] / (tt + k[2]) + k[3] * std::log(tt) + k[4] * std::pow(tt, k[5]);
  };
  auto slope_inv = [&](double tt) {  // d lnP / d(1/T)
    const double dfdt =
        -k[1] / ((tt + k[2]) * (tt + k[2])) + k[3] / tt + k[4] * k[5] * std::pow(tt, k[5] - 1);
    return -tt * tt * dfdt;
  };
  if (tmin > 0 && t < tmin) return f(tmin) + slope_inv(tmin) * (1 / t - 1 / tmin);
  if (tmax > 0 && t > tmax) return f(tmax) + slope_inv(tmax) * (1 / t - 1 / tmax);
  return f(t);
}

// ---- dispatchers --------------------------------------------------------------------------------------

namespace {

bool IsFamily(int code) { return code == 0 || code == 1 || (code >= 29 && code <= 31); }
int Code() { return ThermoState().prop_pkg_type; }
int NoMember() { return Code() == 0 ? -1 : Code(); }
// Enthalpy type codes whose departure lines come from the Lee-Kesler method.
bool IsLeeKeslerEnthalpy(int code) {
  return code == 2 || code == 3 || code == 12 || code == 17 || code == 18;
}

}  // namespace

int ThermoKValueByPkgType(double t, double p, double* const* x, double* const* ln_k, int* codes,
                          int root_option) {
  if (IsFamily(Code())) return PRKValues(t, p, x, ln_k, codes, root_option);
  return NoMember();
}

int ThermoKValue(double t, double p, double* const* x, double* const* ln_k, int* codes, int root_option) {
  if (t < 1e-8) t = 1e-8;
  if (p < 1e-8) p = 1e-8;
  if (IsEmpty(ln_k[0][0]) && x[2] && x[3] && x[2] != x[3]) {
    const int n = ThermoState().n;
    for (int i = 0; i < n; ++i) x[2][i] = x[3][i];
  }
  return ThermoKValueByPkgType(t, p, x, ln_k, codes, root_option);
}

int ThermoLnKByPkgType(double t, double p, const double* x, const double* y, double* ln_k, int root_option) {
  if (IsFamily(Code())) return PRLnK(t, p, x, y, ln_k, root_option);
  return NoMember();
}

int ThermoLnK(double t, double p, const double* x, const double* y, double* ln_k, int root_option) {
  return ThermoLnKByPkgType(t, p, x, y, ln_k, root_option);
}

int ThermoGetLnK(double t, double p, const double* x, const double* y, double* ln_k, double* second, int mode,
                 int root_option) {
  if ((mode == 2 || mode == 4) && second) {
    const int n = ThermoState().n;
    constexpr double kStep = 0.01;
    double* hi = CurrentPkgTempArray();
    double* lo = CurrentPkgTempArray();
    int result = ThermoLnKByPkgType(t + kStep, p, x, y, hi, root_option);
    if (result == 0) result = ThermoLnKByPkgType(t - kStep, p, x, y, lo, root_option);
    if (result == 0) {
      for (int i = 0; i < n; ++i) second[i] = -t * t * (hi[i] - lo[i]) / (2 * kStep);
    }
    CurrentPkgFreeArray(2);
    if (result != 0) return result;
  }
  return ThermoLnKByPkgType(t, p, x, y, ln_k, root_option);
}

int ThermoGetLnBByPkgType(double t, double p, const double* x1, const double* x2, double* ln_b,
                          int root_option) {
  if (IsFamily(Code())) return PRGetLnB(t, p, x1, x2, ln_b, root_option);
  return NoMember();
}

double ThermoInitK(int i, double t, double p, int mode) {
  const int code = Code();
  if (IsFamily(code) || code == 20 || code == 21 || code == 99 || code == 102 || code == 200 || code == 250 ||
      code == 251 || ((code == 8 || code == 9) && mode == 1)) {
    return WilsonLnK(i, t, p, mode);
  }
  return kEmpty;
}

double ThermoDInitK(int i, double t, double p, int mode) {
  return t * t * (ThermoInitK(i, t, p, mode) - ThermoInitK(i, t + 0.01, p, mode)) * 100;
}

int ThermoPkgFug(double t, double p, double* const* x, double* const* ln_f, int* codes, int root_option) {
  ++ThermoState().fugacity_calls;
  if (IsFamily(Code())) return PRFugacity(t, p, x, ln_f, codes, root_option);
  return -3;
}

int ThermoEnthByPkgType(double t, double p, double* const* x, int* codes, const double* frac, double* h,
                        double* s, double* cp, double* v) {
  if (IsFamily(Code())) return PREnth(t, p, x, codes, frac, h, s, cp, v);
  return NoMember();
}

int ThermoEnth(double t, double p, double* const* x, int* codes, const double* frac, double* h, double* s,
               double* cp, double* v) {
  return ThermoEnthByPkgType(t, p, x, codes, frac, h, s, cp, v);
}

int ThermoHtDepByPkgType(double t, double p, const double* x, const double* y, double* a_l, double* b_l,
                         double* a_v, double* b_v) {
  const int code = ThermoState().enth_pkg_type;
  if (IsFamily(code)) return CubicHtDep(t, p, x, y, a_l, b_l, a_v, b_v);
  if (IsLeeKeslerEnthalpy(code) && IsFamily(Code())) return PRHtDep(t, p, x, y, a_l, b_l, a_v, b_v);
  return code == 0 ? -1 : code;
}

int ThermoHtDep(double t, double p, const double* x, const double* y, double* a_l, double* b_l, double* a_v,
                double* b_v) {
  return ThermoHtDepByPkgType(t, p, x, y, a_l, b_l, a_v, b_v);
}

int ThermoHtDep1ByPkgType(double t, double p, const double* x1, const double* x2, double* a1, double* b1,
                          double* a2, double* b2) {
  const int code = ThermoState().enth_pkg_type;
  if (IsFamily(code)) return CubicHtDep1(t, p, x1, x2, a1, b1, a2, b2);
  return code == 0 ? -1 : code;
}

void ThermoGetHt(double t, const double* x, const double* y, double a1, double b1, double a2, double b2,
                 double* h1, double* h2) {
  if (h1) *h1 = ThermoMoleWt(x) * (a1 + b1 * t);
  if (h2) *h2 = ThermoMoleWt(y) * (a2 + b2 * t);
}

int ThermoOrderByPkgType(double t, double p, double* const* x, int* codes, double* frac, int root_option) {
  if (IsFamily(Code())) return PROrder(t, p, x, codes, frac, root_option);
  return NoMember();
}

int ThermoOrder(double t, double p, double* const* x, int* codes, double* frac, int root_option) {
  return ThermoOrderByPkgType(t, p, x, codes, frac, root_option);
}

int ThermoSwapPhases(double* const* x, int* codes, double* frac, double* per_slot, int i, int j) {
  if (IsFamily(Code()) || Code() == 250 || Code() == 251) return PRSwapPhases(x, codes, frac, per_slot, i, j);
  return NoMember();
}

double ThermoLiquidDensityByPkgType(double t, double p, const double* x) {
  if (IsFamily(Code())) return CostaldMixtureDensity(t, p, x);
  return kEmpty;
}

double ThermoLiquidDensity(double t, double p, const double* x) {
  return ThermoLiquidDensityByPkgType(t, p, x);
}

double ThermoViscosityByPkgType(double, double, const double*, double, int) { return kEmpty; }
double ThermoThermalConductivityByPkgType(double, double, const double*, double, int) { return kEmpty; }
double ThermoSurfaceTensionByPkgType(double, const double*, double, const double*, double) { return kEmpty; }
double ThermoMixtureVapourPressure(double p, const double* x) {
  if (ThermoState().n <= 0 || !x) return kEmpty;
  return PRMixtureVapourPressure(p, x);
}

int ThermoLnPhiAnalytic(double t, double p, const double* x, int code, int root_option,
                        FugacityResultRecord* rec) {
  if (!IsFamily(Code())) return 0;
  if (code == 0) return 1;
  return PRFugacityDerivatives(t, p, x, code, root_option, rec);
}

int ThermoPhasePropsByPkgType(double t, double p, const double* x, int code, int root_option,
                              PropertyResultRecord* h, PropertyResultGroup* group) {
  if (!IsFamily(Code())) return 0;
  return PRPropertyDerivatives(t, p, x, code, root_option, h, group);
}

}  // namespace vexor
