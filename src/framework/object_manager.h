#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/binary_file.h"
#include "framework/object_type_info.h"
#include "framework/pointer_index.h"
#include "framework/text.h"
#include "framework/viewable.h"

namespace vexor {

// What a recall learnt about the file: the build that wrote it and the revision each stored type had.
struct RecallInfo {
  std::int32_t saved_by_build = 0;
  std::map<std::string, int, std::less<>> type_revisions;  // record name -> absolute revision
};

// An object manager holds a set of objects (owning them or not) and stores and recalls them, with the
// objects of every manager it holds (objects that are themselves managers) and of its required managers.
// Engine classes that manage objects (flowsheets, fluid packages, the case) derive from it besides
// Viewable and answer `ObjectManagerPtr()` with themselves.
//
// A store writes one chunk: the type table (every record name with the revision it is stored at), the
// object table (type, owner, manager, name and creation build of each object, owners and managers before
// the objects they hold), then each object's class data, one chunk per class level that has any, root
// level first. References between objects are object ids (0 = null). A recall creates every object first
// (recall construction through its type record; a type this program does not know becomes an
// UnknownObjectInstance, a dead type is dropped), then reads the class data, so a reference resolves when it
// is read; then it runs CheckRecalledPointers and RecallFixUp on every object, and NotifyRecallComplete.
// A recall that fails at any step destroys every object it made: the objects are recalled whole or not at
// all. See docs/formats/binary-file.md.
class ObjectManager : public ObjectHolder {
 public:
  static constexpr std::int32_t kStoreRevision = 1;
  static constexpr std::uint32_t kMaxObjects = 1U << 26;
  static constexpr std::uint32_t kMaxTypes = 1U << 16;
  static constexpr std::uint32_t kMaxClassLevels = 64;
  static constexpr std::uint32_t kMaxTypeNameBytes = 256;

  // `manager_object` is the object that is this manager (null for a manager that is no object).
  explicit ObjectManager(Viewable* manager_object = nullptr);
  ~ObjectManager() override;
  ObjectManager(const ObjectManager&) = delete;
  ObjectManager& operator=(const ObjectManager&) = delete;

  Viewable* ManagerViewable() const { return manager_object_; }
  void SetManagerViewable(Viewable* object) { manager_object_ = object; }

  // ---- membership
  // Registers an object that someone else owns; it leaves the manager when it dies.
  bool AddObject(Viewable* object);
  // Registers an object and takes ownership of it. Answers the object.
  Viewable* AdoptObject(std::unique_ptr<Viewable> object);
  // Takes the object out of the manager; answers its ownership when the manager owned it.
  std::unique_ptr<Viewable> ReleaseObject(Viewable* object);
  // Destroys an object the manager owns (the "Delete" command of an object the manager holds).
  bool DestroyHeldObject(Viewable& object) override;
  // Destroys every owned object (last registered first) and forgets the others.
  void DestroyObjects();
  bool HoldsObject(const Viewable* object) const;
  bool OwnsObject(const Viewable* object) const;
  // The objects in the order they were registered.
  std::vector<Viewable*> Objects() const;
  std::size_t ObjectCount() const { return entries_.size(); }

  // ---- queries (objects whose type IsA the given type, in registration order)
  std::vector<Viewable*> GetObjectsOfType(const ObjectTypeInfo* type) const;
  std::vector<Viewable*> GetObjectsOfType(std::string_view type_name) const;
  Viewable* FindObjectOfType(const ObjectTypeInfo* type) const;
  Viewable* FindIndexedObjectOfType(const ObjectTypeInfo* type, int index) const;
  int CountObjectsOfType(const ObjectTypeInfo* type) const;

  // ---- required managers: their objects are stored with this manager's, ahead of them, so that
  // references into them survive (an export that uses fluid packages of the case).
  bool AddRequiredManager(ObjectManager* manager);
  bool RemoveRequiredManager(ObjectManager* manager);
  const std::vector<ObjectManager*>& RequiredManagers() const { return required_; }

  // ---- store and recall
  bool StoreObjects(BinaryFile& file);
  bool RecallObjects(BinaryFile& file);
  // References, inside a running store or recall. A reference to an object that is not part of the store
  // is written as null (counted by DroppedReferenceCount). On recall, `expected` (null: any type) is
  // checked: a referenced object of another type fails the recall, except an UnknownObjectInstance, which
  // is answered as is when any type is accepted and as null otherwise.
  bool StorePointerInternal(BinaryFile& file, const Viewable* object) const;
  bool StorePointer(BinaryFile& file, const Viewable* object) const {
    return StorePointerInternal(file, object);
  }
  bool RecallPointerInternal(BinaryFile& file, Viewable*& object,
                             const ObjectTypeInfo* expected = nullptr) const;
  bool RecallPointerInternal(BinaryFile& file, Viewable*& object, std::string_view expected_type) const;
  template <class T>
  bool RecallPointerInternal(BinaryFile& file, T*& member, const ObjectTypeInfo* expected) const;
  // A reference to a type record: its name (empty for none). Recall answers the registered record, the
  // UnknownObjectInstance record for a name this program does not know, or null for none.
  virtual bool StoreObjectTypeInternal(BinaryFile& file, const ObjectTypeInfo* type) const;
  virtual bool RecallObjectTypeInternal(BinaryFile& file, const ObjectTypeInfo*& type) const;
  // During a recall: every later reference to `old_object` resolves to `new_object` instead.
  bool ReplaceOldRecallObject(Viewable* old_object, Viewable* new_object);
  // Runs the RecallFixUp of every class level of `object`, then of the objects it manages.
  bool RecallFixUpObject(Viewable& object);

  // ---- recall state
  bool IsRecalling() const { return recalling_; }
  // The build that wrote the file this manager was recalled from (0 when it was not recalled).
  std::int32_t SavedByBuildNumber() const { return recall_info_ ? recall_info_->saved_by_build : 0; }
  // The absolute revision objects of `type` were stored with in that file (-1 when the file had none).
  int RecalledRevision(const ObjectTypeInfo& type) const;
  int RecalledRevision(std::string_view type_name) const;
  // Our files have one layout; kept so that callers read naturally.
  bool DoingOldStyleRecall() const { return false; }
  // Called on every manager that received objects, after every fix-up of a successful recall.
  virtual void NotifyRecallComplete() {}
  // References to objects outside the store that the last store wrote as null.
  std::uint64_t DroppedReferenceCount() const { return dropped_references_; }

 private:
  struct Entry {
    Viewable* object = nullptr;
    std::unique_ptr<Viewable> owned;
  };
  class Watcher;
  friend class Watcher;

  void Forget(Viewable* object);
  std::size_t IndexOf(const Viewable* object) const;

  Viewable* manager_object_ = nullptr;
  std::vector<Entry> entries_;
  PointerIndex<std::size_t> index_;
  std::vector<ObjectManager*> required_;
  std::unique_ptr<Watcher> watcher_;
  bool recalling_ = false;
  std::shared_ptr<const RecallInfo> recall_info_;
  std::uint64_t dropped_references_ = 0;
  ObjectIdTable* active_table_ = nullptr;  // the id table of the recall this manager runs
};

template <class T>
bool ObjectManager::RecallPointerInternal(BinaryFile& file, T*& member,
                                          const ObjectTypeInfo* expected) const {
  Viewable* object = nullptr;
  if (!RecallPointerInternal(file, object, expected)) return false;
  if (object == nullptr) {
    member = nullptr;
    return true;
  }
  T* cast = dynamic_cast<T*>(object);
  if (cast == nullptr) return file.Fail("a stored reference names an object of another class than expected");
  member = cast;
  return true;
}

// The manager of objects that belong to no document (session-wide objects).
ObjectManager& TheGlobalObjectManager();

// Creates an object of `type` owned by `owner` for recall and answers the object manager it is (null when
// the type cannot be created for recall or its objects are no managers). The new object is adopted by the
// manager that holds `owner` (or the global one), so it lives as long as that manager unless released.
ObjectManager* CreateManagerForRecall(Viewable* owner, const ObjectTypeInfo& type, const Text& name);

}  // namespace vexor
