// Cubic equation of state of the Peng-Robinson family: temperature terms, phase cubic and fugacities.

#include <cmath>

#include "framework/empty.h"
#include "thermo/eos/pr_internal.h"
#include "thermo/eos/pr_library.h"
#include "thermo/thermo.h"

namespace vexor {

namespace {

// Generalized Twu constants {L, M, N} of alpha0 and alpha1: [code 29, 30, 31][subcritical, supercritical].
constexpr double kTwuGeneral[3][2][2][3] = {
    {{{0.125283, 0.911807, 1.94815}, {0.511614, 0.784054, 2.81252}},
     {{0.401219, 4.96307, -0.2}, {0.024955, 1.248089, -8}}},
    {{{0.141599, 0.919422, 2.496441}, {0.500315, 0.799457, 3.29179}},
     {{0.441411, 6.500018, -0.2}, {0.03258, 1.289098, -8}}},
    {{{0.196545, 0.906437, 1.26251}, {0.704001, 0.790407, 2.13086}},
     {{0.358826, 4.23478, -0.2}, {0.020644, 1.22942, -8}}},
};

struct TwuWaterRow {
  int id;
  int code;
  int terms;
  double c[7];
  double constant;
};

constexpr TwuWaterRow kTwuWater[] = {
    {22, 30, 7, {235.708, -3.33404, 0.0194387, -5.99846e-05, 1.03468e-07, -9.46919e-11, 3.59737e-14}, 0.7636},
    {22,
     29,
     7,
     {355.205, -5.00952, 0.029168, -8.99181e-05, 1.54953e-07, -1.41661e-10, 5.37275e-14},
     0.764436},
    {22,
     31,
     7,
     {186.371, -2.64034, 0.0154089, -4.75633e-05, 8.20406e-08, -7.5066e-11, 2.84984e-14},
     0.761597},
    {1,
     30,
     7,
     {77.6084, -1.10685, 0.00646047, -1.99096e-05, 3.42729e-08, -3.12944e-11, 1.18522e-14},
     0.71779},
    {1,
     29,
     7,
     {51.0341, -0.733975, 0.00429757, -1.3256e-05, 2.28274e-08, -2.08508e-11, 7.90077e-15},
     0.710342},
    {1,
     31,
     7,
     {42.8062, -0.618449, 0.00362734, -1.11933e-05, 1.92775e-08, -1.76098e-11, 6.67388e-15},
     0.706467},
    {2,
     30,
     7,
     {24.1692, -0.351804, 0.00206557, -6.36233e-06, 1.09278e-08, -9.95075e-12, 3.7572e-15},
     0.540715},
    {2,
     29,
     7,
     {21.1429, -0.309267, 0.00181921, -5.60607e-06, 9.63044e-09, -8.77182e-12, 3.31353e-15},
     0.534663},
    {2,
     31,
     7,
     {19.9711, -0.292759, 0.00172343, -5.31161e-06, 9.12448e-09, -8.31127e-12, 3.13995e-15},
     0.531855},
    {3, 30, 6, {-629.042, 9.81558, -0.0612082, 0.000190519, -2.95916e-07, 1.83464e-10}, 0.316643},
    {3, 29, 6, {-609.33, 9.50752, -0.0592854, 0.00018453, -2.86607e-07, 1.77689e-10}, 0.30632},
    {3, 31, 6, {-600.61, 9.37124, -0.0584348, 0.00018188, -2.8249e-07, 1.75135e-10}, 0.301727},
    {20, 30, 4, {-11.3976, 0.0573873, -0.00017031, 1.66323e-07}, 0.314358},
    {20, 29, 4, {-6.00262, 0.0200896, -4.37835e-05, 3.92345e-08}, 0.619071},
    {20, 31, 4, {-5.28409, 0.0173739, -3.15852e-05, 2.4993e-08}, 0.692402},
    {13, 30, 3, {-1.82367, 0.00414083, -4.36913e-06}, 0.772015},
    {13, 29, 3, {-2.03013, 0.00627382, -6.76362e-06}, 0.77531},
    {13, 31, 3, {-2.01897, 0.00640577, -6.0136e-06}, 0.773676},
    {21, 30, 4, {-0.224573, -0.00812759, 2.79491e-05, -2.5893e-08}, 0.757006},
    {21, 29, 4, {-0.959062, -0.00197022, 1.49505e-05, -1.60054e-08}, 0.766092},
    {21, 31, 4, {-1.20936, 0.000234519, 1.01654e-05, -1.2351e-08}, 0.765812},
};

// Twu alpha and its first and second temperature derivatives for {L, M, N} at T with critical tc.
void TwuAlpha(double l, double m, double n, double t, double tc, double* a, double* da, double* d2a) {
  const double tr = t / tc;
  const double nm = n * m;
  const double trnm = std::pow(tr, nm);
  const double alpha = std::pow(tr, n * (m - 1)) * std::exp(l * (1 - trnm));
  const double g = (n * (m - 1) - l * nm * trnm) / t;
  const double dg = (-n * (m - 1) - l * nm * (nm - 1) * trnm) / (t * t);
  *a = alpha;
  *da = alpha * g;
  *d2a = alpha * (g * g + dg);
}

// alpha of a Twu-type component with derivatives.
void TwuComponentAlpha(const CompInfo& c, int code, double t, double* a, double* da, double* d2a) {
  const double tc = c.tc;
  if ((c.id >= 1001 && c.id <= 1999) || IsEmpty(c.L) || IsEmpty(c.M) || IsEmpty(c.N)) {
    const int row = code - 29;
    const int range = tc >= t ? 0 : 1;
    const double* k0 = kTwuGeneral[row][range][0];
    const double* k1 = kTwuGeneral[row][range][1];
    double a0, da0, d2a0, a1, da1, d2a1;
    TwuAlpha(k0[0], k0[1], k0[2], t, tc, &a0, &da0, &d2a0);
    TwuAlpha(k1[0], k1[1], k1[2], t, tc, &a1, &da1, &d2a1);
    const double w = c.w;
    *a = a0 + w * (a1 - a0);
    *da = da0 + w * (da1 - da0);
    *d2a = d2a0 + w * (d2a1 - d2a0);
  } else {
    TwuAlpha(c.L, c.M, c.N, t, tc, a, da, d2a);
  }
}

void RewritePair(int i, int j, double k) {
  auto& m = PRMatrix();
  auto& recs = PRRecords();
  const int lo = i < j ? i : j;
  const int hi = i < j ? j : i;
  m[hi][lo] = ToFloat(k);
  m[lo][hi] = ToFloat(std::sqrt(recs[i].a_c * recs[j].a_c) * (1 - k));
}

}  // namespace

void QuantumGasCriticals(int id, double m, double t, double* tc, double* pc) {
  const double tc0 = id == 20 ? 43.6 : 10.47;
  const double pc0 = id == 20 ? 2046.765 : 675.838;
  *tc = tc0 / (21.8 / (m * t) + 1);
  *pc = pc0 / (44.2 / (m * t) + 1);
}

void PRSetConditions(double t, double p) {
  LibraryStateBlock& s = PRState();
  s.t = t;
  s.p = p;
  s.rt = s.r * t;
  s.p_over_rt = p / s.rt;
  s.p_over_rt2 = s.p_over_rt / s.rt;
}

void UpdateTemperatureTerms() {
  LibraryStateBlock& s = PRState();
  const double t = s.t;
  if (t < 0) return;
  ThermoCurrentState& cs = ThermoState();
  auto& recs = PRRecords();
  auto& m = PRMatrix();
  const int n = s.count < cs.n ? s.count : cs.n;
  const int code = cs.prop_pkg_type;
  s.t_cache = t;
  int water = -1, p54 = -1, p511 = -1;
  for (int i = 0; i < n; ++i) {
    const int id = cs.cmps[i]->id;
    if (id == 19) water = i;
    if (id == 54) p54 = i;
    if (id == 511) p511 = i;
  }
  for (int i = 0; i < n; ++i) {
    CompInfo& c = *cs.cmps[i];
    EosComponentRecord& rec = recs[i];
    if (code == 0 || code == 1 || code == 8 || code == 9) {
      if (!cs.zero_hc_kij && (c.id == 20 || c.id == 357)) {
        double tc, pc;
        QuantumGasCriticals(c.id, c.molw, t, &tc, &pc);
        c.tc = ToFloat(tc);
        c.pc = ToFloat(pc);
        c.sqrttc = c.tc > 0 ? std::sqrt(c.tc) : 0.0f;
        const double rtc = s.r * c.tc;
        rec.b = s.omega_b * rtc / c.pc;
        rec.a_c = s.omega_a * rtc * (rtc / c.pc);
        m[i][i] = ToFloat(rec.a_c);
        for (int j = 0; j < n; ++j) {
          if (j == i) continue;
          const int lo = i < j ? i : j;
          const int hi = i < j ? j : i;
          m[lo][hi] = ToFloat(std::sqrt(rec.a_c * recs[j].a_c) * (1 - m[hi][lo]));
        }
      }
      const double sqrt_tr = std::sqrt(t) / c.sqrttc;
      double sa;
      if (c.id == 19) {
        double kappa, c0;
        if (code == 1 || code == 9) {
          kappa = 0.8978478;
          c0 = 1.017803;
        } else if (sqrt_tr >= 0.922) {
          kappa = 0.878658;
          c0 = 1;
        } else {
          kappa = 0.82154;
          c0 = 1.0085677;
        }
        rec.kappa = kappa;
        s.fug[6] = c0;
        sa = std::fabs(c0 + kappa * (1 - sqrt_tr));
      } else if (c.id == 511 && (code == 0 || code == 8)) {
        const double y = 1 - sqrt_tr;
        sa = std::fabs(1 + y * (1.158801 + y * (0.5902296 - 0.5612935 * y)));
      } else {
        sa = std::fabs(1 + rec.kappa * (1 - sqrt_tr));
      }
      rec.sqrt_alpha = sa;
      rec.a_ij[i] = sa * sa * rec.a_c;
    } else if (PRIsTwu(code)) {
      if (c.type & kCompSolid) continue;
      double a, da, d2a;
      TwuComponentAlpha(c, code, t, &a, &da, &d2a);
      rec.sqrt_alpha = std::sqrt(a);
      rec.a_ij[i] = a * rec.a_c;
    }
  }
  if (n == 1) return;
  if (water >= 0 && !cs.zero_hc_kij) {
    for (int i = 0; i < n; ++i) {
      if (i == water) continue;
      const CompInfo& c = *cs.cmps[i];
      const int lo = i < water ? i : water;
      const int hi = i < water ? water : i;
      double k = m[hi][lo];
      switch (c.id) {
        case 54:
          k = 0.00135 * t - 1.0447;
          break;
        case 511:
          k = 0.00049013 * t - 0.341311;
          break;
        case 13:
          k = -2.238 + 0.0067 * t - 4.686e-06 * t * t;
          break;
        case 14:
          k = -0.5572 + 0.001879 * t - 1.274e-06 * t * t;
          break;
        case 15:
          k = -0.3896 + 0.001565 * t - 1.142e-06 * t * t;
          break;
        case 1:
        case 2:
          if (m[hi][lo] == 0.0f || m[hi][lo] == 0.5f) k = 0.5;
          break;
        default:
          if ((c.type & kCompHc) && (m[hi][lo] == 0.0f || m[hi][lo] == 0.5f)) k = 0.48;
          break;
      }
      if (s.twu_light_flag) {
        for (const TwuWaterRow& row : kTwuWater) {
          if (row.id != c.id || row.code != code) continue;
          if (s.phase_flag > 0) {
            double v = 0, tp = 1;
            for (int q = 0; q < row.terms; ++q) {
              v += row.c[q] * tp;
              tp *= t;
            }
            k = v;
          } else {
            k = row.constant;
          }
          break;
        }
      }
      RewritePair(i, water, k);
    }
  }
  if (p54 >= 0 && !cs.zero_hc_kij) {
    for (int i = 0; i < n; ++i) {
      if (i == p54) continue;
      const int id = cs.cmps[i]->id;
      double g;
      if (id == 16)
        g = -0.19285 - 691.44 / t;
      else if (id == 17)
        g = 0.46717 - 1012.7 / t;
      else if (id == 24)
        g = 0.10433 - 739.91 / t;
      else if (id >= 323 && id <= 325)
        g = -0.08432 - 706.23 / t;
      else
        continue;
      RewritePair(i, p54, std::exp(g));
    }
  }
  if (p511 >= 0 && !cs.zero_hc_kij) {
    for (int i = 0; i < n; ++i) {
      // The pair of the component with itself would overwrite its a_c on the diagonal: left out.
      if (i == p511) continue;
      const CompInfo& c = *cs.cmps[i];
      const int lo = i < p511 ? i : p511;
      const int hi = i < p511 ? p511 : i;
      double k = m[hi][lo];
      if (c.id == 14) k = 0.0005 * t - 0.059075;
      if (c.id == 15) k = 0.035;
      if (c.type & kCompHc) k = 0.4;
      if (c.id == 1) k = t <= 298.15 ? 0.21 : (t >= 323.15 ? 0.25 : 0.0016 * t - 0.26704);
      if (c.id == 16 || c.id == 17 || c.id == 24 || (c.id >= 323 && c.id <= 325)) k = 0.09;
      RewritePair(i, p511, k);
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const double aij = m[i][j] * recs[i].sqrt_alpha * recs[j].sqrt_alpha;
      recs[i].a_ij[j] = aij;
      recs[j].a_ij[i] = aij;
    }
  }
}

void SolvePhaseCubic(double* a_m, double* b_m, double* v, double* z, int liquid, const double* x, double* sum,
                     int root_option) {
  LibraryStateBlock& s = PRState();
  if (s.t != s.t_cache || s.twu_light_flag) {
    s.phase_flag = (s.use_water_gas_kij && liquid > 0) ? 0 : liquid;
    UpdateTemperatureTerms();
  }
  const auto& recs = PRRecords();
  const int n = s.count < ThermoState().n ? s.count : ThermoState().n;
  double bm = 0, am = 0;
  for (int i = 0; i < n; ++i) {
    bm += x[i] * recs[i].b;
    const double* row = recs[i].a_ij.data();
    double si = 0;
    for (int j = 0; j < n; ++j) si += x[j] * row[j];
    sum[i] = si;
    am += x[i] * si;
  }
  const double a = am * s.p_over_rt2;
  const double b = bm * s.p_over_rt;
  const double u = s.delta_sum;
  const double w = s.delta_prod;
  s.a = a;
  s.b = b;
  s.c2 = (u - 1) * b - 1;
  s.c1 = a - b * (u + (u - w) * b);
  s.c0 = -(a * b + w * b * b + w * b * b * b);
  double roots[3];
  const int nroots = SolveCubic(roots, s.c2, s.c1, s.c0);
  double zz;
  if (nroots >= 2) {
    if (liquid == 1) {
      zz = 100;
      for (double r : roots) {
        if (r > b && r < zz) zz = r;
      }
    } else {
      zz = -1;
      for (double r : roots) zz = r > zz ? r : zz;
    }
  } else {
    zz = roots[0];
    if (liquid != 1 && zz < 0.1 && root_option == 1) {
      for (double r : roots) zz = r > zz ? r : zz;
    }
  }
  *a_m = am;
  *b_m = bm;
  *z = zz;
  *v = zz * s.rt / s.p;
}

void LogFugacities(const double* x, double a_m, double b_m, double z, const double* sum, double* ln_f) {
  LibraryStateBlock& s = PRState();
  auto& recs = PRRecords();
  const int n = s.count < ThermoState().n ? s.count : ThermoState().n;
  const double a = s.a;
  const double b = s.b;
  const double dd = s.delta_diff == 0 ? 1 : s.delta_diff;
  s.fug[0] = z - b;
  s.fug[2] = z + s.delta1 * b;
  s.fug[3] = z + s.delta2 * b;
  const double q = -a / (b * dd);
  s.fug[1] = q;
  const double l = std::log(s.fug[2] / s.fug[3]);
  s.fug[4] = l;
  s.fug[5] = l * q;
  const double ln_zb = std::log(z - b);
  const double ln_p = std::log(s.p);
  for (int i = 0; i < n; ++i) {
    const double beta = recs[i].b / b_m;
    const double t_i = 2 * sum[i] / a_m - beta;
    recs[i].fug_term = t_i;
    if (x[i] >= 1e-100) {
      ln_f[i] = std::log(x[i]) + ln_p - ln_zb + beta * (z - 1) - t_i * q * l;
    } else {
      ln_f[i] = -230.3;
    }
  }
}

namespace {

// Solves slot `slot` for composition x (liquid root when `liquid`), stores the sums and ln f per
// component; ln f goes into `out` when given.
void SolveSlot(int slot, int liquid, const double* x, int root_option, double* sum, double* ln_f) {
  LibraryStateBlock& s = PRState();
  auto& recs = PRRecords();
  const int n = s.count < ThermoState().n ? s.count : ThermoState().n;
  SolvePhaseCubic(&s.a_m[slot], &s.b_m[slot], &s.v[slot], &s.z[slot], liquid, x, sum, root_option);
  if (s.v[slot] > s.b_m[slot]) {
    LogFugacities(x, s.a_m[slot], s.b_m[slot], s.z[slot], sum, ln_f);
  } else {
    s.v[slot] = s.b_m[slot];
    for (int i = 0; i < n; ++i) ln_f[i] = 500;
  }
  for (int i = 0; i < n; ++i) {
    recs[i].sum[slot] = sum[i];
    recs[i].ln_f[slot] = ln_f[i];
  }
}

}  // namespace

void PRSolveSlot(int slot, int liquid, const double* x, int root_option) {
  double* sum = CurrentPkgTempArray();
  double* lnf = CurrentPkgTempArray();
  SolveSlot(slot, liquid, x, root_option, sum, lnf);
  CurrentPkgFreeArray(2);
}

int PRFugacity(double t, double p, double* const* x, double* const* ln_f, const int* codes, int root_option) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  LibraryStateBlock& s = PRState();
  auto& recs = PRRecords();
  const int n = s.count < ThermoState().n ? s.count : ThermoState().n;
  double* sum = CurrentPkgTempArray();
  double* lnf = CurrentPkgTempArray();
  for (int slot = 0; slot < 3; ++slot) {
    if (codes[slot] == 0) {
      for (int i = 0; i < n; ++i) recs[i].ln_f[slot] = 0;
      continue;
    }
    SolveSlot(slot, codes[slot] == 1 ? 1 : 0, x[slot], root_option, sum, lnf);
  }
  CurrentPkgFreeArray(2);
  for (int slot = 0; slot < 3; ++slot) {
    if (!ln_f[slot]) continue;
    for (int i = 0; i < n; ++i) ln_f[slot][i] = recs[i].ln_f[slot];
  }
  return 0;
}

int PRPhaseFugacity(double t, double p, const double* x, int slot, int code, double* ln_f) {
  if (!PRCurrentTables() || !PRCurrentTables()->state || slot < 0 || slot > 2) return -3;
  LibraryStateBlock& s = PRState();
  s.r = 8.314;
  PRSetConditions(t, p);
  double* sum = CurrentPkgTempArray();
  SolvePhaseCubic(&s.a_m[slot], &s.b_m[slot], &s.v[slot], &s.z[slot], code == 4 ? 0 : 1, x, sum, 1);
  int result = 0;
  if (s.v[slot] > s.b_m[slot]) {
    LogFugacities(x, s.a_m[slot], s.b_m[slot], s.z[slot], sum, ln_f);
  } else {
    s.v[slot] = s.b_m[slot];
    result = -1;
  }
  CurrentPkgFreeArray(1);
  return result;
}

void PRSqrtAlphaDerivatives(int i, double t, double* s_out, double* ds, double* d2s) {
  const ThermoCurrentState& cs = ThermoState();
  const CompInfo& c = *cs.cmps[i];
  const EosComponentRecord& rec = PRRecords()[i];
  const int code = cs.prop_pkg_type;
  if (PRIsTwu(code)) {
    double a, da, d2a;
    TwuComponentAlpha(c, code, t, &a, &da, &d2a);
    const double s = std::sqrt(a);
    *s_out = s;
    *ds = s > 0 ? da / (2 * s) : 0;
    *d2s = s > 0 ? (d2a - 2 * (*ds) * (*ds)) / (2 * s) : 0;
    return;
  }
  const double sqrt_tc = c.sqrttc;
  const double sqrt_t = std::sqrt(t);
  const double sqrt_tr = sqrt_t / sqrt_tc;
  const double dr = 0.5 / (sqrt_t * sqrt_tc);         // d sqrtTr/dT
  const double d2r = -0.25 / (t * sqrt_t * sqrt_tc);  // d2 sqrtTr/dT2
  double value, dy, d2y;  // value of the form before the absolute value, d/d(sqrtTr), d2/d(sqrtTr)2
  if (c.id == 511 && (code == 0 || code == 8)) {
    const double y = 1 - sqrt_tr;
    value = 1 + y * (1.158801 + y * (0.5902296 - 0.5612935 * y));
    const double dval_dy = 1.158801 + 1.1804592 * y - 1.6838805 * y * y;
    const double d2val_dy2 = 1.1804592 - 3.367761 * y;
    dy = -dval_dy;
    d2y = d2val_dy2;
  } else {
    const double c0 = c.id == 19 ? PRState().fug[6] : 1.0;
    value = c0 + rec.kappa * (1 - sqrt_tr);
    dy = -rec.kappa;
    d2y = 0;
  }
  const double sign = value < 0 ? -1.0 : 1.0;
  *s_out = std::fabs(value);
  *ds = sign * dy * dr;
  *d2s = sign * (d2y * dr * dr + dy * d2r);
}

void PRMixtureADerivatives(const double* x, double* da, double* d2a) {
  const LibraryStateBlock& s = PRState();
  const ThermoCurrentState& cs = ThermoState();
  const auto& recs = PRRecords();
  const auto& m = PRMatrix();
  const int n = s.count < cs.n ? s.count : cs.n;
  const double t = s.t;
  double* sv = CurrentPkgTempArray();
  double* dsv = CurrentPkgTempArray();
  double* d2sv = CurrentPkgTempArray();
  for (int i = 0; i < n; ++i) {
    if (cs.cmps[i]->type & kCompSolid) {
      sv[i] = dsv[i] = d2sv[i] = 0;
      continue;
    }
    PRSqrtAlphaDerivatives(i, t, &sv[i], &dsv[i], &d2sv[i]);
  }
  double first = 0, second = 0;
  int water = -1, p54 = -1, p511 = -1;
  for (int i = 0; i < n; ++i) {
    if (cs.cmps[i]->type & kCompSolid) continue;
    const int id = cs.cmps[i]->id;
    if (id == 19) water = i;
    if (id == 54) p54 = i;
    if (id == 511) p511 = i;
    // diagonal: a_c s^2
    const double ac = recs[i].a_c;
    first += x[i] * x[i] * ac * 2 * sv[i] * dsv[i];
    second += x[i] * x[i] * ac * 2 * (dsv[i] * dsv[i] + sv[i] * d2sv[i]);
    for (int j = i + 1; j < n; ++j) {
      if (cs.cmps[j]->type & kCompSolid) continue;
      const double aij = m[i][j];
      first += 2 * x[i] * x[j] * aij * (dsv[i] * sv[j] + sv[i] * dsv[j]);
      second += 2 * x[i] * x[j] * aij * (d2sv[i] * sv[j] + 2 * dsv[i] * dsv[j] + sv[i] * d2sv[j]);
    }
  }
  if (water >= 0 && !cs.zero_hc_kij) {
    auto slope_term = [&](int other, double dk) {
      const double root = std::sqrt(recs[water].a_c * recs[other].a_c);
      const double g = sv[water] * sv[other];
      const double dg = dsv[water] * sv[other] + sv[water] * dsv[other];
      first += -2 * x[water] * x[other] * dk * root * g;
      second += -2 * x[water] * x[other] * dk * root * 2 * dg;
    };
    if (p511 >= 0) slope_term(p511, 0.00049013);
    if (p54 >= 0) slope_term(p54, 0.00135);
  }
  CurrentPkgFreeArray(3);
  *da = first;
  *d2a = second;
}

}  // namespace vexor
