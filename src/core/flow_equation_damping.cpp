#include "core/flow_equation_damping.h"

#include <algorithm>
#include <cmath>

#include "core/cspec_info.h"
#include "core/revision_branches.h"
#include "core/solvable_object.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"
#include "framework/empty.h"

namespace vexor {

namespace {
constexpr int kNoHistory = -999;
}  // namespace

FlowEquationHelperArray::FlowEquationHelperArray(int count) { Resize(count); }

FlowEquationHelperArray::~FlowEquationHelperArray() { Clear(); }

void FlowEquationHelperArray::Resize(int count) {
  const std::size_t n = static_cast<std::size_t>(count > 0 ? count : 0);
  old_rho_.Resize(n, kEmpty);
  previous_old_rho_.Resize(n, kEmpty);
  damp_rho_count_.Resize(n, 0);
  reference_flow_.reset();
  previous_k_value_.reset();
}

void FlowEquationHelperArray::Clear() {
  old_rho_.Clear();
  previous_old_rho_.Clear();
  damp_rho_count_.Clear();
  reference_flow_.reset();
  previous_k_value_.reset();
}

void FlowEquationHelperArray::Reset() {
  old_rho_.Fill(kEmpty);
  previous_old_rho_.Fill(kEmpty);
  damp_rho_count_.Fill(0);
  if (reference_flow_) reference_flow_->Fill(kEmpty);
}

bool FlowEquationHelperArray::SetOwner(SolvableObject* owner) {
  owner_ = owner;
  return true;
}

bool FlowEquationHelperArray::Store(BinaryFile& file) const {
  ChunkHeader chunk;
  const std::size_t n = old_rho_.Size();
  if (!chunk.Create(file, TRUNKBase, kStoreRevision)) return false;
  if (!file.Write(static_cast<std::int32_t>(n))) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!file.Write(old_rho_[i])) return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!file.Write(previous_old_rho_[i]) || !file.Write(static_cast<std::int32_t>(damp_rho_count_[i])))
      return false;
  }
  const bool optional = reference_flow_ != nullptr && previous_k_value_ != nullptr;
  if (!file.Write(static_cast<std::uint8_t>(optional ? 1 : 0))) return false;
  if (optional) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!file.Write((*reference_flow_)[i]) || !file.Write((*previous_k_value_)[i])) return false;
    }
  }
  if (!file.Write(oscillation_started_) || !file.Write(static_cast<std::int32_t>(rho_history_))) return false;
  return chunk.Close();
}

bool FlowEquationHelperArray::Recall(BinaryFile& file) {
  ChunkHeader chunk;
  if (!chunk.Open(file, TRUNKBase, kStoreRevision)) return false;
  const int revision = chunk.RelativeRevision(TRUNKBase);
  std::int32_t n = 0;
  if (!file.ReadCount(n, 8, kMaxEquations)) return false;
  const auto count = static_cast<std::size_t>(n);
  // Read into a copy: the live array changes only when the whole record was read.
  HVector<double> old_rho(count, kEmpty);
  HVector<double> previous(count, kEmpty);
  HVector<int> counts(count, 0);
  std::unique_ptr<HVector<double>> reference;
  std::unique_ptr<HVector<double>> previous_k;
  std::uint8_t oscillation = oscillation_started_;
  std::int32_t history = rho_history_;
  for (std::size_t i = 0; i < count; ++i) {
    if (!file.Read(old_rho[i])) return false;
  }
  if (revision >= 2) {
    for (std::size_t i = 0; i < count; ++i) {
      std::int32_t c = 0;
      if (!file.Read(previous[i]) || !file.Read(c)) return false;
      counts[i] = revision < 5 ? std::min(c, 10) : c;
    }
  }
  if (revision >= 3) {
    std::uint8_t optional = 0;
    if (!file.Read(optional)) return false;
    if (optional != 0) {
      reference = std::make_unique<HVector<double>>(count, kEmpty);
      previous_k = std::make_unique<HVector<double>>(count, kEmpty);
      for (std::size_t i = 0; i < count; ++i) {
        if (!file.Read((*reference)[i]) || !file.Read((*previous_k)[i])) return false;
      }
    }
  }
  if (revision >= 4 && (!file.Read(oscillation) || !file.Read(history))) return false;
  if (!chunk.Close()) return false;
  old_rho_ = std::move(old_rho);
  previous_old_rho_ = std::move(previous);
  damp_rho_count_ = std::move(counts);
  reference_flow_ = std::move(reference);
  previous_k_value_ = std::move(previous_k);
  oscillation_started_ = oscillation;
  rho_history_ = history;
  return true;
}

double FlowEquationHelperArray::ReferenceFlow(int i) const {
  return reference_flow_ ? (*reference_flow_)[static_cast<std::size_t>(i)] : kEmpty;
}

int FlowEquationHelperArray::SequencerPeriod() const {
  // The equipment sequencer keeps its default period; no part of the engine changes it yet.
  return kDefaultSequencerPeriod;
}

double FlowEquationHelperArray::BlendFactor(int period) {
  const double c = -1.0 / static_cast<double>(period);
  return std::clamp(1.0 + c * (1.0 + c / 2.0), 0.9, 0.99);
}

double FlowEquationHelperArray::DampedRho(double rho, double reference_flow, int i) {
  const auto index = static_cast<std::size_t>(i);
  const double old = IsEmpty(old_rho_[index]) ? rho : old_rho_[index];
  const double ref = reference_flow <= 20.0 ? 20.0 : reference_flow;
  double step = rho - old;
  double out = rho;
  if (std::fabs(step) > 0.05 * ref) {
    out = step > 0.0 ? old + 0.05 * ref : old - 0.05 * ref;
    step = out - old;
    if (step == 0.0) out = rho;
  }
  int period = kDefaultSequencerPeriod;
  if (std::fabs(step) > 0.001 * rho && step != 0.0) {
    const int direction = step > 0.0 ? 1 : -1;
    if (rho_history_ == kNoHistory) {
      rho_history_ = direction;
    } else if (rho_history_ == -direction) {
      if (owner_ != nullptr) period = SequencerPeriod();
      if (oscillation_started_ != 0) {
        damp_rho_count_[index] += (3 * period) / 2 + 2;
        damp_rho_count_[index] = std::min(damp_rho_count_[index], 5 * period);
      }
      rho_history_ = direction;
      oscillation_started_ = 1;
    }
  }
  if (damp_rho_count_[index] > 0) {
    --damp_rho_count_[index];
    const double d = BlendFactor(period);
    out = (1.0 - d) * out + d * old;
  }
  previous_old_rho_[index] = old;
  old_rho_[index] = out;
  return out;
}

void FlowEquationHelperArray::SetReferenceFlow(double flow, int i) {
  if (!reference_flow_) {
    reference_flow_ = std::make_unique<HVector<double>>(old_rho_.Size(), kEmpty);
    previous_k_value_ = std::make_unique<HVector<double>>(old_rho_.Size(), kEmpty);
  }
  const auto index = static_cast<std::size_t>(i);
  if (!IsEmpty(flow)) {
    (*reference_flow_)[index] = std::fabs(flow);
    return;
  }
  (*reference_flow_)[index] = kEmpty;
  for (std::size_t j = 0; j < reference_flow_->Size(); ++j) {
    if (!IsEmpty((*reference_flow_)[j])) return;
  }
  reference_flow_.reset();
  previous_k_value_.reset();
}

double FlowEquationHelperArray::DampedKValue(double k, double flow, int i) {
  if (!reference_flow_) return k;
  const auto index = static_cast<std::size_t>(i);
  const double r = (*reference_flow_)[index];
  if (!IsEmpty(r) && std::fabs(r) >= 1e-30 && std::fabs(flow) < r) {
    const double f = std::clamp(std::sqrt(std::fabs(flow) / r) + 0.001, 0.001, 1.0);
    const double previous = (*previous_k_value_)[index];
    const double p = IsEmpty(previous) ? k : previous;
    const double result = 0.8 * p + 0.2 * f * k;
    (*previous_k_value_)[index] = result;
    return result;
  }
  (*previous_k_value_)[index] = k;
  return k;
}

void FlowEquationHelperArray::ConstructParams(CSpecInfo& info) const {
  info.AddArraySet("FlowEquationHelperArray");
  info.AddHVector("OldRho", old_rho_);
  info.AddHVector("PreviousOldRho", previous_old_rho_);
  info.AddHVector("DampRhoCount", damp_rho_count_);
  if (reference_flow_) info.AddHVector("ReferenceFlow", *reference_flow_);
  if (previous_k_value_) info.AddHVector("PreviousKValue", *previous_k_value_);
  info.AddBoolean("OscillationStarted", oscillation_started_ != 0 ? 1.0 : 0.0);
  info.AddReal("RhoHistory", static_cast<double>(rho_history_));
}

void FlowEquationHelperArray::InitFrom(CSpecInfo& info) {
  auto take = [&info](const char* name, HVector<double>& target) {
    if (!info.Find("FlowEquationHelperArray")) return;
    HVector<double>* found = info.FindHVectorReal(name);
    if (found != nullptr && found->Size() == target.Size()) target = *found;
  };
  take("OldRho", old_rho_);
  take("PreviousOldRho", previous_old_rho_);
  if (info.Find("FlowEquationHelperArray")) {
    HVector<double>* counts = info.FindHVectorReal("DampRhoCount");
    if (counts != nullptr && damp_rho_count_.IsEmpty()) damp_rho_count_.Resize(counts->Size(), 0);
    if (counts != nullptr && counts->Size() == damp_rho_count_.Size()) {
      for (std::size_t j = 0; j < counts->Size(); ++j) damp_rho_count_[j] = static_cast<int>((*counts)[j]);
    }
  }
  if (info.Find("FlowEquationHelperArray") && info.FindHVectorText("ReferenceFlow") != nullptr) {
    if (!reference_flow_) {
      reference_flow_ = std::make_unique<HVector<double>>(old_rho_.Size(), kEmpty);
      previous_k_value_ = std::make_unique<HVector<double>>(old_rho_.Size(), kEmpty);
    }
    take("ReferenceFlow", *reference_flow_);
    take("PreviousKValue", *previous_k_value_);
  }
  unsigned char started = 0;
  if (info.GetBoolean("OscillationStarted", started)) oscillation_started_ = started;
  int history = 0;
  if (info.GetInt("RhoHistory", history)) rho_history_ = history;
}

}  // namespace vexor
