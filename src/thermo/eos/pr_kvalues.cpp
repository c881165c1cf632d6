// K values, ln K and initial estimates of the Peng-Robinson family.

#include <cmath>

#include "framework/empty.h"
#include "thermo/eos/pr_internal.h"
#include "thermo/eos/pr_library.h"
#include "thermo/thermo.h"

namespace vexor {

namespace {

bool IsWaterLike(int id) { return id == 19 || id == 29 || id == 30 || id == 54; }
bool IsSourWaterId(int id) {
  return id == 14 || id == 15 || id == 19 || id == 27 || id == 399 || (id >= 700 && id <= 749);
}

}  // namespace

double WilsonLnK(int i, double t, double p, int mode) {
  const CompInfo& c = *ThermoState().cmps[i];
  if (c.type & kCompSolid) return -230.3;
  const double omega = EosAcentricFactor(i);
  const double pc_capped = p > 15000 ? 15000 : p;
  const double ln_k = 5.3727 * (1 + omega) * (1 - c.tc / t) + std::log(c.pc / pc_capped);
  if (IsWaterLike(c.id)) return mode == 1 ? 0.5 * ln_k + 3.912023005 : ln_k;
  if (mode != 2) return ln_k;
  if (c.vc <= 0.25) return std::log(1e6 * p * c.tc / (c.pc * t));
  return (1 + omega) * (1 + omega) * (1 + omega) * std::log(1e6 * (p / c.pc) * (c.tc / t));
}

int PRKValues(double t, double p, double* const* x, double* const* ln_k, int* codes, int root_option) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  LibraryStateBlock& s = PRState();
  ThermoCurrentState& cs = ThermoState();
  auto& recs = PRRecords();
  const int n = PRCount();
  const int code = cs.prop_pkg_type;
  const double* feed = x[3];
  if (IsEmpty(ln_k[0][0])) {
    bool water_like = false;
    bool pure = false;
    bool all_sour = true;
    for (int i = 0; i < n; ++i) {
      if (feed[i] < 1e-30) continue;
      const int id = cs.cmps[i]->id;
      if (IsWaterLike(id)) water_like = true;
      if (feed[i] == 1.0) pure = true;
      if (!IsSourWaterId(id)) all_sour = false;
    }
    const bool sour_set = (code == 8 || code == 9) && all_sour;
    if (!water_like || pure || sour_set) {
      codes[2] = 0;
      s.v[2] = 0;
    }
    for (int i = 0; i < n; ++i) {
      ln_k[0][i] = 0;
      ln_k[1][i] = 0;
      if (feed[i] < 1e-30) continue;
      CompInfo& c = *cs.cmps[i];
      if (c.id == 20 && !PRIsTwu(code) && s.modify_h2_critical) {
        double tc, pc;
        QuantumGasCriticals(20, 2.016, t, &tc, &pc);
        c.tc = ToFloat(tc);
        c.sqrttc = c.tc > 0 ? std::sqrt(c.tc) : 0.0f;
        c.pc = ToFloat(pc);
      }
      ln_k[0][i] = ThermoInitK(i, t, p, 1);
      if (c.id == 19 && sour_set) ln_k[0][i] -= std::log(50.0);
      if (codes[2] != 0) ln_k[1][i] = ThermoInitK(i, t, p, 2);
    }
    return 0;
  }
  for (int slot = 0; slot < 3; ++slot) {
    if (codes[slot] == 0) {
      for (int i = 0; i < n; ++i) recs[i].ln_f[slot] = 0;
      continue;
    }
    PRSolveSlot(slot, codes[slot] == 1 ? 1 : 0, x[slot], root_option);
  }
  for (int i = 0; i < n; ++i) {
    if (feed[i] < 1e-30) continue;
    EosComponentRecord& r = recs[i];
    if (x[0][i] < 1e-100) {
      r.ln_f[0] = x[1][i] >= 1e-100 ? r.ln_f[1] : r.ln_f[2];
    }
    if (codes[1] != 0) {
      if (x[1][i] < 1e-100) r.ln_f[1] = r.ln_f[0];
      ln_k[0][i] += r.ln_f[1] - r.ln_f[0];
    }
    if (codes[2] != 0) {
      if (x[2][i] < 1e-100) r.ln_f[2] = r.ln_f[0];
      ln_k[1][i] += r.ln_f[2] - r.ln_f[0];
    }
  }
  return 0;
}

namespace {

void RatioFromFugacities(const double* a, const double* b, int slot_a, int slot_b, double* out) {
  const auto& recs = PRRecords();
  const int n = PRCount();
  for (int i = 0; i < n; ++i) {
    const bool has_a = a[i] >= 1e-30;
    const bool has_b = b[i] >= 1e-30;
    if (has_a && has_b) {
      out[i] = recs[i].ln_f[slot_a] - recs[i].ln_f[slot_b] + std::log(b[i] / a[i]);
    } else if (has_a) {
      out[i] = std::log(1e-30 / a[i]);
    } else if (has_b) {
      out[i] = std::log(1e30 * b[i]);
    } else {
      out[i] = 0;
    }
  }
}

}  // namespace

int PRLnK(double t, double p, const double* x, const double* y, double* ln_k, int root_option) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  LibraryStateBlock& s = PRState();
  PRSolveSlot(1, 1, x, root_option);
  s.work[6] = s.z[1];
  PRSolveSlot(0, 0, y, root_option);
  s.work[7] = s.z[0];
  RatioFromFugacities(x, y, 1, 0, ln_k);
  return 0;
}

int PRGetLnB(double t, double p, const double* x1, const double* x2, double* ln_b, int root_option) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  LibraryStateBlock& s = PRState();
  PRSolveSlot(1, 1, x1, root_option);
  s.work[7] = s.z[1];
  PRSolveSlot(2, 1, x2, root_option);
  s.work[6] = s.z[2];
  RatioFromFugacities(x1, x2, 1, 2, ln_b);
  return 0;
}

double PRMixtureVapourPressure(double p, const double* x) {
  const ThermoCurrentState& cs = ThermoState();
  double tcm = 0, pcm = 0, tbm = 0;
  for (int i = 0; i < cs.n; ++i) {
    const CompInfo& c = *cs.cmps[i];
    double tc = c.tc, pc = c.pc;
    if (!cs.zero_hc_kij && c.id == 20) {
      tc = 33.44;
      pc = 1315.5;
    } else if (!cs.zero_hc_kij && c.id == 357) {
      tc = 5.19;
      pc = 226.97;
    }
    tcm += x[i] * tc;
    pcm += x[i] * pc;
    tbm += x[i] * c.boil;
  }
  return 1 / (1 / tbm + std::log(p / 101.325) * (1 / tcm - 1 / tbm) / std::log(pcm / 101.325));
}

}  // namespace vexor
