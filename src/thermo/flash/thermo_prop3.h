#pragma once

#include <functional>

#include "thermo/flash/flash_package.h"

namespace vexor {

// The isothermal flash that ThermoProp3 runs at each point of its search (flash3 unless the caller
// supplies its own, e.g. one that adds a stability test).
using TpFlashFunction = std::function<void(FlashPackage&, double t, double p, double* const comps[4],
                                           int flags[3], double fr[3])>;

// General phase-property routine: given the feed (comps[3]) and two of T, P, vapour fraction (fractions[0]
// in), total enthalpy (h[3] in) and total entropy (s[3] in), finds the missing one of T or P, the three-phase
// split and the phase and mixture properties. A value is given when it is not -32767. With solve_t the entry
// T is the start estimate of an unknown temperature. Results: 0; -3 specification cannot be met; -4
// temperature bracket outside 1..3999 K; -5 pressure outside its bounds; -32767 incomplete input or lever
// fraction outside its window.
int ThermoProp3(FlashPackage& pkg, double* t, double* p, double* const comps[4], int flags[3],
                double fractions[3], double h[4], double s[4], double cp[4], double v[4],
                bool solve_t = false, const TpFlashFunction& tp_flash = nullptr);

// kEmpty when x lies outside [-1e-6, 1.000001], else x clamped to [0, 1].
double ClampFraction(double x);

}  // namespace vexor
