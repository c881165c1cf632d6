#pragma once

// Helpers shared by the files of the Peng-Robinson family library; not for use outside it.

#include <cmath>
#include <limits>
#include <string>

#include "thermo/eos/pr_library.h"
#include "thermo/thermo.h"

namespace vexor {

void PRLibraryError(const std::string& detail);

// A double stored into a single-precision field; values beyond the float range become infinite.
inline float ToFloat(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}
void FreePRDerivativeCache();

inline LibraryStateBlock& PRState() { return *PRCurrentTables()->state; }
inline std::vector<EosComponentRecord>& PRRecords() { return PRCurrentTables()->records; }
inline InteractionMatrix& PRMatrix() { return PRCurrentTables()->matrix; }
inline bool PRIsSrkForm(int code) { return code == 1 || code == 9 || code == 30; }
inline bool PRIsTwu(int code) { return code >= 29 && code <= 31; }

// The numeric root slope the property derivatives fall back on where the cubic has no analytic slope:
// (Z(a_up, b_up, t_up, p_up) - Z(a_dn, b_dn, t_dn, p_dn)) / width with the roots chosen as in the
// derivatives (liquid root when `liquid` is 1); kEmpty when either root is complex.
double PRNumericRootDerivative(const LibraryStateBlock& s, double a_up, double b_up, double t_up, double p_up,
                               double a_dn, double b_dn, double t_dn, double p_dn, double width, int liquid,
                               int root_option);

// Solves slot `slot` for x (liquid root when `liquid` is 1) and stores sums and ln f in the records.
void PRSolveSlot(int slot, int liquid, const double* x, int root_option);

inline int PRCount() {
  const int a = PRCurrentTables()->state->count;
  const int b = ThermoState().n;
  return a < b ? a : b;
}

// Temperature-dependent critical constants of the quantum gases (ids 20 and 357) at T for weight m.
void QuantumGasCriticals(int id, double m, double t, double* tc, double* pc);

// sqrt(alpha) of component i at T with its first and second temperature derivatives.
void PRSqrtAlphaDerivatives(int i, double t, double* s, double* ds, double* d2s);

// Mixture a(T) derivatives of composition x at the state block's T from the stored a_ij terms.
void PRMixtureADerivatives(const double* x, double* da, double* d2a);

}  // namespace vexor
