#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <type_traits>

namespace vexor {

template <typename T>
class LinkedListIterator;

// An ordered list: a thin layer over std::list with the member names the engine uses. A list of pointers
// may own its entries (constructed with `owns_entries` or a deleter): DeleteContents, DeleteFromTo and
// the destructor then delete them. Remove and RemoveAllEntries never delete.
template <typename T>
class LinkedList {
 public:
  using Deleter = std::function<void(T&)>;

  LinkedList() = default;
  explicit LinkedList(bool owns_entries)
    requires std::is_pointer_v<T>
  {
    if (owns_entries) deleter_ = [](T& p) { delete p; };
  }
  explicit LinkedList(Deleter deleter) : deleter_(std::move(deleter)) {}
  ~LinkedList() { DeleteContents(); }

  // A copy holds the same entries but never owns them.
  LinkedList(const LinkedList& other) : items_(other.items_) {}
  LinkedList& operator=(const LinkedList& other) {
    if (this != &other) {
      DeleteContents();
      items_ = other.items_;
    }
    return *this;
  }
  LinkedList(LinkedList&& other) noexcept : items_(std::move(other.items_)), deleter_(std::move(other.deleter_)) {
    other.items_.clear();
    other.deleter_ = nullptr;
  }

  bool OwnsEntries() const { return static_cast<bool>(deleter_); }
  std::size_t Count() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }

  void AddAtEnd(const T& value) { items_.push_back(value); }
  void AddAtStart(const T& value) { items_.push_front(value); }
  void Add(const T& value) { AddAtEnd(value); }
  LinkedList& operator+=(const T& value) {
    AddAtEnd(value);
    return *this;
  }
  // Inserts so that the new entry has index i (at the end when i is past it).
  void Insert(std::size_t i, const T& value) { items_.insert(IteratorAt(i), value); }

  // Takes the first entry equal to `value` out of the list (never deletes it); false when absent.
  bool Remove(const T& value) {
    auto it = std::find(items_.begin(), items_.end(), value);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  LinkedList& operator-=(const T& value) {
    Remove(value);
    return *this;
  }
  bool Contains(const T& value) const { return std::find(items_.begin(), items_.end(), value) != items_.end(); }
  // Index of the first entry equal to `value`, or -1.
  int IndexOf(const T& value) const {
    auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(std::distance(items_.begin(), it));
  }

  // The entry at index i (the list must have it).
  T& operator[](std::size_t i) { return *IteratorAt(i); }
  const T& operator[](std::size_t i) const { return *std::next(items_.begin(), static_cast<std::ptrdiff_t>(i)); }
  T& First() { return items_.front(); }
  T& Last() { return items_.back(); }

  // Empties the list without deleting anything.
  void RemoveAllEntries() { items_.clear(); }
  // Empties the list, deleting the entries when it owns them.
  void DeleteContents() {
    if (deleter_) {
      // Entries are taken out before they are deleted, so a deleter that looks at the list sees a
      // consistent one.
      while (!items_.empty()) {
        T entry = items_.front();
        items_.pop_front();
        deleter_(entry);
      }
    }
    items_.clear();
  }
  // Takes the entries with indices from..to (inclusive, clipped to the list) out of the list.
  void RemoveFromTo(std::size_t from, std::size_t to) {
    if (from > to || from >= items_.size()) return;
    items_.erase(IteratorAt(from), IteratorAt(to + 1));
  }
  // RemoveFromTo, deleting the entries when the list owns them.
  void DeleteFromTo(std::size_t from, std::size_t to) {
    if (from > to || from >= items_.size()) return;
    std::list<T> taken;
    taken.splice(taken.begin(), items_, IteratorAt(from), IteratorAt(to + 1));
    if (deleter_) {
      for (T& entry : taken) deleter_(entry);
    }
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class LinkedListIterator<T>;

  typename std::list<T>::iterator IteratorAt(std::size_t i) {
    if (i >= items_.size()) return items_.end();
    return std::next(items_.begin(), static_cast<std::ptrdiff_t>(i));
  }

  std::list<T> items_;
  Deleter deleter_;
};

// A cursor over a LinkedList. Next() moves to the following entry and returns it: the entry itself for a
// list of pointers (nullptr at the end), else a pointer to the entry (nullptr at the end). The cursor
// already stands on the next entry when it returns one, so the returned entry may be removed (also with
// RemoveCurrent) while iterating.
template <typename T>
class LinkedListIterator {
 public:
  explicit LinkedListIterator(LinkedList<T>& list) : list_(&list), next_(list.items_.begin()) {}
  explicit LinkedListIterator(LinkedList<T>* list) : LinkedListIterator(*list) {}

  // Back to the start of the list.
  void Reset() {
    next_ = list_->items_.begin();
    has_current_ = false;
  }
  bool More() const { return next_ != list_->items_.end(); }

  auto Next() {
    if (next_ == list_->items_.end()) {
      has_current_ = false;
      if constexpr (std::is_pointer_v<T>) {
        return static_cast<T>(nullptr);
      } else {
        return static_cast<T*>(nullptr);
      }
    }
    current_ = next_++;
    has_current_ = true;
    if constexpr (std::is_pointer_v<T>) {
      return *current_;
    } else {
      return &*current_;
    }
  }

  // Takes the entry last returned by Next out of the list (never deletes it); false when there is none.
  bool RemoveCurrent() {
    if (!has_current_) return false;
    list_->items_.erase(current_);
    has_current_ = false;
    return true;
  }

 private:
  LinkedList<T>* list_;
  typename std::list<T>::iterator next_;
  typename std::list<T>::iterator current_;
  bool has_current_ = false;
};

}  // namespace vexor
