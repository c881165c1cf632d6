#pragma once

// ProcessVarArray: an owned, growable list of process variables of one solvable object (per component,
// per stage, per point). With an index slot, each member's description is the array's moniker with that
// offset set to the member's position, kept in step with every change of membership or order.

#include <memory>
#include <vector>

#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "framework/var_description.h"

namespace vexor {

class BinaryFile;

class ProcessVarArray {
 public:
  static constexpr int kNoIndexSlot = -32767;
  static constexpr int kNoPosition = -32767;
  static constexpr int kStoreRevision = 1;

  explicit ProcessVarArray(SolvableObject* owner) : owner_(owner) {}
  ProcessVarArray(SolvableObject* owner, const VarDescription& desc, int index_slot)
      : owner_(owner), desc_(desc), index_slot_(index_slot) {}
  virtual ~ProcessVarArray();
  ProcessVarArray(const ProcessVarArray&) = delete;
  ProcessVarArray& operator=(const ProcessVarArray&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // The member, or null outside 0..Count()-1.
  ProcessVariable* operator[](int i) const;
  virtual double Value(int i) const;
  virtual void Specify(int i, double value);
  virtual void SpecifyDefault(int i, double value);
  void Calculate(int i, const VarDescription& desc, double value, double tolerance, int check_type);

  // Appends n new members (Init with the owner); with a position, they are placed consecutively from it.
  void Add(unsigned n, int position = kNoPosition);
  // Moves entry `from` just before / after entry `to`; nothing when either index is outside the array or
  // either entry is null.
  void MoveBefore(int from, int to);
  void MoveAfter(int from, int to);
  // Drops null entries, keeping the order of the others.
  void ShrinkList();
  // Puts `variable` at `index` (growing the array with null entries); the array owns it from now on. The
  // previous entry there is handed back, not destroyed.
  std::unique_ptr<ProcessVariable> Assign(std::unique_ptr<ProcessVariable> variable, int index);
  // Takes the entry out (the list shrinks) and hands it back; null when `index` is outside the array.
  std::unique_ptr<ProcessVariable> Remove(int index);
  void DeleteAllEntries();
  // Applies `funct` of the owner to every member.
  void ApplyToVariables(SolvableObject::VariableFunct funct);

  // One chunk: the count, then per entry a byte 1 and the member's record, or a byte 0 for a null entry.
  // Recalled members are plain process variables. A values-only record refreshes the existing members and
  // is refused when its entries do not match them.
  bool Store(BinaryFile& file) const;
  bool Recall(BinaryFile& file);

  const VarDescription& GetVarDesc() const { return desc_; }
  int IndexSlot() const { return index_slot_; }

 private:
  void ResetVarDesc();

  std::vector<ProcessVariable*> items_;  // owned; entries may be null
  SolvableObject* owner_ = nullptr;
  VarDescription desc_;
  int index_slot_ = kNoIndexSlot;
};

}  // namespace vexor
