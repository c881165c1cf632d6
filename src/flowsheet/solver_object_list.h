#pragma once

// The work lists of a flowsheet solver. They name objects without owning them. Each list keeps an index
// from object to its position, so that pushing, popping, removing an object and testing membership cost
// the same whatever the length of the list.

#include <cstddef>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

namespace vexor {

class SolvableObject;

// An ordered list in which an object appears at most once.
class SolverObjectList {
 public:
  bool IsEmpty() const { return items_.empty(); }
  std::size_t Size() const { return items_.size(); }
  bool Contains(const SolvableObject* object) const { return index_.count(object) != 0; }
  SolvableObject* Front() const { return items_.empty() ? nullptr : items_.front(); }

  // Both return false (and change nothing) when the object is already in the list.
  bool PushBack(SolvableObject* object);
  bool PushFront(SolvableObject* object);
  // Removes and returns the front object; null when empty.
  SolvableObject* PopFront();
  // Removes the object; false when it is not in the list.
  bool Remove(const SolvableObject* object);
  void Clear();
  std::vector<SolvableObject*> ToVector() const { return {items_.begin(), items_.end()}; }

 private:
  std::list<SolvableObject*> items_;
  std::unordered_map<const SolvableObject*, std::list<SolvableObject*>::iterator> index_;
};

// The calculate list: ascending calculation level, first in first out within a level. An object's place is
// fixed by its level when it is queued.
class LevelOrderedList {
 public:
  bool IsEmpty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  bool Contains(const SolvableObject* object) const { return level_of_.count(object) != 0; }
  SolvableObject* Front() const;
  // The level under which the front object was queued; only meaningful when not empty.
  int FrontLevel() const;

  // Queues the object behind every object of the same or a lower level; false when already queued.
  bool Insert(SolvableObject* object, int level);
  SolvableObject* PopFront();
  bool Remove(const SolvableObject* object);
  void Clear();
  std::vector<SolvableObject*> ToVector() const;

 private:
  std::map<int, SolverObjectList> levels_;
  std::unordered_map<const SolvableObject*, int> level_of_;
  std::size_t size_ = 0;
};

}  // namespace vexor
