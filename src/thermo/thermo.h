#pragma once

// The module-level thermodynamics layer: the current-package state that the model libraries read, the
// scratch-array pool, shared helpers (gas constant, cubic solver, ideal-gas mixture properties, COSTALD
// liquid densities) and the dispatchers by property kind, which switch on the current package type code.
//
// Units: T in K, P in kPa, kJ/kgmole, kJ/(kgmole K), m3/kgmole, kgmole/m3. Compositions are arrays of n
// mole fractions in package order. Multi-phase entries take arrays of phase-slot pointers in the order
// vapour (slot 0), liquid 1 (slot 1), liquid 2 (slot 2) and, where a fourth is passed, the feed (slot 3).
// Phase codes: 0 absent, 1 liquid, 4 vapour; the enthalpy entries also take -32767 (slot not given:
// H 0, S 0, Cp 1, V 0.018) and 5 (slot skipped). Before any call the package must be made current
// (PropertyPackage::MakeReady).

#include <vector>

#include "framework/empty.h"
#include "thermo/comp_info.h"
#include "thermo/property_result.h"
#include "thermo/work_array_pool.h"

namespace vexor {

class PropertyPackage;

inline constexpr int kPhaseCodeAbsent = 0;
inline constexpr int kPhaseCodeLiquid = 1;
inline constexpr int kPhaseCodeVapour = 4;
inline constexpr int kPhaseCodeSkip = 5;
inline constexpr int kPhaseCodeUnset = -32767;

// Package type codes of the property-package catalogue that this layer dispatches.
inline constexpr int kPkgPengRobinson = 0;
inline constexpr int kPkgSoaveRK = 1;
inline constexpr int kPkgSourPR = 8;
inline constexpr int kPkgSourSRK = 9;
inline constexpr int kPkgPRTwu = 29;
inline constexpr int kPkgSRKTwu = 30;
inline constexpr int kPkgTwuSimTassone = 31;
inline constexpr int kEnthLeeKesler = 3;

// What the model libraries see of the current package.
struct ThermoCurrentState {
  CompInfo** cmps = nullptr;      // one pointer per component, package order
  int n = 0;                      // component count
  int prop_pkg_type = -1;         // property type code
  int enth_pkg_type = -1;         // enthalpy type code
  int free_water_index = -32767;  // empty: no free water
  int zero_hc_kij = 0;            // package variable ":Boolean.500"
  int tabular_active = 0;
  const int* solid_indexes = nullptr;
  int solid_count = 0;
  PropertyPackage* package = nullptr;
  WorkArrayPool* pool = nullptr;
  long fugacity_calls = 0;            // counted by ThermoPkgFug
  double last_mixture_tr = -32767.0;  // mixture reduced temperature left by the COSTALD mixture density
};

ThermoCurrentState& ThermoState();

// ---- shared helpers ------------------------------------------------------------------------------------

// 8.31432 kJ/(kgmole K).
double GasConstantR();

// Roots of z^3 + c2 z^2 + c1 z + c0. Returns 3 (three real roots), 2 (a double root: the simple root
// first, the double root in the second and third places) or 1 (the real root, then the real part and the
// imaginary part of the complex pair).
int SolveCubic(double roots[3], double c2, double c1, double c0);

// Scratch arrays of the current package's pool (one double per component).
double* CurrentPkgTempArray();
// Gives the last `count` arrays back. Returns 0.
int CurrentPkgFreeArray(int count);

// Ideal-gas mixture heat capacity, enthalpy and entropy at T for composition x. Each output is computed
// only when it holds kEmpty on entry (null outputs are skipped). H is relative to 298.15 K plus the heat
// of formation; S is at the 1 kPa reference with the ideal mixing term -R sum x ln x. Returns the first
// value computed (kEmpty when none).
double IdealGasMixtureProps(double t, const double* x, double* cp, double* h, double* s);

// Mixture molecular weight sum x_i molw_i; kEmpty when x is null or its first element is empty.
double ThermoMoleWt(const double* x);

// COSTALD family. Densities in kgmole/m3.
double CostaldReferenceFunctions(double tr, double* v0, double* vdelta);
double CostaldDensityFixedParams(double tr);
double CostaldLiquidVolume(double t, double p, double tc, double pc, double vchar, double wsrk, double w);
double CostaldMixtureDensity(double t, double p, const double* x);
// Lee-Kesler reduced vapour pressure Psat/Pc.
double LeeKeslerReducedVapourPressure(double tr, double w);
// ln of a component's vapour pressure (kPa) from its six coefficients, extrapolated linearly in 1/T
// outside [tmin, tmax] (a limit that is not positive is replaced by the component's Tb or Tc).
double AntoineLnVapourPressure(double t, const double* coefficients, double tmin, double tmax, int index);

// ---- dispatchers by property kind ---------------------------------------------------------------------
// Integer results: 0 success; a type code without a member gives a non-zero result (-3 for fugacity).

// One successive-substitution step on ln K (ln K1: liquid 1 against vapour, ln K2: liquid 2 against
// vapour), or initial estimates when ln_k[0][0] is empty. x: vapour, liquid 1, liquid 2, feed.
int ThermoKValue(double t, double p, double* const* x, double* const* ln_k, int* codes, int root_option);
int ThermoKValueByPkgType(double t, double p, double* const* x, double* const* ln_k, int* codes,
                          int root_option);
// ln K_i = ln phi_i(liquid x) - ln phi_i(vapour y).
int ThermoLnKByPkgType(double t, double p, const double* x, const double* y, double* ln_k, int root_option);
int ThermoLnK(double t, double p, const double* x, const double* y, double* ln_k, int root_option);
// ln K and, for modes 2 and 4, d ln K / d(1/T) into `second` (may be null for mode 0).
int ThermoGetLnK(double t, double p, const double* x, const double* y, double* ln_k, double* second, int mode,
                 int root_option);
// ln phi_i(first liquid) - ln phi_i(second liquid).
int ThermoGetLnBByPkgType(double t, double p, const double* x1, const double* x2, double* ln_b,
                          int root_option);
// Initial ln K of component i (mode 1: vapour against liquid 1; 2: the second liquid).
double ThermoInitK(int i, double t, double p, int mode);
// d(ThermoInitK)/d(1/T): T^2 (InitK(T) - InitK(T + 0.01)) 100.
double ThermoDInitK(int i, double t, double p, int mode);
// ln f = ln(x phi P) of every component of each slot whose code is not 0.
int ThermoPkgFug(double t, double p, double* const* x, double* const* ln_f, int* codes, int root_option);
// H, S, Cp, V of slots 0..2 into elements 0..2 and the fraction-weighted sums into element 3.
int ThermoEnth(double t, double p, double* const* x, int* codes, const double* frac, double* h, double* s,
               double* cp, double* v);
int ThermoEnthByPkgType(double t, double p, double* const* x, int* codes, const double* frac, double* h,
                        double* s, double* cp, double* v);
// Linear mass-enthalpy models h = a + b T of a liquid (x) and a vapour (y), kJ/kg.
int ThermoHtDep(double t, double p, const double* x, const double* y, double* a_l, double* b_l, double* a_v,
                double* b_v);
int ThermoHtDepByPkgType(double t, double p, const double* x, const double* y, double* a_l, double* b_l,
                         double* a_v, double* b_v);
// The same for two liquids.
int ThermoHtDep1ByPkgType(double t, double p, const double* x1, const double* x2, double* a1, double* b1,
                          double* a2, double* b2);
// H1 = MW(x)(a1 + b1 T), H2 = MW(y)(a2 + b2 T).
void ThermoGetHt(double t, const double* x, const double* y, double a1, double b1, double a2, double b2,
                 double* h1, double* h2);
// Merges equal slots, orders by density and decides whether slot 0 is a vapour; codes and fractions are
// rewritten.
int ThermoOrder(double t, double p, double* const* x, int* codes, double* frac, int root_option);
int ThermoOrderByPkgType(double t, double p, double* const* x, int* codes, double* frac, int root_option);
// Exchanges slots i and j of the compositions, codes, fractions, the per-slot array and the library.
int ThermoSwapPhases(double* const* x, int* codes, double* frac, double* per_slot, int i, int j);
// Liquid molar density (kgmole/m3), kEmpty when it cannot be given.
double ThermoLiquidDensity(double t, double p, const double* x);
double ThermoLiquidDensityByPkgType(double t, double p, const double* x);
// Transport properties: cP and W/(m K); kEmpty until the common transport routines exist.
double ThermoViscosityByPkgType(double t, double p, const double* x, double molar_density, int liquid_flag);
double ThermoThermalConductivityByPkgType(double t, double p, const double* x, double molar_density,
                                          int liquid_flag);
double ThermoSurfaceTensionByPkgType(double t, const double* x, double p, const double* y, double vf);
// Estimate of the mixture's saturation temperature (K) at P, kEmpty when none exists.
double ThermoMixtureVapourPressure(double p, const double* x);
// Analytic ln phi (or ln f) with the derivatives the record asks for, phase code 4 vapour or 1 liquid.
// Non-zero when the package filled the record (the cubic family: type codes 0, 1, 29 to 31).
int ThermoLnPhiAnalytic(double t, double p, const double* x, int code, int root_option,
                        FugacityResultRecord* rec);
// Enthalpy, entropy and volume with derivatives (the ideal-gas part included); non-zero on success.
int ThermoPhasePropsByPkgType(double t, double p, const double* x, int code, int root_option,
                              PropertyResultRecord* h, PropertyResultGroup* group);

}  // namespace vexor
