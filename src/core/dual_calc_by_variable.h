#pragma once

// Dual calculated-by variables: a process variable with a second channel (value, status and calculator)
// that takes the values the owning stream's own flash produces, so that a flash result and an operation's
// result for the same quantity are consistency-tested independently. `DualCalcByVariable` derives from
// ProcessVariable, `DualCalcByStreamVariable` from StreamStateVariable (its change notice marks the
// stream's fluid); both share the second channel through `DualChannelVariable`.

#include <cstdint>

#include "core/process_variable.h"
#include "core/stream_state_variable.h"

namespace vexor {

template <class Base>
class DualChannelVariable : public Base {
 public:
  static constexpr int kDualStoreRevision = 1;

  using Base::Calculate;
  using Base::Init;

  void Init(SolvableObject* owner, std::uint8_t dynamic_only) override;
  // Non-zero: the primary visible value; zero: the visible value of the second channel.
  double Value(std::uint8_t channel = 0) const override;
  void CalculateFlashValue(double value) override;
  // Channel 0: the primary calculation; channel 1: the same on the second channel.
  void Calculate(const VarDescription& desc, double value, double tolerance, int check_type,
                 std::uint8_t channel = 0) override;
  void ForcedErase() override;
  void Erase(SolvableObject* erasing) override;
  void ResetCalcStatus() override;
  void Reset(bool notify) override;
  void IntegrationVar() override;
  void ControlVar() override;
  bool Store(BinaryFile& file, Viewable* context) override;
  bool Recall(BinaryFile& file, Viewable* context) override;
  // The primary visible value in display units (GetValue reads the second channel).
  double UnitValue(UnitSet unit_set) const override;

  double Value2() const { return value2_; }
  const CalcStatus& HowCalculated2() const { return status2_; }
  SolvableObject* CalculatedBy2() const { return calc_by2_; }

 protected:
  // The old-layout recall of DualCalcByVariable; false when the chunk is not of that layout.
  virtual bool RecallOldStreamLayout(BinaryFile& file, ChunkHeader& chunk, Viewable* context, bool& ok) {
    return false;
  }
  typename Base::Channel SecondChannel() { return typename Base::Channel{value2_, status2_, calc_by2_}; }

  double value2_ = kEmpty;
  CalcStatus status2_;
  SolvableObject* calc_by2_ = nullptr;
};

class DualCalcByVariable : public DualChannelVariable<ProcessVariable> {
 public:
  VEXOR_DECLARE_BLOCK_ALLOCATOR(DualCalcByVariable)

  // Set by a stream's recall around particular variables: `revision` receives the revision of each dual
  // chunk read; with `old_layout` a chunk of revision 2 holds a plain variable of the older stream format.
  static void SetRecallRevisionReport(int* revision);
  static void SetOldStreamLayout(bool old_layout);

 protected:
  bool RecallOldStreamLayout(BinaryFile& file, ChunkHeader& chunk, Viewable* context, bool& ok) override;
};

class DualCalcByStreamVariable : public DualChannelVariable<StreamStateVariable> {
 public:
  VEXOR_DECLARE_BLOCK_ALLOCATOR(DualCalcByStreamVariable)

  // The stored primary value for a non-zero argument, value2 for zero (no forget rule).
  double ChannelValue(std::uint8_t channel) const { return channel != 0 ? value_ : value2_; }
};

extern template class DualChannelVariable<ProcessVariable>;
extern template class DualChannelVariable<StreamStateVariable>;

}  // namespace vexor
