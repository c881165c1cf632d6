#pragma once

// Inside-out flash at given pressure and either total enthalpy or vapour fraction. An inner loop solves the
// balances on simple models (ln Kb = A - B/T, relative volatilities alpha_i = K_i / Kb, linear specific
// enthalpies of liquid and vapour); an outer loop refits the models to the package's rigorous K values and
// enthalpy departures. The answer is confirmed by flash3 and the rigorous enthalpy before it is accepted.

#include <vector>

#include "thermo/flash/flash_package.h"

namespace vexor {

// The simple models of one inside-out flash (A empty until the first fit, HL0 empty until the first
// enthalpy fit).
struct InsideOutModels {
  double a = -32767.0, b = 0.0;
  double hl0 = -32767.0, hl1 = 0.0;
  double hv0 = 0.0, hv1 = 0.0;
  std::vector<double> alpha;
};

// Finds T and the vapour-liquid split at P. t: start estimate (or empty: the package's saturation
// estimate) and result. comps: vapour, liquid 1, liquid 2 (out), feed (in). fractions[0] in: the vapour
// fraction specification, or empty for an enthalpy specification in h[3] (kJ/kgmole). Out: fractions,
// phase enthalpies h[0..2] and h[3] (the specification or V H_V + L H_L). Returns 0, or -3 when the flash
// cannot find or confirm an answer (the arrays then hold their last state). Feeds holding solids are
// refused (-3) and left to the caller's own search.
int InsideOutFlash(FlashPackage& pkg, double* t, double p, double* const comps[4], double fractions[3],
                   double h[4]);

// One inner evaluation at ln(stripping factor) ln_sf: liquid 1 and vapour compositions and fractions from
// the models, and (once the enthalpy models exist) T from the Kb model and the phase enthalpies. Returns the
// energy residual h[3] - (V h[0] + L h[1]) non_solid - solids_h, or 0 before the enthalpy models exist.
double InsideOutInner(FlashPackage& pkg, const InsideOutModels& m, double ln_sf, double* t,
                      double* const comps[4], double fractions[3], double h[4], double non_solid,
                      double solids_h);

// Refits the models to the rigorous ln K and enthalpy lines at T (|mode| 2 keeps B once A exists; a
// negative mode keeps trivial rigorous K values). Returns 1 when the rigorous K values were all trivial
// (|ln K| <= 1e-6), else 0; -3 when the package could not give them.
int FitSimpleModels(FlashPackage& pkg, int mode, double t, double p, const double* x1, const double* y,
                    InsideOutModels* m);

// 1 when every ratio a_i / b_i (b_i > 0) lies strictly within (0.995, 1.005), or when some component has
// a_i and b_i both positive and within 1e-8 of 1; else 0.
int CompositionsAlike(int n, const double* a, const double* b);

// With water (id 19) in the feed: runs flash3 at T and P on the arrays; a liquid-2 fraction gives *out = -3
// (flash3's answer stays), otherwise *out = 0 with the vapour fraction put back and L1 = 1 - V. Without
// water nothing is touched. Returns 0.
int WaterSecondLiquidCheck(FlashPackage& pkg, double t, double p, double* const comps[4], double fractions[3],
                           int* out);

}  // namespace vexor
