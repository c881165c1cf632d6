#pragma once

// Linked process variables: a shared variable (held by a reaction) and the per-user copies of it (held by
// each operation that uses the reaction). A copy follows the shared value until it gets a local value of
// its own; the shared variable can delegate to one of its copies, its source.

#include <cstdint>
#include <vector>

#include "core/process_variable.h"

namespace vexor {

class LinkedVariableCopy;

class LinkedProcessVariable : public ProcessVariable {
 public:
  VEXOR_DECLARE_BLOCK_ALLOCATOR(LinkedProcessVariable)

  LinkedProcessVariable() = default;
  ~LinkedProcessVariable() override;
  LinkedProcessVariable(const LinkedProcessVariable&) = delete;
  // Copies value, status bytes 0 and 1, calcBy and description; the copy uses its own value again.
  LinkedProcessVariable& operator=(const LinkedProcessVariable& other);

  using ProcessVariable::Calculate;
  void Specify(double value, bool force = false) override;
  void Calculate(double value, double tolerance = kEmpty, int check_type = kToleranceClassDefault) override;
  // The shared forms of the description- and type-based calculations: delegated to the source, or the
  // copies are told before the variable takes the value itself.
  void CalculateShared(const VarDescription& desc, double value, double tolerance, int check_type);
  void CalculateShared(VariableType type, double value, double tolerance, int check_type);

  void AddCopy(LinkedVariableCopy* copy);
  void RemoveCopy(LinkedVariableCopy* copy);
  void SetSource(LinkedVariableCopy* copy);
  void ClearSource();
  // Every linked copy with an owner makes its owner forget and recalculate.
  void NotifyCopies();
  double CurrentValue() const;
  double StoredValue() const;

  bool OwnValue() const { return own_value_ != 0; }
  LinkedVariableCopy* Source() const { return source_; }
  const std::vector<LinkedVariableCopy*>& Copies() const { return copies_; }

 private:
  LinkedVariableCopy* source_ = nullptr;
  std::vector<LinkedVariableCopy*> copies_;  // not owned
  int own_value_ = 1;
};

class LinkedVariableCopy : public ProcessVariable {
 public:
  VEXOR_DECLARE_BLOCK_ALLOCATOR(LinkedVariableCopy)
  static constexpr int kCopyStoreRevision = 2;

  LinkedVariableCopy() = default;
  explicit LinkedVariableCopy(LinkedProcessVariable* master);
  ~LinkedVariableCopy() override;
  LinkedVariableCopy(const LinkedVariableCopy&) = delete;
  LinkedVariableCopy& operator=(const LinkedVariableCopy& other);

  using ProcessVariable::Calculate;
  void Specify(double value, bool force = false) override;
  void Calculate(const VarDescription& desc, double value, double tolerance, int check_type,
                 std::uint8_t flag = 0) override;
  void Calculate(VariableType type, double value, double tolerance, int check_type,
                 std::uint8_t flag = 0) override;
  void Calculate(double value, double tolerance = kEmpty, int check_type = kToleranceClassDefault) override;
  bool Store(BinaryFile& file, Viewable* context) override;
  bool Recall(BinaryFile& file, Viewable* context) override;

  void SetLinked(bool linked);
  // Follows the master again after a local value was emptied; true when it acted.
  bool Relink();
  void DetachMaster(LinkedProcessVariable* master);
  void UpdateMasterSource();
  void ClearMasterSource();
  double CurrentValue() const;
  double StoredValue() const;
  // Tells the owner to recalculate while the copy follows its master.
  void NotifyOwnerIfLinked();

  bool IsLinked() const { return linked_ != 0; }
  LinkedProcessVariable* Master() const { return master_; }
  std::int32_t Spare() const { return spare_; }
  void SetSpare(std::int32_t spare) { spare_ = spare; }

 private:
  LinkedProcessVariable* master_ = nullptr;
  std::uint8_t linked_ = 0;
  std::int32_t spare_ = 0;
};

}  // namespace vexor
