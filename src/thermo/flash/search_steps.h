#pragma once

// One-step routines of one-dimensional root searches. The caller evaluates its function at x and hands
// the value in together with the search state it keeps between calls (bracket, best point, step); the
// routine writes the next point to evaluate into x. No routine keeps state of its own.

namespace vexor {

// Bracketed secant step for a function taken as increasing in x; marches by `step` while the far bracket
// end is more than 1.2 steps away, then takes a secant point kept inside [2 %, 98 %] of the bracket.
void BracketSecantStep(double* x, double f, double target, double* xlo, double* xhi, double* xbest,
                       double* fbest, double step);

// As BracketSecantStep, but a zero step never marches, an empty best point gives the bracket midpoint,
// the secant point is kept only strictly inside the bracket; returns the new x.
double BracketSecantNextX(double* x, double f, double target, double* xlo, double* xhi, double* xbest,
                          double* fbest, double step);

// Bracketed secant step whose direction is given by slope_sign (the expected sign of df/dx).
void SlopeBracketSecantStep(double* x, double f, double target, double* xlo, double* xhi, double* xbest,
                            double* fbest, double step, double slope_sign);

// Damped Newton-secant step limited to `step` per call; `slope` is kept by the caller (empty when unknown).
void SlopeLimitedSecantStep(double* x, double f, double target, double* xlo, double* xhi, double* xbest,
                            double* fbest, double step, double slope_sign, double* slope);

// Safeguarded Newton step on an increasing function whose root is sought.
void NewtonBisectStep(double* x, double f, double dfdx, double* xlo, double* xhi, double* flo, double* fhi);

}  // namespace vexor
