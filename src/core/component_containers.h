#pragma once

#include <vector>

#include "core/process_variable.h"
#include "framework/var_description.h"

namespace vexor {

class BinaryFile;
class SolvableObject;

// How the components of a fluid package changed: for each new position, the old index of the component
// now there, or -32767 for a new component. Its count is the new number of components.
class ReferenceList {
 public:
  ReferenceList() = default;
  explicit ReferenceList(std::vector<int> old_indexes) : old_indexes_(std::move(old_indexes)) {}
  int Count() const { return static_cast<int>(old_indexes_.size()); }
  int OldIndex(int position) const { return old_indexes_[static_cast<std::size_t>(position)]; }

 private:
  std::vector<int> old_indexes_;
};

// One real value per component of a fluid package; follows component changes.
class RealComponentArray {
 public:
  // n values, all empty.
  explicit RealComponentArray(int count = 0);
  virtual ~RealComponentArray() = default;

  // Moves each old value to its component's new position, gives new components 0 (or the empty value when
  // there were no values), and renormalises the fractions when their sum is neither 0 nor 1. Nothing
  // without a list.
  virtual void NewComponents(const ReferenceList* list);
  // Value i, or the empty value outside the range.
  virtual double Value(int index) const;
  // Sets value i; nothing outside the range.
  virtual void SetValue(int index, double value);

  // One chunk (revision 1): the count, then the values.
  virtual bool Store(BinaryFile& file) const;
  // Reads what Store wrote; on failure the file says why and the array keeps its values. When the file
  // asks for existing storage to be reused, a stored count other than the present one is refused.
  virtual bool Recall(BinaryFile& file);

  int Count() const { return static_cast<int>(values_.size()); }

 private:
  std::vector<double> values_;
};

// One process variable per component, owned, each named by the shared moniker with the index slot set to
// its component's position.
class ComponentVariableArray {
 public:
  static constexpr int kStoreRevision = 1;

  // `count` variables (the component count of the owner's fluid package), each Init with the owner.
  ComponentVariableArray(SolvableObject* owner, const VarDescription& desc, int index_slot, int count);
  // Empty, without owner.
  ComponentVariableArray(const VarDescription& desc, int index_slot) : desc_(desc), index_slot_(index_slot) {}
  virtual ~ComponentVariableArray() = default;
  ComponentVariableArray(const ComponentVariableArray&) = delete;
  ComponentVariableArray& operator=(const ComponentVariableArray&) = delete;

  int Count() const { return static_cast<int>(variables_.size()); }
  // The variable, or null outside the range.
  ProcessVariable* operator[](int i);
  virtual double Value(int i) const;
  virtual void Specify(int i, double value);
  void SetVarDesc(const VarDescription& desc);
  const VarDescription& GetVarDesc() const { return desc_; }
  SolvableObject* Owner() const { return owner_; }

  // Keeps each old variable (value, status, calculator) at its component's new position; new components
  // get fresh variables. Nothing without a list.
  virtual void NewComponents(const ReferenceList* list);
  // One chunk: the count, then each variable's record.
  virtual bool Store(BinaryFile& file) const;
  // Reads what Store wrote, with `owner` as the variables' owner. A failure leaves the array as it was;
  // when the file asks for existing storage to be reused, a count other than the present one is refused.
  virtual bool Recall(BinaryFile& file, SolvableObject* owner);
  // Calls `callback` with `object` and each variable in order.
  template <class Callback>
  void ForEach(Callback&& callback, void* object) {
    for (ProcessVariable& v : variables_) callback(object, v);
  }

 protected:
  void ResetVarDesc();
  // Reads the record into `fresh` (the array is untouched); then TakeVariables puts them in place.
  bool ReadVariables(BinaryFile& file, SolvableObject* owner, std::vector<ProcessVariable>& fresh) const;
  void TakeVariables(SolvableObject* owner, std::vector<ProcessVariable>&& fresh);
  SolvableObject* owner_ = nullptr;
  std::vector<ProcessVariable> variables_;
  VarDescription desc_;
  int index_slot_ = 1;
};

// A component variable array whose new components are specified as 0 when the array's first variable is a
// known specification.
class DefaultedComponentVariableArray : public ComponentVariableArray {
 public:
  using ComponentVariableArray::ComponentVariableArray;
  void NewComponents(const ReferenceList* list) override;
  // The inherited record, then a second (empty) chunk.
  bool Store(BinaryFile& file) const override;
  bool Recall(BinaryFile& file, SolvableObject* owner) override;
};

}  // namespace vexor
