#pragma once

#include <vector>

namespace vexor {

// Abstract base of the matrix solvers of the numerical library: a status flag (cleared when an allocation
// failed) and the solve, clear and element operations.
class MatrixSolver {
 public:
  virtual ~MatrixSolver() = default;
  virtual bool Status() const { return status_; }
  virtual int Solve(double* x, const double* b, int reserved) = 0;
  virtual void Clear() = 0;
  virtual double& operator()(int i, int j) = 0;
  virtual double* Element(int i, int j) = 0;

 protected:
  bool status_ = true;
};

// General dense rows x columns matrix (column-major) with an LU factorisation with partial pivoting and a
// solve for one right-hand side. Operations return 0 on success and 1 on failure.
class DenseMatrix : public MatrixSolver {
 public:
  DenseMatrix(int rows, int columns);
  ~DenseMatrix() override = default;
  DenseMatrix(const DenseMatrix&) = delete;
  DenseMatrix& operator=(const DenseMatrix&) = delete;

  int Solve(double* x, const double* b, int reserved = 0) override;
  void Clear() override;
  double& operator()(int i, int j) override { return *Element(i, j); }
  // The element (i, j); outside the matrix a shared scratch cell, so the matrix itself is never touched.
  double* Element(int i, int j) override;

  int Factorise();
  int FactoriseWithInfo(int* status);
  int Substitute(double* x, const double* b);
  int PivotRow(int k) const;

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  const int* Pivots() const { return pivots_.data(); }

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<double> values_;  // element (i, j) at i + j * rows_
  std::vector<int> pivots_;     // 1-based row numbers
};

}  // namespace vexor
