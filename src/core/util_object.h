#pragma once

// UtilObject: the base of every utility of a case (optimisation set-ups, property and stream utilities,
// sizing utilities, ...). A utility is a solvable object that the case owns rather than a flowsheet; the
// steady-state solver executes it at its own level (1000 unless set) and, when enabled in dynamics, the
// sequencer steps it every calculation period. It takes part in parameter trees through its CInfoCallback
// part.

#include <cstdint>
#include <memory>

#include "core/info_callback.h"
#include "core/solvable_object.h"
#include "framework/object_factory.h"
#include "framework/stored_list.h"

namespace vexor {

class SimulationCase;
class UserProperty;
class UserPropertyUtility;

// One element of a dynamics strand: the object the sequencer steps, whether it is enabled, and its
// callbacks.
struct GeneralBead {
  using InitializeFn = bool (*)(void* object, std::uint8_t flag);
  using StepFn = bool (*)(void* object, double elapsed);
  Viewable* object = nullptr;
  bool enabled = true;
  InitializeFn initialize = nullptr;
  StepFn step = nullptr;
};

// The sequencer's execution periods of a case that utilities read: the default period of utilities and
// the flag that applies the default periods to every operation. The dynamics sequencer keeps them; until
// it does, one set serves the session.
struct SequencerPeriods {
  static constexpr int kDefaultUtilityPeriod = 10;
  int default_utility_period = kDefaultUtilityPeriod;
  bool use_default_periods = false;
};
SequencerPeriods& TheSequencerPeriods();

class UtilObject : public SolvableObject, public CInfoCallback {
 public:
  static const ObjectTypeInfo& Type();
  static constexpr int kDefaultUtilLevel = 1000;
  // Revision of the stored class data: notes, calculation period, enabled in dynamics.
  static constexpr int kStoreRevision = 3;

  UtilObject(Viewable* the_case, const ObjectTypeInfo& type);
  explicit UtilObject(ObjectInstanceInfo& info);
  ~UtilObject() override;

  // ---- operations derived utilities override
  virtual void NewComponents(Viewable* /*fluid_pkg*/) {}
  virtual void AttachFlowObj(SolvableObject* /*flowsheet_object*/) {}
  virtual void TransferToNewCase(SimulationCase* /*the_case*/) {}
  virtual void Init() {}
  virtual void SetUtilCalcLevel(int level) { CalcLevel(level + 1); }
  virtual void SetDefaultUtilLevel() { CalcLevel(kDefaultUtilLevel); }
  virtual void SetUtilStatusString(const Text& text);
  virtual void DoOilOutputSettingsChange(std::uint8_t /*a*/, std::uint8_t /*b*/) {}
  virtual void UpdateForNewUserProperty(UserProperty* /*property*/) {}
  virtual void PreUserPropDeleteFixUp(UserProperty* /*property*/) {}
  virtual void PostUserPropDeleteFixUp() {}
  virtual void UpdateForUserPropNameChange(UserProperty* /*property*/) {}
  virtual void UpdateForUserPropBasicDefinitionChange(UserProperty* /*property*/) {}
  virtual std::uint8_t UpdateSimBasisChanges(std::uint8_t flag) { return flag; }
  virtual UserPropertyUtility* UserPropUtil() { return nullptr; }
  virtual bool DoCalc(double /*elapsed*/) {
    Execute();
    return true;
  }
  virtual bool Initialize(std::uint8_t /*flag*/) {
    GetViewableStatus();
    return true;
  }
  virtual int CalculationPeriod() const { return calculation_period_; }
  virtual void SetCalculationPeriod(int period) { calculation_period_ = period; }

  // ---- CInfoCallback
  bool InitFrom(CSpecInfo& spec) override;
  bool PostImportCleanUp() override { return true; }
  bool ConstructParams(CSpecInfo& spec) override;
  bool PublishVariablesInGlobal(bool publish) override {
    BasePublishVariablesInGlobal(publish);
    return true;
  }
  bool NotifyVariableChanging(BoundDataVariable* /*variable*/) override { return true; }
  CInfoCallback* GetInfoCallback() override { return this; }

  // ---- dynamics
  static bool GoDoCalc(void* utility, double elapsed);
  static bool GoInitialize(void* utility, std::uint8_t flag);
  // The sequencer bead while the utility is enabled in dynamics; null otherwise.
  GeneralBead* PointerToSingleBead() { return enabled_in_dynamics_ ? &bead_ : nullptr; }
  bool IsDynEnabled() const { return enabled_in_dynamics_; }
  void IsDynEnabled(bool on) { enabled_in_dynamics_ = on; }
  // The period in force: the utility's own unless it has none or the sequencer applies its defaults.
  int EffectivePeriod() const;
  bool OwnPeriodInForce() const;

  // Queues every logical operation on the notification list.
  void PushAttachedLogicalOps();
  // A new list (owned by the caller) of the attached objects of exactly `type` (or deriving from it when
  // `type` is the optimiser object type), each once; null when none qualifies.
  std::unique_ptr<StoredList> GetOptObjColl(const ObjectTypeInfo* type);
  // False for an electrolyte property package (none exists here yet): true.
  bool CheckUsability(bool report) { return true; }

  const Text& Notes() const { return notes_; }

  // ---- variables
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) override;
  Text TextValue(const VarDescription& desc) override;
  void SpecifyText(const VarDescription& desc, const Text& text) override;
  void Erase() override;
  void CollectViewableStatus() override;

  bool StoreUtilData(BinaryFile& file) const;
  bool RecallUtilData(BinaryFile& file);

 protected:
  UtilObject(const UtilObject&) = delete;
  UtilObject& operator=(const UtilObject&) = delete;

 private:
  bool IntegratorIsRunning() const;
  void TellStructureChanged();

  GeneralBead bead_;
  int calculation_period_ = static_cast<int>(kEmpty);
  Text notes_;
  bool enabled_in_dynamics_ = false;
};

// The factory of utilities: creates a utility of a registered utility type for a case.
class UtilObjectFactory : public ObjectFactory {
 public:
  UtilObjectFactory();
  std::unique_ptr<Viewable> Create(SimulationCase* the_case, const ObjectTypeInfo* type);
};
UtilObjectFactory& TheUtilityFactory();

}  // namespace vexor
