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

// ---------------------------------------------------------------- ComponentVariableArray

ComponentVariableArray::ComponentVariableArray(SolvableObject* owner, const VarDescription& desc,
                                               int index_slot, int count)
    : owner_(owner), desc_(desc), index_slot_(index_slot) {
  variables_.resize(static_cast<std::size_t>(count > 0 ? count : 0));
  for (ProcessVariable& v : variables_) v.Init(owner_, 0);
  ResetVarDesc();
}

ProcessVariable* ComponentVariableArray::operator[](int i) {
  return i >= 0 && i < Count() ? &variables_[static_cast<std::size_t>(i)] : nullptr;
}

double ComponentVariableArray::Value(int i) const {
  return i >= 0 && i < Count() ? variables_[static_cast<std::size_t>(i)].Value(0) : kEmpty;
}

void ComponentVariableArray::Specify(int i, double value) {
  if (ProcessVariable* v = (*this)[i]) v->Specify(value, false);
}

void ComponentVariableArray::SetVarDesc(const VarDescription& desc) {
  desc_ = desc;
  ResetVarDesc();
}

void ComponentVariableArray::ResetVarDesc() {
  for (int i = 0; i < Count(); ++i) {
    VarDescription d = desc_;
    d.SetOffset(index_slot_, i);
    variables_[static_cast<std::size_t>(i)].SetVarDesc(d);
  }
}

void ComponentVariableArray::NewComponents(const ReferenceList* list) {
  if (list == nullptr) return;
  std::vector<ProcessVariable> fresh(static_cast<std::size_t>(list->Count()));
  for (int i = 0; i < list->Count(); ++i) {
    const int old = list->OldIndex(i);
    ProcessVariable& v = fresh[static_cast<std::size_t>(i)];
    if (IsEmpty(old) || old < 0 || old >= Count()) {
      v.Init(owner_, 0);
    } else {
      v = variables_[static_cast<std::size_t>(
          old)];  // value, status bytes 0 and 1, owner, calcBy, description
    }
  }
  variables_ = std::move(fresh);
  ResetVarDesc();
}

bool ComponentVariableArray::Store(BinaryFile& file) const {
  ChunkHeader chunk;
  if (!chunk.Create(file, kStoreRevision)) return false;
  if (!file.Write(static_cast<std::int32_t>(variables_.size()))) return false;
  for (const ProcessVariable& v : variables_) {
    if (!const_cast<ProcessVariable&>(v).Store(file, nullptr)) return false;
  }
  return chunk.Close();
}

bool ComponentVariableArray::ReadVariables(BinaryFile& file, SolvableObject* owner,
                                           std::vector<ProcessVariable>& fresh) const {
  ChunkHeader chunk;
  if (!chunk.Open(file, kStoreRevision)) return false;
  std::int32_t count = 0;
  if (!file.ReadCount(count, ChunkHeader::kHeaderBytes + sizeof(double))) return false;
  if (file.ReuseExistingStorage() && count != Count()) {
    return file.Fail("The stored component variables do not fit the existing array.");
  }
  fresh.assign(static_cast<std::size_t>(count), ProcessVariable());
  for (ProcessVariable& v : fresh) {
    v.Init(owner, 0);
    if (!v.Recall(file, nullptr)) return false;
  }
  return chunk.Close();
}

void ComponentVariableArray::TakeVariables(SolvableObject* owner, std::vector<ProcessVariable>&& fresh) {
  owner_ = owner;
  variables_ = std::move(fresh);
  ResetVarDesc();
}

bool ComponentVariableArray::Recall(BinaryFile& file, SolvableObject* owner) {
  std::vector<ProcessVariable> fresh;
  if (!ReadVariables(file, owner, fresh)) return false;
  TakeVariables(owner, std::move(fresh));
  return true;
}

void DefaultedComponentVariableArray::NewComponents(const ReferenceList* list) {
  if (list == nullptr) return;
  const bool was_empty = Count() == 0;
  ComponentVariableArray::NewComponents(list);
  if (was_empty || Count() == 0) return;
  const ProcessVariable& first = variables_.front();
  if (!first.IsSpecified() || !first.IsKnown()) return;
  for (ProcessVariable& v : variables_) {
    if (IsEmpty(v.DynValue())) v.Specify(0.0, false);
  }
}

bool DefaultedComponentVariableArray::Store(BinaryFile& file) const {
  if (!ComponentVariableArray::Store(file)) return false;
  ChunkHeader chunk;
  return chunk.Create(file, kStoreRevision) && chunk.Close();
}

bool DefaultedComponentVariableArray::Recall(BinaryFile& file, SolvableObject* owner) {
  std::vector<ProcessVariable> fresh;
  if (!ReadVariables(file, owner, fresh)) return false;
  ChunkHeader chunk;
  if (!chunk.Open(file, kStoreRevision) || !chunk.Close()) return false;
  TakeVariables(owner, std::move(fresh));
  return true;
}

}  // namespace vexor
