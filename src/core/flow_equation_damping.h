#pragma once

#include <memory>

#include "framework/containers/hvector.h"

namespace vexor {

class BinaryFile;
class CSpecInfo;
class SolvableObject;

// Per pressure-flow equation of one dynamic operation: the history used to damp the density-like
// coefficient between integration steps (step limit, oscillation detection, blending) and to damp the K
// value against a reference flow.
class FlowEquationHelperArray {
 public:
  // Period the equipment sequencer uses unless changed.
  static constexpr int kDefaultSequencerPeriod = 10;

  explicit FlowEquationHelperArray(int count = 0);
  ~FlowEquationHelperArray();
  FlowEquationHelperArray(const FlowEquationHelperArray&) = delete;
  FlowEquationHelperArray& operator=(const FlowEquationHelperArray&) = delete;

  void Resize(int count);
  void Clear();
  void Reset();
  bool SetOwner(SolvableObject* owner);

  double OldRho(int i) const { return old_rho_[static_cast<std::size_t>(i)]; }
  void SetOldRho(int i, double value) { old_rho_[static_cast<std::size_t>(i)] = value; }
  double PreviousOldRho(int i) const { return previous_old_rho_[static_cast<std::size_t>(i)]; }
  void SetPreviousOldRho(int i, double value) { previous_old_rho_[static_cast<std::size_t>(i)] = value; }
  double ReferenceFlow(int i) const;
  int DampRhoCount(int i) const { return damp_rho_count_[static_cast<std::size_t>(i)]; }
  int RhoHistory() const { return rho_history_; }
  bool OscillationStarted() const { return oscillation_started_ != 0; }
  bool HasReferenceFlows() const { return reference_flow_ != nullptr; }
  int Count() const { return old_rho_.Count(); }

  double DampedRho(double rho, double reference_flow, int i);
  void SetReferenceFlow(double flow, int i);
  double DampedKValue(double k, double flow, int i);

  // One chunk on TRUNKBase at kStoreRevision. A failed recall leaves the array as it was.
  static constexpr int kStoreRevision = 5;
  static constexpr int kMaxEquations = 1 << 20;
  bool Store(BinaryFile& file) const;
  bool Recall(BinaryFile& file);

  void ConstructParams(CSpecInfo& info) const;
  void InitFrom(CSpecInfo& info);

  // The blend factor for a sequencer period: 1 + c(1 + c/2) with c = -1/period, within [0.9, 0.99].
  static double BlendFactor(int period);

 private:
  // The sequencer period of the owner's case (the default without an owner or dynamic solver).
  int SequencerPeriod() const;

  SolvableObject* owner_ = nullptr;
  HVector<double> old_rho_;
  HVector<double> previous_old_rho_;
  HVector<int> damp_rho_count_;
  std::unique_ptr<HVector<double>> reference_flow_;
  std::unique_ptr<HVector<double>> previous_k_value_;
  int rho_history_ = -999;
  unsigned char oscillation_started_ = 0;
};

}  // namespace vexor
