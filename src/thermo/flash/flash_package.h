#pragma once

// What the flash routines need of the current property package: the dispatcher roles of the property
// package framework (K values, fugacities, phase properties, initial K values, phase order, saturation
// estimates) and the component records. The flash routines take the package as an explicit argument
// instead of reaching for module-level current state; an adapter maps each role onto the package.

#include <cmath>

namespace vexor {

// Component data the flash routines read.
struct FlashComponent {
  int id = 0;            // databank number (19 water)
  double mw = 0.0;       // kg/kmol
  double tc = 0.0;       // K
  double pc = 0.0;       // kPa
  double omega = 0.0;    // acentric factor
  bool hc = false;       // hydrocarbon bit of the component type
  bool solid = false;    // solid bit of the component type
  double cp_ig[5] = {};  // ideal-gas heat capacity a0 + a1 T + ... + a4 T^4, kJ/(kgmole K)
  double hf_ig = 0.0;    // ideal-gas heat of formation at 298.15 K, kJ/kgmole
};

// Phase codes of the dispatchers: 0 absent, 1 liquid, 4 vapour.
inline constexpr int kPhaseAbsent = 0;
inline constexpr int kPhaseLiquid = 1;
inline constexpr int kPhaseVapour = 4;

class FlashPackage {
 public:
  virtual ~FlashPackage() = default;

  virtual int ComponentCount() const = 0;
  virtual const FlashComponent& Component(int i) const = 0;
  // Property-package type code (0 Peng-Robinson, 1 SRK, ...).
  virtual int TypeCode() const = 0;

  // ln K1 (vapour over liquid 1) and ln K2 (vapour over liquid 2) at the compositions (vapour, liquid 1,
  // liquid 2, feed). An empty first element of ln K1 asks for initial values. May clear the flag of a phase
  // the package cannot form; an entry that cannot be given is -32767. mode 1 early iterations, 0 later.
  virtual void KValue(double t, double p, double* const comps[4], double* ln_k1, double* ln_k2, int flags[3],
                      int mode) = 0;

  // ln(x phi P) (P in kPa) of every component of each slot whose code is not 0. 0 on success.
  virtual int PkgFug(double t, double p, const double* const comps[3], double* const ln_f[3],
                     const int codes[3], int root_option) = 0;

  // Enthalpy (kJ/kgmole), entropy and heat capacity (kJ/(kgmole K)) and molar volume (m3/kgmole) of every
  // present phase into elements 0..2 and the fraction-weighted mixture values into element 3.
  virtual void Enth(double t, double p, double* const comps[4], const int flags[3], const double fractions[3],
                    double h[4], double s[4], double cp[4], double v[4]) = 0;

  // Initial (Wilson-type) ln K of component i; mode 1 vapour over liquid 1, 2 over liquid 2.
  virtual double InitLnK(int i, double t, double p, int mode) = 0;

  // Decides which slot each present phase belongs to and updates codes and fractions.
  virtual void Order(double t, double p, double* const comps[4], int flags[3], double fractions[3],
                     int mode) = 0;

  // Estimate of the mixture's saturation temperature at P (K), or -32767.
  virtual double MixtureSaturationTemperature(double p, const double* x) = 0;

  // ln K_i = ln phi_i(liquid x) - ln phi_i(vapour y) at T and P and, when dlnk_dinv_t is not null, its
  // derivative with respect to 1/T at fixed compositions. 0 on success; the base has no such role (-3).
  virtual int GetLnK(double t, double p, const double* x, const double* y, double* ln_k,
                     double* dlnk_dinv_t) {
    (void)t, (void)p, (void)x, (void)y, (void)ln_k, (void)dlnk_dinv_t;
    return -3;
  }

  // Linear specific-enthalpy models h = a + b T (kJ/kg) of a liquid of composition x and a vapour of
  // composition y, exact in value and slope at T. 0 on success; the base has no such role (-3).
  virtual int HtDep(double t, double p, const double* x, const double* y, double* a_l, double* b_l,
                    double* a_v, double* b_v) {
    (void)t, (void)p, (void)x, (void)y, (void)a_l, (void)b_l, (void)a_v, (void)b_v;
    return -3;
  }

  // ln of component i's vapour pressure (kPa) at T. The base uses Wilson's correlation.
  virtual double LnVapourPressure(int i, double t) const {
    const FlashComponent& c = Component(i);
    return std::log(c.pc) + 5.373 * (1.0 + c.omega) * (1.0 - c.tc / t);
  }

  // Enthalpy type code of the package (the property type code unless the package sets another).
  virtual int EnthTypeCode() const { return TypeCode(); }

  // d(InitLnK)/d(1/T) by a forward step of 0.01 K.
  double DInitLnK(int i, double t, double p, int mode) {
    return t * t * (InitLnK(i, t, p, mode) - InitLnK(i, t + 0.01, p, mode)) * 100;
  }

  // Mixture molecular weight.
  double MoleWt(const double* x) const {
    double mw = 0.0;
    for (int i = 0; i < ComponentCount(); ++i) mw += x[i] * Component(i).mw;
    return mw;
  }

  // Counts the fugacity evaluations of phases (one per phase slot evaluated).
  long fugacity_evaluations_ = 0;
};

}  // namespace vexor
