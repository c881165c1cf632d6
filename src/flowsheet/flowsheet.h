#pragma once

// FlowSheet: the container of one flowsheet (the case's main flowsheet "Main" and every sub-flowsheet of a
// template or column operation). It owns its streams, operations and utilities and its steady-state solver
// (named after the flowsheet with "_Solver" appended), creates objects by type through its factories with
// default names, answers the queries by type and name, and can be locked with a password, of which only a
// salted one-way digest (Argon2id) is kept.

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/solvable_object.h"
#include "flowsheet/auto_attach_state.h"
#include "framework/object_manager.h"
#include "framework/object_type_info.h"
#include "framework/text.h"
#include "framework/text_conversions.h"
#include "framework/topology_manager.h"
#include "framework/viewable.h"

namespace vexor {

class DocumentFilter;
class FlowSheetObject;
class FlowSheetObjectStoredList;
class StatusFilter;
class VariableFilter;
class FlowSheetSolver;
class ObjectFactory;
class ProcessStreamFactory;
class SimulationCase;
class UnitOpFactory;

// A flowsheet is the object manager of everything on it: its members, its object collection and its
// document and variable filters are held (and owned) by it and stored and recalled with it.
class FlowSheet : public SolvableObject, public ObjectManager, public TopologyManager {
 public:
  static const ObjectTypeInfo& Type();
  static constexpr int kDefaultCalcLevel = 2500;

  // Auto-create modes: 0 none, 1 attach downstream, 2 attach upstream, 3 insert downstream, 4 insert
  // upstream.
  enum AutoCreateMode : int {
    kNoAutoCreate = 0,
    kAttachDownstream,
    kAttachUpstream,
    kInsertDownstream,
    kInsertUpstream
  };

  // A new flowsheet named `name`, owned by `owner` (the case, or the operation that owns a sub-flowsheet);
  // `type` null means the flowsheet record. It creates its solver for the owning case.
  FlowSheet(Viewable* owner, const Text& name, const ObjectTypeInfo* type = nullptr);
  // The shell that a recall fills.
  explicit FlowSheet(ObjectInstanceInfo& info);
  ~FlowSheet() override;

  // ---- identity and structure
  void SetName(const Text& name) override;
  FlowSheetSolver* GetSolver() const { return solver_; }
  FlowSheetSolver* Solver() const override;
  int DefaultCalcLevel() const override { return kDefaultCalcLevel; }
  // The flowsheet that holds this one's owner; null for the main flowsheet.
  FlowSheet* ParentFlowSheet() const;
  // The case this flowsheet belongs to (the nearest owner that is a case).
  SimulationCase* GetCase() const { return Case(); }
  Text GetTag() const { return "TPL"; }
  Text GetCaseTitle() const { return "TemplateCase"; }
  Viewable* CastToClassType(std::string_view class_name) override;

  // ---- object manager
  ObjectManager* ObjectManagerPtr() override { return this; }
  // The object collection (the members in the order they joined).
  FlowSheetObjectStoredList* ObjectCollection() const { return collection_; }

  // ---- store and recall of the flowsheet's class data (the type record's hooks call these)
  bool StoreClassData(BinaryFile& file);
  bool RecallClassData(BinaryFile& file);
  bool CheckRecalledPointers() const;
  bool RecallFixUp();
  // The persisted integer of the record.
  int PersistedInt() const { return persisted_int_; }
  bool WithOilStreams() const { return with_oil_streams_; }
  void SetWithOilStreams(bool on) { with_oil_streams_ = on; }
  bool LocalSolve() const { return local_solve_; }
  void SetLocalSolve(bool on) { local_solve_ = on; }
  int StatusListOption() const { return status_list_option_; }
  void SetStatusListOption(int option) { status_list_option_ = option; }
  // Re-registers the monitors that watch this flowsheet's topology (none of its own yet).
  void ResetTopologyMonitors();

  // ---- membership
  // Takes `object` into the flowsheet. Refused (the object is destroyed, null answered) when the case does
  // not allow objects of its type to be created here.
  virtual FlowSheetObject* AddFlowObject(std::unique_ptr<FlowSheetObject> object);
  // Takes `object` out of the flowsheet and hands over its ownership; null when it is not a member.
  virtual std::unique_ptr<FlowSheetObject> RemoveFlowObject(FlowSheetObject* object);
  bool DestroyHeldObject(Viewable& object) override;
  // Every member in insertion order.
  const std::vector<FlowSheetObject*>& GetFlowObjectColn() const { return members_; }
  bool IsMember(const FlowSheetObject* object) const;

  // ---- queries
  // The member of `type` (derived types included) named `name`; with `deep` also inside sub-flowsheets.
  FlowSheetObject* FindFlowObj(const ObjectTypeInfo* type, const Text& name, bool deep) const;
  FlowSheetObject* FindFlowObj(std::string_view type_name, const Text& name, bool deep) const;
  // False when a member of `type` other than `except` bears `name`.
  bool IsNameUnique(const ObjectTypeInfo* type, const Text& name, const FlowSheetObject* except) const;
  // True unless another member of the object's name space (streams, unit operations, optimiser objects)
  // already bears `name`.
  virtual bool ValidateOwnedObjectName(Viewable* object, const Text& name) const;
  // The name space (record name) of a type: "StreamObject", "OptObject" or "UnitOpObject".
  static Text NameSpaceOf(const ObjectTypeInfo* type);
  // Among the objects of this flowsheet and below that own a sub-flowsheet, the first whose sub-flowsheet
  // is named `name` (without regard to case).
  FlowSheet* FindSubFlowsheet(const Text& name) const;
  // The sub-flowsheets of this flowsheet's own members.
  std::vector<FlowSheet*> SubFlowSheets() const;
  unsigned NObjects(const ObjectTypeInfo* type) const;
  unsigned NObjects(std::string_view type_name) const;
  unsigned NStreams() const { return NObjects("StreamObject"); }
  unsigned NOpers() const { return NObjects("UnitOpObject"); }
  unsigned NColumns() const { return NObjects("ColumnOpObject"); }
  // Appends the members of `type`, with `deep` also those of the sub-flowsheets.
  virtual void BuildObjectList(std::vector<FlowSheetObject*>& list, const ObjectTypeInfo* type,
                               bool deep) const;
  int CountFlowObjectsOfType(const ObjectTypeInfo* type, bool deep) const;
  Viewable* FindIndexedFlowObjectOfType(const ObjectTypeInfo* type, int index, bool deep) const;

  // ---- creation
  // The default name for a new object of `type`.
  Text UniqueFlowObjectName(const ObjectTypeInfo* type) const;
  // Creates an object of `type` named `name` (a default name when empty); null when nothing was made.
  virtual FlowSheetObject* CreateNewFlowObject(const ObjectTypeInfo* type, const Text& name);
  virtual Viewable* CreateObject(const ObjectTypeInfo* type, const Text& name);
  // Finds the member of `type` named `name`, else creates one (`name_is_type`: the name may name a type
  // derived from `type`, which is then created with a default name).
  Viewable* GetFlowObj(const ObjectTypeInfo* type, const Text& name, bool name_is_type);
  virtual Viewable* FindObject(const ObjectTypeInfo* type, const Text& name) const;
  // The factory for a type record (identity, not derivation): streams and unit operations; null otherwise.
  virtual ObjectFactory* GetObjectFactory(const ObjectTypeInfo* type) const;
  virtual UnitOpFactory& GetUnitOpFactory() const;
  virtual ProcessStreamFactory& GetStreamFactory() const;
  virtual void GetAllowedObjectTypes(std::vector<const ObjectTypeInfo*>& types) const;
  virtual bool CanSupportObjectType(const ObjectTypeInfo* type) const;
  FlowSheetObject* LastObjectCreated() const { return last_created_; }

  // ---- commands: "Create", "CreateAndView", "CreateFromPFD" (type name or code, optional name),
  // "CancelSelectedObjectType", "InsertOpDown", "InsertOpUp", "StartMultipleDelete", "EndMultipleDelete",
  // "CancelAutoAttach"; the command word is compared without regard to case; others go to the base.
  bool Message(const Text& command) override;
  // The object type picked for the next "Create" without a type, and whether it stays picked.
  const ObjectTypeInfo* PickedObjectType() const { return picked_type_; }
  void SetPickedObjectType(const ObjectTypeInfo* type) { picked_type_ = type; }
  bool KeepSelection() const { return keep_selection_; }
  void SetKeepSelection(bool on) { keep_selection_ = on; }
  // Sends "Create EnergyStream" for the energy-stream type, else "Create MaterialStream"; the last object
  // created when it is of the requested type.
  FlowSheetObject* CreateConnectingStream(const ObjectTypeInfo* type);
  bool CancelAutoAttachRequested() const { return cancel_auto_attach_; }

  // ---- automatic attachment state
  int GetACMode() const { return ac_mode_; }
  void SetACMode(int mode) { ac_mode_ = mode; }
  SolvableObject* PreferredFeed() const { return preferred_feed_; }
  SolvableObject* PreferredProduct() const { return preferred_product_; }
  SolvableObject* PreferredEnergy() const { return preferred_energy_; }
  // The last non-null stream set as preferred feed or product (setting null leaves them).
  SolvableObject* LastPreferredFeed() const { return last_preferred_feed_; }
  SolvableObject* LastPreferredProduct() const { return last_preferred_product_; }
  // Store the stream (null clears it); answer true.
  bool SetPreferredFeed(SolvableObject* stream);
  bool SetPreferredProduct(SolvableObject* stream);
  // Turns automatic creation off (mode 0) and stores the stream; answers true.
  bool SetPreferredEnergy(SolvableObject* stream);
  SolvableObject* IsPreferredFeed() const { return preferred_feed_; }
  SolvableObject* IsPreferredProduct() const { return preferred_product_; }
  SolvableObject* IsPreferredEnergy() const { return preferred_energy_; }
  // New material (energy) streams with default names; the preferred streams stay as they are.
  virtual FlowSheetObject* CreatePreferredFeed();
  virtual FlowSheetObject* CreatePreferredProduct();
  virtual FlowSheetObject* CreatePreferredEnergy();
  // The preferred feed (or a new material stream), which then becomes the preferred product; the preferred
  // feed is cleared.
  SolvableObject* GetPreferredFeed();
  // The preferred product (or a new material stream), which then becomes the preferred feed; the preferred
  // product is cleared.
  SolvableObject* GetPreferredProduct();
  // The preferred energy stream (or a new energy stream); the preferred energy stream is cleared.
  SolvableObject* GetPreferredEnergy();
  // Attaches the last object created below the preferred feed (its product becomes the next preferred
  // feed). False when cancelled ("CancelAutoAttach") or when there is no object to attach.
  bool AutoAttachDown();
  // The mirror image: above the preferred product (its feed becomes the next preferred product).
  bool AutoAttachUp();
  // Insertion into an existing connection, with the last object created (an operation that transfers
  // material, or a balance, recycle or stream-cutter operation): downstream (mode 3) it takes the preferred
  // feed S as its feed and a new stream P as its product, and P feeds what S fed before; upstream (mode 4)
  // the mirror image around the preferred product. False when cancelled or when nothing qualifies.
  bool InsertDownstream();
  bool InsertUpstream();
  // Moves the consumers of the preferred feed (the producers of the preferred product) over to the
  // preferred product (the preferred feed), through their attachment hooks.
  void GetDSOper();
  void GetUpOper();
  // True when `op` takes part in automatic attachment.
  static bool QualifiesForAutoAttach(const FlowSheetObject* op);
  // Set after an insertion, so that the diagram is tidied.
  bool PFDFixPending() const { return pfd_fix_pending_; }
  void ClearPFDFixPending() { pfd_fix_pending_ = false; }
  // Whether a preferred feed or product existed at the last automatic attachment.
  bool AutoAttachAllowed() const { return auto_attach_allowed_; }
  // The command "DoAutoConnect": attaches the last object created (to the streams selected on the diagram,
  // to the preferred streams, or into a connection, as the mode says). True (nothing done) while the mode
  // is 0; false when the object may not be attached or the user cancelled.
  bool DoAutoConnect();
  // Results of the last "DoAutoConnect": the selected streams were attached; the user was asked where the
  // new operation goes.
  bool SelectionAttached() const { return selection_attached_; }
  bool QuestionAsked() const { return question_asked_; }
  // The insert-upstream flag (the answer of the up/down questions).
  bool InsertUpstreamFlag() const { return insert_upstream_; }
  // Called by exchangers from their attachment hooks: when no side is attached yet and a preferred stream
  // exists, asks "AutoAttachSide" (yes: the second side, no: the first, cancel: stop the attachment) and
  // sets the exchanger's side choice (Boolean 580 of a heat exchanger, Boolean 531 of an LNG exchanger).
  void AutoAttachWhichHXSide(Viewable* exchanger);
  // Creates an object of `type` (the last object created; null when it could not be made) between `op`'s
  // vapour product (reflux) port and `stream`: a new stream, handed back through `out_stream`, leaves `op`
  // and feeds the valve, which produces `stream`. A controller type is only created. The preferred streams
  // and the mode are cleared.
  FlowSheetObject* AutoInsertVaporValve(const ObjectTypeInfo* type, SolvableObject** out_stream,
                                        SolvableObject* stream, FlowSheetObject* op);
  FlowSheetObject* AutoInsertRefluxValve(const ObjectTypeInfo* type, SolvableObject** out_stream,
                                         SolvableObject* stream, FlowSheetObject* op);
  // Inserts the last object created (a recycle) into the preferred feed: upstream of it when nothing takes
  // the stream, downstream when nothing makes it, else where the user answers ("InsertUpDownStream").
  // False when there is no object or no preferred feed.
  bool InsertRecycleOp();
  // The diagram's selection as automatic attachment sees it: none until created (the host creates it and
  // selects what the user selected).
  PfdSelection* GetPfdSelection() const { return pfd_selection_.get(); }
  PfdSelection& CreatePfdSelection();
  // The stream-selection question: the operation asked about and the stream chosen. The answer for an
  // operation may be given beforehand; false when the stream is not one of the operation's.
  bool AnswerStreamSelection(FlowSheetObject* op, SolvableObject* stream);
  FlowSheetObject* ChosenUnitOp() const;
  SolvableObject* ChosenStream() const;

  // ---- lock
  bool IsLocked() const { return locked_; }
  // The stored digest of the password that set the lock (an Argon2id encoded string; never the password).
  const Text& LockDigest() const { return lock_digest_; }
  // Locks with `password`: false (nothing changes) for an empty password or a locked flowsheet.
  bool Lock(const Text& password);
  // Unlocks when `password` matches the stored digest; false otherwise.
  bool Unlock(const Text& password);
  // False while the lock forbids creating or deleting objects of `type` (spreadsheets, set and adjust
  // operations and optimiser variables are exempt) or when the case's access control forbids it.
  virtual bool AllowCreateDelete(const ObjectTypeInfo* type, bool creating = true) const;
  virtual bool AllowChangeConnectivity(const ObjectTypeInfo* type) const;
  virtual bool VariableAccessRestricted(Viewable* object, const VarDescription& desc) const;

  // ---- variables (flowsheet_variables.cpp)
  // Boolean 400-419, 421, 425 and 450; Selection 400-404, 413 and 452 (any other Selection number reads
  // empty); Enum 400 (the transfer basis); others go to the base. An object type reads as its type code.
  double Value(const VarDescription& desc) override;
  // Boolean 401 (keep selection), 404 (with oil streams), the palette flags (1 opens the palette, 0 closes
  // it), 414 (local solve), 416 (automatic attachment on or off), 417 (insert upstream); Selection 400
  // (picked type, for every flowsheet of the case), 401, 402, 413 and 452; Enum 400.
  void Specify(const VarDescription& desc, double value) override;
  Text TextValue(const VarDescription& desc) override;
  void SpecifyText(const VarDescription& desc, const Text& text) override;
  Text AttachedName(const Viewable* object) override;
  void DisconnectDeadObject(Viewable* dead) override;
  // The entries of Enum 400: the object types the unit-operation factory offers below the first palette
  // selection type (value the type code, label the display name); none for a user-operation palette while
  // the case has no local user-operation types. False (no entries) for any other variable.
  bool GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries) override;

  // ---- palettes and selections
  // The palettes whose open flags are Boolean 406, 407, 410, 418, 419, 421 and 425, in that order.
  enum Palette : int {
    kReactorsPalette = 0,
    kSolidsPalette,
    kBooleanPalette,
    kElectrolytePalette,
    kControlPalette,
    kUserOpsPalette,
    kUpstreamOpsPalette,
    kPaletteCount
  };
  // "ReactorsPalette", ..., "UpstreamOpsPalette"; null outside the range.
  static const char* PaletteName(int palette);
  bool PaletteOpen(int palette) const;
  // Set when the palette's view opens (and by "CloseView").
  void SetPaletteOpen(int palette, bool open);
  // The palette selection types (Selection 401 and 402; the first is "UnitOpFilterType" on a new
  // flowsheet).
  const ObjectTypeInfo* FirstPaletteType() const { return palette_types_[0]; }
  const ObjectTypeInfo* SecondPaletteType() const { return palette_types_[1]; }
  void SetPaletteType(int which, const ObjectTypeInfo* type);
  // The optimisation-object type (Selection 413; "OptObject" on a new flowsheet).
  const ObjectTypeInfo* OptObjectType() const { return opt_object_type_; }
  // The two free attachments (Selection 410 and 411).
  Viewable* FreeAttachment(int which) const;
  // The pending new user-operation type name ("NewMLETypeName").
  const Text& NewMLETypeName() const { return new_mle_type_name_; }
  // Class-wide: the basis on which compositions are carried over when the fluid package of selected objects
  // changes (Enum 400; 6 at start), the fluid package attached as the target of that change and whether to
  // go on with it.
  static int GetTransferBasisForFPChange();
  static Viewable* FPForSelectedObjs();
  static bool ContinueWithFPChange();
  static void SetContinueWithFPChange(bool on);
  // The extension type that a "Create" found for a link type ("PipeSimEnhancedLinkObject",
  // "VEXOROLGALinkObject"); null when it was never found.
  static const ObjectTypeInfo* LinkExtensionType(const ObjectTypeInfo* link_type);
  static void SetLinkExtensionType(const ObjectTypeInfo* link_type, const ObjectTypeInfo* extension_type);

  // ---- filters: 17 document filters, 11 variable filters and 5 status filters (levels 0 to 4)
  const std::vector<DocumentFilter*>& DocumentFilters() const { return document_filters_; }
  const std::vector<VariableFilter*>& VariableFilters() const { return variable_filters_; }
  const std::vector<std::unique_ptr<StatusFilter>>& StatusFilters() const { return status_filters_; }
  // Refills the status filters from the status of every flowsheet object here and below
  // (`GetStatusOfObject`); the lists keep what a rebuild found until the next one.
  void BuildStatusObjectList() const;

  // ---- optimiser-object collections: each is a new list owned by the caller, null when nothing was found;
  // members appear once, in the order found. `OptObject` stands for every optimiser-object type; any other
  // type must match exactly.
  // The optimiser objects of this flowsheet of `type`; with `object`, only those hooked to it.
  std::unique_ptr<FlowSheetObjectStoredList> GetOptObjColl(const ObjectTypeInfo* type,
                                                           FlowSheetObject* object, bool flag) const;
  // Every optimiser object of `type` hooked to an object of this flowsheet (sub-flowsheets of template
  // operations first).
  std::unique_ptr<FlowSheetObjectStoredList> GetHookedOptObjColl(const ObjectTypeInfo* type, bool flag) const;
  // Every optimiser object of `type` here; with `through_subs` the sub-flowsheets' first.
  std::unique_ptr<FlowSheetObjectStoredList> GetAllOptObjColl(const ObjectTypeInfo* type, bool through_subs,
                                                              bool flag) const;
  // Tells every optimiser object hooked to `object` that the object is dying.
  void DisconnectAttachedOptObjects(FlowSheetObject* object);
  // "DocumentFilter.488.i" (485, 489), "StatusFilter.486.i" (status filter 4 - i; index 0 first rebuilds the
  // lists), "VariableFilter.400.i"; others go to the base.
  // Also: "SolverObject.400" the solver; "FlowShtObject.0" (2) this flowsheet, ".400.i" (700) its i-th
  // sub-flowsheet, ".402.i" its i-th unit operation; a flowsheet-object type with 400 or 701 and index i the
  // i-th member of the type ("UnitOpObject" searched as "UnitOpFilterType", "OptObject" as the
  // optimisation-object type without balance, independent and dependent variables), 401 the last object
  // created, 499 the i-th through the sub-flowsheets; a utility type the case's i-th utility of the type;
  // "CompListObject.400" the fluid package, ".401" the target package of a fluid-package change; Selection
  // 410 and 411 the free attachments, 433 and 468 the recorded preferred feed and product, 498 (499) the
  // i-th object of the second palette selection type in the whole case (here and below).
  Viewable* AttachedObject(const VarDescription& desc) override;
  // Selection 410 and 411 set the free attachments, 433 and 468 the preferred feed and product;
  // "CompListObject.401" takes a fluid package as the target of a fluid-package change.
  bool AttachObject(const VarDescription& desc, Viewable* object) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;

  // ---- column hooks (a plain flowsheet has no column)
  virtual bool ColFSHasBeenModified() { return false; }
  virtual bool DeleteColumnSpecsByStream(SolvableObject* stream) { return false; }
  virtual bool AddToFlowSheetSpecCollection(Viewable* spec) { return true; }
  virtual bool RemoveFromFlowSheetSpecCollection(Viewable* spec) { return true; }
  virtual bool SetSpecTransientInCFS(Viewable* spec) { return true; }
  virtual void PushSimultaneousSolverOnCalcStack() {}
  virtual void PushSimultaneousSolverOnForgetStack() {}
  virtual bool DeleteAnInternalStream(SolvableObject* stream) { return false; }
  virtual void RestackFlowsheet() { HasBeenModified(true, true); }

 private:
  void InitMembers();
  // The flowsheet-object type a moniker part names ("StreamObject", "MaterialStream"), or null.
  static const ObjectTypeInfo* MemberTypeOfPart(const MonikerPart& part);
  // The objects an indexed moniker walks through (sub-flowsheets, members of a type, utilities, the
  // objects of the second palette type); nothing for a moniker that indexes no objects.
  std::optional<std::vector<Viewable*>> IndexedObjects(const VarDescription& desc) const;
  void CreateSolver();
  // Sets a stream slot and keeps this flowsheet registered for the death notice of every stream it names.
  void SetStreamSlot(SolvableObject*& slot, SolvableObject* value);
  bool NamesStream(const SolvableObject* stream) const;
  // Automatic attachment (auto_attach.cpp).
  void AutoAttachOtherSelectedStreams(FlowSheetObject* op);
  bool NotConnectToTmpOp(SolvableObject* stream);
  void SelectPreferredStream();
  FlowSheetObject* AutoInsertValve(bool vapour, const ObjectTypeInfo* type, SolvableObject** out_stream,
                                   SolvableObject* stream, FlowSheetObject* op);
  void AddDocumentFilter(const ObjectTypeInfo* type);
  void AddDefaultVariableFilters();
  // Deletes the document filter at `index`.
  void DeleteDocumentFilter(std::size_t index);
  // The fix-ups of the document filters by their recalled number.
  void FixUpDocumentFilters();

  // Held and owned by this flowsheet's object manager, like the collection and the filters.
  FlowSheetSolver* solver_ = nullptr;
  // The solver a recall named, taken on at the fix-up when this flowsheet holds it.
  FlowSheetSolver* recalled_solver_ = nullptr;
  // Set by a recall whose file did not ask to skip the case's bookkeeping: the fix-up lists the flowsheet
  // with its case.
  bool list_with_case_at_fix_up_ = false;
  // After an operation was inserted: gives the drawing its turns to show it (a material-transfer object
  // only).
  void FixPFDAfterOpInsert(FlowSheetObject* object);
  // Releases the solver from the case's main and active slots.
  void ForgetSolver();
  // Held and owned by this flowsheet's object manager.
  FlowSheetObjectStoredList* collection_ = nullptr;
  std::vector<DocumentFilter*> document_filters_;
  std::vector<VariableFilter*> variable_filters_;
  std::vector<std::unique_ptr<StatusFilter>> status_filters_;
  std::vector<FlowSheetObject*> members_;
  int persisted_int_ = 1;
  bool with_oil_streams_ = false;
  // What the import/export information block held when recalled, written back as it was.
  std::vector<std::uint8_t> import_export_info_;
  FlowSheetObject* last_created_ = nullptr;
  int ac_mode_ = kNoAutoCreate;
  SolvableObject* preferred_feed_ = nullptr;
  SolvableObject* preferred_product_ = nullptr;
  SolvableObject* preferred_energy_ = nullptr;
  SolvableObject* last_preferred_feed_ = nullptr;
  SolvableObject* last_preferred_product_ = nullptr;
  bool auto_attach_allowed_ = true;
  bool pfd_fix_pending_ = false;
  bool selection_attached_ = false;
  bool question_asked_ = false;
  bool insert_through_template_ = false;
  std::unique_ptr<PfdSelection> pfd_selection_;
  ChosenUnitOpStream chosen_unit_op_stream_;
  bool locked_ = false;
  Text lock_digest_;
  bool insert_upstream_ = true;
  bool local_solve_ = false;
  int status_list_option_ = 0;
  const ObjectTypeInfo* picked_type_ = nullptr;
  bool keep_selection_ = false;
  bool cancel_auto_attach_ = false;
  bool saved_hold_state_ = false;
  std::array<bool, kPaletteCount> palette_open_{};
  std::array<const ObjectTypeInfo*, 2> palette_types_{};
  const ObjectTypeInfo* opt_object_type_ = nullptr;
  std::array<Viewable*, 2> free_attachments_{};
  Text new_mle_type_name_;
  // Told when an object of the free attachments dies (a postee of its own, so that the stream slots'
  // bookkeeping never unregisters it); clears the slots that name it.
  class SlotWatcher : public Viewable {
   public:
    explicit SlotWatcher(FlowSheet* flowsheet) : flowsheet_(flowsheet) {}
    void DisconnectDeadObject(Viewable* dead) override;

   private:
    FlowSheet* flowsheet_;
  };
  void WatchSlot(Viewable* object);
  void ClearSlotsNaming(const Viewable* dead);
  // Destroyed first, so it is never told of a death while the flowsheet goes.
  SlotWatcher slot_watcher_{this};
};

// Creates a named stream or unit operation of `type` on `flowsheet`: asks the case and the flowsheet's lock
// ("NotAllowedInRuntimeVexor" when refused), makes a stream through the stream factory ("StreamObject"
// becomes "MaterialStreamObject") and anything else through the unit-operation factory, names it, sets its
// defaults and adds it to the flowsheet. Null when nothing was made.
FlowSheetObject* CreateFlowSheetObjectOfType(const ObjectTypeInfo* type, FlowSheet* flowsheet, Text name);

// The case's main flowsheet: named by the message "Main" (so "Main" unless a table says otherwise), its
// solver "Main_Solver" made the case's main and active solver. The caller (the case) owns it.
std::unique_ptr<FlowSheet> CreateMainFlowSheet(SimulationCase& the_case);

}  // namespace vexor
