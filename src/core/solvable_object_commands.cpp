// SolvableObject: text commands and the object's own variables.

#include <cmath>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/object_inspector.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/tasks.h"
#include "framework/user_variables.h"

namespace vexor {

namespace {

// True when the description names the object's own variable `name`.`number`.
bool Names(const VarDescription& desc, std::string_view name, int number) {
  return !desc.HasObjectPart() && desc.VariableIs(name) && desc.Number() == number;
}

// Upper bound of give-way rounds while a deletion waits for the solver. The solver runs on the caller's
// stack, so a deletion requested from inside a solve cannot wait for the solve to move on: it stops
// waiting once giving way changes nothing.
constexpr int kMaxDeleteWaitRounds = 1000;

}  // namespace

bool SolvableObject::Message(const Text& command) {
  const std::string& word = command.str();
  auto is = [&word](std::string_view name) { return SameNameNoCase(word, name); };
  if (is("Ignore") || is("Restore")) {
    if (!(IsA(type_names::kFlowSheetObject) && IntegratorRunning())) {
      if (is("Ignore")) {
        Ignore();
      } else {
        Restore();
      }
    }
    return true;
  }
  if (is("Solve")) {
    if (FlowSheetSolver* solver = Solver()) solver->SolveTask();
    return true;
  }
  if (is("ReadyToRun")) {
    DoneBuilding(true);
    return true;
  }
  if (is("Delete")) return DeleteCommand();
  if (is("StartMultipleDelete")) {
    multiple_delete_ = true;
    return true;
  }
  if (is("EndMultipleDelete")) {
    multiple_delete_ = false;
    return true;
  }
  if (is("HBM")) {
    HasBeenModified(true, true);
    return true;
  }
  return SimulationObject::Message(command);
}

bool SolvableObject::DeleteCommand() {
  SimulationCase* the_case = Case();
  if (the_case != nullptr &&
      !the_case->AllowCreateDelete(GetObjectTypeInfo(), true, OwnerViewable(type_names::kFlowSheet))) {
    ErrorMsg("NotAllowedInRuntimeVexor");
    return true;
  }
  if (GetConfigData("AskDelete", false) && !multiple_delete_) {
    if (ResponseMsg("DeleteSO?", kResponseYesNo, GetName()) != kAnswerYes) return false;
  }
  SetBeingRemoved(true);
  FlowSheetSolver* solver = Solver();
  if (solver != nullptr && solver->CurrentOper() != nullptr) {
    solver->AddObjectWaitingToDelete();
    for (int round = 0; round < kMaxDeleteWaitRounds; ++round) {
      SolvableObject* current = solver->CurrentOper();
      if (current == nullptr) break;
      bool found = current == this || WillBeNotified(current);
      if (!found && current->IsA(type_names::kFlowSheet)) {
        for (const AttachedOper& entry : attached_opers_.Entries()) {
          if (entry.object == nullptr || !entry.object->IsA(type_names::kBoundaryStreamInfo)) continue;
          if (entry.object->HasDistantOwner(current)) found = true;
        }
      }
      if (!found) break;
      WaitForTurn(0);
      if (solver->CurrentOper() == current) break;  // giving way changed nothing
    }
    solver->RemoveObjectWaitingToDelete();
  }
  return SimulationObject::Message(Text("Delete"));
}

// ---------------------------------------------------------------- variables

ProcessVariable* SolvableObject::Variable(const VarDescription& desc) {
  if (desc.HasObjectPart()) {
    if (desc.VariablePart().IsEmpty()) return nullptr;
    Viewable* attached = AttachedObject(desc);
    if (attached == nullptr || attached == this) return nullptr;
    Viewable* solvable = attached->CastToClassType("SolvableObject");
    if (solvable == nullptr) return nullptr;
    return static_cast<SolvableObject*>(solvable)->Variable(desc.GetVariablePart());
  }
  UserVariable* user_variable = FindUserVariableFromMoniker(desc);
  if (user_variable == nullptr || user_variable->ContainedSolverVariableCount() == 0) return nullptr;
  int index = desc.FirstIndex();
  if (index == VarDescription::kNoOffset) index = 0;
  if (index < 0 || index >= user_variable->ContainedSolverVariableCount()) return nullptr;
  SolverVariable* variable = user_variable->GetContainedSolverVariable(index);
  return variable ? variable->AsProcessVariable() : nullptr;
}

double SolvableObject::Value(const VarDescription& desc) {
  if (ProcessVariable* variable = Variable(desc)) {
    const bool extra_low = desc.VariableIs("ExtraData") && desc.Number() >= 0 && desc.Number() <= 5;
    if (desc.VarDescType() == VarDescription::kKindObject || extra_low) return SimulationObject::Value(desc);
    return variable->Value(0);
  }
  if (Names(desc, "Ignored", 300)) return ignored_ ? 1.0 : 0.0;
  if (Names(desc, "Ignored", 301)) return ignored_ ? 0.0 : 1.0;
  if (Names(desc, "CalcLevel", 300)) return calc_level_;
  if (Names(desc, "ExtraData", 531)) return selected_correlation_index_;
  if (!desc.HasObjectPart() && desc.VariableIs("Boolean")) {
    const int n = NumAttachedCorrelations();
    const int selected = selected_correlation_index_;
    switch (desc.Number()) {
      case 300:
        return done_building_ ? 1.0 : 0.0;
      case 301:
        return connection_listing_ ? 1.0 : 0.0;
      case 321:
        return InDynamicMode() ? 1.0 : 0.0;
      case 15:
        return IntegratorRunning() ? 0.0 : 1.0;
      case 531:
        return n >= 2 && selected >= 1 && selected < n ? 1.0 : 0.0;
      case 532:
        return n >= 2 && selected > 1 ? 1.0 : 0.0;
      case 533:
        return n >= 2 ? 1.0 : 0.0;
      case 534:
      case 537:
        return n >= 1 && selected > 0 ? 1.0 : 0.0;
      case 535:
      case 536:
        return n >= 1 ? 1.0 : 0.0;
      case 538:
        return NumAttachedPlotCorrelations() >= 1 ? 1.0 : 0.0;
      default:
        break;
    }
  }
  return SimulationObject::Value(desc);
}

void SolvableObject::Specify(const VarDescription& desc, double value) {
  if (ProcessVariable* variable = Variable(desc)) {
    if (FindUserVariableFromMoniker(desc) == nullptr) variable->Specify(value, false);
    SimulationObject::Specify(desc, value);
    return;
  }
  if (Names(desc, "Ignored", 300) || Names(desc, "Ignored", 301)) {
    const bool restore = Names(desc, "Ignored", 300) ? value == 0.0 : value == 1.0;
    Message(Text(restore ? "Restore" : "Ignore"));
    if (Names(desc, "Ignored", 300)) GetViewableStatus();
    if (DynamicFlowSheetSolver* dyn = DynamicSolver()) dyn->SequenceNeedsRebuild();
    SimulationObject::Specify(desc, value);
    return;
  }
  if (Names(desc, "CalcLevel", 300)) {
    FlowSheetSolver* solver = Solver();
    if (solver != nullptr && solver->IsSolving()) return;
    // A value that is not a number leaves the level as it is.
    if (std::isnan(value)) return;
    double clamped = value;
    if (clamped < 1.0) clamped = 1.0;
    if (clamped > static_cast<double>(kMaxCalcLevel)) clamped = static_cast<double>(kMaxCalcLevel);
    CalcLevel(static_cast<int>(std::trunc(clamped)));
    SimulationObject::Specify(desc, value);
    return;
  }
  if (Names(desc, "Boolean", 300)) {
    DoneBuilding(value > 0.0);
    SimulationObject::Specify(desc, value);
    return;
  }
  if (Names(desc, "Boolean", 301)) {
    connection_listing_ = std::isfinite(value) && static_cast<long long>(value) != 0;
    return;
  }
  if (Names(desc, "ExtraData", 531)) {
    if (std::isfinite(value) && std::fabs(value) < 2147483647.0)
      selected_correlation_index_ = static_cast<int>(value);
    return;
  }
  SimulationObject::Specify(desc, value);
}

Text SolvableObject::TextValue(const VarDescription& desc) {
  if (Names(desc, "UnitOpCorrSetName", 530)) return correlation_set_name_;
  return SimulationObject::TextValue(desc);
}

void SolvableObject::VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) {
  if (Names(desc, "FluidPkg", 300) || Names(desc, "FluidPkg", 400)) {
    // The package is inherited inside column, mass-balance and (later) electrolyte flowsheets.
    Viewable* owner = OwnerViewable();
    if (!IsA(type_names::kTemplateBaseOp) && !IsA(type_names::kFlowSheet) && owner != nullptr &&
        owner->IsA(type_names::kFlowSheet)) {
      const Viewable* flowsheet_owner = owner->OwnerViewable();
      if (owner->IsA(type_names::kColumnFlowSheet) ||
          (flowsheet_owner != nullptr && flowsheet_owner->IsA(type_names::kMassBalOp))) {
        state = kModifyCalculated;
        return;
      }
    }
    SimulationCase* the_case = Case();
    if (the_case != nullptr && (the_case->DynamicFlag() || the_case->SimCaseDynamic()) &&
        IntegratorRunning()) {
      state = kModifyCalculated;
      return;
    }
    state = GetFluidPkgVar().HowCalculated().default_value != 0 ? kModifyDefault : kModifySpecified;
    return;
  }
  SimulationObject::VariableStatus(desc, state, extra);
}

bool SolvableObject::CanModifyVariable(const VarDescription& desc) {
  if (ProcessVariable* variable = Variable(desc)) return variable->CanSpecifyNow();
  if (!desc.HasObjectPart() && desc.VariableIs("View")) {
    // Views are changed in the build environments only.
    SimulationCase* the_case = Case();
    const int environment = the_case != nullptr ? the_case->Environment() : 0;
    return environment == 1 || environment == 3;
  }
  return SimulationObject::CanModifyVariable(desc);
}

Viewable* SolvableObject::CalculatedBy(const VarDescription& desc) {
  if (IsA(type_names::kFlowSheetObject)) {
    if (ProcessVariable* variable = Variable(desc)) return variable->CalculatedBy();
  }
  return nullptr;
}

bool SolvableObject::GenMessage(MessageInfo& info) {
  if (info.kind == kGenMessageObjectInspector && info.data != nullptr && !IsA(type_names::kFlowSheet)) {
    auto* inspector = static_cast<ObjectInspector*>(info.data);
    inspector->AddItem({FindString("OI_Connections"), FindString("OI_ConnectionsFlyBy"), Text(":"),
                        Text("View LogicalConnectionsView")});
    return true;
  }
  return SimulationObject::GenMessage(info);
}

}  // namespace vexor
