// FlowSheetObject: commands, object-inspector and matrix-view messages, variable sets and strip charts,
// correlations on the object's streams, the enumeration of the variable-set selection, the reaction-data
// accessors and the parameter-tree entries of the class.

#include <fmt/format.h>

#include <algorithm>

#include "case/simulation_case.h"
#include "core/cspec_info.h"
#include "core/object_inspector.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_services.h"
#include "framework/messages.h"
#include "framework/tasks.h"

namespace vexor {

namespace {

// How many turns "FindObjInPFD" gives the PFD, and then its icon, before it gives up.
constexpr int kPfdTurns = 25;

constexpr int kNoneVariableSet = -32767;
// Variable kinds above this one are offered in the variable-set selection.
constexpr int kListedVariableKind = 15;

// The definition of `moniker` among the variables of `type`; null when the type has no such variable.
const VariableDefinition* FindDefinition(const std::vector<VariableDefinition>& definitions,
                                         const Text& moniker) {
  const VarDescription wanted(moniker.str());
  if (wanted.IsEmpty()) return nullptr;
  for (const VariableDefinition& definition : definitions) {
    if (VarDescription(definition.moniker.str()).IsEqual(wanted)) return &definition;
  }
  return nullptr;
}

double Entry(const Viewable* set, const std::vector<double>& values, int count, int i) {
  if (set == nullptr || i < 0 || i >= count || static_cast<std::size_t>(i) >= values.size()) return kEmpty;
  return values[static_cast<std::size_t>(i)];
}

const char* const kPropertyColumns[7][2] = {
    {"Ratio", "PH"},
    {"Pressure", "Osmotic Pressure"},
    {"MolesPerMass", "Ionic Strength"},
    {"HeatCapacity", "Heat Capacity"},
    {"Viscosity", "Viscosity"},
    {"ElecConductivity", "Specific Electrical Conductivity"},
    {"MolarElecConductivity", "Molar Electrical Conductivity"},
};

constexpr const char* kStreamNameMoniker = "SolvableObject.304.[]:Name";

// The column object of the request, replaced by a new one when it is missing or of another kind.
MatrixViewColumn& ColumnOfKind(MatrixColumnRequest& request, MatrixViewColumn::Kind kind) {
  if (request.column_object == nullptr || request.column_object->kind != kind) {
    request.column_object = std::make_unique<MatrixViewColumn>();
    request.column_object->kind = kind;
  }
  return *request.column_object;
}

}  // namespace

// ---------------------------------------------------------------- reaction data

double FlowSheetObject::GetPercentConv(int i) const {
  return Entry(reaction_set_, reactions_.percent_conversions, reactions_.count, i);
}
double FlowSheetObject::GetEquilConstant(int i) const {
  return Entry(reaction_set_, reactions_.equilibrium_constants, reactions_.count, i);
}
double FlowSheetObject::GetEstimatedExtent(int i) const {
  return Entry(reaction_set_, reactions_.estimated_extents, reactions_.count, i);
}
void FlowSheetObject::SetEstimatedExtent(int i, double value) {
  if (reaction_set_ == nullptr || i < 0 || i >= reactions_.count ||
      static_cast<std::size_t>(i) >= reactions_.estimated_extents.size()) {
    return;
  }
  reactions_.estimated_extents[static_cast<std::size_t>(i)] = value;
}
double FlowSheetObject::GetRxnActualExtent(int i) const {
  return Entry(reaction_set_, reactions_.actual_extents, reactions_.count, i);
}
double FlowSheetObject::GetInflows(int i) const {
  return Entry(reaction_set_, reactions_.inflows, reactions_.component_count, i);
}
double FlowSheetObject::GetTotalRxnRates(int i) const {
  return Entry(reaction_set_, reactions_.total_rates, reactions_.component_count, i);
}
double FlowSheetObject::GetOutflows(int i) const {
  return Entry(reaction_set_, reactions_.outflows, reactions_.component_count, i);
}
double FlowSheetObject::GetGibbsFreeEnergy(int i) const {
  return Entry(reaction_set_, reactions_.gibbs_free_energies, reactions_.component_count, i);
}

bool FlowSheetObject::IsElectrolyteOp() const {
  return flowsheet_ != nullptr && IsElectrolytePackage(flowsheet_->GetFluidPkg());
}

// ---------------------------------------------------------------- variable sets and strip charts

bool FlowSheetObject::GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries) {
  if (desc.IsEmpty() || desc.HasObjectPart() || desc.Type() != kVarSelection || desc.Number() != 400) {
    return SolvableObject::GetEnumInfo(desc, entries);
  }
  const std::vector<TypeVariableSet>* sets = GetVarSetList(GetObjectTypeInfo());
  if (sets == nullptr) return SolvableObject::GetEnumInfo(desc, entries);
  const std::vector<VariableDefinition> definitions = GetObjectTypeInfo()->GetVariables();
  entries.clear();
  entries.push_back({kNoneVariableSet, Text("None")});
  for (std::size_t position = 0; position < sets->size(); ++position) {
    const TypeVariableSet& set = (*sets)[position];
    const bool listed = std::any_of(set.monikers.begin(), set.monikers.end(), [&](const Text& moniker) {
      const VariableDefinition* definition = FindDefinition(definitions, moniker);
      return definition != nullptr && definition->kind > kListedVariableKind;
    });
    if (listed) entries.push_back({static_cast<int>(position), set.name});
  }
  return true;
}

void FlowSheetObject::UseVariableSet() {
  strip_items_.clear();
  if (variable_set_ == kNoneVariableSet || variable_set_ < 0) return;
  const std::vector<TypeVariableSet>* sets = GetVarSetList(GetObjectTypeInfo());
  if (sets == nullptr || static_cast<std::size_t>(variable_set_) >= sets->size()) return;
  const std::vector<VariableDefinition> definitions = GetObjectTypeInfo()->GetVariables();
  for (const Text& moniker : (*sets)[static_cast<std::size_t>(variable_set_)].monikers) {
    if (FindDefinition(definitions, moniker) != nullptr) strip_items_.emplace_back(moniker.str());
  }
}

bool FlowSheetObject::CreateStripChart() {
  if (strip_items_.empty()) return false;
  SimulationCase* the_case = Case();
  Viewable* manager =
      the_case != nullptr ? the_case->AttachedObject(VarDescription("DataLoggerManager.300")) : nullptr;
  auto* maker = dynamic_cast<StripChartMaker*>(manager);
  if (maker == nullptr) return false;
  Viewable* chart = maker->NewStripChart(GetName() + "-DL");
  if (chart == nullptr) return false;
  for (const VarDescription& item : strip_items_) {
    DimInfo dims;
    if (item.NFlexDimensions() == 1 && item.GetPathDimensions(this, dims) && dims.NDims() > 0) {
      // One entry per index of the flexible dimension's current range.
      for (int index = dims.Lower(0); index <= dims.Upper(0); ++index) {
        VarDescription entry = item;
        entry.FillRunning(index);
        maker->AddStripChartItem(chart, this, entry);
      }
    } else {
      maker->AddStripChartItem(chart, this, item);
    }
  }
  maker->ShowStripChart(chart);
  return true;
}

// ---------------------------------------------------------------- correlations

void FlowSheetObject::SetCorrList(const std::vector<SolvableObject*>& streams) {
  for (SolvableObject* stream : streams) {
    if (stream == nullptr) continue;
    for (Viewable* correlation : stream->AttachedCorrelationList()) {
      if (correlation == nullptr) continue;
      if (std::find(corr_list_.begin(), corr_list_.end(), correlation) != corr_list_.end()) continue;
      corr_list_.push_back(correlation);
      correlation->AddDeathPostee(this);
    }
  }
}

double FlowSheetObject::getCorrValue(Viewable* stream, int k) {
  auto* solvable = dynamic_cast<SolvableObject*>(stream);
  if (solvable == nullptr || k < 0 || static_cast<std::size_t>(k) >= corr_list_.size()) {
    return kNoCorrelationValue;
  }
  Viewable* correlation = corr_list_[static_cast<std::size_t>(k)];
  const std::vector<Viewable*>& carried = solvable->AttachedCorrelationList();
  if (std::find(carried.begin(), carried.end(), correlation) == carried.end()) return kNoCorrelationValue;
  auto* evaluator = dynamic_cast<StreamCorrelation*>(correlation);
  if (evaluator == nullptr) return kEmpty;
  const Text result = evaluator->ResultDescription();
  if (result.IsEmpty()) return evaluator->EvaluateStreamCorrelation(stream, 3);
  return stream->Value(VarDescription(result.str()));
}

VariableType FlowSheetObject::GetCorrUnitType(int k) {
  if (k < 0 || static_cast<std::size_t>(k) >= corr_list_.size()) return kUnknownVariableType;
  return corr_list_[static_cast<std::size_t>(k)]->GetEDVarType(VarDescription(":ExtraData.550"));
}

VariableType FlowSheetObject::GetEDVarType(const VarDescription& desc) {
  if (!desc.IsEmpty() && !desc.HasObjectPart() && desc.Type() == kVarExtraData && desc.Number() == 460) {
    return GetCorrUnitType(desc.Offset(1));
  }
  return SolvableObject::GetEDVarType(desc);
}

// ---------------------------------------------------------------- commands

bool FlowSheetObject::Message(const Text& command) {
  Text rest = command;
  const Text word = rest.Token();
  // The argument follows the command word.
  const Text argument = rest.Token();
  if (word.EqualsNoCase("ErrorMsgCheckStopIntegrator")) {
    CheckStopIntegrator();
    return true;
  }
  if (word.EqualsNoCase("ViewRxn")) {
    if (argument.IsNumber() && reaction_set_ != nullptr) {
      const long n = argument.MakeLong();
      Viewable* reaction = reaction_set_->AttachedObject(VarDescription(fmt::format("Rxn.400.{}", n)));
      if (reaction != nullptr) return SendViewableMessage(reaction, "View");
    }
    // Otherwise as an unknown command.
  } else if (word.EqualsNoCase("ViewComp")) {
    if (!argument.IsNumber() || flowsheet_ == nullptr) return false;
    Viewable* package = flowsheet_->GetFluidPkg();
    Viewable* component =
        package != nullptr
            ? package->AttachedObject(VarDescription(fmt::format("Comp.400.{}", argument.MakeLong())))
            : nullptr;
    return component != nullptr && SendViewableMessage(component, "View");
  } else if (word.EqualsNoCase("View")) {
    TellAddInsOfView();
  } else if (word.EqualsNoCase("CreateStripChart")) {
    return CreateStripChart();
  } else if (word.EqualsNoCase("ImportExportFSOXML")) {
    HandleFSOXMLImportExport(this, true);
    return true;
  } else if (word.EqualsNoCase("FindObjInPFD")) {
    FindInPfd();
    return true;
  }
  // A view the case's access control forbids is refused.
  if (word.EqualsNoCase("View")) {
    SimulationCase* the_case = Case();
    if (the_case != nullptr && the_case->AttachedObject(VarDescription("CAccessControl.300")) != nullptr &&
        !the_case->CanViewObject(this)) {
      return false;
    }
  }
  return SolvableObject::Message(command);
}

void FlowSheetObject::TellAddInsOfView() {
  AddInBroadcaster* broadcaster = GetAddInBroadcaster();
  const AddInEvent* event = FindAddInEvent("OnFlowSheetDblClk");
  if (broadcaster == nullptr || event == nullptr) return;
  const ObjectTypeInfo* type = GetObjectTypeInfo();
  const Text type_name = type != nullptr ? type->Name() : Text();
  // Six entries, the first five the name of the object's type record.
  std::vector<Text> arguments(6);
  for (int i = 0; i < 5; ++i) arguments[static_cast<std::size_t>(i)] = type_name;
  broadcaster->Broadcast(event->identifier, arguments, OwnerDocument());
}

void FlowSheetObject::FindInPfd() {
  FlowSheet* sheet = flowsheet_;
  if (sheet == nullptr) return;
  SendViewableMessage(sheet, "CreatePFDNow");
  SendViewableMessage(sheet, "CreatePFDAndView");
  PfdView* pfd = FindPfdView(sheet);
  for (int turn = 0; pfd == nullptr && turn < kPfdTurns; ++turn) {
    WaitForTurn();
    pfd = FindPfdView(sheet);
  }
  if (pfd == nullptr) return;
  pfd->ClearSelection();
  // An object inside a column is shown by its column.
  Viewable* target = this;
  if (Viewable* owner = OwnerViewable(); owner != nullptr && owner->IsA("ColumnOpObject")) target = owner;
  Viewable* icon = pfd->FindIcon(target);
  for (int turn = 0; icon == nullptr && turn < kPfdTurns; ++turn) {
    WaitForTurn();
    icon = pfd->FindIcon(target);
  }
  if (icon == nullptr) return;
  pfd->SelectIcon(icon);
  pfd->ShowFullPFD();
}

bool FlowSheetObject::GenMessage(MessageInfo& info) {
  if (info.kind == kGenMessageObjectInspector && info.data != nullptr) {
    auto* inspector = static_cast<ObjectInspector*>(info.data);
    inspector->AddItem(
        {FindString("OI_FindInPFD"), FindString("OI_FindInPFDFlyBy"), Text(":"), Text("FindObjInPFD")});
    SolvableObject::GenMessage(info);
    return true;
  }
  if (info.kind == kGenMessageMatrixColumn && info.data != nullptr) {
    auto* request = static_cast<MatrixColumnRequest*>(info.data);
    const int k = request->column;
    if (info.text.EqualsNoCase("ElectrolyteAqueousProperty") && k >= 0 && k < 8) {
      if (k == 0) {
        MatrixViewColumn& column = ColumnOfKind(*request, MatrixViewColumn::Kind::kText);
        column.label = "Stream Name";
        column.moniker = kStreamNameMoniker;
      } else {
        MatrixViewColumn& column = ColumnOfKind(*request, MatrixViewColumn::Kind::kNumeric);
        column.label = kPropertyColumns[k - 1][1];
        column.moniker = fmt::format("SolvableObject.304.[]/FluidPhase.503/Substance.100:{}.300",
                                     kPropertyColumns[k - 1][0]);
      }
      return true;
    }
    if (info.text.EqualsNoCase("ElectrolyteAqueousComposition")) {
      const auto* source = dynamic_cast<const ElectrolyteSpeciesSource*>(GetFluidPkg());
      const std::vector<Text>* species = source != nullptr ? source->TrueSpecies() : nullptr;
      if (species == nullptr || k < 0 || static_cast<std::size_t>(k) > species->size()) return false;
      if (k == 0) {
        MatrixViewColumn& column = ColumnOfKind(*request, MatrixViewColumn::Kind::kText);
        column.label = "True Species";
        column.moniker = kStreamNameMoniker;
        column.bold = true;
      } else {
        MatrixViewColumn& column = ColumnOfKind(*request, MatrixViewColumn::Kind::kNumeric);
        column.label = (*species)[static_cast<std::size_t>(k - 1)];
        column.moniker =
            fmt::format("SolvableObject.304.[]/FluidPhase.503/Substance.100:MoleFraction.300.{}", k - 1);
      }
      return true;
    }
  }
  return SolvableObject::GenMessage(info);
}

// ---------------------------------------------------------------- parameter trees

bool FlowSheetObject::ConstructParams(CSpecInfo& spec) {
  SolvableObject::ConstructParams(spec);
  spec.AddBoolean("isDynInitialized", pf_dyn_initialized_ ? 1.0 : 0.0);
  spec.AddBoolean("failedToInit", failed_to_init_ ? 1.0 : 0.0);
  return true;
}

bool FlowSheetObject::InitFrom(CSpecInfo& spec) {
  SolvableObject::InitFrom(spec);
  unsigned char flag = 0;
  if (spec.GetBoolean("isDynInitialized", flag)) pf_dyn_initialized_ = flag != 0;
  if (spec.GetBoolean("failedToInit", flag)) failed_to_init_ = flag != 0;
  return true;
}

}  // namespace vexor
