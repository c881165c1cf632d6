#pragma once

#include <vector>

#include "thermo/flash/flash_package.h"

namespace vexor {

class PropertyPackage;

// Answers the flash roles from an engine property package: makes the package current before every call
// and forwards to the thermo dispatchers (ThermoKValue, ThermoPkgFug, ThermoEnth, ThermoInitK, ThermoOrder,
// ThermoMixtureVapourPressure). Counts phase fugacity evaluations (one per phase of a K-value or fugacity
// call).
class PropertyPackageFlashAdapter : public FlashPackage {
 public:
  explicit PropertyPackageFlashAdapter(PropertyPackage* package);

  // Re-reads the component records (after the package's component list changed).
  void RefreshComponents();

  int ComponentCount() const override { return static_cast<int>(components_.size()); }
  const FlashComponent& Component(int i) const override { return components_[i]; }
  int TypeCode() const override;
  void KValue(double t, double p, double* const comps[4], double* ln_k1, double* ln_k2, int flags[3],
              int mode) override;
  int PkgFug(double t, double p, const double* const comps[3], double* const ln_f[3], const int codes[3],
             int root_option) override;
  void Enth(double t, double p, double* const comps[4], const int flags[3], const double fractions[3],
            double h[4], double s[4], double cp[4], double v[4]) override;
  double InitLnK(int i, double t, double p, int mode) override;
  void Order(double t, double p, double* const comps[4], int flags[3], double fractions[3],
             int mode) override;
  double MixtureSaturationTemperature(double p, const double* x) override;
  int GetLnK(double t, double p, const double* x, const double* y, double* ln_k,
             double* dlnk_dinv_t) override;
  int HtDep(double t, double p, const double* x, const double* y, double* a_l, double* b_l, double* a_v,
            double* b_v) override;
  int EnthTypeCode() const override;
  // From the component's Antoine coefficients when it has them, else Wilson's correlation.
  double LnVapourPressure(int i, double t) const override;

 private:
  void Ready();
  PropertyPackage* package_;
  std::vector<FlashComponent> components_;
};

}  // namespace vexor
