#pragma once

namespace vexor {

// Inverts the n x n matrix given as n row pointers in place by Gauss-Jordan elimination with row pivoting.
// The row pointers themselves are exchanged while pivoting; afterwards rows[i] holds row i of the inverse.
// False when a pivot column has no entry of magnitude 1e-30 or more (the matrix is then left partly
// transformed).
bool InvertMatrixInPlace(int n, double** rows);

// y[i] += a * x[i] for i = 0..n-1.
void ScaledAdd(int n, double a, const double* x, double* y);

}  // namespace vexor
