// The case's variables, attachments and commands.

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/solvable_object.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/sim_adj_manager.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/questions.h"
#include "framework/trace.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

constexpr double kTrue = 1.0;
constexpr double kFalse = 0.0;

double Flag(bool on) { return on ? kTrue : kFalse; }

bool PartIs(const MonikerPart& part, std::string_view name, int number) {
  return SameNameNoCase(part.Name().str(), name) && part.Offset(0) == number;
}

int PartIndex(const MonikerPart& part) {
  return part.NOffsets() > 1 ? part.Offset(1) : VarDescription::kNoOffset;
}

// The seven standard find-filter types.
bool IsStandardFilterType(const ObjectTypeInfo* type) {
  if (type == nullptr) return false;
  for (const char* name : {"FlowSheetObjectObject", "StreamObject", "UnitOpFilterType", "UtilityObject",
                           "RxnObject", "ViewableObject", "LogicalOpFilterType"}) {
    if (type->IsExactly(name)) return true;
  }
  return false;
}

// The options of a reset to defaults by Boolean 380: options 0..17, 19..22 and 25..27.
constexpr int kResetOptions[][2] = {{0, 1},  {1, 0},  {2, 0},  {3, 1},  {4, 1},  {5, 1},  {6, 0},
                                    {7, 1},  {8, 0},  {9, 1},  {10, 0}, {11, 1}, {12, 0}, {13, 0},
                                    {14, 0}, {15, 0}, {16, 0}, {17, 0}, {19, 0}, {20, 0}, {21, 0},
                                    {22, 0}, {25, 0}, {26, 0}, {27, 1}};

}  // namespace

// ---------------------------------------------------------------- values

double SimulationCase::Value(const VarDescription& desc) {
  const int type = desc.Type();
  const int number = desc.Number();
  const int index = desc.FirstIndex();
  if (desc.AddressesSelf()) {
    if (type == kVarBoolean) {
      switch (number) {
        case 300:
          return Flag(modified_);
        case 301:
          return Flag(active_flowsheet_ != main_flowsheet_);
        case 302:
          return Flag(template_info_);
        case 303:
          return Flag(environment_ != kEnvNone && environment_ != kEnvBasis && environment_ != kEnvOil);
        case 316:
          return Flag(keep_print_spec_current_);
        case 369:
          return Flag(print_spec_view_flag_);
        case 370:
          if (reader_options_ == nullptr) return kEmpty;
          return Flag(reader_options_->GetOption(index));
        case 380:
          return Flag(reader_options_at_defaults_);
        case 388:
          return Flag(AccessMode() != 0);
        case 399: {
          FlowSheetSolver* main = MainSolver();
          return Flag(!Dynamic() && (main == nullptr || !main->IsSolving()));
        }
        default:
          break;
      }
    }
    if (type == kVarIndex && number == 302) return build_created_in_;
    if (type == 106 && number == 300) return save_count_;
    if (type == kVarPercent && number == 300) return print_spec_progress_;
    if (type == kVarExtraData && number == 321) return web_model_period_;
    if (SameNameNoCase(desc.ClassName().str(), "ObjectType") && number == 300) {
      if (index == 1) return find_filter_type_ != nullptr ? find_filter_type_->TypeCode() : kEmpty;
      const ObjectTypeInfo* shown =
          IsStandardFilterType(find_filter_type_) ? find_filter_type_ : FindObjectType("UnknownObject");
      return shown != nullptr ? shown->TypeCode() : kEmpty;
    }
  }
  return Viewable::Value(desc);
}

void SimulationCase::Specify(const VarDescription& desc, double value) {
  const int type = desc.Type();
  const int number = desc.Number();
  const int index = desc.FirstIndex();
  if (desc.AddressesSelf()) {
    if (type == kVarBoolean) {
      switch (number) {
        case 316:
          keep_print_spec_current_ = value != 0.0;
          return;
        case 369:
          print_spec_view_flag_ = value != 0.0;
          RebuildPrintSpecIfCurrent();
          return;
        case 370:
          if (reader_options_ != nullptr) reader_options_->SetOption(index, value != 0.0);
          RebuildPrintSpecIfCurrent();
          return;
        case 380:
          reader_options_at_defaults_ = value != 0.0;
          if (reader_options_at_defaults_ && reader_options_ != nullptr) {
            for (const auto& option : kResetOptions) reader_options_->SetOption(option[0], option[1] != 0);
            reader_options_->SetCondenseDataOnly(false);
          }
          RebuildPrintSpecIfCurrent();
          return;
        default:
          break;
      }
    }
    if (type == kVarPercent && number == 300) {
      print_spec_progress_ = value;
      return;
    }
    if (type == kVarExtraData && number == 321) {
      web_model_period_ = value;
      return;
    }
    if (SameNameNoCase(desc.ClassName().str(), "ObjectType") && number == 300) {
      if (index == 1) {
        const ObjectTypeInfo* chosen = FindObjectTypeByNumber(value);
        find_filter_type_ = chosen;
        remembered_filter_type_ = IsStandardFilterType(chosen) ? FindObjectType("UnknownObject") : chosen;
        return;
      }
      SetFindFilterFromNumber(value);
      return;
    }
  }
  Viewable::Specify(desc, value);
}

void SimulationCase::SetFindFilterFromNumber(double number) {
  const ObjectTypeInfo* chosen = nullptr;
  const bool playing = session_link_ != nullptr && session_link_->PlayingScript();
  if (playing && (number == 0 || number == 1 || number == 2 || number == 3)) {
    static constexpr const char* kScriptTypes[] = {"FlowSheetObjectObject", "StreamObject",
                                                   "UnitOpFilterType", "LogicalOpFilterType"};
    chosen = FindObjectType(kScriptTypes[static_cast<int>(number)]);
  } else if (playing && number == 999) {
    chosen = FindObjectType("UnknownObject");
  } else {
    chosen = FindObjectTypeByNumber(number);
  }
  const bool unknown = chosen == nullptr || chosen->IsExactly("UnknownObject");
  if (!unknown) {
    find_filter_type_ = chosen;
    return;
  }
  if (remembered_filter_type_ != nullptr && !remembered_filter_type_->IsExactly("UnknownObject")) {
    find_filter_type_ = remembered_filter_type_;
    return;
  }
  View("FindObjectTypeView");
}

void SimulationCase::RebuildPrintSpecIfCurrent() {
  if (keep_print_spec_current_) ++print_spec_rebuilds_;
}

// ---------------------------------------------------------------- texts

Text SimulationCase::TextValue(const VarDescription& desc) {
  const Text& name = desc.ClassName();
  const int number = desc.Number();
  const int index = desc.FirstIndex();
  if (desc.AddressesSelf()) {
    if (SameNameNoCase(name.str(), "Name") && desc.VariablePart().NOffsets() == 0) return GetName();
    if ((SameNameNoCase(name.str(), "Description") && number == 300) ||
        (SameNameNoCase(name.str(), "Notes") && number == 400)) {
      return description_;
    }
    if (SameNameNoCase(name.str(), "Description") && number == 301) return listing_;
    if (SameNameNoCase(name.str(), "StatusDescription") && number == 300) {
      const std::vector<StatusInfo>& entries = StatusEntries();
      if (index < 0 || index >= static_cast<int>(entries.size())) return Text();
      return FindString(entries[static_cast<std::size_t>(index)].message.str());
    }
    if (SameNameNoCase(name.str(), "StatusLevel") && number == 300) {
      const std::vector<StatusInfo>& entries = StatusEntries();
      if (index < 0 || index >= static_cast<int>(entries.size())) return Text();
      return FindString(FormattedText("status%d", entries[static_cast<std::size_t>(index)].level).str());
    }
    if (SameNameNoCase(name.str(), "TemplatePageTabs") && number == 300) {
      if (index == 1) return FindString("TPLVariables");
      if (index == 2) return FindString("TPLInitialWizardView");
      return FindString("TPLConnections");
    }
    if (SameNameNoCase(name.str(), "CaseFileName") && number == 300) return case_file_name_;
    if (SameNameNoCase(name.str(), "FSOXMLFileName") && number == 300) return fso_xml_file_name_;
    if (SameNameNoCase(name.str(), "WebServerName") && number == 320) return web_server_name_;
    if (SameNameNoCase(name.str(), "WebPageName") && number == 320) return web_page_name_;
    if (number == 300) {
      if (SameNameNoCase(name.str(), "WebModelName")) return web_model_name_;
      if (SameNameNoCase(name.str(), "WebModelDescription")) return web_model_description_;
      if (SameNameNoCase(name.str(), "WebModelServer")) return web_model_server_;
      if (SameNameNoCase(name.str(), "WebModelProject")) return web_model_project_;
      if (SameNameNoCase(name.str(), "FilterType")) {
        const ObjectTypeInfo* type =
            find_filter_type_ != nullptr ? find_filter_type_ : FindObjectType("LogicalOpFilterType");
        return type != nullptr ? type->DisplayName() : Text();
      }
    }
    if (SameNameNoCase(name.str(), "TraceErrorPrefixText")) return Text();
  }
  return Viewable::TextValue(desc);
}

void SimulationCase::SpecifyText(const VarDescription& desc, const Text& text) {
  const Text& name = desc.ClassName();
  const int number = desc.Number();
  if (desc.AddressesSelf()) {
    if (SameNameNoCase(name.str(), "Name") && desc.VariablePart().NOffsets() == 0) {
      SetName(text);
      return;
    }
    if ((SameNameNoCase(name.str(), "Description") && number == 300) ||
        (SameNameNoCase(name.str(), "Notes") && number == 400)) {
      Text stamped;
      SpecifyNote(stamped, text);
      description_ = stamped;
      description_text_ = stamped;
      HasBeenModified();
      return;
    }
    if (SameNameNoCase(name.str(), "FSOXMLFileName") && number == 300) {
      fso_xml_file_name_ = text;
      return;
    }
    if (SameNameNoCase(name.str(), "SearchString")) {
      search_string_ = text;
      return;
    }
    if (SameNameNoCase(name.str(), "WebServerName") && number == 320) {
      web_server_name_ = text;
      return;
    }
    if (SameNameNoCase(name.str(), "WebPageName") && number == 320) {
      web_page_name_ = text;
      return;
    }
    if (number == 300) {
      if (SameNameNoCase(name.str(), "WebModelName")) return void(web_model_name_ = text);
      if (SameNameNoCase(name.str(), "WebModelDescription")) return void(web_model_description_ = text);
      if (SameNameNoCase(name.str(), "WebModelServer")) return void(web_model_server_ = text);
      if (SameNameNoCase(name.str(), "WebModelProject")) return void(web_model_project_ = text);
    }
  }
  Viewable::SpecifyText(desc, text);
}

void SimulationCase::Dimensions(const VarDescription& desc, DimInfo& dims) {
  const MonikerPart& part = desc.FirstPart();
  const Text& name = part.Name();
  const int number = part.Offset(0);
  if (SameNameNoCase(name.str(), "FluidPkgOwner") && number == 300) {
    int count = 0;
    for (SolvableObject* owner : fluid_pkg_owners_.ToVector()) {
      if (owner == main_flowsheet_ || owner->IsA(type_names::kTemplateBaseOp)) ++count;
    }
    dims.AddDim(count);
    return;
  }
  if (SameNameNoCase(name.str(), "Utility") && number == 300) {
    dims.AddDim(static_cast<int>(utilities_.size()));
    return;
  }
  if ((SameNameNoCase(name.str(), "StatusDescription") || SameNameNoCase(name.str(), "StatusLevel")) &&
      number == 300) {
    dims.AddDim(static_cast<int>(StatusEntries().size()));
    return;
  }
  if (SameNameNoCase(name.str(), "TemplatePageTabs") && number == 300) {
    if (template_info_) dims.AddDim(2);
    return;
  }
  if (desc.Type() == kVarBoolean && number == 370) {
    dims.AddDim(CaseReaderOptions::kHighestOptionNumber + 1);
    return;
  }
  Viewable::Dimensions(desc, dims);
}

// ---------------------------------------------------------------- attachments

Viewable* SimulationCase::AttachedObject(const VarDescription& desc) {
  if (desc.AddressesSelf() &&
      !(desc.HasVariablePart() && desc.VarDescType() == VarDescription::kKindObject)) {
    return Viewable::AttachedObject(desc);
  }
  const MonikerPart& part = desc.FirstPart();
  const Text& name = part.Name();
  if (SameNameNoCase(name.str(), "FlowSht")) {
    switch (part.Offset(0)) {
      case 1:
        return FollowRestOfPath(main_flowsheet_, desc);
      case 301:
        return FollowRestOfPath(active_flowsheet_, desc);
      case 300:
        return FollowRestOfPath(find_scope_, desc);
      case 345:
        return FollowRestOfPath(import_export_flowsheet_, desc);
      default:
        break;
    }
  }
  if (PartIs(part, "FlowSheetObject", 399)) return FollowRestOfPath(current_object_, desc);
  if (PartIs(part, "FlowSheetObject", 398)) {
    Viewable* object = current_object_;
    if (object != nullptr && dynamic_cast<FlowSheet*>(object) != nullptr &&
        object->OwnerViewable() != nullptr) {
      object = object->OwnerViewable();
    }
    return FollowRestOfPath(object, desc);
  }
  if (PartIs(part, "FluidPkgOwner", 300)) {
    int k = 0;
    const int wanted = PartIndex(part);
    for (SolvableObject* owner : fluid_pkg_owners_.ToVector()) {
      if (owner != main_flowsheet_ && !owner->IsA(type_names::kTemplateBaseOp)) continue;
      if (k++ == wanted) return FollowRestOfPath(owner, desc);
    }
    return nullptr;
  }
  if (PartIs(part, "Utility", 300)) return FollowRestOfPath(UtilityAt(PartIndex(part)), desc);
  if (PartIs(part, "NotesManager", 300)) return FollowRestOfPath(notes_manager_.get(), desc);
  if (SameNameNoCase(name.str(), "SimAdjMgr") || SameNameNoCase(name.str(), "SimAdjManager")) {
    return FollowRestOfPath(sim_adj_manager_.get(), desc);
  }
  return Viewable::AttachedObject(desc);
}

Text SimulationCase::AttachedName(const Viewable* object) {
  if (object == nullptr) return Text();
  if (object == this) return Text();
  if (object == main_flowsheet_) return "FlowSht.1";
  if (object == active_flowsheet_) return "FlowSht.301";
  if (object == find_scope_) return "FlowSht.300";
  if (object == import_export_flowsheet_) return "FlowSht.345";
  if (object == current_object_) return "FlowSheetObject.399";
  if (object == notes_manager_.get()) return "NotesManager.300";
  if (object == sim_adj_manager_.get()) return "SimAdjMgr";
  for (std::size_t i = 0; i < utilities_.size(); ++i) {
    if (utilities_[i].get() == object) return FormattedText("Utility.300.%d", static_cast<int>(i));
  }
  return Viewable::AttachedName(object);
}

bool SimulationCase::AttachObject(const VarDescription& desc, Viewable* object) {
  const MonikerPart& part = desc.FirstPart();
  if (PartIs(part, "FlowSheetObject", 399)) {
    if (current_object_ != nullptr) current_object_->RemoveDeathPostee(this);
    current_object_ = object;
    if (object != nullptr) object->AddDeathPostee(this);
    return true;
  }
  if (PartIs(part, "FlowSht", 300)) {
    if (auto* flowsheet = dynamic_cast<FlowSheet*>(object)) find_scope_ = flowsheet;
    return true;
  }
  return Viewable::AttachObject(desc, object);
}

// ---------------------------------------------------------------- commands

bool SimulationCase::Message(const Text& command) {
  Text rest = command;
  const Text word = rest.Token();
  auto is = [&](std::string_view name) { return SameNameNoCase(word.str(), name); };

  if (is("ResetCalcLevels")) {
    ResetCalcLevels();
    return true;
  }
  if (is("Create") || is("CreateAndView")) return UtilityMsgHandler(command);
  if (is("OptimizerDeleted") || is("DeleteDCS")) return true;
  if (is("SimAdjMan")) {
    GetSimAdjManager()->View();
    return true;
  }
  if (is("CaseUserVars")) {
    View("SimcaseUserVars");
    return true;
  }
  if (is("EnterBasis")) {
    if (Restricted()) {
      ErrorMsg("CaseAccessRestricted");
      return true;
    }
    EnterEnvironment(kEnvBasis, move_invisibly_);
    return true;
  }
  if (is("EnterOil")) {
    if (!Restricted() && environment_ == kEnvBasis) EnterEnvironment(kEnvOil, move_invisibly_);
    return true;
  }
  if (is("FindObject")) {
    if (environment_ != kEnvNone && environment_ != kEnvBasis && environment_ != kEnvOil) {
      find_scope_ = active_flowsheet_;
      View("FindObjectsView");
    }
    return true;
  }
  if (is("PushFindFilter")) {
    pushed_find_filter_ = find_filter_type_;
    if (const ObjectTypeInfo* type = FindObjectType(rest.Token().str())) find_filter_type_ = type;
    return true;
  }
  if (is("PopFindFilter")) {
    find_filter_type_ =
        pushed_find_filter_ != nullptr ? pushed_find_filter_ : FindObjectType("UnitOpFilterType");
    pushed_find_filter_ = nullptr;
    return true;
  }
  static constexpr std::pair<const char*, const char*> kSelectViews[] = {
      {"SelectWorksheet", "SelectWorksheetView"},
      {"SelectPFD", "SelectPFDView"},
      {"SelectSummary", "SelectSummaryView"},
      {"SelectCaseStudy", "SelectCaseStudyView"}};
  for (const auto& [select, view] : kSelectViews) {
    if (is(select)) {
      find_scope_ = active_flowsheet_;
      View(view);
      return true;
    }
  }
  if (is("ViewObject")) {
    ViewObjects();
    return true;
  }
  if (is("ViewNotesManager")) {
    ViewNotesManager();
    return true;
  }
  if (is("XmlReaderDefaults")) {
    auto options = std::make_unique<CaseReaderOptions>();
    options->SetFPInteractionData(true);
    options->SetIncludeColumnEstimates(true);
    reader_options_ = std::move(options);
    return true;
  }
  if (is("ExportFSOXML") || is("ImportFSOXML") || is("CancelFSOXML")) {
    fso_xml_mode_ = is("ExportFSOXML") ? 1 : is("ImportFSOXML") ? 2 : 0;
    return true;
  }
  if (is("TemplateInfo")) {
    if (template_info_) return true;
    if (ResponseMsg("MakeIntoTemplate?", kResponseYesNo) != kAnswerYes) return false;
    template_info_ = true;
    document_type_ = "TPL";
    return true;
  }
  return Viewable::Message(command);
}

bool SimulationCase::UtilityMsgHandler(Text command) {
  const Text word = command.Token();
  const Text type_text = command.Token();
  const ObjectTypeInfo* type = type_text.IsNumber()
                                   ? FindObjectTypeByNumber(static_cast<double>(type_text.MakeLong()))
                                   : FindObjectType(type_text.str());
  Viewable* utility = CreateUtility(type);
  if (utility == nullptr) return false;
  if (!command.IsEmpty()) {
    utility->Message(command);
  } else if (SameNameNoCase(word.str(), "CreateAndView")) {
    utility->View();
  }
  return true;
}

void SimulationCase::ResetCalcLevels() {
  int count = 0;
  for (SolvableObject* object : AllSolvableObjects()) {
    object->CalcLevel(object->DefaultCalcLevel());
    ++count;
  }
  TraceWarning(MessageText("Solver-ResetCalcLevels", count));
}

bool SimulationCase::ViewObjects() {
  const Text search = search_string_;
  search_string_.str().clear();
  if (search.IsEmpty()) {
    SendViewableMessage(this, "CloseView");
    return true;
  }
  if (main_flowsheet_ != nullptr) {
    if (FlowSheetObject* exact = main_flowsheet_->FindFlowObj(type_names::kFlowSheetObject, search, true)) {
      find_scope_ = exact->GetFlowSheet();
      SendViewableMessage(this, "CloseView");
      SendViewableMessage(this, "CloseView");
      exact->View();
      return true;
    }
  }
  const std::string& s = search.str();
  const bool leading = !s.empty() && s.front() == '*';
  const bool trailing = s.size() > 1 && s.back() == '*';
  bool found = false;
  if (leading || trailing) {
    std::string core = s.substr(leading ? 1 : 0);
    if (trailing && !core.empty() && core.back() == '*') core.pop_back();
    const bool only_stars = core.find_first_not_of('*') == std::string::npos;
    const Text wanted = Text(core).Upper();
    for (SolvableObject* object : AllSolvableObjects()) {
      const Text name = object->GetName().Upper();
      bool match = only_stars;
      if (!match && leading && trailing) match = name.Contains(wanted.str());
      if (!match && leading && !trailing) match = name.EndsWith(wanted.str());
      if (!match && !leading && trailing) match = name.StartsWith(wanted.str());
      if (!match) continue;
      if (!found) {
        SendViewableMessage(this, "CloseView");
        SendViewableMessage(this, "CloseView");
      }
      found = true;
      object->View();
    }
  }
  if (!found) ErrorMsg("NoObjectFind", search);
  return found;
}

}  // namespace vexor
