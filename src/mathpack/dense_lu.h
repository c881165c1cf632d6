#pragma once

namespace vexor {

// Dense LU factorisation with partial pivoting of an n x n matrix given as n row pointers (a[i][j] is row i,
// column j). On return the upper triangle holds U and element (j, i) below the diagonal holds the negated
// multiplier of elimination step i. pivots[i] is the row exchanged with row i at step i; pivots[n-1] = n-1.
// Returns 0 on success (singular_row = -32767) and -3 when n <= 0 or a pivot is below 1e-29 in magnitude;
// then singular_row is the number of the unfactorised row standing at the failing position.
int DenseLUFactor(int n, double** a, int* pivots, int* singular_row);

// Solves with the factor of DenseLUFactor: b holds the right-hand side on entry and the solution on return.
// Returns 0, or -3 when n < 1.
int DenseLUSolve(int n, double** a, double* b, const int* pivots);

// The number of the row of the unfactorised matrix that the exchanges of steps 0..k brought to position k.
int DenseLUSingularRow(int n, double** a, const int* pivots, int k);

// The larger / smaller of two or three values (the second argument wins ties).
inline double MaxOf2(double a, double b) { return a > b ? a : b; }
inline double MaxOf3(double a, double b, double c) { return MaxOf2(MaxOf2(a, b), c); }
inline double MinOf2(double a, double b) { return a >= b ? b : a; }
inline double MinOf3(double a, double b, double c) { return MinOf2(MinOf2(a, b), c); }

}  // namespace vexor
