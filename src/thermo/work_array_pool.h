#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace vexor {

// Scratch arrays of one double per component, handed out and given back in stack order. Sizing happens
// in Resize (outside the evaluation paths); Take and Free never allocate while at most kCapacity arrays
// are out. An array is valid only for the component count of the last Resize.
class WorkArrayPool {
 public:
  static constexpr int kCapacity = 80;

  WorkArrayPool() = default;
  WorkArrayPool(const WorkArrayPool&) = delete;
  WorkArrayPool& operator=(const WorkArrayPool&) = delete;

  // Makes room for kCapacity arrays of n doubles (at least 1). Arrays handed out before are invalid after.
  void Resize(int n);
  int ArraySize() const { return size_; }
  // The next array (zero-filled is not promised). Past the capacity an extra array is allocated.
  double* Take();
  // Gives the last `count` arrays back; a count larger than those out gives back all of them.
  void Free(int count);
  int InUse() const { return top_; }

 private:
  int size_ = 0;
  int top_ = 0;
  std::vector<double> storage_;
  std::vector<std::unique_ptr<double[]>> overflow_;
};

// A pool of doubles taken in runs: Take(n) returns the next n doubles, Release(n) gives the last n back
// (a negative n empties the pool). The caller sizes the pool so that its takes fit; a take that does not
// fit returns nullptr.
class DoubleWorkspace {
 public:
  explicit DoubleWorkspace(std::size_t capacity) : data_(capacity) {}
  double* Take(std::size_t n);
  void Release(long n);
  std::size_t Used() const { return used_; }

 private:
  std::vector<double> data_;
  std::size_t used_ = 0;
};

}  // namespace vexor
