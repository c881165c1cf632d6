#pragma once

// Analytic derivatives of phase properties for the Peng-Robinson family (type codes 0, 1, 29, 30, 31):
// ln phi (or ln f) and enthalpy, entropy and molar volume with their temperature, pressure and composition
// derivatives. Composition derivatives treat the mixture parameters as functions of unnormalised amounts n
// at n = x (a = sum n_j n_k a_jk, b = sum n_j b_j).

#include "thermo/property_result.h"

namespace vexor {

// Phase code 0 zeroes the requested outputs; otherwise the phase is solved with the liquid root for code 1.
// Returns 1 (0 for the sour type codes 8 and 9, and when the core fails).
int PRFugacityDerivatives(double t, double p, const double* x, int code, int root_option,
                          FugacityResultRecord* rec);
// Enthalpy (kJ/kgmole), entropy (kJ/(kgmole K)) and molar volume (m3/kgmole) with derivatives, the ideal-gas
// part included. Code -32767: H 0, S 0, V 0.018, Cp 1 with zero derivatives (result 1). Codes 0 and 5 and
// the Lee-Kesler enthalpy code return 0. A requested heat capacity is not evaluated (result 0).
int PRPropertyDerivatives(double t, double p, const double* x, int code, int root_option,
                          PropertyResultRecord* h, PropertyResultGroup* group);
// The shared core: the number of parts (fugacity, properties) that succeeded.
int PRDerivativeCore(double t, double p, const double* x, int liquid, int root_option,
                     FugacityResultRecord* fug, PropertyResultRecord* h, PropertyResultGroup* group);
// Ideal-gas H, S, Cp with their derivatives into the records (V gets 0).
void IdealGasPropertyDerivatives(double t, const double* x, PropertyResultRecord* h,
                                 PropertyResultGroup* group);
// The root code of the last core call: 1 real root, 3 and 4 the real and imaginary parts of a complex root,
// 5 no liquid root above B (Z = 100), 0 failure.
int PRLastRootCode();

}  // namespace vexor
