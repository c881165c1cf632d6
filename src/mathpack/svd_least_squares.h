#pragma once

#include <vector>

namespace vexor {

// Weighted linear least squares by singular value decomposition (Golub-Reinsch), with the decomposition also
// offered alone (rank, condition, covariance). Matrices are arrays of row pointers.
class SvdLeastSquares {
 public:
  // Capacity: up to `rows` data points and `columns` coefficients.
  SvdLeastSquares(int rows, int columns);
  SvdLeastSquares(const SvdLeastSquares&) = delete;
  SvdLeastSquares& operator=(const SvdLeastSquares&) = delete;

  // Fits a[0..m-1] of y ~ sum_j a[j] basis[i][j] to n points, weighted by 1/sigma[i] (sigma may be null).
  // Returns the weighted sum of squared residuals, or -32767 with a left empty.
  double Fit(int n, int m, double* a, const double* y, const double* const* basis, const double* sigma);

  // Decomposes the m x n matrix (row pointers, overwritten by U); w and V are kept here. False when n > m,
  // n exceeds the column capacity, or a singular value does not converge in 49 sweeps.
  bool Decompose(int m, int n, double** matrix);
  // Sets singular values below min(1e-5 * largest, 1e-8) to zero.
  void EditSingularValues(int n);
  // x = V diag(1/w) U^T b over the non-zero singular values.
  void BackSubstitute(int m, int n, const double* b, double* x, double* const* u);
  int Rank(int n) const;
  double InverseCondition(int n) const;
  // C = V diag(1/w^2) V^T over the non-zero singular values (C as row pointers).
  void Covariance(int n, double** c);

  const double* SingularValues() const { return w_.data(); }
  // Row i of V.
  const double* VRow(int i) const { return v_rows_[i]; }
  int RowCapacity() const { return rows_; }
  int ColumnCapacity() const { return columns_; }

 private:
  double EditThreshold(int n) const;

  std::vector<double> u_data_;
  std::vector<double*> u_rows_;
  std::vector<double> v_data_;
  std::vector<double*> v_rows_;
  std::vector<double> w_;
  std::vector<double> work_;
  std::vector<double> rhs_;    // weighted right-hand side of Fit
  std::vector<double> scale_;  // column scales of Fit
  int rows_ = 0;
  int columns_ = 0;
};

}  // namespace vexor
