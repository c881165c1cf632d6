#include "flowsheet/flowsheet_object.h"

#include <fmt/format.h>

#include <algorithm>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/info_callback.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object_list.h"
#include "flowsheet/flowsheet_object_services.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/object_manager.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

constexpr int kRecordRevision = 13;
// The most reactions or components a record may carry.
constexpr std::int32_t kMaxStoredCount = 1 << 20;

bool StoreFlowSheetObject(Viewable& object, BinaryFile& file) {
  auto* fso = dynamic_cast<FlowSheetObject*>(&object);
  return fso != nullptr ? fso->StoreClassData(file) : file.Fail("a flowsheet-object record of another class");
}
bool RecallFlowSheetObject(Viewable& object, BinaryFile& file) {
  auto* fso = dynamic_cast<FlowSheetObject*>(&object);
  return fso != nullptr ? fso->RecallClassData(file)
                        : file.Fail("a flowsheet-object record of another class");
}
bool CheckFlowSheetObject(Viewable& object) {
  auto* fso = dynamic_cast<FlowSheetObject*>(&object);
  return fso == nullptr || fso->CheckRecalledPointers();
}
bool FixUpFlowSheetObject(Viewable& object) {
  auto* fso = dynamic_cast<FlowSheetObject*>(&object);
  return fso == nullptr || fso->RecallFixUp();
}

const ObjectTypeInfo kFlowSheetObjectType({.name = type_names::kFlowSheetObject,
                                           .class_name = "FlowSheetObject",
                                           .parent = type_names::kSolvableObject,
                                           .tag = "flowobj",
                                           .revision = kRecordRevision,
                                           .type_code = 0x3000,
                                           .store = &StoreFlowSheetObject,
                                           .recall = &RecallFlowSheetObject,
                                           .check_recalled_pointers = &CheckFlowSheetObject,
                                           .recall_fix_up = &FixUpFlowSheetObject});

// The manager through which references are stored and read: the object's own, else the global one (the
// references themselves live in the file's id table).
const ObjectManager& ManagerOf(const Viewable& object) {
  ObjectManager* manager = object.GetObjectManager();
  return manager != nullptr ? *manager : TheGlobalObjectManager();
}

bool WriteArray(BinaryFile& file, const std::vector<double>& values, int n) {
  if (n <= 0) return true;
  if (static_cast<int>(values.size()) < n) return file.Fail("a reaction array is shorter than its count");
  return file.WriteDoubleArray(values.data(), static_cast<std::size_t>(n));
}

bool ReadArray(BinaryFile& file, std::vector<double>& values, int n) {
  if (n <= 0) return true;
  if (static_cast<int>(values.size()) < n) {
    // A skipped allocation (the file's skip flag): the values are read and dropped.
    std::vector<double> dropped(static_cast<std::size_t>(n));
    return file.ReadDoubleArray(dropped.data(), dropped.size());
  }
  return file.ReadDoubleArray(values.data(), static_cast<std::size_t>(n));
}

constexpr int kPortProducers = 400;
constexpr int kPortConsumers = 401;
constexpr int kPortEither = 402;

bool IsFlowSheetPort(const MonikerPart& part) {
  return SameNameNoCase(part.Name().str(), "FlowSht") && (part.Offset(0) == 0 || part.Offset(0) == 600);
}

bool IsObjectPort(const MonikerPart& part) {
  const int number = part.Offset(0);
  return SameNameNoCase(part.Name().str(), "FlowSheetObject") &&
         (number == kPortProducers || number == kPortConsumers || number == kPortEither);
}

}  // namespace

const ObjectTypeInfo& FlowSheetObject::Type() { return kFlowSheetObjectType; }

FlowSheetObject::FlowSheetObject(Viewable* owner, const ObjectTypeInfo& type) : SolvableObject(owner, type) {
  if (owner != nullptr) flowsheet_ = dynamic_cast<FlowSheet*>(owner);
  CalcLevel(kDefaultCalcLevel);
}

FlowSheetObject::FlowSheetObject(ObjectInstanceInfo& info) : SolvableObject(info) {
  if (info.owner != nullptr) flowsheet_ = dynamic_cast<FlowSheet*>(info.owner);
  CalcLevel(kDefaultCalcLevel);
}

FlowSheetObject::~FlowSheetObject() {
  // The object leaves the lists of the case's solvers and of the solvers of its own flowsheet and every
  // flowsheet above it, all at once: the list marks the object carries are shared by every solver.
  FlowSheetSolver::DeleteFromStacksOfCaseAndFlowsheets(this, Case(), flowsheet_);
  if (reaction_set_ != nullptr) reaction_set_->RemoveDeathPostee(this);
  reaction_set_ = nullptr;
  for (Viewable* correlation : corr_list_) correlation->RemoveDeathPostee(this);
  corr_list_.clear();
  strip_items_.clear();
}

void FlowSheetObject::DisconnectDeadObject(Viewable* dead) {
  if (dead != nullptr && dead == reaction_set_) {
    reaction_set_ = nullptr;
    reactions_ = FlowSheetObjectReactions();
  }
  if (dead != nullptr && dead == utility_) utility_ = nullptr;
  std::erase(corr_list_, dead);
  SolvableObject::DisconnectDeadObject(dead);
}

// ---------------------------------------------------------------- reactions

void FlowSheetObjectReactions::AllocateReactionArrays(int n) {
  reaction_capacity = CapacityFor(n);
  for (std::vector<double>* array : {&percent_conversions, &equilibrium_constants, &estimated_extents,
                                     &extents, &actual_extents, &sum_actual_extents}) {
    array->assign(static_cast<std::size_t>(reaction_capacity), kEmpty);
  }
}

void FlowSheetObjectReactions::AllocateComponentArrays(int c) {
  component_capacity = CapacityFor(c);
  for (std::vector<double>* array : {&inflows, &total_rates, &outflows, &gibbs_free_energies}) {
    array->assign(static_cast<std::size_t>(component_capacity), kEmpty);
  }
}

// ---------------------------------------------------------------- store and recall

bool FlowSheetObject::StoreClassData(BinaryFile& file) {
  const ObjectManager& manager = ManagerOf(*this);
  return file.Write(note_) && file.WriteBit(dyn_initialized_) &&
         manager.StorePointerInternal(file, reaction_set_) &&
         file.Write(static_cast<std::int32_t>(reactions_.count)) && StoreReactionInfo(file) &&
         manager.StorePointerInternal(file, utility_) && file.WriteBit(column_status_) &&
         file.WriteBit(pf_dyn_initialized_);
}

bool FlowSheetObject::StoreReactionInfo(BinaryFile& file) {
  const FlowSheetObjectReactions& r = reactions_;
  const int n = r.count;
  const int c = r.component_count;
  if (!WriteArray(file, r.extents, n) || !file.Write(r.stored_real) || !file.Write(r.stored_int) ||
      !file.Write(r.last_adiabatic_temperature)) {
    return false;
  }
  if (!WriteArray(file, r.percent_conversions, n) || !WriteArray(file, r.equilibrium_constants, n) ||
      !WriteArray(file, r.estimated_extents, n) || !file.Write(static_cast<std::int32_t>(c))) {
    return false;
  }
  if (n > 0 && c > 0) {
    if (!WriteArray(file, r.inflows, c) || !WriteArray(file, r.total_rates, c) ||
        !WriteArray(file, r.outflows, c) || !WriteArray(file, r.gibbs_free_energies, c)) {
      return false;
    }
  }
  return WriteArray(file, r.actual_extents, n);
}

bool FlowSheetObject::RecallClassData(BinaryFile& file) {
  const int revision = file.CurrentChunkRevision();
  if (revision >= 0 && revision != kRecordRevision) {
    return file.Fail(
        fmt::format("the flowsheet-object record of {} has revision {}; this program reads revision {}",
                    GetName().str(), revision, kRecordRevision));
  }
  const ObjectManager& manager = ManagerOf(*this);
  Viewable* set = nullptr;
  std::int32_t count = 0;
  bool ok = file.Read(note_) && file.ReadBit(dyn_initialized_) &&
            manager.RecallPointerInternal(file, set, nullptr) && file.Read(count);
  if (ok && (count < 0 || count > kMaxStoredCount)) {
    ok = file.Fail(fmt::format("the flowsheet object {} names {} reactions", GetName().str(), count));
  }
  if (set != reaction_set_) {
    if (reaction_set_ != nullptr) reaction_set_->RemoveDeathPostee(this);
    reaction_set_ = set;
    if (set != nullptr) set->AddDeathPostee(this);
  }
  if (ok) reactions_.count = count;
  reactions_.previous_count = reactions_.count;
  if (!ok || !RecallReactionInfo(file)) return false;
  Viewable* utility = nullptr;
  if (!manager.RecallPointerInternal(file, utility, nullptr)) return false;
  // The utility attaches itself again when it is recalled.
  utility_ = nullptr;
  return file.ReadBit(column_status_) && file.ReadBit(pf_dyn_initialized_);
}

bool FlowSheetObject::RecallReactionInfo(BinaryFile& file) {
  FlowSheetObjectReactions& r = reactions_;
  const int n = r.count;
  if (n > 0) {
    // Eight bytes per stored reaction real at the least: refuse a count the rest of the record cannot hold.
    if (!file.CheckCount(static_cast<std::uint64_t>(n), 8, kMaxStoredCount, "reactions")) return false;
    if (!file.SkipFlag()) r.AllocateReactionArrays(n);
    if (!ReadArray(file, r.extents, n)) return false;
  }
  if (!file.Read(r.stored_real) || !file.Read(r.stored_int) || !file.Read(r.last_adiabatic_temperature))
    return false;
  if (!ReadArray(file, r.percent_conversions, n) || !ReadArray(file, r.equilibrium_constants, n) ||
      !ReadArray(file, r.estimated_extents, n)) {
    return false;
  }
  std::int32_t c = 0;
  if (!file.Read(c)) return false;
  if (c < 0 || c > kMaxStoredCount) {
    return file.Fail(fmt::format("the flowsheet object {} names {} components", GetName().str(), c));
  }
  r.component_count = c;
  if (n > 0) {
    if (c > 0 &&
        !file.CheckCount(static_cast<std::uint64_t>(c) * 4, 8, 4ULL * kMaxStoredCount, "component values"))
      return false;
    if (!file.SkipFlag()) r.AllocateComponentArrays(c);
    if (c > 0 && (!ReadArray(file, r.inflows, c) || !ReadArray(file, r.total_rates, c) ||
                  !ReadArray(file, r.outflows, c) || !ReadArray(file, r.gibbs_free_energies, c))) {
      return false;
    }
    if (!ReadArray(file, r.actual_extents, n)) return false;
  }
  return true;
}

bool FlowSheetObject::CheckRecalledPointers() {
  // The object must be held by its flowsheet, which then outlives it.
  return flowsheet_ != nullptr && flowsheet_->OwnsObject(this);
}

bool FlowSheetObject::RecallFixUp() {
  FlowSheetObjectReactions& r = reactions_;
  if (r.count > 0 && static_cast<int>(r.extents.size()) < r.count) r.AllocateReactionArrays(r.count);
  // A record with reactions but no components takes the component count of its flowsheet's fluid package
  // (none yet: no components).
  if (r.count > 0 && r.component_count <= 0) {
    if (flowsheet_ == nullptr) return false;
    r.component_count = 0;
    r.AllocateComponentArrays(r.component_count);
    r.previous_count = r.count;
  }
  return true;
}

// ---------------------------------------------------------------- common variables and status

double FlowSheetObject::Value(const VarDescription& desc) {
  if (!desc.IsEmpty() && !desc.HasObjectPart()) {
    const int number = desc.Number();
    if (desc.Type() == kVarBoolean) {
      switch (number) {
        case 400:
          return reaction_set_ != nullptr ? 1.0 : 0.0;
        case 401:
          return rxn_show_stored_ ? 1.0 : 0.0;
        case 403:
          return IsComplete() ? 1.0 : 0.0;
        case 404:
          return failed_to_init_ ? 1.0 : 0.0;
        case 405:
          return IntegratorRunning() ? 0.0 : 1.0;
        case 406: {
          CInfoCallback* callback = GetInfoCallback();
          return callback != nullptr && callback->GetPublishInGlobal() ? 1.0 : 0.0;
        }
        case 409:
          return IsElectrolyteOp() ? 1.0 : 0.0;
        case 508:
          return flowsheet_ != nullptr && flowsheet_->IsA(type_names::kColumnFlowSheet) ? 0.0 : 1.0;
        default:
          break;
      }
    }
    if (desc.Type() == kVarExtraData) {
      const int k = desc.Offset(1);
      const int i = desc.Offset(2);
      switch (number) {
        case 222:
          return 1.0;
        case 401:
          return ReactionComponentValue(k, i);
        case 402:
          switch (k) {
            case 1:
              return GetPercentConv(i);
            case 2:
              return GetEquilConstant(i);
            case 3:
              return GetEstimatedExtent(i);
            case 4:
              return GetRxnActualExtent(i);
            default:
              return 1.0;
          }
        case 403:
          // The reals of the per-component reaction results (none kept yet).
          return k == 1 || k == 2 ? kEmpty : 1.0;
        case 460:
          return CorrelationValue(k, i);
        default:
          break;
      }
    }
    if (desc.Type() == kVarSelection && number == 400) return variable_set_;
    if (desc.VariableIs("FilterType") && number == 400) {
      // The position of the filter type in the lookup table identifies it.
      const ObjectTypeInfo* filter = GetFilterType();
      const auto& table = FilterTypeLookupTable();
      for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == filter) return static_cast<double>(i);
      }
      return kEmpty;
    }
    if (desc.VariableIs("ObjectStatus") && number == 400) return StatusIconNumber(GetStatusOfObject(this));
  }
  return SolvableObject::Value(desc);
}

double FlowSheetObject::ReactionComponentValue(int k, int i) const {
  switch (k) {
    case 1:
      return GetInflows(i);
    case 2:
      return GetTotalRxnRates(i);
    case 3:
      return GetOutflows(i);
    case 4:
      return GetGibbsFreeEnergy(i);
    default:
      break;
  }
  // Entries of the per-component reaction results: none are kept yet, so every entry reads empty.
  if (k >= 5 && k <= 13) return kEmpty;
  return 1.0;
}

double FlowSheetObject::CorrelationValue(int k, int i) {
  if (i < 0) return kNoCorrelationValue;
  const std::vector<SolvableObject*> feeds = GetListOfMaterialFeeds();
  const std::vector<SolvableObject*>& products = GetListOfMaterialProducts();
  const auto n_feeds = static_cast<std::size_t>(feeds.size());
  const auto index = static_cast<std::size_t>(i);
  if (index < n_feeds) return getCorrValue(feeds[index], k);
  if (index - n_feeds < products.size()) return getCorrValue(products[index - n_feeds], k);
  return kNoCorrelationValue;
}

void FlowSheetObject::Specify(const VarDescription& desc, double value) {
  if (!desc.IsEmpty() && !desc.HasObjectPart()) {
    const int number = desc.Number();
    if (desc.Type() == kVarBoolean && number == 401) {
      rxn_show_stored_ = value != 0.0;
      return;
    }
    if (desc.Type() == kVarBoolean && number == 406) {
      if (CInfoCallback* callback = GetInfoCallback()) {
        const bool publish = value != 0.0;
        callback->SetPublishInGlobal(publish);
        callback->BasePublishVariablesInGlobal(publish);
      }
    }
    if (desc.Type() == kVarExtraData && number == 402 && desc.Offset(1) == 3) {
      SetEstimatedExtent(desc.Offset(2), value);
      return;
    }
    if (desc.Type() == kVarSelection && number == 400) {
      variable_set_ = value == kEmpty ? -32767 : static_cast<int>(value);
      UseVariableSet();
    }
  }
  SolvableObject::Specify(desc, value);
}

Text FlowSheetObject::TextValue(const VarDescription& desc) {
  if (desc.HasObjectPart()) {
    const MonikerPart& first = desc.ObjectPath().front();
    if (SameNameNoCase(first.Name().str(), "FixUpNamedOffset") && first.Offset(0) == 99 &&
        !first.HasObjectName()) {
      return FixUpNamedOffset(desc.GetRestOfPath());
    }
  }
  if (!desc.IsEmpty() && !desc.HasObjectPart()) {
    const int number = desc.Number();
    if (desc.VariableIs("Notes") && number == 400) return note_;
    if (desc.VariableIs("FilterTypeName") && number == 400) {
      const ObjectTypeInfo* filter = GetFilterType();
      if (filter == nullptr) return Text();
      return filter->DisplayName().IsEmpty() ? filter->Name() : filter->DisplayName();
    }
    if (desc.VariableIs("ToolTip") && number == 200) return InDynamicMode() ? "ToolTipDyn" : "ToolTipSteady";
    if (desc.VariableIs("ComHydraulicLinkName") && number == 400) {
      Viewable* link = GetComHydraulicLink();
      return link != nullptr ? link->GetName() : FindString("ComHydraNoLink");
    }
    if (desc.VariableIs("Unit") && number == 401) return desc.Offset(1) == 4 ? "Enthalpy" : "MolarFlow";
    if (desc.VariableIs("Unit") && number == 403) return "Pressure";
    if (desc.VariableIs("Status") && number == 1 && InDynamicMode() && !IsComplete() &&
        StatusEntries().empty()) {
      return FindString("ReadyToRun");
    }
    if (desc.Type() == kVarExtraData && number == 404) {
      const int i = desc.Offset(1);
      if (i >= 0 && static_cast<std::size_t>(i) < strip_items_.size()) return strip_items_[i].GetMoniker();
      return Text();
    }
    if (desc.VariableIs("Name") && number == 460 && !corr_list_.empty()) {
      const int k = desc.Offset(1);
      if (k >= 0 && static_cast<std::size_t>(k) < corr_list_.size()) return corr_list_[k]->GetName();
      return Text();
    }
  }
  return SolvableObject::TextValue(desc);
}

Text FlowSheetObject::FixUpNamedOffset(const VarDescription& rest) {
  if (rest.HasObjectPart()) {
    // The variable belongs to an attached object: that object repairs its own description.
    Viewable* owner = AttachedObject(rest);
    if (owner == nullptr || owner == this) return Text();
    return owner->TextValue(
        VarDescription("FixUpNamedOffset.99" + rest.GetVariablePart().GetFilledMoniker().str()));
  }
  const VarDescription filled(rest.GetFilledMoniker().str());
  MonikerPart variable = filled.VariablePart();
  if (filled.Number() != 6666 || !variable.HasObjectName() || variable.ObjectName().IsEmpty()) return Text();
  const std::optional<int> index = MasterComponentIndex(Case(), variable.ObjectName());
  if (!index) return Text();  // no master component list: the holder keeps its description
  variable.ClearObjectName();
  if (!variable.SetOffset(variable.NOffsets(), *index >= 0 ? *index : kComponentNotFound)) return Text();
  return Text(":") + variable.ToText();
}

void FlowSheetObject::SpecifyText(const VarDescription& desc, const Text& text) {
  if (!desc.IsEmpty() && !desc.HasObjectPart()) {
    if (desc.VariableIs("Notes") && desc.Number() == 400) {
      // The case stamps the note and keeps its notes manager current.
      if (SimulationCase* the_case = Case()) {
        the_case->SpecifyNote(note_, text);
      } else {
        note_ = text;
      }
      return;
    }
    if (desc.Type() == kVarExtraData && desc.Number() == 404) {
      if (!text.IsEmpty()) {
        ErrorMsg("StripItemsRemoveOnly");
        return;
      }
      const int i = desc.Offset(1);
      if (i >= 0 && static_cast<std::size_t>(i) < strip_items_.size()) {
        strip_items_.erase(strip_items_.begin() + i);
      }
      return;
    }
  }
  SolvableObject::SpecifyText(desc, text);
}

void FlowSheetObject::CollectViewableStatus() {
  if (IsIgnored()) {
    AddStatusInfo(kStatusMissingOptional, 100, 0, "UnitOpIsIgnored", "View", false, false);
  } else if (!InDynamicMode()) {
    if (!IsComplete()) AddStatusInfo(kStatusMissingOptional, 100, 0, "NotSolved", "View", false, false);
  } else if (failed_to_init_) {
    AddStatusInfo(kStatusWarning, 100, 0, "FailedToInitialize", "View", false, false);
  }
  SolvableObject::CollectViewableStatus();
}

void FlowSheetObject::CheckStopIntegrator() {
  DynamicFlowSheetSolver* dynamic_solver = Case() != nullptr ? DynamicSolver() : nullptr;
  Dyn* integrator = dynamic_solver != nullptr ? dynamic_solver->Integrator() : nullptr;
  if (integrator != nullptr && integrator->IsRunning() && !integrator->StopRequested() &&
      GetConfigData("ErrorsToTrace", 0.0) == 0.0) {
    if (ResponseMsg("ErrorAskStopIntegrator", kResponseYesNo, GetTaggedName(" ").str()) == kAnswerYes) {
      integrator->StopIntegrator();
    }
  }
}

int FlowSheetObject::GetStatusOfObject(Viewable* object) {
  if (object == nullptr) return 0;
  if (object->IsA("ColumnOpObject") || object->IsA(type_names::kColumnFlowSheet)) {
    const double attribute = object->Value(VarDescription(":Attribute.500.1"));
    if (attribute == 0.0) return 3;
    if (attribute == 3.0) return 1;
    return 0;
  }
  if (object->IsA("TemplateOpObject")) return object->GetViewableStatus();
  object->GetViewableStatus();
  const std::vector<StatusInfo>& entries = object->StatusEntries();
  return entries.empty() ? 0 : entries.front().level;
}

bool FlowSheetObject::IsSolutionComplete() { return InDynamicMode() || IsComplete(); }

// ---------------------------------------------------------------- optimiser objects

bool IsOptObjectOfType(const Viewable* candidate, const ObjectTypeInfo* type) {
  if (candidate == nullptr || type == nullptr) return false;
  if (type->Name() == "OptObject") return candidate->IsA(type);
  return candidate->IsExactType(type);
}

std::unique_ptr<FlowSheetObjectStoredList> FlowSheetObject::GetOptObjColl(const ObjectTypeInfo* type,
                                                                          Viewable* /*caller*/, bool deep) {
  if (IsA("OptObject")) return nullptr;
  auto list = std::make_unique<FlowSheetObjectStoredList>(this);
  std::vector<Viewable*> candidates;
  auto take = [&](Viewable* v) {
    if (v != nullptr && v != this && std::find(candidates.begin(), candidates.end(), v) == candidates.end()) {
      candidates.push_back(v);
    }
  };
  if (!IsA("StreamObject") && !IsA("SpreadSheetOpObject")) {
    for (SolvableObject* v : GetListOfMaterialFeeds()) take(v);
    for (SolvableObject* v : GetListOfEnergyFeeds()) take(v);
    for (SolvableObject* v : GetListOfMaterialProducts()) take(v);
    for (SolvableObject* v : GetListOfEnergyProducts()) take(v);
  }
  for (const AttachedOper& entry : GetAttachedOpers().Entries()) take(entry.object);
  auto add = [&](Viewable* v) {
    if (!list->Contains(v)) list->Append(v);
  };
  for (Viewable* candidate : candidates) {
    if (IsOptObjectOfType(candidate, type)) {
      add(candidate);
      continue;
    }
    std::unique_ptr<FlowSheetObjectStoredList> borrowed;
    auto* neighbour = dynamic_cast<FlowSheetObject*>(candidate);
    if (neighbour != nullptr && candidate->IsA("UtilityObject")) {
      borrowed = neighbour->GetOptObjColl(type, nullptr, false);
    } else if (neighbour != nullptr && deep) {
      borrowed = neighbour->GetOptObjColl(type, nullptr, false);
    }
    if (borrowed) {
      for (Viewable* member : borrowed->Entries()) add(member);
    }
  }
  if (list->Empty()) return nullptr;
  return list;
}

// ---------------------------------------------------------------- palette grouping

const std::vector<const ObjectTypeInfo*>& FilterTypeLookupTable() {
  static const std::vector<const ObjectTypeInfo*> table = [] {
    std::vector<const ObjectTypeInfo*> t;
    for (const char* name :
         {"ReactorFilterType", "VesselFilterType", "HeatTransferFilterType", "RotatingFilterType",
          "PipingFilterType", "SolidsHandlingFilterType", "PrebuiltColumnFilterType", "ColumnFilterType",
          "SubFlowsheetFilterType", "ShortCutColumnFilterType", "LogicalFilterType", "UnitOpFilterType",
          "ElecOpFilterType", "RefinOpFilterType", "UpstreamOpFilterType"}) {
      if (const ObjectTypeInfo* type = FindObjectType(name)) t.push_back(type);
    }
    return t;
  }();
  return table;
}

const ObjectTypeInfo* FlowSheetObject::GetFilterType() const {
  for (const ObjectTypeInfo* filter : FilterTypeLookupTable()) {
    if (IsA(filter)) return filter;
  }
  return FindObjectType("UnitOpFilterType");
}

void FlowSheetObject::SetFlowSheet(FlowSheet* flowsheet) {
  flowsheet_ = flowsheet;
  SetOwnerViewable(flowsheet);
}

FlowSheetSolver* FlowSheetObject::Solver() const {
  if (flowsheet_ != nullptr && flowsheet_->GetSolver() != nullptr) return flowsheet_->GetSolver();
  return SolvableObject::Solver();
}

Viewable* FlowSheetObject::PortObject(int number, int index, int* count) const {
  Viewable* result = nullptr;
  int hits = 0;
  int remaining = number == kPortEither ? 0 : index;
  bool stopped = false;
  auto* self = const_cast<FlowSheetObject*>(this);
  for (const AttachedOper& entry : GetAttachedOpers().Entries()) {
    auto* other = dynamic_cast<FlowSheetObject*>(entry.object);
    if (other == nullptr || other == this) continue;
    bool hit = false;
    if (number == kPortProducers) hit = other->IsProduct(self);
    if (number == kPortConsumers) hit = other->IsFeed(self);
    if (number == kPortEither) hit = other->IsProduct(self) || other->IsFeed(self);
    if (!hit) continue;
    ++hits;
    if (stopped) continue;
    result = other;
    if (remaining <= 0) {
      stopped = true;
      if (count == nullptr) break;
    } else {
      --remaining;
    }
  }
  if (count != nullptr) *count = hits;
  return result;
}

Viewable* FlowSheetObject::AttachedObject(const VarDescription& desc) {
  if (desc.IsEmpty()) return SolvableObject::AttachedObject(desc);
  const MonikerPart& part = desc.FirstPart();
  Viewable* found = nullptr;
  bool handled = false;
  if (IsFlowSheetPort(part)) {
    found = flowsheet_;
    handled = true;
  } else if (IsObjectPort(part)) {
    const int index = part.NOffsets() > 1 && part.Offset(1) >= 0 ? part.Offset(1) : 0;
    found = PortObject(part.Offset(0), index);
    handled = true;
  }
  if (!handled) return SolvableObject::AttachedObject(desc);
  if (found == nullptr) return nullptr;
  // A further part behind the port that names an object is resolved by the object found.
  return FollowRestOfPath(found, desc);
}

Text FlowSheetObject::AttachedName(const Viewable* object) {
  if (object != nullptr && object == flowsheet_) return Text("FlowSht.0");
  return SolvableObject::AttachedName(object);
}

void FlowSheetObject::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (!desc.IsEmpty() && !desc.HasObjectPart() && desc.Type() == kVarExtraData) {
    // Reaction data: per component (401) and per reaction (402); strip items (404); correlations by
    // material stream (460).
    switch (desc.Number()) {
      case 401:
        dims.AddDim(reactions_.component_count);
        return;
      case 402:
        dims.AddDim(reactions_.count);
        return;
      case 404:
        dims.AddDim(static_cast<int>(strip_items_.size()));
        return;
      case 460: {
        for (Viewable* correlation : corr_list_) correlation->RemoveDeathPostee(this);
        corr_list_.clear();
        SetCorrList(GetListOfMaterialFeeds());
        SetCorrList(GetListOfMaterialProducts());
        const std::size_t streams = GetListOfMaterialFeeds().size() + GetListOfMaterialProducts().size();
        if (streams == 0) {
          dims.AddDim(0, -1);  // a single empty dimension
          return;
        }
        dims.AddDim(0, static_cast<int>(corr_list_.size()) - 1, 0, static_cast<int>(streams) - 1);
        return;
      }
      default:
        break;
    }
  }
  if (!desc.IsEmpty()) {
    const MonikerPart& part = desc.FirstPart();
    if (IsObjectPort(part) && part.Offset(0) != kPortEither) {
      int count = 0;
      PortObject(part.Offset(0), 0, &count);
      dims.AddDim(count);
      return;
    }
  }
  SolvableObject::Dimensions(desc, dims);
}

void FlowSheetObject::VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) {
  if (!desc.IsEmpty() && !desc.HasObjectPart()) {
    const int number = desc.Number();
    if (desc.VariableIs("Notes") && number == 400) {
      state = kModifySpecified;
      extra = 0;
      return;
    }
    if (desc.Type() == kVarExtraData && ((number == 401 && desc.Offset(1) >= 1 && desc.Offset(1) <= 3) ||
                                         (number == 402 && (desc.Offset(1) == 1 || desc.Offset(1) == 4)))) {
      state = kModifyCalculated;
      extra = 0;
      return;
    }
    if (desc.Type() == kVarExtraData && number == 404) {
      state = kModifySpecified;
      extra = 0;
      return;
    }
  }
  if (!desc.IsEmpty() && !desc.HasObjectPart() && IsFlowSheetPort(desc.VariablePart()) &&
      desc.VariablePart().Offset(0) == 0) {
    state = kModifyCalculated;
    extra = 0;
    return;
  }
  SolvableObject::VariableStatus(desc, state, extra);
}

Viewable* FlowSheetObject::CastToClassType(std::string_view class_name) {
  if (SameNameNoCase(class_name, "FlowSheetObject")) return this;
  return SolvableObject::CastToClassType(class_name);
}

}  // namespace vexor
