#pragma once

namespace vexor {

// Least-squares straight line y = a + b x through n points, optionally weighted by standard deviations sigma
// (null: unit weights, and the standard errors are scaled by sqrt(chi2 / (n - 2)) when n > 2). Outputs the
// intercept a, the slope b, their standard errors and chi-square. False (outputs empty) for fewer than two
// points or when all x are equal.
bool FitStraightLine(const double* x, const double* y, int n, const double* sigma, double* a, double* b,
                     double* sigma_a, double* sigma_b, double* chi2);

// The same fit under the name the property models use.
inline bool LineFit(const double* x, const double* y, int n, const double* sigma, double* a, double* b,
                    double* sigma_a, double* sigma_b, double* chi2) {
  return FitStraightLine(x, y, n, sigma, a, b, sigma_a, sigma_b, chi2);
}

}  // namespace vexor
