#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexor {

// A map from object addresses to numbers, in one flat table (open addressing, linear probing, deletion by
// backward shift). Stores and recalls of large object graphs look up every object and every reference in
// such maps; a flat table avoids one allocation per entry and most cache misses of a node-based map.
template <class Value>
class PointerIndex {
 public:
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

  void Reserve(std::size_t count) {
    std::size_t wanted = 16;
    while (wanted < count + count / 2 + 1) wanted *= 2;
    if (wanted > slots_.size()) Rehash(wanted);
  }

  // The value of `key`, or null.
  const Value* Find(const void* key) const {
    if (key == nullptr || slots_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == key) return &slots_[i].value;
      if (slots_[i].key == nullptr) return nullptr;
    }
  }
  Value* Find(const void* key) {
    return const_cast<Value*>(static_cast<const PointerIndex*>(this)->Find(key));
  }
  bool Contains(const void* key) const { return Find(key) != nullptr; }

  // Adds `key` with `value`; false (and no change) when the key is there already or null.
  bool Insert(const void* key, Value value) {
    if (key == nullptr) return false;
    if ((size_ + 1) * 3 > slots_.size() * 2) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == key) return false;
      if (slots_[i].key == nullptr) {
        slots_[i] = Slot{key, value};
        ++size_;
        return true;
      }
    }
  }

  void Assign(const void* key, Value value) {
    if (Value* v = Find(key)) {
      *v = value;
    } else {
      Insert(key, value);
    }
  }

  bool Erase(const void* key) {
    if (key == nullptr || slots_.empty()) return false;
    std::size_t i = Home(key);
    while (slots_[i].key != key) {
      if (slots_[i].key == nullptr) return false;
      i = (i + 1) & mask_;
    }
    // Backward shift: move later entries of the probe run into the hole when their home allows it.
    std::size_t hole = i;
    for (std::size_t j = (i + 1) & mask_; slots_[j].key != nullptr; j = (j + 1) & mask_) {
      std::size_t home = Home(slots_[j].key);
      bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
      if (movable) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = Slot{};
    --size_;
    return true;
  }

  void Clear() {
    slots_.clear();
    size_ = 0;
    mask_ = 0;
  }

  // Calls f(key, value&) for every entry.
  template <class F>
  void ForEach(F&& f) {
    for (Slot& s : slots_) {
      if (s.key != nullptr) f(s.key, s.value);
    }
  }

 private:
  struct Slot {
    const void* key = nullptr;
    Value value{};
  };

  std::size_t Home(const void* key) const {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ULL;
    h ^= h >> 32;
    return static_cast<std::size_t>(h) & mask_;
  }

  void Rehash(std::size_t slot_count) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slot_count, Slot{});
    mask_ = slot_count - 1;
    size_ = 0;
    for (const Slot& s : old) {
      if (s.key != nullptr) Insert(s.key, s.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace vexor
