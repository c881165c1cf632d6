#pragma once

// StoredList: an ordered list of objects that a case or flowsheet keeps and stores (utilities, flowsheet
// objects, boundary-stream records). An owning list owns its entries (removing an entry destroys it, and an
// entry deleted by command leaves the list); a non-owning list only refers to them and drops an entry when
// that entry dies. Either way no entry pointer outlives its object.

#include <memory>
#include <string_view>
#include <vector>

#include "framework/viewable.h"

namespace vexor {

class StoredList : public Viewable, public ObjectHolder {
 public:
  StoredList(Viewable* owner, const ObjectTypeInfo* type, bool owning);
  explicit StoredList(ObjectInstanceInfo& info, bool owning = false);
  ~StoredList() override;

  bool Owning() const { return owning_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  Viewable* At(int i) const;
  int IndexOf(const Viewable* object) const;
  bool Contains(const Viewable* object) const { return IndexOf(object) >= 0; }
  // The first entry of that name (compared without regard to case), or null.
  Viewable* FindByName(std::string_view name) const;
  std::vector<Viewable*> Entries() const { return entries_; }

  // Non-owning list: appends a reference. Answers false for null, an entry already listed, or an owning list.
  bool Append(Viewable* object);
  bool Insert(int index, Viewable* object);
  // Owning list: takes the object. Answers the object, or null (and destroys nothing it was not given) for
  // null or a non-owning list.
  Viewable* Adopt(std::unique_ptr<Viewable> object);
  // Takes the entry out of the list; an owning list hands it back, a non-owning list answers null.
  std::unique_ptr<Viewable> Release(Viewable* object);
  // Takes the entry out; an owning list destroys it. False when not listed.
  bool Remove(Viewable* object);
  // Removes every entry (destroying them when owning), last first.
  void Clear();

  // ObjectHolder: "Delete" of an owned entry destroys it through the list.
  bool DestroyHeldObject(Viewable& object) override;
  // An entry that dies leaves the list (for an owning list: one destroyed by someone else).
  void DisconnectDeadObject(Viewable* dead) override;

 private:
  bool owning_;
  std::vector<Viewable*> entries_;
};

// A list whose entries are of one class.
template <class T>
class TypedStoredList : public StoredList {
 public:
  using StoredList::StoredList;
  T* At(int i) const { return static_cast<T*>(StoredList::At(i)); }
  bool Append(T* object) { return StoredList::Append(object); }
  bool Insert(int index, T* object) { return StoredList::Insert(index, object); }
  T* Adopt(std::unique_ptr<T> object) { return static_cast<T*>(StoredList::Adopt(std::move(object))); }
  T* FindByName(std::string_view name) const { return static_cast<T*>(StoredList::FindByName(name)); }
};

}  // namespace vexor
