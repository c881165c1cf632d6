#pragma once

// Per-class block allocator of the process-variable family. Each class that uses it owns one pool; single
// objects of exactly the class's size are carved from blocks of a fixed number of items, freed items go to
// a free list and are reused before a new block is started. Items never move while they are in use. When
// the last item of a pool is returned, every block but the first is released, so that a pool that runs
// empty and fills again does not return its first block to the system each time.
//
// Objects are created and destroyed from the main thread and the solver task, which run in turn, so the
// pool takes no lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace vexor {

class BlockPool {
 public:
  BlockPool(std::size_t item_size, std::size_t items_per_block)
      : item_size_(RoundUp(item_size)), items_per_block_(items_per_block) {}
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  std::size_t ItemSize() const { return item_size_; }
  std::size_t ItemsPerBlock() const { return items_per_block_; }
  // Items handed out and not yet returned.
  std::size_t LiveCount() const { return live_; }
  // Blocks currently held.
  std::size_t BlockCount() const { return blocks_.size(); }

  void* Allocate() {
    void* item = nullptr;
    if (free_list_ != nullptr) {
      item = free_list_;
      free_list_ = free_list_->next;
    } else {
      if (blocks_.empty() || used_in_block_ == items_per_block_) {
        blocks_.push_back(std::make_unique<std::byte[]>(item_size_ * items_per_block_));
        used_in_block_ = 0;
      }
      item = blocks_.back().get() + item_size_ * used_in_block_;
      ++used_in_block_;
    }
    ++live_;
    // The item's first word starts zeroed.
    *static_cast<std::uintptr_t*>(item) = 0;
    return item;
  }

  void Free(void* p) {
    if (p == nullptr) return;
    auto* node = static_cast<FreeNode*>(p);
    node->next = free_list_;
    free_list_ = node;
    --live_;
    if (live_ == 0 && blocks_.size() > 1) Release();
  }

 private:
  struct FreeNode {
    FreeNode* next;
  };

  static std::size_t RoundUp(std::size_t size) {
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    if (size < sizeof(FreeNode)) size = sizeof(FreeNode);
    return (size + kAlign - 1) / kAlign * kAlign;
  }

  // Keeps the first block and starts it afresh; only called when no item is in use.
  void Release() {
    blocks_.resize(1);
    free_list_ = nullptr;
    used_in_block_ = 0;
  }

  std::size_t item_size_;
  std::size_t items_per_block_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::size_t used_in_block_ = 0;
  std::size_t live_ = 0;
  FreeNode* free_list_ = nullptr;
};

// The pool of class T with the given number of items per block. The pool is created on first use and lives
// for the whole process (objects may still be freed during static destruction).
template <class T, std::size_t kItemsPerBlock>
BlockPool& ClassPool() {
  static BlockPool* pool = new BlockPool(sizeof(T), kItemsPerBlock);
  return *pool;
}

// Class-level operator new/delete for T: single objects of exactly T's size come from T's pool; any other
// size (a derived class without its own allocator) goes to the general allocator.
#define VEXOR_DECLARE_BLOCK_ALLOCATOR(T)                   \
  static void* operator new(std::size_t size);             \
  static void operator delete(void* p, std::size_t size) noexcept;

#define VEXOR_DEFINE_BLOCK_ALLOCATOR(T, kItemsPerBlock)                                     \
  void* T::operator new(std::size_t size) {                                                 \
    if (size != sizeof(T)) return ::operator new(size);                                     \
    return ClassPool<T, kItemsPerBlock>().Allocate();                                       \
  }                                                                                         \
  void T::operator delete(void* p, std::size_t size) noexcept {                             \
    if (p == nullptr) return;                                                               \
    if (size != sizeof(T)) {                                                                \
      ::operator delete(p);                                                                 \
      return;                                                                               \
    }                                                                                       \
    ClassPool<T, kItemsPerBlock>().Free(p);                                                 \
  }

}  // namespace vexor
