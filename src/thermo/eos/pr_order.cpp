// Phase order and phase swap of the Peng-Robinson family.

#include <cmath>
#include <utility>

#include "thermo/eos/pr_internal.h"
#include "thermo/eos/pr_library.h"
#include "thermo/thermo.h"

namespace vexor {

int PRSwapPhases(double* const* x, int* codes, double* frac, double* per_slot, int i, int j) {
  if (i < 0 || j < 0 || i > 2 || j > 2 || i == j) return 0;
  const int n = ThermoState().n;
  if (x && x[i] && x[j]) {
    for (int k = 0; k < n; ++k) std::swap(x[i][k], x[j][k]);
  }
  if (codes) std::swap(codes[i], codes[j]);
  if (frac) std::swap(frac[i], frac[j]);
  if (per_slot) std::swap(per_slot[i], per_slot[j]);
  if (PRCurrentTables() && PRCurrentTables()->state) {
    LibraryStateBlock& s = PRState();
    std::swap(s.b_m[i], s.b_m[j]);
    std::swap(s.a_m[i], s.a_m[j]);
    std::swap(s.v[i], s.v[j]);
    std::swap(s.z[i], s.z[j]);
    for (EosComponentRecord& r : PRRecords()) {
      std::swap(r.sum[i], r.sum[j]);
      std::swap(r.ln_f[i], r.ln_f[j]);
    }
  }
  return 0;
}

namespace {

void SolveStored(int slot, int liquid, const double* x, int root_option) {
  LibraryStateBlock& s = PRState();
  double* sum = CurrentPkgTempArray();
  SolvePhaseCubic(&s.a_m[slot], &s.b_m[slot], &s.v[slot], &s.z[slot], liquid, x, sum, root_option);
  auto& recs = PRRecords();
  const int n = PRCount();
  for (int i = 0; i < n; ++i) recs[i].sum[slot] = sum[i];
  CurrentPkgFreeArray(1);
}

// Moves slot `from` into slot `to` (a liquid), solving `to` again.
void Merge(double* const* x, int* codes, double* frac, int from, int to, int root_option) {
  const int n = PRCount();
  const double total = frac[from] + frac[to];
  if (total > 0) {
    for (int i = 0; i < n; ++i) x[to][i] = (x[to][i] * frac[to] + x[from][i] * frac[from]) / total;
  }
  SolveStored(to, 1, x[to], root_option);
  codes[from] = 0;
  frac[to] = total;
  frac[from] = 0;
}

// Slot 0 (a liquid) moves to liquid 1 and the liquid of slot 1 to liquid 2; slot 0 ends empty.
void MoveToLiquidSlots(double* const* x, int* codes, double* frac, double* rho) {
  ThermoSwapPhases(x, codes, frac, rho, 2, 1);
  ThermoSwapPhases(x, codes, frac, rho, 0, 1);
}

bool IsWaterSet(int id) { return id == 19 || id == 29 || id == 30 || id == 54; }

}  // namespace

int PROrder(double t, double p, double* const* x, int* codes, double* frac, int root_option) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return -3;
  PRSetConditions(t, p);
  LibraryStateBlock& s = PRState();
  const ThermoCurrentState& cs = ThermoState();
  const int n = PRCount();
  for (int k = 0; k < 3; ++k) {
    if (frac[k] == 0) codes[k] = 0;
  }
  for (int a = 0; a < 2; ++a) {
    if (codes[a] == 0) continue;
    for (int b = 2; b > a; --b) {
      if (codes[b] == 0) continue;
      if (!(std::fabs(s.z[a] - s.z[b]) <= 0.0001 || codes[a] == codes[b])) continue;
      bool same = true;
      for (int i = 0; i < n && same; ++i) same = std::fabs(x[a][i] - x[b][i]) <= 0.001;
      if (!same) continue;
      codes[b] = 0;
      frac[a] += frac[b];
      frac[b] = 0;
    }
  }
  double rho[3];
  for (int k = 0; k < 3; ++k) {
    if (codes[k] == 0) {
      rho[k] = 1e30;
      frac[k] = 0;
    } else if (s.v[k] > 0) {
      double mw = 0;
      for (int i = 0; i < n; ++i) mw += cs.cmps[i]->molw * x[k][i];
      rho[k] = mw / s.v[k];
    } else {
      s.v[k] = 1e-10;
      rho[k] = 1e30;
      codes[k] = 0;
      frac[k] = 0;
    }
  }
  if (codes[0] != 0) {
    frac[0] = 1 - frac[1] - frac[2];
  } else if (codes[1] != 0) {
    frac[1] = 1 - frac[0] - frac[2];
  } else {
    frac[2] = 1;
  }
  for (int i = 0; i < 2; ++i) {
    for (int j = 2; j > i; --j) {
      if (rho[j] < rho[i]) {
        if (codes[i] == 4) codes[i] = 1;
        ThermoSwapPhases(x, codes, frac, rho, i, j);
      }
    }
  }
  if (codes[0] != 0) {
    const double z = s.z[0];
    const double a = s.a_m[0] * s.p_over_rt2;
    const double b = s.b_m[0] * s.p_over_rt;
    const int code = cs.prop_pkg_type;
    const bool pr_form = code == 0 || code == 8;
    const double r = s.r;
    double fp, x_comp, g, v_star;
    if (pr_form)
      fp = 3 * z * z - 2 * (1 - b) * z + a - 2 * b - 3 * b * b;
    else
      fp = 3 * z * z - 2 * z + a - b - b * b;
    const double d = z * fp;
    if (std::fabs(d) <= 1e-30) {
      x_comp = 1 / p;
    } else if (pr_form) {
      x_comp = (((z * b + a - 6 * b * b - 2 * b) * z - (2 * a - 2 * b - 3 * b * b) * b) / d + 1) / p;
    } else {
      x_comp = (1 - (2 * a * b + (2 * b * b + b - a) * z) / d) / p;
    }
    const double ap = r * r * a * t * t / (1000 * p);
    const double bp = r * b * t / (1000 * p);
    if (pr_form) {
      v_star = 3.95137 * bp;
      const double den = v_star * v_star + 2 * bp * v_star - bp * bp;
      g = 2 * (bp + v_star) * ap / (den * den) - r * t / ((v_star - bp) * (v_star - bp));
    } else {
      v_star = 3.84732 * bp;
      g = (2 * v_star + bp) * ap / ((v_star + bp) * (v_star + bp) * v_star * v_star) -
          r * t / ((v_star - bp) * (v_star - bp));
    }
    auto sums = [&](int slot, double* water, double* hc) {
      *water = 0;
      *hc = 0;
      if (codes[slot] == 0 && slot != 0) return;
      for (int i = 0; i < n; ++i) {
        if (IsWaterSet(cs.cmps[i]->id)) *water += x[slot][i];
        if (cs.cmps[i]->type & kCompHc) *hc += x[slot][i];
      }
    };
    if (g <= 0) {
      if (z >= 0.3 && x_comp >= 0.75 / p) {
        codes[0] = 4;
      } else {
        codes[0] = 1;
        double light = 0, heavy = 0;
        for (int i = 0; i < n; ++i) {
          if (cs.cmps[i]->boil <= 230)
            light += x[0][i];
          else
            heavy += x[0][i];
        }
        double w0, h0, w1, h1;
        sums(0, &w0, &h0);
        sums(1, &w1, &h1);
        if (z >= 0.75 && light >= heavy) {
          codes[0] = 4;
        } else if (codes[1] == 0 && codes[2] == 0) {
          ThermoSwapPhases(x, codes, frac, rho, 0, 1);
        } else if (codes[1] != 0 && codes[2] == 0 && (h0 < w0 || h1 < w1)) {
          MoveToLiquidSlots(x, codes, frac, rho);
        } else if (x_comp < 0.1 / p && codes[1] != 0 && codes[2] == 0) {
          // Two liquids of different composition (equal ones were merged above) stay two liquids while the
          // second liquid slot is free: merging them would lose a phase of the equilibrium.
          MoveToLiquidSlots(x, codes, frac, rho);
        } else if (x_comp < 0.1 / p) {
          Merge(x, codes, frac, 0, 1, root_option);
        } else {
          codes[0] = 4;
        }
      }
    } else {
      const double v0 = r * z * t / (1000 * p);
      if (v_star < v0) {
        codes[0] = 4;
        SolveStored(0, 0, x[0], root_option);
      } else {
        codes[0] = 1;
        double w0, h0, w1, h1;
        sums(0, &w0, &h0);
        sums(1, &w1, &h1);
        if (codes[1] == 0 && codes[2] == 0) {
          ThermoSwapPhases(x, codes, frac, rho, 0, 1);
        } else if (codes[2] == 0 && (w0 > h0 || w1 > h1)) {
          // A liquid beside a water-rich liquid of another composition is the second liquid of a
          // liquid-liquid split (equal liquids were merged above): both keep their slots as liquids.
          MoveToLiquidSlots(x, codes, frac, rho);
        } else if (codes[2] == 0) {
          ThermoSwapPhases(x, codes, frac, rho, 0, 2);
        } else {
          const double z0 = s.z[0], z1 = s.z[1], z2 = s.z[2];
          if (z2 < z0 && z2 < z1) {
            Merge(x, codes, frac, 0, 1, root_option);
          } else if (z2 < z0 && z0 < z1) {
            Merge(x, codes, frac, 2, 1, root_option);
            ThermoSwapPhases(x, codes, frac, rho, 0, 2);
          } else {
            Merge(x, codes, frac, 0, 2, root_option);
          }
          frac[0] = 0;
        }
      }
    }
  }
  for (int k = 0; k < 3; ++k) {
    if (codes[k] == 0) SolveStored(k, k == 0 ? 0 : 1, x[k], root_option);
  }
  return 0;
}

}  // namespace vexor
