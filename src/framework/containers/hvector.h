#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vexor {

// A growable vector: a thin layer over std::vector with the member names the engine uses.
template <typename T>
class HVector {
 public:
  HVector() = default;
  explicit HVector(std::size_t size, const T& fill = T()) : items_(size, fill) {}
  HVector(std::initializer_list<T> items) : items_(items) {}
  explicit HVector(std::vector<T> items) : items_(std::move(items)) {}

  std::size_t Size() const { return items_.size(); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }

  // Grows (new elements are `fill`) or shrinks to `size` elements; the first ones keep their values.
  void Resize(std::size_t size, const T& fill = T()) { items_.resize(size, fill); }
  void SetSize(std::size_t size) { Resize(size); }
  void Reserve(std::size_t size) { items_.reserve(size); }
  void Clear() { items_.clear(); }
  // Sets every element to `value`.
  void Fill(const T& value) { std::fill(items_.begin(), items_.end(), value); }

  T& operator[](std::size_t i) {
    assert(i < items_.size());
    return items_[i];
  }
  const T& operator[](std::size_t i) const {
    assert(i < items_.size());
    return items_[i];
  }
  // The element at i, or nullptr when i is out of range.
  T* At(std::size_t i) { return i < items_.size() ? &items_[i] : nullptr; }
  const T* At(std::size_t i) const { return i < items_.size() ? &items_[i] : nullptr; }

  // Adds at the end and returns the new element's index.
  std::size_t Add(const T& value) {
    items_.push_back(value);
    return items_.size() - 1;
  }
  std::size_t Add(T&& value) {
    items_.push_back(std::move(value));
    return items_.size() - 1;
  }
  // Inserts before index i (at the end when i is past it).
  void InsertAt(std::size_t i, const T& value) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(i, items_.size())), value);
  }
  // Removes `count` elements from index i (those that exist); the later elements move up.
  void RemoveAt(std::size_t i, std::size_t count = 1) {
    if (i >= items_.size()) return;
    std::size_t last = std::min(items_.size(), i + count);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i), items_.begin() + static_cast<std::ptrdiff_t>(last));
  }
  // Index of the first element equal to `value`, or -1.
  int IndexOf(const T& value) const {
    auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }
  // Removes the first element equal to `value`; false when there is none.
  bool Remove(const T& value) {
    int i = IndexOf(value);
    if (i < 0) return false;
    RemoveAt(static_cast<std::size_t>(i));
    return true;
  }

  T* Data() { return items_.data(); }
  const T* Data() const { return items_.data(); }
  std::vector<T>& Vector() { return items_; }
  const std::vector<T>& Vector() const { return items_; }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  friend bool operator==(const HVector& a, const HVector& b) { return a.items_ == b.items_; }

 private:
  std::vector<T> items_;
};

}  // namespace vexor
