#pragma once

#include <vector>

#include "core/info_callback.h"
#include "framework/object_type_info.h"
#include "framework/text.h"
#include "framework/text_conversions.h"
#include "framework/viewable.h"
#include "thermo/flash/flash_request.h"

namespace vexor {

class CSpecInfo;
class BinaryFile;
class FlashOptionsOwner;
class SortableFluid;

// Decides which of two liquids is the first liquid ("Liquid1") and which the second ("Liquid2") from the
// primary components the user marks per liquid, and puts flash phase records in the order vapour, Liquid1,
// Liquid2. Keeps one flag per component of the owning package in each of its two flag vectors.
//
// The sorter is a small settings object of the fluid package that owns it (its Viewable owner), with
// variables, case-file data and parameter-tree data of its own:
//   ":Enum.300"        the sort method (0 no sorting, 1 by primary components)
//   ":ExtraData.300"   the primary threshold
//   ":Boolean.300.i"   the Liquid1 flag of component i
//   ":Boolean.301.i"   the Liquid2 flag of component i
class PhaseSorterHelper : public Viewable, public CInfoCallback {
 public:
  static const ObjectTypeInfo& Type();

  // A sorter without an owner (the flash routines' own use).
  PhaseSorterHelper();
  // A sorter of the fluid package `owner` (may be null) with the given type record.
  PhaseSorterHelper(Viewable* owner, const ObjectTypeInfo& type);
  // Recall construction.
  explicit PhaseSorterHelper(ObjectInstanceInfo& info);
  ~PhaseSorterHelper() override = default;

  // Labels of ClassifyLiquidPair.
  static constexpr int kLiquid1 = 1;
  static constexpr int kLiquid2 = 2;
  static constexpr int kNoFirstLiquid = -1;
  static constexpr int kNoPrimary = -2;

  // The label of the first liquid (x2 may be null).
  int ClassifyLiquidPair(double beta1, const double* x1, double beta2, const double* x2) const;
  // Reorders three record pointers in place; nothing happens while the sort method is 0.
  void SortPhases(FlashRequest* records[3]) const;
  // Rebuilds a fluid's phase list as vapour, Liquid1, Liquid2, then the other phases in their order;
  // nothing happens while the sort method is 0.
  void SortPhases(SortableFluid& fluid) const;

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

  // ---- variables (anything else goes to the Viewable handling)
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  // ":Boolean.300" and ":Boolean.301": one dimension, the length of the Liquid1 vector.
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  // The visible entries of the enumeration ":Enum.300" (the two sort methods); false (no entries) for
  // other variables.
  bool GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries) override;

  // ---- parameter tree (CInfoCallback); the component names come from the owning package
  bool InitFrom(CSpecInfo& tree) override;
  bool PostImportCleanUp() override { return true; }
  bool ConstructParams(CSpecInfo& tree) override;
  bool PublishVariablesInGlobal(bool publish) override {
    BasePublishVariablesInGlobal(publish);
    return true;
  }
  bool NotifyVariableChanging(BoundDataVariable* /*variable*/) override { return true; }
  CInfoCallback* GetInfoCallback() override { return this; }

  // Case-file class data (revision 1): sort method (int32), primary threshold (double), the flag count n
  // (int32), n Liquid1 flags and n Liquid2 flags (one byte each).
  // Parameter-tree data, written under the fluid package's node "FPPhaseOrder": "PhaseSortMethod"
  // (enumeration, ":Enum.300") and, while sorting, the array set "PrimaryPhaseComponents" with the vectors
  // "Component" (the names given, package order), "Liquid1" and "Liquid2" (the flags).
  bool ConstructParams(CSpecInfo& tree, const std::vector<Text>& component_names) const;
  // InitFrom reads what ConstructParams writes: a specified "PhaseSortMethod" first (its text converted
  // with the enumeration of ":Enum.300"), then (while sorting) the flags by position from "Liquid1" and
  // "Liquid2", each vector sized as its source. The names are not read.

  static constexpr int kClassDataRevision = 1;
  bool StoreClassData(BinaryFile& file) const;
  // Reads the items in the same order; after n both vectors take n entries (new ones 0). The first failed
  // read ends the recall with false; values read before it stay. A sort method other than 0 or 1 and a
  // threshold that is no number within [0, 1] fail the recall as well (no such record is ever written).
  bool RecallClassData(BinaryFile& file);

 private:
  // The owning package's services, when the owner provides them.
  FlashOptionsOwner* OwnerServices() const;

  double primary_threshold_ = 0.5;
  int hold_count_ = 0;
  std::vector<unsigned char> liquid1_primary_;
  std::vector<unsigned char> liquid2_primary_;
  int sort_method_ = 0;
};

// The type record of the class ("PhaseSorterHelperObject", class "PhaseSorterHelper", tag "phassort", parent
// "ViewableObject", class-data revision 1): creation with an owning package, recall construction, store and
// recall of the class data.
const ObjectTypeInfo& PhaseSorterHelperType();

}  // namespace vexor
