#include "thermo/flash/phase_split.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/empty.h"
#include "thermo/flash/search_steps.h"

namespace vexor {

namespace {

constexpr double kPresent = 1e-30;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

double RachfordRiceVapourFraction(int nc, const double* z, double* k, double v0) {
  double s1 = 0.0;
  double s2 = 0.0;
  for (int i = 0; i < nc; ++i) {
    s1 += z[i] * k[i];
    s2 += z[i] / std::max(k[i], 1e-12);
  }
  if (s1 <= 1.0) return 0.0;
  if (s2 <= 1.0) return 1.0;
  double v = Clamp01(v0);
  double vlo = 0.0;
  double vhi = 1.0;
  double flo = kEmpty;
  double fhi = kEmpty;
  for (int i = 0; i < nc; ++i) {
    if (k[i] > 1e100) k[i] = 1.1e100;
    if (k[i] < 1e-100) k[i] = 9e-101;
  }
  for (int step = 0; step < 1001; ++step) {
    double f = 0.0;
    double s = 0.0;
    for (int i = 0; i < nc; ++i) {
      if (z[i] <= kPresent) continue;
      const double km1 = k[i] - 1.0;
      const double d = (v == 1.0) ? k[i] : 1.0 + v * km1;
      const double t = km1 / d;
      f -= z[i] * t;
      if (std::fabs(s) <= 1e51 && std::fabs(t) <= 1e51) s += z[i] * t * t;
    }
    if ((std::fabs(v - vlo) < 1e-15 && f > 0.0) || (std::fabs(v - vhi) < 1e-15 && f < 0.0) ||
        std::fabs(f) < 1.0000000000000002e-6 || vhi - vlo < 1e-15) {
      return v;
    }
    NewtonBisectStep(&v, f, s, &vlo, &vhi, &flo, &fhi);
  }
  return v;
}

void TwoPhaseSplit(int nc, double* const comps[4], const double* k1, const double* k2, double* v,
                   double* l2) {
  const double* z = comps[3];
  std::vector<double> k(nc);
  if (*l2 < 1e-6) {
    std::copy(k1, k1 + nc, k.begin());
    *v = RachfordRiceVapourFraction(nc, z, k.data(), *v);
  } else if (1.0 - *v - *l2 < 1e-6) {
    std::copy(k2, k2 + nc, k.begin());
    *v = RachfordRiceVapourFraction(nc, z, k.data(), *v);
    *l2 = 1.0 - *v;
  } else {
    for (int i = 0; i < nc; ++i) {
      if (z[i] >= kPresent)
        k[i] = (k2[i] < 1e-100) ? 1.1e100 : k1[i] / k2[i];
      else
        k[i] = 1.0;
    }
    *l2 = RachfordRiceVapourFraction(nc, z, k.data(), *l2);
    *v = 0.0;
  }
  if (*v < 0.0) *v = 0.0;
  if (*l2 < 0.0) *l2 = 0.0;
}

void Mass4(int nc, double* const comps[4], const double* k1, const double* k2, double* v, double* l2,
           double tol) {
  if (tol >= 1.0) return;
  const double* z = comps[3];
  auto evaluate = [&](double l1, double l2v, double* f1, double* f2) {
    const double vv = Clamp01(1.0 - l1 - l2v);
    *f1 = 0.0;
    *f2 = 0.0;
    for (int i = 0; i < nc; ++i) {
      if (z[i] < kPresent) continue;
      const double y = z[i] / (l1 / k1[i] + l2v / k2[i] + vv);
      *f1 += y - y / k1[i];
      *f2 += y - y / k2[i];
    }
    return vv;
  };
  double lo1 = 0.0;
  double hi1 = 1.0;
  double f1 = -10.0;
  double f2 = -10.0;
  double last_v = *v;
  double last_l2 = *l2;
  while (hi1 - lo1 > tol) {
    const double l1 = 0.5 * (lo1 + hi1);
    if (1.0 - l1 <= tol) {
      last_l2 = 0.0;
      last_v = evaluate(l1, 0.0, &f1, &f2);
      f2 = -10.0;
    } else {
      double lo2 = 0.0;
      double hi2 = 1.0 - l1;
      while (hi2 - lo2 > tol) {
        const double l2v = 0.5 * (lo2 + hi2);
        last_l2 = l2v;
        last_v = evaluate(l1, l2v, &f1, &f2);
        if (f2 >= 0.0)
          hi2 = l2v;
        else
          lo2 = l2v;
      }
    }
    if (f2 < 0.0 && f2 < f1) f1 = 0.0;
    if (f1 >= 0.0)
      hi1 = l1;
    else
      lo1 = l1;
  }
  *v = last_v;
  *l2 = last_l2;
}

namespace {

// Lump split used by the pre-splits and the final check: the vapour-liquid 1 lump against liquid 2
// (lump_k1 false) or the vapour-liquid 2 lump against liquid 1.
double LumpFraction(int nc, double* const comps[4], const double* k1, const double* k2, bool against_l2) {
  double v = against_l2 ? 0.5 : 1.0;
  double l2 = against_l2 ? 0.5 : 0.0;
  TwoPhaseSplit(nc, comps, k1, k2, &v, &l2);
  return v;
}

}  // namespace

int Mass3(int nc, double* const comps[4], double* ln_k1, double* ln_k2, int flags[3], double fractions[3],
          const unsigned char* solid) {
  const double* z = comps[3];
  std::vector<double> k1(nc);
  std::vector<double> k2(nc);
  for (int i = 0; i < nc; ++i) {
    k1[i] = std::exp(std::clamp(ln_k1[i], -100.0, 100.0));
    k2[i] = std::exp(std::clamp(ln_k2[i], -100.0, 100.0));
  }
  double v = std::max(fractions[0], 0.0);
  double l2 = std::max(fractions[2], 0.0);
  if (v + l2 > 1.0) {
    if (v <= l2)
      l2 = 1.0 - v;
    else
      v = 1.0 - l2;
  }
  int result = 0;
  const bool all_three = flags[0] != 0 && flags[1] != 0 && flags[2] != 0;
  bool presplit = false;
  double max_lnk1 = 0.0;
  double max_lnk2 = 0.0;
  double v0 = v;
  double l20 = l2;
  if (all_three) {
    for (int i = 0; i < nc; ++i) {
      max_lnk1 = std::max(max_lnk1, std::fabs(ln_k1[i]));
      max_lnk2 = std::max(max_lnk2, std::fabs(ln_k2[i]));
    }
    if (max_lnk1 <= 1e-4 && 1.0 - l2 > 0.0) {
      const double a = LumpFraction(nc, comps, k1.data(), k2.data(), true);
      v = v / (1.0 - l2) * a;
      l2 = 1.0 - a;
      presplit = true;
    }
    if (max_lnk2 <= 1e-4 && v + l2 > 0.0) {
      const double a = LumpFraction(nc, comps, k1.data(), k2.data(), false);
      v = v / (v + l2) * a;
      l2 = a - v;
      presplit = true;
    }
    v0 = v;
    l20 = l2;
  }
  if (all_three && !presplit) {
    double err_ref = 10.0;
    int divergences = 0;
    bool blocked_once = false;
    bool done = false;
    double l1 = 1.0 - v - l2;
    int pass = 0;
    for (; pass < 150 && !done; ++pass) {
      l1 = 1.0 - v - l2;
      if (v <= l1 && l1 <= l2)
        l2 = 1.0 - v - l1;
      else if (v <= l1 && l1 > l2)
        l1 = 1.0 - v - l2;
      else if (v > l1 && v <= l2)
        l2 = 1.0 - v - l1;
      else
        v = 1.0 - l1 - l2;
      l1 = Clamp01(l1);
      double f1 = 0.0, f2 = 0.0, a11 = 0.0, a12 = 0.0, a21 = 0.0, a22 = 0.0;
      for (int i = 0; i < nc; ++i) {
        if (z[i] < kPresent) continue;
        const double d = l2 * k1[i] + (v * k1[i] + l1) * k2[i];
        const double t1 = (k1[i] - 1.0) * k2[i] / d;
        const double t2 = (k2[i] - 1.0) * k1[i] / d;
        const double t3 = (k1[i] - k2[i]) / d;
        f1 += z[i] * t1;
        f2 += z[i] * t2;
        a11 -= z[i] * t1 * t1;
        a12 -= z[i] * t1 * t3;
        a21 -= z[i] * t1 * t2;
        a22 -= z[i] * t2 * t3;
      }
      const double err = std::fabs(f1) + std::fabs(f2);
      if (err > err_ref) {
        ++divergences;
        if (divergences == 1) {
          Mass4(nc, comps, k1.data(), k2.data(), &v, &l2, 0.001);
          err_ref = err;
          continue;
        }
        Mass4(nc, comps, k1.data(), k2.data(), &v, &l2, 1e-15);
        done = true;
        break;
      }
      auto floor = [](double x) { return std::fabs(x) < 1e-100 ? (x < 0.0 ? -1e-100 : 1e-100) : x; };
      a11 = floor(a11);
      a12 = floor(a12);
      a21 = floor(a21);
      a22 = floor(a22);
      double det = a21 * a12 - a22 * a11;
      if (std::fabs(det) < 1e-51) det = det < 0.0 ? -1e-51 : 1e-51;
      const double dv = (a22 * f1 - a12 * f2) / det;
      const double dl2 = -(dv * a21 + f2) / a22;
      const double dl1 = -(dv + dl2);
      double s = 1.0;
      auto cut = [&s](double value, double delta) {
        if (value + delta > 1.0)
          s = std::min(s, (1.0 - value) / delta);
        else if (value + delta < 0.0)
          s = std::min(s, -value / delta);
      };
      cut(l1, dl1);
      cut(v, dv);
      cut(l2, dl2);
      const double v_old = v, l2_old = l2, l1_old = l1;
      v = Clamp01(v + s * dv);
      l2 = Clamp01(l2 + s * dl2);
      l1 = l1 - s * (dv + dl2);
      if (s <= 1e-6) {
        if (blocked_once) {
          done = true;
          break;
        }
        blocked_once = true;
        if (v == 0.0 && l1 != 0.0 && l2 == 0.0) {
          if (dv > 0.0)
            v = 0.001;
          else
            l2 = 0.001;
        } else if (v == 0.0 && l1 == 0.0) {
          l2 = 0.999;
          if (dv > 0.0) v = 0.001;
        } else if (v != 0.0 && l1 == 0.0 && l2 == 0.0) {
          v = 0.999;
          if (dl1 <= 0.0) l2 = 0.001;
        }
        TwoPhaseSplit(nc, comps, k1.data(), k2.data(), &v, &l2);
        l1 = 1.0 - v - l2;
        continue;
      }
      if (err < 1e-6) {
        done = true;
        break;
      }
      if (std::fabs(v_old - v) / (v + 1e-15) < 1e-15 && std::fabs(l2_old - l2) / (l2 + 1e-15) < 1e-15 &&
          std::fabs(l1_old - l1) / (l1 + 1e-15) < 1e-15) {
        Mass4(nc, comps, k1.data(), k2.data(), &v, &l2, 1e-15);
        done = true;
        break;
      }
    }
    if (!done) result = -3;
    // Final check: a lump split whose vapour and liquid 1 (or liquid 2) came out exchanged is redone.
    const double l1n = 1.0 - v - l2;
    if (max_lnk1 < 0.001 && std::fabs((1.0 - v0 - l20) - v) < 0.005 && std::fabs(v0 - l1n) < 0.005) {
      const double a = LumpFraction(nc, comps, k1.data(), k2.data(), true);
      v = (1.0 - l20 == 0.0) ? a / 2.0 : v0 / (1.0 - l20) * a;
      l2 = 1.0 - a;
    } else if (max_lnk2 < 0.001 && std::fabs(l20 - v) < 0.005 && std::fabs(v0 - l2) < 0.005) {
      const double a = LumpFraction(nc, comps, k1.data(), k2.data(), false);
      v = (v0 + l20 == 0.0) ? a / 2.0 : v0 / (v0 + l20) * a;
      l2 = a - v;
    }
  } else if (!all_three) {
    if (flags[2] == 0) {
      if (flags[0] == 0) {
        v = 0.0;
        l2 = 0.0;
      } else if (flags[1] == 0) {
        v = 1.0;
        l2 = 0.0;
      } else {
        l2 = 0.0;
        TwoPhaseSplit(nc, comps, k1.data(), k2.data(), &v, &l2);
      }
    } else if (flags[1] == 0) {
      if (flags[0] == 0) {
        v = 0.0;
        l2 = 1.0;
      } else {
        v = 0.5;
        l2 = 0.5;
        TwoPhaseSplit(nc, comps, k1.data(), k2.data(), &v, &l2);
      }
    } else {
      v = 0.0;
      l2 = 0.5;
      TwoPhaseSplit(nc, comps, k1.data(), k2.data(), &v, &l2);
    }
  }
  // Output.
  double l1 = Clamp01(1.0 - v - l2);
  fractions[0] = v;
  fractions[1] = l1;
  fractions[2] = l2;
  double* y = comps[0];
  double* x1 = comps[1];
  double* x2 = comps[2];
  auto normalise = [nc](double* a) {
    double s = 0.0;
    for (int i = 0; i < nc; ++i) s += a[i];
    if (s > 0.0) {
      for (int i = 0; i < nc; ++i) a[i] /= s;
    }
  };
  for (int i = 0; i < nc; ++i) {
    double yi = 0.0;
    if (z[i] >= kPresent) {
      yi = z[i] / (v + l1 / k1[i] + l2 / k2[i]);
      if (yi < 0.0 || !std::isfinite(yi)) yi = 0.0;
    }
    y[i] = yi;
  }
  normalise(y);
  if (flags[1] != 0) {
    for (int i = 0; i < nc; ++i) x1[i] = (z[i] >= kPresent) ? std::max(y[i] / k1[i], 0.0) : 0.0;
    normalise(x1);
  }
  if (flags[2] != 0) {
    for (int i = 0; i < nc; ++i) x2[i] = (z[i] >= kPresent) ? std::max(y[i] / k2[i], 0.0) : 0.0;
    normalise(x2);
  }
  for (int i = 0; i < nc; ++i) {
    if (solid != nullptr && solid[i] != 0) continue;
    if (z[i] < kPresent) {
      ln_k1[i] = 0.0;
      ln_k2[i] = 0.0;
      continue;
    }
    if (flags[1] != 0 && y[i] > 0.0 && x1[i] > 0.0) ln_k1[i] = std::log(y[i] / x1[i]);
    if (flags[2] != 0 && y[i] > 0.0 && x2[i] > 0.0) ln_k2[i] = std::log(y[i] / x2[i]);
  }
  return result;
}

}  // namespace vexor
