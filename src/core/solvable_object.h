#pragma once

// SolvableObject: the base of every stream, operation, utility and flowsheet that the steady-state solver
// handles. It keeps the calculation level, the solver's queue marks, the ignored and all-done marks, the
// list of attached operations that must hear of its changes (the notification list), the five stream
// lists derived from its attachments, and carries the solve-and-notify protocol: changes queue the object
// and its dependants on the solver's lists, the solver's forget pass erases what an object calculated, and
// deletion disconnects the object from everything that refers to it.

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/fluid_pkg_owner.h"
#include "core/simulation_object.h"
#include "framework/text.h"
#include "framework/var_description.h"

namespace vexor {

class BinaryFile;
class CSpecInfo;
class FlowSheetSolver;
class PlotParameters;
class PModel;
class FSOInfo;
class ProcessVariable;
class SolvableObject;
class TextFile;

// One entry of the notification list.
struct AttachedOper {
  SolvableObject* object = nullptr;
  bool passive = false;
  std::uint32_t refs = 0;
};

// The notification list: entries in the order they were made, at most one per object.
class AttachedOpers {
 public:
  bool IsEmpty() const { return entries_.empty(); }
  std::size_t Size() const { return entries_.size(); }
  AttachedOper* Find(const SolvableObject* object);
  const AttachedOper* Find(const SolvableObject* object) const;
  AttachedOper* Head() { return entries_.empty() ? nullptr : &entries_.front(); }
  void Append(SolvableObject* object, bool passive, std::uint32_t refs = 1);
  bool Remove(const SolvableObject* object);
  void RemoveHead();
  void Clear();
  // A copy of the entries in order (callers may change the list while they walk the copy).
  std::vector<AttachedOper> Entries() const { return {entries_.begin(), entries_.end()}; }

 private:
  std::list<AttachedOper> entries_;
  std::unordered_map<const SolvableObject*, std::list<AttachedOper>::iterator> index_;
};

class SolvableObject : public SimulationObject, public FluidPkgOwner {
 public:
  static const ObjectTypeInfo& Type();
  static constexpr int kMaxCalcLevel = 2147483647;
  // Revision of the stored class data (on TRUNKBase) and of one notification-list entry.
  static constexpr int kStoreRevision = 10;
  static constexpr int kEntryStoreRevision = 2;

  // Functions applied by the walks over an object's variables and sub-objects.
  using VariableFunct = void (SolvableObject::*)(ProcessVariable& variable);
  using ObjectFunct = void (SolvableObject::*)(SolvableObject& object);

  SolvableObject(Viewable* owner, const ObjectTypeInfo& type);
  explicit SolvableObject(ObjectInstanceInfo& info);
  ~SolvableObject() override;

  // ---- marks and accessors
  bool IsSequencable() const { return sequencable_; }
  virtual void BlockModify(bool block) { modification_allowed_ = !block; }
  bool ModificationAllowed() const { return modification_allowed_; }
  PModel* GetMyPModel() const { return pmodel_; }
  void SetMyPModel(PModel* model) { pmodel_ = model; }
  FSOInfo* GetMyFSOInfo() const { return fso_info_; }
  void SetMyFSOInfo(FSOInfo* info) { fso_info_ = info; }
  bool DynamicReady() const { return dynamic_ready_; }
  bool OnCalcStack() const { return on_calc_stack_; }
  void OnCalcStack(bool on) { on_calc_stack_ = on; }
  bool OnForgetStack() const { return on_forget_stack_; }
  void OnForgetStack(bool on) { on_forget_stack_ = on; }
  bool OnSpecStatusStack() const { return on_spec_status_stack_; }
  void OnSpecStatusStack(bool on) { on_spec_status_stack_ = on; }
  bool OnCalcStatusStack() const { return on_calc_status_stack_; }
  void OnCalcStatusStack(bool on) { on_calc_status_stack_ = on; }
  bool OnViewableStatusStack() const { return on_viewable_status_stack_; }
  void OnViewableStatusStack(bool on) { on_viewable_status_stack_ = on; }
  bool AllDone() const { return all_done_; }
  int CalcLevel() const { return calc_level_; }
  bool DoneBuilding() const { return done_building_; }
  bool MaterialTransferObject() const { return material_transfer_; }
  void MaterialTransferObject(bool on) { material_transfer_ = on; }
  bool AttachListsNeedRebuild() const { return attach_lists_need_rebuild_; }
  void SetReducedPFEquations() { reduced_pf_equations_ = true; }
  void SetFullPFEquations() { reduced_pf_equations_ = false; }
  bool ConstructReducedPF() const { return reduced_pf_equations_; }
  const AttachedOpers& GetAttachedOpers() const { return attached_opers_; }

  // ---- solve-and-notify protocol
  virtual void RemoveSolvableNotificationViaOwner(SolvableObject* owner, Viewable* dead) {}
  virtual void SynchronizeSolvableMonikerViaOwner(SolvableObject* owner, Viewable* object,
                                                  const Text& moniker, const Text& name) {}
  virtual void UpdateAttachmentNames() {}
  // The process variable for a moniker (resolved through an attachment for an object moniker); null when
  // the object has none.
  virtual ProcessVariable* Variable(const VarDescription& desc);
  virtual void Execute() {}
  // Writes a value this object calculated into the variable of the attached object the moniker names.
  virtual bool CalculateVariable(const VarDescription& desc, double value);
  // The dynamics form: specifies the value in the attached solvable object.
  virtual bool DynamicCalculate(const VarDescription& desc, double value);
  // Applies `funct` to every own process variable; the base has none.
  virtual void ApplyToVariables(VariableFunct funct) {}
  // Applies `funct` to every owned sub-object; the base has none.
  virtual void ApplyToObjects(ObjectFunct funct) {}
  virtual void RemoveNotifications();
  // Puts `other` on this object's notification list (or counts it once more).
  virtual void NotifyOfChange(SolvableObject* other, bool passive, bool flag = false);
  // Counts `other` down on the notification list, erasing what it calculated here.
  virtual bool DoNotNotify(SolvableObject* other);
  virtual std::uint32_t AttachedOpNRefs(const SolvableObject* other) const;
  virtual void HasBeenModified(bool forget, bool calculate);
  virtual void VariableCalculated(bool flag);
  virtual void VariableSpecified(bool forget);
  virtual void VariableChanged(ProcessVariable* variable) {}
  virtual void PushCalculateStack();
  virtual void PushForgetStack();
  virtual void InitObjectDefaults();
  virtual void Erase();
  virtual void EraseOnBehalfOf(SolvableObject* other);
  virtual void EraseVar(SolvableObject* calculator);
  virtual void ResetCalcStatus();
  virtual void ResetSpecStatus();
  virtual void FinalizeStatus() {}
  virtual void NotifyFlexibleAttachmentChanged(Viewable* owner, Viewable* old_object, Viewable* new_object) {}
  virtual void AllDone(bool done);
  virtual void Ignore();
  virtual void Restore();
  virtual bool IsIgnored() const { return ignored_; }
  virtual void AttachmentsChanged() { attach_lists_need_rebuild_ = true; }
  // The solver that handles this object: the case's active solver in the base.
  virtual FlowSheetSolver* Solver() const;
  virtual void CalcLevel(int level);
  virtual int DefaultCalcLevel() const { return calc_level_; }
  virtual bool DynExecute() {
    Execute();
    return true;
  }
  virtual void DynamicMode(bool on);
  virtual bool IsSolvePassConverged() const { return true; }
  virtual void SetAutoRun(bool on) {}
  virtual void PressureFlowEquationsChanged();
  virtual void SimulEqnsChanged() {}
  virtual bool IsPropStorOwner() const { return false; }
  // Replaces `old_stream` by `new_stream` in every attachment that holds it.
  virtual bool ReplaceStream(SolvableObject* old_stream, SolvableObject* new_stream, bool flag);
  virtual int MGetConnectionInfo(int index, int* count, Viewable** connection, Viewable** owner,
                                 Viewable* excluded);
  virtual bool CanSupportCorrelation(const Text& name) const { return false; }
  // Whether the stream is a feed or a product of this object (flowsheet objects answer for their ports).
  virtual bool IsFeed(SolvableObject* stream) { return false; }
  virtual bool IsProduct(SolvableObject* stream) { return false; }
  virtual bool FlexibleAttachmentChanged(SolvableObject* owner, Viewable* old_object, Viewable* new_object);
  int GetIndexOfFlexibleAttachment(const Viewable* object) const { return -1; }
  static bool ExcludedObjectTypeForCutting(const ObjectTypeInfo* type);

  // One forget pass of the solver on behalf of this object.
  void Forget(bool forced, bool propagate);
  bool WillBeNotified(const SolvableObject* other) const { return attached_opers_.Find(other) != nullptr; }
  // The n-th (from 0) attached operation whose type IsA `type`; null when none.
  SolvableObject* GetAttachedObject(const ObjectTypeInfo* type, int n) const;
  SolvableObject* GetAttachedObject(std::string_view type_name, int n) const;

  // ---- the stream lists (derived from the attachment variables of the object's type)
  void RebuildAttachLists();
  const std::vector<SolvableObject*>& GetListOfStreams();
  const std::vector<SolvableObject*>& GetListOfMaterialFeeds();
  const std::vector<SolvableObject*>& GetListOfEnergyFeeds();
  const std::vector<SolvableObject*>& GetListOfMaterialProducts();
  const std::vector<SolvableObject*>& GetListOfEnergyProducts();

  // Writes the notification list and the sub-objects to `file`; true.
  bool DumpAttachedOpers(TextFile& file);
  // The single-entry form: "\t\tAttached to SO:: -> " and the attached object's name.
  static bool DumpAttachedOper(TextFile& file, const SolvableObject* attached);

  // ---- variables and commands
  bool Message(const Text& command) override;
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  Text TextValue(const VarDescription& desc) override;
  void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) override;
  bool CanModifyVariable(const VarDescription& desc) override;
  Viewable* CalculatedBy(const VarDescription& desc) override;
  Viewable* AttachedObject(const VarDescription& desc) override;
  Text AttachedName(const Viewable* object) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  void EndSpec() override;
  Viewable* CastToClassType(std::string_view class_name) override;
  void DisconnectDeadObject(Viewable* dead) override;
  void DisconnectDeadObjectFromAllClientsViaOwner(Viewable* dead) override;
  void SynchronizeMonikerForAllClientsViaOwner(Viewable* object, const Text& moniker,
                                               const Text& name) override;
  bool GenMessage(MessageInfo& info) override;

  // ---- storage (the type record's hooks call these)
  bool StoreClassData(BinaryFile& file);
  bool RecallClassData(BinaryFile& file);
  bool RecallFixUp();
  // The revision the class data was recalled from (-1 when the object was not recalled).
  int RecalledClassRevision() const { return recalled_revision_; }
  bool WasOnCalcStackWhenStored() const { return was_on_calc_stack_; }
  bool WasOnForgetStackWhenStored() const { return was_on_forget_stack_; }
  bool FluidPkgUserRegistered() const { return fluid_pkg_user_registered_; }
  bool StoreFluidPkgFlag() const { return store_fluid_pkg_; }
  // The cost-tool twin (kept by the costing interface; null when none).
  Viewable* GetCostTwin() const { return cost_twin_; }
  void SetCostTwin(Viewable* twin) { cost_twin_ = twin; }
  const std::vector<Viewable*>& AttachedCorrelationList() const { return correlations_; }
  const std::vector<Viewable*>& AttachedPlotCorrelationList() const { return plot_correlations_; }

  // ---- parameter trees
  virtual bool ConstructParams(CSpecInfo& spec);
  virtual bool InitFrom(CSpecInfo& spec);

  // FluidPkgOwner
  Viewable* FPOViewablePtr() override { return this; }

  // Class-wide flags of the commands.
  static bool MultipleDelete() { return multiple_delete_; }
  static bool ConnectionListing() { return connection_listing_; }
  static void SetConnectionListing(bool on) { connection_listing_ = on; }
  int SelectedCorrelationIndex() const { return selected_correlation_index_; }
  // The correlations attached to the object (kept by the correlation support; none so far).
  virtual int NumAttachedCorrelations() const { return 0; }
  virtual int NumAttachedPlotCorrelations() const { return 0; }

 protected:
  void DoneBuilding(bool done);
  // True when the variable was calculated by the object the solver is executing now.
  bool CheckCalcByFunct(ProcessVariable& variable);
  bool CheckVarCalcBy(SolvableObject* object);
  virtual bool VarCalcByCheck(bool (SolvableObject::*test)(ProcessVariable&), ProcessVariable* variable) {
    return true;
  }
  // Streams answer whether `op` calculated them (the stream class overrides it); false here.
  virtual bool AreYouCalcedByThisOp(SolvableObject* op) const { return false; }
  void SetSequencable(bool on) { sequencable_ = on; }
  void SetDynamicReady(bool on) { dynamic_ready_ = on; }

  // The functions the walks apply.
  void EraseFunct(SolvableObject& object);
  void EraseFor(SolvableObject& object);
  void EraseVarFunct(ProcessVariable& variable);
  void DynEraseVarFunc(ProcessVariable& variable);
  void ResetCalcFunct(ProcessVariable& variable);
  void ResetSpecFunct(ProcessVariable& variable);
  void NoNotifyFunct(SolvableObject& object);
  void SetModeFunct(ProcessVariable& variable);
  void ForcedErase(ProcessVariable& variable);
  void CollectSubObjectFunct(SolvableObject& object);

 private:
  // The object an asking object sees for an entry of the notification list.
  SolvableObject* EffectiveAttachedObject(SolvableObject* entry) const;
  // Solvable objects attached at the n-th position for the monikers SolvableObject.300 to 318.
  Viewable* ResolveSolvableAttachment(int number, int index);
  int SolvableAttachmentCount(int number);
  bool DeleteCommand();

  bool sequencable_ = false;
  bool modification_allowed_ = true;
  PModel* pmodel_ = nullptr;
  FSOInfo* fso_info_ = nullptr;
  bool dynamic_ready_ = true;
  bool ignored_ = false;
  bool on_calc_stack_ = false;
  bool on_forget_stack_ = false;
  bool on_spec_status_stack_ = false;
  bool on_calc_status_stack_ = false;
  bool on_viewable_status_stack_ = false;
  bool all_done_ = false;
  bool fluid_pkg_user_registered_ = false;
  int calc_level_ = 1;
  AttachedOpers attached_opers_;
  bool done_building_ = true;
  bool material_transfer_ = true;
  bool attach_lists_need_rebuild_ = true;
  std::vector<SolvableObject*> streams_;
  std::vector<SolvableObject*> material_feeds_;
  std::vector<SolvableObject*> energy_feeds_;
  std::vector<SolvableObject*> material_products_;
  std::vector<SolvableObject*> energy_products_;
  bool store_fluid_pkg_ = true;
  bool reduced_pf_equations_ = false;
  bool was_on_calc_stack_ = false;
  bool was_on_forget_stack_ = false;
  int selected_correlation_index_ = 0;
  Text correlation_set_name_;
  std::uint8_t correlation_set_modified_ = 0;
  std::uint8_t correlation_set_global_ = 0;
  std::vector<Viewable*> correlations_;
  std::vector<Viewable*> plot_correlations_;
  std::unique_ptr<PlotParameters> plot_parameters_;
  Viewable* plot_view_ = nullptr;
  Viewable* cost_twin_ = nullptr;
  int recalled_revision_ = -1;

  // Class-wide state of the walks and commands.
  static SolvableObject* erase_target_;
  static SolvableObject* on_behalf_of_;
  static bool dynamic_mode_value_;
  static bool multiple_delete_;
  static bool connection_listing_;
  static std::vector<SolvableObject*>* collected_sub_objects_;
};

}  // namespace vexor
