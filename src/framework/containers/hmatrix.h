#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

namespace vexor {

// A dense rows x cols matrix stored row by row: a thin layer over std::vector.
template <typename T>
class HMatrix {
 public:
  HMatrix() = default;
  HMatrix(std::size_t rows, std::size_t cols, const T& fill = T())
      : rows_(rows), cols_(cols), items_(rows * cols, fill) {}

  std::size_t Rows() const { return rows_; }
  std::size_t Cols() const { return cols_; }
  bool IsEmpty() const { return items_.empty(); }

  // Changes the shape; elements inside both shapes keep their values, new ones are `fill`.
  void Resize(std::size_t rows, std::size_t cols, const T& fill = T()) {
    std::vector<T> next(rows * cols, fill);
    for (std::size_t r = 0; r < std::min(rows, rows_); ++r) {
      for (std::size_t c = 0; c < std::min(cols, cols_); ++c) next[r * cols + c] = items_[r * cols_ + c];
    }
    items_.swap(next);
    rows_ = rows;
    cols_ = cols;
  }
  void Fill(const T& value) { std::fill(items_.begin(), items_.end(), value); }

  T& operator()(std::size_t r, std::size_t c) {
    assert(r < rows_ && c < cols_);
    return items_[r * cols_ + c];
  }
  const T& operator()(std::size_t r, std::size_t c) const {
    assert(r < rows_ && c < cols_);
    return items_[r * cols_ + c];
  }
  // The row r as an array of Cols() elements.
  T* operator[](std::size_t r) {
    assert(r < rows_);
    return items_.data() + r * cols_;
  }
  const T* operator[](std::size_t r) const {
    assert(r < rows_);
    return items_.data() + r * cols_;
  }

  T* Data() { return items_.data(); }
  const T* Data() const { return items_.data(); }

  friend bool operator==(const HMatrix& a, const HMatrix& b) {
    return a.rows_ == b.rows_ && a.cols_ == b.cols_ && a.items_ == b.items_;
  }

 private:
  std::size_t rows_ = 0;
  std::size_t cols_ = 0;
  std::vector<T> items_;
};

}  // namespace vexor
