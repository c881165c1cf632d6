#include "thermo/flash/stability_test.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "case/simulation_case.h"
#include "core/cspec_info.h"
#include "framework/binary_file.h"
#include "framework/messages.h"
#include "framework/object_manager.h"
#include "framework/object_type_info.h"
#include "framework/trace.h"
#include "framework/whole_number.h"
#include "thermo/flash/flash_option_objects.h"

namespace vexor {

namespace {

// A variable of the object itself with the given class name and number.
bool Names(const VarDescription& desc, std::string_view name, int number) {
  return !desc.HasObjectPart() && desc.VariableIs(name) && desc.Number() == number;
}

constexpr const char* kMethodMoniker = ":StabTestMethod.300";
constexpr const char* kMaxPhasesMoniker = ":Increment.300";
constexpr const char* kRefusedKey = "Trondelvix-Prop3StabTest";
// The record name of the fluid package's type, which the stored owner reference must name.
constexpr const char* kFluidPkgType = "CompListObject";

}  // namespace

const ObjectTypeInfo& StabilityTest::Type() { return StabilityTestType(); }

StabilityTest::StabilityTest(const FlashPackage* package)
    : SimulationObject(nullptr, StabilityTestType()), CInfoCallback(this), package_(package) {
  if (package_ != nullptr) attributes_.assign(package_->ComponentCount(), 0);
  UpdateComponentInitiators();
  SetNameFromOwner();
}

StabilityTest::StabilityTest(Viewable* owner_package, const ObjectTypeInfo& type)
    : SimulationObject(owner_package, type), CInfoCallback(this) {
  SetOwnerPackage(owner_package);
  UpdateComponentInitiators();
  SetNameFromOwner();
}

StabilityTest::StabilityTest(ObjectInstanceInfo& info) : SimulationObject(info), CInfoCallback(this) {
  SetNameFromOwner();
}

StabilityTest::StabilityTest(const StabilityTest& source, Viewable* owner_package)
    : SimulationObject(owner_package, source.GetObjectTypeInfo() != nullptr ? *source.GetObjectTypeInfo()
                                                                            : StabilityTestType()),
      CInfoCallback(this),
      init_deleted_(source.init_deleted_),
      init_average_(source.init_average_),
      init_ideal_gas_(source.init_ideal_gas_),
      init_wilson_(source.init_wilson_),
      test_type_(source.test_type_),
      max_phases_(source.max_phases_),
      debug_trace_(source.debug_trace_),
      package_(source.package_),
      attributes_(source.attributes_) {
  SetName(source.GetName());
  SetCreationBuild(source.CreationBuild());
  SetShouldStore(source.ShouldStore());
  SetOwnerPackage(owner_package);
}

void StabilityTest::SetOwnerPackage(Viewable* package) {
  owner_package_ = package;
  owner_services_ = dynamic_cast<FlashOptionsOwner*>(package);
}

void StabilityTest::SetNameFromOwner() {
  if (owner_package_ != nullptr) {
    SetName(Text(owner_package_->GetName().str() + FindString("StabTest-Name1").str()));
  } else {
    SetName(FindString("StabTest-Name2"));
  }
}

int StabilityTest::ComponentCount() const {
  if (owner_services_ != nullptr) return std::max(owner_services_->NumbComp(), 0);
  if (package_ != nullptr) return package_->ComponentCount();
  return 0;
}

int StabilityTest::ComponentLibraryNumber(int i) const {
  if (owner_services_ != nullptr) return owner_services_->ComponentLibraryNumber(i);
  return package_ != nullptr ? package_->Component(i).id : 0;
}

double StabilityTest::ComponentCriticalTemperature(int i) const {
  if (owner_services_ != nullptr) return owner_services_->ComponentCriticalTemperature(i);
  return package_ != nullptr ? package_->Component(i).tc : 0.0;
}

bool StabilityTest::ComponentAttribute(int i) const {
  if (i < 0 || i >= ComponentCount()) return false;
  if (owner_services_ != nullptr) return owner_services_->GetStabTestAttrib(i);
  return i < static_cast<int>(attributes_.size()) && attributes_[static_cast<std::size_t>(i)] != 0;
}

void StabilityTest::SetAttribute(int i, bool on) {
  if (i < 0 || i >= ComponentCount()) return;
  if (owner_services_ != nullptr) {
    owner_services_->SetStabTestAttrib(i, on);
    return;
  }
  if (attributes_.size() < static_cast<std::size_t>(ComponentCount()))
    attributes_.resize(ComponentCount(), 0);
  attributes_[static_cast<std::size_t>(i)] = on ? 1 : 0;
}

bool StabilityTest::IsFirmPackage() const {
  if (owner_services_ != nullptr) return owner_services_->IsFirmPackage();
  return package_ != nullptr && (package_->TypeCode() == FlashOptionsOwner::kAirPackageType ||
                                 package_->TypeCode() == FlashOptionsOwner::kGasPackageType);
}

void StabilityTest::Refuse() const { Trace(FindString(kRefusedKey).str()); }

void StabilityTest::MarkPackageChanged() {
  if (owner_services_ != nullptr) owner_services_->FluidPkgChanged();
}

void StabilityTest::Changed() {
  UpdateViews();
  MarkPackageChanged();
}

void StabilityTest::UpdateComponentInitiators() {
  const int n = ComponentCount();
  if (test_type_ == kUserDefined) return;
  if (test_type_ == kAll) {
    init_deleted_ = init_average_ = init_ideal_gas_ = init_wilson_ = true;
    for (int i = 0; i < n; ++i) SetAttribute(i, true);
    return;
  }
  init_deleted_ = init_average_ = init_ideal_gas_ = init_wilson_ = false;
  for (int i = 0; i < n; ++i) SetAttribute(i, false);
  if (test_type_ == kMinimal || test_type_ == kPackageSpecific) return;
  init_deleted_ = init_wilson_ = true;
  int water = -1;
  for (int i = 0; i < n && water < 0; ++i) {
    if (ComponentLibraryNumber(i) == 19) water = i;
  }
  if (water >= 0) SetAttribute(water, true);
  if (test_type_ != kExtended) return;
  init_average_ = init_ideal_gas_ = true;
  double lowest = 1e10, highest = -1e10;
  int lo = -1, hi = -1;
  for (int i = 0; i < n; ++i) {
    if (i == water) continue;
    const double tc = ComponentCriticalTemperature(i);
    if (tc < lowest) {
      lowest = tc;
      lo = i;
    }
    if (tc > highest) {
      highest = tc;
      hi = i;
    }
  }
  if (lo >= 0) SetAttribute(lo, true);
  if (hi >= 0) SetAttribute(hi, true);
}

bool StabilityTest::SetTestType(int value) {
  if (value == test_type_) return true;
  if (value != kPackageSpecific && IsFirmPackage()) {
    Refuse();
    return false;
  }
  test_type_ = value;
  UpdateComponentInitiators();
  return true;
}

bool StabilityTest::SetPhaseFlag(int which, double value) {
  if (which < 0 || which > 3) return false;
  if (IsFirmPackage()) {
    Refuse();
    return false;
  }
  bool* flags[4] = {&init_deleted_, &init_average_, &init_ideal_gas_, &init_wilson_};
  *flags[which] = value != 0.0;
  test_type_ = kUserDefined;
  return true;
}

bool StabilityTest::SetComponentAttribute(int i, double value) {
  if (IsFirmPackage()) {
    Refuse();
    return false;
  }
  if (i < 0 || i >= ComponentCount()) return true;
  SetAttribute(i, value != 0.0);
  test_type_ = kUserDefined;
  return true;
}

void StabilityTest::SetMaxPhases(double value) {
  const int v = TruncToInt(value);
  max_phases_ = v <= 1 ? 2u : (v >= 4 ? 3u : static_cast<unsigned>(v));
}

// ---------------------------------------------------------------- variables

double StabilityTest::Value(const VarDescription& desc) {
  if (Names(desc, "Index", 300)) {
    const int i = desc.FirstIndex();
    if (i >= 0 && i < ComponentCount()) return ComponentAttribute(i) ? 1.0 : 0.0;
  } else if (desc.VariableIs("Count") && !desc.HasObjectPart() && desc.Number() >= 300 &&
             desc.Number() <= 303) {
    const bool flags[4] = {init_deleted_, init_average_, init_ideal_gas_, init_wilson_};
    return flags[desc.Number() - 300] ? 1.0 : 0.0;
  } else if (Names(desc, "Boolean", 300)) {
    return debug_trace_;
  } else if (Names(desc, "Increment", 300)) {
    return max_phases_;
  } else if (Names(desc, "StabTestMethod", 300)) {
    return test_type_;
  }
  return SimulationObject::Value(desc);
}

void StabilityTest::Specify(const VarDescription& desc, double value) {
  if (Names(desc, "Index", 300)) {
    const int i = desc.FirstIndex();
    if (SetComponentAttribute(i, value) && i >= 0 && i < ComponentCount()) Changed();
    return;
  }
  if (desc.VariableIs("Count") && !desc.HasObjectPart() && desc.Number() >= 300 && desc.Number() <= 303) {
    if (SetPhaseFlag(desc.Number() - 300, value)) {
      Changed();
    } else {
      SimulationObject::Specify(desc, value);
    }
    return;
  }
  if (Names(desc, "Boolean", 300)) {
    debug_trace_ = TruncToInt(value);
    return;
  }
  if (Names(desc, "Increment", 300)) {
    SetMaxPhases(value);
    MarkPackageChanged();
    return;
  }
  if (Names(desc, "StabTestMethod", 300)) {
    const int method = TruncToInt(value);
    if (method == test_type_) return;
    if (SetTestType(method)) Changed();
    return;
  }
  SimulationObject::Specify(desc, value);
}

void StabilityTest::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (Names(desc, "Index", 300)) {
    dims.AddDim(0, ComponentCount() - 1);
    return;
  }
  SimulationObject::Dimensions(desc, dims);
}

void StabilityTest::VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) {
  if (Names(desc, "Increment", 300)) {
    SimulationCase* the_case = Case();
    if (the_case == nullptr && GetObjectManager() != nullptr) {
      if (Viewable* holder = GetObjectManager()->ManagerViewable()) {
        the_case = holder->IsA(&SimulationCase::Type())
                       ? static_cast<SimulationCase*>(holder)
                       : static_cast<SimulationCase*>(holder->OwnerViewable(&SimulationCase::Type()));
      }
    }
    if (the_case != nullptr && the_case->Environment() != SimulationCase::kEnvBasis) {
      state = kModifyCalculated;
      extra = 0;
      return;
    }
  }
  SimulationObject::VariableStatus(desc, state, extra);
}

Viewable* StabilityTest::AttachedObject(const VarDescription& desc) {
  const MonikerPart& part = desc.HasObjectPart() ? desc.ObjectPath().front() : desc.VariablePart();
  if (part.Name().EqualsNoCase("FluidPkg") && part.Offset(0) == 300) {
    if (owner_package_ == nullptr || !desc.HasObjectPart()) return owner_package_;
    // The rest of the moniker behind its first object part goes to the package.
    const std::string moniker = desc.GetMoniker().str();
    const std::size_t start = !moniker.empty() && (moniker[0] == ':' || moniker[0] == '/') ? 1 : 0;
    const std::size_t next = moniker.find_first_of(":/", start);
    if (next == std::string::npos) return owner_package_;
    const VarDescription rest(std::string_view(moniker).substr(moniker[next] == '/' ? next + 1 : next));
    if (desc.ObjectPath().size() > 1 ||
        (rest.HasVariablePart() && rest.VarDescType() == VarDescription::kKindObject)) {
      return owner_package_->AttachedObject(rest);
    }
    return owner_package_;
  }
  return SimulationObject::AttachedObject(desc);
}

bool StabilityTest::GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries) {
  entries.clear();
  if (!Names(desc, "StabTestMethod", 300)) return false;
  entries = {{kMinimal, FindString("StabTestMethod-Minimal")},
             {kStandard, FindString("StabTestMethod-Standard")},
             {kExtended, FindString("StabTestMethod-Extended")},
             {kAll, FindString("StabTestMethod-All")},
             {kUserDefined, FindString("StabTestMethod-UserDefined")},
             {kPackageSpecific, FindString("StabTestMethod-PackageSpecific")}};
  return true;
}

// ---------------------------------------------------------------- case file

bool StabilityTest::StoreClassData(BinaryFile& file, const ReferenceIo& store_owner) const {
  bool ok = file.Write(static_cast<std::int32_t>(test_type_)) &&
            file.Write(static_cast<std::int32_t>(debug_trace_)) &&
            file.Write(static_cast<std::uint32_t>(max_phases_));
  ok = ok && (store_owner ? store_owner(file) : file.Write(static_cast<std::uint32_t>(0)));
  for (bool flag : {init_deleted_, init_average_, init_ideal_gas_, init_wilson_}) {
    ok = ok && file.Write(static_cast<std::uint8_t>(flag ? 1 : 0));
  }
  return ok;
}

bool StabilityTest::RecallClassData(BinaryFile& file, const ReferenceIo& recall_owner) {
  std::int32_t type = 0, trace = 0;
  std::uint32_t max_phases = 0;
  if (!file.Read(type)) return false;
  test_type_ = type;
  if (!file.Read(trace)) return false;
  debug_trace_ = 0;
  if (!file.Read(max_phases)) return false;
  if (max_phases != 2 && max_phases != 3) {
    return file.Fail("the stability test's largest number of phases is neither 2 nor 3");
  }
  max_phases_ = max_phases;
  if (recall_owner) {
    if (!recall_owner(file)) return false;
  } else {
    std::uint32_t skipped = 0;
    if (!file.Read(skipped)) return false;
  }
  for (bool* flag : {&init_deleted_, &init_average_, &init_ideal_gas_, &init_wilson_}) {
    std::uint8_t b = 0;
    if (!file.Read(b)) return false;
    *flag = b != 0;
  }
  return true;
}

namespace {
constexpr const char* kFlagNames[4] = {"Deleted", "AverageOfExisting", "IdealGas", "WilsonsEquation"};
constexpr const char* kFlagMonikers[4] = {":Count.300", ":Count.301", ":Count.302", ":Count.303"};
}  // namespace

bool StabilityTest::ConstructParams(CSpecInfo& tree) {
  return ConstructParams(
      tree, owner_services_ != nullptr ? owner_services_->ComponentNames() : std::vector<Text>{});
}

bool StabilityTest::ConstructParams(CSpecInfo& tree, const std::vector<Text>& component_names) const {
  CSpecInfo* flags = tree.AddSubSpecInfo("PhasesToInitiateTest");
  const bool values[4] = {init_deleted_, init_average_, init_ideal_gas_, init_wilson_};
  if (flags != nullptr) {
    for (int k = 0; k < 4; ++k) flags->AddBoolean(kFlagNames[k], values[k] ? 1.0 : 0.0, kFlagMonikers[k]);
  }
  tree.AddReal("MaximumStagesAllowed", static_cast<double>(max_phases_), kMaxPhasesMoniker);
  tree.AddEnum("StabilityTestMethod", test_type_, kMethodMoniker);
  tree.AddArraySet("CompsToInitiateTest");
  HVector<Text> names;
  HVector<double> initiators;
  for (int i = 0; i < ComponentCount(); ++i) {
    names.Add(i < static_cast<int>(component_names.size()) ? component_names[static_cast<std::size_t>(i)]
                                                           : Text());
    initiators.Add(ComponentAttribute(i) ? 1.0 : 0.0);
  }
  tree.AddHVector("Component", names);
  tree.AddHVector("Initiator", initiators);
  return true;
}

bool StabilityTest::InitFrom(CSpecInfo& tree) {
  if (CSpecInfo* flags = tree.SubSpecInfo("PhasesToInitiateTest")) {
    for (int k = 0; k < 4; ++k) {
      if (!flags->Find(kFlagNames[k]) || !flags->Specified(nullptr)) continue;
      const double value = flags->BooleanValue(nullptr);
      const VarDescription flag(kFlagMonikers[k]);
      if (k == 0 && std::fabs(value - Value(flag)) < 1e-30) continue;
      Specify(flag, value);
    }
  }
  if (tree.Find("MaximumStagesAllowed") && tree.Specified(nullptr)) {
    Specify(VarDescription(kMaxPhasesMoniker), tree.RealValue(nullptr));
  }
  if (tree.Find("StabilityTestMethod") && tree.Specified(nullptr)) {
    const Text text = tree.TextValue(nullptr);
    Specify(VarDescription(kMethodMoniker), ConvertTextToEnum(text.c_str(), this, kMethodMoniker));
  }
  if (tree.Find("CompsToInitiateTest")) {
    const HVector<double>* initiators = tree.FindHVectorReal("Initiator");
    if (initiators != nullptr && initiators->Size() == static_cast<std::size_t>(ComponentCount())) {
      for (std::size_t i = 0; i < initiators->Size(); ++i)
        SetAttribute(static_cast<int>(i), (*initiators)[i] != 0.0);
    }
  }
  return true;
}

// ---------------------------------------------------------------- type record

namespace {

// The manager through which references are stored and read (the references live in the file's id table).
const ObjectManager& ManagerOf(const Viewable& object) {
  ObjectManager* manager = object.GetObjectManager();
  return manager != nullptr ? *manager : TheGlobalObjectManager();
}

bool StoreStabilityTest(Viewable& object, BinaryFile& file) {
  auto* options = dynamic_cast<StabilityTest*>(&object);
  if (options == nullptr) return file.Fail("a stability-test record of another class");
  const ObjectManager& manager = ManagerOf(object);
  return options->StoreClassData(
      file, [&](BinaryFile& f) { return manager.StorePointerInternal(f, options->OwnerPackage()); });
}

bool RecallStabilityTest(Viewable& object, BinaryFile& file) {
  auto* options = dynamic_cast<StabilityTest*>(&object);
  if (options == nullptr) return file.Fail("a stability-test record of another class");
  const ObjectManager& manager = ManagerOf(object);
  return options->RecallClassData(file, [&](BinaryFile& f) {
    Viewable* package = nullptr;
    if (!manager.RecallPointerInternal(f, package, kFluidPkgType)) return false;
    options->SetOwnerPackage(package);
    return true;
  });
}

bool FixUpStabilityTest(Viewable& object) {
  auto* options = dynamic_cast<StabilityTest*>(&object);
  if (options != nullptr) options->SetNameFromOwner();
  return true;
}

}  // namespace

const ObjectTypeInfo& StabilityTestType() {
  static const ObjectTypeInfo record(ObjectTypeSetup{.name = "StabilityTestObject",
                                                     .class_name = "StabilityTest",
                                                     .parent = "SimulationObjectObject",
                                                     .tag = "stabtest",
                                                     .revision = StabilityTest::kClassDataRevision,
                                                     .create = &CreateWithOwner<StabilityTest>,
                                                     .create_for_recall = &CreateForRecall<StabilityTest>,
                                                     .store = &StoreStabilityTest,
                                                     .recall = &RecallStabilityTest,
                                                     .recall_fix_up = &FixUpStabilityTest});
  return record;
}

namespace {
// Registered while the library loads.
[[maybe_unused]] const ObjectTypeInfo& kStabilityTestRecord = StabilityTestType();
}  // namespace

}  // namespace vexor
