#pragma once

#include <string_view>
#include <vector>

#include "mathpack/bitmap.h"

namespace vexor {

// Where an accelerator writes its trace lines (the owner's trace file). Not owned by the accelerator.
class AccelTraceLog {
 public:
  virtual ~AccelTraceLog() = default;
  virtual void Write(std::string_view text) = 0;
};

// Base of the iteration accelerators: keeps the last iterate and a ring of the m most recent differences of
// successive iterates, decides when an acceleration step may be tried and tests proposed corrections.
class Accel {
 public:
  // n: vector length; m: difference slots; external_storage: the owner supplies the vectors through
  // SetExternalStorage instead of the accelerator allocating them.
  Accel(int n, int m, bool external_storage);
  virtual ~Accel() = default;
  Accel(const Accel&) = delete;
  Accel& operator=(const Accel&) = delete;

  // Attaches k owner arrays of n doubles: difference slot i is array k-1-i, then the last vector, then the
  // saved vector. Needs k >= m + 2; fewer arrays are refused (false) and nothing changes.
  virtual bool SetExternalStorage(double** arrays, int k);
  virtual void ClearExternalStorage();
  // Takes the new iterate x (n doubles, changed in place when accelerated); true when x was replaced.
  virtual bool Accelerate(double* x) = 0;

  void Reset();
  void ReceiveVector(const double* x);
  void SaveVector(const double* x);
  void RestoreVector(double* x);

  void SetStartingIteration(int iteration);
  void SetAccelerationInterval(int interval);
  void SetAcceptanceThreshold(double factor) { acceptance_factor_ = factor; }
  void SetTolerance(double tolerance) { tolerance_ = tolerance; }
  void SetTraceLog(AccelTraceLog* log);
  void ClearTraceBit();

  bool OkToAccelerate();
  void FinishAcceleration(const double* x);
  bool LatestDifferenceSignificant() const;
  // When flag is set: whether |p - d - c| <= acceptance factor * |c| with d the newest difference; false
  // otherwise. In every case c is then copied into p.
  bool ProjectionTest(bool flag, const double* c, double* p);

  int VectorLength() const { return n_; }
  int VectorsReceived() const { return vectors_received_; }
  int StartingIteration() const { return starting_iteration_; }
  int DifferenceSlots() const { return m_; }
  int CurrentSlot() const { return current_slot_; }
  double AcceptanceFactor() const { return acceptance_factor_; }
  double Tolerance() const { return tolerance_; }
  // Difference `age` steps before the newest (0 = newest); null when not stored.
  const double* Difference(int age) const;
  const double* LastVector() const { return last_; }
  const double* SavedVector() const { return saved_; }

 protected:
  bool Tracing() const { return trace_ != nullptr && trace_bits_.test(trace_bit_index_); }
  void Trace(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  AccelTraceLog* trace_ = nullptr;
  bool external_storage_ = false;
  double acceptance_factor_ = 0.1;
  double tolerance_ = 1e-8;
  int vectors_received_ = 0;
  Bitmap trace_bits_;
  int trace_bit_index_ = 0;
  int n_ = 0;
  double* saved_ = nullptr;
  double* last_ = nullptr;
  int current_slot_ = -1;
  std::vector<double*> differences_;  // oldest first
  int m_ = 0;
  int starting_iteration_ = 3;
  int acceleration_interval_ = 1;
  int iterations_since_acceleration_ = 0;

 private:
  std::vector<double> own_storage_;
};

}  // namespace vexor
