#pragma once

#include <vector>

#include "thermo/flash/flash_package.h"

namespace vexor {

// A self-contained Peng-Robinson (type code 0) or Soave-Redlich-Kwong (type code 1) package answering the
// flash roles: one-fluid mixing with kij, Wilson initial K values, departure functions over an ideal-gas
// heat-capacity polynomial. Written plainly and apart from the engine's model libraries, it is the second,
// independent package the flash tests run on.
class CubicFlashPackage : public FlashPackage {
 public:
  static constexpr int kPengRobinson = 0;
  static constexpr int kSrk = 1;

  CubicFlashPackage(int type_code, std::vector<FlashComponent> components);

  // Symmetric interaction parameter of components i and j.
  void SetKij(int i, int j, double kij);

  int ComponentCount() const override { return static_cast<int>(components_.size()); }
  const FlashComponent& Component(int i) const override { return components_[i]; }
  int TypeCode() const override { return type_code_; }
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
  // ln phi_L - ln phi_V; the 1/T derivative by central differences.
  int GetLnK(double t, double p, const double* x, const double* y, double* ln_k,
             double* dlnk_dinv_t) override;
  // Lines through the phase enthalpies per kg with the slope by central differences.
  int HtDep(double t, double p, const double* x, const double* y, double* a_l, double* b_l, double* a_v,
            double* b_v) override;

  // ln phi of every component of composition x in a phase of the given code; returns Z.
  double LnPhi(double t, double p, const double* x, int code, double* ln_phi);
  // Molar enthalpy, entropy and volume of one phase.
  void PhaseProps(double t, double p, const double* x, int code, double* h, double* s, double* v);

 private:
  struct Mix {
    double a = 0.0, b = 0.0, dadt = 0.0;
  };
  void PureTerms(double t);
  Mix Mixture(const double* x, std::vector<double>* sum_xa) const;
  double SolveZ(double a_red, double b_red, int code) const;

  int type_code_;
  double d1_, d2_, omega_a_, omega_b_;
  std::vector<FlashComponent> components_;
  std::vector<double> kij_;
  // Temperature terms.
  double t_cached_ = -1.0;
  std::vector<double> ai_, dai_, bi_;
  std::vector<double> scratch_, scratch2_;
};

}  // namespace vexor
