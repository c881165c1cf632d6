#include "core/solvable_object.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/process_variable.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/name_compare.h"
#include "framework/plot_parameters.h"
#include "framework/questions.h"
#include "framework/user_variables.h"

namespace vexor {

namespace {

bool StoreSolvableObjectData(Viewable& object, BinaryFile& file) {
  return static_cast<SolvableObject&>(object).StoreClassData(file);
}
bool RecallSolvableObjectData(Viewable& object, BinaryFile& file) {
  return static_cast<SolvableObject&>(object).RecallClassData(file);
}
bool CheckSolvableObjectPointers(Viewable& /*object*/) { return true; }
bool SolvableObjectRecallFixUp(Viewable& object) {
  return static_cast<SolvableObject&>(object).RecallFixUp();
}

const ObjectTypeInfo kSolvableObjectType({.name = type_names::kSolvableObject,
                                          .class_name = "SolvableObject",
                                          .parent = type_names::kSimulationObject,
                                          .tag = "solvable",
                                          .revision = SolvableObject::kStoreRevision,
                                          .supports = {type_names::kFluidPkgOwner},
                                          .store = &StoreSolvableObjectData,
                                          .recall = &RecallSolvableObjectData,
                                          .check_recalled_pointers = &CheckSolvableObjectPointers,
                                          .recall_fix_up = &SolvableObjectRecallFixUp});

bool IsSolvable(Viewable* object) {
  return object != nullptr && object->CastToClassType("SolvableObject") != nullptr;
}

}  // namespace

SolvableObject* SolvableObject::erase_target_ = nullptr;
SolvableObject* SolvableObject::on_behalf_of_ = nullptr;
bool SolvableObject::dynamic_mode_value_ = false;
bool SolvableObject::multiple_delete_ = false;
bool SolvableObject::connection_listing_ = false;

// ---------------------------------------------------------------- AttachedOpers

AttachedOper* AttachedOpers::Find(const SolvableObject* object) {
  auto it = index_.find(object);
  return it == index_.end() ? nullptr : &*it->second;
}

const AttachedOper* AttachedOpers::Find(const SolvableObject* object) const {
  auto it = index_.find(object);
  return it == index_.end() ? nullptr : &*it->second;
}

void AttachedOpers::Append(SolvableObject* object, bool passive, std::uint32_t refs) {
  entries_.push_back(AttachedOper{object, passive, refs});
  index_[object] = std::prev(entries_.end());
}

bool AttachedOpers::Remove(const SolvableObject* object) {
  auto it = index_.find(object);
  if (it == index_.end()) return false;
  entries_.erase(it->second);
  index_.erase(it);
  return true;
}

void AttachedOpers::RemoveHead() {
  if (entries_.empty()) return;
  index_.erase(entries_.front().object);
  entries_.pop_front();
}

void AttachedOpers::Clear() {
  entries_.clear();
  index_.clear();
}

// ---------------------------------------------------------------- construction

const ObjectTypeInfo& SolvableObject::Type() { return kSolvableObjectType; }

SolvableObject::SolvableObject(Viewable* owner, const ObjectTypeInfo& type) : SimulationObject(owner, type) {
  if (SimulationCase* the_case = Case()) {
    the_case->HasBuildCreatedIn(CreationBuild());
    the_case->AddFPO(this);
  }
  GetFluidPkgVar().InitParent(this);
  store_fluid_pkg_ = true;
}

SolvableObject::SolvableObject(ObjectInstanceInfo& info) : SimulationObject(info) {
  if (SimulationCase* the_case = Case()) the_case->AddFPO(this);
  GetFluidPkgVar().InitParent(this);
}

SolvableObject::~SolvableObject() {
  SimulationCase* the_case = Case();
  // 1. Off every solver's lists.
  if (the_case != nullptr) FlowSheetSolver::DeleteFromStacksOf(this, the_case->Solvers());
  // 2. No longer a fluid-package owner.
  if (the_case != nullptr && !IsA(type_names::kSpreadSheetCell)) the_case->RemoveFPO(this);
  // Everything that refers to this object hears of its death while the object is still whole.
  AnnounceDeath();
  // 3. The notification list goes.
  for (const AttachedOper& entry : attached_opers_.Entries()) {
    if (entry.object != nullptr) {
      RemoveDeathPostee(entry.object);
      entry.object->RemoveDeathPostee(this);
    }
  }
  attached_opers_.Clear();
  // 4. Results that depended on the object are recalculated.
  if (!IsA(type_names::kFlowSheet)) {
    if (FlowSheetSolver* solver = Solver()) solver->SolveTask();
  }
  // 5. The derived lists go with the object; the notifications are removed.
  streams_.clear();
  material_feeds_.clear();
  energy_feeds_.clear();
  material_products_.clear();
  energy_products_.clear();
  RemoveNotifications();
}

// ---------------------------------------------------------------- solver access

FlowSheetSolver* SolvableObject::Solver() const {
  SimulationCase* the_case = Case();
  return the_case ? the_case->ActiveSolver() : nullptr;
}

void SolvableObject::PushCalculateStack() {
  if (FlowSheetSolver* solver = Solver()) solver->PushCalculateStack(this);
}

void SolvableObject::PushForgetStack() {
  if (FlowSheetSolver* solver = Solver()) solver->PushForgetStack(this);
}

void SolvableObject::VariableCalculated(bool /*flag*/) {
  if (Case() == nullptr) return;
  if (FlowSheetSolver* solver = Solver()) solver->PushCalcStatusStack(this);
}

void SolvableObject::VariableSpecified(bool forget) { HasBeenModified(forget, true); }

void SolvableObject::EndSpec() {
  if (SimulationCase* the_case = Case()) the_case->EndSpec();
}

// ---------------------------------------------------------------- HasBeenModified

void SolvableObject::HasBeenModified(bool forget, bool calculate) {
  SimulationCase* the_case = Case();
  if (the_case == nullptr) return;
  FlowSheetSolver* solver = Solver();
  if (solver == nullptr || the_case->BeingDeleted()) return;
  the_case->HasBeenModified();

  SolvableObject* current = solver->CurrentOper();
  const bool spec_in_progress = the_case->SpecInProgress();
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  if (dyn != nullptr && dyn->DynamicMode()) {
    if (dyn->IntegratorRunning()) return;
    GetViewableStatus();
    for (const AttachedOper& entry : attached_opers_.Entries()) {
      if (entry.object == nullptr || entry.passive) continue;
      if (entry.object == current && !spec_in_progress) continue;
      entry.object->GetViewableStatus();
    }
    if (Viewable* hydraulics = OwnerViewable(type_names::kComHydraulicOp)) hydraulics->GetViewableStatus();
  } else {
    if (calculate) {
      if (forget) PushForgetStack();
      if (!IsIgnored()) PushCalculateStack();
    }
    for (const AttachedOper& entry : attached_opers_.Entries()) {
      SolvableObject* object = entry.object;
      if (object == nullptr) continue;
      if (object == current && !spec_in_progress) continue;
      if (object->BeingDeleted()) continue;
      if (object->Solver() == nullptr || entry.passive) continue;
      object->PushCalculateStack();
      if (forget) object->PushForgetStack();
      // Utilities, spreadsheet cells and logical operations attached to the dependant are queued too,
      // whatever their entries' passive flags; the walk goes no deeper.
      for (const AttachedOper& second : object->attached_opers_.Entries()) {
        SolvableObject* next = second.object;
        if (next == nullptr) continue;
        if (!next->IsA(type_names::kUtility) && !next->IsA(type_names::kSpreadSheetCell) &&
            !next->IsA(type_names::kLogicalOp)) {
          continue;
        }
        if (next->Solver() == nullptr) continue;
        next->PushCalculateStack();
        next->PushForgetStack();
      }
    }
  }
  if (spec_in_progress) solver->ResetSolver();
}

// ---------------------------------------------------------------- notification list

void SolvableObject::NotifyOfChange(SolvableObject* other, bool passive, bool /*flag*/) {
  if (other == nullptr) return;
  AttachmentsChanged();
  other->AttachmentsChanged();
  if (AttachedOper* entry = attached_opers_.Find(other)) {
    ++entry->refs;
    if (entry->passive != passive) ErrorMsg("ConflictNotifyOfChange", other->GetName(), GetName());
    return;
  }
  attached_opers_.Append(other, passive);
  // Each side hears of the other's death, so that no entry or connection outlives its object.
  AddDeathPostee(other);
  other->AddDeathPostee(this);
}

bool SolvableObject::DoNotNotify(SolvableObject* other) {
  AttachmentsChanged();
  if (IsSolvable(other)) other->AttachmentsChanged();
  SimulationCase* the_case = Case();
  const bool dynamics = the_case != nullptr && the_case->Dynamic();
  AttachedOper* entry = attached_opers_.Find(other);
  if (entry == nullptr) {
    if (other != nullptr &&
        (other->IsA(type_names::kLogicalOp) || other->IsA(type_names::kSpreadSheetCell)) && !dynamics) {
      EraseVar(other);
    }
    return false;
  }
  if (!dynamics) EraseVar(other);
  // EraseVar may have changed the list.
  entry = attached_opers_.Find(other);
  if (entry != nullptr) {
    if (entry->refs <= 1 || other->BeingDeleted()) {
      attached_opers_.Remove(other);
      if (!other->WillBeNotified(this)) {
        RemoveDeathPostee(other);
        other->RemoveDeathPostee(this);
      }
    } else {
      --entry->refs;
    }
  }
  // A material stream calculated by `other` (not a utility) is recalculated.
  if (IsA(type_names::kMaterialStream) && !other->IsA(type_names::kUtility) && AreYouCalcedByThisOp(other)) {
    HasBeenModified(true, true);
  }
  return true;
}

std::uint32_t SolvableObject::AttachedOpNRefs(const SolvableObject* other) const {
  const AttachedOper* entry = attached_opers_.Find(other);
  return entry ? entry->refs : 0;
}

SolvableObject* SolvableObject::GetAttachedObject(const ObjectTypeInfo* type, int n) const {
  int found = 0;
  for (const AttachedOper& entry : attached_opers_.Entries()) {
    if (entry.object == nullptr || !entry.object->IsA(type)) continue;
    if (found++ == n) return entry.object;
  }
  return nullptr;
}

SolvableObject* SolvableObject::GetAttachedObject(std::string_view type_name, int n) const {
  return GetAttachedObject(FindObjectType(type_name), n);
}

// ---------------------------------------------------------------- ignore, restore, forget

void SolvableObject::Ignore() {
  if (ignored_) return;
  ignored_ = true;
  HasBeenModified(true, true);
}

void SolvableObject::Restore() {
  if (!ignored_) return;
  ignored_ = false;
  HasBeenModified(true, true);
}

void SolvableObject::Forget(bool forced, bool propagate) {
  if (BeingDeleted()) return;
  SimulationCase* the_case = Case();
  if (the_case != nullptr && (the_case->IsStoringOrRecalling() || the_case->DoingOldStyleRecall())) return;
  const bool was_ignored = IsIgnored();
  Ignore();
  FlowSheetSolver* solver = Solver();
  if (solver != nullptr && solver->IsActive()) {
    if (!solver->Forget(forced, propagate)) solver->ShutDownSolver(true);
  }
  if (!was_ignored) Restore();
}

void SolvableObject::AllDone(bool done) {
  all_done_ = done;
  if (FlowSheetSolver::SessionSwitches().trace_all_done) {
    if (FlowSheetSolver* solver = Solver()) {
      char line[256];
      std::snprintf(line, sizeof line,
                    done ? "%-20s\t\t--AllDone->\t\tTRUE\n" : "%-20s\t\t--AllDone->\t\tFALSE\n",
                    GetName().c_str());
      solver->SolverLogTrace(line);
    }
  }
}

void SolvableObject::DoneBuilding(bool done) {
  if (done == done_building_) return;
  done_building_ = done;
  HasBeenModified(true, true);
}

// ---------------------------------------------------------------- erasing

namespace {

// Applies `funct` to the process variables held by the object's user variables.
void ApplyToUserVariables(SolvableObject& object, SolvableObject::VariableFunct funct) {
  for (const auto& user_variable : object.UserVariables()) {
    for (int i = 0; i < user_variable->ContainedSolverVariableCount(); ++i) {
      SolverVariable* variable = user_variable->GetContainedSolverVariable(i);
      ProcessVariable* process_variable = variable ? variable->AsProcessVariable() : nullptr;
      if (process_variable != nullptr) (object.*funct)(*process_variable);
    }
  }
}

// Sets a class-wide pointer for the duration of a walk and restores it afterwards.
class ScopedTarget {
 public:
  ScopedTarget(SolvableObject*& slot, SolvableObject* value) : slot_(slot), saved_(slot) { slot_ = value; }
  ~ScopedTarget() { slot_ = saved_; }
  ScopedTarget(const ScopedTarget&) = delete;
  ScopedTarget& operator=(const ScopedTarget&) = delete;

 private:
  SolvableObject*& slot_;
  SolvableObject* saved_;
};

}  // namespace

void SolvableObject::EraseVar(SolvableObject* calculator) {
  ScopedTarget target(erase_target_, calculator);
  ApplyToUserVariables(*this, &SolvableObject::EraseVarFunct);
  ApplyToVariables(&SolvableObject::EraseVarFunct);
}

void SolvableObject::Erase() {
  ApplyToObjects(&SolvableObject::EraseFunct);
  EraseVar(this);
}

void SolvableObject::EraseOnBehalfOf(SolvableObject* other) {
  {
    ScopedTarget target(on_behalf_of_, other);
    ApplyToObjects(&SolvableObject::EraseFor);
  }
  EraseVar(this);
}

void SolvableObject::ResetCalcStatus() {
  ApplyToUserVariables(*this, &SolvableObject::ResetCalcFunct);
  ApplyToVariables(&SolvableObject::ResetCalcFunct);
}

void SolvableObject::ResetSpecStatus() {
  ApplyToUserVariables(*this, &SolvableObject::ResetSpecFunct);
  ApplyToVariables(&SolvableObject::ResetSpecFunct);
}

void SolvableObject::EraseFunct(SolvableObject& object) { object.EraseVar(this); }
void SolvableObject::EraseFor(SolvableObject& object) { object.EraseVar(on_behalf_of_); }
void SolvableObject::EraseVarFunct(ProcessVariable& variable) { variable.Erase(erase_target_); }
void SolvableObject::DynEraseVarFunc(ProcessVariable& variable) {
  if (variable.IsKnown() && variable.IsSpecified()) return;
  variable.Specify(kEmpty, false);
}
void SolvableObject::ResetCalcFunct(ProcessVariable& variable) { variable.ResetCalcStatus(); }
void SolvableObject::ResetSpecFunct(ProcessVariable& variable) { variable.ResetSpecStatus(); }
void SolvableObject::NoNotifyFunct(SolvableObject& object) {
  if (!IsSolvable(&object)) return;
  object.DoNotNotify(erase_target_);
}
void SolvableObject::SetModeFunct(ProcessVariable& variable) { variable.DynamicMode(dynamic_mode_value_); }
void SolvableObject::ForcedErase(ProcessVariable& variable) { variable.ForcedErase(); }

bool SolvableObject::CheckCalcByFunct(ProcessVariable& variable) {
  FlowSheetSolver* solver = Solver();
  return solver != nullptr && variable.CalculatedBy() == solver->CurrentOper();
}

bool SolvableObject::CheckVarCalcBy(SolvableObject* object) {
  if (object == nullptr) return false;
  return object->VarCalcByCheck(&SolvableObject::CheckCalcByFunct, nullptr);
}

// ---------------------------------------------------------------- level and modes

void SolvableObject::CalcLevel(int level) {
  if (level == calc_level_) return;
  calc_level_ = level;
  if (IsA(type_names::kMaterialStream)) {
    for (const AttachedOper& entry : attached_opers_.Entries()) {
      if (entry.object != nullptr && entry.object->IsA(type_names::kUtility)) entry.object->CalcLevel(level);
    }
  }
}

void SolvableObject::DynamicMode(bool on) {
  bool saved = dynamic_mode_value_;
  if (!on && !IsA(type_names::kFlowSheetObject)) {
    dynamic_mode_value_ = true;
    ApplyToVariables(&SolvableObject::SetModeFunct);
  }
  dynamic_mode_value_ = on;
  ApplyToVariables(&SolvableObject::SetModeFunct);
  dynamic_mode_value_ = saved;
}

void SolvableObject::InitObjectDefaults() {
  InitFromDefaults();
  if (InDynamicMode()) {
    DynamicMode(true);
    return;
  }
  FlowSheetSolver* solver = Solver();
  if (solver != nullptr && solver->NeedsToRun()) solver->SolveTask();
}

void SolvableObject::PressureFlowEquationsChanged() {
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  if (Solver() != nullptr && dyn != nullptr) dyn->PressureFlowEquationsChanged();
  if (dyn == nullptr || !dyn->DynamicMode()) SimulEqnsChanged();
}

// ---------------------------------------------------------------- writing into attached objects

bool SolvableObject::CalculateVariable(const VarDescription& desc, double value) {
  Viewable* attached = AttachedObject(desc);
  if (attached == nullptr) return false;
  if (IsSolvable(attached)) {
    auto* object = static_cast<SolvableObject*>(attached->CastToClassType("SolvableObject"));
    VarDescription variable_part = desc.GetVariablePart();
    if (ProcessVariable* variable = object->Variable(variable_part)) {
      variable->Calculate(variable_part, value, kEmpty, kToleranceClassDefault, 0);
    } else {
      object->Specify(variable_part, value);
    }
    return true;
  }
  // Column and exchanger specifications, separation stages and black-oil substances answer through their
  // own classes.
  return false;
}

bool SolvableObject::DynamicCalculate(const VarDescription& desc, double value) {
  Viewable* attached = AttachedObject(desc);
  if (!IsSolvable(attached)) return false;
  attached->Specify(desc, value);
  return true;
}

// ---------------------------------------------------------------- removal

void SolvableObject::RemoveNotifications() {
  SetBeingRemoved(true);
  FlowSheetSolver* solver = Solver();
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  const bool flowsheet_object = IsA(type_names::kFlowSheetObject);
  const bool utility = IsA(type_names::kUtility);
  if ((flowsheet_object || utility) && solver != nullptr && dyn != nullptr) {
    if (dyn->IntegratorRunning()) {
      KillViews();
      dyn->Integrator()->StopIntegrator();
      ErrorMsg(flowsheet_object ? "TopologyChangeDyn" : "TopologyChangeDynUtil");
    }
    if (flowsheet_object) dyn->RemoveObject(this);
    dyn->SequenceNeedsRebuild();
    PressureFlowEquationsChanged();
  }
  {
    ScopedTarget target(erase_target_, this);
    ApplyToObjects(&SolvableObject::NoNotifyFunct);
  }
  while (AttachedOper* head = attached_opers_.Head()) {
    SolvableObject* object = head->object;
    if (object == nullptr || object->BeingDeleted()) {
      attached_opers_.RemoveHead();
      if (object != nullptr && !object->WillBeNotified(this)) {
        RemoveDeathPostee(object);
        object->RemoveDeathPostee(this);
      }
      continue;
    }
    const std::uint32_t refs = head->refs;
    object->DisconnectDeadObject(this);
    head = attached_opers_.Head();
    if (head != nullptr && head->object == object && head->refs == refs) DoNotNotify(object);
  }
  if (solver != nullptr) {
    if (solver->CurrentOper() == this) solver->ResetSolver();
    solver->DeleteFromAllStacks(this);
  }
}

void SolvableObject::DisconnectDeadObject(Viewable* dead) {
  if (dead != nullptr && dead == GetFluidPkg()) SetFluidPkg(nullptr);
  if (dead != nullptr && dead == cost_twin_) cost_twin_ = nullptr;
  if (dead != nullptr && dead == plot_view_) plot_view_ = nullptr;
  std::erase(correlations_, dead);
  std::erase(plot_correlations_, dead);
  if (dead != nullptr && dead != this) {
    if (Viewable* solvable = dead->CastToClassType("SolvableObject")) {
      DoNotNotify(static_cast<SolvableObject*>(solvable));
    }
  }
  Viewable::DisconnectDeadObject(dead);
}

void SolvableObject::DisconnectDeadObjectFromAllClientsViaOwner(Viewable* dead) {
  Viewable::DisconnectDeadObjectFromAllClientsViaOwner(dead);
  for (const AttachedOper& entry : attached_opers_.Entries()) {
    if (entry.object != nullptr) entry.object->RemoveSolvableNotificationViaOwner(this, dead);
  }
}

void SolvableObject::SynchronizeMonikerForAllClientsViaOwner(Viewable* object, const Text& moniker,
                                                             const Text& name) {
  Viewable::SynchronizeMonikerForAllClientsViaOwner(object, moniker, name);
  for (const AttachedOper& entry : attached_opers_.Entries()) {
    if (entry.object != nullptr)
      entry.object->SynchronizeSolvableMonikerViaOwner(this, object, moniker, name);
  }
}

Viewable* SolvableObject::CastToClassType(std::string_view class_name) {
  if (SameNameNoCase(class_name, "SolvableObject")) return this;
  return nullptr;
}

}  // namespace vexor
