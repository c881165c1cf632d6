#include "core/component_containers.h"

#include <cstdint>

#include "framework/binary_file.h"
#include "framework/chunk_header.h"
#include "framework/empty.h"

namespace vexor {

RealComponentArray::RealComponentArray(int count)
    : values_(static_cast<std::size_t>(count > 0 ? count : 0), kEmpty) {}

void RealComponentArray::NewComponents(const ReferenceList* list) {
  if (list == nullptr) return;
  const int old_count = Count();
  const bool had_values = old_count > 0;
  std::vector<double> fresh(static_cast<std::size_t>(list->Count() > 0 ? list->Count() : 0));
  for (int i = 0; i < list->Count(); ++i) {
    const int old = list->OldIndex(i);
    if (old == static_cast<int>(kEmpty) || old < 0 || old >= old_count) {
      fresh[static_cast<std::size_t>(i)] = had_values ? 0.0 : kEmpty;
    } else {
      fresh[static_cast<std::size_t>(i)] = values_[static_cast<std::size_t>(old)];
    }
  }
  if (had_values) {
    double sum = 0.0;
    for (double v : fresh) {
      if (!IsEmpty(v)) sum += v;
    }
    if (sum != 0.0 && sum != 1.0) {
      for (double& v : fresh) {
        if (!IsEmpty(v)) v /= sum;
      }
    }
  }
  values_ = std::move(fresh);
}

double RealComponentArray::Value(int index) const {
  if (index < 0 || index >= Count()) return kEmpty;
  return values_[static_cast<std::size_t>(index)];
}

void RealComponentArray::SetValue(int index, double value) {
  if (index < 0 || index >= Count()) return;
  values_[static_cast<std::size_t>(index)] = value;
}

bool RealComponentArray::Store(BinaryFile& file) const {
  ChunkHeader chunk;
  if (!chunk.Create(file, 1)) return false;
  if (!file.Write(static_cast<std::int32_t>(values_.size()))) return false;
  if (!file.WriteDoubleArray(values_.data(), values_.size())) return false;
  return chunk.Close();
}

bool RealComponentArray::Recall(BinaryFile& file) {
  ChunkHeader chunk;
  if (!chunk.Open(file, 1)) return false;
  std::int32_t count = 0;
  if (!file.ReadCount(count, sizeof(double))) return false;
  if (file.ReuseExistingStorage() && count != Count()) {
    return file.Fail("The stored component values do not fit the existing array.");
  }
  std::vector<double> values(static_cast<std::size_t>(count));
  if (!file.ReadDoubleArray(values.data(), values.size())) return false;
  if (!chunk.Close()) return false;
  values_ = std::move(values);
  return true;
}

}  // namespace vexor
