#pragma once

#include <vector>

namespace vexor {

class BinaryFile;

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

}  // namespace vexor
