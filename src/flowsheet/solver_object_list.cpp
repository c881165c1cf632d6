#include "flowsheet/solver_object_list.h"

#include <iterator>

namespace vexor {

bool SolverObjectList::PushBack(SolvableObject* object) {
  if (Contains(object)) return false;
  items_.push_back(object);
  index_.emplace(object, std::prev(items_.end()));
  return true;
}

bool SolverObjectList::PushFront(SolvableObject* object) {
  if (Contains(object)) return false;
  items_.push_front(object);
  index_.emplace(object, items_.begin());
  return true;
}

SolvableObject* SolverObjectList::PopFront() {
  if (items_.empty()) return nullptr;
  SolvableObject* object = items_.front();
  index_.erase(object);
  items_.pop_front();
  return object;
}

bool SolverObjectList::Remove(const SolvableObject* object) {
  auto it = index_.find(object);
  if (it == index_.end()) return false;
  items_.erase(it->second);
  index_.erase(it);
  return true;
}

void SolverObjectList::Clear() {
  items_.clear();
  index_.clear();
}

SolvableObject* LevelOrderedList::Front() const {
  return levels_.empty() ? nullptr : levels_.begin()->second.Front();
}

int LevelOrderedList::FrontLevel() const { return levels_.empty() ? 0 : levels_.begin()->first; }

bool LevelOrderedList::Insert(SolvableObject* object, int level) {
  if (Contains(object)) return false;
  levels_[level].PushBack(object);
  level_of_.emplace(object, level);
  ++size_;
  return true;
}

SolvableObject* LevelOrderedList::PopFront() {
  if (levels_.empty()) return nullptr;
  auto it = levels_.begin();
  SolvableObject* object = it->second.PopFront();
  if (it->second.IsEmpty()) levels_.erase(it);
  level_of_.erase(object);
  --size_;
  return object;
}

bool LevelOrderedList::Remove(const SolvableObject* object) {
  auto found = level_of_.find(object);
  if (found == level_of_.end()) return false;
  auto level = levels_.find(found->second);
  level->second.Remove(object);
  if (level->second.IsEmpty()) levels_.erase(level);
  level_of_.erase(found);
  --size_;
  return true;
}

void LevelOrderedList::Clear() {
  levels_.clear();
  level_of_.clear();
  size_ = 0;
}

std::vector<SolvableObject*> LevelOrderedList::ToVector() const {
  std::vector<SolvableObject*> out;
  out.reserve(size_);
  for (const auto& [level, list] : levels_) {
    std::vector<SolvableObject*> part = list.ToVector();
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

}  // namespace vexor
