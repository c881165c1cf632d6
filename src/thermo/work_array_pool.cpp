#include "thermo/work_array_pool.h"

#include <algorithm>

namespace vexor {

void WorkArrayPool::Resize(int n) {
  size_ = std::max(n, 1);
  top_ = 0;
  storage_.assign(static_cast<std::size_t>(size_) * kCapacity, 0.0);
  overflow_.clear();
}

double* WorkArrayPool::Take() {
  if (size_ == 0) Resize(1);
  if (top_ < kCapacity) return storage_.data() + static_cast<std::size_t>(top_++) * size_;
  const std::size_t extra = static_cast<std::size_t>(top_ - kCapacity);
  while (overflow_.size() <= extra) overflow_.push_back(std::make_unique<double[]>(size_));
  ++top_;
  return overflow_[extra].get();
}

void WorkArrayPool::Free(int count) {
  if (count <= 0) return;
  top_ = std::max(0, top_ - count);
}

double* DoubleWorkspace::Take(std::size_t n) {
  if (n > data_.size() - used_) return nullptr;
  double* p = data_.data() + used_;
  used_ += n;
  return p;
}

void DoubleWorkspace::Release(long n) {
  if (n < 0) {
    used_ = 0;
    return;
  }
  used_ = static_cast<std::size_t>(n) > used_ ? 0 : used_ - static_cast<std::size_t>(n);
}

}  // namespace vexor
