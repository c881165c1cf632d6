#pragma once

namespace vexor {

// Unblocked LU factorisation with partial pivoting of the m x n column-major matrix a (leading dimension
// lda), the LAPACK getf2 interface: ipiv receives 1-based row numbers (row i+1 was exchanged with row ipiv[i]
// at step i+1). A pivot of magnitude at most 1e-8 counts as zero: info becomes the first such (1-based) step,
// that column is not scaled and the factorisation continues. info < 0 reports an invalid argument.
void LuFactorUnblocked(int m, int n, double* a, int lda, int* ipiv, int* info);

// Solves A x = b (trans 'N') or A^T x = b (trans 'T') with an LU factor from LuFactorUnblocked, through
// LAPACK getrs; b (leading dimension ldb, nrhs columns) is overwritten by the solution. info < 0 reports an
// invalid argument.
void LuSolveFactored(char trans, int n, int nrhs, const double* a, int lda, const int* ipiv, double* b,
                     int ldb, int* info);

}  // namespace vexor
