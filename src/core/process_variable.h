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
#include "framework/units.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor {

class BinaryFile;
class ChunkHeader;
class FlowSheetSolver;
class ObjectManager;
class SimulationCase;
class SolvableObject;
class Viewable;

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
  bool StoreSolverVariable(BinaryFile& file) override { return Store(file, nullptr); }
  bool RecallSolverVariable(BinaryFile& file) override { return Recall(file, nullptr); }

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

  // ---- units
  // The unit family of the variable class of the description (-1 when the class has none).
  int GetMyUnits() const;
  // Display -> internal in `unit_set` (negative: the default set); the empty value stays empty.
  double ConvToOUnit(double value, UnitSet unit_set) const;
  // The visible value in the display unit of `unit_set`.
  virtual double UnitValue(UnitSet unit_set) const;
  // Stores a display value converted to internal units; no status change.
  void UnitChangeValue(double value, UnitSet unit_set);
  // Specifies a display value converted to internal units.
  void UnitSpecify(double value, UnitSet unit_set, bool force = false);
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

  // The position of this variable in its owning stream's indexed range (from 0); -1 when the owner is not a
  // stream or does not list the variable.
  int IndexInStream() const;
  // How a stream answers its n-th indexed variable (installed by the stream class); without one no stream
  // lists any variable.
  using IndexedVariableHook = ProcessVariable* (*)(SolvableObject* stream, int index);
  using IndexedRangeHook = int (*)(SolvableObject* stream);
  static void SetStreamIndexHooks(IndexedVariableHook variable, IndexedRangeHook range);

  // ---- persistence
  static constexpr int kStoreRevision = 3;
  // One chunk: the value, then (unless the file is values-only) the status byte and the calculated-by
  // reference. `context` chooses the object manager of the reference (null: the owner's).
  virtual bool Store(BinaryFile& file, Viewable* context);
  virtual bool Recall(BinaryFile& file, Viewable* context);
  // The stored status byte of a status and its reverse (bit 6 defaultValue, 5 dynamicOnly, 4 known,
  // 3 specified, 2 fresh, 1 integrated, 0 ssSpec).
  static std::uint8_t PackStatus(const CalcStatus& status);
  static void UnpackStatus(std::uint8_t byte, CalcStatus& status);
  // While set, Recall reads the record from inside this already open chunk (a subclass whose older
  // records hold the base variable directly) and opens and closes no chunk of its own.
  static void SetEmbeddedRecallChunk(const ChunkHeader* chunk);
  static const ChunkHeader* EmbeddedRecallChunk();

 protected:
  // The three fields one calculation channel works on.
  struct Channel {
    double& value;
    CalcStatus& status;
    SolvableObject*& calc_by;
  };
  // The forget rule of the visible value applied to one channel.
  double VisibleValue(double stored, const CalcStatus& status, const SolvableObject* calc_by) const;
  // The calculation of a value into `channel`. `second` selects the second channel's visible value
  // (Value(0)) and diagnostics.
  void CalculateChannel(const VarDescription& desc, double value, double tolerance, int check_type,
                        Channel channel, bool second, bool traces = true);
  // The erasure rule applied to one channel.
  void EraseChannel(SolvableObject* erasing, Channel channel);
  // The object manager through which references of this variable are stored and recalled.
  ObjectManager& ManagerFor(Viewable* context) const;
  // Recall of a calculated-by reference: kept only when the object is a solvable object.
  bool RecallCalcBy(BinaryFile& file, ObjectManager& manager, SolvableObject*& calc_by);
  // Stores the seven fields of a status in the framework's bit form (the older layout, and the second
  // channel of dual variables).
  static bool WriteStatusBits(BinaryFile& file, const CalcStatus& status);
  static bool ReadStatusBits(BinaryFile& file, CalcStatus& status);
  // True when `object` may not stay as a recalled calculator (a plain flowsheet or an adjust).
  static bool RecalledCalcByIsRefused(const SolvableObject* object, bool adjust_counts);
  // The owner's name for diagnostics ("Unknown" without owner).
  Text OwnerNameForTrace() const;
  // The "SOLVER ERR" warnings of a calculation whose calculator is a flowsheet (or an adjust).
  void TraceCalcByFlowsheet(const SolvableObject* current, bool second, bool consistency_test) const;
  void TraceCalcWhilstRecalling() const;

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
