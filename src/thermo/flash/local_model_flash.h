#pragma once

// Two-phase flashes on a local K model in one sought variable: rigorous ln K values are turned into a base
// volatility Kb that depends on the sought variable only (temperature at fixed pressure, pressure at fixed
// temperature) and per-component relative volatilities; the specification is solved on that model and the
// model is refitted to the package until the two agree. A member lives for one flash call and gives the
// flash driver its start estimate.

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

}  // namespace vexor
