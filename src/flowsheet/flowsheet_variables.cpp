// The flowsheet's own variables and monikers: switches, palette flags and selections, the creation state,
// fixed text lists, the tag name and lock texts, and the objects a flowsheet names and resolves.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "flowsheet/auto_attach_state.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_filters.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_services.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/unit_op_factory.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/questions.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

constexpr const char* kPhaseNameKeys[] = {"OverallPhase", "VapourPhase",       "LiquidPhase",
                                          "AqueousPhase", "SecondLiquidPhase", "MixedLiquidPhase",
                                          "SolidPhase",   "ElectrolytePhase"};
constexpr const char* kCutPoints[] = {
    "Cut Pt-0.0%",   "Cut Pt-1.00%",  "Cut Pt-2.00%",  "Cut Pt-3.50%",  "Cut Pt-5.00%",  "Cut Pt-7.50%",
    "Cut Pt-10.00%", "Cut Pt-12.50%", "Cut Pt-15.00%", "Cut Pt-17.50%", "Cut Pt-20.00%", "Cut Pt-25.00%",
    "Cut Pt-30.00%", "Cut Pt-35.00%", "Cut Pt-40.00%", "Cut Pt-45.00%", "Cut Pt-50.00%", "Cut Pt-55.00%",
    "Cut Pt-60.00%", "Cut Pt-65.00%", "Cut Pt-70.00%", "Cut Pt-75.00%", "Cut Pt-80.00%", "Cut Pt-85.00%",
    "Cut Pt-90.00%", "Cut Pt-92.50%", "Cut Pt-95.00%", "Cut Pt-96.50%", "Cut Pt-98.00%", "Cut Pt-99.00%",
    "Cut Pt-100.00%"};

template <std::size_t N>
const char* EntryAt(const char* const (&table)[N], int index) {
  return index >= 0 && index < static_cast<int>(N) ? table[index] : nullptr;
}

constexpr const char* kPaletteNames[] = {"ReactorsPalette",    "SolidsPalette",  "BooleanPalette",
                                         "ElectrolytePalette", "ControlPalette", "UserOpsPalette",
                                         "UpstreamOpsPalette"};
constexpr int kPaletteVariables[] = {406, 407, 410, 418, 419, 421, 425};

int PaletteOfVariable(int number) {
  for (int i = 0; i < FlowSheet::kPaletteCount; ++i) {
    if (kPaletteVariables[i] == number) return i;
  }
  return -1;
}

// An object type carried in a real value: its type code; none reads empty.
double TypeValue(const ObjectTypeInfo* type) { return type != nullptr ? type->TypeCode() : kEmpty; }

// The type a real value names; null for the empty value and any value that is no registered type code.
const ObjectTypeInfo* TypeOfValue(double value) { return FindObjectTypeByNumber(value); }

// The class-wide state of flowsheets.
struct ClassWideState {
  int transfer_basis = 6;
  Viewable* fp_for_selected_objs = nullptr;
  bool continue_with_fp_change = true;
  std::vector<std::pair<const ObjectTypeInfo*, const ObjectTypeInfo*>> link_extensions;
};

ClassWideState& ClassWide() {
  static ClassWideState state;
  return state;
}

// Forgets the target fluid package of the selected objects when it dies.
class FPTargetWatcher : public Viewable {
 public:
  void DisconnectDeadObject(Viewable* dead) override {
    if (ClassWide().fp_for_selected_objs == dead) ClassWide().fp_for_selected_objs = nullptr;
  }
};

FPTargetWatcher& FPWatcher() {
  static FPTargetWatcher watcher;
  return watcher;
}

// Whether this flowsheet uses an electrolyte property package.
bool IsElectrolyteFlowSheet(const FlowSheet& flowsheet) {
  return IsElectrolytePackage(flowsheet.GetFluidPkg());
}

bool IsCountedOptObject(const Viewable* object) {
  return !object->IsA("BalanceVarObject") && !object->IsA("IndependentVarObject") &&
         !object->IsA("DependentVarObject");
}

int FilterIndex(const MonikerPart& part) { return part.NOffsets() > 1 ? part.Offset(1) : 0; }

// The objects of `list` that the part names (without regard to case); the whole list when it names none.
std::vector<Viewable*> KeepNamed(std::vector<Viewable*> list, const MonikerPart& part) {
  if (part.HasObjectName()) {
    const std::string& name = part.ObjectName().str();
    std::erase_if(list, [&name](const Viewable* object) {
      return object == nullptr || !SameNameNoCase(object->GetName().str(), name);
    });
  }
  return list;
}

// The moniker "Kind.400(name)".
Text NamedMoniker(const char* kind, const Text& name) {
  MonikerPart part{Text(kind)};
  part.SetOffset(0, 400);
  part.SetObjectName(name);
  return part.ToText();
}

template <class T>
Viewable* Raw(T* p) {
  return p;
}
template <class T>
Viewable* Raw(const std::unique_ptr<T>& p) {
  return p.get();
}

template <class List>
Viewable* FilterAt(const List& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return Raw(list[static_cast<std::size_t>(index)]);
}

}  // namespace

// ---------------------------------------------------------------- class-wide state, palettes and slots

int FlowSheet::GetTransferBasisForFPChange() { return ClassWide().transfer_basis; }
Viewable* FlowSheet::FPForSelectedObjs() { return ClassWide().fp_for_selected_objs; }
bool FlowSheet::ContinueWithFPChange() { return ClassWide().continue_with_fp_change; }
void FlowSheet::SetContinueWithFPChange(bool on) { ClassWide().continue_with_fp_change = on; }

const ObjectTypeInfo* FlowSheet::LinkExtensionType(const ObjectTypeInfo* link_type) {
  for (const auto& [link, extension] : ClassWide().link_extensions) {
    if (link == link_type) return extension;
  }
  return nullptr;
}

void FlowSheet::SetLinkExtensionType(const ObjectTypeInfo* link_type, const ObjectTypeInfo* extension_type) {
  if (link_type == nullptr) return;
  auto& list = ClassWide().link_extensions;
  for (auto& entry : list) {
    if (entry.first == link_type) {
      entry.second = extension_type;
      return;
    }
  }
  list.emplace_back(link_type, extension_type);
}

const char* FlowSheet::PaletteName(int palette) {
  return palette >= 0 && palette < kPaletteCount ? kPaletteNames[palette] : nullptr;
}

bool FlowSheet::PaletteOpen(int palette) const {
  return palette >= 0 && palette < kPaletteCount && palette_open_[static_cast<std::size_t>(palette)];
}

void FlowSheet::SetPaletteOpen(int palette, bool open) {
  if (palette >= 0 && palette < kPaletteCount) palette_open_[static_cast<std::size_t>(palette)] = open;
}

void FlowSheet::SetPaletteType(int which, const ObjectTypeInfo* type) {
  if (which == 0 || which == 1) palette_types_[static_cast<std::size_t>(which)] = type;
}

Viewable* FlowSheet::FreeAttachment(int which) const {
  return which == 0 || which == 1 ? free_attachments_[static_cast<std::size_t>(which)] : nullptr;
}

void FlowSheet::WatchSlot(Viewable* object) {
  if (object != nullptr && object != &slot_watcher_) object->AddDeathPostee(&slot_watcher_);
}

void FlowSheet::ClearSlotsNaming(const Viewable* dead) {
  for (Viewable*& slot : free_attachments_) {
    if (slot == dead) slot = nullptr;
  }
}

void FlowSheet::SlotWatcher::DisconnectDeadObject(Viewable* dead) { flowsheet_->ClearSlotsNaming(dead); }

// ---------------------------------------------------------------- values

double FlowSheet::Value(const VarDescription& desc) {
  if (!desc.HasObjectPart()) {
    const int number = desc.Number();
    if (desc.Type() == kVarBoolean) {
      if (const int palette = PaletteOfVariable(number); palette >= 0)
        return PaletteOpen(palette) ? 1.0 : 0.0;
      switch (number) {
        case 400:
          return IsA(type_names::kColumnFlowSheet) ? 1.0 : 0.0;
        case 401:
          return keep_selection_ ? 1.0 : 0.0;
        case 402:
          return picked_type_ != nullptr ? 1.0 : 0.0;
        case 403: {
          // The flowsheet is the topology manager the case works with when it is the case's active one.
          SimulationCase* the_case = Case();
          return the_case != nullptr && the_case->ActiveFlowsheet() == this ? 1.0 : 0.0;
        }
        case 404:
          return with_oil_streams_ ? 1.0 : 0.0;
        case 405:
          return IsA(type_names::kColumnFlowSheet) || IsA("TemplateOpObject") ? 1.0 : 0.0;
        case 408:
          return IntegratorRunning() ? 1.0 : 0.0;
        case 409:
          return 0.0;
        case 413:
          return opt_object_type_ == nullptr || !opt_object_type_->IsExactly("OptObject") ? 1.0 : 0.0;
        case 414:
          return local_solve_ ? 1.0 : 0.0;
        case 415:
          if (desc.Offset(1) == 389 && desc.Offset(2) == 123) {
            SimulationCase* the_case = Case();
            const double option =
                the_case != nullptr ? the_case->Value(VarDescription(":Boolean.389.123")) : kEmpty;
            if (option == 0.0) return desc.Offset(3) != VarDescription::kNoOffset ? 0.0 : 1.0;
          }
          return IsElectrolyteFlowSheet(*this) ? 1.0 : 0.0;
        case 416:
          return ac_mode_ != kNoAutoCreate ? 1.0 : 0.0;
        case 417:
          return insert_upstream_ ? 1.0 : 0.0;
        case 450:
          return locked_ ? 1.0 : 0.0;
        default:
          break;
      }
    }
    if (desc.Type() == kVarSelection) {
      switch (number) {
        case 400:
          return TypeValue(picked_type_);
        case 401:
          return TypeValue(palette_types_[0]);
        case 402:
          return TypeValue(palette_types_[1]);
        case 403:
          return palette_types_[1] != nullptr && palette_types_[1]->IsExactly("MLEUnitOpObject") ? 1.0 : 0.0;
        case 404:
          return palette_types_[0] != nullptr && palette_types_[0]->IsExactly("MLEUnitOpObject") ? 1.0 : 0.0;
        case 413:
          return TypeValue(opt_object_type_);
        case 452:
          return status_list_option_;
        default:
          return kEmpty;
      }
    }
    if (desc.Type() == kVarEnum) return number == 400 ? GetTransferBasisForFPChange() : kEmpty;
  }
  return SolvableObject::Value(desc);
}

// ---------------------------------------------------------------- specifications

void FlowSheet::Specify(const VarDescription& desc, double value) {
  if (!desc.HasObjectPart()) {
    const int number = desc.Number();
    SimulationCase* the_case = Case();
    // Every flowsheet of the case, or this one alone outside a case.
    std::vector<FlowSheet*> all = the_case != nullptr ? the_case->FlowSheets() : std::vector<FlowSheet*>{};
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    if (desc.Type() == kVarBoolean) {
      if (const int palette = PaletteOfVariable(number); palette >= 0) {
        if (value == 1.0) {
          SendViewableMessage(this, Text("View ") + kPaletteNames[palette]);
        } else if (value == 0.0) {
          SendViewableMessage(this, Text("CloseView ") + kPaletteNames[palette]);
          SetPaletteOpen(palette, false);
        }
        return;
      }
      switch (number) {
        case 401:
          if (value == 0.0) picked_type_ = nullptr;
          keep_selection_ = value != 0.0;
          for (FlowSheet* fs : all) {
            fs->picked_type_ = picked_type_;
            fs->keep_selection_ = keep_selection_;
          }
          return;
        case 404:
          with_oil_streams_ = value != 0.0;
          return;
        case 414:
          local_solve_ = value != 0.0;
          return;
        case 416:
          if (value == 1.0) {
            ac_mode_ = kAttachDownstream;
            SetPreferredProduct(nullptr);
            SetPreferredFeed(nullptr);
            // A stream selected on the diagram becomes the preferred stream (an item without an object is
            // no icon).
            const std::vector<Viewable*> items =
                GetPfdSelection() != nullptr ? GetPfdSelection()->Items() : std::vector<Viewable*>{};
            if (!items.empty() && items.size() <= 2) {
              Viewable* item = items[0] != nullptr ? items[0] : (items.size() > 1 ? items[1] : nullptr);
              if (item != nullptr && item->IsA(type_names::kMaterialStream))
                SendViewableMessage(item, "SetPreferredStream");
            }
          } else if (value == 0.0) {
            ac_mode_ = kNoAutoCreate;
          }
          return;
        case 417:
          insert_upstream_ = value != 0.0;
          ac_mode_ = insert_upstream_ ? kInsertUpstream : kInsertDownstream;
          return;
        default:
          break;
      }
    }
    if (desc.Type() == kVarSelection) {
      switch (number) {
        case 400: {
          const ObjectTypeInfo* type = TypeOfValue(value);
          if (type != nullptr && type->IsExactly("PipeSimEnhancedLinkObject")) {
            type = LinkExtensionType(type);
          } else if (type != nullptr && type->IsExactly("VEXOROLGALinkObject")) {
            const ObjectTypeInfo* link = type;
            type = LinkExtensionType(link);
            if (type == nullptr) ErrorMsg("VEXOROLGALink-ExtNotFound", link->DisplayName());
          }
          for (FlowSheet* fs : all) fs->picked_type_ = fs->CanSupportObjectType(type) ? type : nullptr;
          return;
        }
        case 401:
        case 402:
          palette_types_[number == 401 ? 0 : 1] = TypeOfValue(value);
          return;
        case 413:
          opt_object_type_ = TypeOfValue(value);
          return;
        case 452:
          status_list_option_ = static_cast<int>(value);
          if (status_list_option_ == 1) BuildStatusObjectList();
          return;
        default:
          break;
      }
    }
    if (desc.Type() == kVarEnum && number == 400) {
      const int basis = static_cast<int>(value);
      if (IsEmpty(value) || static_cast<double>(basis) != value) return;
      if (basis != ClassWide().transfer_basis && basis != 3 && basis != 4 && basis != 6)
        ClassWide().transfer_basis = basis;
      return;
    }
  }
  SolvableObject::Specify(desc, value);
}

bool FlowSheet::GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries) {
  entries.clear();
  if (desc.HasObjectPart() || desc.Type() != kVarEnum || desc.Number() != 400) return false;
  const ObjectTypeInfo* palette = palette_types_[0];
  // User operations: the case's local types derived from the user-operation type, of which there are none.
  if (palette != nullptr && palette->IsExactly("MLEUnitOpObject")) return true;
  for (const ObjectTypeInfo* type : GetUnitOpFactory().GetAllowedTypes()) {
    if (palette != nullptr && !type->IsA(palette)) continue;
    const Text& label = type->DisplayName().IsEmpty() ? type->Name() : type->DisplayName();
    entries.push_back(EnumEntry{type->TypeCode(), label});
  }
  return true;
}

// ---------------------------------------------------------------- texts

Text FlowSheet::TextValue(const VarDescription& desc) {
  if (!desc.HasObjectPart() && desc.VariableIs("TagName")) return GetName();
  if (!desc.HasObjectPart() && desc.VariableIs("NewMLETypeName")) return new_mle_type_name_;
  if (!desc.HasObjectPart() && desc.VariableIs("SelectedTypeDisplayName")) {
    return palette_types_[1] != nullptr ? palette_types_[1]->DisplayName() : Text();
  }
  if (!desc.HasObjectPart() && desc.VariableIs("ExplainNoDeleteMLEType")) {
    if (palette_types_[1] == nullptr) return Text();
    return MessageText("MLE_ExplainNoDeleteType", palette_types_[1]->DisplayName());
  }
  if (!desc.HasObjectPart() && desc.Number() == 500) {
    if (desc.VariableIs("Phasenames")) {
      const char* key = EntryAt(kPhaseNameKeys, desc.Offset(1));
      return key != nullptr ? FindString(key) : Text();
    }
    if (desc.VariableIs("CutPoint")) {
      const char* text = EntryAt(kCutPoints, desc.Offset(1));
      return text != nullptr ? Text(text) : Text();
    }
  }
  return SolvableObject::TextValue(desc);
}

void FlowSheet::SpecifyText(const VarDescription& desc, const Text& text) {
  if (!desc.HasObjectPart()) {
    // The password texts never reach the base (which records specifications).
    if (desc.VariableIs("LockPassword")) {
      if (Lock(text)) ErrorMsg("FSLocked", GetName());
      return;
    }
    if (desc.VariableIs("UnLockPassword")) {
      if (Unlock(text)) ErrorMsg("FSUnLocked", GetName());
      return;
    }
    if (desc.VariableIs("NewMLETypeName")) {
      new_mle_type_name_ = text;
      return;
    }
    if (desc.VariableIs("TagName")) {
      if (text.IsEmpty()) {
        ErrorMsg("MissingTagName");
        return;
      }
      SetName(text);
      if (text.Length() > 6) ErrorMsg("LongTagName", text);
      return;
    }
  }
  SolvableObject::SpecifyText(desc, text);
}

Text FlowSheet::AttachedName(const Viewable* object) {
  auto* member = dynamic_cast<const FlowSheetObject*>(object);
  if (member != nullptr && IsMember(member)) {
    const char* kind = "FlowSheetObjectObject";
    if (member->IsA("StreamObject")) {
      kind = "StreamObject";
    } else if (member->IsA("UnitOpObject") && !member->IsA("FeederBlockObject")) {
      kind = "UnitOpObject";
    }
    return NamedMoniker(kind, member->GetName());
  }
  if (object != nullptr && object == solver_) return "SolverObject.400";
  if (object != nullptr && object == GetFluidPkg()) return "CompListObject.400";
  for (std::size_t i = 0; i < status_filters_.size(); ++i) {
    if (status_filters_[i].get() == object)
      return FormattedText("StatusFilter.486.%d", 4 - static_cast<int>(i));
  }
  for (std::size_t i = 0; i < document_filters_.size(); ++i) {
    if (document_filters_[i] == object) return FormattedText("DocumentFilter.488.%d", static_cast<int>(i));
  }
  return SolvableObject::AttachedName(object);
}

// ---------------------------------------------------------------- objects by moniker

namespace {

// The objects a search by type and index walks through.
std::vector<Viewable*> AsViewables(const std::vector<FlowSheetObject*>& list) {
  return std::vector<Viewable*>(list.begin(), list.end());
}

}  // namespace

std::optional<std::vector<Viewable*>> FlowSheet::IndexedObjects(const VarDescription& desc) const {
  // With an object name, each list keeps the objects of that name only (KeepNamed).
  const MonikerPart& part = desc.FirstPart();
  const int number = part.Offset(0);
  const std::string& name = part.Name().str();
  if (!desc.HasObjectPart() && desc.Type() == kVarSelection && (number == 498 || number == 499)) {
    // The objects of the second palette selection type, in the whole case or here and below.
    std::vector<FlowSheetObject*> list;
    if (palette_types_[1] != nullptr) {
      SimulationCase* the_case = Case();
      const FlowSheet* from = number == 498 && the_case != nullptr && the_case->MainFlowSheet() != nullptr
                                  ? the_case->MainFlowSheet()
                                  : this;
      from->BuildObjectList(list, palette_types_[1], true);
    }
    return KeepNamed(AsViewables(list), part);
  }
  // "FlowSht" is the short name of the flowsheet type in monikers.
  if ((SameNameNoCase(name, "FlowShtObject") || SameNameNoCase(name, "FlowSht")) &&
      (number == 400 || number == 700)) {
    const std::vector<FlowSheet*> subs = SubFlowSheets();
    return KeepNamed(std::vector<Viewable*>(subs.begin(), subs.end()), part);
  }
  if (SameNameNoCase(name, "FlowShtObject") && number == 402) {
    std::vector<FlowSheetObject*> list;
    BuildObjectList(list, FindObjectType("UnitOpFilterType"), false);
    return KeepNamed(AsViewables(list), part);
  }
  if (const ObjectTypeInfo* type = FindObjectType(name); type != nullptr && type->IsA(type_names::kUtility)) {
    if (number != 400 && number != 499) return std::nullopt;
    SimulationCase* the_case = Case();
    std::vector<Viewable*> utilities =
        the_case != nullptr ? the_case->GetUtilityObjects() : std::vector<Viewable*>{};
    if (!type->IsExactly(type_names::kUtility)) {
      std::erase_if(utilities, [type](const Viewable* u) { return !u->IsA(type); });
    }
    return KeepNamed(std::move(utilities), part);
  }
  if (const ObjectTypeInfo* type = MemberTypeOfPart(part)) {
    if (number != 400 && number != 701 && number != 499) return std::nullopt;
    const bool opt = type->IsExactly("OptObject");
    // Unit operations are searched by their palette kind, optimiser objects by this flowsheet's type.
    const ObjectTypeInfo* search = type;
    if (type->IsExactly("UnitOpObject")) search = FindObjectType("UnitOpFilterType");
    if (opt && opt_object_type_ != nullptr) search = opt_object_type_;
    std::vector<FlowSheetObject*> list;
    BuildObjectList(list, search, number == 499);
    if (opt) std::erase_if(list, [](const FlowSheetObject* o) { return !IsCountedOptObject(o); });
    return KeepNamed(AsViewables(list), part);
  }
  return std::nullopt;
}

Viewable* FlowSheet::AttachedObject(const VarDescription& desc) {
  if (!desc.IsEmpty()) {
    const MonikerPart& part = desc.FirstPart();
    const int number = part.Offset(0);
    const int index = FilterIndex(part);
    const std::string& name = part.Name().str();
    if (SameNameNoCase(name, "DocumentFilter") && (number == 485 || number == 488 || number == 489)) {
      return FollowRestOfPath(FilterAt(document_filters_, index), desc);
    }
    if (SameNameNoCase(name, "StatusFilter") && number == 486) {
      if (index < 0 || index > 4) return nullptr;
      if (index == 0) BuildStatusObjectList();
      return FollowRestOfPath(FilterAt(status_filters_, 4 - index), desc);
    }
    if (SameNameNoCase(name, "VariableFilter") && number == 400) {
      return FollowRestOfPath(FilterAt(variable_filters_, index), desc);
    }
    if (SameNameNoCase(name, "SolverObject") && number == 400) return FollowRestOfPath(solver_, desc);
    if (SameNameNoCase(name, "FlowShtObject") || SameNameNoCase(name, "FlowSht")) {
      if (number == 0 || number == 2) return FollowRestOfPath(this, desc);
      if (number == 422) return FollowRestOfPath(ChosenUnitOp(), desc);
    }
    if (SameNameNoCase(name, "CompListObject")) {
      // The case's master component list does not exist yet.
      if (number == 400) return FollowRestOfPath(GetFluidPkg(), desc);
      if (number == 401) return FollowRestOfPath(FPForSelectedObjs(), desc);
      if (number == 6666) return nullptr;
    }
    if (!desc.HasObjectPart() && desc.Type() == kVarSelection) {
      switch (number) {
        case 410:
        case 411:
          return free_attachments_[number == 410 ? 0 : 1];
        case 422:
          return ChosenStream();
        case 433:
          return last_preferred_feed_;
        case 468:
          return last_preferred_product_;
        default:
          break;
      }
    }
    if (const ObjectTypeInfo* type = MemberTypeOfPart(part); type != nullptr && number == 401) {
      return FollowRestOfPath(last_created_, desc);
    }
    if (std::optional<std::vector<Viewable*>> list = IndexedObjects(desc)) {
      if (index < 0 || index >= static_cast<int>(list->size())) return nullptr;
      return FollowRestOfPath((*list)[static_cast<std::size_t>(index)], desc);
    }
  }
  return SolvableObject::AttachedObject(desc);
}

const ObjectTypeInfo* FlowSheet::MemberTypeOfPart(const MonikerPart& part) {
  const std::string& name = part.Name().str();
  if (name.empty()) return nullptr;
  const ObjectTypeInfo* type = FindObjectType(name);
  if (type == nullptr) type = FindObjectType(name + "Object");
  // Optimiser objects are flowsheet objects, whatever their base record says.
  if (type == nullptr || !(type->IsA(type_names::kFlowSheetObject) || type->IsA("OptObject"))) return nullptr;
  return type;
}

bool FlowSheet::AttachObject(const VarDescription& desc, Viewable* object) {
  if (!desc.IsEmpty() && !desc.HasObjectPart()) {
    const int number = desc.Number();
    if (desc.Type() == kVarSelection && (number == 410 || number == 411)) {
      free_attachments_[number == 410 ? 0 : 1] = object;
      WatchSlot(object);
      return true;
    }
    if (desc.Type() == kVarSelection && number == 422) {
      // The stream chosen for the operation under automatic attachment.
      auto* stream = dynamic_cast<SolvableObject*>(object);
      if (object != nullptr && stream == nullptr) return false;
      return AnswerStreamSelection(ChosenUnitOp(), stream);
    }
    if (desc.Type() == kVarSelection && (number == 433 || number == 468)) {
      auto* stream = dynamic_cast<SolvableObject*>(object);
      if (object != nullptr && stream == nullptr) return false;
      return number == 433 ? SetPreferredFeed(stream) : SetPreferredProduct(stream);
    }
    if (desc.VariableIs("CompListObject") && number == 401 && object != nullptr &&
        object->IsA("CompListObject")) {
      ClassWideState& state = ClassWide();
      state.fp_for_selected_objs = object;
      object->AddDeathPostee(&FPWatcher());
      return true;
    }
  }
  return SolvableObject::AttachObject(desc, object);
}

void FlowSheet::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (!desc.IsEmpty() && !desc.HasObjectPart()) {
    if (desc.Number() == 500 && desc.VariableIs("CutPoint")) {
      dims.AddDim(static_cast<int>(std::size(kCutPoints)));
      return;
    }
    if (desc.Number() == 500 && desc.VariableIs("Phasenames")) {
      dims.AddDim(static_cast<int>(std::size(kPhaseNameKeys)));
      return;
    }
    if (desc.Type() == kVarEnum && desc.Number() == 523) {
      dims.AddDim(6);
      return;
    }
  }
  if (!desc.IsEmpty()) {
    const MonikerPart& part = desc.FirstPart();
    if (SameNameNoCase(part.Name().str(), "DocumentFilter")) {
      dims.AddDim(static_cast<int>(document_filters_.size()));
      return;
    }
    if (SameNameNoCase(part.Name().str(), "VariableFilter")) {
      dims.AddDim(static_cast<int>(variable_filters_.size()));
      return;
    }
    if (part.Offset(0) == 6666) {
      // The case's master component list does not exist yet: no components.
      dims.AddDim(0);
      return;
    }
    if (std::optional<std::vector<Viewable*>> list = IndexedObjects(desc)) {
      dims.AddDim(static_cast<int>(list->size()));
      return;
    }
  }
  SolvableObject::Dimensions(desc, dims);
}

}  // namespace vexor
