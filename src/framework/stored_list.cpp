#include "framework/stored_list.h"

#include <algorithm>

#include "framework/name_compare.h"

namespace vexor {

StoredList::StoredList(Viewable* owner, const ObjectTypeInfo* type, bool owning)
    : Viewable(owner, type != nullptr ? type : &StoredListObjectType()), owning_(owning) {}

StoredList::StoredList(ObjectInstanceInfo& info, bool owning) : Viewable(info), owning_(owning) {}

StoredList::~StoredList() { Clear(); }

Viewable* StoredList::At(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(i)];
}

int StoredList::IndexOf(const Viewable* object) const {
  auto it = std::find(entries_.begin(), entries_.end(), object);
  return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

Viewable* StoredList::FindByName(std::string_view name) const {
  for (Viewable* v : entries_) {
    if (SameNameNoCase(v->GetName().str(), name)) return v;
  }
  return nullptr;
}

bool StoredList::Append(Viewable* object) { return Insert(Count(), object); }

bool StoredList::Insert(int index, Viewable* object) {
  if (owning_ || object == nullptr || object == this || Contains(object)) return false;
  index = std::clamp(index, 0, Count());
  entries_.insert(entries_.begin() + index, object);
  object->AddDeathPostee(this);
  return true;
}

Viewable* StoredList::Adopt(std::unique_ptr<Viewable> object) {
  if (!owning_ || object == nullptr || Contains(object.get())) return nullptr;
  Viewable* raw = object.release();
  entries_.push_back(raw);
  raw->SetHolder(this);
  raw->AddDeathPostee(this);  // an entry destroyed elsewhere leaves the list
  return raw;
}

std::unique_ptr<Viewable> StoredList::Release(Viewable* object) {
  const int i = IndexOf(object);
  if (i < 0) return nullptr;
  entries_.erase(entries_.begin() + i);
  object->RemoveDeathPostee(this);
  if (!owning_) return nullptr;
  if (object->GetHolder() == this) object->SetHolder(nullptr);
  return std::unique_ptr<Viewable>(object);
}

bool StoredList::Remove(Viewable* object) {
  if (!Contains(object)) return false;
  Release(object);  // an owning list's entry is destroyed here
  return true;
}

void StoredList::Clear() {
  while (!entries_.empty()) Remove(entries_.back());
}

bool StoredList::DestroyHeldObject(Viewable& object) {
  if (!owning_ || !Contains(&object)) return false;
  return Remove(&object);
}

void StoredList::DisconnectDeadObject(Viewable* dead) { std::erase(entries_, dead); }

}  // namespace vexor
