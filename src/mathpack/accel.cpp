#include "mathpack/accel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace vexor {

Accel::Accel(int n, int m, bool external_storage)
    : external_storage_(external_storage), n_(std::max(n, 0)), m_(std::max(m, 1)) {
  differences_.assign(m_, nullptr);
  if (!external_storage_) {
    own_storage_.assign(static_cast<std::size_t>(m_ + 2) * n_, 0.0);
    for (int i = 0; i < m_; ++i) differences_[i] = own_storage_.data() + static_cast<std::size_t>(i) * n_;
    last_ = own_storage_.data() + static_cast<std::size_t>(m_) * n_;
    saved_ = own_storage_.data() + static_cast<std::size_t>(m_ + 1) * n_;
  }
  Reset();
}

void Accel::Trace(const char* format, ...) const {
  if (!Tracing()) return;
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  trace_->Write(buffer);
}

void Accel::Reset() {
  acceptance_factor_ = 0.1;
  tolerance_ = 1e-8;
  starting_iteration_ = 3;
  vectors_received_ = 0;
  acceleration_interval_ = 1;
  iterations_since_acceleration_ = 0;
  current_slot_ = -1;
}

bool Accel::SetExternalStorage(double** arrays, int k) {
  if (arrays == nullptr || k < m_ + 2) return false;
  for (int i = 0; i < k; ++i) {
    if (arrays[i] == nullptr) return false;
  }
  for (int i = 0; i < m_; ++i) differences_[i] = arrays[k - 1 - i];
  last_ = arrays[k - 1 - m_];
  saved_ = arrays[k - 2 - m_];
  Reset();
  return true;
}

void Accel::ClearExternalStorage() {
  if (!external_storage_) return;  // own vectors stay with the accelerator
  std::fill(differences_.begin(), differences_.end(), nullptr);
  last_ = nullptr;
  saved_ = nullptr;
}

const double* Accel::Difference(int age) const {
  const int slot = current_slot_ - age;
  if (age < 0 || slot < 0) return nullptr;
  return differences_[slot];
}

void Accel::ReceiveVector(const double* x) {
  if (last_ == nullptr) return;  // external storage not attached
  ++vectors_received_;
  if (vectors_received_ == 1) {
    std::copy(x, x + n_, last_);
  } else {
    if (current_slot_ + 1 >= m_) {
      double* oldest = differences_[0];
      for (int i = 0; i < m_ - 1; ++i) differences_[i] = differences_[i + 1];
      differences_[m_ - 1] = oldest;
      current_slot_ = m_ - 1;
    } else {
      ++current_slot_;
    }
    Trace("Accel - next vector to be stored is %d\n", current_slot_);
    double* d = differences_[current_slot_];
    for (int i = 0; i < n_; ++i) {
      d[i] = x[i] - last_[i];
      last_[i] = x[i];
    }
  }
  if (Tracing()) {
    Trace("Accel - Received new vector from client - vector number is %d, vector is\n", current_slot_);
    for (int i = 0; i < n_; ++i) Trace("     %g\n", last_[i]);
  }
}

void Accel::SaveVector(const double* x) {
  if (saved_) std::copy(x, x + n_, saved_);
}

void Accel::RestoreVector(double* x) {
  if (saved_) std::copy(saved_, saved_ + n_, x);
  iterations_since_acceleration_ = 0;
}

void Accel::SetStartingIteration(int iteration) {
  starting_iteration_ = iteration;
  Trace("Accel - Starting iteration set to %d\n", iteration);
}

void Accel::SetAccelerationInterval(int interval) {
  acceleration_interval_ = std::max(interval, 1);
  Trace("Accel - Maximum acceleration frequency set to %d\n", acceleration_interval_);
}

void Accel::SetTraceLog(AccelTraceLog* log) {
  trace_ = log;
  trace_bits_.set(trace_bit_index_);
}

void Accel::ClearTraceBit() { trace_bits_.clear(trace_bit_index_); }

bool Accel::OkToAccelerate() {
  ++iterations_since_acceleration_;
  const bool ok = last_ != nullptr && vectors_received_ >= starting_iteration_ &&
                  iterations_since_acceleration_ >= acceleration_interval_;
  Trace("Accel - The value of the OK to accelerate flag is %d\n", ok ? 1 : 0);
  return ok;
}

void Accel::FinishAcceleration(const double* x) {
  iterations_since_acceleration_ = 0;
  if (last_) std::copy(x, x + n_, last_);
  Trace("Accel - finished performing an acceleration step\n");
}

bool Accel::LatestDifferenceSignificant() const {
  const double* d = Difference(0);
  if (d == nullptr) return false;
  double sum = 0.0;
  for (int i = 0; i < n_; ++i) sum += d[i] * d[i];
  return sum >= tolerance_ * tolerance_;
}

bool Accel::ProjectionTest(bool flag, const double* c, double* p) {
  bool pass = false;
  const double* d = Difference(0);
  if (flag && d != nullptr) {
    double norm_diff = 0.0;
    double norm_c = 0.0;
    Trace("DomEigenAccel - Old project, New project, Difference\n");
    for (int i = 0; i < n_; ++i) {
      const double e = p[i] - d[i] - c[i];
      norm_diff += e * e;
      norm_c += c[i] * c[i];
      Trace("%g  %g  %g\n", p[i], c[i], e);
    }
    pass = std::sqrt(norm_diff) <= acceptance_factor_ * std::sqrt(norm_c);
  }
  std::copy(c, c + n_, p);
  return pass;
}

}  // namespace vexor
