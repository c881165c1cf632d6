#include "mathpack/dense_matrix.h"

#include <algorithm>
#include <new>
#include <utility>

#include "mathpack/dense_kernels.h"

namespace vexor {

namespace {
double g_scratch_element = 0.0;
}  // namespace

DenseMatrix::DenseMatrix(int rows, int columns) {
  if (rows < 0 || columns < 0) {
    status_ = false;
    return;
  }
  try {
    values_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
    pivots_.assign(static_cast<std::size_t>(std::max(rows, columns)), 0);
    rows_ = rows;
    columns_ = columns;
  } catch (const std::bad_alloc&) {
    values_.clear();
    pivots_.clear();
    status_ = false;
  }
}

double* DenseMatrix::Element(int i, int j) {
  if (i < 0 || i >= rows_ || j < 0 || j >= columns_) return &g_scratch_element;
  return &values_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * rows_];
}

void DenseMatrix::Clear() { std::fill(values_.begin(), values_.end(), 0.0); }

int DenseMatrix::FactoriseWithInfo(int* status) {
  int info = 0;
  LuFactorUnblocked(rows_, columns_, values_.data(), rows_, pivots_.data(), &info);
  if (status) *status = info;
  return info != 0 ? 1 : 0;
}

int DenseMatrix::Factorise() { return FactoriseWithInfo(nullptr); }

int DenseMatrix::Substitute(double* x, const double* b) {
  if (x == nullptr || b == nullptr) return 1;
  std::copy(b, b + rows_, x);
  int info = 0;
  LuSolveFactored('N', columns_, 1, values_.data(), rows_, pivots_.data(), x, rows_, &info);
  return info != 0 ? 1 : 0;
}

int DenseMatrix::Solve(double* x, const double* b, int /*reserved*/) {
  const int result = Factorise();
  if (result != 0) return result;
  return Substitute(x, b);
}

int DenseMatrix::PivotRow(int k) const {
  if (k < 0 || k >= std::min(rows_, columns_)) return 0;
  int row = k + 1;  // 1-based position, followed backwards through the exchanges of steps k..0
  for (int i = k; i >= 0; --i) {
    if (row == i + 1) {
      row = pivots_[i];
    } else if (row == pivots_[i]) {
      row = i + 1;
    }
  }
  return row;
}

}  // namespace vexor
