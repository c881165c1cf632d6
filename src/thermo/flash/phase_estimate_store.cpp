#include "thermo/flash/phase_estimate_store.h"

#include <cmath>

namespace vexor {

PhaseEstimateStore::PhaseEstimateStore() {
  for (auto& s : slots_) s = std::make_unique<FlashRequest>();
  Reset();
}

PhaseEstimateStore::~PhaseEstimateStore() {
  for (auto& s : slots_) s->composition = nullptr;
}

void PhaseEstimateStore::Reset() {
  has_estimates_ = false;
  reference_index_ = -32767;
  count_ = 0;
  spare_value_ = kEmpty;
  passed_value_ = kEmpty;
  for (auto& s : slots_) s->Reset();
  sizes_.fill(0);
}

void PhaseEstimateStore::AddPhase(int kind, int n, double* composition, double amount) {
  if (count_ >= kCapacity || composition == nullptr || n < 1 || composition[0] < 0.0) return;
  for (int k = 0; k < count_; ++k) {
    const double* stored = slots_[k]->composition;
    const int m = sizes_[k] < n ? sizes_[k] : n;
    bool same = true;
    for (int i = 0; i < m && same; ++i) same = std::fabs(stored[i] - composition[i]) <= 1e-4;
    if (same) {
      if (kind == FlashRequest::kVapour) {
        slots_[k]->kind = FlashRequest::kVapour;
        reference_index_ = k;
      }
      return;
    }
  }
  has_estimates_ = true;
  if (kind == FlashRequest::kVapour) reference_index_ = count_;
  FlashRequest& slot = *slots_[count_];
  slot.composition = composition;
  slot.kind = kind;
  if (!IsEmpty(amount)) slot.fraction = amount;
  sizes_[count_] = n;
  ++count_;
}

double PhaseEstimateStore::CopyComposition(int slot, int n, double* out) const {
  double sum = 0.0;
  if (slot < 0 || slot >= count_) return sum;
  for (int i = 0; i < n; ++i) {
    out[i] = slots_[slot]->composition[i];
    sum += out[i];
  }
  return sum;
}

double PhaseEstimateStore::ComponentValue(int slot, int i) const {
  if (slot < 0 || slot >= count_ || i < 0 || i >= sizes_[slot]) return kEmpty;
  return slots_[slot]->composition[i];
}

void PhaseEstimateStore::LnRatio(int slot, int reference_slot, int n, double* out) const {
  if (slot < 0 || slot >= count_ || reference_slot < 0 || reference_slot >= count_) {
    for (int i = 0; i < n; ++i) out[i] = 0.0;
    return;
  }
  const double* c = slots_[slot]->composition;
  const double* b = slots_[reference_slot]->composition;
  for (int i = 0; i < n; ++i) {
    const bool bp = b[i] >= 1e-30;
    const bool cp = c[i] >= 1e-30;
    if (bp && cp)
      out[i] = std::log(c[i] / b[i]);
    else if (bp)
      out[i] = std::log(1e-30 / b[i]);
    else if (cp)
      out[i] = std::log(c[i] * 1e30);
    else
      out[i] = 0.0;
  }
}

}  // namespace vexor
