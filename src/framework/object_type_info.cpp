#include "framework/object_type_info.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "framework/name_compare.h"
#include "framework/object_factory.h"
#include "framework/viewable.h"

namespace vexor {

namespace {

// Longest chain of parents and supported types followed before a walk gives up (guards against cycles that
// a faulty registration could make).
constexpr int kMaxTypeDepth = 64;

// Hash that lets the name map be searched with a string_view (no allocation per look-up).
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
  std::recursive_mutex mutex;
  std::vector<ObjectTypeInfo*> order;  // registration order
  // All records of a name.
  std::unordered_map<std::string, std::vector<ObjectTypeInfo*>, NameHash, std::equal_to<>> by_name;
  std::vector<Text> problems;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool ValidTag(const std::string& tag) {
  if (tag.size() > kMaxTypeTagLength) return false;
  return std::all_of(tag.begin(), tag.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
  });
}

// The record a name stands for: the first real (or retired) record, else the placeholder that says most
// (one with a parent or class before one without), the earliest registered among equals.
const ObjectTypeInfo* Resolve(const std::vector<ObjectTypeInfo*>& records) {
  const ObjectTypeInfo* placeholder = nullptr;
  auto informative = [](const ObjectTypeInfo* r) {
    return !r->ParentName().IsEmpty() || !r->ClassName().IsEmpty();
  };
  for (const ObjectTypeInfo* r : records) {
    if (!r->IsPlaceholder()) return r;
    if (placeholder == nullptr || (!informative(placeholder) && informative(r))) placeholder = r;
  }
  return placeholder;
}

// Walks the record, its ancestors and (when `follow_supports`) the types they support, depth first,
// calling `visit` on each distinct record until it answers true.
template <class Visit>
bool Walk(const ObjectTypeInfo* start, bool include_start, Visit visit) {
  std::unordered_set<const ObjectTypeInfo*> seen;
  std::vector<std::pair<const ObjectTypeInfo*, int>> stack;
  stack.emplace_back(start, 0);
  bool first = true;
  while (!stack.empty()) {
    auto [record, depth] = stack.back();
    stack.pop_back();
    if (record == nullptr || depth > kMaxTypeDepth || !seen.insert(record).second) continue;
    if ((!first || include_start) && visit(record)) return true;
    first = false;
    for (const std::string& s : record->SupportedTypeNames())
      stack.emplace_back(FindObjectType(s), depth + 1);
    stack.emplace_back(record->Parent(), depth + 1);
  }
  return false;
}

}  // namespace

ObjectTypeInfo::ObjectTypeInfo(ObjectTypeSetup setup)
    : setup_(std::move(setup)),
      name_(setup_.name),
      class_name_(setup_.class_name),
      parent_name_(setup_.parent),
      tag_(setup_.tag),
      display_name_(setup_.display_name),
      record_text_(setup_.record_text) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  if (setup_.name.empty()) {
    reg.problems.push_back(Text("type record without a name (class \"") + setup_.class_name + "\")");
    return;
  }
  if (!ValidTag(setup_.tag)) {
    reg.problems.push_back(Text("type record \"") + setup_.name + "\" has an invalid tag \"" + setup_.tag +
                           "\" (up to 8 lower-case characters)");
  }
  auto& same = reg.by_name[setup_.name];
  if (!IsPlaceholder()) {
    for (const ObjectTypeInfo* r : same) {
      if (!r->IsPlaceholder()) {
        reg.problems.push_back(Text("type record \"") + setup_.name + "\" is registered twice");
        return;
      }
    }
  }
  same.push_back(this);
  reg.order.push_back(this);
}

ObjectTypeInfo::~ObjectTypeInfo() {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.by_name.find(setup_.name);
  if (it != reg.by_name.end()) {
    std::erase(it->second, this);
    if (it->second.empty()) reg.by_name.erase(it);
  }
  std::erase(reg.order, this);
}

const ObjectTypeInfo* ObjectTypeInfo::Parent() const {
  if (setup_.parent.empty()) return nullptr;
  const ObjectTypeInfo* parent = FindObjectType(setup_.parent);
  return parent == this ? nullptr : parent;
}

bool ObjectTypeInfo::IsA(const ObjectTypeInfo* type) const {
  if (type == nullptr) return false;
  // Fast path: the parent chain alone, noting whether any level declares supported types.
  bool has_supports = false;
  int depth = 0;
  for (const ObjectTypeInfo* r = this; r != nullptr && depth <= kMaxTypeDepth; r = r->Parent(), ++depth) {
    if (r == type) return true;
    has_supports = has_supports || !r->setup_.supports.empty();
  }
  if (!has_supports) return false;
  return Walk(this, true, [type](const ObjectTypeInfo* r) { return r == type; });
}

bool ObjectTypeInfo::IsA(std::string_view type_name) const { return IsA(FindObjectType(type_name)); }

bool ObjectTypeInfo::IsExactly(const ObjectTypeInfo* type) const { return type == this; }

bool ObjectTypeInfo::IsExactly(std::string_view type_name) const { return FindObjectType(type_name) == this; }

bool ObjectTypeInfo::SupportsType(const ObjectTypeInfo* type) const {
  if (type == nullptr) return false;
  // Through the lineage, any declared support that leads to `type`.
  for (const ObjectTypeInfo* level : Lineage()) {
    for (const std::string& s : level->SupportedTypeNames()) {
      const ObjectTypeInfo* supported = FindObjectType(s);
      if (supported != nullptr && supported->IsA(type)) return true;
    }
  }
  return false;
}

bool ObjectTypeInfo::SupportsType(std::string_view type_name) const {
  return SupportsType(FindObjectType(type_name));
}

bool ObjectTypeInfo::IsOldObjectType() const {
  return setup_.kind == TypeRecordKind::kOld || (name_ != "OldObjectType" && IsA("OldObjectType"));
}

bool ObjectTypeInfo::IsDeadObjectType() const {
  return setup_.kind == TypeRecordKind::kDead || (name_ != "DeadObjectType" && IsA("DeadObjectType"));
}

bool ObjectTypeInfo::ExtensionObjectType() const {
  for (const ObjectTypeInfo* level : Lineage()) {
    if (level->setup_.extension_type) return true;
  }
  return false;
}

std::vector<const ObjectTypeInfo*> ObjectTypeInfo::Lineage() const {
  std::vector<const ObjectTypeInfo*> chain;
  for (const ObjectTypeInfo* r = this; r != nullptr && static_cast<int>(chain.size()) <= kMaxTypeDepth;
       r = r->Parent()) {
    if (std::find(chain.begin(), chain.end(), r) != chain.end()) break;
    chain.push_back(r);
  }
  return chain;
}

std::vector<VariableDefinition> ObjectTypeInfo::GetVariables() const {
  std::vector<VariableDefinition> all;
  for (const ObjectTypeInfo* level : Lineage()) {
    all.insert(all.end(), level->setup_.variables.begin(), level->setup_.variables.end());
  }
  return all;
}

bool ObjectTypeInfo::CanCreateInstance() const {
  return setup_.create != nullptr && setup_.kind == TypeRecordKind::kReal && !IsKind();
}

std::unique_ptr<Viewable> ObjectTypeInfo::CreateInstance(Viewable* creation_arg) const {
  if (!CanCreateInstance()) return nullptr;
  return setup_.create(creation_arg, *this);
}

bool ObjectTypeInfo::CanCreateForRecall() const {
  return setup_.create_for_recall != nullptr && setup_.kind != TypeRecordKind::kDead;
}

std::unique_ptr<Viewable> ObjectTypeInfo::CreateInstanceForRecall(ObjectInstanceInfo& info) const {
  if (!CanCreateForRecall()) return nullptr;
  if (info.type == nullptr) info.type = this;
  return setup_.create_for_recall(info);
}

bool ObjectTypeInfo::StoreClassData(Viewable& object, BinaryFile& file) const {
  return setup_.store == nullptr || setup_.store(object, file);
}

bool ObjectTypeInfo::RecallClassData(Viewable& object, BinaryFile& file) const {
  return setup_.recall == nullptr || setup_.recall(object, file);
}

bool ObjectTypeInfo::CheckRecalledPointers(Viewable& object) const {
  return setup_.check_recalled_pointers == nullptr || setup_.check_recalled_pointers(object);
}

bool ObjectTypeInfo::RecallFixUp(Viewable& object) const {
  return setup_.recall_fix_up == nullptr || setup_.recall_fix_up(object);
}

namespace {
ObjectTypeSetup AsFactory(ObjectTypeSetup setup) {
  setup.factory_type = true;
  return setup;
}
}  // namespace

FactoryTypeInfo::FactoryTypeInfo(ObjectTypeSetup setup) : ObjectTypeInfo(AsFactory(std::move(setup))) {}

const ObjectTypeInfo* FindObjectType(std::string_view name) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.by_name.find(name);
  return it == reg.by_name.end() ? nullptr : Resolve(it->second);
}

const ObjectTypeInfo* FindObjectTypeByClass(std::string_view class_name) {
  if (class_name.empty()) return nullptr;
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  const ObjectTypeInfo* placeholder = nullptr;
  for (const ObjectTypeInfo* r : reg.order) {
    if (!SameNameNoCase(r->ClassName().str(), class_name)) continue;
    if (!r->IsPlaceholder()) return r;
    if (placeholder == nullptr) placeholder = r;
  }
  return placeholder;
}

const ObjectTypeInfo* FindObjectTypeByNumber(double number) {
  if (!(number >= 1.0 && number <= 65535.0) || number != std::floor(number)) return nullptr;
  return FindObjectTypeByCode(static_cast<std::uint16_t>(number));
}

const ObjectTypeInfo* FindObjectTypeByCode(std::uint16_t type_code) {
  if (type_code == 0) return nullptr;
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  for (const ObjectTypeInfo* r : reg.order) {
    if (r->TypeCode() == type_code && FindObjectType(r->Name().str()) == r) return r;
  }
  return nullptr;
}

bool RegisteredObjectType(std::string_view name) { return FindObjectType(name) != nullptr; }

std::vector<std::unique_ptr<ObjectTypeInfo>> MakePlaceholderRecords(
    std::span<const PlaceholderTypeRow> rows) {
  std::vector<std::unique_ptr<ObjectTypeInfo>> records;
  for (const PlaceholderTypeRow& row : rows) {
    if (RegisteredObjectType(row.name)) continue;
    ObjectTypeSetup setup;
    setup.name = row.name;
    setup.class_name = row.class_name;
    setup.parent = row.parent;
    for (const char* s : row.supports) setup.supports.emplace_back(s);
    setup.kind = TypeRecordKind::kPlaceholder;
    records.push_back(std::make_unique<ObjectTypeInfo>(std::move(setup)));
  }
  return records;
}

std::vector<const ObjectTypeInfo*> AllObjectTypes() {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  std::vector<const ObjectTypeInfo*> all;
  for (const ObjectTypeInfo* r : reg.order) {
    if (FindObjectType(r->Name().str()) == r) all.push_back(r);
  }
  return all;
}

ObjectTypeCounts CountObjectTypes() {
  ObjectTypeCounts counts;
  for (const ObjectTypeInfo* r : AllObjectTypes()) {
    switch (r->Kind()) {
      case TypeRecordKind::kReal:
        ++counts.real;
        break;
      case TypeRecordKind::kPlaceholder:
        ++counts.placeholder;
        break;
      case TypeRecordKind::kOld:
      case TypeRecordKind::kDead:
        ++counts.retired;
        break;
    }
  }
  return counts;
}

std::vector<Text> RegistryProblems() {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  return reg.problems;
}

// ---------------------------------------------------------------- the framework's own records

const ObjectTypeInfo& ViewableObjectType() {
  static const ObjectTypeInfo record({.name = "ViewableObject",
                                      .class_name = "Viewable",
                                      .create = &CreateWithOwner<Viewable>,
                                      .create_for_recall = &CreateForRecall<Viewable>});
  return record;
}

const ObjectTypeInfo& UnknownObjectInstanceType() {
  static const ObjectTypeInfo record({.name = "UnknownObjectInstanceObject",
                                      .class_name = "UnknownObjectInstance",
                                      .parent = "ViewableObject",
                                      .create_for_recall = &CreateForRecall<UnknownObjectInstance>});
  return record;
}

const ObjectTypeInfo& StoredListObjectType() {
  static const ObjectTypeInfo record(
      {.name = "StoredListObject", .class_name = "StoredList", .parent = "ViewableObject"});
  return record;
}

namespace {

// Kinds the framework declares: retired types support one of the first two; letter envelopes the third.
const ObjectTypeInfo kOldObjectType({.name = "OldObjectType"});
const ObjectTypeInfo kDeadObjectType({.name = "DeadObjectType"});
const ObjectTypeInfo kEnvelopeForLetterType({.name = "EnvelopeForLetterType"});

// Make sure the function-local records are registered while the library loads.
[[maybe_unused]] const bool kFrameworkRecordsRegistered = [] {
  ViewableObjectType();
  UnknownObjectInstanceType();
  StoredListObjectType();
  return true;
}();

}  // namespace

}  // namespace vexor
