#pragma once

// Type records: one ObjectTypeInfo per class of engine object (and per "kind", a record without a class
// that other types declare support for). Records register themselves in a process-wide registry when they
// are constructed (normally as static objects of the source file of their class) and leave it when they
// are destroyed. The registry lives in a function-local static, so records of any translation unit can
// register during static initialisation in any order: parents and supported types are held by record name
// and resolved on use.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/text.h"

namespace vexor {

class BinaryFile;
class ObjectManager;
class ObjectTypeInfo;
class Viewable;

// The revision branch that a record's revision counts on; 0 is the trunk.
inline constexpr int kTrunkBranch = 0;
// The "old type number" of a record that has none.
inline constexpr long kNoOldTypeNumber = -32767;
// Longest tag a record may carry.
inline constexpr std::size_t kMaxTypeTagLength = 8;

// What the record stands for.
enum class TypeRecordKind : std::uint8_t {
  kReal,         // a class of this engine (or a kind other records support)
  kPlaceholder,  // a type that is named by the engine but not built yet; a real record of the same name wins
  kOld,          // a retired type that files may still name; never created for new objects
  kDead,         // a retired type whose stored objects are dropped on recall
};

// Everything the registry knows of an object that is about to be recalled: its type record, the object that
// will own it and the manager that will hold it. For an object whose stored type is not registered, the type
// is the `UnknownObjectInstance` record and `stored_type_name` keeps the name the file gave.
struct ObjectInstanceInfo {
  const ObjectTypeInfo* type = nullptr;
  Viewable* owner = nullptr;
  ObjectManager* manager = nullptr;
  Text stored_type_name;
};

// One variable definition of a type: its moniker, kind code (4 = attachment), direction (1 feed, 2 product)
// and the size of each index (-1 = flexible, "[]").
struct VariableDefinition {
  Text moniker;
  int kind = 0;
  int direction = 0;
  std::vector<int> dimensions = {};
};

inline constexpr int kVariableKindAttachment = 4;
inline constexpr int kDirectionFeed = 1;
inline constexpr int kDirectionProduct = 2;

using CreateInstanceFn = std::unique_ptr<Viewable> (*)(Viewable* creation_arg, const ObjectTypeInfo& type);
using CreateForRecallFn = std::unique_ptr<Viewable> (*)(ObjectInstanceInfo& info);
using StoreClassDataFn = bool (*)(Viewable& object, BinaryFile& file);
using RecallClassDataFn = bool (*)(Viewable& object, BinaryFile& file);
using CheckRecalledPointersFn = bool (*)(Viewable& object);
using RecallFixUpFn = bool (*)(Viewable& object);

// Creation helpers for the usual constructor forms: T(Viewable* owner, const ObjectTypeInfo& type) and
// T(ObjectInstanceInfo& info).
template <class T>
std::unique_ptr<Viewable> CreateWithOwner(Viewable* creation_arg, const ObjectTypeInfo& type) {
  return std::make_unique<T>(creation_arg, type);
}
template <class T>
std::unique_ptr<Viewable> CreateForRecall(ObjectInstanceInfo& info) {
  return std::make_unique<T>(info);
}

// The fields of a record, given with designated initialisers:
//   const ObjectTypeInfo kFooObject({.name = "FooObject", .class_name = "Foo", .parent = "ViewableObject",
//                                    .tag = "foo", .revision = 3, .create = &CreateWithOwner<Foo>});
// Hooks left null mean: this class level writes and reads nothing and its checks answer true.
struct ObjectTypeSetup {
  std::string name{};        // record name, e.g. "SolvableObjectObject"
  std::string class_name{};  // e.g. "SolvableObject"; empty for a kind
  std::string parent{};      // parent record name; empty for none
  std::string tag{};         // up to 8 lower-case characters, or empty
  int revision = 0;
  int branch = kTrunkBranch;
  std::uint16_t type_code = 0;  // the 16-bit type attribute
  long old_type_number = kNoOldTypeNumber;
  std::uint8_t flag_byte = 1;
  std::int16_t flag_short = 1;
  int view_number = 0;
  std::string display_name{};
  std::string record_text{};
  std::vector<std::string> supports{};  // record names of types this one also supports
  std::vector<VariableDefinition> variables{};
  TypeRecordKind kind = TypeRecordKind::kReal;
  bool factory_type = false;    // listed by object factories (FactoryTypeInfo)
  bool extension_type = false;  // an extension object type
  CreateInstanceFn create = nullptr;
  CreateForRecallFn create_for_recall = nullptr;
  StoreClassDataFn store = nullptr;
  RecallClassDataFn recall = nullptr;
  CheckRecalledPointersFn check_recalled_pointers = nullptr;
  RecallFixUpFn recall_fix_up = nullptr;
};

class ObjectTypeInfo {
 public:
  // Registers the record. A record that breaks the rules (empty name, bad tag, a second real record of the
  // same name) is still constructed but listed by RegistryProblems() and not findable by name.
  explicit ObjectTypeInfo(ObjectTypeSetup setup);
  virtual ~ObjectTypeInfo();
  ObjectTypeInfo(const ObjectTypeInfo&) = delete;
  ObjectTypeInfo& operator=(const ObjectTypeInfo&) = delete;

  const Text& Name() const { return name_; }
  const Text& ClassName() const { return class_name_; }
  const Text& ParentName() const { return parent_name_; }
  const Text& Tag() const { return tag_; }
  int Revision() const { return setup_.revision; }
  int Branch() const { return setup_.branch; }
  std::uint16_t TypeCode() const { return setup_.type_code; }
  long OldTypeNumber() const { return setup_.old_type_number; }
  std::uint8_t FlagByte() const { return setup_.flag_byte; }
  std::int16_t FlagShort() const { return setup_.flag_short; }
  int ViewNumber() const { return setup_.view_number; }
  const Text& DisplayName() const { return display_name_; }
  const Text& RecordText() const { return record_text_; }
  const std::vector<std::string>& SupportedTypeNames() const { return setup_.supports; }
  TypeRecordKind Kind() const { return setup_.kind; }

  bool IsPlaceholder() const { return setup_.kind == TypeRecordKind::kPlaceholder; }
  // A retired type: registered as such, or supporting the framework kind "OldObjectType".
  bool IsOldObjectType() const;
  // A type whose stored objects are dropped: registered as such, or supporting "DeadObjectType".
  bool IsDeadObjectType() const;
  bool IsFactoryType() const { return setup_.factory_type; }
  // The record is a kind (no class name): it cannot create objects, other types support it.
  bool IsKind() const { return class_name_.IsEmpty(); }

  // The parent record (resolved by name through the registry), or null.
  const ObjectTypeInfo* Parent() const;

  // True when `type` is this record, one of its ancestors, or a type that this record or an ancestor declares
  // support for (followed through the supported type's own parents and supported types).
  bool IsA(const ObjectTypeInfo* type) const;
  bool IsA(std::string_view type_name) const;
  // True only for this very record (derived types do not count).
  bool IsExactly(const ObjectTypeInfo* type) const;
  bool IsExactly(std::string_view type_name) const;
  // True when this record or an ancestor declares support for `type` (directly or through a supported type).
  bool SupportsType(const ObjectTypeInfo* type) const;
  bool SupportsType(std::string_view type_name) const;
  // True when the record is an extension object type (or derives from one).
  bool ExtensionObjectType() const;

  // The variable definitions of this type followed by those of its ancestors.
  std::vector<VariableDefinition> GetVariables() const;
  // The definitions declared by this class level only.
  const std::vector<VariableDefinition>& OwnVariables() const { return setup_.variables; }

  // New object through the record's creation function; null when the record creates no instances (kinds,
  // placeholders, retired types, recall-only types).
  std::unique_ptr<Viewable> CreateInstance(Viewable* creation_arg) const;
  bool CanCreateInstance() const;
  // Object for recall: the recall creation function, else null.
  std::unique_ptr<Viewable> CreateInstanceForRecall(ObjectInstanceInfo& info) const;
  bool CanCreateForRecall() const;

  // Per-class-level persistence hooks. Each runs only this level's hook; a level without a hook answers
  // true and touches nothing (`HasClassData` tells whether the level stores anything).
  bool HasClassData() const { return setup_.store != nullptr || setup_.recall != nullptr; }
  bool StoreClassData(Viewable& object, BinaryFile& file) const;
  bool RecallClassData(Viewable& object, BinaryFile& file) const;
  bool CheckRecalledPointers(Viewable& object) const;
  bool RecallFixUp(Viewable& object) const;

  // The chain from this record up to its root, this record first.
  std::vector<const ObjectTypeInfo*> Lineage() const;

 private:
  ObjectTypeSetup setup_;
  Text name_;
  Text class_name_;
  Text parent_name_;
  Text tag_;
  Text display_name_;
  Text record_text_;
};

// A record whose types object factories offer for creation.
class FactoryTypeInfo : public ObjectTypeInfo {
 public:
  explicit FactoryTypeInfo(ObjectTypeSetup setup);
};

// Registry queries. Lookups by name compare exactly; a real record hides a placeholder of the same name.
const ObjectTypeInfo* FindObjectType(std::string_view name);
const ObjectTypeInfo* FindObjectTypeByClass(std::string_view class_name);
const ObjectTypeInfo* FindObjectTypeByCode(std::uint16_t type_code);
// The type a number (a real variable value or a command argument) names: null for the empty value, a number
// that is no whole number from 1 to 65535, and any code that is not registered.
const ObjectTypeInfo* FindObjectTypeByNumber(double number);
// True when a record of that name is registered (real, placeholder or retired).
bool RegisteredObjectType(std::string_view name);
// One placeholder record: a type that engine code names (IsA tests, parents of other records, creation by
// name) before its class exists.
struct PlaceholderTypeRow {
  const char* name;
  const char* class_name;
  const char* parent;
  std::vector<const char*> supports = {};
};
// Placeholder records of `rows`, in order. A name that is already registered gets none: another part of the
// engine named it first, and one record is enough (a real record hides a placeholder in any case).
std::vector<std::unique_ptr<ObjectTypeInfo>> MakePlaceholderRecords(std::span<const PlaceholderTypeRow> rows);
// Every findable record, in registration order.
std::vector<const ObjectTypeInfo*> AllObjectTypes();

struct ObjectTypeCounts {
  int real = 0;
  int placeholder = 0;  // placeholders not hidden by a real record
  int retired = 0;      // old and dead types
};
ObjectTypeCounts CountObjectTypes();

// Registration faults found so far (duplicate real records, bad tags, empty names), one text each.
std::vector<Text> RegistryProblems();

// The framework's own records.
const ObjectTypeInfo& ViewableObjectType();  // "ViewableObject", class "Viewable"
const ObjectTypeInfo&
UnknownObjectInstanceType();                   // "UnknownObjectInstanceObject", class "UnknownObjectInstance"
const ObjectTypeInfo& StoredListObjectType();  // "StoredListObject", class "StoredList"

}  // namespace vexor
