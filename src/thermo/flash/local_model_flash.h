#pragma once

// Two-phase flashes on a local K model in one sought variable: rigorous ln K values are turned into a base
// volatility Kb that depends on the sought variable only (temperature at fixed pressure, pressure at fixed
// temperature) and per-component relative volatilities; the specification is solved on that model and the
// model is refitted to the package until the two agree. A member lives for one flash call and gives the
// flash driver its start estimate.

#include <algorithm>
#include <cmath>
#include <vector>

#include "thermo/flash/flash_package.h"
#include "thermo/flash/flash_solver_base.h"
#include "thermo/flash/local_kb_model.h"

namespace vexor {

class LocalModelFlash : public FlashSolverBase {
 public:
  struct Options {
    int max_outer = 30;
    double outer_tolerance = 1e-8;
    double inner_tolerance = 1e-6;
    int halvings = 0;
    int jumps = 2;
    int at_bound = 10;
  };
  // Flash kinds of the sought variable: 2 PS (temperature), 5 TH, 6 TS, 7 TV (pressure).
  LocalModelFlash(FlashPackage* package, bool fixed_pressure, int kind);
  ~LocalModelFlash() override = default;

  void SetOptions(const Options& options) { options_ = options; }
  const Options& GetOptions() const { return options_; }
  int Kind() const { return kind_; }

  // t, p: the known one in, the sought one out (restored on failure). comps: vapour, liquid 1, liquid 2
  // (out), feed (in). fractions[0] in: the vapour-fraction specification where one is given. h, s, cp may be
  // null; element 3 holds a specification in and the mixture value out. Returns 1 on success, 0 on failure.
  int Flash(double* t, double* p, double* const comps[4], double fractions[3], double* h, double* s,
            double* cp, int mode);

  // Outer iterations of the last Flash.
  int Iterations() const { return iterations_; }

 protected:
  // Captures the specification; false when the flash cannot run.
  virtual bool IsSpecified() = 0;
  // Start value of the sought variable, or -32767.
  virtual double EstimateVariable() = 0;
  // 0 or 1 (single phase, variable placed), a vapour fraction (variable placed), or -32767 (two phases:
  // the base iterates on the vapour fraction).
  virtual double PhaseFractionAtSpec(double vf) = 0;
  // Specification error at the model split of vapour fraction vf.
  virtual double SpecError(double vf) = 0;
  // Called when the outer loop has converged; false sends it on.
  virtual bool CheckConsistency() = 0;
  // Final acceptance of a converged answer.
  virtual bool AcceptResult() = 0;

  // Splits the feed at vapour fraction vf on the current relative volatilities: writes the liquid and vapour
  // compositions and returns the Kb that closes the split.
  double SplitAtFraction(double vf);
  // The sought variable at which the model gives Kb.
  double VariableFromKb(double kb) const { return model_.VariableFromKb(kb); }
  // All relative volatilities within 0.2 % of their mean.
  bool NarrowBoiling() const;
  double& Variable() { return fixed_pressure_ ? *t_ : *p_; }
  // Refreshes the member's property table at the variable; false when it proves unusable (the base then
  // clears the table flag). The base's own has no table.
  virtual bool UpdateTable(double variable, double vf) {
    (void)variable, (void)vf;
    return false;
  }
  // Phase enthalpy, entropy and heat capacity of the current split into the caller's arrays; the mixture
  // value of each is the fraction-weighted sum.
  void PhaseProperties();

  FlashPackage* package_;
  bool fixed_pressure_;
  int kind_;
  int n_;
  Options options_;
  LocalKbModel model_;
  double* t_ = nullptr;
  double* p_ = nullptr;
  double* const* comps_ = nullptr;
  double* fractions_ = nullptr;
  double* h_ = nullptr;
  double* s_ = nullptr;
  double* cp_ = nullptr;
  double spec_ = -32767.0;
  double vf_ = 0.5;
  double ln_kb_ = 0.0;
  std::vector<double> ln_k_, d_, alpha_;
  int iterations_ = 0;
  bool table_usable_ = false;
  double split_vf_ = 0.5;  // vapour fraction of the last split

 private:
  bool RigorousLnK(bool with_derivatives);
};

// Temperature and vapour fraction given, pressure sought.
class LocalTVFlash : public LocalModelFlash {
 public:
  explicit LocalTVFlash(FlashPackage* package);

 protected:
  bool IsSpecified() override;
  // The mixture vapour pressure at T: exp(sum z_i ln Psat_i(T)) over the feed components.
  double EstimateVariable() override;
  double PhaseFractionAtSpec(double vf) override;
  double SpecError(double vf) override { return vf - spec_; }
  bool CheckConsistency() override { return std::fabs(spec_ - vf_) <= 1e-5; }
  bool AcceptResult() override;
};

// The enthalpy and entropy members: a five-point table of the specified property along the sought variable
// (below, at the low end, inside, at the high end and above the two-phase region of the local model), the
// specification error read from it, start estimates and a one-dimensional search that places the variable
// when the specification lies outside the two-phase region.
// Result of a one-dimensional minimisation along a line.
struct LineSearchResult {
  int status = 0;     // 0 failed, 1 minimum found, 2 bracket collapsed (no refinement)
  double step = 0.0;  // distance from the start along the (unit) direction
  double x = 0.0;     // the point reached
  double f = 0.0;     // the objective there
};

// Minimum of f along the line x0 + s d (d of any size; only its sign counts) with 0 <= s <= max_step: the
// minimum is bracketed from the start by golden-ratio expansion from the first trial step (0.05 when that is
// not positive, at most 0.3629 max_step) and refined by Brent's method to the tolerance (1e-8 when that is
// not positive). A non-finite objective fails the search.
template <class Objective>
LineSearchResult MinimiseAlongLine(Objective&& f, double x0, double d, double max_step, double first_step,
                                   double tolerance);

class LocalTableFlash : public LocalModelFlash {
 public:
  // entropy: the specified property is the entropy, else the enthalpy.
  LocalTableFlash(FlashPackage* package, bool fixed_pressure, int kind, bool entropy);

  // Property - spec at the variable x and vapour fraction vf: the cached value, else the table, else the
  // package at the split of vf.
  double SpecErrorAt(double x, double vf, double* cache);
  // The table's property at (x, vf), or -32767 when the table is empty.
  double Interpolate(double x, double vf) const;

  double table_x_[5], table_y_[5], table_d_[5];
  double remembered_root_ = -32767.0;

 protected:
  bool IsSpecified() override;
  double EstimateVariable() override;
  double PhaseFractionAtSpec(double vf) override;
  double SpecError(double vf) override;
  bool CheckConsistency() override;
  bool AcceptResult() override { return true; }
  bool UpdateTable(double variable, double vf) override;

  // Mixture property at x for the current split (slopes of the liquid and the vapour value into slopes[0]
  // and slopes[1] when given).
  double PropertyAt(double x, double* slopes);
  // One-dimensional search of the variable in [lo, hi] from x0 at vapour fraction vf; the property at the
  // returned point into *best_property when given (-32767 when the start value is returned unevaluated).
  double Search(double lo, double hi, double x0, double vf, double tolerance,
                double* best_property = nullptr);
  // The side (vapour fraction 1 or 0) on which the package puts the feed as a single phase at t, the phase
  // that vf excludes switched off; vf itself when the package agrees.
  double PackagePhaseSide(double t, double vf);
  // The table flag is clear: the abscissae follow the model (ends, midpoint, outer points), the values stay.
  void RefreshTableAbscissae(double x);
  void ClearTable();

  bool entropy_;
};

// Pressure and entropy given, temperature sought.
class LocalPSFlash : public LocalTableFlash {
 public:
  explicit LocalPSFlash(FlashPackage* package) : LocalTableFlash(package, true, 2, true) {}
};

// Temperature and enthalpy given, pressure sought.
class LocalTHFlash : public LocalTableFlash {
 public:
  explicit LocalTHFlash(FlashPackage* package) : LocalTableFlash(package, false, 5, false) {}
};

// Temperature and entropy given, pressure sought.
class LocalTSFlash : public LocalTableFlash {
 public:
  explicit LocalTSFlash(FlashPackage* package) : LocalTableFlash(package, false, 6, true) {}
};

template <class Objective>
LineSearchResult MinimiseAlongLine(Objective&& f, double x0, double d, double max_step, double first_step,
                                   double tolerance) {
  LineSearchResult r;
  r.x = x0;
  const double dir = d < 0 ? -1.0 : 1.0;
  auto g = [&](double s) { return f(x0 + dir * s); };
  const double f0 = g(0.0);
  r.f = f0;
  if (!std::isfinite(f0)) return r;
  if (!(max_step > 1e-14)) {
    r.status = 1;
    return r;
  }
  if (!(tolerance > 1e-14)) tolerance = 1e-8;
  double h = first_step > 1e-14 ? first_step : 0.05;
  h = std::min(h, 0.3629 * max_step);
  constexpr double kGold = 1.618034;
  // Bracket [a, c] around b with g(b) <= g(a), g(b) <= g(c).
  double a = 0.0, fa = f0, b = h, fb = g(b);
  if (!std::isfinite(fb)) return r;
  double c, fc;
  if (fb > fa) {
    c = b;
    fc = fb;
    b = 0.5 * (a + c);
    fb = g(b);
    for (int k = 0; k < 60 && fb > fa && c - a > 1e-14; ++k) {
      c = b;
      fc = fb;
      b = 0.5 * (a + c);
      fb = g(b);
    }
    if (!std::isfinite(fb)) return r;
    if (fb > fa) {  // the start is the minimum
      r.status = 2;
      return r;
    }
  } else {
    c = std::min(b + kGold * (b - a), max_step);
    fc = g(c);
    for (int k = 0; k < 100 && fc < fb && c < max_step; ++k) {
      a = b;
      fa = fb;
      b = c;
      fb = fc;
      c = std::min(b + kGold * (b - a), max_step);
      fc = g(c);
    }
    if (!std::isfinite(fc)) return r;
    if (fc < fb) {  // minimum at the step limit
      r.status = 1;
      r.step = c;
      r.x = x0 + dir * c;
      r.f = fc;
      return r;
    }
  }
  if (c - a < 1e-14) {
    r.status = 2;
    r.step = b;
    r.x = x0 + dir * b;
    r.f = fb;
    return r;
  }
  // Brent's method on [a, c] from b.
  constexpr double kCgold = 0.3819660;
  double x = b, w = b, v = b, fx = fb, fw = fb, fv = fb, e = 0.0, dd = 0.0;
  for (int it = 0; it < 100; ++it) {
    const double xm = 0.5 * (a + c);
    const double tol1 = tolerance * std::fabs(x) + 1e-12, tol2 = 2 * tol1;
    if (std::fabs(x - xm) <= tol2 - 0.5 * (c - a)) break;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      const double rr = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * rr;
      q = 2 * (q - rr);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const double etemp = e;
      e = dd;
      if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (c - x))) {
        dd = p / q;
        const double u = x + dd;
        if (u - a < tol2 || c - u < tol2) dd = xm - x >= 0 ? tol1 : -tol1;
        golden = false;
      }
    }
    if (golden) {
      e = x >= xm ? a - x : c - x;
      dd = kCgold * e;
    }
    const double u = std::fabs(dd) >= tol1 ? x + dd : x + (dd >= 0 ? tol1 : -tol1);
    const double fu = g(u);
    if (!std::isfinite(fu)) return r;
    if (fu <= fx) {
      if (u >= x)
        a = x;
      else
        c = x;
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
    } else {
      if (u < x)
        a = u;
      else
        c = u;
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  r.status = 1;
  r.step = std::clamp(x, 0.0, max_step);
  r.x = x0 + dir * r.step;
  r.f = fx;
  return r;
}

}  // namespace vexor
