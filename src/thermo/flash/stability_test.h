#pragma once

#include <functional>
#include <vector>

#include "framework/text.h"
#include "thermo/flash/flash_package.h"

namespace vexor {

class CSpecInfo;
class ObjectTypeInfo;

class BinaryFile;

// Options of the phase stability test that a fluid package owns: which trial phases (initiators) the test
// starts from, the preset method that fills them in, and the largest number of phases a flash may report.
// The per-component initiator choice is kept here, one flag per component in package order.
class StabilityTest {
 public:
  enum TestType {
    kMinimal = 0,
    kStandard = 1,
    kExtended = 2,
    kAll = 3,
    kUserDefined = 4,
    kPackageSpecific = 5
  };

  // Applies the default preset (Standard) for the package's components.
  explicit StabilityTest(const FlashPackage* package);

  // Applies the preset of the current test type to the four flags and the component attributes.
  void UpdateComponentInitiators();

  // Settings as the variables set them; false when refused (for the air and gas packages of types 250/251).
  bool SetTestType(int value);
  bool SetPhaseFlag(int which,
                    double value);  // 0 Deleted, 1 AverageOfExisting, 2 IdealGas, 3 WilsonsEquation
  bool SetComponentAttribute(int i, double value);
  void SetMaxPhases(double value);

  // Case-file class data (revision 1): test type (int32), debug trace (int32), maximum phases (uint32), the
  // owning fluid package as a stored object reference (written and read by the owner's callbacks), and the
  // four initiator flags (one byte each). Recall reads the same order and then clears the debug trace; the
  // first failed read ends it with false.
  // Parameter-tree data, written under the fluid package's node "FPStabilityTest": the sub-node
  // "PhasesToInitiateTest" with the four booleans, "MaximumStagesAllowed", "StabilityTestMethod" and the
  // array set "CompsToInitiateTest" ("Component": the names given; "Initiator": the attributes).
  bool ConstructParams(CSpecInfo& tree, const std::vector<Text>& component_names) const;
  // Reads it back in the order flags, maximum phases, method (which reapplies its preset), component
  // attributes (only when "Initiator" has one entry per component).
  bool InitFrom(CSpecInfo& tree);

  static constexpr int kClassDataRevision = 1;
  using ReferenceIo = std::function<bool(BinaryFile&)>;
  bool StoreClassData(BinaryFile& file, const ReferenceIo& store_owner) const;
  bool RecallClassData(BinaryFile& file, const ReferenceIo& recall_owner);

  bool ComponentAttribute(int i) const {
    return i >= 0 && i < static_cast<int>(attributes_.size()) && attributes_[i];
  }
  bool init_deleted_ = false;
  bool init_average_ = false;
  bool init_ideal_gas_ = false;
  bool init_wilson_ = false;
  int test_type_ = kStandard;
  unsigned max_phases_ = 3;
  int debug_trace_ = 0;

 private:
  bool IsFirmPackage() const;
  const FlashPackage* package_;
  std::vector<unsigned char> attributes_;
};

// The type record of the class ("StabilityTestObject", tag "stabtest", class-data revision 1). It stays a
// placeholder record while the class is not yet a framework object of its own (no creation or recall through
// the registry).
const ObjectTypeInfo& StabilityTestType();

}  // namespace vexor
