#include "flowsheet/flowsheet.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/default_names.h"
#include "flowsheet/flowsheet_filters.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_list.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/unit_op_factory.h"
#include "framework/binary_file.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/tasks.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

constexpr int kRecordRevision = 18;
// The most filters of one kind a stored flowsheet may list.
constexpr std::uint32_t kMaxStoredFilters = 4096;
constexpr std::uint32_t kMaxStoredMonitors = 1U << 16;
constexpr std::uint32_t kMaxImportExportBytes = 1U << 24;

bool StoreFlowSheet(Viewable& object, BinaryFile& file) {
  auto* fs = dynamic_cast<FlowSheet*>(&object);
  return fs != nullptr ? fs->StoreClassData(file) : file.Fail("a flowsheet record of another class");
}
bool RecallFlowSheet(Viewable& object, BinaryFile& file) {
  auto* fs = dynamic_cast<FlowSheet*>(&object);
  return fs != nullptr ? fs->RecallClassData(file) : file.Fail("a flowsheet record of another class");
}
bool CheckFlowSheet(Viewable& object) {
  auto* fs = dynamic_cast<FlowSheet*>(&object);
  return fs == nullptr || fs->CheckRecalledPointers();
}
bool FixUpFlowSheet(Viewable& object) {
  auto* fs = dynamic_cast<FlowSheet*>(&object);
  return fs == nullptr || fs->RecallFixUp();
}

const ObjectTypeInfo kFlowSheetType({.name = type_names::kFlowSheet,
                                     .class_name = "FlowSheet",
                                     .parent = type_names::kSolvableObject,
                                     .tag = "flowshee",
                                     .revision = kRecordRevision,
                                     .flag_byte = 0,
                                     .flag_short = 1,
                                     .view_number = 6224,
                                     .supports = {type_names::kFluidPkgOwner},
                                     .create_for_recall = &CreateForRecall<FlowSheet>,
                                     .store = &StoreFlowSheet,
                                     .recall = &RecallFlowSheet,
                                     .check_recalled_pointers = &CheckFlowSheet,
                                     .recall_fix_up = &FixUpFlowSheet});

// Filter kinds: the unit-operation types that may be created in an ordinary flowsheet, objects that own a
// sub-flowsheet, and the types allowed in the sub-flowsheets of the two network operations.
ObjectTypeInfo MakeKind(const char* name) {
  return ObjectTypeInfo({.name = name, .flag_byte = 1, .flag_short = -1});
}
const ObjectTypeInfo kFlowsheetEnabledKind = MakeKind("FlowsheetEnabledType");
const ObjectTypeInfo kFlowShtOwnerKind = MakeKind("FlowShtOwnerObject");
const ObjectTypeInfo kMassBalEnabledKind = MakeKind("MassBalEnabledType");
const ObjectTypeInfo kComHydraulicEnabledKind = MakeKind("ComHydraulicEnabledType");

constexpr const char* kColumnOnlyTypes[] = {"TraySectionObject", "BPReboilerObject", "TotalCondenserObject",
                                            "PartialCondenserObject", "Condenser3OpObject"};

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool IsLockExempt(const ObjectTypeInfo* type, bool with_variables) {
  if (type == nullptr) return false;
  if (type->IsA("SpreadSheetOpObject") || type->IsA("SetOpObject") || type->IsA("AdjustObject")) return true;
  return with_variables && (type->IsA("IndependentVarObject") || type->IsA("DependentVarObject"));
}

}  // namespace

const ObjectTypeInfo& FlowSheet::Type() { return kFlowSheetType; }

FlowSheet::FlowSheet(Viewable* owner, const Text& name, const ObjectTypeInfo* type)
    : SolvableObject(owner, type != nullptr ? *type : kFlowSheetType), ObjectManager(this) {
  InitMembers();
  Viewable::SetName(name);
  CreateSolver();
  // A sub-flowsheet joins its case's list of flowsheets; the case lists its main flowsheet itself.
  if (SimulationCase* the_case = Case(); the_case != nullptr && owner != the_case) {
    the_case->AddFlowSheetToList(this);
  }
  CalcLevel(kDefaultCalcLevel);
  collection_ =
      static_cast<FlowSheetObjectStoredList*>(AdoptObject(std::make_unique<FlowSheetObjectStoredList>(this)));
  for (const char* type_name : DocumentFilterTypeNames()) AddDocumentFilter(FindObjectType(type_name));
  AddDefaultVariableFilters();
}

FlowSheet::FlowSheet(ObjectInstanceInfo& info) : SolvableObject(info), ObjectManager(this) {
  InitMembers();
  CalcLevel(kDefaultCalcLevel);
}

void FlowSheet::AddDocumentFilter(const ObjectTypeInfo* type) {
  document_filters_.push_back(
      static_cast<DocumentFilter*>(AdoptObject(std::make_unique<DocumentFilter>(this, type))));
}

void FlowSheet::AddDefaultVariableFilters() {
  for (int kind = 0; kind < static_cast<int>(VariableFilterNames().size()); ++kind) {
    variable_filters_.push_back(
        static_cast<VariableFilter*>(AdoptObject(std::make_unique<VariableFilter>(this, kind))));
  }
}

void FlowSheet::DeleteDocumentFilter(std::size_t index) {
  if (index >= document_filters_.size()) return;
  DocumentFilter* filter = document_filters_[index];
  document_filters_.erase(document_filters_.begin() + static_cast<std::ptrdiff_t>(index));
  ObjectManager::DestroyHeldObject(*filter);
}

void FlowSheet::InitMembers() {
  for (int level = 0; level < 5; ++level)
    status_filters_.push_back(std::make_unique<StatusFilter>(this, level));
  ac_mode_ = kNoAutoCreate;
  insert_upstream_ = true;
  status_list_option_ = 0;
  palette_types_ = {FindObjectType("UnitOpFilterType"), nullptr};
  opt_object_type_ = FindObjectType("OptObject");
  // The factories set themselves up once per process.
  TheUnitOpFactory();
  TheElectrolyteUnitOpFactory();
  TheMassBalUnitOpFactory();
  TheComHydraulicUnitOpFactory();
  TheStreamFactory();
}

void FlowSheet::CreateSolver() {
  solver_ = static_cast<FlowSheetSolver*>(AdoptObject(std::make_unique<FlowSheetSolver>(Case(), this)));
  solver_->SetName(GetName() + "_Solver");
  solver_->AddDeathPostee(this);
}

FlowSheet::~FlowSheet() {
  // The solver's lists are emptied first, while everything on them is still whole.
  if (solver_ != nullptr) solver_->DynamicSolve();
  SetBeingRemoved(true);
  SimulationCase* the_case = Case();
  // A sub-flowsheet leaves every list of its parent's solver; when the case works in it, the case goes to
  // the parent's build environment.
  if (FlowSheet* parent = ParentFlowSheet(); parent != nullptr) {
    // All at once: the list marks the flowsheet carries are shared by every solver.
    FlowSheetSolver::DeleteFromStacksOfCaseAndFlowsheets(this, the_case, parent);
    if (the_case != nullptr && !the_case->BeingDeleted() && the_case->ActiveFlowsheet() == this &&
        !parent->BeingDeleted()) {
      the_case->EnterBuildEnvironment(parent);
    }
  }
  // The case's list of flowsheets must not keep a flowsheet that is gone.
  if (the_case != nullptr) the_case->RemoveFlowSheetFromList(this);
  for (SolvableObject** slot : {&preferred_feed_, &preferred_product_, &preferred_energy_,
                                &last_preferred_feed_, &last_preferred_product_}) {
    SetStreamSlot(*slot, nullptr);
  }
  // Members go last-created first, while the solver still exists; then everything else the flowsheet
  // holds; then the solver.
  while (!members_.empty()) {
    FlowSheetObject* object = members_.back();
    members_.pop_back();
    if (last_created_ == object) last_created_ = nullptr;
    std::unique_ptr<Viewable> owned = ReleaseObject(object);
    owned.reset();
  }
  document_filters_.clear();
  variable_filters_.clear();
  collection_ = nullptr;
  status_filters_.clear();
  RemoveAllTopologyMonitors();
  // The solver goes after everything else this flowsheet holds.
  std::unique_ptr<Viewable> solver;
  if (solver_ != nullptr) {
    solver_->RemoveDeathPostee(this);
    solver = ReleaseObject(solver_);
    ForgetSolver();
  }
  DestroyObjects();
  solver.reset();
}

void FlowSheet::ForgetSolver() {
  if (solver_ == nullptr) return;
  if (SimulationCase* the_case = Case()) {
    if (the_case->MainSolver() == solver_) the_case->SetMainSolver(nullptr);
    if (the_case->ActiveSolver() == solver_) the_case->SetActiveSolver(nullptr);
  }
  solver_ = nullptr;
}

void FlowSheet::SetName(const Text& name) {
  // The solver keeps its name until the next recall fix-up.
  Viewable::SetName(name);
}

FlowSheetSolver* FlowSheet::Solver() const {
  if (solver_ != nullptr) return solver_;
  return SolvableObject::Solver();
}

FlowSheet* FlowSheet::ParentFlowSheet() const {
  for (Viewable* owner = OwnerViewable(); owner != nullptr; owner = owner->OwnerViewable()) {
    if (auto* fs = dynamic_cast<FlowSheet*>(owner)) return fs;
  }
  return nullptr;
}

Viewable* FlowSheet::CastToClassType(std::string_view class_name) {
  if (SameNameNoCase(class_name, "FlowSheet")) return this;
  return SolvableObject::CastToClassType(class_name);
}

// ---------------------------------------------------------------- membership

FlowSheetObject* FlowSheet::AddFlowObject(std::unique_ptr<FlowSheetObject> object) {
  if (!object) return nullptr;
  if (SimulationCase* the_case = Case()) {
    if (!the_case->AllowCreateDelete(object->GetObjectTypeInfo(), true, this)) return nullptr;
  }
  FlowSheetObject* raw = object.get();
  raw->SetFlowSheet(this);
  AdoptObject(std::move(object));
  members_.push_back(raw);
  if (collection_ != nullptr) collection_->Append(raw);
  BroadcastAddedViewable(raw);
  return raw;
}

std::unique_ptr<FlowSheetObject> FlowSheet::RemoveFlowObject(FlowSheetObject* object) {
  if (object == nullptr || !IsMember(object) || !OwnsObject(object)) return nullptr;
  members_.erase(std::remove(members_.begin(), members_.end(), object), members_.end());
  if (collection_ != nullptr) collection_->Remove(object);
  if (last_created_ == object) last_created_ = nullptr;
  std::unique_ptr<Viewable> released = ReleaseObject(object);
  BroadcastRemovedViewable(object);
  return std::unique_ptr<FlowSheetObject>(static_cast<FlowSheetObject*>(released.release()));
}

bool FlowSheet::DestroyHeldObject(Viewable& object) {
  auto* member = dynamic_cast<FlowSheetObject*>(&object);
  if (member == nullptr || !IsMember(member)) return ObjectManager::DestroyHeldObject(object);
  DisconnectAttachedOptObjects(member);
  std::unique_ptr<FlowSheetObject> owned = RemoveFlowObject(member);
  if (!owned) return false;
  owned.reset();
  return true;
}

bool FlowSheet::IsMember(const FlowSheetObject* object) const {
  return std::find(members_.begin(), members_.end(), object) != members_.end();
}

// ---------------------------------------------------------------- queries

FlowSheetObject* FlowSheet::FindFlowObj(const ObjectTypeInfo* type, const Text& name, bool deep) const {
  for (FlowSheetObject* object : members_) {
    if ((type == nullptr || object->IsA(type)) && object->GetName() == name) return object;
  }
  if (deep) {
    for (FlowSheet* sub : SubFlowSheets()) {
      if (FlowSheetObject* found = sub->FindFlowObj(type, name, true)) return found;
    }
  }
  return nullptr;
}

FlowSheetObject* FlowSheet::FindFlowObj(std::string_view type_name, const Text& name, bool deep) const {
  const ObjectTypeInfo* type = FindObjectType(type_name);
  if (type == nullptr) return nullptr;
  return FindFlowObj(type, name, deep);
}

bool FlowSheet::IsNameUnique(const ObjectTypeInfo* type, const Text& name,
                             const FlowSheetObject* except) const {
  for (FlowSheetObject* object : members_) {
    if (object != except && (type == nullptr || object->IsA(type)) && object->GetName() == name) return false;
  }
  return true;
}

Text FlowSheet::NameSpaceOf(const ObjectTypeInfo* type) {
  if (type != nullptr && type->IsA("StreamObject")) return "StreamObject";
  if (type != nullptr && type->IsA("OptObject")) return "OptObject";
  return "UnitOpObject";
}

bool FlowSheet::ValidateOwnedObjectName(Viewable* object, const Text& name) const {
  if (object == nullptr) return true;
  const ObjectTypeInfo* space = FindObjectType(NameSpaceOf(object->GetObjectTypeInfo()).str());
  if (space == nullptr) return true;
  return IsNameUnique(space, name, dynamic_cast<FlowSheetObject*>(object));
}

std::vector<FlowSheet*> FlowSheet::SubFlowSheets() const {
  std::vector<FlowSheet*> subs;
  for (FlowSheetObject* object : members_) {
    if (FlowSheet* sub = object->GetSubFlowSheet()) subs.push_back(sub);
  }
  return subs;
}

FlowSheet* FlowSheet::FindSubFlowsheet(const Text& name) const {
  // Breadth by level: this flowsheet's owners first, then each sub-flowsheet's.
  for (FlowSheetObject* object : members_) {
    if (!object->IsA("FlowShtOwnerObject") && object->GetSubFlowSheet() == nullptr) continue;
    FlowSheet* sub = object->GetSubFlowSheet();
    if (sub != nullptr && sub->GetName().EqualsNoCase(name.str())) return sub;
  }
  for (FlowSheet* sub : SubFlowSheets()) {
    if (FlowSheet* found = sub->FindSubFlowsheet(name)) return found;
  }
  return nullptr;
}

unsigned FlowSheet::NObjects(const ObjectTypeInfo* type) const {
  unsigned n = 0;
  for (FlowSheetObject* object : members_) {
    if (type == nullptr || object->IsA(type)) ++n;
  }
  return n;
}

unsigned FlowSheet::NObjects(std::string_view type_name) const {
  const ObjectTypeInfo* type = FindObjectType(type_name);
  return type == nullptr ? 0 : NObjects(type);
}

void FlowSheet::BuildObjectList(std::vector<FlowSheetObject*>& list, const ObjectTypeInfo* type,
                                bool deep) const {
  for (FlowSheetObject* object : members_) {
    if (type == nullptr || object->IsA(type)) list.push_back(object);
  }
  if (deep) {
    for (FlowSheet* sub : SubFlowSheets()) sub->BuildObjectList(list, type, true);
  }
}

int FlowSheet::CountFlowObjectsOfType(const ObjectTypeInfo* type, bool deep) const {
  std::vector<FlowSheetObject*> list;
  BuildObjectList(list, type, deep);
  return static_cast<int>(list.size());
}

Viewable* FlowSheet::FindIndexedFlowObjectOfType(const ObjectTypeInfo* type, int index, bool deep) const {
  std::vector<FlowSheetObject*> list;
  BuildObjectList(list, type, deep);
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

void FlowSheet::BuildStatusObjectList() const {
  for (const auto& filter : status_filters_) filter->Clear();
  std::vector<FlowSheetObject*> list;
  BuildObjectList(list, &FlowSheetObject::Type(), true);
  for (FlowSheetObject* object : list) {
    const int level = object->GetStatusOfObject(object);
    if (level >= 0 && level < static_cast<int>(status_filters_.size())) {
      status_filters_[static_cast<std::size_t>(level)]->Add(object);
    }
  }
}

namespace {

// Appends the members of `part` that `into` does not list yet; `into` is made when needed.
void Merge(std::unique_ptr<FlowSheetObjectStoredList>& into, std::unique_ptr<FlowSheetObjectStoredList> part,
           Viewable* owner) {
  if (!part) return;
  if (!into) into = std::make_unique<FlowSheetObjectStoredList>(owner);
  for (Viewable* member : part->Entries()) {
    if (!into->Contains(member)) into->Append(member);
  }
}

std::unique_ptr<FlowSheetObjectStoredList> NullWhenEmpty(std::unique_ptr<FlowSheetObjectStoredList> list) {
  if (list && list->Empty()) list.reset();
  return list;
}

}  // namespace

std::unique_ptr<FlowSheetObjectStoredList> FlowSheet::GetOptObjColl(const ObjectTypeInfo* type,
                                                                    FlowSheetObject* object,
                                                                    bool flag) const {
  auto* self = const_cast<FlowSheet*>(this);
  auto list = std::make_unique<FlowSheetObjectStoredList>(self);
  for (FlowSheetObject* member : members_) {
    if (!IsOptObjectOfType(member, type)) continue;
    if (object != nullptr && !member->IsTheObjectHooked(object, flag)) continue;
    if (!list->Contains(member)) list->Append(member);
  }
  return NullWhenEmpty(std::move(list));
}

std::unique_ptr<FlowSheetObjectStoredList> FlowSheet::GetHookedOptObjColl(const ObjectTypeInfo* type,
                                                                          bool flag) const {
  auto* self = const_cast<FlowSheet*>(this);
  std::unique_ptr<FlowSheetObjectStoredList> result;
  for (FlowSheetObject* member : members_) {
    if (member->IsA("TemplateBaseOpObject")) {
      if (FlowSheet* sub = member->GetSubFlowSheet())
        Merge(result, sub->GetHookedOptObjColl(type, flag), self);
    }
    Merge(result, member->GetOptObjColl(type, nullptr, flag), self);
  }
  return NullWhenEmpty(std::move(result));
}

std::unique_ptr<FlowSheetObjectStoredList> FlowSheet::GetAllOptObjColl(const ObjectTypeInfo* type,
                                                                       bool through_subs, bool flag) const {
  auto* self = const_cast<FlowSheet*>(this);
  std::unique_ptr<FlowSheetObjectStoredList> result;
  if (through_subs) {
    for (FlowSheetObject* member : members_) {
      if (!member->IsA("FlowShtOwnerObject")) continue;
      if (FlowSheet* sub = member->GetSubFlowSheet())
        Merge(result, sub->GetAllOptObjColl(type, true, flag), self);
    }
  }
  auto own = std::make_unique<FlowSheetObjectStoredList>(self);
  for (FlowSheetObject* member : members_) {
    if (IsOptObjectOfType(member, type)) own->Append(member);
  }
  Merge(result, std::move(own), self);
  return NullWhenEmpty(std::move(result));
}

void FlowSheet::DisconnectAttachedOptObjects(FlowSheetObject* object) {
  if (object == nullptr) return;
  std::unique_ptr<FlowSheetObjectStoredList> hooked =
      GetOptObjColl(FindObjectType("OptObject"), object, true);
  if (!hooked) return;
  for (Viewable* member : hooked->Entries()) member->DisconnectDeadObject(object);
}

// ---------------------------------------------------------------- creation

Text FlowSheet::UniqueFlowObjectName(const ObjectTypeInfo* type) const {
  Text collision;
  const NameFormatRow* row = nullptr;
  const Text chosen = ExtensionNameChoice(type);
  if (!chosen.IsEmpty()) row = FindDefaultNameRow(chosen.str());
  if (row != nullptr) {
    collision = "UnitOpObject";
  } else {
    row = &SelectDefaultNameRow(type, &collision);
  }
  const ObjectTypeInfo* space = FindObjectType(collision.str());
  return FirstFreeName(NameFormatOf(*row), FirstNumberOf(*row), [&](const Text& candidate) {
    return space != nullptr && FindFlowObj(space, candidate, false) != nullptr;
  });
}

FlowSheetObject* FlowSheet::CreateNewFlowObject(const ObjectTypeInfo* type, const Text& name) {
  if (type == nullptr) return nullptr;
  Text use_name = name.IsEmpty() ? UniqueFlowObjectName(type) : name;
  FlowSheetObject* object = CreateFlowSheetObjectOfType(type, this, use_name);
  if (object == nullptr) return nullptr;
  last_created_ = object;
  if (ac_mode_ != kNoAutoCreate && type->IsA(type_names::kMaterialStream) && preferred_product_ == nullptr &&
      preferred_feed_ == nullptr) {
    SetPreferredFeed(object);
  }
  if (type->IsA("ColumnOpObject")) {
    if (!object->Message("ReadDefaultTemplate")) object->Message("CheckFlowSheet");
  }
  if (object->IntegratorRunning()) {
    DynamicFlowSheetSolver* dyn = object->DynamicSolver();
    if (object->MaterialTransferObject() || type->IsA("SpreadSheetOpObject")) {
      if (dyn != nullptr && dyn->Integrator() != nullptr) dyn->Integrator()->StopIntegrator();
      ErrorMsg("TopologyChangeDyn");
      WaitForTurn(0);
    } else if (type->IsA("NoCreateWhileIntegratorRunningType")) {
      if (dyn != nullptr && dyn->Integrator() != nullptr) dyn->Integrator()->StopIntegrator();
      ErrorMsg("ObjectAddedWhileIntegrating");
      WaitForTurn(0);
    }
  }
  return object;
}

Viewable* FlowSheet::CreateObject(const ObjectTypeInfo* type, const Text& name) {
  return CreateNewFlowObject(type, name);
}

Viewable* FlowSheet::GetFlowObj(const ObjectTypeInfo* type, const Text& name, bool name_is_type) {
  if (type == nullptr) return nullptr;
  Text use_name = name;
  if (!use_name.IsEmpty()) {
    if (FlowSheetObject* found = FindFlowObj(type, use_name, false)) return found;
  }
  if (name_is_type && !use_name.IsEmpty()) {
    const ObjectTypeInfo* named = FindObjectType(use_name.str());
    if (named != nullptr && named->IsA(type)) {
      type = named;
      use_name = Text();
    }
  }
  if (use_name.IsEmpty()) use_name = UniqueFlowObjectName(type);
  return CreateFlowSheetObjectOfType(type, this, use_name);
}

Viewable* FlowSheet::FindObject(const ObjectTypeInfo* type, const Text& name) const {
  const ObjectTypeInfo* fso = &FlowSheetObject::Type();
  if (type == nullptr || fso->IsA(type)) type = fso;
  return FindFlowObj(type, name, false);
}

ObjectFactory* FlowSheet::GetObjectFactory(const ObjectTypeInfo* type) const {
  if (type == nullptr) return nullptr;
  if (type->IsExactly("StreamObject")) return &GetStreamFactory();
  if (type->IsExactly("UnitOpObject")) return &GetUnitOpFactory();
  return nullptr;
}

UnitOpFactory& FlowSheet::GetUnitOpFactory() const {
  Viewable* owner = OwnerViewable();
  if (owner != nullptr && owner->IsA("MassBalOpObject")) return TheMassBalUnitOpFactory();
  if (owner != nullptr && owner->IsA("ComHydraulicOpObject")) return TheComHydraulicUnitOpFactory();
  return TheUnitOpFactory();
}

ProcessStreamFactory& FlowSheet::GetStreamFactory() const { return TheStreamFactory(); }

void FlowSheet::GetAllowedObjectTypes(std::vector<const ObjectTypeInfo*>& types) const {
  types = GetUnitOpFactory().GetAllowedTypes();
  for (const ObjectTypeInfo* type : GetStreamFactory().GetAllowedTypes()) types.push_back(type);
}

bool FlowSheet::CanSupportObjectType(const ObjectTypeInfo* type) const {
  if (type == nullptr) return false;
  for (const char* name : kColumnOnlyTypes) {
    if (type->IsA(name)) return false;
  }
  Viewable* owner = OwnerViewable();
  if (owner != nullptr && owner->IsA("ComHydraulicOpObject")) {
    return type->IsA("ComHydraulicEnabledType") || type->Name().EqualsNoCase("SwageObject");
  }
  return true;
}

void FlowSheet::DisconnectDeadObject(Viewable* dead) {
  if (dead != nullptr) {
    for (SolvableObject** slot : {&preferred_feed_, &preferred_product_, &preferred_energy_,
                                  &last_preferred_feed_, &last_preferred_product_}) {
      if (dead == *slot) *slot = nullptr;
    }
    if (dead == last_created_) last_created_ = nullptr;
    if (dead == solver_) ForgetSolver();
  }
  SolvableObject::DisconnectDeadObject(dead);
}

// ---------------------------------------------------------------- store and recall

bool FlowSheet::StoreClassData(BinaryFile& file) {
  const ObjectManager& manager = *this;
  if (!file.Write(static_cast<std::int32_t>(persisted_int_)) ||
      !manager.StorePointerInternal(file, nullptr) ||  // the fluid package (none yet)
      !manager.StorePointerInternal(file, collection_)) {
    return false;
  }
  // The topology monitors that are objects of the store.
  std::vector<const Viewable*> monitors;
  for (TopologyMonitor* monitor : Monitors()) {
    if (const auto* object = dynamic_cast<const Viewable*>(monitor)) monitors.push_back(object);
  }
  if (!file.Write(static_cast<std::uint32_t>(monitors.size()))) return false;
  for (const Viewable* monitor : monitors) {
    if (!manager.StorePointerInternal(file, monitor)) return false;
  }
  // The workbook-page list, the PFD manager and the desktop layout (none yet); no old fluid-package packet.
  if (!manager.StorePointerInternal(file, nullptr) || !manager.StorePointerInternal(file, nullptr) ||
      !manager.StorePointerInternal(file, nullptr) || !file.Write(std::uint8_t{0})) {
    return false;
  }
  if (!file.Write(static_cast<std::uint8_t>(with_oil_streams_ ? 1 : 0)) ||
      !manager.StorePointerInternal(file, nullptr) ||  // the case-study manager (none yet)
      !manager.StorePointerInternal(file, solver_)) {
    return false;
  }
  if (!file.Write(static_cast<std::uint32_t>(import_export_info_.size())) ||
      !file.WriteBytes(import_export_info_.data(), import_export_info_.size())) {
    return false;
  }
  if (!file.Write(static_cast<std::uint8_t>(local_solve_ ? 1 : 0)) ||
      !file.Write(static_cast<std::int32_t>(status_list_option_)) ||
      !file.Write(static_cast<std::int32_t>(document_filters_.size())) ||
      !file.Write(static_cast<std::int32_t>(variable_filters_.size()))) {
    return false;
  }
  for (const DocumentFilter* filter : document_filters_) {
    if (!manager.StorePointerInternal(file, filter)) return false;
  }
  for (const VariableFilter* filter : variable_filters_) {
    if (!manager.StorePointerInternal(file, filter)) return false;
  }
  return file.Write(static_cast<std::uint8_t>(locked_ ? 1 : 0)) && file.Write(lock_digest_);
}

namespace {

bool ReadFlag(BinaryFile& file, bool& value) {
  std::uint8_t byte = 0;
  if (!file.Read(byte)) return false;
  value = byte != 0;
  return true;
}

}  // namespace

bool FlowSheet::RecallClassData(BinaryFile& file) {
  const int revision = file.CurrentChunkRevision();
  if (revision >= 0 && revision != kRecordRevision) {
    return file.Fail(fmt::format("the flowsheet record of {} has revision {}; this program reads revision {}",
                                 GetName().str(), revision, kRecordRevision));
  }
  const ObjectManager& manager = *this;
  std::int32_t persisted = 0;
  Viewable* unused = nullptr;
  if (!file.Read(persisted)) return false;
  persisted_int_ = persisted;
  if (!manager.RecallPointerInternal(file, unused, nullptr)) return false;  // the fluid package
  Viewable* collection = nullptr;
  if (!manager.RecallPointerInternal(file, collection, &FlowSheetObjectStoredList::Type())) return false;
  collection_ = dynamic_cast<FlowSheetObjectStoredList*>(collection);
  std::uint32_t monitor_count = 0;
  if (!file.ReadCount(monitor_count, 4, kMaxStoredMonitors)) return false;
  for (std::uint32_t i = 0; i < monitor_count; ++i) {
    Viewable* monitor = nullptr;
    if (!manager.RecallPointerInternal(file, monitor, nullptr)) return false;
    if (auto* as_monitor = dynamic_cast<TopologyMonitor*>(monitor)) AddTopologyMonitor(as_monitor);
  }
  // The workbook-page list, the PFD manager and the desktop layout.
  for (int i = 0; i < 3; ++i) {
    if (!manager.RecallPointerInternal(file, unused, nullptr)) return false;
  }
  std::uint8_t old_packet = 0;
  if (!file.Read(old_packet)) return false;
  if (old_packet != 0) {
    return file.Fail(
        fmt::format("the flowsheet {} carries old fluid-package information, which this program "
                    "does not keep",
                    GetName().str()));
  }
  if (!ReadFlag(file, with_oil_streams_) || !manager.RecallPointerInternal(file, unused, nullptr))
    return false;
  // The solver; taken on at the fix-up.
  if (!manager.RecallPointerInternal(file, recalled_solver_, &FlowSheetSolver::Type())) return false;
  list_with_case_at_fix_up_ = !file.SkipFlag();
  std::uint32_t info_bytes = 0;
  if (!file.ReadCount(info_bytes, 1, kMaxImportExportBytes)) return false;
  std::vector<std::uint8_t> info(info_bytes);
  if (!file.ReadBytes(info.data(), info.size())) return false;
  if (!file.SkipFlag()) import_export_info_ = std::move(info);
  std::int32_t option = 0;
  if (!ReadFlag(file, local_solve_) || !file.Read(option)) return false;
  status_list_option_ = option;
  std::int32_t document_count = 0;
  std::int32_t variable_count = 0;
  if (!file.ReadCount(document_count, 4, kMaxStoredFilters) ||
      !file.ReadCount(variable_count, 4, kMaxStoredFilters)) {
    return false;
  }
  if (!file.CheckCount(
          static_cast<std::uint64_t>(document_count) + static_cast<std::uint64_t>(variable_count), 4,
          2ULL * kMaxStoredFilters, "filters")) {
    return false;
  }
  document_filters_.clear();
  variable_filters_.clear();
  for (std::int32_t i = 0; i < document_count; ++i) {
    Viewable* filter = nullptr;
    if (!manager.RecallPointerInternal(file, filter, &DocumentFilter::Type())) return false;
    if (auto* document = dynamic_cast<DocumentFilter*>(filter)) document_filters_.push_back(document);
  }
  for (std::int32_t i = 0; i < variable_count; ++i) {
    Viewable* filter = nullptr;
    if (!manager.RecallPointerInternal(file, filter, &VariableFilter::Type())) return false;
    if (auto* variable = dynamic_cast<VariableFilter*>(filter)) variable_filters_.push_back(variable);
  }
  bool locked = false;
  Text digest;
  if (!ReadFlag(file, locked) || !file.Read(digest)) return false;
  locked_ = locked;
  lock_digest_ = digest;
  return true;
}

bool FlowSheet::CheckRecalledPointers() const {
  // The collection must be this flowsheet's own (a file may name another flowsheet's).
  return OwnerViewable() != nullptr && collection_ != nullptr && OwnsObject(collection_);
}

bool FlowSheet::RecallFixUp() {
  // The members are the flowsheet objects this flowsheet holds, in the order they were stored.
  members_.clear();
  for (Viewable* object : Objects()) {
    auto* member = dynamic_cast<FlowSheetObject*>(object);
    if (member == nullptr || !OwnsObject(member)) continue;
    member->SetFlowSheet(this);
    members_.push_back(member);
    if (collection_ != nullptr && !collection_->Contains(member)) collection_->Append(member);
  }
  // The solver, named after the flowsheet.
  // The solver the file named when this flowsheet holds it, else a new one; named after the flowsheet.
  if (solver_ == nullptr && recalled_solver_ != nullptr && OwnsObject(recalled_solver_)) {
    solver_ = recalled_solver_;
    solver_->AddDeathPostee(this);
  }
  recalled_solver_ = nullptr;
  if (solver_ == nullptr) CreateSolver();
  solver_->SetName(GetName() + "_Solver");
  Viewable* owner = OwnerViewable();
  SimulationCase* the_case = Case();
  if (list_with_case_at_fix_up_ && the_case != nullptr) the_case->AddFlowSheetToList(this);
  list_with_case_at_fix_up_ = false;
  const bool owned_by_object = owner != nullptr && owner->IsA(type_names::kFlowSheetObject);
  if (!owned_by_object && the_case != nullptr && !the_case->IsFPO(this)) the_case->AddFPO(this);
  if (CalcLevel() == 1) CalcLevel(kDefaultCalcLevel);
  // The flowsheet the case works in (its main flowsheet while it has no other) makes its solver active.
  if (!owned_by_object && the_case != nullptr && owner == the_case) {
    if (the_case->MainSolver() == nullptr) the_case->SetMainSolver(solver_);
    if (the_case->ActiveSolver() == nullptr) {
      the_case->SetActiveSolver(solver_);
      solver_->SetActiveFlag(true);
    }
  }
  // Only filters this flowsheet holds are kept, each once: a reference to another flowsheet's would outlive
  // it, and a filter listed twice would be deleted twice.
  auto keep_own = [&](auto& filters) {
    std::vector<const Viewable*> seen;
    std::erase_if(filters, [&](const Viewable* f) {
      if (!OwnsObject(f) || std::find(seen.begin(), seen.end(), f) != seen.end()) return true;
      seen.push_back(f);
      return false;
    });
  };
  keep_own(document_filters_);
  keep_own(variable_filters_);
  ResetTopologyMonitors();
  FixUpDocumentFilters();
  if (variable_filters_.empty()) AddDefaultVariableFilters();
  return true;
}

void FlowSheet::ResetTopologyMonitors() {
  // The monitors registered now are kept; a flowsheet registers none of its own yet.
}

void FlowSheet::FixUpDocumentFilters() {
  auto named = [&](std::size_t index, const char* name) {
    return index < document_filters_.size() && document_filters_[index]->GetName().EqualsNoCase(name);
  };
  auto add = [&](const char* type_name) { AddDocumentFilter(FindObjectType(type_name)); };
  auto add_tail = [&] {
    add("MLEUnitOpObject");
    add("UpstreamOpFilterType");
  };
  switch (document_filters_.size()) {
    case 0:
      for (const char* type_name :
           {"StreamObject", "VesselFilterType", "HeatTransferFilterType", "RotatingFilterType",
            "PipingFilterType", "SolidsHandlingFilterType", "ReactorFilterType", "PrebuiltColumnFilterType",
            "ShortCutColumnFilterType", "TemplateOpObject", "LogicalFilterType", "ExtensionObjectType",
            "FlowShtObject", "ColumnOpObject"}) {
        add(type_name);
      }
      add_tail();
      break;
    case 13:
      add("ColumnOpObject");
      add_tail();
      break;
    case 14:
      if (!named(13, "Refinery Unit Ops")) {
        DeleteDocumentFilter(13);
        add("ColumnOpObject");
      }
      add_tail();
      break;
    case 15: {
      if (named(13, "Refinery Unit Ops")) DeleteDocumentFilter(13);
      if (!named(document_filters_.size() - 1, "User Unit Ops")) add("MLEUnitOpObject");
      add("UpstreamOpFilterType");
      break;
    }
    case 16:
      if (named(13, "Refinery Unit Ops")) DeleteDocumentFilter(13);
      if (!named(document_filters_.size() - 1, "Upstream Operations")) add("UpstreamOpFilterType");
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- lock

bool FlowSheet::Lock(const Text& password) {
  if (password.IsEmpty() || locked_ || !SodiumReady()) return false;
  char digest[crypto_pwhash_STRBYTES];
  const std::string& clear = password.str();
  if (crypto_pwhash_str(digest, clear.data(), clear.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return false;  // out of memory: the flowsheet stays unlocked
  }
  lock_digest_ = Text(std::string(digest));
  sodium_memzero(digest, sizeof digest);
  locked_ = true;
  return true;
}

bool FlowSheet::Unlock(const Text& password) {
  if (!locked_ || lock_digest_.IsEmpty() || !SodiumReady()) return false;
  const std::string& clear = password.str();
  if (crypto_pwhash_str_verify(lock_digest_.str().c_str(), clear.data(), clear.size()) != 0) return false;
  locked_ = false;  // the digest stays stored
  return true;
}

bool FlowSheet::AllowCreateDelete(const ObjectTypeInfo* type, bool creating) const {
  if (locked_ && !IsLockExempt(type, true)) return false;
  SimulationCase* the_case = Case();
  return the_case == nullptr || the_case->AllowCreateDelete(type, creating, const_cast<FlowSheet*>(this));
}

bool FlowSheet::AllowChangeConnectivity(const ObjectTypeInfo* type) const {
  return !locked_ || IsLockExempt(type, false);
}

bool FlowSheet::VariableAccessRestricted(Viewable* object, const VarDescription& desc) const {
  if (!locked_ || object == nullptr) return false;
  if (IsLockExempt(object->GetObjectTypeInfo(), false)) return false;
  const VarDescription variable = desc.HasObjectPart() ? desc.GetVariablePart() : desc;
  return variable.VarDescType() == VarDescription::kKindObject;
}

// ---------------------------------------------------------------- commands

namespace {

// A type token: a record name, the name with "Object" appended ("MaterialStream"), or a type code.
const ObjectTypeInfo* TypeFromToken(const Text& token) {
  if (token.IsEmpty()) return nullptr;
  if (const ObjectTypeInfo* type = FindObjectType(token.str())) return type;
  if (const ObjectTypeInfo* type = FindObjectType(token.str() + "Object")) return type;
  const std::string& s = token.str();
  if (s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const long code = std::stol(s);
    if (code <= 0xFFFF) return FindObjectTypeByCode(static_cast<std::uint16_t>(code));
  }
  return nullptr;
}

}  // namespace

void FlowSheet::FixPFDAfterOpInsert(FlowSheetObject* object) {
  if (object == nullptr || !object->MaterialTransferObject()) return;
  // The drawing gets two turns to show the new icon; making room beside it needs the drawing's icon
  // positions, which this engine does not keep (it draws no flowsheet).
  WaitForTurn(0);
  WaitForTurn(0);
}

bool FlowSheet::Message(const Text& command) {
  Text rest = command;
  const Text word = rest.Token();
  if (word.EqualsNoCase("Create") || word.EqualsNoCase("CreateAndView") ||
      word.EqualsNoCase("CreateFromPFD")) {
    const Text type_token = rest.Token();
    const Text name = rest.Token();
    const ObjectTypeInfo* type = type_token.IsEmpty() ? picked_type_ : TypeFromToken(type_token);
    if (!keep_selection_) picked_type_ = nullptr;
    if (type == nullptr) return false;
    if (!type->IsA(&FlowSheetObject::Type()) && !type->Name().EqualsNoCase("SwageObject")) {
      return SolvableObject::Message(command);
    }
    FlowSheetObject* object =
        CreateFlowSheetObjectOfType(type, this, name.IsEmpty() ? UniqueFlowObjectName(type) : name);
    if (object == nullptr) return false;
    last_created_ = object;
    if (ac_mode_ != kNoAutoCreate && object->IsA(type_names::kMaterialStream) &&
        preferred_product_ == nullptr && preferred_feed_ == nullptr) {
      SetPreferredFeed(object);
    }
    if (type->IsA("ColumnOpObject") && !object->Message("ReadDefaultTemplate")) {
      // A failed creation leaves no object behind.
      std::unique_ptr<FlowSheetObject> removed = RemoveFlowObject(object);
      if (removed) removed->Message("CheckFlowSheet");
      last_created_ = nullptr;
      return false;
    }
    // Views: a stream only when asked and new streams are shown; a plain column and any other template
    // operation always; everything else when asked.
    const bool asked = word.EqualsNoCase("CreateAndView") ||
                       (word.EqualsNoCase("CreateFromPFD") && type->Name().EqualsNoCase("MLEUnitOpObject"));
    bool show = asked;
    if (object->IsA("StreamObject")) {
      show = asked && GetConfigData("StreamNewView", 0.0) != 0.0;
    } else if (type->Name().EqualsNoCase("ColumnOpObject")) {
      show = true;
    } else if (type->IsA("PrebuiltColumnFilterType")) {
      show = asked;
    } else if (type->IsA(type_names::kTemplateBaseOp)) {
      show = true;
    }
    if (show) object->View();
    if (object->IntegratorRunning()) {
      DynamicFlowSheetSolver* dyn = object->DynamicSolver();
      const bool transfer = object->MaterialTransferObject() || type->IsA("SpreadSheetOpObject");
      if (transfer || type->IsA("NoCreateWhileIntegratorRunningType")) {
        if (dyn != nullptr && dyn->Integrator() != nullptr) dyn->Integrator()->StopIntegrator();
        ErrorMsg(transfer ? "TopologyChangeDyn" : "ObjectAddedWhileIntegrating");
        WaitForTurn(0);
      }
      if (dyn != nullptr) dyn->FlagStructureChange(true);
    }
    // With automatic attachment on, the new object is attached at once (there is no drawing window to
    // tell first).
    if (word.EqualsNoCase("CreateAndView") && ac_mode_ != kNoAutoCreate) Message("DoAutoConnect");
    if (FlowSheetSolver* solver = Solver()) solver->SolveTask();
    return true;
  }
  if (word.EqualsNoCase("DoAutoConnect")) return DoAutoConnect();
  if (word.EqualsNoCase("PFDFSOJustCreated")) {
    if (ac_mode_ != kNoAutoCreate && last_created_ != nullptr && pfd_fix_pending_) {
      FixPFDAfterOpInsert(last_created_);
    }
    pfd_fix_pending_ = false;
    return SolvableObject::Message(command);
  }
  if (word.EqualsNoCase("CancelSelectedObjectType")) {
    picked_type_ = nullptr;
    return true;
  }
  if (word.EqualsNoCase("InsertOpDown") || word.EqualsNoCase("InsertOpUp")) {
    ac_mode_ = word.EqualsNoCase("InsertOpDown") ? kInsertDownstream : kInsertUpstream;
    return true;
  }
  if (word.EqualsNoCase("StartMultipleDelete")) {
    if (solver_) {
      saved_hold_state_ = solver_->Holding();
      solver_->Holding(true);
    }
    return true;
  }
  if (word.EqualsNoCase("EndMultipleDelete")) {
    if (solver_) solver_->Holding(saved_hold_state_);
    return true;
  }
  if (word.EqualsNoCase("CancelAutoAttach")) {
    cancel_auto_attach_ = true;
    return true;
  }
  // Views by name; a palette's open flag follows its view.
  if (word.EqualsNoCase("View") || word.EqualsNoCase("CloseView")) {
    const Text view_name = rest.Token();
    if (view_name.IsEmpty()) return SolvableObject::Message(command);
    const bool open = word.EqualsNoCase("View");
    for (int palette = 0; palette < kPaletteCount; ++palette) {
      if (view_name.EqualsNoCase(PaletteName(palette))) SetPaletteOpen(palette, open);
    }
    if (open) View(view_name);
    return true;
  }
  return SolvableObject::Message(command);
}

FlowSheetObject* FlowSheet::CreateConnectingStream(const ObjectTypeInfo* type) {
  const bool energy = type != nullptr && type->IsA(type_names::kEnergyStream);
  Message(energy ? "Create EnergyStream" : "Create MaterialStream");
  if (last_created_ != nullptr && type != nullptr && last_created_->IsA(type)) return last_created_;
  return nullptr;
}

// ---------------------------------------------------------------- free functions

FlowSheetObject* CreateFlowSheetObjectOfType(const ObjectTypeInfo* type, FlowSheet* flowsheet, Text name) {
  if (type == nullptr || flowsheet == nullptr) return nullptr;
  if (!flowsheet->AllowCreateDelete(type, true)) {
    ErrorMsg("NotAllowedInRuntimeVexor");
    return nullptr;
  }
  if (type->Name().EqualsNoCase("SwageObject")) {
    // The swage form of a pipe segment belongs to the pipe segment class.
    const ObjectTypeInfo* pipe = FindObjectType("PipeSegObject");
    if (pipe == nullptr || pipe->Name().EqualsNoCase("SwageObject")) return nullptr;
    return CreateFlowSheetObjectOfType(pipe, flowsheet, std::move(name));
  }
  // Two objects of one name space may not share a name.
  const ObjectTypeInfo* space = FindObjectType(FlowSheet::NameSpaceOf(type).str());
  if (space != nullptr && !flowsheet->IsNameUnique(space, name, nullptr)) {
    ErrorMsg("FlowObjectNameInUse", name);
    return nullptr;
  }
  std::unique_ptr<FlowSheetObject> made;
  if (type->IsA("StreamObject")) {
    if (type->IsExactly("StreamObject")) type = FindObjectType(type_names::kMaterialStream);
    made = flowsheet->GetStreamFactory().Create(flowsheet, type);
  } else {
    made = flowsheet->GetUnitOpFactory().Create(flowsheet, type);
  }
  if (!made) return nullptr;
  made->SetName(name);
  made->InitObjectDefaults();
  FlowSheetObject* object = flowsheet->AddFlowObject(std::move(made));
  if (object != nullptr) object->GetViewableStatus();
  return object;
}

std::unique_ptr<FlowSheet> CreateMainFlowSheet(SimulationCase& the_case) {
  auto main = std::make_unique<FlowSheet>(&the_case, FindString("Main"));
  FlowSheetSolver* solver = main->GetSolver();
  the_case.SetMainSolver(solver);
  the_case.SetActiveSolver(solver);
  solver->SetActiveFlag(true);
  return main;
}

}  // namespace vexor
