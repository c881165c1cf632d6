#include "thermo/flash/search_steps.h"

#include <cmath>

#include "framework/empty.h"

namespace vexor {

namespace {

// Secant point through (x, f) and (xbest, fbest) at the target, or the midpoint when the secant is not
// defined or its relative place in the bracket falls outside [r_lo, r_hi] (strict when `strict`).
double SecantOrMidpoint(double x, double f, double target, double xlo, double xhi, double xbest, double fbest,
                        double r_lo, double r_hi, bool strict) {
  const double mid = 0.5 * (xlo + xhi);
  if (fbest == f || !(xhi > xlo)) return mid;
  const double xn = x + (xbest - x) * (target - f) / (fbest - f);
  const double r = (xn - xlo) / (xhi - xlo);
  const bool inside = strict ? (r > r_lo && r < r_hi) : (r >= r_lo && r <= r_hi);
  return inside ? xn : mid;
}

}  // namespace

void BracketSecantStep(double* x, double f, double target, double* xlo, double* xhi, double* xbest,
                       double* fbest, double step) {
  const double x0 = *x;
  if (f > target) {
    *xhi = x0;
    if (x0 - *xlo > 1.2 * step) {
      *xbest = x0;
      *fbest = f;
      *x = x0 - step;
      return;
    }
  } else {
    *xlo = x0;
    if (*xhi - x0 > 1.2 * step) {
      *xbest = x0;
      *fbest = f;
      *x = x0 + step;
      return;
    }
  }
  *x = SecantOrMidpoint(x0, f, target, *xlo, *xhi, *xbest, *fbest, 0.02, 0.98, false);
  if (std::fabs(*fbest - target) > std::fabs(f - target)) {
    *xbest = x0;
    *fbest = f;
  }
}

double BracketSecantNextX(double* x, double f, double target, double* xlo, double* xhi, double* xbest,
                          double* fbest, double step) {
  const double x0 = *x;
  if (f > target) {
    *xhi = x0;
    if (step != 0.0 && x0 - *xlo > 1.2 * step) {
      *xbest = x0;
      *fbest = f;
      *x = x0 - step;
      return *x;
    }
  } else {
    *xlo = x0;
    if (step != 0.0 && *xhi - x0 > 1.2 * step) {
      *xbest = x0;
      *fbest = f;
      *x = x0 + step;
      return *x;
    }
  }
  if (IsEmpty(*xbest) || IsEmpty(*fbest)) {
    *xbest = x0;
    *fbest = f;
    *x = 0.5 * (*xlo + *xhi);
    return *x;
  }
  *x = SecantOrMidpoint(x0, f, target, *xlo, *xhi, *xbest, *fbest, 0.0, 1.0, true);
  if (std::fabs(*fbest - target) > std::fabs(f - target)) {
    *xbest = x0;
    *fbest = f;
  }
  return *x;
}

namespace {

// Side decision shared by the two slope-directed steps: true when x is a lower bound.
bool IsLowerSide(double f, double target, double fbest, double slope_sign) {
  double l = target - f;
  if (l == 0.0) l = (f != fbest) ? fbest - target : slope_sign;
  return l * slope_sign >= 0.0;
}

void UpdateBestSlope(double x0, double f, double target, double* xbest, double* fbest) {
  if (*fbest == target || (std::fabs(*fbest - target) > std::fabs(f - target) && f != target)) {
    *xbest = x0;
    *fbest = f;
  }
}

}  // namespace

void SlopeBracketSecantStep(double* x, double f, double target, double* xlo, double* xhi, double* xbest,
                            double* fbest, double step, double slope_sign) {
  const double x0 = *x;
  bool march = false;
  double next = x0;
  if (IsLowerSide(f, target, *fbest, slope_sign)) {
    *xlo = x0;
    if (*xhi - x0 > 1.1 * step) {
      march = true;
      next = x0 + step;
    }
  } else {
    *xhi = x0;
    if (x0 - *xlo > 1.1 * step) {
      march = true;
      next = x0 - step;
    }
  }
  if (march) {
    if (f != target) {
      *xbest = x0;
      *fbest = f;
    }
    *x = next;
    return;
  }
  *x = SecantOrMidpoint(x0, f, target, *xlo, *xhi, *xbest, *fbest, 0.01, 0.99, false);
  UpdateBestSlope(x0, f, target, xbest, fbest);
}

void SlopeLimitedSecantStep(double* x, double f, double target, double* xlo, double* xhi, double* xbest,
                            double* fbest, double step, double slope_sign, double* slope) {
  const double x0 = *x;
  const bool may_march = IsEmpty(*xbest) && IsEmpty(*slope);
  bool march = false;
  double next = x0;
  if (IsLowerSide(f, target, *fbest, slope_sign)) {
    *xlo = x0;
    if (may_march && *xhi - x0 > 1.1 * step) {
      march = true;
      next = x0 + step;
    }
  } else {
    *xhi = x0;
    if (may_march && x0 - *xlo > 1.1 * step) {
      march = true;
      next = x0 - step;
    }
  }
  if (march) {
    if (f != target) {
      *xbest = x0;
      *fbest = f;
    }
    *x = next;
    return;
  }
  const double mid = 0.5 * (*xlo + *xhi);
  const bool diverges = !IsEmpty(*fbest) && std::fabs(f - target) > 2.0 * std::fabs(*fbest - target);
  auto bisect = [&]() {
    *x = mid;
    *xbest = x0;
    *fbest = f;
  };
  if (*fbest == f || *xhi <= *xlo || diverges) {
    bisect();
    return;
  }
  double s = kEmpty;
  if (!IsEmpty(*xbest) && *xbest != x0) {
    s = (*fbest - f) / (*xbest - x0);
    *slope = s;
  } else if (!IsEmpty(*slope) && std::fabs(*slope) > 1e-50) {
    s = *slope;
  }
  if (IsEmpty(s) || s == 0.0) {
    // No slope is known yet (a first call inside a narrow bracket): bisect.
    bisect();
    return;
  }
  double dx = (target - f) / s;
  if (dx > step) dx = step;
  if (dx < -step) dx = -step;
  const double xn = x0 + dx;
  const double r = (xn - *xlo) / (*xhi - *xlo);
  if (r < 0.0 || r > 1.0) {
    bisect();
    return;
  }
  *x = xn;
  UpdateBestSlope(x0, f, target, xbest, fbest);
}

void NewtonBisectStep(double* x, double f, double dfdx, double* xlo, double* xhi, double* flo, double* fhi) {
  if (f > 0.0) {
    *xhi = *x;
    *fhi = f;
  } else {
    *xlo = *x;
    *flo = f;
  }
  const double mid = 0.5 * (*xlo + *xhi);
  double xn = (dfdx == 0.0 || std::fabs(f) >= 10.0) ? mid : *x - f / dfdx;
  if (xn <= *xlo) {
    xn = (!IsEmpty(*flo) && *flo < 0.0) ? mid : *xlo;
  } else if (xn >= *xhi) {
    xn = (!IsEmpty(*fhi) && *fhi > 0.0) ? mid : *xhi;
  }
  *x = xn;
}

}  // namespace vexor
