#include "core/process_var_array.h"

#include <fmt/format.h>

#include "framework/binary_file.h"
#include "framework/chunk_header.h"

namespace vexor {

namespace {
// Smallest stored entry: the presence byte.
constexpr std::size_t kMinEntryBytes = 1;
}  // namespace

ProcessVarArray::~ProcessVarArray() {
  for (ProcessVariable* item : items_) delete item;
}

ProcessVariable* ProcessVarArray::operator[](int i) const {
  return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)] : nullptr;
}

double ProcessVarArray::Value(int i) const {
  ProcessVariable* v = (*this)[i];
  return v != nullptr ? v->Value(0) : kEmpty;
}

void ProcessVarArray::Specify(int i, double value) {
  if (ProcessVariable* v = (*this)[i]) v->Specify(value, false);
}

void ProcessVarArray::SpecifyDefault(int i, double value) {
  if (ProcessVariable* v = (*this)[i]) v->SpecifyDefault(value);
}

void ProcessVarArray::Calculate(int i, const VarDescription& desc, double value, double tolerance,
                                int check_type) {
  ProcessVariable* v = (*this)[i];
  if (v == nullptr) return;
  if (index_slot_ != kNoIndexSlot) {
    v->Calculate(value, tolerance, check_type);
  } else {
    v->Calculate(desc, value, tolerance, check_type, 0);
  }
}

void ProcessVarArray::Add(unsigned n, int position) {
  for (unsigned k = 0; k < n; ++k) {
    auto* v = new ProcessVariable();
    v->Init(owner_, 0);
    items_.push_back(v);
    if (position != kNoPosition) {
      MoveBefore(Count() - 1, position);
      ++position;
    }
  }
  ResetVarDesc();
}

void ProcessVarArray::MoveBefore(int from, int to) {
  if ((*this)[from] == nullptr || (*this)[to] == nullptr || from == to) return;
  ProcessVariable* moving = items_[static_cast<std::size_t>(from)];
  items_.erase(items_.begin() + from);
  if (from < to) --to;
  items_.insert(items_.begin() + to, moving);
  ResetVarDesc();
}

void ProcessVarArray::MoveAfter(int from, int to) {
  if ((*this)[from] == nullptr || (*this)[to] == nullptr || from == to) return;
  ProcessVariable* moving = items_[static_cast<std::size_t>(from)];
  items_.erase(items_.begin() + from);
  if (from < to) --to;
  items_.insert(items_.begin() + to + 1, moving);
  ResetVarDesc();
}

void ProcessVarArray::ShrinkList() {
  std::erase(items_, nullptr);
  items_.shrink_to_fit();
  ResetVarDesc();
}

std::unique_ptr<ProcessVariable> ProcessVarArray::Assign(std::unique_ptr<ProcessVariable> variable,
                                                         int index) {
  if (index < 0) return variable;  // no such position: the caller keeps it
  if (index >= Count()) items_.resize(static_cast<std::size_t>(index) + 1, nullptr);
  std::unique_ptr<ProcessVariable> previous(items_[static_cast<std::size_t>(index)]);
  items_[static_cast<std::size_t>(index)] = variable.release();
  ResetVarDesc();
  return previous;
}

std::unique_ptr<ProcessVariable> ProcessVarArray::Remove(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  std::unique_ptr<ProcessVariable> removed(items_[static_cast<std::size_t>(index)]);
  items_[static_cast<std::size_t>(index)] = nullptr;
  ShrinkList();
  return removed;
}

void ProcessVarArray::DeleteAllEntries() {
  for (ProcessVariable*& item : items_) {
    delete item;
    item = nullptr;
  }
  ShrinkList();
}

void ProcessVarArray::ApplyToVariables(SolvableObject::VariableFunct funct) {
  if (owner_ == nullptr) return;
  for (ProcessVariable* item : items_) {
    if (item != nullptr) (owner_->*funct)(*item);
  }
}

void ProcessVarArray::ResetVarDesc() {
  if (index_slot_ == kNoIndexSlot) return;
  for (int i = 0; i < Count(); ++i) {
    desc_.SetOffset(index_slot_, i);
    if (ProcessVariable* v = items_[static_cast<std::size_t>(i)]) v->SetVarDesc(desc_);
  }
}

bool ProcessVarArray::Store(BinaryFile& file) const {
  ChunkHeader chunk;
  if (!chunk.Create(file, kStoreRevision)) return false;
  if (!file.Write(static_cast<std::int32_t>(items_.size()))) return false;
  for (ProcessVariable* item : items_) {
    if (!file.Write(static_cast<std::uint8_t>(item != nullptr ? 1 : 0))) return false;
    if (item != nullptr && !item->Store(file, nullptr)) return false;
  }
  return chunk.Close();
}

bool ProcessVarArray::Recall(BinaryFile& file) {
  ChunkHeader chunk;
  if (!chunk.Open(file, kStoreRevision)) return false;
  std::int32_t count = 0;
  if (!file.ReadCount(count, kMinEntryBytes)) return false;
  const bool values_only = file.IsValuesOnly();
  if (values_only && count != Count()) {
    return file.Fail(
        fmt::format("a values-only array record holds {} entries, the array {}", count, Count()));
  }
  // Members are read into a new list that replaces the old one only when the whole record was read.
  std::vector<std::unique_ptr<ProcessVariable>> fresh;
  if (!values_only) fresh.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t present = 0;
    if (!file.Read(present)) return false;
    if (present == 0) {
      if (values_only && items_[static_cast<std::size_t>(i)] != nullptr) {
        return file.Fail(fmt::format("a values-only array record has no entry {}", i));
      }
      continue;
    }
    ProcessVariable* target = nullptr;
    if (values_only) {
      target = items_[static_cast<std::size_t>(i)];
      if (target == nullptr)
        return file.Fail(fmt::format("a values-only array record has an extra entry {}", i));
    } else {
      fresh[static_cast<std::size_t>(i)] = std::make_unique<ProcessVariable>();
      target = fresh[static_cast<std::size_t>(i)].get();
      target->Init(owner_, 0);
    }
    if (!target->Recall(file, nullptr)) return false;
  }
  if (!values_only) {
    for (ProcessVariable* item : items_) delete item;
    items_.clear();
    for (auto& v : fresh) items_.push_back(v.release());
  }
  ResetVarDesc();
  return chunk.Close();
}

}  // namespace vexor
