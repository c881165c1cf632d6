// Analytic property derivatives of the Peng-Robinson family.

#include "thermo/eos/pr_derivatives.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "framework/empty.h"
#include "thermo/eos/pr_internal.h"
#include "thermo/eos/pr_library.h"
#include "thermo/thermo.h"

namespace vexor {

namespace {

// Per-call working store, sized to the component count on first use and kept between calls; nothing in it
// carries over from one call to the next.
struct PRDerivativeCache {
  int count = 0;
  std::vector<double> da;   // n x n: d a_ij / dT
  std::vector<double> d2a;  // n x n: d2 a_ij / dT2
  std::vector<double> s, ds, d2s;
  std::vector<double> sum_a, dsum_a;  // sum_j x_j a_ij and its T-derivative
  std::vector<double> dz_dn;
  std::vector<double> db;  // d b_i / dT (non-zero for the quantum gases only)
  int root_code = 0;
};

std::unique_ptr<PRDerivativeCache> g_cache;

PRDerivativeCache& EnsureCache(int n) {
  if (!g_cache) g_cache = std::make_unique<PRDerivativeCache>();
  PRDerivativeCache& c = *g_cache;
  if (c.count != n) {
    const auto nn = static_cast<std::size_t>(n);
    c.da.assign(nn * nn, 0.0);
    c.d2a.assign(nn * nn, 0.0);
    c.s.assign(nn, 0.0);
    c.ds.assign(nn, 0.0);
    c.d2s.assign(nn, 0.0);
    c.sum_a.assign(nn, 0.0);
    c.dsum_a.assign(nn, 0.0);
    c.dz_dn.assign(nn, 0.0);
    c.db.assign(nn, 0.0);
    c.count = n;
  }
  c.root_code = 0;
  return c;
}

// dk/dT and d2k/dT2 of the pair (i, j) where the library makes k depend on temperature.
void KijSlope(int i, int j, double t, double* dk, double* d2k) {
  *dk = 0;
  *d2k = 0;
  const ThermoCurrentState& cs = ThermoState();
  if (cs.zero_hc_kij) return;
  const LibraryStateBlock& st = PRState();
  const CompInfo& ci = *cs.cmps[i];
  const CompInfo& cj = *cs.cmps[j];
  auto pair = [&](int id_a, const CompInfo** other) {
    if (ci.id == id_a) {
      *other = &cj;
      return true;
    }
    if (cj.id == id_a) {
      *other = &ci;
      return true;
    }
    return false;
  };
  const CompInfo* o = nullptr;
  if (pair(19, &o)) {
    // The water pair: the last rule the temperature update applies decides.
    bool twu_row = false;
    if (st.twu_light_flag) {
      const int id = o->id;
      twu_row = id == 1 || id == 2 || id == 3 || id == 13 || id == 20 || id == 21 || id == 22;
    }
    if (twu_row) return;  // the Twu water values are handled as constants here
    switch (o->id) {
      case 54:
        *dk = 0.00135;
        return;
      case 511:
        *dk = 0.00049013;
        return;
      case 13:
        *dk = 0.0067 + 2 * -4.686e-06 * t;
        *d2k = 2 * -4.686e-06;
        return;
      case 14:
        *dk = 0.001879 + 2 * -1.274e-06 * t;
        *d2k = 2 * -1.274e-06;
        return;
      case 15:
        *dk = 0.001565 + 2 * -1.142e-06 * t;
        *d2k = 2 * -1.142e-06;
        return;
      default:
        return;
    }
  }
  if (pair(54, &o)) {
    double g0, c;
    const int id = o->id;
    if (id == 16) {
      g0 = -0.19285;
      c = 691.44;
    } else if (id == 17) {
      g0 = 0.46717;
      c = 1012.7;
    } else if (id == 24) {
      g0 = 0.10433;
      c = 739.91;
    } else if (id >= 323 && id <= 325) {
      g0 = -0.08432;
      c = 706.23;
    } else
      return;
    const double k = std::exp(g0 - c / t);
    *dk = k * c / (t * t);
    *d2k = k * (c * c / (t * t * t * t) - 2 * c / (t * t * t));
    return;
  }
  if (pair(511, &o)) {
    if (o->id == 1) {
      *dk = (t > 298.15 && t < 323.15) ? 0.0016 : 0.0;
    } else if (o->id == 14) {
      *dk = 0.0005;
    }
  }
}

// Temperature-dependent critical constants of the quantum gases (ids 20 and 357) and what follows from
// them at one temperature: a_c, b, sqrt(alpha) and their first temperature derivatives.
struct QuantumTerms {
  double ac, dac, b, db, s, ds;
};

bool IsQuantumGas(const CompInfo& c) {
  const ThermoCurrentState& cs = ThermoState();
  const int code = cs.prop_pkg_type;
  return !cs.zero_hc_kij && (code == 0 || code == 1 || code == 8 || code == 9) && (c.id == 20 || c.id == 357);
}

QuantumTerms Quantum(const CompInfo& c, double kappa, double t) {
  const LibraryStateBlock& st = PRState();
  const double tc0 = c.id == 20 ? 43.6 : 10.47;
  const double pc0 = c.id == 20 ? 2046.765 : 675.838;
  const double m = c.molw;
  const double tc = tc0 / (21.8 / (m * t) + 1);
  const double pc = pc0 / (44.2 / (m * t) + 1);
  const double dtc = m * 21.8 * tc0 / ((m * t + 21.8) * (m * t + 21.8));
  const double dpc = m * 44.2 * pc0 / ((m * t + 44.2) * (m * t + 44.2));
  QuantumTerms q;
  const double rtc = st.r * tc;
  q.ac = st.omega_a * rtc * rtc / pc;
  q.dac = q.ac * (2 * dtc / tc - dpc / pc);
  q.b = st.omega_b * rtc / pc;
  q.db = q.b * (dtc / tc - dpc / pc);
  const double sqrt_tr = std::sqrt(t / tc);
  const double dsq = 0.5 * sqrt_tr * (1 / t - dtc / tc);
  const double value = 1 + kappa * (1 - sqrt_tr);
  const double sign = value < 0 ? -1.0 : 1.0;
  q.s = std::fabs(value);
  q.ds = -sign * kappa * dsq;
  return q;
}

// Temperature derivatives of every a_ij at the state block's T.
void DaDtSetup(PRDerivativeCache& c, int n) {
  const ThermoCurrentState& cs = ThermoState();
  const auto& recs = PRRecords();
  const auto& m = PRMatrix();
  const double t = PRState().t;
  for (int i = 0; i < n; ++i) {
    if (cs.cmps[i]->type & kCompSolid) {
      c.s[i] = c.ds[i] = c.d2s[i] = 0;
      continue;
    }
    PRSqrtAlphaDerivatives(i, t, &c.s[i], &c.ds[i], &c.d2s[i]);
  }
  // Quantum gases: a_c and b follow T, and sqrt(Tr) carries dTc/dT. The second derivatives come from
  // central differences of the analytic first ones. lac/dlac: d ln a_c/dT and its slope.
  double* lac = CurrentPkgTempArray();
  double* dlac = CurrentPkgTempArray();
  for (int i = 0; i < n; ++i) {
    lac[i] = dlac[i] = 0;
    c.db[i] = 0;
    const CompInfo& ci = *cs.cmps[i];
    if ((ci.type & kCompSolid) || !IsQuantumGas(ci)) continue;
    const double kappa = recs[i].kappa;
    const double step = 1e-3;
    const QuantumTerms q = Quantum(ci, kappa, t);
    const QuantumTerms up = Quantum(ci, kappa, t + step);
    const QuantumTerms dn = Quantum(ci, kappa, t - step);
    c.s[i] = recs[i].sqrt_alpha;
    c.ds[i] = q.ds;
    c.d2s[i] = (up.ds - dn.ds) / (2 * step);
    lac[i] = q.dac / q.ac;
    dlac[i] = (up.dac / up.ac - dn.dac / dn.ac) / (2 * step);
    c.db[i] = q.db;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      double d1, d2;
      if (i == j) {
        const double ac = recs[i].a_c;
        d1 = ac * 2 * c.s[i] * c.ds[i];
        d2 = ac * 2 * (c.ds[i] * c.ds[i] + c.s[i] * c.d2s[i]);
        if (lac[i] != 0) {
          const double g = c.s[i] * c.s[i], dg = 2 * c.s[i] * c.ds[i];
          const double dac = ac * lac[i], d2ac = ac * (lac[i] * lac[i] + dlac[i]);
          d1 += dac * g;
          d2 += d2ac * g + 2 * dac * dg;
        }
      } else {
        const double aij = m[i][j];
        const double g = c.s[i] * c.s[j];
        const double dg = c.ds[i] * c.s[j] + c.s[i] * c.ds[j];
        const double d2g = c.d2s[i] * c.s[j] + 2 * c.ds[i] * c.ds[j] + c.s[i] * c.d2s[j];
        d1 = aij * dg;
        d2 = aij * d2g;
        if (lac[i] != 0 || lac[j] != 0) {
          // A_ij = sqrt(a_c,i a_c,j)(1 - k_ij): d ln A_ij/dT = (d ln a_c,i/dT + d ln a_c,j/dT)/2.
          const double qa = 0.5 * (lac[i] + lac[j]), dqa = 0.5 * (dlac[i] + dlac[j]);
          d1 += aij * qa * g;
          d2 += aij * (qa * qa + dqa) * g + 2 * aij * qa * dg;
        }
        double dk, d2k;
        KijSlope(i, j, t, &dk, &d2k);
        if (dk != 0 || d2k != 0) {
          const double root = std::sqrt(recs[i].a_c * recs[j].a_c);
          d1 += -root * dk * g;
          d2 += -root * (2 * dk * dg + d2k * g);
        }
      }
      c.da[static_cast<std::size_t>(i) * n + j] = c.da[static_cast<std::size_t>(j) * n + i] = d1;
      c.d2a[static_cast<std::size_t>(i) * n + j] = c.d2a[static_cast<std::size_t>(j) * n + i] = d2;
    }
  }
  CurrentPkgFreeArray(2);
}

struct Phase {
  double a, b, da, d2a;  // mixture a, b, da/dT, d2a/dT2
  double db;             // mixture db/dT (quantum gases)
  double aa, bb;         // dimensionless A, B
  double c2, c1;
  double z, v;
  std::complex<double> zc;  // the complex root for root codes 3 and 4
  double l;                 // ln((Z + d1 B)/(Z + d2 B))
};

// The root of the cubic in A and B that a phase of the liquid flag takes (code 1 real, 3 and 4 the real and
// imaginary parts of a complex root, 5 no liquid root above B).
double RootOf(const LibraryStateBlock& s, double aa, double bb, int liquid, int root_option, int* code,
              std::complex<double>* zc) {
  const double u = s.delta_sum, w = s.delta_prod;
  const double c2 = (u - 1) * bb - 1;
  const double c1 = aa - bb * (u + (u - w) * bb);
  const double c0 = -(aa * bb + w * bb * bb + w * bb * bb * bb);
  double roots[3];
  const int nroots = SolveCubic(roots, c2, c1, c0);
  *code = 1;
  double z;
  if (nroots >= 2) {
    if (liquid) {
      z = 100;
      *code = 5;
      for (double r : roots) {
        if (r > bb && r < z) {
          z = r;
          *code = 1;
        }
      }
    } else {
      z = std::max(roots[0], std::max(roots[1], roots[2]));
    }
  } else {
    z = roots[0];
    if (zc) *zc = std::complex<double>(roots[1], roots[2]);
    if (!liquid && roots[0] < 0.1 && root_option == 1) {
      if (roots[1] > z) {
        z = roots[1];
        *code = 3;
      }
      if (roots[2] > z) {
        z = roots[2];
        *code = 4;
      }
    }
  }
  return z;
}

double NumericRootDerivative(const LibraryStateBlock& s, double a_up, double b_up, double t_up, double p_up,
                             double a_dn, double b_dn, double t_dn, double p_dn, double width, int liquid,
                             int root_option) {
  return PRNumericRootDerivative(s, a_up, b_up, t_up, p_up, a_dn, b_dn, t_dn, p_dn, width, liquid,
                                 root_option);
}

// dZ for a change (dA, dB) of the dimensionless parameters; kEmpty when the slope is zero.
double RootDerivative(const LibraryStateBlock& s, const Phase& ph, int code, double d_aa, double d_bb) {
  if (code == 5) return 0;
  const double u = s.delta_sum, w = s.delta_prod, bb = ph.bb;
  const double dc2 = (u - 1) * d_bb;
  const double dc1 = d_aa - u * d_bb - 2 * (u - w) * bb * d_bb;
  const double dc0 = -d_bb * (ph.aa + w * bb * (bb + 1)) - bb * (d_bb * w * (2 * bb + 1) + d_aa);
  if (code == 1) {
    const double fp = 3 * ph.z * ph.z + 2 * ph.c2 * ph.z + ph.c1;
    if (fp == 0) return kEmpty;
    return -(dc2 * ph.z * ph.z + dc1 * ph.z + dc0) / fp;
  }
  const std::complex<double> z = ph.zc;
  const std::complex<double> fp = 3.0 * z * z + 2.0 * ph.c2 * z + ph.c1;
  if (std::abs(fp) == 0) return kEmpty;
  const std::complex<double> dz = -(dc2 * z * z + dc1 * z + dc0) / fp;
  return code == 3 ? dz.real() : dz.imag();
}

// d ln phi_i for a change of the variable: d(b_i/b), dZ, dA, dB, dpsi_i.
struct LnPhiTerms {
  double q, psi_factor_l;  // q = A/(B (d1 - d2)), L
  double zb, zd1, zd2;     // Z - B, Z + d1 B, Z + d2 B
};

double DLnPhi(const LibraryStateBlock& s, const Phase& ph, const LnPhiTerms& k, double beta, double d_beta,
              double psi, double d_psi, double dz, double d_aa, double d_bb) {
  const double dq = k.q * (d_aa / ph.aa - d_bb / ph.bb);
  const double dl = (dz + s.delta1 * d_bb) / k.zd1 - (dz + s.delta2 * d_bb) / k.zd2;
  return d_beta * (ph.z - 1) + beta * dz - (dz - d_bb) / k.zb -
         (dq * psi * ph.l + k.q * d_psi * ph.l + k.q * psi * dl);
}

}  // namespace

// Numeric dZ when the analytic root derivative has no slope: central difference of the re-solved root for
// mixture parameters (a, b) at T and P moved by the given steps.
double PRNumericRootDerivative(const LibraryStateBlock& s, double a_up, double b_up, double t_up, double p_up,
                               double a_dn, double b_dn, double t_dn, double p_dn, double width, int liquid,
                               int root_option) {
  auto z_at = [&](double a, double b, double t, double p) {
    const double rt = s.r * t;
    int code;
    const double z = RootOf(s, a * p / (rt * rt), b * p / rt, liquid, root_option, &code, nullptr);
    return code == 3 || code == 4 ? kEmpty : z;
  };
  const double zu = z_at(a_up, b_up, t_up, p_up);
  const double zd = z_at(a_dn, b_dn, t_dn, p_dn);
  if (IsEmpty(zu) || IsEmpty(zd)) return kEmpty;
  return (zu - zd) / width;
}

void FreePRDerivativeCache() { g_cache.reset(); }

int PRLastRootCode() { return g_cache ? g_cache->root_code : 0; }

void IdealGasPropertyDerivatives(double t, const double* x, PropertyResultRecord* h,
                                 PropertyResultGroup* group) {
  const ThermoCurrentState& cs = ThermoState();
  const int n = cs.n;
  const double r = GasConstantR();
  double cp = kEmpty, hh = kEmpty, s = kEmpty;
  IdealGasMixtureProps(t, x, &cp, &hh, &s);
  auto pure = [&](int k, double* hk, double* sk) {
    const CompInfo& c = *cs.cmps[k];
    const double* q = c.idlh;
    auto poly = [q](double tt) {
      return q[0] + tt * (q[1] + tt * (q[2] + tt * (q[3] + tt * (q[4] + tt * q[5]))));
    };
    const double hf = c.htform == -32767.0f ? 0.0 : c.htform;
    *hk = c.molw * (poly(t) - poly(298.15)) + hf;
    *sk = c.molw * (q[1] * std::log(t) +
                    t * (2 * q[2] + t * (1.5 * q[3] + t * (4.0 / 3.0 * q[4] + t * 1.25 * q[5]))) + q[6]);
  };
  if (h) {
    if (h->value) *h->value = hh;
    if (h->d_t) *h->d_t = cp;
    if (h->d_p) *h->d_p = 0;
    if (h->d_n) {
      for (int k = 0; k < n; ++k) {
        if (h->index != kAllComponents && h->index != k) continue;
        double hk, sk;
        pure(k, &hk, &sk);
        h->d_n[h->index == kAllComponents ? k : 0] = hk;
      }
    }
  }
  if (!group) return;
  if (PropertyResultRecord* rs = group->s) {
    if (rs->value) *rs->value = s;
    if (rs->d_t) *rs->d_t = cp / t;
    if (rs->d_p) *rs->d_p = 0;
    if (rs->d_n) {
      for (int k = 0; k < n; ++k) {
        if (rs->index != kAllComponents && rs->index != k) continue;
        double hk, sk;
        pure(k, &hk, &sk);
        rs->d_n[rs->index == kAllComponents ? k : 0] = sk - (x[k] > 0 ? r * (std::log(x[k]) + 1) : 0.0);
      }
    }
  }
  if (PropertyResultRecord* rc = group->cp) {
    if (rc->value) *rc->value = cp;
  }
  if (PropertyResultRecord* rv = group->v) {
    if (rv->value) *rv->value = 0;
    if (rv->d_t) *rv->d_t = 0;
    if (rv->d_p) *rv->d_p = 0;
    if (rv->d_n) {
      const int count = rv->index == kAllComponents ? n : 1;
      for (int k = 0; k < count; ++k) rv->d_n[k] = 0;
    }
  }
}

int PRDerivativeCore(double t, double p, const double* x, int liquid, int root_option,
                     FugacityResultRecord* fug, PropertyResultRecord* h, PropertyResultGroup* group) {
  if (!PRCurrentTables() || !PRCurrentTables()->state) return 0;
  const int n = PRCount();
  PRDerivativeCache& c = EnsureCache(n);
  PRSetConditions(t, p);
  LibraryStateBlock& s = PRState();
  const auto& recs = PRRecords();
  UpdateTemperatureTerms();
  DaDtSetup(c, n);

  Phase ph{};
  const double rt = s.rt;
  for (int i = 0; i < n; ++i) {
    const double* row = recs[i].a_ij.data();
    double si = 0, dsi = 0;
    const double* darow = c.da.data() + static_cast<std::size_t>(i) * n;
    for (int j = 0; j < n; ++j) {
      si += x[j] * row[j];
      dsi += x[j] * darow[j];
    }
    c.sum_a[i] = si;
    c.dsum_a[i] = dsi;
    ph.a += x[i] * si;
    ph.b += x[i] * recs[i].b;
    ph.db += x[i] * c.db[i];
    ph.da += x[i] * dsi;
  }
  for (int i = 0; i < n; ++i) {
    const double* d2row = c.d2a.data() + static_cast<std::size_t>(i) * n;
    for (int j = 0; j < n; ++j) ph.d2a += x[i] * x[j] * d2row[j];
  }
  const double u = s.delta_sum, w = s.delta_prod;
  ph.aa = ph.a * s.p_over_rt2;
  ph.bb = ph.b * s.p_over_rt;
  ph.c2 = (u - 1) * ph.bb - 1;
  ph.c1 = ph.aa - ph.bb * (u + (u - w) * ph.bb);
  int code = 1;
  ph.z = RootOf(s, ph.aa, ph.bb, liquid, root_option, &code, &ph.zc);
  c.root_code = code;
  ph.v = ph.z * rt / p;
  const double zd1 = ph.z + s.delta1 * ph.bb, zd2 = ph.z + s.delta2 * ph.bb;
  ph.l = std::log(zd1 / zd2);
  LnPhiTerms k{};
  const double ddelta = s.delta1 - s.delta2;
  k.q = ph.aa / (ph.bb * ddelta);
  k.zb = ph.z - ph.bb;
  k.zd1 = zd1;
  k.zd2 = zd2;

  // Derivatives of the dimensionless parameters.
  const double daa_dt = s.p_over_rt2 * ph.da - 2 * ph.aa / t;
  const double dbb_dt = s.p_over_rt * ph.db - ph.bb / t;
  const double daa_dp = ph.aa / p, dbb_dp = ph.bb / p;
  double dz_dt = RootDerivative(s, ph, code, daa_dt, dbb_dt);
  double dz_dp = RootDerivative(s, ph, code, daa_dp, dbb_dp);
  // A root without slope: numeric derivatives of the re-solved root (P step 0.01 kPa, composition step
  // 0.01). For T the root derivative is numeric too (a and b moved along their analytic slopes), which
  // serves the ln phi derivatives; the departure derivatives then report failure.
  bool numeric_t = false;
  if (IsEmpty(dz_dp) && code != 5) {
    dz_dp =
        NumericRootDerivative(s, ph.a, ph.b, t, p + 0.01, ph.a, ph.b, t, p - 0.01, 0.02, liquid, root_option);
  }
  if (IsEmpty(dz_dt) && code != 5) {
    constexpr double kStep = 1e-4;
    const double half = 0.5 * ph.d2a * kStep * kStep;
    dz_dt = NumericRootDerivative(s, ph.a + ph.da * kStep + half, ph.b + ph.db * kStep, t + kStep, p,
                                  ph.a - ph.da * kStep + half, ph.b - ph.db * kStep, t - kStep, p, 2 * kStep,
                                  liquid, root_option);
    numeric_t = true;
  }
  auto dz_dn = [&](int kk) {
    const double d = RootDerivative(s, ph, code, 2 * c.sum_a[kk] * s.p_over_rt2, recs[kk].b * s.p_over_rt);
    if (!IsEmpty(d) || code == 5) return d;
    constexpr double kStep = 0.01;
    const double akk = recs[kk].a_ij[kk];
    const double a_up = ph.a + 2 * kStep * c.sum_a[kk] + kStep * kStep * akk;
    const double a_dn = ph.a - 2 * kStep * c.sum_a[kk] + kStep * kStep * akk;
    return NumericRootDerivative(s, a_up, ph.b + kStep * recs[kk].b, t, p, a_dn, ph.b - kStep * recs[kk].b, t,
                                 p, 2 * kStep, liquid, root_option);
  };
  int ok = 0;

  if (fug) {
    bool good = !IsEmpty(dz_dt) && !IsEmpty(dz_dp);
    const bool invalid = ph.v <= ph.b;
    if (invalid && fug->mode == 1 && !h && !group) fug->mode = -1;
    const bool dead = fug->mode == -1;
    const double ln_p = std::log(p);
    for (int i = 0; i < n; ++i) {
      const bool trace = x[i] < 1e-100;
      const double beta = recs[i].b / ph.b;
      const double psi = 2 * c.sum_a[i] / ph.a - beta;
      if (fug->ln_phi) {
        double lf;
        if (dead)
          lf = 500;
        else if (trace)
          lf = -230.3;
        else
          lf = beta * (ph.z - 1) - std::log(k.zb) - psi * k.q * ph.l + std::log(x[i]) + ln_p;
        const double x_term = trace ? std::log(1e-100) + ln_p : std::log(x[i]) + ln_p;
        fug->ln_phi[i] = fug->fugacity ? lf : lf - x_term;
      }
      if (fug->d_p) {
        double d;
        if (dead || trace)
          d = fug->fugacity ? 0 : -1 / p;
        else
          d = DLnPhi(s, ph, k, beta, 0, psi, 0, dz_dp, daa_dp, dbb_dp) + (fug->fugacity ? 1 / p : 0);
        fug->d_p[i] = d;
      }
      if (fug->d_t) {
        double d = 0;
        if (!dead && !trace) {
          const double dbeta = (c.db[i] * ph.b - recs[i].b * ph.db) / (ph.b * ph.b);
          const double dpsi = 2 * (c.dsum_a[i] / ph.a - c.sum_a[i] * ph.da / (ph.a * ph.a)) - dbeta;
          d = DLnPhi(s, ph, k, beta, dbeta, psi, dpsi, dz_dt, daa_dt, dbb_dt);
        }
        fug->d_t[i] = d;
      }
    }
    if (fug->d_n) {
      const bool all = fug->index < 0;
      for (int kk = 0; kk < n; ++kk) {
        if (!all && kk != fug->index) continue;
        double* row = fug->d_n[all ? kk : 0];
        const double dzk = dead ? 0 : dz_dn(kk);
        if (IsEmpty(dzk)) good = false;
        const double daa = 2 * c.sum_a[kk] * s.p_over_rt2;
        const double dbb = recs[kk].b * s.p_over_rt;
        for (int j = 0; j < n; ++j) {
          if (dead || x[j] < 1e-100 || x[kk] < 1e-100) {
            row[j] = 0;
            continue;
          }
          const double beta = recs[j].b / ph.b;
          const double d_beta = -recs[j].b * recs[kk].b / (ph.b * ph.b);
          const double psi = 2 * c.sum_a[j] / ph.a - beta;
          const double d_psi =
              2 * (recs[j].a_ij[kk] / ph.a - 2 * c.sum_a[j] * c.sum_a[kk] / (ph.a * ph.a)) - d_beta;
          row[j] = DLnPhi(s, ph, k, beta, d_beta, psi, d_psi, dzk, daa, dbb);
        }
        if (fug->fugacity && !dead && x[kk] >= 1e-100) row[kk] += 1 / x[kk];
      }
    }
    if (good) ++ok;
  }

  if (h || group) {
    IdealGasPropertyDerivatives(t, x, h, group);
    bool good = true;
    PropertyResultRecord* rs = group ? group->s : nullptr;
    PropertyResultRecord* rv = group ? group->v : nullptr;
    if (group && group->cp) good = false;
    if (ph.v <= ph.b) {
      // Departures are zero for a degenerate root.
    } else {
      const double r = s.r;
      const double dd = s.delta2 - s.delta1;
      const bool plain = ph.b == 0 || dd == 0;
      const double lam = plain ? ph.l : ph.l / (ph.b * dd);
      auto d_lam = [&](double dz, double d_bb, double db) {
        const double dl = (dz + s.delta1 * d_bb) / zd1 - (dz + s.delta2 * d_bb) / zd2;
        return plain ? dl : dl / (ph.b * dd) - ph.l * db / (ph.b * ph.b * dd);
      };
      const double hres = rt * (ph.z - 1) + (ph.a - t * ph.da) * lam;
      const double sres = r * std::log(k.zb) - r * std::log(p) - ph.da * lam;
      if (IsEmpty(dz_dt) || IsEmpty(dz_dp) || numeric_t) good = false;
      const double lam_t = d_lam(dz_dt, dbb_dt, ph.db);
      const double lam_p = d_lam(dz_dp, dbb_dp, 0);
      if (h) {
        if (h->value) {
          *h->value += hres;
          if (std::fabs(*h->value - kEmpty) < 1 && *h->value != kEmpty) *h->value += 1;
        }
        if (h->d_t) *h->d_t += r * (ph.z - 1) + rt * dz_dt - t * ph.d2a * lam + (ph.a - t * ph.da) * lam_t;
        if (h->d_p) *h->d_p += rt * dz_dp + (ph.a - t * ph.da) * lam_p;
      }
      if (rs) {
        if (rs->value) *rs->value += sres;
        if (rs->d_t) *rs->d_t += r * (dz_dt - dbb_dt) / k.zb - ph.d2a * lam - ph.da * lam_t;
        if (rs->d_p) *rs->d_p += r * (dz_dp - dbb_dp) / k.zb - r / p - ph.da * lam_p;
      }
      if (rv) {
        if (rv->value) *rv->value = ph.v;
        if (rv->d_t) *rv->d_t = (r / p) * (ph.z + t * dz_dt);
        if (rv->d_p) *rv->d_p = (rt / p) * (dz_dp - ph.z / p);
      }
      const bool want_n = (h && h->d_n) || (rs && rs->d_n) || (rv && rv->d_n);
      if (want_n) {
        for (int kk = 0; kk < n; ++kk) {
          const double dzk = dz_dn(kk);
          if (IsEmpty(dzk)) {
            good = false;
            continue;
          }
          const double a_n = 2 * c.sum_a[kk], da_n = 2 * c.dsum_a[kk], b_n = recs[kk].b;
          const double dbb = b_n * s.p_over_rt;
          const double lam_n = d_lam(dzk, dbb, b_n);
          auto put = [&](PropertyResultRecord* rec, double value, bool add) {
            if (!rec || !rec->d_n) return;
            if (rec->index != kAllComponents && rec->index != kk) return;
            double& slot = rec->d_n[rec->index == kAllComponents ? kk : 0];
            slot = add ? slot + value : value;
          };
          put(h, rt * dzk + (a_n - t * da_n) * lam + (ph.a - t * ph.da) * lam_n, true);
          put(rs, r * (dzk - dbb) / k.zb - da_n * lam - ph.da * lam_n, true);
          put(rv, (rt / p) * dzk, false);
        }
      }
    }
    if (good) ++ok;
  }
  return ok;
}

int PRFugacityDerivatives(double t, double p, const double* x, int code, int root_option,
                          FugacityResultRecord* rec) {
  if (!rec) return 0;
  const int n = ThermoState().n;
  if (code == 0) {
    for (int i = 0; i < n; ++i) {
      if (rec->ln_phi) rec->ln_phi[i] = 0;
      if (rec->d_p) rec->d_p[i] = 0;
      if (rec->d_t) rec->d_t[i] = 0;
    }
    if (rec->d_n) {
      const int rows = rec->index < 0 ? n : 1;
      for (int k = 0; k < rows; ++k) {
        for (int j = 0; j < n; ++j) rec->d_n[k][j] = 0;
      }
    }
    return 1;
  }
  const int type = ThermoState().prop_pkg_type;
  const int mode = rec->mode;
  rec->mode = 1;
  const int ok = PRDerivativeCore(t, p, x, code == 1 ? 1 : 0, root_option, rec, nullptr, nullptr);
  const bool invalid = rec->mode == -1;
  rec->mode = invalid ? -1 : mode;
  if (type == 8 || type == 9) return 0;
  return ok > 0 ? 1 : 0;
}

int PRPropertyDerivatives(double t, double p, const double* x, int code, int root_option,
                          PropertyResultRecord* h, PropertyResultGroup* group) {
  const int n = ThermoState().n;
  auto fill = [n](PropertyResultRecord* rec, double value) {
    if (!rec) return;
    if (rec->value) *rec->value = value;
    if (rec->d_t) *rec->d_t = 0;
    if (rec->d_p) *rec->d_p = 0;
    if (rec->d_n) {
      const int count = rec->index == kAllComponents ? n : 1;
      for (int k = 0; k < count; ++k) rec->d_n[k] = 0;
    }
  };
  if (code == kPhaseCodeUnset) {
    fill(h, 0);
    if (group) {
      fill(group->s, 0);
      fill(group->v, 0.018);
      fill(group->cp, 1);
    }
    return 1;
  }
  if (code == 0 || code == 5 || ThermoState().enth_pkg_type == kEnthLeeKesler) return 0;
  const int ok = PRDerivativeCore(t, p, x, code != 4 ? 1 : 0, root_option, nullptr, h, group);
  if (ok == 0) return 0;
  if (group && group->v) {
    if (code == 1) return 0;
    for (int i = 0; i < n; ++i) {
      if (x[i] == 1.0) return 0;
    }
  }
  return 1;
}

}  // namespace vexor
