#include "core/process_variable.h"

#include <cmath>

#include "case/simulation_case.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"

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
  if (dynamic_only == 0) {
    status_.specified = 1;
    status_.known = 0;
    status_.fresh = 0;
  } else {
    status_.dynamic_only = 1;
  }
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

double ProcessVariable::Value(std::uint8_t /*flag*/) const {
  if (owner_ == nullptr) return value_;
  SimulationCase* the_case = owner_->Case();
  // No case: no solver can be forgetting.
  if (the_case == nullptr) return value_;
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
      return value_;
    }
    the_case->SetRealActiveSolver(solver);
  }
  if (!solver->Forgetting()) return value_;
  if (calc_by_ != nullptr && calc_by_->BeingDeleted()) return kEmpty;
  if (status_.fresh == 0) {
    if (calc_by_ == nullptr) return value_;
    if (calc_by_ != solver->CurrentOper() && !calc_by_->IsIgnored()) return value_;
  }
  return solver->InDynamicMode() ? value_ : kEmpty;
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
  if (IsEmpty(value) || owner_ == nullptr || owner_->IsIgnored() || status_.dynamic_only != 0) return;
  const bool was_inconsistent = status_.inconsistent != 0;
  status_.inconsistent = 0;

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

  const double visible = Value(1);
  const bool first_value = IsEmpty(visible) && !(status_.fresh != 0 && status_.specified != 0);
  if (first_value) {
    if (forgetting && IsEmpty(value_)) return;
    status_.integrated = 0;
    status_.specified = 0;
    status_.known = 1;
    status_.fresh = 1;
    owner_->VariableCalculated(false);
    calc_by_ = solver ? solver->CurrentOper() : nullptr;
    if (!IsEmpty(value_) && std::fabs(value_ - value) < 0.1 * tolerance) return;
    value_ = value;
    if (calc_by_ == owner_) {
      owner_->HasBeenModified(false, false);
    } else {
      owner_->HasBeenModified(false, true);
      const ObjectTypeInfo* calc_type = calc_by_ ? calc_by_->GetObjectTypeInfo() : nullptr;
      if (calc_type != nullptr && calc_type->ExtensionObjectType()) calc_by_->HasBeenModified(false, true);
    }
    ValueChanged();
    return;
  }

  // A known value: the consistency test.
  if (forgetting) {
    owner_->HasBeenModified(false, true);
    return;
  }
  double difference = value_ - value;
  if (check == kToleranceRelative && std::fabs(value_) > kRelativeFloor) difference /= value_;
  const bool bypass = the_case != nullptr && the_case->ByPassInconsistency();
  if (std::fabs(difference) > tolerance && !bypass) {
    SolvableObject* current = solver ? solver->CurrentOper() : nullptr;
    if (!was_inconsistent) {
      // Each involved object is queued once, even when two of them are the same object.
      SolvableObject* involved[] = {owner_, current, calc_by_};
      for (int i = 0; i < 3; ++i) {
        SolvableObject* object = involved[i];
        if (object == nullptr) continue;
        if ((i > 0 && object == involved[0]) || (i > 1 && object == involved[1])) continue;
        object->AllDone(false);
        object->HasBeenModified(true, true);
      }
    }
    status_.inconsistent = 1;
    FlowSheetSolver* active = the_case ? the_case->ActiveSolver() : nullptr;
    if (active != nullptr) active->Inconsistency(desc, owner_, calc_by_, value, this);
    return;
  }
  if (status_.specified == 0) value_ = value;
}

void ProcessVariable::Calculate(VariableType type, double value, double tolerance, int check_type,
                                std::uint8_t flag) {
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
  if (status_.fresh != 0) return;
  if (status_.specified == 0) {
    if (calc_by_ != erasing && calc_by_ != nullptr) return;
    const bool had_value = !IsEmpty(value_);
    value_ = kEmpty;
    status_.SpecifiedOnly();
    status_.inconsistent = 0;
    status_.initialised = 0;
    status_.integrated = 0;
    calc_by_ = nullptr;
    if (erasing != owner_ && had_value && owner_ != nullptr) owner_->HasBeenModified(true, true);
    if (had_value) ValueChanged();
    return;
  }
  if (status_.integrated == 0 || (calc_by_ != erasing && calc_by_ != nullptr)) return;
  status_.inconsistent = 0;
  status_.initialised = 0;
  status_.SpecifiedOnly();
  if (!IsEmpty(value_)) {
    value_ = kEmpty;
    status_.integrated = 0;
    calc_by_ = nullptr;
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

void ProcessVariable::ValueChanged() {
  if (owner_ != nullptr) owner_->VariableChanged(this);
}

}  // namespace vexor
