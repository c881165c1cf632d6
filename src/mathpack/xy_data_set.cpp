#include "mathpack/xy_data_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "framework/binary_file.h"
#include "framework/chunk_header.h"

namespace vexor {

XYDataSet::XYDataSet() : x_(kGrowth, kEmpty), y_(kGrowth, kEmpty) {}

XYDataSet::XYDataSet(const XYDataSet& other)
    : x_(other.x_.begin(), other.x_.begin() + other.count_),
      y_(other.y_.begin(), other.y_.begin() + other.count_),
      count_(other.count_),
      capacity_(other.count_),
      cursor_(static_cast<int>(kEmpty)) {}

bool XYDataSet::Clear() {
  std::fill(x_.begin(), x_.end(), kEmpty);
  std::fill(y_.begin(), y_.end(), kEmpty);
  count_ = 0;
  return true;
}

bool XYDataSet::GetPoint(int i, double* x, double* y) const {
  const bool ok = i >= 0 && i < count_;
  if (x) *x = ok ? x_[i] : kEmpty;
  if (y) *y = ok ? y_[i] : kEmpty;
  return ok;
}

bool XYDataSet::First(double* x, double* y) {
  cursor_ = 0;
  return GetPoint(cursor_, x, y);
}

bool XYDataSet::Next(double* x, double* y) {
  if (cursor_ < count_) ++cursor_;
  return GetPoint(cursor_, x, y);
}

void XYDataSet::Append(double x, double y) {
  if (count_ == capacity_) {
    capacity_ += kGrowth;
    x_.resize(capacity_, kEmpty);
    y_.resize(capacity_, kEmpty);
  }
  x_[count_] = x;
  y_[count_] = y;
  ++count_;
}

bool XYDataSet::Remove(int i) {
  if (i < 0 || i >= count_) return false;
  for (int k = i; k < count_ - 1; ++k) {
    x_[k] = x_[k + 1];
    y_[k] = y_[k + 1];
  }
  --count_;
  x_[count_] = kEmpty;
  y_[count_] = kEmpty;
  return true;
}

bool XYDataSet::SetX(int i, double x) {
  if (i < 0) return false;
  if (!IsEmpty(x)) {
    if (i < count_) {
      x_[i] = x;
      return true;
    }
    if (i == count_) {
      Append(x, kEmpty);
      return true;
    }
    return false;
  }
  if (i < count_) {
    if (IsEmpty(y_[i])) {
      Remove(i);
    } else {
      x_[i] = kEmpty;
    }
    return true;
  }
  return i == count_;
}

bool XYDataSet::SetY(int i, double y) {
  if (i < 0 || i >= count_) return false;
  if (!IsEmpty(y)) {
    y_[i] = y;
  } else if (!IsEmpty(x_[i])) {
    y_[i] = kEmpty;
  } else {
    Remove(i);
  }
  return true;
}

int XYDataSet::RowCount() const {
  if (count_ == 0) return 1;
  const int last = count_ - 1;
  return !IsEmpty(x_[last]) && !IsEmpty(y_[last]) ? count_ + 1 : count_;
}

bool XYDataSet::IsComplete() const {
  for (int i = 0; i < count_; ++i) {
    if (IsEmpty(x_[i]) || IsEmpty(y_[i])) return false;
  }
  return true;
}

void XYDataSet::SwapPoints(int i, int j) {
  if (i < 0 || j < 0 || i >= count_ || j >= count_) return;
  std::swap(x_[i], x_[j]);
  std::swap(y_[i], y_[j]);
}

bool XYDataSet::SortByX() {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = count_ - 1; i > 0; --i) {
      if (x_[i] < x_[i - 1]) {
        SwapPoints(i, i - 1);
        exchanged = true;
      }
    }
    if (!exchanged) break;
    exchanged = false;
    for (int i = 0; i + 1 < count_; ++i) {
      if (x_[i + 1] < x_[i]) {
        SwapPoints(i, i + 1);
        exchanged = true;
      }
    }
  }
  return true;
}

namespace {
constexpr int kRevision = 1;
}  // namespace

bool XYDataSet::Store(BinaryFile& file) const {
  ChunkHeader chunk;
  if (!chunk.Create(file, kRevision)) return false;
  if (!file.Write(static_cast<std::int32_t>(count_)) || !file.Write(static_cast<std::int32_t>(capacity_))) {
    return false;
  }
  for (int i = 0; i < count_; ++i) {
    if (!file.Write(x_[i]) || !file.Write(y_[i])) return false;
  }
  return chunk.Close();
}

bool XYDataSet::Recall(BinaryFile& file) {
  ChunkHeader chunk;
  if (!chunk.Open(file, kRevision)) return false;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
  if (!file.ReadCount(count, 2 * sizeof(double)) || !file.Read(capacity)) return false;
  if (capacity < 0 || capacity > kMaxRecalledCapacity) {
    return file.Fail("XY data set: stored capacity " + std::to_string(capacity) + " is out of range");
  }
  const int slots = std::max<int>(capacity, count);
  std::vector<double> x(slots, kEmpty), y(slots, kEmpty);
  for (int i = 0; i < count; ++i) {
    if (!file.Read(x[i]) || !file.Read(y[i])) return false;
  }
  if (!chunk.Close()) return false;
  x_ = std::move(x);
  y_ = std::move(y);
  count_ = count;
  capacity_ = slots;
  cursor_ = 0;
  return true;
}

FittedXYDataSet::FittedXYDataSet() = default;

FittedXYDataSet::FittedXYDataSet(const FittedXYDataSet& other)
    : XYDataSet(other),
      x_maximum_(other.x_maximum_),
      x_minimum_(other.x_minimum_),
      r_squared_(other.r_squared_),
      largest_error_(other.largest_error_),
      smallest_error_(other.smallest_error_),
      x_at_largest_error_(other.x_at_largest_error_),
      x_at_smallest_error_(other.x_at_smallest_error_) {}

void FittedXYDataSet::EmptyResults() {
  r_squared_ = largest_error_ = smallest_error_ = kEmpty;
  x_at_largest_error_ = x_at_smallest_error_ = kEmpty;
}

void FittedXYDataSet::Reset() {
  Clear();
  EmptyResults();
  x_maximum_ = x_minimum_ = kEmpty;
}

bool FittedXYDataSet::Store(BinaryFile& file) const {
  ChunkHeader chunk;
  if (!chunk.Create(file, kRevision)) return false;
  if (!XYDataSet::Store(file)) return false;
  for (double v : {x_maximum_, x_minimum_, r_squared_, largest_error_, smallest_error_, x_at_largest_error_,
                   x_at_smallest_error_}) {
    if (!file.Write(v)) return false;
  }
  if (!file.Write(static_cast<std::int32_t>(deviations_length_))) return false;
  for (int i = 0; i < deviations_length_; ++i) {
    if (!file.Write(predicted_[i]) || !file.Write(errors_[i])) return false;
  }
  return chunk.Close();
}

bool FittedXYDataSet::Recall(BinaryFile& file) {
  ChunkHeader chunk;
  if (!chunk.Open(file, kRevision)) return false;
  // Read into a copy so that a failure leaves this set as it was.
  FittedXYDataSet read;
  if (!read.XYDataSet::Recall(file)) return false;
  double values[7];
  for (double& v : values) {
    if (!file.Read(v)) return false;
  }
  std::int32_t length = 0;
  if (!file.Read(length)) return false;
  std::vector<double> predicted, errors;
  if (length > 0) {
    if (!file.CheckCount(static_cast<std::uint64_t>(length), 2 * sizeof(double), BinaryFile::kMaxCount,
                         "XY data set deviations")) {
      return false;
    }
    predicted.resize(length);
    errors.resize(length);
    for (int i = 0; i < length; ++i) {
      if (!file.Read(predicted[i]) || !file.Read(errors[i])) return false;
    }
  }
  if (!chunk.Close()) return false;
  x_ = std::move(read.x_);
  y_ = std::move(read.y_);
  count_ = read.count_;
  capacity_ = read.capacity_;
  cursor_ = 0;
  x_maximum_ = values[0];
  x_minimum_ = values[1];
  r_squared_ = values[2];
  largest_error_ = values[3];
  smallest_error_ = values[4];
  x_at_largest_error_ = values[5];
  x_at_smallest_error_ = values[6];
  if (length > 0) {
    predicted_ = std::move(predicted);
    errors_ = std::move(errors);
    deviations_length_ = length;
  }
  return true;
}

bool FittedXYDataSet::InRange(double x) const {
  if (!IsEmpty(x_maximum_) && x > x_maximum_) return false;
  if (!IsEmpty(x_minimum_) && x < x_minimum_) return false;
  return true;
}

bool FittedXYDataSet::GetPointInRange(int k, double* x, double* y) const {
  int seen = 0;
  for (int i = 0; i < count_ && k >= 0; ++i) {
    if (!InRange(x_[i])) continue;
    if (seen++ == k) return GetPoint(i, x, y);
  }
  if (x) *x = kEmpty;
  if (y) *y = kEmpty;
  return false;
}

bool FittedXYDataSet::ComputeStatistics() {
  EmptyResults();
  largest_error_ = 0.0;
  smallest_error_ = 1e30;
  double sse = 0.0;
  double sum_y = 0.0;
  int used = 0;
  for (int i = 0; i < count_; ++i) {
    const double x = x_[i];
    if (!InRange(x)) continue;
    const double y = y_[i];
    const double f = ModelValue(x);
    sse += (y - f) * (y - f);
    if (y != 0.0) {  // a percentage error of a zero value is not defined
      const double e = (y - f) / y * 100.0;
      if (std::fabs(e) > std::fabs(largest_error_)) {
        largest_error_ = e;
        x_at_largest_error_ = x;
      }
      if (std::fabs(e) < std::fabs(smallest_error_)) {
        smallest_error_ = e;
        x_at_smallest_error_ = x;
      }
    }
    ++used;
    sum_y += y;
  }
  if (used == 0) return false;
  const double mean = sum_y / used;
  double sst = 0.0;
  for (int i = 0; i < count_; ++i) {
    if (!InRange(x_[i])) continue;
    sst += (y_[i] - mean) * (y_[i] - mean);
  }
  if (sst > 0.0) {
    r_squared_ = 1.0 - sse / sst;
  } else {
    r_squared_ = sse == 0.0 ? 1.0 : kEmpty;
  }
  return true;
}

bool FittedXYDataSet::ComputeDeviations() {
  if (deviations_length_ < count_) {
    deviations_length_ = count_ + kGrowth;
    predicted_.assign(deviations_length_, kEmpty);
    errors_.assign(deviations_length_, kEmpty);
  }
  for (int i = 0; i < count_; ++i) {
    const double y = y_[i];
    const double f = ModelValue(x_[i]);
    predicted_[i] = f;
    errors_[i] = !IsEmpty(y) && !IsEmpty(f) && y != 0.0 ? (y - f) / y * 100.0 : kEmpty;
  }
  return true;
}

}  // namespace vexor
