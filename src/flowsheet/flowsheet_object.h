#pragma once

// FlowSheetObject: the base of every stream, unit operation and utility that lives on a flowsheet. It knows
// its flowsheet (which owns it and whose solver handles it), answers the port variables by which its
// producers, consumers and flowsheet are named ("FlowSheetObject.400.i" the i-th attached object that
// reports this object as a product, ".401.i" as a feed, ".402" either; "FlowSht.0" the flowsheet), and
// carries the hooks that operations answer (feed and product tests, sub-flowsheet, reactions).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/solvable_object.h"
#include "framework/empty.h"
#include "framework/object_type_info.h"
#include "framework/text_conversions.h"

namespace vexor {

class BinaryFile;
class FlowSheet;
class FlowSheetObjectStoredList;
class FlowSheetSolver;

// The reaction bookkeeping every flowsheet object keeps for an attached reaction set: per-reaction and
// per-component arrays that grow in blocks of kModNumber, and the scalars stored with them.
struct FlowSheetObjectReactions {
  static constexpr int kModNumber = 8;
  // The capacity for `count` entries: kModNumber * (count div kModNumber + 1).
  static int CapacityFor(int count) { return kModNumber * (count / kModNumber + 1); }

  int count = 0;           // reactions of the set
  int previous_count = 0;  // reactions when the arrays were last set up
  int component_count = 0;
  int reaction_capacity = 0;
  int component_capacity = 0;
  // Per reaction.
  std::vector<double> percent_conversions, equilibrium_constants, estimated_extents, extents, actual_extents,
      sum_actual_extents;
  // Per component.
  std::vector<double> inflows, total_rates, outflows, gibbs_free_energies;
  double stored_real = kEmpty;
  std::int32_t stored_int = 0;
  double last_adiabatic_temperature = kEmpty;

  // Allocates the six per-reaction arrays with the capacity for `n`, every entry empty.
  void AllocateReactionArrays(int n);
  // Allocates the four per-component arrays with the capacity for `c`, every entry empty.
  void AllocateComponentArrays(int c);
};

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
  // Entry i of a per-reaction or per-component array: the value when a reaction set is attached and i lies
  // within the count, else empty. The setter stores under the same conditions.
  virtual double GetPercentConv(int i) const;
  virtual double GetEquilConstant(int i) const;
  virtual double GetEstimatedExtent(int i) const;
  virtual void SetEstimatedExtent(int i, double value);
  virtual double GetRxnActualExtent(int i) const;
  virtual double GetInflows(int i) const;
  virtual double GetTotalRxnRates(int i) const;
  virtual double GetOutflows(int i) const;
  virtual double GetGibbsFreeEnergy(int i) const;
  const FlowSheetObjectReactions& Reactions() const { return reactions_; }
  FlowSheetObjectReactions& Reactions() { return reactions_; }
  Viewable* GetReactionSet() const { return reaction_set_; }

  // ---- stored state
  const Text& GetNote() const { return note_; }
  void SetNote(const Text& note) { note_ = note; }
  bool DynInitialized() const { return dyn_initialized_; }
  void SetDynInitialized(bool on) { dyn_initialized_ = on; }
  bool PfDynInitialized() const { return pf_dyn_initialized_; }
  void SetPfDynInitialized(bool on) { pf_dyn_initialized_ = on; }
  bool ColumnStatus() const { return column_status_; }
  void SetColumnStatus(bool on) { column_status_ = on; }
  bool FailedToInit() const { return failed_to_init_; }
  void SetFailedToInit(bool on) { failed_to_init_ = on; }
  Viewable* GetUtility() const { return utility_; }

  // ---- store and recall of this class level (the type record's hooks call these)
  bool StoreClassData(BinaryFile& file);
  bool RecallClassData(BinaryFile& file);
  bool CheckRecalledPointers();
  bool RecallFixUp();
  // The reaction block of the record; derived objects may store more.
  virtual bool StoreReactionInfo(BinaryFile& file);
  virtual bool RecallReactionInfo(BinaryFile& file);

  // ---- common variables and status
  // Boolean 400 (has a reaction set), 401 (show stored reactions), 403 (complete), 404 (failed to
  // initialise), 405 (integrator not running), 406 (published to the global data), 409 (electrolyte
  // operation), 508 (not on a column flowsheet); ExtraData 222 (1), 401.k.i/402.k.i/403.k (reaction data),
  // 460.k.i (correlation k on material stream i); "FilterType" 400; "ObjectStatus" 400 (status icon);
  // selection 400 (the variable set; writing it rebuilds the strip items).
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  // "Notes" 400 (written through the case's note stamp), "FilterTypeName" 400, "ToolTip" 200,
  // "ComHydraulicLinkName" 400, "Unit" 401.k and 403, "Status" 1, ExtraData 404.i (strip item names; only
  // an empty text may be written: it removes the item), "Name" 460.k (correlation names).
  Text TextValue(const VarDescription& desc) override;
  void SpecifyText(const VarDescription& desc, const Text& text) override;
  // The enumeration of the selection variable 400: "None" (-32767) and the type's variable sets that have
  // a variable of kind above 15 on the type, valued by their position in the type's list. False (no
  // enumeration of this class) for other variables or a type without variable sets.
  bool GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries) override;
  // ExtraData 460.k: the variable type of correlation k; otherwise the base's.
  VariableType GetEDVarType(const VarDescription& desc) override;
  // Object-inspector items (kind 16: "FindObjInPFD") and the columns of the matrix views
  // "ElectrolyteAqueousProperty" and "ElectrolyteAqueousComposition" (kind 3).
  bool GenMessage(MessageInfo& info) override;
  // True when the parent flowsheet is an electrolyte flowsheet.
  bool IsElectrolyteOp() const;
  // Ignored: "UnitOpIsIgnored" (1); else in steady state an incomplete object "NotSolved" (1); in dynamic
  // mode an object whose initialisation failed "FailedToInitialize" (2).
  void CollectViewableStatus() override;
  // "ErrorMsgCheckStopIntegrator": while the case's integrator runs and is not already stopping, and the
  // setting "ErrorsToTrace" is 0, asks "ErrorAskStopIntegrator" and stops the integrator on a yes (true).
  // "ViewRxn n", "ViewComp n" (view reaction or component n), "View" (told to the add-ins first),
  // "CreateStripChart", "ImportExportFSOXML", "FindObjInPFD". A "View" the case's access control forbids
  // answers false. Everything else goes to the base.
  bool Message(const Text& command) override;
  // The status number shown for `object`: columns and column flowsheets by their "Attribute.500.1",
  // otherwise the level of the object's first status entry (0 without one).
  virtual int GetStatusOfObject(Viewable* object);
  // True when the object's calculation is complete; the base is always complete.
  virtual bool IsComplete() { return true; }
  bool RxnShowStored() const { return rxn_show_stored_; }
  int VariableSet() const { return variable_set_; }

  // ---- variable sets and strip charts
  // Rebuilds the strip items from the chosen variable set: each variable of the set that exists on the type,
  // in order; none when no set is chosen.
  void UseVariableSet();
  // Makes a strip chart of the strip items through the case's data-logger manager and shows it. False when
  // there are no strip items or no manager can make one.
  bool CreateStripChart();
  const std::vector<VarDescription>& StripItems() const { return strip_items_; }
  const std::vector<Viewable*>& CorrList() const { return corr_list_; }

  // ---- parameter trees: the base's entries, then "isDynInitialized" and "failedToInit".
  bool ConstructParams(CSpecInfo& spec) override;
  bool InitFrom(CSpecInfo& spec) override;

  // ---- optimiser objects
  // The optimiser objects of `type` around this object (its feeds and products, then its attach list; with
  // `deep` also those around neighbouring objects): a new list owned by the caller, null when none.
  // `OptObject` stands for every optimiser-object type; any other type must match exactly.
  virtual std::unique_ptr<FlowSheetObjectStoredList> GetOptObjColl(const ObjectTypeInfo* type,
                                                                   Viewable* caller, bool deep);
  // For optimiser objects: true when this object reads or sets values of `object`. False in the base.
  virtual bool IsTheObjectHooked(const Viewable* /*object*/, bool /*flag*/) const { return false; }

  // ---- neutral hooks for dynamics, optimisation, column topology and the hydraulics link
  virtual bool ShouldAddToOptimizer(Viewable* /*optimizer*/) { return false; }
  virtual void PreRunOptimization() {}
  virtual void PostRunOptimization() {}
  virtual bool DynWizardAction(Viewable* /*package*/) { return false; }
  void pfSetDynInitialized(bool on) { pf_dyn_initialized_ = on; }
  // True in dynamic mode, else IsComplete().
  bool IsSolutionComplete();
  // Marks the object as routed into a column and adds no stages.
  virtual bool AddColumnStages(Viewable* /*column*/, int /*route*/) {
    column_status_ = true;
    return false;
  }
  virtual double AddColumnPumpDuty(Viewable* /*column*/) { return 0.0; }
  virtual bool AddColumnPumpDutyDerivative(bool& flag, double& derivative, int /*kind*/, void* /*info*/) {
    flag = true;
    derivative = 0.0;
    return true;
  }
  virtual bool ForgetDutyForPumpAround() { return false; }
  virtual bool NeedSpecForPumpAround() { return false; }
  virtual Viewable* ControlPort() { return nullptr; }
  virtual void DynValve() {}
  virtual void DeleteValve() {}
  virtual bool PressGaugeExists() { return false; }
  virtual double ReadPressGauge() { return kEmpty; }
  virtual bool PressNode() { return false; }
  virtual Viewable* GetComHydraulicLink() { return nullptr; }
  virtual Text GetComHydraBSTRText() { return Text(); }
  virtual bool PFDRestricted() { return false; }
  virtual double ComputeVolumeForAH() { return 0.0; }

  // ---- palette grouping
  // The first filter type of the lookup table that this object's type is; `UnitOpFilterType` otherwise.
  const ObjectTypeInfo* GetFilterType() const;

  // ---- ports
  Viewable* AttachedObject(const VarDescription& desc) override;
  Text AttachedName(const Viewable* object) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) override;
  Viewable* CastToClassType(std::string_view class_name) override;
  void DisconnectDeadObject(Viewable* dead) override;

  // The walk of the attach list for port `number` (400 producers, 401 consumers, 402 either) with index
  // `index`: the index-th hit, else the last hit, else null. `count` (optional) gets the number of hits.
  Viewable* PortObject(int number, int index, int* count = nullptr) const;

 protected:
  // Correlations on the object's material streams (ExtraData 460): appends every correlation of each stream
  // that is not yet in the list, in stream order.
  void SetCorrList(const std::vector<SolvableObject*>& streams);
  // The value of correlation k on `stream`: -32768 when the stream does not carry it.
  double getCorrValue(Viewable* stream, int k);
  // The variable type of correlation k's "ExtraData.550"; the unknown type without correlation k.
  VariableType GetCorrUnitType(int k);

 private:
  // 32767: the position written for a component that the master component list does not hold.
  static constexpr int kComponentNotFound = 32767;
  // The text value "FixUpNamedOffset.99:<rest>": the description `rest` of a variable of this object (or,
  // with an object path, of an attached object, which is asked in turn) with the component tag in its
  // variable part ("X.6666(Methane)") replaced by the component's position in the case's master component
  // list (":X.6666.3"; 32767 when the list does not hold it). Empty when nothing is to be repaired, when
  // the case keeps no master component list or when the attached object is missing.
  Text FixUpNamedOffset(const VarDescription& rest);
  // -32768: a correlation value that the stream does not carry.
  static constexpr double kNoCorrelationValue = -32768.0;
  double ReactionComponentValue(int k, int i) const;
  double CorrelationValue(int k, int i);
  // "ErrorMsgCheckStopIntegrator", "View" (the add-ins hear of it) and "FindObjInPFD".
  void CheckStopIntegrator();
  void TellAddInsOfView();
  void FindInPfd();

  FlowSheet* flowsheet_ = nullptr;
  Text note_;
  bool dyn_initialized_ = false;
  bool pf_dyn_initialized_ = false;
  bool column_status_ = false;
  bool failed_to_init_ = false;
  bool rxn_show_stored_ = true;
  int variable_set_ = -32767;
  std::vector<VarDescription> strip_items_;
  std::vector<Viewable*> corr_list_;  // not owned; each told of its death
  Viewable* reaction_set_ = nullptr;
  Viewable* utility_ = nullptr;
  FlowSheetObjectReactions reactions_;
};

// True when `candidate` counts as an optimiser object of `type`: of `OptObject` or a derived type when
// `type` is `OptObject`, of exactly `type` otherwise.
bool IsOptObjectOfType(const Viewable* candidate, const ObjectTypeInfo* type);

// The lookup table of palette filter types, in the order GetFilterType tries them.
const std::vector<const ObjectTypeInfo*>& FilterTypeLookupTable();

}  // namespace vexor
