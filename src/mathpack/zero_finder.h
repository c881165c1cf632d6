#pragma once

namespace vexor {

// State of one reverse-communication zero search; owned by the caller and kept between the calls of a search.
struct ZeroFinderState {
  double a = 0.0, fa = 0.0;  // previous estimate
  double fb = 0.0;           // value at the current best estimate
  double fc = 0.0;           // value at the other end of the bracket
  double fbig = 0.0;         // largest end-point magnitude at the start
  double relative_tolerance = 0.0;
  double absolute_tolerance = 0.0;
  double width = 0.0;  // bracket width at the last width check
  int evaluations = 0;
  int extrapolations = 0;
};

// Bracketing zero finder driven by reverse communication. Start with status >= 0 and the bracket [b, c];
// while the returned status is negative, evaluate the function at x and call again with that value in f
// (status unchanged). Final statuses: 1 converged, 2 exact zero at b, 3 the function grew (a pole), 4 no sign
// change in the bracket, 5 after 500 evaluations. On a final status b holds the estimate.
int FindZeroReverse(double* x, double f, double* b, double* c, double absolute_tolerance,
                    double relative_tolerance, int* status, ZeroFinderState* state);

// The cubic with value y0 and slope d0 at 0 and value y1 and slope d1 at h, evaluated at x.
double HermiteCubic(double y0, double d0, double y1, double d1, double h, double x);

// Divided differences of the Hermite cubic.
double DividedDifference(double y0, double y1, double h);
double HermiteDiff2Left(double d1_divided, double d0, double h);
double HermiteDiff2Right(double d1_divided, double d1, double h);
double HermiteDiff3(double d2_left, double d2_right, double h);

}  // namespace vexor
