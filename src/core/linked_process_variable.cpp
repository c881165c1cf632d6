#include "core/linked_process_variable.h"

#include <algorithm>

#include "core/solvable_object.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"

namespace vexor {

VEXOR_DEFINE_BLOCK_ALLOCATOR(LinkedProcessVariable, 10)
VEXOR_DEFINE_BLOCK_ALLOCATOR(LinkedVariableCopy, 10)

// ---------------------------------------------------------------- LinkedProcessVariable

LinkedProcessVariable::~LinkedProcessVariable() {
  const std::vector<LinkedVariableCopy*> copies = copies_;
  source_ = nullptr;
  for (LinkedVariableCopy* copy : copies) copy->DetachMaster(this);
  copies_.clear();
}

LinkedProcessVariable& LinkedProcessVariable::operator=(const LinkedProcessVariable& other) {
  if (this == &other) return *this;
  SolvableObject* owner = owner_;
  ProcessVariable::operator=(other);
  owner_ = owner;
  own_value_ = 1;
  source_ = nullptr;
  return *this;
}

void LinkedProcessVariable::Specify(double value, bool force) {
  if (own_value_ == 0 && source_ != nullptr) {
    source_->Specify(value, false);
    return;
  }
  NotifyCopies();
  ProcessVariable::Specify(value, force);
}

void LinkedProcessVariable::Calculate(double value, double tolerance, int check_type) {
  if (own_value_ == 0 && source_ != nullptr) {
    source_->Calculate(value, tolerance, check_type);
    return;
  }
  NotifyCopies();
  ProcessVariable::Calculate(value, tolerance, check_type);
}

void LinkedProcessVariable::CalculateShared(const VarDescription& desc, double value, double tolerance,
                                            int check_type) {
  if (own_value_ == 0 && source_ != nullptr) {
    source_->Calculate(desc, value, tolerance, check_type, 0);
    return;
  }
  NotifyCopies();
  ProcessVariable::Calculate(desc, value, tolerance, check_type, 0);
}

void LinkedProcessVariable::CalculateShared(VariableType type, double value, double tolerance,
                                            int check_type) {
  if (own_value_ == 0 && source_ != nullptr) {
    source_->Calculate(type, value, tolerance, check_type, 0);
    return;
  }
  NotifyCopies();
  ProcessVariable::Calculate(type, value, tolerance, check_type, 0);
}

void LinkedProcessVariable::AddCopy(LinkedVariableCopy* copy) {
  if (copy == nullptr || std::find(copies_.begin(), copies_.end(), copy) != copies_.end()) return;
  copies_.push_back(copy);
}

void LinkedProcessVariable::RemoveCopy(LinkedVariableCopy* copy) {
  auto it = std::find(copies_.begin(), copies_.end(), copy);
  if (it == copies_.end()) return;
  copies_.erase(it);
  if (source_ == copy) ClearSource();
  copy->DetachMaster(this);
}

void LinkedProcessVariable::SetSource(LinkedVariableCopy* copy) {
  own_value_ = 0;
  source_ = copy;
}

void LinkedProcessVariable::ClearSource() {
  own_value_ = 1;
  source_ = nullptr;
}

void LinkedProcessVariable::NotifyCopies() {
  for (LinkedVariableCopy* copy : std::vector<LinkedVariableCopy*>(copies_)) {
    if (copy->IsLinked() && copy->ParentObject() != nullptr)
      copy->ParentObject()->HasBeenModified(true, true);
  }
}

double LinkedProcessVariable::CurrentValue() const {
  if (own_value_ == 0 && source_ != nullptr) return source_->CurrentValue();
  return Value(0);
}

double LinkedProcessVariable::StoredValue() const {
  if (own_value_ == 0 && source_ != nullptr) return source_->StoredValue();
  return value_;
}

// ---------------------------------------------------------------- LinkedVariableCopy

LinkedVariableCopy::LinkedVariableCopy(LinkedProcessVariable* master) : master_(master) {
  if (master_ != nullptr) {
    linked_ = 1;
    master_->AddCopy(this);
  }
}

LinkedVariableCopy::~LinkedVariableCopy() {
  if (master_ != nullptr) master_->RemoveCopy(this);
}

LinkedVariableCopy& LinkedVariableCopy::operator=(const LinkedVariableCopy& other) {
  if (this == &other) return *this;
  ProcessVariable::operator=(other);
  if (master_ != other.master_) {
    if (master_ != nullptr) master_->RemoveCopy(this);
    master_ = other.master_;
    if (master_ != nullptr) master_->AddCopy(this);
  }
  linked_ = other.linked_;
  spare_ = other.spare_;
  return *this;
}

void LinkedVariableCopy::Specify(double value, bool /*force*/) {
  linked_ = 0;
  ProcessVariable::Specify(value, false);
}

void LinkedVariableCopy::Calculate(const VarDescription& desc, double value, double tolerance, int check_type,
                                   std::uint8_t /*flag*/) {
  SetLinked(false);
  CalculateChannel(desc, value, tolerance, check_type, Channel{value_, status_, calc_by_}, false, false);
}

void LinkedVariableCopy::Calculate(VariableType type, double value, double tolerance, int check_type,
                                   std::uint8_t flag) {
  linked_ = 0;
  ProcessVariable::Calculate(type, value, tolerance, check_type, flag);
}

void LinkedVariableCopy::Calculate(double value, double tolerance, int check_type) {
  linked_ = 0;
  ProcessVariable::Calculate(value, tolerance, check_type);
}

bool LinkedVariableCopy::Store(BinaryFile& file, Viewable* context) {
  if (!ProcessVariable::Store(file, context)) return false;
  ChunkHeader chunk;
  if (!chunk.Create(file, kCopyStoreRevision)) return false;
  if (!file.Write(linked_)) return false;
  return chunk.Close();
}

bool LinkedVariableCopy::Recall(BinaryFile& file, Viewable* context) {
  if (!ProcessVariable::Recall(file, context)) return false;
  ChunkHeader chunk;
  if (!chunk.Open(file, kCopyStoreRevision)) return false;
  if (chunk.Revision() >= 2) {
    std::uint8_t linked = 0;
    if (!file.Read(linked)) return false;
    linked_ = linked != 0 ? 1 : 0;
  }
  return chunk.Close();
}

void LinkedVariableCopy::SetLinked(bool linked) {
  const std::uint8_t v = linked ? 1 : 0;
  if (linked_ == v) return;
  linked_ = v;
  if (master_ != nullptr && master_->Source() == this) UpdateMasterSource();
  if (owner_ != nullptr) Reset(true);
}

bool LinkedVariableCopy::Relink() {
  if (master_ == nullptr || linked_ != 0 || !IsEmpty(Value(0))) return false;
  SolvableObject* owner = owner_;
  owner_ = nullptr;
  Specify(master_->CurrentValue(), false);
  SetLinked(true);
  owner_ = owner;
  return true;
}

void LinkedVariableCopy::DetachMaster(LinkedProcessVariable* master) {
  if (master != master_) return;
  master_ = nullptr;
  linked_ = 0;
}

void LinkedVariableCopy::UpdateMasterSource() {
  if (master_ == nullptr) return;
  if (linked_ != 0) {
    master_->ClearSource();
  } else {
    master_->SetSource(this);
  }
}

void LinkedVariableCopy::ClearMasterSource() {
  if (master_ != nullptr) master_->ClearSource();
}

double LinkedVariableCopy::CurrentValue() const {
  // A copy that is its master's source never follows the master back (no loop).
  if (linked_ != 0 && master_ != nullptr && master_->Source() != this) return master_->CurrentValue();
  return Value(0);
}

double LinkedVariableCopy::StoredValue() const {
  if (linked_ != 0 && master_ != nullptr && master_->Source() != this) return master_->StoredValue();
  return value_;
}

void LinkedVariableCopy::NotifyOwnerIfLinked() {
  if (linked_ != 0 && owner_ != nullptr) owner_->HasBeenModified(true, true);
}

}  // namespace vexor
