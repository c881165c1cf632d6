#include "framework/object_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "framework/branch_base_revision.h"
#include "framework/chunk_header.h"
#include "framework/object_factory.h"
#include "framework/packed_binary_file_header.h"

namespace vexor {

// The ids of one running store (object -> id) or recall (id -> object), kept on the file.
class ObjectIdTable {
 public:
  bool storing = false;
  PointerIndex<std::size_t> ids;   // store: id = position in the table + 1
  std::uint64_t dropped = 0;       // store: references written as null
  std::vector<Viewable*> objects;  // recall: by id - 1 (null: dropped)
};

// Takes a registered object out of the manager when it dies.
class ObjectManager::Watcher : public Viewable {
 public:
  explicit Watcher(ObjectManager* manager) : manager_(manager) {}
  void DisconnectDeadObject(Viewable* dead) override { manager_->Forget(dead); }

 private:
  ObjectManager* manager_;
};

namespace {

constexpr std::uint32_t kNullId = 0;
// Smallest stored sizes, for checking counts against the bytes left.
constexpr std::size_t kMinTypeEntryBytes = 4 + 4 + 2;            // empty name, revision, branch
constexpr std::size_t kMinObjectEntryBytes = 4 + 4 + 4 + 4 + 2;  // type, owner, manager, empty name, build
constexpr std::size_t kMinLevelBytes = 4 + ChunkHeader::kHeaderBytes;

// Clears the file's id table on every way out of a store or recall.
class IdTableScope {
 public:
  IdTableScope(BinaryFile& file, ObjectIdTable& table) : file_(file) { file_.SetObjectIdTable(&table); }
  ~IdTableScope() { file_.SetObjectIdTable(nullptr); }
  IdTableScope(const IdTableScope&) = delete;
  IdTableScope& operator=(const IdTableScope&) = delete;

 private:
  BinaryFile& file_;
};

const ObjectTypeInfo& TypeOf(const Viewable& object) {
  const ObjectTypeInfo* type = object.GetObjectTypeInfo();
  return type != nullptr ? *type : ViewableObjectType();
}

// The absolute revision and the branch id under which a record's class data is stored.
struct StoredRevision {
  int revision = 0;
  std::uint16_t branch_id = ChunkHeader::kNoBranch;
  bool ok = true;
};

StoredRevision RevisionOf(const ObjectTypeInfo& type) {
  StoredRevision r;
  if (type.Branch() == kTrunkBranch) {
    r.revision = type.Revision();
    r.ok = type.Revision() >= 0;
    return r;
  }
  const BranchBaseRevision* branch =
      type.Branch() >= 0 && type.Branch() < ChunkHeader::kNoBranch
          ? BranchBaseRevision::FindBranch(static_cast<std::uint16_t>(type.Branch()))
          : nullptr;
  if (branch == nullptr) {
    r.ok = false;
    return r;
  }
  r.revision = branch->ConvertRelativeToAbsoluteRevisionNumber(type.Revision());
  r.branch_id = branch->BranchId();
  r.ok = r.revision != BranchBaseRevision::kNotOnBranch;
  return r;
}

// The class levels of a type, root first.
std::vector<const ObjectTypeInfo*> LevelsRootFirst(const ObjectTypeInfo& type) {
  std::vector<const ObjectTypeInfo*> levels = type.Lineage();
  std::reverse(levels.begin(), levels.end());
  return levels;
}

}  // namespace

// ------------------------------------------------------------------------------------------ membership

ObjectManager::ObjectManager(Viewable* manager_object)
    : manager_object_(manager_object), watcher_(std::make_unique<Watcher>(this)) {}

ObjectManager::~ObjectManager() { DestroyObjects(); }

std::size_t ObjectManager::IndexOf(const Viewable* object) const {
  const std::size_t* i = index_.Find(object);
  return i == nullptr ? SIZE_MAX : *i;
}

bool ObjectManager::HoldsObject(const Viewable* object) const { return index_.Contains(object); }

bool ObjectManager::OwnsObject(const Viewable* object) const {
  std::size_t i = IndexOf(object);
  return i != SIZE_MAX && entries_[i].owned != nullptr;
}

bool ObjectManager::AddObject(Viewable* object) {
  if (object == nullptr || HoldsObject(object)) return false;
  index_.Insert(object, entries_.size());
  entries_.push_back(Entry{object, nullptr});
  object->SetObjectManager(this);
  object->AddDeathPostee(watcher_.get());
  return true;
}

Viewable* ObjectManager::AdoptObject(std::unique_ptr<Viewable> object) {
  if (object == nullptr) return nullptr;
  Viewable* raw = object.get();
  std::size_t i = IndexOf(raw);
  if (i != SIZE_MAX) {
    raw->RemoveDeathPostee(watcher_.get());
    entries_[i].owned = std::move(object);
  } else {
    index_.Insert(raw, entries_.size());
    entries_.push_back(Entry{raw, std::move(object)});
  }
  raw->SetObjectManager(this);
  raw->SetHolder(this);
  return raw;
}

void ObjectManager::Forget(Viewable* object) {
  std::size_t i = IndexOf(object);
  if (i == SIZE_MAX) return;
  index_.Erase(object);
  (void)entries_[i].owned.release();  // only watched (not owned) objects reach here
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  for (std::size_t k = i; k < entries_.size(); ++k) index_.Assign(entries_[k].object, k);
}

std::unique_ptr<Viewable> ObjectManager::ReleaseObject(Viewable* object) {
  std::size_t i = IndexOf(object);
  if (i == SIZE_MAX) return nullptr;
  std::unique_ptr<Viewable> owned = std::move(entries_[i].owned);
  if (owned == nullptr) object->RemoveDeathPostee(watcher_.get());
  if (object->GetObjectManager() == this) object->SetObjectManager(nullptr);
  if (object->GetHolder() == this) object->SetHolder(nullptr);
  index_.Erase(object);
  if (i + 1 == entries_.size()) {
    entries_.pop_back();
  } else {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t k = i; k < entries_.size(); ++k) index_.Assign(entries_[k].object, k);
  }
  return owned;
}

bool ObjectManager::DestroyHeldObject(Viewable& object) {
  if (!OwnsObject(&object)) return false;
  std::unique_ptr<Viewable> owned = ReleaseObject(&object);
  owned.reset();
  return true;
}

void ObjectManager::DestroyObjects() {
  while (!entries_.empty()) {
    Viewable* last = entries_.back().object;
    std::unique_ptr<Viewable> owned = ReleaseObject(last);
    owned.reset();
  }
}

std::vector<Viewable*> ObjectManager::Objects() const {
  std::vector<Viewable*> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.object);
  return out;
}

std::vector<Viewable*> ObjectManager::GetObjectsOfType(const ObjectTypeInfo* type) const {
  std::vector<Viewable*> out;
  for (const Entry& e : entries_) {
    if (type == nullptr || e.object->IsA(type)) out.push_back(e.object);
  }
  return out;
}

std::vector<Viewable*> ObjectManager::GetObjectsOfType(std::string_view type_name) const {
  const ObjectTypeInfo* type = FindObjectType(type_name);
  if (type == nullptr) return {};
  return GetObjectsOfType(type);
}

Viewable* ObjectManager::FindObjectOfType(const ObjectTypeInfo* type) const {
  return FindIndexedObjectOfType(type, 0);
}

Viewable* ObjectManager::FindIndexedObjectOfType(const ObjectTypeInfo* type, int index) const {
  if (index < 0) return nullptr;
  for (const Entry& e : entries_) {
    if (type == nullptr || e.object->IsA(type)) {
      if (index-- == 0) return e.object;
    }
  }
  return nullptr;
}

int ObjectManager::CountObjectsOfType(const ObjectTypeInfo* type) const {
  int n = 0;
  for (const Entry& e : entries_) {
    if (type == nullptr || e.object->IsA(type)) ++n;
  }
  return n;
}

bool ObjectManager::AddRequiredManager(ObjectManager* manager) {
  if (manager == nullptr || manager == this) return false;
  if (std::find(required_.begin(), required_.end(), manager) != required_.end()) return false;
  required_.push_back(manager);
  return true;
}

bool ObjectManager::RemoveRequiredManager(ObjectManager* manager) {
  auto it = std::find(required_.begin(), required_.end(), manager);
  if (it == required_.end()) return false;
  required_.erase(it);
  return true;
}

int ObjectManager::RecalledRevision(const ObjectTypeInfo& type) const {
  return RecalledRevision(type.Name().str());
}

int ObjectManager::RecalledRevision(std::string_view type_name) const {
  if (!recall_info_) return -1;
  auto it = recall_info_->type_revisions.find(type_name);
  return it == recall_info_->type_revisions.end() ? -1 : it->second;
}

// ------------------------------------------------------------------------------------------- references

bool ObjectManager::StorePointerInternal(BinaryFile& file, const Viewable* object) const {
  ObjectIdTable* table = file.GetObjectIdTable();
  if (table == nullptr || !table->storing) return file.Fail("a reference was stored outside an object store");
  std::uint32_t id = kNullId;
  if (object != nullptr) {
    if (const std::size_t* found = table->ids.Find(object)) {
      id = static_cast<std::uint32_t>(*found);
    } else {
      ++table->dropped;
    }
  }
  return file.Write(id);
}

bool ObjectManager::RecallPointerInternal(BinaryFile& file, Viewable*& object,
                                          const ObjectTypeInfo* expected) const {
  ObjectIdTable* table = file.GetObjectIdTable();
  if (table == nullptr || table->storing) return file.Fail("a reference was read outside an object recall");
  std::uint32_t id = 0;
  std::uint64_t at = file.Tell();
  if (!file.Read(id)) return false;
  if (id == kNullId) {
    object = nullptr;
    return true;
  }
  if (id > table->objects.size()) {
    return file.Fail(fmt::format("a reference at offset {} names object {}, but the file holds {} objects",
                                 at, id, table->objects.size()));
  }
  Viewable* found = table->objects[id - 1];
  if (found != nullptr && expected != nullptr && !found->IsA(expected)) {
    if (found->CastToClassType("UnknownObjectInstance") != nullptr) {
      found = nullptr;
    } else {
      return file.Fail(fmt::format("a reference at offset {} names a {} where a {} is expected", at,
                                   TypeOf(*found).Name().str(), expected->Name().str()));
    }
  }
  object = found;
  return true;
}

bool ObjectManager::RecallPointerInternal(BinaryFile& file, Viewable*& object,
                                          std::string_view expected_type) const {
  const ObjectTypeInfo* expected = FindObjectType(expected_type);
  if (expected == nullptr) {
    return file.Fail(
        fmt::format("a reference was read with the unknown expected type \"{}\"", expected_type));
  }
  return RecallPointerInternal(file, object, expected);
}

bool ObjectManager::ReplaceOldRecallObject(Viewable* old_object, Viewable* new_object) {
  if (active_table_ == nullptr || old_object == nullptr) return false;
  bool found = false;
  for (Viewable*& v : active_table_->objects) {
    if (v == old_object) {
      v = new_object;
      found = true;
    }
  }
  return found;
}

bool ObjectManager::StoreObjectTypeInternal(BinaryFile& file, const ObjectTypeInfo* type) const {
  return file.Write(type == nullptr ? Text() : type->Name());
}

bool ObjectManager::RecallObjectTypeInternal(BinaryFile& file, const ObjectTypeInfo*& type) const {
  std::string name;
  if (!file.ReadText(name)) return false;
  if (name.size() > kMaxTypeNameBytes) return file.Fail("a stored type name is too long");
  type = name.empty() ? nullptr : &TypeForStoredName(name);
  return true;
}

// ------------------------------------------------------------------------------------------------ store

bool ObjectManager::StoreObjects(BinaryFile& file) {
  if (file.Failed()) return false;
  if (!file.IsWritable()) return file.Fail("objects can only be stored into a file open for writing");
  if (file.GetObjectIdTable() != nullptr)
    return file.Fail("an object store or recall is already running on this file");

  // 1. The objects: those of the required managers first, then this manager's, each with the objects of
  //    the managers it holds.
  struct Item {
    Viewable* object;
    ObjectManager* manager;
  };
  std::vector<Item> items;
  PointerIndex<std::size_t> item_of;
  item_of.Reserve(entries_.size() + 16);
  items.reserve(entries_.size() + 16);
  std::unordered_set<const ObjectManager*> walked;
  auto add = [&](Viewable* object, ObjectManager* manager) {
    if (object == nullptr || !object->ShouldStore()) return false;
    if (!item_of.Insert(object, items.size())) return false;
    items.push_back(Item{object, manager});
    return true;
  };
  // Depth first, so that the objects of a held manager follow the object that holds them.
  auto walk = [&](ObjectManager* start) {
    if (!walked.insert(start).second) return;
    std::vector<std::pair<ObjectManager*, std::size_t>> stack{{start, 0}};
    while (!stack.empty()) {
      ObjectManager* m = stack.back().first;
      std::size_t position = stack.back().second++;
      if (position >= m->entries_.size()) {
        stack.pop_back();
        continue;
      }
      Viewable* object = m->entries_[position].object;
      if (!add(object, m)) continue;
      ObjectManager* sub = object->ObjectManagerPtr();
      if (sub != nullptr && sub != m && walked.insert(sub).second) stack.emplace_back(sub, 0);
    }
  };
  for (ObjectManager* r : required_) {
    if (r->ManagerViewable() != nullptr) add(r->ManagerViewable(), this);
    walk(r);
  }
  walk(this);
  for (const Item& item : items) {
    if (!item.object->PrepareForStore()) {
      return file.Fail(fmt::format("{} could not be prepared for storing", item.object->GetName().str()));
    }
  }

  // 2. The order: owners and managers before the objects they hold.
  std::vector<std::size_t> order;
  order.reserve(items.size());
  std::vector<std::uint8_t> state(items.size(), 0);  // 0 new, 1 in progress, 2 placed
  auto dependencies = [&](std::size_t i, std::size_t out[2]) {
    std::size_t n = 0;
    auto dep = [&](const Viewable* v) {
      if (v == nullptr || v == items[i].object) return;
      if (const std::size_t* index = item_of.Find(v)) out[n++] = *index;
    };
    dep(items[i].object->OwnerViewable());
    dep(items[i].manager != nullptr ? items[i].manager->ManagerViewable() : nullptr);
    return n;
  };
  std::vector<std::pair<std::size_t, std::size_t>> stack;
  for (std::size_t start = 0; start < items.size(); ++start) {
    if (state[start] == 2) continue;
    stack.assign(1, {start, 0});
    state[start] = 1;
    while (!stack.empty()) {
      auto& [i, next] = stack.back();
      std::size_t deps[2];
      std::size_t n = dependencies(i, deps);
      if (next < n) {
        std::size_t d = deps[next++];
        if (state[d] == 1) {
          return file.Fail(fmt::format("{} and {} own each other: the objects cannot be stored",
                                       items[i].object->GetName().str(), items[d].object->GetName().str()));
        }
        if (state[d] == 0) {
          state[d] = 1;
          stack.emplace_back(d, 0);
        }
        continue;
      }
      state[i] = 2;
      order.push_back(i);
      stack.pop_back();
    }
  }

  // 3. The type table.
  struct TypeEntry {
    const ObjectTypeInfo* type;
    StoredRevision revision;
  };
  std::vector<TypeEntry> types;
  std::unordered_map<const ObjectTypeInfo*, std::uint32_t> type_index;
  struct Levels {
    std::uint32_t type = 0;
    std::vector<std::pair<const ObjectTypeInfo*, std::uint32_t>> levels;  // root first, with class data only
  };
  std::unordered_map<const ObjectTypeInfo*, Levels> levels_of;
  auto index_type = [&](const ObjectTypeInfo* t) -> std::uint32_t {
    auto it = type_index.find(t);
    if (it != type_index.end()) return it->second;
    auto index = static_cast<std::uint32_t>(types.size());
    types.push_back(TypeEntry{t, RevisionOf(*t)});
    type_index[t] = index;
    return index;
  };
  auto levels_for = [&](const ObjectTypeInfo& t) -> const Levels& {
    auto it = levels_of.find(&t);
    if (it != levels_of.end()) return it->second;
    Levels l;
    l.type = index_type(&t);
    for (const ObjectTypeInfo* level : LevelsRootFirst(t)) {
      if (level->HasClassData()) l.levels.emplace_back(level, index_type(level));
    }
    return levels_of.emplace(&t, std::move(l)).first->second;
  };
  std::vector<const Levels*> levels_by_item(items.size(), nullptr);
  {
    const ObjectTypeInfo* last_type = nullptr;
    const Levels* last_levels = nullptr;
    for (std::size_t i : order) {
      const ObjectTypeInfo* t = &TypeOf(*items[i].object);
      if (t != last_type) {
        last_type = t;
        last_levels = &levels_for(*t);
      }
      levels_by_item[i] = last_levels;
    }
  }
  for (const TypeEntry& t : types) {
    if (!t.revision.ok) {
      return file.Fail(fmt::format("type {} counts its revision on branch {}, which has no revision range",
                                   t.type->Name().str(), t.type->Branch()));
    }
  }
  if (types.size() > kMaxTypes || order.size() > kMaxObjects) return file.Fail("too many objects to store");

  // 4. Write.
  ObjectIdTable table;
  table.storing = true;
  {
    std::vector<std::size_t> rank(items.size());
    for (std::size_t k = 0; k < order.size(); ++k) rank[order[k]] = k + 1;
    item_of.ForEach([&](const void*, std::size_t& index) { index = rank[index]; });
    table.ids = std::move(item_of);
  }
  IdTableScope scope(file, table);
  auto id_of = [&](const Viewable* v) -> std::uint32_t {
    if (v == nullptr) return kNullId;
    const std::size_t* id = table.ids.Find(v);
    return id == nullptr ? kNullId : static_cast<std::uint32_t>(*id);
  };

  ChunkHeader store;
  if (!store.Create(file, kStoreRevision) || !file.Write(PackedBinaryFileHeader::kCurrentBuildNumber))
    return false;
  if (!file.Write(static_cast<std::uint32_t>(types.size()))) return false;
  for (const TypeEntry& t : types) {
    if (!file.Write(t.type->Name()) || !file.Write(static_cast<std::int32_t>(t.revision.revision)) ||
        !file.Write(t.revision.branch_id)) {
      return false;
    }
  }
  if (!file.Write(static_cast<std::uint32_t>(order.size()))) return false;
  for (std::size_t i : order) {
    const Item& item = items[i];
    ObjectManager* m = item.manager;
    std::uint32_t manager_id = (m == nullptr || m == this) ? kNullId : id_of(m->ManagerViewable());
    if (!file.Write(levels_by_item[i]->type) || !file.Write(id_of(item.object->OwnerViewable())) ||
        !file.Write(manager_id) || !file.Write(item.object->GetName()) ||
        !file.Write(item.object->CreationBuild())) {
      return false;
    }
  }
  for (std::size_t i : order) {
    Viewable& object = *items[i].object;
    const Levels& l = *levels_by_item[i];
    if (!file.Write(static_cast<std::uint32_t>(l.levels.size()))) return false;
    for (const auto& [level, index] : l.levels) {
      ChunkHeader chunk;
      const StoredRevision& r = types[index].revision;
      if (!file.Write(index)) return false;
      bool created =
          r.branch_id == ChunkHeader::kNoBranch
              ? chunk.Create(file, r.revision)
              : chunk.Create(file, *BranchBaseRevision::FindBranch(r.branch_id), level->Revision());
      if (!created) return false;
      if (!level->StoreClassData(object, file)) {
        if (!file.Failed()) {
          file.Fail(fmt::format("the {} data of {} could not be stored", level->Name().str(),
                                object.GetName().str()));
        }
        return false;
      }
      if (!chunk.Close()) return false;
    }
  }
  dropped_references_ = table.dropped;
  return store.Close();
}

// ----------------------------------------------------------------------------------------------- recall

bool ObjectManager::RecallObjects(BinaryFile& file) {
  if (file.Failed()) return false;
  if (file.GetObjectIdTable() != nullptr)
    return file.Fail("an object store or recall is already running on this file");

  ChunkHeader store;
  std::int32_t build = 0;
  if (!store.Open(file, kStoreRevision) || !file.Read(build)) return false;

  // The type table.
  struct StoredType {
    const ObjectTypeInfo* record = nullptr;
    std::string name;
    std::int32_t revision = 0;
    bool direct = false;  // a registered type that creates its objects for recall itself
  };
  auto info = std::make_shared<RecallInfo>();
  info->saved_by_build = build;
  std::uint32_t type_count = 0;
  if (!file.ReadCount(type_count, kMinTypeEntryBytes, kMaxTypes)) return false;
  std::vector<StoredType> types(type_count);
  for (StoredType& t : types) {
    std::uint16_t branch_id = 0;
    if (!file.ReadText(t.name) || !file.Read(t.revision) || !file.Read(branch_id)) return false;
    if (t.name.empty() || t.name.size() > kMaxTypeNameBytes) {
      return file.Fail(fmt::format("a stored type name of {} bytes is not valid", t.name.size()));
    }
    if (t.revision < 0)
      return file.Fail(fmt::format("type {} has the negative revision {}", t.name, t.revision));
    if (branch_id != ChunkHeader::kNoBranch && BranchBaseRevision::FindBranch(branch_id) == nullptr) {
      return file.Fail(fmt::format(
          "type {} was stored on revision branch {}, which this program does not know", t.name, branch_id));
    }
    t.record = &TypeForStoredName(t.name);
    t.direct =
        FindObjectType(t.name) == t.record && !t.record->IsDeadObjectType() && t.record->CanCreateForRecall();
    if (t.record->HasClassData() && !t.record->IsPlaceholder()) {
      StoredRevision own = RevisionOf(*t.record);
      if (own.ok && own.branch_id == branch_id && t.revision > own.revision) {
        return file.Fail(
            fmt::format("objects of type {} were stored at revision {}, newer than this program reads ({})",
                        t.name, t.revision, own.revision));
      }
    }
    info->type_revisions[t.name] = t.revision;
  }

  // The object table.
  struct StoredObject {
    std::uint32_t type = 0;
    std::uint32_t owner = 0;
    std::uint32_t manager = 0;
    std::string name;
    std::int16_t build = 0;
  };
  std::uint32_t object_count = 0;
  if (!file.ReadCount(object_count, kMinObjectEntryBytes, kMaxObjects)) return false;
  std::vector<StoredObject> entries(object_count);
  for (std::uint32_t i = 0; i < object_count; ++i) {
    StoredObject& e = entries[i];
    if (!file.Read(e.type) || !file.Read(e.owner) || !file.Read(e.manager) || !file.ReadText(e.name) ||
        !file.Read(e.build)) {
      return false;
    }
    if (e.type >= type_count) {
      return file.Fail(
          fmt::format("object {} has type {}, but the file lists {} types", i + 1, e.type, type_count));
    }
    // Owners and managers come before the objects they hold, so they exist at recall construction and no
    // chain of them can loop.
    if (e.owner > i || e.manager > i) {
      return file.Fail(fmt::format("object {} names a later object as its owner or manager", i + 1));
    }
  }

  // Recall construction of every object.
  std::vector<std::unique_ptr<Viewable>> owned(object_count);
  std::vector<Viewable*> objects(object_count, nullptr);
  std::vector<ObjectManager*> target_of(object_count, nullptr);
  std::vector<ObjectManager*> managers{this};
  auto end_recall = [&] {
    for (ObjectManager* m : managers) m->recalling_ = false;
  };
  // Ends a failed recall before the objects are adopted: the made objects go, last made first.
  auto discard = [&] {
    end_recall();
    for (std::size_t i = owned.size(); i-- > 0;) owned[i].reset();
  };
  recalling_ = true;
  for (std::uint32_t i = 0; i < object_count; ++i) {
    StoredObject& e = entries[i];
    const StoredType& t = types[e.type];
    ObjectManager* target = this;
    if (e.manager != kNullId) {
      Viewable* holder = objects[e.manager - 1];
      if (holder == nullptr) continue;  // its manager was dropped, and it goes with it
      target = holder->ObjectManagerPtr();
      if (target == nullptr) {
        discard();
        return file.Fail(
            fmt::format("object {} is held by object {}, which is no object manager", i + 1, e.manager));
      }
    }
    Viewable* owner =
        e.owner != kNullId && objects[e.owner - 1] != nullptr ? objects[e.owner - 1] : manager_object_;
    ObjectInstanceInfo instance;
    instance.type = t.record;
    instance.owner = owner;
    instance.manager = target;
    std::unique_ptr<Viewable> object;
    if (t.direct) {
      object = t.record->CreateInstanceForRecall(instance);
    } else {
      instance.stored_type_name = Text(t.name);
      object = CreateForRecallByName(t.name, instance);
    }
    if (object == nullptr) {
      if (t.record->IsDeadObjectType()) continue;
      discard();
      return file.Fail(fmt::format("an object of type {} could not be created", t.name));
    }
    object->SetName(Text(std::move(e.name)));
    object->SetCreationBuild(e.build);
    object->SetObjectManager(target);
    objects[i] = object.get();
    owned[i] = std::move(object);
    target_of[i] = target;
    if (std::find(managers.begin(), managers.end(), target) == managers.end()) {
      managers.push_back(target);
      target->recalling_ = true;
    }
  }

  // Class data.
  ObjectIdTable table;
  table.objects = objects;
  std::unordered_map<const ObjectTypeInfo*, std::vector<const ObjectTypeInfo*>> lineage_of;
  const ObjectTypeInfo* last_type = nullptr;
  const std::vector<const ObjectTypeInfo*>* last_lineage = nullptr;
  auto levels = [&](const Viewable& object) -> const std::vector<const ObjectTypeInfo*>& {
    const ObjectTypeInfo& type = TypeOf(object);
    if (&type == last_type) return *last_lineage;
    auto it = lineage_of.find(&type);
    if (it == lineage_of.end()) it = lineage_of.emplace(&type, LevelsRootFirst(type)).first;
    last_type = &type;
    last_lineage = &it->second;
    return it->second;
  };
  bool ok = true;
  {
    IdTableScope scope(file, table);
    active_table_ = &table;
    for (std::uint32_t i = 0; ok && i < object_count; ++i) {
      std::uint32_t level_count = 0;
      if (!file.ReadCount(level_count, kMinLevelBytes, kMaxClassLevels)) {
        ok = false;
        break;
      }
      Viewable* object = objects[i];
      for (std::uint32_t k = 0; ok && k < level_count; ++k) {
        std::uint32_t index = 0;
        if (!file.Read(index)) {
          ok = false;
          break;
        }
        if (index >= type_count) {
          ok = file.Fail(fmt::format("object {} has class data of type {}, but the file lists {} types",
                                     i + 1, index, type_count));
          break;
        }
        const StoredType& t = types[index];
        ChunkHeader chunk;
        if (!chunk.Open(file)) {
          ok = false;
          break;
        }
        if (chunk.Revision() != t.revision) {
          ok =
              file.Fail(fmt::format("the {} data of object {} has revision {}, but its type was stored at {}",
                                    t.name, i + 1, chunk.Revision(), t.revision));
          break;
        }
        if (object != nullptr && t.record->HasClassData()) {
          const auto& lineage = levels(*object);
          if (std::find(lineage.begin(), lineage.end(), t.record) != lineage.end() &&
              !t.record->RecallClassData(*object, file)) {
            if (!file.Failed()) {
              file.Fail(fmt::format("the {} data of {} could not be read", t.name, object->GetName().str()));
            }
            ok = false;
            break;
          }
        }
        if (!chunk.Close()) ok = false;
      }
    }
    if (ok) ok = store.Close();
    active_table_ = nullptr;
  }
  if (!ok) {
    discard();
    return false;
  }

  // Every object goes to its manager; then the checks and fix-ups. A failure undoes the whole recall.
  index_.Reserve(index_.Size() + object_count);
  for (std::uint32_t i = 0; i < object_count; ++i) {
    if (owned[i] != nullptr) target_of[i]->AdoptObject(std::move(owned[i]));
  }
  auto undo = [&](std::string message) {
    end_recall();  // before the managers among the objects go
    for (std::size_t i = objects.size(); i-- > 0;) {
      if (objects[i] != nullptr) target_of[i]->ReleaseObject(objects[i]).reset();
    }
    return file.Fail(std::move(message));
  };
  for (Viewable* object : objects) {
    if (object == nullptr) continue;
    for (const ObjectTypeInfo* level : levels(*object)) {
      if (!level->CheckRecalledPointers(*object)) {
        return undo(fmt::format("{} refused its recalled references ({})", object->GetName().str(),
                                level->Name().str()));
      }
    }
  }
  for (Viewable* object : objects) {
    if (object == nullptr) continue;
    for (const ObjectTypeInfo* level : levels(*object)) {
      if (!level->RecallFixUp(*object)) {
        return undo(fmt::format("{} could not be fixed up after recall ({})", object->GetName().str(),
                                level->Name().str()));
      }
    }
  }
  std::shared_ptr<const RecallInfo> shared = info;
  for (ObjectManager* m : managers) m->recall_info_ = shared;
  end_recall();
  for (ObjectManager* m : managers) m->NotifyRecallComplete();
  return true;
}

bool ObjectManager::RecallFixUpObject(Viewable& object) {
  std::unordered_set<const Viewable*> done;
  std::vector<Viewable*> pending{&object};
  bool ok = true;
  while (!pending.empty()) {
    Viewable* v = pending.back();
    pending.pop_back();
    if (!done.insert(v).second) continue;
    for (const ObjectTypeInfo* level : LevelsRootFirst(TypeOf(*v))) {
      if (!level->RecallFixUp(*v)) ok = false;
    }
    if (ObjectManager* m = v->ObjectManagerPtr()) {
      std::vector<Viewable*> held = m->Objects();
      pending.insert(pending.end(), held.rbegin(), held.rend());
    }
  }
  return ok;
}

// ------------------------------------------------------------------------------------------ free functions

ObjectManager& TheGlobalObjectManager() {
  // Never destroyed: objects with static storage may leave it during exit.
  static auto* manager = new ObjectManager();
  return *manager;
}

ObjectManager* CreateManagerForRecall(Viewable* owner, const ObjectTypeInfo& type, const Text& name) {
  ObjectManager* holder = nullptr;
  if (owner != nullptr)
    holder = owner->ObjectManagerPtr() != nullptr ? owner->ObjectManagerPtr() : owner->GetObjectManager();
  if (holder == nullptr) holder = &TheGlobalObjectManager();
  ObjectInstanceInfo info;
  info.type = &type;
  info.owner = owner;
  info.manager = holder;
  info.stored_type_name = type.Name();
  std::unique_ptr<Viewable> object = type.CreateInstanceForRecall(info);
  if (object == nullptr || object->ObjectManagerPtr() == nullptr) return nullptr;
  if (!name.IsEmpty()) object->SetName(name);
  Viewable* raw = holder->AdoptObject(std::move(object));
  return raw->ObjectManagerPtr();
}

}  // namespace vexor
