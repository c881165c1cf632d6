#pragma once

#include <array>
#include <memory>

#include "thermo/flash/flash_request.h"

namespace vexor {

// Up to four phase compositions handed to the next flash as estimates. The store keeps the caller's
// composition pointers; it does not own them.
class PhaseEstimateStore {
 public:
  static constexpr int kCapacity = 4;

  PhaseEstimateStore();
  ~PhaseEstimateStore();
  PhaseEstimateStore(const PhaseEstimateStore&) = delete;
  PhaseEstimateStore& operator=(const PhaseEstimateStore&) = delete;

  void Reset();
  void AddPhase(int kind, int n, double* composition, double amount);
  double CopyComposition(int slot, int n, double* out) const;
  double ComponentValue(int slot, int i) const;
  void LnRatio(int slot, int reference_slot, int n, double* out) const;

  bool HasEstimates() const { return has_estimates_; }
  int ReferenceIndex() const { return reference_index_; }
  int Count() const { return count_; }
  const FlashRequest& Slot(int slot) const { return *slots_[slot]; }

  double passed_value_ = kEmpty;

 private:
  bool has_estimates_ = false;
  int reference_index_ = -32767;
  int count_ = 0;
  double spare_value_ = kEmpty;
  int n_ = 0;
  std::array<std::unique_ptr<FlashRequest>, kCapacity> slots_;
  std::array<int, kCapacity> sizes_{};
};

}  // namespace vexor
