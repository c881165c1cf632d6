#pragma once

// Material-balance half of the equilibrium flash: phase fractions and compositions of a vapour and two
// liquids from a feed and K values. Compositions are four arrays of nc mole fractions in the order vapour,
// liquid 1, liquid 2, feed; phase fractions are V, L1, L2 (moles of phase per mole of feed).

namespace vexor {

// Rachford-Rice vapour fraction in [0, 1] for feed z and K values (capped in place to [9e-101, 1.1e100]).
double RachfordRiceVapourFraction(int nc, const double* z, double* k, double v0);

// Reduces the three-phase split to one two-phase split; v and l2 carry the estimate in, the answer out.
void TwoPhaseSplit(int nc, double* const comps[4], const double* k1, const double* k2, double* v, double* l2);

// Nested bisection on L1 and L2; does nothing when tol >= 1.
void Mass4(int nc, double* const comps[4], const double* k1, const double* k2, double* v, double* l2,
           double tol);

// Three-phase split by Newton's method on (V, L2) with fall-backs. ln K pairs are in/out; flags are the
// phase flags (vapour, liquid 1, liquid 2); fractions V, L1, L2 in/out. `solid` (may be null) marks solid
// components, whose ln K are left alone. 0, or -3 after 150 passes without convergence.
int Mass3(int nc, double* const comps[4], double* ln_k1, double* ln_k2, int flags[3], double fractions[3],
          const unsigned char* solid = nullptr);

}  // namespace vexor
