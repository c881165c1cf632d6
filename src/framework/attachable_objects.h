#pragma once

// AttachableObjects: the candidates an object offers for an attachment variable, and whether any object
// at all would be accepted.

#include <string_view>
#include <vector>

#include "framework/text.h"

namespace vexor {

class Viewable;

class AttachableObjects {
 public:
  void Add(Viewable* object);
  void Clear() { objects_.clear(); }
  int Count() const { return static_cast<int>(objects_.size()); }
  Viewable* At(int i) const;
  const std::vector<Viewable*>& Objects() const { return objects_; }
  bool Contains(const Viewable* object) const;

  // Any object is acceptable, not only the listed ones.
  bool AcceptAny() const { return accept_any_; }
  void SetAcceptAny(bool on) { accept_any_ = on; }

  // The candidate of that name: an exact match first, else one that matches without regard to case.
  Viewable* FindObject(std::string_view name) const;

 private:
  std::vector<Viewable*> objects_;
  bool accept_any_ = false;
};

}  // namespace vexor
