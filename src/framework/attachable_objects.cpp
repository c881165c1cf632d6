#include "framework/attachable_objects.h"

#include <algorithm>

#include "framework/name_compare.h"
#include "framework/viewable.h"

namespace vexor {

void AttachableObjects::Add(Viewable* object) {
  if (object != nullptr && !Contains(object)) objects_.push_back(object);
}

Viewable* AttachableObjects::At(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return objects_[static_cast<std::size_t>(i)];
}

bool AttachableObjects::Contains(const Viewable* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

Viewable* AttachableObjects::FindObject(std::string_view name) const {
  for (Viewable* v : objects_) {
    if (v->GetName().str() == name) return v;
  }
  for (Viewable* v : objects_) {
    if (SameNameNoCase(v->GetName().str(), name)) return v;
  }
  return nullptr;
}

}  // namespace vexor
