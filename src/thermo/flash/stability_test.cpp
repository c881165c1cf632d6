#include "thermo/flash/stability_test.h"

#include <cmath>
#include <cstdint>

#include "core/cspec_info.h"
#include "framework/binary_file.h"
#include "framework/object_type_info.h"

namespace vexor {

StabilityTest::StabilityTest(const FlashPackage* package) : package_(package) {
  if (package_ != nullptr) attributes_.assign(package_->ComponentCount(), 0);
  UpdateComponentInitiators();
}

bool StabilityTest::IsFirmPackage() const {
  return package_ != nullptr && (package_->TypeCode() == 250 || package_->TypeCode() == 251);
}

void StabilityTest::UpdateComponentInitiators() {
  const int n = static_cast<int>(attributes_.size());
  if (test_type_ == kUserDefined) return;
  if (test_type_ == kAll) {
    init_deleted_ = init_average_ = init_ideal_gas_ = init_wilson_ = true;
    attributes_.assign(n, 1);
    return;
  }
  init_deleted_ = init_average_ = init_ideal_gas_ = init_wilson_ = false;
  attributes_.assign(n, 0);
  if (test_type_ == kMinimal || test_type_ == kPackageSpecific) return;
  init_deleted_ = init_wilson_ = true;
  int water = -1;
  for (int i = 0; i < n && water < 0; ++i) {
    if (package_->Component(i).id == 19) water = i;
  }
  if (water >= 0) attributes_[water] = 1;
  if (test_type_ != kExtended) return;
  init_average_ = init_ideal_gas_ = true;
  double lowest = 1e10, highest = -1e10;
  int lo = -1, hi = -1;
  for (int i = 0; i < n; ++i) {
    if (i == water) continue;
    const double tc = package_->Component(i).tc;
    if (tc < lowest) {
      lowest = tc;
      lo = i;
    }
    if (tc > highest) {
      highest = tc;
      hi = i;
    }
  }
  if (lo >= 0) attributes_[lo] = 1;
  if (hi >= 0) attributes_[hi] = 1;
}

bool StabilityTest::SetTestType(int value) {
  if (value == test_type_) return true;
  if (value != kPackageSpecific && IsFirmPackage()) return false;
  test_type_ = value;
  UpdateComponentInitiators();
  return true;
}

bool StabilityTest::SetPhaseFlag(int which, double value) {
  if (IsFirmPackage()) return false;
  bool* flags[4] = {&init_deleted_, &init_average_, &init_ideal_gas_, &init_wilson_};
  if (which < 0 || which > 3) return false;
  *flags[which] = value != 0.0;
  test_type_ = kUserDefined;
  return true;
}

bool StabilityTest::SetComponentAttribute(int i, double value) {
  if (IsFirmPackage()) return false;
  if (i < 0 || i >= static_cast<int>(attributes_.size())) return true;
  attributes_[i] = value != 0.0 ? 1 : 0;
  test_type_ = kUserDefined;
  return true;
}

void StabilityTest::SetMaxPhases(double value) {
  const long v = static_cast<long>(std::trunc(value));
  max_phases_ = v <= 1 ? 2u : (v >= 4 ? 3u : static_cast<unsigned>(v));
}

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

bool StabilityTest::ConstructParams(CSpecInfo& tree, const std::vector<Text>& component_names) const {
  CSpecInfo* flags = tree.AddSubSpecInfo("PhasesToInitiateTest");
  const bool values[4] = {init_deleted_, init_average_, init_ideal_gas_, init_wilson_};
  if (flags != nullptr) {
    for (int k = 0; k < 4; ++k) flags->AddBoolean(kFlagNames[k], values[k] ? 1.0 : 0.0, kFlagMonikers[k]);
  }
  tree.AddReal("MaximumStagesAllowed", static_cast<double>(max_phases_), ":Increment.300");
  tree.AddEnum("StabilityTestMethod", test_type_, ":StabTestMethod.300");
  tree.AddArraySet("CompsToInitiateTest");
  HVector<Text> names;
  HVector<double> initiators;
  for (std::size_t i = 0; i < attributes_.size(); ++i) {
    names.Add(i < component_names.size() ? component_names[i] : Text());
    initiators.Add(attributes_[i] ? 1.0 : 0.0);
  }
  tree.AddHVector("Component", names);
  tree.AddHVector("Initiator", initiators);
  return true;
}

bool StabilityTest::InitFrom(CSpecInfo& tree) {
  if (CSpecInfo* flags = tree.SubSpecInfo("PhasesToInitiateTest")) {
    const bool current[4] = {init_deleted_, init_average_, init_ideal_gas_, init_wilson_};
    for (int k = 0; k < 4; ++k) {
      unsigned char value = 0;
      if (!flags->GetBoolean(kFlagNames[k], value) || !flags->Specified(kFlagNames[k])) continue;
      if (k == 0 && std::fabs(static_cast<double>(value) - (current[0] ? 1.0 : 0.0)) < 1e-30) continue;
      SetPhaseFlag(k, value);
    }
  }
  double max_phases = 0.0;
  if (tree.GetReal("MaximumStagesAllowed", max_phases) && tree.Specified("MaximumStagesAllowed")) {
    SetMaxPhases(max_phases);
  }
  int method = 0;
  if (tree.GetEnum("StabilityTestMethod", method) && tree.Specified("StabilityTestMethod")) {
    if (method != test_type_) {
      SetTestType(method);
    } else {
      UpdateComponentInitiators();
    }
  }
  if (tree.Find("CompsToInitiateTest")) {
    const HVector<double>* initiators = tree.FindHVectorReal("Initiator");
    if (initiators != nullptr && initiators->Size() == attributes_.size()) {
      for (std::size_t i = 0; i < initiators->Size(); ++i) {
        if (!IsFirmPackage()) attributes_[i] = (*initiators)[i] != 0.0 ? 1 : 0;
      }
    }
  }
  return true;
}

const ObjectTypeInfo& StabilityTestType() {
  static const ObjectTypeInfo record(ObjectTypeSetup{.name = "StabilityTestObject",
                                                     .class_name = "StabilityTest",
                                                     .parent = "SimulationObjectObject",
                                                     .tag = "stabtest",
                                                     .revision = StabilityTest::kClassDataRevision,
                                                     .kind = TypeRecordKind::kPlaceholder});
  return record;
}

namespace {
// Registered while the library loads.
[[maybe_unused]] const ObjectTypeInfo& kStabilityTestRecord = StabilityTestType();
}  // namespace

}  // namespace vexor
