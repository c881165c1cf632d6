// Lee-Kesler corresponding-states departures.

#include "thermo/eos/lee_kesler.h"

#include <cmath>

#include "framework/empty.h"
#include "thermo/thermo.h"

namespace vexor {

namespace {

struct FluidConstants {
  double b1, b2, b3, b4, c1, c2, c3, c4, d1, d2, beta, gamma;
};

constexpr FluidConstants kFluids[2] = {
    {0.1181193, 0.265728, 0.154790, 0.030323, 0.0236744, 0.0186984, 0.0, 0.042724, 0.155488e-4, 0.623689e-4,
     0.65392, 0.060167},
    {0.2026579, 0.331511, 0.027655, 0.203488, 0.0313385, 0.0503618, 0.016901, 0.041577, 0.48736e-4,
     0.0740336e-4, 1.226, 0.03754},
};

// Gas constants of the corresponding-states formulas as the method states them.
constexpr double kRMix = 8.314;
constexpr double kHFactor = 1.8 * 1.986 * 2.3244;
constexpr double kSFactor = 1.986 * 4.18392;
constexpr double kMinExpVolume = 0.05;

struct Coefficients {
  double bb, cc, dd, e4;  // B, C, D and c4 / Tr^3
};

Coefficients Terms(const FluidConstants& k, double tr) {
  const double tr2 = tr * tr, tr3 = tr2 * tr;
  return {k.b1 - k.b2 / tr - k.b3 / tr2 - k.b4 / tr3, k.c1 - k.c2 / tr + k.c3 / tr3, k.d1 + k.d2 / tr,
          k.c4 / tr3};
}

// exp(-gamma / V^2), left out for small volumes where it underflows to nothing.
double ExpTerm(const FluidConstants& k, double v) {
  if (v < kMinExpVolume) return 0.0;
  return std::exp(-k.gamma / (v * v));
}

double Compressibility(const FluidConstants& k, const Coefficients& c, double v) {
  const double v2 = v * v, v5 = v2 * v2 * v;
  const double g = k.gamma / v2;
  return 1 + c.bb / v + c.cc / v2 + c.dd / v5 + c.e4 / v2 * (k.beta + g) * ExpTerm(k, v);
}

// d Pr / d Vr of the equation at constant Tr.
double PressureSlope(const FluidConstants& k, const Coefficients& c, double tr, double v) {
  const double v2 = v * v, v5 = v2 * v2 * v;
  const double g = k.gamma / v2;
  const double ex = ExpTerm(k, v);
  return -tr / v2 *
         (1 + 2 * c.bb / v + 3 * c.cc / v2 + 6 * c.dd / v5 +
          c.e4 / v2 * (3 * k.beta + (5 - 2 * (k.beta + g)) * g) * ex);
}

// Residual in compressibility form, Z(V) - Pr V / Tr, and its volume derivative: scaled alike at low and
// high reduced pressures.
void Residual(const FluidConstants& k, const Coefficients& c, double tr, double pr, double v, double* f,
              double* df) {
  const double z = Compressibility(k, c, v);
  *f = z - pr * v / tr;
  *df = v / tr * PressureSlope(k, c, tr, v) + z / v - pr / tr;
}

bool SolveVolume(const FluidConstants& k, const Coefficients& c, double tr, double pr, double start,
                 double* v_out) {
  constexpr int kMaxSteps = 49;
  constexpr int kMaxHalvings = 50;
  constexpr double kMinVolume = 0.0001;
  double v = start;
  double f, df;
  Residual(k, c, tr, pr, v, &f, &df);
  for (int step = 0; step < kMaxSteps; ++step) {
    double dv = df != 0 ? -f / df : 0.5 * v;
    if (std::fabs(dv) > 0.5 * v) dv = dv > 0 ? 0.5 * v : -0.5 * v;
    double vn = v + dv, fn, dfn;
    if (vn < kMinVolume) vn = kMinVolume;
    Residual(k, c, tr, pr, vn, &fn, &dfn);
    for (int h = 0; h < kMaxHalvings && !(std::fabs(fn) < std::fabs(f)); ++h) {
      dv *= 0.5;
      vn = v + dv;
      if (vn < kMinVolume) vn = kMinVolume;
      Residual(k, c, tr, pr, vn, &fn, &dfn);
    }
    const bool small_residual = f * f <= 1e-9;
    const bool small_step = std::fabs(vn - v) <= 1e-5 * v;
    v = vn;
    f = fn;
    df = dfn;
    if (small_residual || small_step) {
      // One more Newton step from the accepted point settles the last digits.
      if (df != 0) {
        const double last = -f / df;
        if (std::fabs(last) < 0.01 * v) v += last;
      }
      *v_out = v;
      return true;
    }
  }
  *v_out = v;
  return false;
}

}  // namespace

LeeKeslerFluidState LeeKeslerFluid(int fluid, double tr, double pr, int liquid, double vr_start) {
  const FluidConstants& k = kFluids[fluid == kLeeKeslerReferenceFluid ? 1 : 0];
  const Coefficients c = Terms(k, tr);
  LeeKeslerFluidState out;
  double v = 0;
  const double start = liquid ? 0.05 : 10 * tr / pr;
  out.converged = SolveVolume(k, c, tr, pr, start, &v);
  if (!out.converged && vr_start > 0) {
    out.converged = SolveVolume(k, c, tr, pr, liquid ? vr_start : 2 * vr_start, &v);
  }
  const double tr2 = tr * tr, tr3 = tr2 * tr;
  const double v2 = v * v, v5 = v2 * v2 * v;
  const double g = k.gamma / v2;
  const double ex = ExpTerm(k, v);
  const double z = Compressibility(k, c, v);
  const double e = k.c4 / (2 * tr3 * k.gamma) * (k.beta + 1 - (k.beta + 1 + g) * ex);
  out.vr = v;
  out.z = z;
  out.h = tr * (z - 1 - (k.b2 + 2 * k.b3 / tr + 3 * k.b4 / tr2) / (tr * v) -
                (k.c2 - 3 * k.c3 / tr2) / (2 * tr * v2) + k.d2 / (5 * tr * v5) + 3 * e);
  out.s = std::log(z) - (k.b1 + k.b3 / tr2 + 2 * k.b4 / tr3) / v - (k.c1 - 2 * k.c3 / tr3) / (2 * v2) -
          k.d1 / (5 * v5) + 2 * e;
  const double cv = 2 * (k.b3 + 3 * k.b4 / tr) / (tr2 * v) - 3 * k.c3 / (tr3 * v2) - 6 * e;
  const double dp_dt = (1 + (k.b1 + k.b3 / tr2 + 2 * k.b4 / tr3) / v + (k.c1 - 2 * k.c3 / tr3) / v2 +
                        k.d1 / v5 - 2 * k.c4 / (tr3 * v2) * (k.beta + g) * ex) /
                       v;
  const double dp_dv = PressureSlope(k, c, tr, v);
  out.cp = dp_dv != 0 ? cv - 1 - tr * dp_dt * dp_dt / dp_dv : cv - 1;
  return out;
}

double LeeKeslerMixture(const double* x, double* tcm, double* pcm, double* omega_m, bool include_water) {
  const ThermoCurrentState& cs = ThermoState();
  auto member = [&](int i) {
    const CompInfo& c = *cs.cmps[i];
    return x[i] > 1e-7 && !(c.type & kCompSolid) && (include_water || c.id != 19);
  };
  auto vc_root = [&](int i) {
    const CompInfo& c = *cs.cmps[i];
    const double w = c.w;
    return std::cbrt((0.2905 - 0.085 * w) * kRMix * c.tc / c.pc);
  };
  double total = 0, wm = 0;
  for (int i = 0; i < cs.n; ++i) {
    if (!member(i)) continue;
    total += x[i];
    if (cs.cmps[i]->w > 0) wm += x[i] * cs.cmps[i]->w;
  }
  *tcm = *pcm = *omega_m = 0;
  if (total <= 0) return 0;
  wm /= total;
  double vcm = 0, tv = 0;
  for (int i = 0; i < cs.n; ++i) {
    if (!member(i)) continue;
    const double xi = x[i] / total, vi = vc_root(i), sti = std::sqrt(static_cast<double>(cs.cmps[i]->tc));
    for (int j = 0; j < cs.n; ++j) {
      if (!member(j)) continue;
      const double xj = x[j] / total, vj = vc_root(j);
      const double s = vi + vj;
      const double term = xi * xj * s * s * s / 8;
      vcm += term;
      tv += term * sti * std::sqrt(static_cast<double>(cs.cmps[j]->tc));
    }
  }
  *omega_m = wm;
  *tcm = vcm != 0 ? tv / vcm : tv;
  const double pc_num = (0.2905 - 0.085 * wm) * kRMix * *tcm;
  *pcm = vcm != 0 ? pc_num / vcm : pc_num;
  return total;
}

void LeeKeslerDepartures(double t, double p, const double* x, double* h_dep, double* cp_dep, double* s_dep,
                         int liquid, double v_start) {
  *h_dep = *cp_dep = *s_dep = 0;
  double tcm, pcm, wm;
  if (LeeKeslerMixture(x, &tcm, &pcm, &wm, true) <= 0) return;
  double tr = tcm != 0 ? t / tcm : t;
  const double pr = pcm != 0 ? p / pcm : p;
  const bool raised = tr < 0.15;
  if (raised) tr = 0.15;
  double vr_start = 0;
  if (!IsEmpty(v_start) && v_start > 0 && tcm > 0) vr_start = pcm * v_start / (kRMix * tcm);
  const LeeKeslerFluidState f0 = LeeKeslerFluid(kLeeKeslerSimpleFluid, tr, pr, liquid, vr_start);
  const LeeKeslerFluidState fr = LeeKeslerFluid(kLeeKeslerReferenceFluid, tr, pr, liquid, vr_start);
  const double q = wm / kLeeKeslerReferenceOmega;
  *h_dep = tcm * (f0.h + q * (fr.h - f0.h)) * kHFactor;
  *s_dep = (f0.s + q * (fr.s - f0.s) - std::log(p)) * kSFactor;
  *cp_dep = (f0.cp + q * (fr.cp - f0.cp)) * kSFactor;
  if (raised) {
    const double t_low = 0.15 * tcm;
    *h_dep += (t - t_low) * *cp_dep;
    *s_dep += std::log(t / t_low) * *cp_dep;
    double cp_low = kEmpty, cp_t = kEmpty;
    IdealGasMixtureProps(t_low, x, &cp_low, nullptr, nullptr);
    IdealGasMixtureProps(t, x, &cp_t, nullptr, nullptr);
    *cp_dep += cp_low - cp_t;
  }
}

}  // namespace vexor
