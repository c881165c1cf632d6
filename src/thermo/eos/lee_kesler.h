#pragma once

// Lee-Kesler corresponding-states departures (enthalpy type code 3), shared by the model libraries: the
// simple fluid and the reference fluid (n-octane, omega 0.3978) of Lee and Kesler, AIChE J. 21 (1975) 510,
// interpolated linearly in the acentric factor of a pseudo-critical mixture.
//
// Units: T in K, P in kPa, departures in kJ/kgmole and kJ/(kgmole K). The entropy departure is relative
// to the ideal gas at 1 kPa, as the cubic departures are.

namespace vexor {

// One fluid's reduced state and departure functions at (Tr, Pr).
struct LeeKeslerFluidState {
  double vr = 0;  // reduced volume Pc V / (R Tc)
  double z = 0;   // compressibility
  double h = 0;   // (H - H_ig) / (R Tc)
  double s = 0;   // (S - S_ig) / R + ln(P / P_ref) at equal T and P
  double cp = 0;  // (Cp - Cp_ig) / R
  bool converged = false;
};

inline constexpr int kLeeKeslerSimpleFluid = 0;
inline constexpr int kLeeKeslerReferenceFluid = 1;
inline constexpr double kLeeKeslerReferenceOmega = 0.3978;

// Solves the reduced-volume equation of one fluid by damped Newton steps from 0.05 (liquid) or 10 Tr/Pr
// (vapour), restarting once from vr_start (doubled for a vapour) when it does not converge and vr_start is
// positive, and evaluates the departure functions at the root.
LeeKeslerFluidState LeeKeslerFluid(int fluid, double tr, double pr, int liquid, double vr_start);

// Pseudo-critical constants of x over the components with mole fraction above 1e-7 that are not solids
// (nor water, id 19, unless include_water), with the fractions renormalised to that set. Returns that
// set's total fraction (0: nothing to mix; the outputs are then 0).
double LeeKeslerMixture(const double* x, double* tcm, double* pcm, double* omega_m,
                        bool include_water = false);

// Residual H, Cp and S of composition x of the current package. liquid 1 takes the liquid root. v_start
// (m3/kgmole, or 0 / empty for none) is the restart volume. Water is taken into the corresponding-states
// mixture like any other component (no steam-table branch).
void LeeKeslerDepartures(double t, double p, const double* x, double* h_dep, double* cp_dep, double* s_dep,
                         int liquid, double v_start);

}  // namespace vexor
