#include "mathpack/line_fit.h"

#include <cmath>

#include "framework/empty.h"

namespace vexor {

namespace {
void SetOutputs(double* a, double* b, double* sigma_a, double* sigma_b, double* chi2, double va, double vb,
                double vsa, double vsb, double vchi2) {
  if (a) *a = va;
  if (b) *b = vb;
  if (sigma_a) *sigma_a = vsa;
  if (sigma_b) *sigma_b = vsb;
  if (chi2) *chi2 = vchi2;
}
}  // namespace

bool FitStraightLine(const double* x, const double* y, int n, const double* sigma, double* a, double* b,
                     double* sigma_a, double* sigma_b, double* chi2) {
  if (n < 2 || x == nullptr || y == nullptr) {
    SetOutputs(a, b, sigma_a, sigma_b, chi2, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
    return false;
  }
  double s = 0.0, sx = 0.0, sy = 0.0;
  for (int i = 0; i < n; ++i) {
    const double w = sigma ? 1.0 / (sigma[i] * sigma[i]) : 1.0;
    s += w;
    sx += w * x[i];
    sy += w * y[i];
  }
  const double x_mean = sx / s;
  double stt = 0.0, sty = 0.0;
  for (int i = 0; i < n; ++i) {
    const double si = sigma ? sigma[i] : 1.0;
    const double t = (x[i] - x_mean) / si;
    stt += t * t;
    sty += t * y[i] / si;
  }
  if (!(stt > 0.0) || !std::isfinite(stt)) {  // every x the same: no slope can be given
    SetOutputs(a, b, sigma_a, sigma_b, chi2, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
    return false;
  }
  const double vb = sty / stt;
  const double va = (sy - sx * vb) / s;
  double vsa = std::sqrt((1.0 + sx * sx / (s * stt)) / s);
  double vsb = std::sqrt(1.0 / stt);
  double vchi2 = 0.0;
  for (int i = 0; i < n; ++i) {
    const double si = sigma ? sigma[i] : 1.0;
    const double r = (y[i] - va - vb * x[i]) / si;
    vchi2 += r * r;
  }
  if (sigma == nullptr && n > 2) {
    const double sd = std::sqrt(vchi2 / (n - 2));
    vsa *= sd;
    vsb *= sd;
  }
  SetOutputs(a, b, sigma_a, sigma_b, chi2, va, vb, vsa, vsb, vchi2);
  return true;
}

}  // namespace vexor
