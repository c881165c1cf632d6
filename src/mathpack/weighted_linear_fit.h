#pragma once

namespace vexor {

// Weighted linear least squares y ~ c1 f1 + c2 f2 over n points with weights w, through the normal equations
// (scaled to unit diagonal before they are solved).
// On success writes c1, c2 and returns true; when the system is singular returns false and leaves them as
// they were.
bool WeightedLinearFit2(const double* y, const double* f1, const double* f2, const double* w, int n,
                        double* c1, double* c2);

// The same with three basis vectors: y ~ c1 f1 + c2 f2 + c3 f3.
bool WeightedLinearFit3(const double* y, const double* f1, const double* f2, const double* f3,
                        const double* w, int n, double* c1, double* c2, double* c3);

}  // namespace vexor
