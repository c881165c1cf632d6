#include "flowsheet/flowsheet_filters.h"

#include <algorithm>
#include <cstdio>

#include "core/core_type_names.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_services.h"
#include "framework/binary_file.h"
#include "framework/name_compare.h"
#include "framework/object_manager.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

// The manager through which references are stored and read (the references live in the file's id table).
const ObjectManager& ManagerOf(const Viewable& object) {
  ObjectManager* manager = object.GetObjectManager();
  return manager != nullptr ? *manager : TheGlobalObjectManager();
}

// A document filter stores the type it groups by (a type this program does not know reads back as the
// unknown-object type, which groups nothing).
bool StoreDocumentFilter(Viewable& object, BinaryFile& file) {
  auto* filter = dynamic_cast<DocumentFilter*>(&object);
  if (filter == nullptr) return file.Fail("a document-filter record of another class");
  return ManagerOf(object).StoreObjectTypeInternal(file, filter->FilterType());
}
bool RecallDocumentFilter(Viewable& object, BinaryFile& file) {
  auto* filter = dynamic_cast<DocumentFilter*>(&object);
  if (filter == nullptr) return file.Fail("a document-filter record of another class");
  const ObjectTypeInfo* type = nullptr;
  if (!ManagerOf(object).RecallObjectTypeInternal(file, type)) return false;
  filter->SetFilterType(type);
  return true;
}

// A variable filter stores its kind and the objects picked for it.
bool StoreVariableFilter(Viewable& object, BinaryFile& file) {
  auto* filter = dynamic_cast<VariableFilter*>(&object);
  if (filter == nullptr) return file.Fail("a variable-filter record of another class");
  const ObjectManager& manager = ManagerOf(object);
  if (!file.Write(static_cast<std::int32_t>(filter->Kind())) ||
      !file.Write(static_cast<std::uint32_t>(filter->Entries().size()))) {
    return false;
  }
  for (FlowSheetObject* entry : filter->Entries()) {
    if (!manager.StorePointerInternal(file, entry)) return false;
  }
  return true;
}
bool RecallVariableFilter(Viewable& object, BinaryFile& file) {
  auto* filter = dynamic_cast<VariableFilter*>(&object);
  if (filter == nullptr) return file.Fail("a variable-filter record of another class");
  const ObjectManager& manager = ManagerOf(object);
  std::int32_t kind = 0;
  std::uint32_t count = 0;
  if (!file.Read(kind) || !file.ReadCount(count, 4)) return false;
  if (kind < 0 || kind >= static_cast<std::int32_t>(VariableFilterNames().size())) {
    return file.Fail("a variable filter of an unknown kind");
  }
  filter->SetKind(kind);
  for (std::uint32_t i = 0; i < count; ++i) {
    Viewable* entry = nullptr;
    if (!manager.RecallPointerInternal(file, entry, type_names::kFlowSheetObject)) return false;
    filter->Add(dynamic_cast<FlowSheetObject*>(entry));
  }
  return true;
}

bool CheckFilterOwner(Viewable& object) {
  return object.OwnerViewable() != nullptr && object.OwnerViewable()->CastToClassType("FlowSheet") != nullptr;
}

const ObjectTypeInfo kDocumentFilterType({.name = "DocumentFilterObject",
                                          .class_name = "DocumentFilter",
                                          .parent = "ViewableObject",
                                          .revision = 1,
                                          .flag_byte = 0,
                                          .flag_short = 1,
                                          .record_text = "docfilter.odf",
                                          .create_for_recall = &CreateForRecall<DocumentFilter>,
                                          .store = &StoreDocumentFilter,
                                          .recall = &RecallDocumentFilter,
                                          .check_recalled_pointers = &CheckFilterOwner});
const ObjectTypeInfo kVariableFilterType({.name = "VariableFilterObject",
                                          .class_name = "VariableFilter",
                                          .parent = "ViewableObject",
                                          .revision = 1,
                                          .flag_byte = 0,
                                          .flag_short = 1,
                                          .record_text = "varfilter.odf",
                                          .create_for_recall = &CreateForRecall<VariableFilter>,
                                          .store = &StoreVariableFilter,
                                          .recall = &RecallVariableFilter,
                                          .check_recalled_pointers = &CheckFilterOwner});
const ObjectTypeInfo kStatusFilterType({.name = "StatusFilterObject",
                                        .parent = "ViewableObject",
                                        .flag_byte = 0,
                                        .flag_short = -1,
                                        .record_text = "docfilter.odf"});

// The object-path part of a moniker when it is "FlowSheetObject.<number>..." with one of `numbers`.
const MonikerPart* ObjectIndexPart(const VarDescription& desc, std::initializer_list<int> numbers) {
  const MonikerPart& part = desc.HasObjectPart() ? desc.ObjectPath().front() : desc.VariablePart();
  if (!SameNameNoCase(part.Name().str(), "FlowSheetObject")) return nullptr;
  for (int n : numbers) {
    if (part.Offset(0) == n) return &part;
  }
  return nullptr;
}

int IndexOf(const MonikerPart& part) {
  return part.NOffsets() > 1 && part.Offset(1) >= 0 ? part.Offset(1) : 0;
}

template <class List>
Viewable* Entry(const List& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

const std::vector<const char*>& DocumentFilterTypeNames() {
  static const std::vector<const char*> names = {"StreamObject",
                                                 "VesselFilterType",
                                                 "HeatTransferFilterType",
                                                 "RotatingFilterType",
                                                 "PipingFilterType",
                                                 "SolidsHandlingFilterType",
                                                 "ReactorFilterType",
                                                 "PrebuiltColumnFilterType",
                                                 "ShortCutColumnFilterType",
                                                 "TemplateOpObject",
                                                 "ComHydraulicOpObject",
                                                 "LogicalFilterType",
                                                 "ExtensionObjectType",
                                                 "FlowShtObject",
                                                 "ColumnOpObject",
                                                 "MLEUnitOpObject",
                                                 "UpstreamOpFilterType"};
  return names;
}

const std::vector<const char*>& VariableFilterNames() {
  static const std::vector<const char*> names = {
      "VapourFraction", "Temperature", "Pressure", "MolarFlow",    "MassFlow",      "LiqVolFlow",
      "HeatFlow",       "Enthalpy",    "Entropy",  "MoleFraction", "OtherVariables"};
  return names;
}

const std::vector<const char*>& StatusFilterNames() {
  static const std::vector<const char*> names = {"OK", "Not Solved", "Warning", "Under-Specified", "Error"};
  return names;
}

// ---------------------------------------------------------------- document filters

const ObjectTypeInfo& DocumentFilter::Type() { return kDocumentFilterType; }

DocumentFilter::DocumentFilter(FlowSheet* flowsheet, const ObjectTypeInfo* type)
    : Viewable(flowsheet, &kDocumentFilterType), flowsheet_(flowsheet), filter_type_(type) {
  if (type != nullptr) SetName(type->DisplayName().IsEmpty() ? type->Name() : type->DisplayName());
}

DocumentFilter::DocumentFilter(ObjectInstanceInfo& info)
    : Viewable(info), flowsheet_(info.owner != nullptr ? dynamic_cast<FlowSheet*>(info.owner) : nullptr) {}

std::vector<FlowSheetObject*> DocumentFilter::Objects() const {
  std::vector<FlowSheetObject*> list;
  if (flowsheet_ != nullptr && filter_type_ != nullptr) flowsheet_->BuildObjectList(list, filter_type_, true);
  return list;
}

double DocumentFilter::Value(const VarDescription& desc) {
  if (!desc.HasObjectPart() && desc.VariableIs("ObjectStatus") && desc.Number() == 400) {
    int highest = 0;
    for (FlowSheetObject* object : Objects()) highest = std::max(highest, object->GetViewableStatus());
    return StatusIconNumber(highest);
  }
  return Viewable::Value(desc);
}

Viewable* DocumentFilter::AttachedObject(const VarDescription& desc) {
  if (const MonikerPart* part = ObjectIndexPart(desc, {489, 700, 701, 710, 720})) {
    return FollowRestOfPath(Entry(Objects(), IndexOf(*part)), desc);
  }
  return Viewable::AttachedObject(desc);
}

void DocumentFilter::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (ObjectIndexPart(desc, {489, 700, 701, 710, 720}) != nullptr) {
    dims.AddDim(static_cast<int>(Objects().size()));
    return;
  }
  Viewable::Dimensions(desc, dims);
}

Text DocumentFilter::AttachedName(const Viewable* object) {
  if (dynamic_cast<const FlowSheetObject*>(object) != nullptr) {
    const std::vector<FlowSheetObject*> list = Objects();
    auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end()) return Text();
    return FormattedText("FlowSheetObject.489.%d", static_cast<int>(it - list.begin()));
  }
  return Viewable::AttachedName(object);
}

// ---------------------------------------------------------------- variable filters

const ObjectTypeInfo& VariableFilter::Type() { return kVariableFilterType; }

VariableFilter::VariableFilter(FlowSheet* flowsheet, int kind)
    : Viewable(flowsheet, &kVariableFilterType), flowsheet_(flowsheet), kind_(kind) {
  const auto& names = VariableFilterNames();
  if (kind >= 0 && kind < static_cast<int>(names.size())) SetName(names[static_cast<std::size_t>(kind)]);
}

VariableFilter::VariableFilter(ObjectInstanceInfo& info)
    : Viewable(info),
      flowsheet_(info.owner != nullptr ? dynamic_cast<FlowSheet*>(info.owner) : nullptr),
      kind_(0) {}

void VariableFilter::Add(FlowSheetObject* object) {
  if (object == nullptr || std::find(entries_.begin(), entries_.end(), object) != entries_.end()) return;
  entries_.push_back(object);
  object->AddDeathPostee(this);
}

void VariableFilter::DisconnectDeadObject(Viewable* dead) {
  entries_.erase(std::remove(entries_.begin(), entries_.end(), dead), entries_.end());
}

Viewable* VariableFilter::AttachedObject(const VarDescription& desc) {
  if (const MonikerPart* part = ObjectIndexPart(desc, {700, 701})) {
    if (flowsheet_ == nullptr) return nullptr;
    return FollowRestOfPath(Entry(entries_, IndexOf(*part)), desc);
  }
  return Viewable::AttachedObject(desc);
}

void VariableFilter::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (ObjectIndexPart(desc, {700, 701}) != nullptr) {
    dims.AddDim(static_cast<int>(entries_.size()));
    return;
  }
  Viewable::Dimensions(desc, dims);
}

// ---------------------------------------------------------------- status filters

const ObjectTypeInfo& StatusFilter::Type() { return kStatusFilterType; }

StatusFilter::StatusFilter(FlowSheet* flowsheet, int level)
    : Viewable(flowsheet, &kStatusFilterType), flowsheet_(flowsheet), level_(level) {
  const auto& names = StatusFilterNames();
  if (level >= 0 && level < static_cast<int>(names.size())) SetName(names[static_cast<std::size_t>(level)]);
}

void StatusFilter::Clear() {
  for (FlowSheetObject* object : entries_) object->RemoveDeathPostee(this);
  entries_.clear();
}

void StatusFilter::Add(FlowSheetObject* object) {
  if (object == nullptr) return;
  entries_.push_back(object);
  object->AddDeathPostee(this);
}

void StatusFilter::DisconnectDeadObject(Viewable* dead) {
  entries_.erase(std::remove(entries_.begin(), entries_.end(), dead), entries_.end());
}

double StatusFilter::Value(const VarDescription& desc) {
  if (!desc.HasObjectPart() && desc.VariableIs("ObjectStatus") && desc.Number() == 401)
    return StatusIconNumber(level_);
  return Viewable::Value(desc);
}

Viewable* StatusFilter::AttachedObject(const VarDescription& desc) {
  if (const MonikerPart* part = ObjectIndexPart(desc, {487}))
    return FollowRestOfPath(Entry(entries_, IndexOf(*part)), desc);
  return Viewable::AttachedObject(desc);
}

void StatusFilter::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (ObjectIndexPart(desc, {487}) != nullptr) {
    dims.AddDim(static_cast<int>(entries_.size()));
    return;
  }
  Viewable::Dimensions(desc, dims);
}

Text StatusFilter::AttachedName(const Viewable* object) {
  auto it = std::find(entries_.begin(), entries_.end(), object);
  if (it != entries_.end())
    return FormattedText("FlowSheetObject.487.%d", static_cast<int>(it - entries_.begin()));
  return Viewable::AttachedName(object);
}

}  // namespace vexor
