#include "thermo/flash/flash3.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/empty.h"
#include "thermo/flash/phase_split.h"

namespace vexor {

namespace {

constexpr int kMaxIterations = 150;
constexpr double kLnKLimit = 230.3;

struct LiquidStats {
  double rmin = 0.0, rmax = 0.0, sad = 0.0, saa = 0.0, dmax = 0.0;
};

double EBand(double rmin, double rmax) {
  return std::exp(std::min(rmax, kLnKLimit)) - std::exp(std::max(rmin, -kLnKLimit));
}

}  // namespace

void flash3(FlashPackage& pkg, double t, double p, double* const comps[4], int flags[3], double fractions[3],
            Flash3Info* info) {
  const int nc = pkg.ComponentCount();
  Flash3Info local_info;
  Flash3Info& out = info != nullptr ? *info : local_info;
  out = Flash3Info{};
  const int type = pkg.TypeCode();
  const double e_tol = (type == 250) ? 1e-6 : 1e-4;
  double* y = comps[0];
  double* x1 = comps[1];
  double* x2 = comps[2];
  double* caller_feed = comps[3];

  std::vector<unsigned char> solid(nc);
  double solids = 0.0;
  for (int i = 0; i < nc; ++i) {
    solid[i] = pkg.Component(i).solid ? 1 : 0;
    if (solid[i]) solids += caller_feed[i];
  }
  std::vector<double> feed(caller_feed, caller_feed + nc);
  if (solids > 0.0) {
    if (solids > 1.0 - 1e-6) {
      flags[0] = 0;
      flags[1] = 0;
      flags[2] = 1;
      fractions[0] = fractions[1] = 0.0;
      fractions[2] = 1.0;
      for (int i = 0; i < nc; ++i) {
        y[i] = 0.0;
        x1[i] = x2[i] = caller_feed[i];
      }
      return;
    }
    for (int i = 0; i < nc; ++i) feed[i] = solid[i] ? 0.0 : caller_feed[i] / (1.0 - solids);
  }
  double* const work[4] = {y, x1, x2, feed.data()};
  const double* z = feed.data();

  std::vector<double> lnk1(nc, 0.0), lnk2(nc, 0.0), h1(nc, 0.0), h2(nc, 0.0);
  std::vector<double> before_mb1(nc), before_mb2(nc), before_kv1(nc), before_kv2(nc);
  std::fill(y, y + nc, 0.0);
  std::fill(x1, x1 + nc, 0.0);
  std::fill(x2, x2 + nc, 0.0);
  flags[0] = kPhaseVapour;
  flags[1] = kPhaseLiquid;
  flags[2] = nc < 2 ? 0 : kPhaseLiquid;
  lnk1[0] = kEmpty;
  int mode = 1;
  pkg.KValue(t, p, work, lnk1.data(), lnk2.data(), flags, mode);
  double& v = fractions[0];
  double& l1 = fractions[1];
  double& l2 = fractions[2];
  if (flags[2] != 0) {
    v = l2 = 0.33;
  } else {
    v = 0.5;
    l2 = 0.0;
  }
  l1 = 1.0 - v - l2;
  bool k1_missing = false, k2_missing = false;
  for (int i = 0; i < nc; ++i) {
    k1_missing = k1_missing || IsEmpty(lnk1[i]);
    k2_missing = k2_missing || IsEmpty(lnk2[i]);
  }

  bool single = true;
  auto k_of = [](double ln_k) { return std::exp(std::clamp(ln_k, -kLnKLimit, kLnKLimit)); };
  if (flags[1] == 0 && flags[2] == 0) {
    flags[0] = kPhaseVapour;
    v = 1.0;
    l1 = l2 = 0.0;
    for (int i = 0; i < nc; ++i) {
      y[i] = z[i];
      x1[i] = k1_missing ? z[i] : y[i] / k_of(lnk1[i]);
      x2[i] = k2_missing ? z[i] : y[i] / k_of(lnk2[i]);
    }
  } else if (flags[0] == 0 && flags[2] == 0) {
    flags[1] = kPhaseLiquid;
    v = l2 = 0.0;
    l1 = 1.0;
    for (int i = 0; i < nc; ++i) {
      x1[i] = z[i];
      y[i] = k1_missing ? z[i] : k_of(lnk1[i]) * x1[i];
      x2[i] = k2_missing ? z[i] : y[i] / k_of(lnk2[i]);
    }
  } else if (flags[0] == 0 && flags[1] == 0) {
    flags[2] = kPhaseLiquid;
    v = l1 = 0.0;
    l2 = 1.0;
    for (int i = 0; i < nc; ++i) {
      x2[i] = z[i];
      y[i] = k2_missing ? z[i] : k_of(lnk2[i]) * x2[i];
      x1[i] = k1_missing ? z[i] : y[i] / k_of(lnk1[i]);
    }
  } else {
    single = false;
  }

  if (!single) {
    for (int i = 0; i < nc; ++i) {
      if (IsEmpty(lnk1[i])) lnk1[i] = 0.0;
      if (IsEmpty(lnk2[i])) lnk2[i] = 0.0;
    }
    LiquidStats st[3];
    double factor[3] = {1.0, 1.0, 1.0};
    double min12 = 0.0, max12 = 0.0;
    int stall = 0;
    double prev_e1 = 0.0, prev_e2 = 0.0, prev_e12 = 0.0, prev_l1 = 0.0, prev_l2 = 0.0;
    int it = 1;
    bool converged = false;
    for (; it <= kMaxIterations; ++it) {
      out.iterations = it;
      before_mb1 = lnk1;
      before_mb2 = lnk2;
      Mass3(nc, work, lnk1.data(), lnk2.data(), flags, fractions, solid.data());

      // A liquid 2 that has taken the vapour's place moves into the vapour slot.
      bool swap = false;
      if (flags[2] != 0) {
        swap = flags[0] == 0;
        for (int i = 0; i < nc && !swap; ++i) swap = lnk1[i] < -kLnKLimit && lnk2[i] < -kLnKLimit;
      }
      if (swap) {
        // The flags are exchanged as they stand: a liquid that moves into the vapour slot keeps its liquid
        // code, so the package goes on solving it on the liquid root.
        std::swap(v, l2);
        std::swap(flags[0], flags[2]);
        std::swap_ranges(y, y + nc, x2);
        auto rereference = [nc](std::vector<double>& a, std::vector<double>& b) {
          for (int i = 0; i < nc; ++i) {
            a[i] -= b[i];
            b[i] = -b[i];
          }
        };
        rereference(lnk1, lnk2);
        rereference(before_mb1, before_mb2);
        rereference(h1, h2);
        factor[1] = factor[2] = 1.0;
      }

      before_kv1 = lnk1;
      before_kv2 = lnk2;
      if (it > 25) mode = 0;
      pkg.KValue(t, p, work, lnk1.data(), lnk2.data(), flags, mode);

      for (int k = 1; k <= 2; ++k) {
        st[k] = LiquidStats{};
        if (flags[k] == 0) continue;
        std::vector<double>& lnk = (k == 1) ? lnk1 : lnk2;
        const std::vector<double>& bkv = (k == 1) ? before_kv1 : before_kv2;
        const std::vector<double>& bmb = (k == 1) ? before_mb1 : before_mb2;
        std::vector<double>& hist = (k == 1) ? h1 : h2;
        const double* x = comps[k];
        bool all_inactive = true;
        for (int i = 0; i < nc && all_inactive; ++i) {
          all_inactive = z[i] < 1e-12 || std::fabs(lnk[i]) > kLnKLimit;
        }
        if (all_inactive) {
          for (int i = 0; i < nc; ++i) {
            if (z[i] >= 1e-30) lnk[i] = std::clamp(lnk[i], -kLnKLimit, kLnKLimit);
          }
        }
        for (int i = 0; i < nc; ++i) {
          if (z[i] >= 1e-30 && std::fabs(lnk[i]) <= kLnKLimit) {
            const double r = std::clamp(lnk[i], -100.0, 100.0) - bkv[i];
            if (z[i] >= 1e-8 && x[i] >= 1e-12) {
              st[k].rmin = std::min(st[k].rmin, r);
              st[k].rmax = std::max(st[k].rmax, r);
            }
            const double d = lnk[i] - bmb[i];
            if (it >= 2 && x[i] >= 1e-12) {
              st[k].sad += hist[i] * d;
              st[k].saa += hist[i] * hist[i];
              st[k].dmax = std::max(st[k].dmax, std::fabs(d));
            }
            hist[i] = d;
          } else {
            hist[i] = 0.0;
          }
        }
      }
      if (it < 2) continue;

      // Merge and removal with all three phases present.
      min12 = max12 = 0.0;
      bool restart = false;
      if (flags[0] != 0 && flags[1] != 0 && flags[2] != 0) {
        bool same = true;
        for (int i = 0; i < nc; ++i) {
          const double dk = lnk1[i] - lnk2[i];
          if (z[i] >= 1e-8 && std::fabs(dk) <= kLnKLimit && x1[i] >= 1e-12 && x2[i] >= 1e-12) {
            const double r12 = dk - (before_kv1[i] - before_kv2[i]);
            min12 = std::min(min12, r12);
            max12 = std::max(max12, r12);
          }
          same = same && std::fabs(x1[i] - x2[i]) <= 1e-4;
        }
        if (same) {
          if (l1 < l2) {
            l2 += l1;
            l1 = 0.0;
            flags[1] = 0;
          } else {
            l1 += l2;
            l2 = 0.0;
            flags[2] = 0;
          }
          restart = true;
        } else if (it >= 30) {
          if (st[2].rmin >= -1e-4 && max12 <= 1e-4 && l2 < 0.01) {
            flags[2] = 0;
            l2 = 0.0;
            restart = true;
          } else if (st[1].rmax <= 1e-4 && st[2].rmax <= 1e-4 && v < 0.01) {
            flags[0] = 0;
            v = 0.0;
            restart = true;
          } else if (st[1].rmin >= -1e-4 && min12 >= -1e-4 && l1 < 0.01) {
            flags[1] = 0;
            l1 = 0.0;
            restart = true;
          } else if (it > 125) {
            if (l2 < 1e-6) {
              flags[2] = 0;
              restart = true;
            } else if (l1 < 1e-6) {
              flags[1] = 0;
              restart = true;
            } else if (v < 1e-6) {
              flags[0] = 0;
              restart = true;
            }
          }
        }
      }
      if (restart) {
        it = 2;
        continue;
      }

      const double e1 = EBand(st[1].rmin, st[1].rmax);
      const double e2 = EBand(st[2].rmin, st[2].rmax);
      const double e12 = EBand(min12, max12);
      const bool hv = flags[0] != 0, hl1 = flags[1] != 0, hl2 = flags[2] != 0;
      if ((e12 <= e_tol && !hv) || (e2 <= e_tol && !hl1) ||
          (e1 <= e_tol && (!hl2 || (e2 <= e_tol && e12 <= e_tol))) || (!hv && !(hl1 && hl2)) ||
          (!hl1 && !hl2)) {
        converged = true;
        break;
      }

      // Removal of a phase that does not belong (the counter goes on).
      if (type == 250 || type == 251) {
        constexpr double kTiny = 1.0000000000000002e-6;
        if (hv && v < 1e-8 && st[1].rmax <= kTiny && st[2].rmax <= kTiny && it >= 4) {
          flags[0] = 0;
        } else if (hl1 && l1 < 1e-8 && st[1].rmin >= -kTiny && min12 >= -kTiny && it >= 4) {
          flags[1] = 0;
        } else if (hl2 && l2 < 1e-8 && st[2].rmin >= -kTiny && max12 <= kTiny) {
          flags[2] = 0;
        }
      } else {
        const bool tiny_liquid = (hl1 && l1 < 1e-6) || (hl2 && l2 < 1e-6);
        if (hv && v < 1e-6 && st[1].rmax <= 1e-4 && st[2].rmax <= 1e-4 && it >= 4 && !tiny_liquid) {
          flags[0] = 0;
        } else if (hl1 && l1 < 1e-6 && (st[1].rmin >= -1e-4 || v < 1e-6) && min12 >= -1e-4 && it >= 4) {
          flags[1] = 0;
        } else if (hl2 && l2 < 1e-6 && (st[2].rmin >= -1e-4 || v < 1e-6) && max12 <= 1e-4) {
          flags[2] = 0;
        }
      }

      if (flags[0] != 0) {
        const bool three = flags[1] != 0 && flags[2] != 0;
        for (int k = 1; k <= 2; ++k) {
          if (flags[k] == 0) continue;
          double saa = st[k].saa, sad = st[k].sad;
          if (std::fabs(saa) < 1e-100) saa = 1e-100;
          if (std::fabs(sad) < 1e-100) sad = 1e-100;
          const double lambda = sad / saa;
          factor[k] = factor[k] / std::max(std::fabs(1.0 - lambda), 1e-100);
          double mult = 1.0, cap = 10.0;
          if (three && it < 50) {
            mult = 2.0;
            cap = 3.0;
          } else if ((v > 0.99 || l1 > 0.99 || l2 > 0.99) && it >= 26) {
            cap = 30.0;
          }
          double limit = 6.0 / (st[k].dmax + 1e-5);
          if (it <= 7) limit *= mult;
          factor[k] = std::min({factor[k], limit, cap});
          std::vector<double>& lnk = (k == 1) ? lnk1 : lnk2;
          const std::vector<double>& hist = (k == 1) ? h1 : h2;
          for (int i = 0; i < nc; ++i) {
            if (z[i] >= 1e-30 && !solid[i]) lnk[i] += (factor[k] - 1.0) * hist[i];
          }
        }
        if (it >= 10) {
          if (it > 10) {
            const int which = (flags[2] != 0 && l2 < 1e-6) ? 2 : ((flags[1] != 0 && l1 < 1e-6) ? 1 : 0);
            if (which != 0 && std::fabs(e1 - prev_e1) < e_tol && std::fabs(e2 - prev_e2) < e_tol &&
                std::fabs(e12 - prev_e12) < e_tol && std::fabs(l1 - prev_l1) < 1e-6 &&
                std::fabs(l2 - prev_l2) < 1e-6) {
              if (++stall >= 3) flags[which] = 0;
            }
          } else {
            stall = 0;
          }
          prev_e1 = e1;
          prev_e2 = e2;
          prev_e12 = e12;
          prev_l1 = l1;
          prev_l2 = l2;
        }
      }
    }
    out.at_cap = !converged;
  }

  // Finish.
  for (int k = 0; k < 3; ++k) {
    if (flags[k] == 0) fractions[k] = 0.0;
  }
  const double sum = fractions[0] + fractions[1] + fractions[2];
  if (sum != 0.0) {
    for (int k = 0; k < 3; ++k) fractions[k] /= sum;
  }
  pkg.Order(t, p, comps, flags, fractions, mode);
}

}  // namespace vexor
