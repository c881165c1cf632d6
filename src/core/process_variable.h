#pragma once

// ProcessVariable: one solver-side number of a simulation object. It holds the value in internal units
// (kEmpty when there is none), whether it was specified or calculated, which object calculated it, and the
// status marks the solver, the integrator and persistence read. A specification makes the owner forget and
// recalculate; a calculation either gives a first value, which queues everything downstream, or becomes a
// consistency test against the value already known.

#include <cstdint>

#include "core/block_pool.h"
#include "core/solver_variable.h"
#include "framework/empty.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor {

class FlowSheetSolver;
class SimulationCase;
class SolvableObject;

// Three bytes of 2-bit fields.
struct CalcStatus {
  // byte 0
  std::uint8_t default_value : 2 = 0;
  std::uint8_t specified : 2 = 0;
  std::uint8_t known : 2 = 0;
  std::uint8_t fresh : 2 = 0;
  // byte 1
  std::uint8_t initialised : 2 = 0;
  std::uint8_t integrated : 2 = 0;
  std::uint8_t ss_spec : 2 = 0;
  std::uint8_t dynamic_only : 2 = 0;
  // byte 2
  std::uint8_t inconsistent : 2 = 0;

  // Byte 0 becomes "specified 1" with every other field of the byte cleared.
  void SpecifiedOnly() {
    default_value = 0;
    specified = 1;
    known = 0;
    fresh = 0;
  }
};

class ProcessVariable : public SolverVariable {
 public:
  VEXOR_DECLARE_BLOCK_ALLOCATOR(ProcessVariable)

  ProcessVariable() = default;
  ProcessVariable(const ProcessVariable& other) = default;
  // Copies value, status bytes 0 and 1, owner, calcBy and description; varType, inconsistent and the base
  // field stay.
  ProcessVariable& operator=(const ProcessVariable& other);
  ~ProcessVariable() override = default;

  // ---- SolverVariable
  double GetValue() override { return Value(0); }
  bool CanSpecify() const override { return true; }
  void SpecifyValue(double value) override { Specify(value, false); }
  bool CanCalculate() const override;
  void CalculateValue(double value) override;
  bool IsInconsistent() const override { return status_.inconsistent != 0; }
  int GetModifyState() const override;
  void SetModifyState(int state) override;
  ProcessVariable* AsProcessVariable() override { return this; }

  // ---- set-up
  virtual void Init(SolvableObject* owner, const VarDescription& desc, std::uint8_t dynamic_only,
                    VariableType var_type = kUnknownVariableType);
  virtual void Init(SolvableObject* owner, std::uint8_t dynamic_only);
  virtual void InitParent(SolvableObject* owner, std::uint8_t dynamic_only);
  virtual void InitParent(SolvableObject* owner) { owner_ = owner; }

  const VarDescription& GetVarDesc() const { return desc_; }
  void SetVarDesc(const VarDescription& desc) { desc_ = desc; }
  int GetVarDescOffset(int i) const { return desc_.Offset(i); }
  void SetVarDescOffset(int offset0, int offset1, int offset2);
  void SetVarDescType(VariableType type) { desc_.SetVarType(type, 1); }
  VariableType GetVarType() const { return var_type_; }

  // ---- values
  // The visible value: during a steady-state forget pass, a value set in the current step or calculated
  // by the object being forgotten (or by an ignored object) reads as empty.
  virtual double Value(std::uint8_t flag = 0) const;
  // The stored value without the forget rule.
  double DynValue() const { return value_; }
  virtual void ChangeValue(double value) { value_ = value; }
  virtual void Specify(double value, bool force = false);
  virtual void SpecifyDefault(double value);
  virtual void CalculateFlashValue(double value) { Calculate(value, kEmpty, kToleranceClassDefault); }
  virtual void Calculate(const VarDescription& desc, double value, double tolerance, int check_type,
                         std::uint8_t flag = 0);
  virtual void Calculate(VariableType type, double value, double tolerance, int check_type,
                         std::uint8_t flag = 0);
  virtual void Calculate(double value, double tolerance = kEmpty, int check_type = kToleranceClassDefault);
  void CalculateAfterSpecify(double value, double tolerance, int check_type);
  virtual void DeferredCalculate(double value, SolvableObject* object, bool force);

  // ---- erasure and status
  virtual void Erase(SolvableObject* erasing);
  virtual void ForcedErase() { calc_by_ = nullptr; }
  virtual void ShouldResetCalcBy() { calc_by_ = nullptr; }
  virtual void ResetCalcStatus();
  void ResetSpecStatus();
  virtual void Reset(bool notify);

  // ---- dynamics
  virtual void DynSpecToEmpty(SolvableObject* object);
  virtual void ClearIntegratedFlag(SolvableObject* object);
  virtual void DynCalc(double value);
  virtual void Initialize(double value);
  virtual void InitCalc(double value);
  virtual void IntegrationVar();
  virtual void ControlVar();
  void CanDynInit() { status_.initialised = 0; }
  void DynamicMode(bool on);

  // ---- marks
  void HasDefaultValue(std::uint8_t flag) { status_.default_value = flag & 3; }
  void SetSSSpec(std::uint8_t flag) { status_.ss_spec = flag & 3; }
  void SetDynamicOnly(std::uint8_t flag) { status_.dynamic_only = flag & 3; }
  // True when specified and not integrated (the variable can take a specification now).
  bool CanSpecifyNow() const { return status_.specified != 0 && status_.integrated == 0; }
  // Copies the eight fields of bytes 0 and 1 (not inconsistent).
  void SetCalcStatus(const CalcStatus& status);
  const CalcStatus& HowCalculated() const { return status_; }
  bool IsSpecified() const { return status_.specified != 0; }
  bool IsKnown() const { return status_.known != 0; }
  bool IsFresh() const { return status_.fresh != 0; }

  SolvableObject* CalculatedBy() const { return calc_by_; }
  void SetCalculatedBy(SolvableObject* object) { calc_by_ = object; }
  SolvableObject* ParentObject() const { return owner_; }
  SimulationCase* Case() const;

  // Tells the owner of the change.
  virtual void ValueChanged();

 protected:
  // True when the case of the owner (through `solver`) is in dynamic mode.
  static bool SolverInDynamicMode(const FlowSheetSolver* solver);
  bool InDynamicMode() const;

  VarDescription desc_;
  double value_ = kEmpty;
  VariableType var_type_ = kUnknownVariableType;
  CalcStatus status_;
  SolvableObject* owner_ = nullptr;
  SolvableObject* calc_by_ = nullptr;
};

}  // namespace vexor
