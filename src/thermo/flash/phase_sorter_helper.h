#pragma once

#include <vector>

#include "framework/text.h"
#include "thermo/flash/flash_request.h"

namespace vexor {

class CSpecInfo;
class ObjectTypeInfo;

class BinaryFile;

// Decides which of two liquids is the first liquid ("Liquid1") and which the second ("Liquid2") from the
// primary components the user marks per liquid, and puts flash phase records in the order vapour, Liquid1,
// Liquid2. Keeps one flag per component of the owning package in each of its two flag vectors.
class PhaseSorterHelper {
 public:
  PhaseSorterHelper() = default;

  // Labels of ClassifyLiquidPair.
  static constexpr int kLiquid1 = 1;
  static constexpr int kLiquid2 = 2;
  static constexpr int kNoFirstLiquid = -1;
  static constexpr int kNoPrimary = -2;

  // The label of the first liquid (x2 may be null).
  int ClassifyLiquidPair(double beta1, const double* x1, double beta2, const double* x2) const;
  // Reorders three record pointers in place; nothing happens while the sort method is 0.
  void SortPhases(FlashRequest* records[3]) const;

  // Settings as the variables specify them.
  void SpecifySortMethod(double value);          // "Enum" 300
  void SpecifyPrimaryThreshold(double value);    // "ExtraData" 300
  void SpecifyLiquid1Flag(int i, double value);  // "Boolean" 300
  void SpecifyLiquid2Flag(int i, double value);  // "Boolean" 301
  int SortMethod() const { return sort_method_; }
  double PrimaryThreshold() const { return primary_threshold_; }
  int Liquid1Flag(int i) const;
  int Liquid2Flag(int i) const;
  int Length() const { return static_cast<int>(liquid1_primary_.size()); }

  // Component-list maintenance (all but SetComponentCount do nothing while updates are held).
  void InsertComponentFlags(int pos);
  void RemoveComponentFlags(int pos);
  void SwapComponentFlags(int i, int j);
  void FitToComponentCount(int n);
  void SetComponentCount(int n);
  void HoldUpdates(bool on) { hold_count_ += on ? 1 : -1; }

  // Case-file class data (revision 1): sort method (int32), primary threshold (double), the flag count n
  // (int32), n Liquid1 flags and n Liquid2 flags (one byte each).
  // Parameter-tree data, written under the fluid package's node "FPPhaseOrder": "PhaseSortMethod"
  // (enumeration, ":Enum.300") and, while sorting, the array set "PrimaryPhaseComponents" with the vectors
  // "Component" (the names given, package order), "Liquid1" and "Liquid2" (the flags).
  bool ConstructParams(CSpecInfo& tree, const std::vector<Text>& component_names) const;
  // Reads what ConstructParams writes: a specified "PhaseSortMethod" first, then (while sorting) the flags
  // by position from "Liquid1" and "Liquid2", each vector sized as its source. The names are not read.
  bool InitFrom(CSpecInfo& tree);

  static constexpr int kClassDataRevision = 1;
  bool StoreClassData(BinaryFile& file) const;
  // Reads the items in the same order; after n both vectors take n entries (new ones 0). The first failed
  // read ends the recall with false; values read before it stay.
  bool RecallClassData(BinaryFile& file);

 private:
  double primary_threshold_ = 0.5;
  int hold_count_ = 0;
  std::vector<unsigned char> liquid1_primary_;
  std::vector<unsigned char> liquid2_primary_;
  int sort_method_ = 0;
};

// The type record of the class ("PhaseSorterHelperObject", tag "phassort", class-data revision 1). It stays a
// placeholder record while the class is not yet a framework object of its own (no creation or recall through
// the registry).
const ObjectTypeInfo& PhaseSorterHelperType();

}  // namespace vexor
