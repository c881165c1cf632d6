#include "mathpack/zero_finder.h"

#include <algorithm>
#include <cmath>

namespace vexor {

namespace {

constexpr double kMachineEpsilon = 2.220446e-16;
constexpr int kMaxEvaluations = 500;

bool SameSign(double u, double v) { return (u > 0.0 && v > 0.0) || (u < 0.0 && v < 0.0); }

}  // namespace

int FindZeroReverse(double* x, double f, double* b_io, double* c_io, double absolute_tolerance,
                    double relative_tolerance, int* status, ZeroFinderState* s) {
  if (x == nullptr || b_io == nullptr || c_io == nullptr || status == nullptr || s == nullptr) return 0;
  double& b = *b_io;
  double& c = *c_io;
  int st = *status;
  if (st < -3) st = 0;  // any other negative status starts a new search
  if (st >= 0) {
    s->relative_tolerance = std::max(relative_tolerance, kMachineEpsilon);
    s->absolute_tolerance = std::max(absolute_tolerance, 0.0);
    s->extrapolations = 0;
    s->evaluations = 0;
    s->width = std::fabs(b - c);
    s->a = c;
    *x = c;
    return *status = -1;
  }
  if (st == -1) {
    s->fa = f;
    *x = b;
    return *status = -2;
  }
  if (st == -2) {
    s->fb = f;
    s->fc = s->fa;
    s->evaluations = 2;
    s->fbig = std::max(std::fabs(s->fb), std::fabs(s->fc));
  } else {  // st == -3
    s->fb = f;
    if (s->fb == 0.0) return *status = 2;
    ++s->evaluations;
    if (SameSign(s->fb, s->fc)) {
      c = s->a;
      s->fc = s->fa;
    }
  }

  // Common step.
  if (std::fabs(s->fc) < std::fabs(s->fb)) {
    s->a = b;
    s->fa = s->fb;
    b = c;
    s->fb = s->fc;
    c = s->a;
    s->fc = s->fa;
  }
  const double m = (c - b) / 2.0;
  const double t = std::fabs(b) * s->relative_tolerance + s->absolute_tolerance;
  if (std::fabs(m) <= t) {
    if (SameSign(s->fb, s->fc)) return *status = 4;
    if (std::fabs(s->fb) > s->fbig) return *status = 3;
    return *status = 1;
  }
  if (s->evaluations >= kMaxEvaluations) return *status = 5;
  double p = (b - s->a) * s->fb;
  double q = s->fa - s->fb;
  if (p < 0.0) {
    p = -p;
    q = -q;
  }
  s->a = b;
  s->fa = s->fb;
  ++s->extrapolations;
  bool bisect = false;
  if (s->extrapolations > 3) {
    if (8.0 * std::fabs(m) < s->width) {
      s->extrapolations = 0;
      s->width = std::fabs(m);
    } else {
      bisect = true;
    }
  }
  if (bisect) {
    b = (b + c) / 2.0;
  } else if (p <= std::fabs(q) * t) {
    b += std::copysign(t, m);
  } else if (q * m > p) {
    b += p / q;
  } else {
    b = (b + c) / 2.0;
  }
  *x = b;
  return *status = -3;
}

double DividedDifference(double y0, double y1, double h) { return (y1 - y0) / h; }
double HermiteDiff2Left(double d1_divided, double d0, double h) { return (d1_divided - d0) / h; }
double HermiteDiff2Right(double d1_divided, double d1, double h) { return (d1 - d1_divided) / h; }
double HermiteDiff3(double d2_left, double d2_right, double h) { return (d2_right - d2_left) / h; }

double HermiteCubic(double y0, double d0, double y1, double d1, double h, double x) {
  const double dd1 = DividedDifference(y0, y1, h);
  const double d2l = HermiteDiff2Left(dd1, d0, h);
  const double d2r = HermiteDiff2Right(dd1, d1, h);
  const double d3 = HermiteDiff3(d2l, d2r, h);
  return y0 + x * (d0 + x * (d2l + d3 * (x - h)));
}

}  // namespace vexor
