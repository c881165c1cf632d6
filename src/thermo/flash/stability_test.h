#pragma once

#include <functional>
#include <vector>

#include "core/info_callback.h"
#include "core/simulation_object.h"
#include "framework/text.h"
#include "framework/text_conversions.h"
#include "thermo/flash/flash_package.h"

namespace vexor {

class CSpecInfo;
class ObjectTypeInfo;
class BinaryFile;
class FlashOptionsOwner;

// Options of the phase stability test that a fluid package owns: which trial phases (initiators) the test
// starts from, the preset method that fills them in, and the largest number of phases a flash may report.
//
// As an object of its fluid package (the owning package, a "CompListObject" that provides
// FlashOptionsOwner) it has variables, case-file data and parameter-tree data:
//   ":Index.300.i"          the stability-test attribute of component i
//   ":Count.300" .. 303     the initiators Deleted, AverageOfExisting, IdealGas, WilsonsEquation
//   ":Boolean.300"          the debug-trace switch
//   ":Increment.300"        the largest number of phases (2 or 3)
//   ":StabTestMethod.300"   the preset method (TestType)
//   "FluidPkg.300"          attachment: the owning package
// The per-component attribute is the component's own: with an owning package it is read and set through
// the package; the flash routines' own options (made from a FlashPackage alone) keep one flag per component
// here instead.
class StabilityTest : public SimulationObject, public CInfoCallback {
 public:
  enum TestType {
    kMinimal = 0,
    kStandard = 1,
    kExtended = 2,
    kAll = 3,
    kUserDefined = 4,
    kPackageSpecific = 5
  };

  static const ObjectTypeInfo& Type();

  // The flash routines' own options for the package's components: the Standard preset is applied.
  explicit StabilityTest(const FlashPackage* package);
  // The options of the fluid package `owner_package` (may be null) with the given type record: the fields
  // take their initial values, the preset of the method is applied, then the name is set.
  StabilityTest(Viewable* owner_package, const ObjectTypeInfo& type);
  // Recall construction: no owning package until the stored reference is read; the name is set.
  explicit StabilityTest(ObjectInstanceInfo& info);
  // A copy for another package: the framework part, the method, the largest number of phases, the debug
  // switch and the four flags are copied; the owning package becomes `owner_package`.
  StabilityTest(const StabilityTest& source, Viewable* owner_package);
  ~StabilityTest() override = default;

  // Applies the preset of the current test type to the four flags and the component attributes.
  void UpdateComponentInitiators();

  // Settings as the variables set them; false when refused (for the firm's air and gas packages, the
  // refusal is written to the trace).
  bool SetTestType(int value);
  bool SetPhaseFlag(int which,
                    double value);  // 0 Deleted, 1 AverageOfExisting, 2 IdealGas, 3 WilsonsEquation
  bool SetComponentAttribute(int i, double value);
  void SetMaxPhases(double value);

  // ---- the owning package
  Viewable* OwnerPackage() const { return owner_package_; }
  void SetOwnerPackage(Viewable* package);
  // The name: the package's name followed by the text of "StabTest-Name1"; the text of "StabTest-Name2"
  // without a package.
  void SetNameFromOwner();

  // ---- variables (anything else goes to SimulationObject)
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  // ":Index.300": one dimension, the package's component count.
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  // ":Increment.300" cannot be modified while the case is not in its basis environment.
  void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) override;
  // "FluidPkg.300" answers the owning package (a moniker that goes on behind it is resolved by the package).
  Viewable* AttachedObject(const VarDescription& desc) override;
  // The visible entries of the enumeration ":StabTestMethod.300" (the six methods); false (no entries) for
  // other variables.
  bool GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries) override;

  // ---- parameter tree (CInfoCallback), written under the fluid package's node "FPStabilityTest": the
  // sub-node "PhasesToInitiateTest" with the four booleans, "MaximumStagesAllowed", "StabilityTestMethod"
  // and the array set "CompsToInitiateTest" ("Component": the names; "Initiator": the attributes).
  bool ConstructParams(CSpecInfo& tree) override;
  bool ConstructParams(CSpecInfo& tree, const std::vector<Text>& component_names) const;
  // Reads it back in the order flags (each specified through its moniker), maximum phases, method (which
  // reapplies its preset), component attributes (only when "Initiator" has one entry per component).
  bool InitFrom(CSpecInfo& tree) override;
  bool PostImportCleanUp() override { return true; }
  bool PublishVariablesInGlobal(bool publish) override {
    BasePublishVariablesInGlobal(publish);
    return true;
  }
  bool NotifyVariableChanging(BoundDataVariable* /*variable*/) override { return true; }
  CInfoCallback* GetInfoCallback() override { return this; }

  // Case-file class data (revision 1): test type (int32), debug trace (int32), maximum phases (uint32), the
  // owning fluid package as a stored object reference, and the four initiator flags (one byte each).
  // Recall reads the same order and then clears the debug trace; the first failed read ends it with false.
  // A largest number of phases other than 2 or 3 fails the recall (no such record is ever written).
  static constexpr int kClassDataRevision = 1;
  using ReferenceIo = std::function<bool(BinaryFile&)>;
  bool StoreClassData(BinaryFile& file, const ReferenceIo& store_owner) const;
  bool RecallClassData(BinaryFile& file, const ReferenceIo& recall_owner);

  // The initiator attribute of component i (false outside the components).
  bool ComponentAttribute(int i) const;
  int ComponentCount() const;

  bool init_deleted_ = false;
  bool init_average_ = false;
  bool init_ideal_gas_ = false;
  bool init_wilson_ = false;
  int test_type_ = kStandard;
  unsigned max_phases_ = 3;
  int debug_trace_ = 0;

 private:
  bool IsFirmPackage() const;
  int ComponentLibraryNumber(int i) const;
  double ComponentCriticalTemperature(int i) const;
  void SetAttribute(int i, bool on);
  // Writes the refusal message to the trace.
  void Refuse() const;
  // Updates the views and sets the package's changed flag.
  void Changed();
  void MarkPackageChanged();

  Viewable* owner_package_ = nullptr;
  FlashOptionsOwner* owner_services_ = nullptr;  // the package's services, when it provides them
  const FlashPackage* package_ = nullptr;        // the flash routines' package (own attributes)
  std::vector<unsigned char> attributes_;
};

// The type record of the class ("StabilityTestObject", class "StabilityTest", tag "stabtest", parent
// "SimulationObjectObject", class-data revision 1): creation with an owning package, recall construction,
// store and recall of the class data, and a fix-up that sets the name again.
const ObjectTypeInfo& StabilityTestType();

}  // namespace vexor
