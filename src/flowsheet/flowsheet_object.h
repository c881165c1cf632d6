#pragma once

// FlowSheetObject: the base of every stream, unit operation and utility that lives on a flowsheet. It knows
// its flowsheet (which owns it and whose solver handles it), answers the port variables by which its
// producers, consumers and flowsheet are named ("FlowSheetObject.400.i" the i-th attached object that
// reports this object as a product, ".401.i" as a feed, ".402" either; "FlowSht.0" the flowsheet), and
// carries the hooks that operations answer (feed and product tests, sub-flowsheet, reactions).

#include "core/solvable_object.h"
#include "framework/object_type_info.h"

namespace vexor {

class FlowSheet;
class FlowSheetSolver;

class FlowSheetObject : public SolvableObject {
 public:
  static const ObjectTypeInfo& Type();
  static constexpr int kDefaultCalcLevel = 500;

  // `owner` is the flowsheet the object is created on (may be null for a free object).
  FlowSheetObject(Viewable* owner, const ObjectTypeInfo& type);
  explicit FlowSheetObject(ObjectInstanceInfo& info);
  ~FlowSheetObject() override;

  FlowSheet* GetFlowSheet() const { return flowsheet_; }
  // Moves the object to another flowsheet (the owner follows).
  void SetFlowSheet(FlowSheet* flowsheet);

  // The solver of the object's flowsheet; the base answer without one.
  FlowSheetSolver* Solver() const override;
  int DefaultCalcLevel() const override { return kDefaultCalcLevel; }

  // ---- relations
  // True when `object` is a feed or a product of this object.
  bool IsAttachedFlowObj(SolvableObject* object) { return IsFeed(object) || IsProduct(object); }
  // The sub-flowsheet this object owns; none in the base (template and column operations own one).
  virtual FlowSheet* GetSubFlowSheet() const { return nullptr; }
  // Column routing hooks: none in the base.
  virtual bool IsBottomVapourFeed(FlowSheetObject* object, bool flag) { return false; }
  virtual bool IsTopLiquidFeed(FlowSheetObject* object, bool flag) { return false; }
  virtual bool IsBottomLiquidProd(FlowSheetObject* object, bool flag) { return false; }
  virtual bool IsTopVapourProd(FlowSheetObject* object, bool flag) { return false; }
  // Automatic-attachment hooks: an operation answers true when it took the stream; the base takes none.
  virtual bool AutoAttachFeed(FlowSheetObject* stream, FlowSheetObject* second) { return false; }
  virtual bool AutoAttachProd1(FlowSheetObject* stream, FlowSheetObject* second) { return false; }
  virtual bool AutoAttachProd2(FlowSheetObject* stream, FlowSheetObject* second) { return false; }
  virtual bool AutoAttachReflux(FlowSheetObject* stream, FlowSheetObject* second) { return false; }
  virtual bool AutoAttachEnergy(FlowSheetObject* stream, FlowSheetObject* second) { return false; }
  virtual void AutoAttachFinal() {}

  // ---- reactions (no reaction subsystem yet: no object has reactions)
  virtual bool HasReactions() const { return false; }
  virtual int NumberOfReactions() const { return 0; }

  // ---- ports
  Viewable* AttachedObject(const VarDescription& desc) override;
  Text AttachedName(const Viewable* object) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) override;
  Viewable* CastToClassType(std::string_view class_name) override;

  // The walk of the attach list for port `number` (400 producers, 401 consumers, 402 either) with index
  // `index`: the index-th hit, else the last hit, else null. `count` (optional) gets the number of hits.
  Viewable* PortObject(int number, int index, int* count = nullptr) const;

 private:
  FlowSheet* flowsheet_ = nullptr;
};

}  // namespace vexor
