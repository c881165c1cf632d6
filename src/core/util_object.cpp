#include "core/util_object.h"

#include <algorithm>
#include <cmath>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/cspec_info.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"

namespace vexor {

namespace {

bool StoreUtil(Viewable& object, BinaryFile& file) {
  return static_cast<UtilObject&>(object).StoreUtilData(file);
}
bool RecallUtil(Viewable& object, BinaryFile& file) {
  return static_cast<UtilObject&>(object).RecallUtilData(file);
}
bool AlwaysTrue(Viewable& /*object*/) { return true; }

const ObjectTypeInfo kUtilityType({.name = type_names::kUtility,
                                   .class_name = "UtilObject",
                                   .parent = type_names::kSolvableObject,
                                   .tag = "utilobj",
                                   .revision = UtilObject::kStoreRevision,
                                   .record_text = "utility",
                                   .store = &StoreUtil,
                                   .recall = &RecallUtil,
                                   .check_recalled_pointers = &AlwaysTrue,
                                   .recall_fix_up = &AlwaysTrue});

// The list in which a case stores its utilities; its recall creates an empty owning list.
class UtilObjectStoredList : public TypedStoredList<UtilObject> {
 public:
  explicit UtilObjectStoredList(ObjectInstanceInfo& info) : TypedStoredList<UtilObject>(info, true) {}
};

const ObjectTypeInfo kUtilityListType({.name = "UtilityListObject",
                                       .class_name = "UtilObjectStoredList",
                                       .parent = "StoredListObject",
                                       .create_for_recall = &CreateForRecall<UtilObjectStoredList>});

bool Names(const VarDescription& desc, std::string_view name, int number) {
  return !desc.HasObjectPart() && desc.VariableIs(name) && desc.Number() == number;
}

}  // namespace

SequencerPeriods& TheSequencerPeriods() {
  static SequencerPeriods periods;
  return periods;
}

const ObjectTypeInfo& UtilObject::Type() { return kUtilityType; }

UtilObject::UtilObject(Viewable* the_case, const ObjectTypeInfo& type)
    : SolvableObject(the_case, type), CInfoCallback(this) {
  bead_ = GeneralBead{this, true, &UtilObject::GoInitialize, &UtilObject::GoDoCalc};
  SetDefaultUtilLevel();
}

UtilObject::UtilObject(ObjectInstanceInfo& info) : SolvableObject(info), CInfoCallback(this) {
  bead_ = GeneralBead{this, true, &UtilObject::GoInitialize, &UtilObject::GoDoCalc};
}

UtilObject::~UtilObject() {
  // The case drops the utility from its lists.
  if (SimulationCase* the_case = Case()) the_case->DisconnectDeadObject(this);
}

bool UtilObject::GoDoCalc(void* utility, double elapsed) {
  return utility != nullptr && static_cast<UtilObject*>(utility)->DoCalc(elapsed);
}

bool UtilObject::GoInitialize(void* utility, std::uint8_t flag) {
  return utility != nullptr && static_cast<UtilObject*>(utility)->Initialize(flag);
}

bool UtilObject::IntegratorIsRunning() const { return IntegratorRunning(); }

void UtilObject::TellStructureChanged() {
  if (DynamicFlowSheetSolver* dyn = DynamicSolver()) {
    if (Dyn* integrator = dyn->Integrator()) integrator->SetStructureChanged(true);
  }
}

bool UtilObject::OwnPeriodInForce() const {
  return !IsEmpty(calculation_period_) && !TheSequencerPeriods().use_default_periods;
}

int UtilObject::EffectivePeriod() const {
  return OwnPeriodInForce() ? calculation_period_ : TheSequencerPeriods().default_utility_period;
}

void UtilObject::SetUtilStatusString(const Text& text) {
  if (IntegratorIsRunning()) return;
  if (!text.IsEmpty()) {
    if (FlowSheetSolver* solver = Solver()) solver->DumpStatus(text, true);
    return;
  }
  UserStatusClear(2);
}

void UtilObject::PushAttachedLogicalOps() {
  for (const AttachedOper& entry : GetAttachedOpers().Entries()) {
    if (entry.object != nullptr && entry.object->IsA(type_names::kLogicalOp)) {
      entry.object->HasBeenModified(false, true);
    }
  }
}

std::unique_ptr<StoredList> UtilObject::GetOptObjColl(const ObjectTypeInfo* type) {
  if (type == nullptr) return nullptr;
  const bool derived_counts = type->IsExactly(type_names::kOpt);
  auto list = std::make_unique<StoredList>(nullptr, &StoredListObjectType(), false);
  for (const AttachedOper& entry : GetAttachedOpers().Entries()) {
    if (entry.object == nullptr) continue;
    const ObjectTypeInfo* entry_type = entry.object->GetObjectTypeInfo();
    const bool matches =
        entry_type != nullptr && (entry_type == type || (derived_counts && entry_type->IsA(type)));
    if (matches && !list->Contains(entry.object)) list->Append(entry.object);
  }
  if (list->Empty()) return nullptr;
  return list;
}

// ---------------------------------------------------------------- variables

double UtilObject::Value(const VarDescription& desc) {
  if (Names(desc, "Index", 410)) return EffectivePeriod();
  if (Names(desc, "Boolean", 405)) return IntegratorIsRunning() ? 1.0 : 0.0;
  if (Names(desc, "Boolean", 450)) return 1.0;
  if (Names(desc, "Boolean", 451)) return TheSequencerPeriods().use_default_periods ? 1.0 : 0.0;
  if (Names(desc, "Boolean", 452)) return enabled_in_dynamics_ ? 1.0 : 0.0;
  return SolvableObject::Value(desc);
}

void UtilObject::Specify(const VarDescription& desc, double value) {
  if (Names(desc, "Index", 410)) {
    if (!IsEmpty(value) && !(value > 1.0)) value = 1.0;
    SequencerPeriods& periods = TheSequencerPeriods();
    // A period that is no number or does not fit an integer is taken as empty.
    const bool usable = !IsEmpty(value) && std::isfinite(value) && value < 2147483647.0;
    if (periods.use_default_periods) {
      periods.default_utility_period =
          usable ? static_cast<int>(value) : SequencerPeriods::kDefaultUtilityPeriod;
    } else {
      SetCalculationPeriod(usable ? static_cast<int>(value) : static_cast<int>(kEmpty));
    }
    TellStructureChanged();
    return;
  }
  if (Names(desc, "Boolean", 451)) {
    TheSequencerPeriods().use_default_periods = value != 0.0;
    TellStructureChanged();
    return;
  }
  if (Names(desc, "Boolean", 452)) {
    enabled_in_dynamics_ = value != 0.0;
    TellStructureChanged();
    return;
  }
  SolvableObject::Specify(desc, value);
}

void UtilObject::VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) {
  const bool period = Names(desc, "Index", 410);
  if (period || Names(desc, "Boolean", 451) || Names(desc, "Boolean", 452)) {
    if (IntegratorIsRunning()) {
      state = kModifyCalculated;
    } else if (period) {
      state = OwnPeriodInForce() ? kModifySpecified : kModifyDefault;
    }
    return;
  }
  SolvableObject::VariableStatus(desc, state, extra);
}

Text UtilObject::TextValue(const VarDescription& desc) {
  if (Names(desc, "Notes", 400)) return notes_;
  return SolvableObject::TextValue(desc);
}

void UtilObject::SpecifyText(const VarDescription& desc, const Text& text) {
  if (Names(desc, "Notes", 400)) {
    notes_ = text;
    return;
  }
  SolvableObject::SpecifyText(desc, text);
}

void UtilObject::Erase() {
  if (IsIgnored()) Init();
  SolvableObject::Erase();
}

void UtilObject::CollectViewableStatus() {
  if (IsIgnored()) AddStatusInfo(1, 100, 0, Text("UnitOpIsIgnored"), Text("View"), false, false);
}

// ---------------------------------------------------------------- parameter trees

bool UtilObject::ConstructParams(CSpecInfo& spec) {
  if (!notes_.IsEmpty()) spec.AddText("Notes", notes_, ":Notes.400", kModifySpecified);
  CSpecInfo* sub = spec.AddSubSpecInfo("ExecutionParameters");
  if (sub == nullptr) return true;
  const bool own = OwnPeriodInForce();
  sub->AddReal("ControlPeriod", EffectivePeriod(), ":Index.410", own ? kModifySpecified : kModifyDefault);
  sub->AddBoolean("UseDefaultPeriods", TheSequencerPeriods().use_default_periods ? 1.0 : 0.0, ":Boolean.451",
                  kModifySpecified);
  sub->AddBoolean("EnabledInDynamics", enabled_in_dynamics_ ? 1.0 : 0.0, ":Boolean.452", kModifySpecified);
  return true;
}

bool UtilObject::InitFrom(CSpecInfo& spec) {
  if (spec.Find("Notes") && spec.Specified("Notes") && spec.GetOwner() != nullptr) {
    spec.SpecifyForText("Notes", ":Notes.400");
  }
  CSpecInfo* sub = spec.SubSpecInfo("ExecutionParameters");
  if (sub == nullptr) return true;
  sub->SpecifyFor("ControlPeriod", ":Index.410", 0, nullptr);
  for (const char* name : {"UseDefaultPeriods", "EnabledInDynamics"}) {
    if (!sub->Find(name) || !sub->Specified(name)) continue;
    const char* moniker = std::string_view(name) == "UseDefaultPeriods" ? ":Boolean.451" : ":Boolean.452";
    const double wanted = sub->BooleanValue(name);
    Viewable* target = sub->Target(moniker);
    if (target == nullptr) continue;
    const VarDescription variable(moniker);
    if (std::fabs(target->Value(variable) - wanted) > 1e-30) target->Specify(variable, wanted);
  }
  return true;
}

// ---------------------------------------------------------------- storage

bool UtilObject::StoreUtilData(BinaryFile& file) const {
  return file.Write(notes_) && file.Write(static_cast<std::int32_t>(calculation_period_)) &&
         file.Write(static_cast<std::uint8_t>(enabled_in_dynamics_ ? 1 : 0));
}

bool UtilObject::RecallUtilData(BinaryFile& file) {
  const int revision = file.CurrentChunkRevision();
  if (revision < 2) return true;
  Text notes;
  if (!file.Read(notes)) return false;
  notes_ = notes;
  if (revision < 3) return true;
  std::int32_t period = 0;
  std::uint8_t enabled = 0;
  if (!file.Read(period) || !file.Read(enabled)) return false;
  calculation_period_ = period;
  enabled_in_dynamics_ = enabled != 0;
  return true;
}

// ---------------------------------------------------------------- factory

UtilObjectFactory::UtilObjectFactory() : ObjectFactory(Text(type_names::kUtility)) {}

std::unique_ptr<Viewable> UtilObjectFactory::Create(SimulationCase* the_case, const ObjectTypeInfo* type) {
  SetCreationArg(the_case);
  return CallCreateInstance(type);
}

UtilObjectFactory& TheUtilityFactory() {
  static UtilObjectFactory factory;
  return factory;
}

}  // namespace vexor
