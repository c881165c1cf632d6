#include "core/process_variable.h"

#include <fmt/format.h>

#include <cmath>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/object_manager.h"
#include "framework/tasks.h"
#include "framework/trace.h"

namespace vexor {

VEXOR_DEFINE_BLOCK_ALLOCATOR(ProcessVariable, 500)

namespace {

// Smallest tolerance a consistency test uses when a caller passes 0.
constexpr double kZeroTolerance = 1e-12;
// Specifications closer than this to the stored value change nothing.
constexpr double kSpecifyDeadBand = 1e-16;
// A relative test needs a stored value larger than this in magnitude; below it the test is absolute.
constexpr double kRelativeFloor = 1e-6;

}  // namespace

ProcessVariable& ProcessVariable::operator=(const ProcessVariable& other) {
  if (this == &other) return *this;
  value_ = other.value_;
  const std::uint8_t inconsistent = status_.inconsistent;
  status_ = other.status_;
  status_.inconsistent = inconsistent;
  owner_ = other.owner_;
  calc_by_ = other.calc_by_;
  desc_ = other.desc_;
  return *this;
}

bool ProcessVariable::CanCalculate() const {
  if (owner_ == nullptr) return false;
  FlowSheetSolver* solver = owner_->Solver();
  return solver != nullptr && solver->IsSolving();
}

void ProcessVariable::CalculateValue(double value) {
  if (InDynamicMode()) {
    DynCalc(value);
    return;
  }
  Calculate(value, kEmpty, kToleranceClassDefault);
}

int ProcessVariable::GetModifyState() const {
  if (status_.specified == 0) return kModifyCalculated;
  return status_.default_value == 1 ? kModifyDefault : kModifySpecified;
}

void ProcessVariable::SetModifyState(int state) {
  if (status_.specified != 1) return;
  switch (state) {
    case kModifyCalculated:
      status_.specified = 0;
      break;
    case kModifySpecified:
    case kModifySpecifiedStored:
      status_.specified = 1;
      break;
    case kModifyDefault:
    case kModifyEstimate:
      status_.default_value = 1;
      break;
    default:
      break;
  }
}

void ProcessVariable::Init(SolvableObject* owner, const VarDescription& desc, std::uint8_t dynamic_only,
                           VariableType var_type) {
  desc_ = desc;
  var_type_ = var_type;
  Init(owner, dynamic_only);
}

void ProcessVariable::Init(SolvableObject* owner, std::uint8_t dynamic_only) {
  value_ = kEmpty;
  // Byte 0: the default mark kept, specified 1, not known, not fresh. Byte 1: the dynamic-only mark only.
  status_.specified = 1;
  status_.known = 0;
  status_.fresh = 0;
  status_.initialised = 0;
  status_.integrated = 0;
  status_.ss_spec = 0;
  status_.dynamic_only = dynamic_only & 3;
  owner_ = owner;
  calc_by_ = nullptr;
}

void ProcessVariable::InitParent(SolvableObject* owner, std::uint8_t dynamic_only) {
  InitParent(owner);
  status_.dynamic_only = dynamic_only & 3;
}

void ProcessVariable::SetVarDescOffset(int offset0, int offset1, int offset2) {
  desc_.SetOffset(0, offset0);
  desc_.SetOffset(1, offset1);
  desc_.SetOffset(2, offset2);
}

SimulationCase* ProcessVariable::Case() const { return owner_ ? owner_->Case() : nullptr; }

bool ProcessVariable::SolverInDynamicMode(const FlowSheetSolver* solver) {
  return solver != nullptr && solver->InDynamicMode();
}

bool ProcessVariable::InDynamicMode() const { return owner_ != nullptr && owner_->InDynamicMode(); }

double ProcessVariable::Value(std::uint8_t /*flag*/) const { return VisibleValue(value_, status_, calc_by_); }

double ProcessVariable::VisibleValue(double stored, const CalcStatus& status,
                                     const SolvableObject* calc_by) const {
  if (owner_ == nullptr) return stored;
  SimulationCase* the_case = owner_->Case();
  // No case: no solver can be forgetting.
  if (the_case == nullptr) return stored;
  FlowSheetSolver* solver = the_case->RealActiveSolver();
  if (solver == nullptr || solver->BeingDeleted()) {
    FlowSheetSolver* own = owner_->Solver();
    FlowSheetSolver* main = the_case->MainSolver();
    if (own != nullptr && !own->BeingDeleted()) {
      solver = own;
    } else if (main != nullptr && !main->BeingDeleted()) {
      solver = main;
    } else {
      // No solver at all: nothing is being forgotten, so the stored value stands.
      return stored;
    }
    the_case->SetRealActiveSolver(solver);
  }
  if (!solver->Forgetting()) return stored;
  if (calc_by != nullptr && calc_by->BeingDeleted()) return kEmpty;
  if (status.fresh == 0) {
    if (calc_by == nullptr) return stored;
    if (calc_by != solver->CurrentOper() && !calc_by->IsIgnored()) return stored;
  }
  return solver->InDynamicMode() ? stored : kEmpty;
}

void ProcessVariable::Specify(double value, bool force) {
  if (status_.specified != 0 && std::fabs(value - value_) <= kSpecifyDeadBand && !force) return;
  FlowSheetSolver* solver = owner_ ? owner_->Solver() : nullptr;
  value_ = value;
  calc_by_ = nullptr;
  status_.default_value = 0;
  status_.specified = 1;
  status_.fresh = 1;
  if (IsEmpty(value)) {
    status_.known = 0;
    status_.ss_spec = 0;
  } else {
    if (status_.known == 0) status_.ss_spec = 1;
    status_.known = 1;
  }
  if (solver != nullptr) {
    const bool dynamic = SolverInDynamicMode(solver);
    if (!(status_.dynamic_only != 0 && !dynamic) && owner_ != nullptr) {
      owner_->VariableSpecified(true);
      if (!dynamic) {
        owner_->AllDone(false);
        solver->RestartSolver(true);
        SimulationCase* the_case = solver->Case();
        if (the_case != nullptr && the_case->RealActiveSolver() != nullptr) {
          the_case->RealActiveSolver()->RestartSolver(true);
        }
      }
    }
  }
  ValueChanged();
  status_.integrated = 0;
}

void ProcessVariable::SpecifyDefault(double value) {
  Specify(value, false);
  HasDefaultValue(1);
}

void ProcessVariable::Calculate(const VarDescription& desc, double value, double tolerance, int check_type,
                                std::uint8_t /*flag*/) {
  CalculateChannel(desc, value, tolerance, check_type, Channel{value_, status_, calc_by_}, false);
}

void ProcessVariable::CalculateChannel(const VarDescription& desc, double value, double tolerance,
                                       int check_type, Channel channel, bool second, bool traces) {
  if (chkbrk() == kUserBreak) {
    if (owner_ != nullptr) {
      if (FlowSheetSolver* own = owner_->Solver()) own->ShutDownSolver(true);
    }
    return;
  }
  if (IsEmpty(value) || owner_ == nullptr || owner_->IsIgnored() || channel.status.dynamic_only != 0) return;
  CalcStatus& status = channel.status;
  SolvableObject*& calc_by = channel.calc_by;
  double& stored = channel.value;
  const bool was_inconsistent = status.inconsistent != 0;
  status.inconsistent = 0;

  const VariableType type = desc.Type();
  if (IsEmpty(tolerance)) tolerance = EffectiveTolerance(tolerance, type);
  if (tolerance == 0.0) tolerance = kZeroTolerance;
  const ToleranceCheckType check = EffectiveCheckType(check_type, type);

  SimulationCase* the_case = owner_->Case();
  FlowSheetSolver* solver = the_case ? the_case->RealActiveSolver() : nullptr;
  if (solver == nullptr) {
    solver = owner_->Solver();
    if (the_case != nullptr) the_case->SetRealActiveSolver(solver);
  }
  const bool forgetting = solver != nullptr && solver->Forgetting();
  SolvableObject* current = solver ? solver->CurrentOper() : nullptr;

  const double visible = second ? Value(0) : Value(1);
  const bool first_value = IsEmpty(visible) && !(status.fresh != 0 && status.specified != 0);
  if (first_value) {
    if (forgetting && IsEmpty(stored)) return;
    status.integrated = 0;
    status.specified = 0;
    status.known = 1;
    status.fresh = 1;
    owner_->VariableCalculated(false);
    calc_by = current;
    if (traces) TraceCalcByFlowsheet(current, second, false);
    if (!IsEmpty(stored) && std::fabs(stored - value) < 0.1 * tolerance) return;
    stored = value;
    if (calc_by == owner_) {
      owner_->HasBeenModified(false, false);
    } else {
      owner_->HasBeenModified(false, true);
      const ObjectTypeInfo* calc_type = calc_by ? calc_by->GetObjectTypeInfo() : nullptr;
      if (calc_type != nullptr && calc_type->ExtensionObjectType()) calc_by->HasBeenModified(false, true);
    }
    ValueChanged();
    return;
  }

  // A known value: the consistency test.
  if (forgetting) {
    owner_->HasBeenModified(false, true);
    return;
  }
  double difference = stored - value;
  if (check == kToleranceRelative && std::fabs(stored) > kRelativeFloor) difference /= stored;
  if (traces) TraceCalcByFlowsheet(current, second, true);
  const bool bypass = the_case != nullptr && the_case->ByPassInconsistency();
  if (std::fabs(difference) > tolerance && !bypass) {
    if (!was_inconsistent) {
      // Each involved object is queued once, even when two of them are the same object.
      SolvableObject* involved[] = {owner_, current, calc_by};
      for (int i = 0; i < 3; ++i) {
        SolvableObject* object = involved[i];
        if (object == nullptr) continue;
        if ((i > 0 && object == involved[0]) || (i > 1 && object == involved[1])) continue;
        object->AllDone(false);
        object->HasBeenModified(true, true);
      }
    }
    status.inconsistent = 1;
    FlowSheetSolver* active = the_case ? the_case->ActiveSolver() : nullptr;
    if (active != nullptr) active->Inconsistency(desc, owner_, calc_by, value, this);
    return;
  }
  if (status.specified == 0) stored = value;
}

void ProcessVariable::TraceCalcByFlowsheet(const SolvableObject* current, bool second,
                                           bool consistency_test) const {
  if (!ReportSolverErrorsInProductBuild() || current == nullptr) return;
  bool report = false;
  if (current->IsA(type_names::kFlowSheet) && !current->IsA(type_names::kColumnFlowSheet)) {
    if (second) {
      report = true;
    } else {
      const Viewable* owner = current->OwnerViewable();
      report = owner == nullptr || !owner->IsA(type_names::kComHydraulicOp);
    }
  } else if (!second && consistency_test && current->IsA(type_names::kAdjust)) {
    report = true;
  }
  if (!report) return;
  TraceWarning(second ? "SOLVER ERR - DualCalcBy Set To Flowsheet" : "SOLVER ERR - CalcBy Set To Flowsheet");
  TraceWarning(fmt::format("   - Description: {}", desc_.GetVarName().str()));
  TraceWarning(fmt::format("   - Owned By: {}", OwnerNameForTrace().str()));
  TraceWarning(fmt::format("   - Calc By: {}", current->GetName().str()));
}

Text ProcessVariable::OwnerNameForTrace() const { return owner_ ? owner_->GetName() : Text("Unknown"); }

void ProcessVariable::Calculate(VariableType type, double value, double tolerance, int check_type,
                                std::uint8_t flag) {
  TraceCalcWhilstRecalling();
  Calculate(VarDescription(type), value, tolerance, check_type, flag);
}

void ProcessVariable::Calculate(double value, double tolerance, int check_type) {
  if (InDynamicMode()) {
    DynCalc(value);
    return;
  }
  if (var_type_ == kUnknownVariableType) {
    Calculate(desc_, value, tolerance, check_type, 0);
  } else {
    Calculate(VarDescription(var_type_), value, tolerance, check_type, 0);
  }
}

void ProcessVariable::CalculateAfterSpecify(double value, double tolerance, int check_type) {
  if (status_.specified != 0 && !IsEmpty(value_)) {
    Reset(true);
    return;
  }
  Calculate(value, tolerance, check_type);
}

void ProcessVariable::DeferredCalculate(double value, SolvableObject* object, bool force) {
  if (IsEmpty(value)) return;
  if (!force) {
    if (calc_by_ != nullptr || !IsEmpty(value_) || status_.specified == 0) return;
  } else if (calc_by_ != object && calc_by_ != nullptr) {
    return;
  }
  value_ = value;
  status_.specified = 0;
  status_.known = 1;
  status_.fresh = 0;
  status_.integrated = 0;
  calc_by_ = object;
}

void ProcessVariable::Erase(SolvableObject* erasing) {
  EraseChannel(erasing, Channel{value_, status_, calc_by_});
}

void ProcessVariable::EraseChannel(SolvableObject* erasing, Channel channel) {
  CalcStatus& status = channel.status;
  SolvableObject*& calc_by = channel.calc_by;
  double& stored = channel.value;
  if (status.fresh != 0) return;
  if (status.specified == 0) {
    if (calc_by != erasing && calc_by != nullptr) return;
    const bool had_value = !IsEmpty(stored);
    stored = kEmpty;
    status.SpecifiedOnly();
    status.inconsistent = 0;
    status.initialised = 0;
    status.integrated = 0;
    calc_by = nullptr;
    if (erasing != owner_ && had_value && owner_ != nullptr) owner_->HasBeenModified(true, true);
    if (had_value) ValueChanged();
    return;
  }
  if (status.integrated == 0 || (calc_by != erasing && calc_by != nullptr)) return;
  status.inconsistent = 0;
  status.initialised = 0;
  status.SpecifiedOnly();
  if (!IsEmpty(stored)) {
    stored = kEmpty;
    status.integrated = 0;
    calc_by = nullptr;
    if (owner_ != nullptr) owner_->HasBeenModified(true, true);
    ValueChanged();
  }
}

void ProcessVariable::ResetCalcStatus() {
  if (status_.specified == 0 && status_.fresh != 0) status_.fresh = 0;
}

void ProcessVariable::ResetSpecStatus() {
  if (status_.fresh != 0 && status_.specified != 0) {
    status_.fresh = 0;
    if (owner_ != nullptr) owner_->HasBeenModified(false, true);
  }
}

void ProcessVariable::Reset(bool notify) {
  status_.inconsistent = 0;
  status_.initialised = 0;
  status_.integrated = 0;
  status_.ss_spec = 0;
  value_ = kEmpty;
  status_.SpecifiedOnly();
  calc_by_ = nullptr;
  if (notify) {
    if (owner_ != nullptr) owner_->HasBeenModified(true, true);
    ValueChanged();
  }
}

void ProcessVariable::DynSpecToEmpty(SolvableObject* object) {
  if (calc_by_ != object && calc_by_ != nullptr) return;
  if (status_.fresh == 0 || status_.specified != 0) return;
  value_ = kEmpty;
  status_.SpecifiedOnly();
  status_.inconsistent = 0;
  status_.integrated = 0;
  calc_by_ = nullptr;
}

void ProcessVariable::ClearIntegratedFlag(SolvableObject* object) {
  if (calc_by_ == object || calc_by_ == nullptr) status_.integrated = 0;
}

void ProcessVariable::DynCalc(double value) {
  status_.specified = 0;
  status_.initialised = 0;
  status_.integrated = 1;
  value_ = value;
  status_.known = IsEmpty(value) ? 0 : 1;
}

void ProcessVariable::Initialize(double value) {
  value_ = value;
  status_.initialised = 1;
}

void ProcessVariable::InitCalc(double value) {
  status_.initialised = 0;
  value_ = value;
  status_.known = IsEmpty(value) ? 0 : 1;
}

void ProcessVariable::IntegrationVar() {
  calc_by_ = nullptr;
  status_.initialised = 0;
  status_.integrated = 1;
  status_.specified = 0;
}

void ProcessVariable::ControlVar() {
  calc_by_ = nullptr;
  status_.specified = 1;
  status_.initialised = 0;
  status_.integrated = 0;
}

void ProcessVariable::DynamicMode(bool on) {
  const bool known_and_specified = status_.known != 0 && status_.specified != 0;
  if (on) {
    status_.ss_spec = known_and_specified ? 1 : 0;
    status_.initialised = 0;
    return;
  }
  if (known_and_specified) status_.ss_spec = 1;
  if (status_.ss_spec == 0 && status_.dynamic_only == 0) {
    Reset(true);
    return;
  }
  status_.initialised = 0;
  status_.integrated = 0;
  status_.specified = 1;
  calc_by_ = nullptr;
}

void ProcessVariable::SetCalcStatus(const CalcStatus& status) {
  const std::uint8_t inconsistent = status_.inconsistent;
  status_ = status;
  status_.inconsistent = inconsistent;
}

void ProcessVariable::TraceCalcWhilstRecalling() const {
  if (!ReportSolverErrorsInProductBuild() || owner_ == nullptr) return;
  const ObjectManager* manager = owner_->GetObjectManager();
  if (manager == nullptr || !manager->IsRecalling()) return;
  TraceWarning(fmt::format("SOLVER ERR - CalcWhilstRecalling - Parent = {}", OwnerNameForTrace().str()));
}

int ProcessVariable::GetMyUnits() const {
  const VariableType type = desc_.Type();
  if (const VariableTypeInfo* info = pVarTypes->FindVarInfo(type)) return info->unit_family;
  return -1;
}

double ProcessVariable::ConvToOUnit(double value, UnitSet unit_set) const {
  if (IsEmpty(value)) return value;
  return calc_unit(value, GetMyUnits(), unit_set);
}

double ProcessVariable::UnitValue(UnitSet unit_set) const {
  const double value = Value(1);
  if (IsEmpty(value)) return value;
  return calc_ounit(value, GetMyUnits(), unit_set);
}

void ProcessVariable::UnitChangeValue(double value, UnitSet unit_set) {
  value_ = IsEmpty(value) ? value : calc_unit(value, GetMyUnits(), unit_set);
}

void ProcessVariable::UnitSpecify(double value, UnitSet unit_set, bool force) {
  if (!IsEmpty(value)) value = calc_unit(value, GetMyUnits(), unit_set);
  Specify(value, force);
}

namespace {
ProcessVariable::IndexedVariableHook indexed_variable_hook = nullptr;
ProcessVariable::IndexedRangeHook indexed_range_hook = nullptr;
}  // namespace

void ProcessVariable::SetStreamIndexHooks(IndexedVariableHook variable, IndexedRangeHook range) {
  indexed_variable_hook = variable;
  indexed_range_hook = range;
}

int ProcessVariable::IndexInStream() const {
  if (owner_ == nullptr || !owner_->IsA(type_names::kStream)) return -1;
  if (indexed_variable_hook == nullptr || indexed_range_hook == nullptr) return -1;
  const int count = indexed_range_hook(owner_);
  for (int i = 0; i < count; ++i) {
    if (indexed_variable_hook(owner_, i) == this) return i;
  }
  return -1;
}

void ProcessVariable::ValueChanged() {
  if (owner_ != nullptr) owner_->VariableChanged(this);
}

}  // namespace vexor
