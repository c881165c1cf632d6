#pragma once

// The simulation case: the document that owns everything a user builds in a simulation. It is the root
// object manager of its document, keeps the list of its flowsheets, owns the main flowsheet ("Main") and
// the simultaneous-adjust manager, names the main, active and real active solvers, brackets user
// specifications so that one solve follows them, switches between steady state and dynamics, keeps the
// register of fluid-package owners and the utilities, decides the environment changes (build, basis, oil,
// cost tool, PVT), answers its own variables and commands, stamps notes and lists an object's input
// variables.
//
// Managers whose classes do not exist yet (basis manager, data book, data-logger manager, navigator,
// master component list, cost-tool link, neural-network manager, variable manager, property balance,
// thermo-framework utility manager, PVT environment, optimizer, event scheduler, control manager,
// snapshot manager, access control) are not created; the case holds none of them.

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "case/case_reader_options.h"
#include "flowsheet/simultaneous_operations.h"
#include "flowsheet/solver_object_list.h"
#include "framework/object_type_info.h"
#include "framework/root_object_manager.h"
#include "framework/viewable.h"

namespace vexor {

class CaseParameterExchange;
class FlowSheet;
class FlowSheetObject;
class FlowSheetSolver;
class SimAdjManager;
class SimulationCase;
class SolvableObject;

// What the case needs of the session that holds it. The session sets it with SetSessionLink; without one
// the case plays no script, saves no recovery file and knows no forced store.
class CaseSessionLink {
 public:
  virtual ~CaseSessionLink() = default;
  // Plays the next command of a script being played back (time -32767: the next one, whatever its time).
  virtual void PlayNextScriptCommand(double time) = 0;
  // Saves the recovery file of `the_case`.
  virtual void SaveRecoveryFile(SimulationCase& the_case) = 0;
  // True when a store must go ahead whatever the solvers do.
  virtual bool ForcedStore() const = 0;
  // True while a script is being played back.
  virtual bool PlayingScript() const = 0;
  // The program's build number, recorded in the header of a new case.
  virtual int BuildNumber() const = 0;
};

class SimulationCase : public Viewable, public RootObjectManager, public SimAdjCaseLink {
 public:
  static const ObjectTypeInfo& Type();

  // Environment numbers.
  enum Environment : int {
    kEnvNone = 0,
    kEnvFlowsheet = 1,
    kEnvBasis = 2,
    kEnvColumn = 3,
    kEnvOil = 4,
    kEnvCostTool = 5,
    kEnvPVT = 6,
  };
  static constexpr int kToleranceCount = 10;
  static constexpr int kFileStructureRevision = 7;
  static constexpr int kInitialOldestBuild = 1000000;
  static constexpr double kDefaultWebModelPeriod = 5000.0;
  // The "no time limit" argument of WaitForSolveToFinish.
  static constexpr double kNoTimeLimit = -32767.0;

  // An empty case, as a recall makes it before the file supplies its objects: named FindString("Case"),
  // with reader options (FPInteractionData on), no main flowsheet and so no active flowsheet.
  explicit SimulationCase(Viewable* owner = nullptr);
  // A new case of `document_type`: "SIM", or the key of a registered file type of the "Template" group
  // (any other type is treated as "SIM"). It creates its main flowsheet named FindString("Main") and makes
  // it active, and the simultaneous-adjust manager. A "SIM" case is named FindString("Case"); a template
  // case after its flowsheet's case title.
  SimulationCase(const Text& document_type, Viewable* owner);
  // Recall construction: as the empty case, owner and type from the instance record.
  explicit SimulationCase(ObjectInstanceInfo& info);
  // Holds and stops every solver (ShutDownAllSolvers) before the main flowsheet is deleted.
  ~SimulationCase() override;

  // A new "SIM" case (the type record's creation).
  static std::unique_ptr<SimulationCase> CreateNew(Viewable* owner = nullptr,
                                                   const Text& document_type = "SIM");

  // The case's own parameter tree (the XML case definition's "CaseProperties"): a CaseParameterExchange
  // made on first use and kept for the case's life.
  CInfoCallback* GetInfoCallback() override;

  // ---- object manager
  ObjectManager* ObjectManagerPtr() override { return this; }
  // The main flowsheet is not destroyed by command while the case lives; other held objects are.
  bool DestroyHeldObject(Viewable& object) override;
  // The document type ("SIM", or the template's file type).
  const Text& DocumentType() const { return document_type_; }
  bool IsTemplateCase() const { return template_info_; }
  // Sets the member values of a new case (save count, tolerances, modes, active flowsheet, selection).
  void InitValues();

  // ---- flowsheets
  // Every flowsheet of the case (main and sub-flowsheets), in the order they were added; not owned.
  const std::vector<FlowSheet*>& FlowSheets() const { return flowsheets_; }
  void AddFlowSheetToList(FlowSheet* flowsheet);
  // False when the list is empty; otherwise whether flowsheets remain after the removal.
  bool RemoveFlowSheetFromList(FlowSheet* flowsheet);
  // The main flowsheet (owned by the case's object manager); null in an empty case.
  FlowSheet* CaseFlowSht() const { return main_flowsheet_; }
  FlowSheet* MainFlowSheet() const { return main_flowsheet_; }
  // Takes `flowsheet` as the main flowsheet (adopted by the case's object manager; a recall hands over
  // the recalled one). Makes it active when no flowsheet is.
  FlowSheet* SetMainFlowSheet(std::unique_ptr<FlowSheet> flowsheet);
  // The flowsheet the user works in.
  FlowSheet* ActiveFlowsheet() const { return active_flowsheet_; }
  // Makes `flowsheet` the active one; its solver becomes the active solver.
  void SetActiveFlowsheet(FlowSheet* flowsheet);
  FlowSheet* ImportExportFlowSheet() const { return import_export_flowsheet_; }
  void SetImportExportFlowSheet(FlowSheet* flowsheet) { import_export_flowsheet_ = flowsheet; }

  // ---- tolerances: 0.01, 0.01, 0.01, 0.1, 10.0, 0.01, 1.0, 1.0, 0.01, 0.0001 by variable type 0..9
  double ErrorTolerance(int variable_type) const;
  const std::array<double, kToleranceCount>& ErrorTolerances() const { return tolerances_; }
  void SetErrorTolerance(int variable_type, double value);

  // ---- solvers
  // The main-solver override when set, else the main solver; null before one exists.
  FlowSheetSolver* MainSolver() const {
    return main_solver_override_ != nullptr ? main_solver_override_ : main_solver_;
  }
  // Makes `solver` the main solver and gives it its dynamic solver.
  void SetMainSolver(FlowSheetSolver* solver);
  // The main solver an older case file carried; MainSolver answers it while it is set.
  FlowSheetSolver* MainSolverOverride() const { return main_solver_override_; }
  void SetMainSolverOverride(FlowSheetSolver* solver) { main_solver_override_ = solver; }
  // The solver of the active flowsheet; null when there is none or it is being deleted.
  FlowSheetSolver* ActiveSolver() const;
  void SetActiveSolver(FlowSheetSolver* solver) { active_solver_ = solver; }
  // The solver that is really solving now (changes during nested sub-flowsheet solves).
  FlowSheetSolver* RealActiveSolver() const { return real_active_solver_; }
  void SetRealActiveSolver(FlowSheetSolver* solver) { real_active_solver_ = solver; }
  // Every solver of the case (each flowsheet's), in creation order. Solvers register themselves.
  const std::vector<FlowSheetSolver*>& Solvers() const { return solvers_; }
  void RegisterSolver(FlowSheetSolver* solver);
  void UnregisterSolver(FlowSheetSolver* solver);
  // Moves the active solver from flowsheet `from` to flowsheet `to`.
  void SetFlowsheetSolvers(FlowSheet* from, FlowSheet* to);

  // ---- simultaneous-adjust manager (SimAdjCaseLink)
  // The manager, made again when it was deleted.
  SimAdjManager* GetSimAdjManager();
  SimAdjManager* SimAdjManagerIfAny() const { return sim_adj_manager_.get(); }
  void DeleteSimAdjManager();
  // Makes `manager` (read from a case file) the case's manager in place of any it has.
  void TakeSimAdjManager(std::unique_ptr<SimAdjManager> manager);
  SimultaneousSolverHost* ActiveSolverHost() override;
  std::vector<SimultaneousRecycle*> SimultaneousRecycles() override;
  // Recycles whose simultaneous setting is on register here (and leave when switched off or destroyed).
  void AddSimultaneousRecycle(SimultaneousRecycle* recycle);
  void RemoveSimultaneousRecycle(SimultaneousRecycle* recycle);

  // ---- specification bracket
  // Starts a specification (brackets nest).
  void StartSpec();
  // Ends a specification. At the outermost end the flag is cleared and, when the active solver needs to
  // run and is not solving, it is asked to solve once (the pump runs the solve to completion at top
  // level); otherwise the session plays its next script command. Without an active solver nothing more.
  void EndSpec() override;
  bool SpecInProgress() const { return spec_depth_ > 0; }
  void SetUserHasSpecd(bool on) { user_has_specd_ = on; }
  bool UserHasSpecd() const { return user_has_specd_; }

  // ---- solve completion
  // Lets the session play its next script command; makes a deferred recovery save.
  void SolveCompleted();
  // A pass ended: process data tables and production-allocation utilities are told (none exist yet).
  void NotifySolveCompletion();
  int SolveCompletionCount() const { return solve_completion_count_; }
  // Waits until the active solver is idle or on hold: true when it is (or waiting is pointless: dynamic
  // mode, no active solver, no pending work, called inside the solve), false after `seconds` (-32767: no
  // limit) or when nothing pending can change the solver's state.
  virtual bool WaitForSolveToFinish(double seconds);
  // Whether the case may be stored now (`automatic`: a recovery save).
  bool PrepareForDocumentStore(bool automatic);
  bool RecoverySavePending() const { return recovery_pending_; }
  // The framework document's second recovery field (0 lets a deferred recovery save go ahead).
  void SetSecondRecoveryField(int value) { second_recovery_field_ = value; }
  // Gives way while the active solver works, then asks every flowsheet object whether it is complete.
  bool CheckIfAllObjectIsComplete();

  // Lets the session play the script command due at `time`; sets bit 0x400 of the environment flag word
  // when the time is 0 and clears it otherwise.
  void UpdateHistorians(double time);
  // May dynamics start? With the setting "DynWizQuickCheck" on the dynamics assistant decides (there is
  // none yet: yes); otherwise, with `ask` and the setting "ConfirmSSDyn" on, the question "SwitchToDyn"
  // must be answered yes.
  bool DynWizardQuickCheck(bool ask);

  // ---- modes and marks
  // The case's own dynamic-mode flag (set only by Dynamic(mode, flag)).
  bool DynamicFlag() const { return dynamic_flag_; }
  void SetDynamicFlag(bool on) { dynamic_flag_ = on; }
  // True when the case's dynamic flag is set or the main solver's dynamic solver is in dynamic mode.
  bool SimCaseDynamic() const;
  bool Dynamic() const { return dynamic_flag_ || SimCaseDynamic(); }
  bool IsSafeToSkipValidateTest() const { return Dynamic(); }
  // Switches between steady state (false) and dynamics (true); nothing when already in that mode.
  void Dynamic(bool mode, bool flag);
  // The document's mode mark (true: dynamic).
  bool DocumentDynamicMark() const { return document_dynamic_mark_; }
  bool ByPassInconsistency() const { return bypass_inconsistency_; }
  void SetByPassInconsistency(bool on) { bypass_inconsistency_ = on; }
  // Marks the case as changed (it must be saved).
  void HasBeenModified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  void ClearModified() { modified_ = false; }
  // True while the case document is being stored or recalled.
  bool IsStoringOrRecalling() const { return storing_or_recalling_; }
  void SetStoringOrRecalling(bool on) { storing_or_recalling_ = on; }
  bool DoingOldStyleRecall() const { return old_style_recall_; }
  // Keeps the lowest creation build reported (starts at 1000000); a build of 0 stores -32767.
  void HasBuildCreatedIn(int build);
  int BuildCreatedIn() const { return build_created_in_; }
  void SetBuildCreatedIn(int build) { build_created_in_ = build; }
  bool GetReadingTemplateCaseFlag() const { return reading_template_case_; }
  void SetReadingTemplateCaseFlag(bool on) { reading_template_case_ = on; }
  bool NeedUpdateViewsWhenSolverFinishes() const { return need_update_views_; }
  void SetNeedUpdateViewsWhenSolverFinishes(bool on) { need_update_views_ = on; }
  bool IsMovingInvisibly() const { return move_invisibly_; }
  void SetMoveInvisibly(bool on) { move_invisibly_ = on; }
  bool GetRestrictAllVairableAccess() const { return restrict_all_variable_access_; }
  void SetRestrictAllVairableAccess(bool on) { restrict_all_variable_access_ = on; }
  bool XMLReaderExists() const { return xml_reader_exists_; }
  void SetXMLReaderExists(bool on) { xml_reader_exists_ = on; }
  bool GetPreferencesRecallXMLStreamCorrSetDone() const { return corr_set_done_; }
  void SetPreferencesRecallXMLStreamCorrSetDone(bool on) { corr_set_done_ = on; }
  bool CaseHasBeenPushedNothing() const { return pushed_nothing_; }
  void SetCaseHasBeenPushedNothing(bool on) { pushed_nothing_ = on; }
  bool CaseHasBeenResetAllCalcBys() const { return reset_all_calc_bys_; }
  void SetCaseHasBeenResetAllCalcBys(bool on) { reset_all_calc_bys_ = on; }

  // ---- session
  CaseSessionLink* SessionLink() const { return session_link_; }
  void SetSessionLink(CaseSessionLink* link) { session_link_ = link; }

  // ---- stored fields of the case (the case record reads and writes them through these)
  int SaveCount() const { return save_count_; }
  void SetSaveCount(int count) { save_count_ = count; }
  int FileStructureRevision() const { return file_structure_revision_; }
  void SetFileStructureRevision(int revision) { file_structure_revision_ = revision; }
  // The build recorded in the file header (the session's build for a new case).
  int HeaderBuildNumber() const { return header_build_number_; }
  void SetHeaderBuildNumber(int build) { header_build_number_ = build; }
  int RequiredBuildNumber() const { return required_build_number_; }
  void SetRequiredBuildNumber(int build) { required_build_number_ = build; }
  // The case description: rich text and its plain-text copy.
  const Text& CaseDescription() const { return description_; }
  const Text& CaseDescriptionText() const { return description_text_; }
  void SetCaseDescription(const Text& text);
  void SetCaseDescriptionText(const Text& text) { description_text_ = text; }
  // Appends a separator line and `text`; the plain copy becomes the plain form of the whole description.
  void AddToCaseDescription(const Text& text);
  const Text& PrintSpecFlowsheet() const { return print_spec_flowsheet_; }
  void SetPrintSpecFlowsheet(const Text& text) { print_spec_flowsheet_ = text; }
  // Object-browser selection.
  const VarDescription& BrowserObjectDescription() const { return browser_object_desc_; }
  void SetBrowserObjectDescription(const VarDescription& desc) { browser_object_desc_ = desc; }
  const VarDescription& BrowserVariableDescription() const { return browser_variable_desc_; }
  void SetBrowserVariableDescription(const VarDescription& desc) { browser_variable_desc_ = desc; }
  const ObjectTypeInfo* BrowserFilterType() const { return browser_filter_type_; }
  void SetBrowserFilterType(const ObjectTypeInfo* type) { browser_filter_type_ = type; }
  const ObjectTypeInfo* BrowserObjectType() const { return browser_object_type_; }
  void SetBrowserObjectType(const ObjectTypeInfo* type) { browser_object_type_ = type; }
  FlowSheet* BrowserFlowSheet() const { return browser_flowsheet_; }
  void SetBrowserFlowSheet(FlowSheet* flowsheet) { browser_flowsheet_ = flowsheet; }
  // Web-model settings.
  double WebModelPeriod() const { return web_model_period_; }
  void SetWebModelPeriod(double ms) { web_model_period_ = ms; }
  const Text& WebServerName() const { return web_server_name_; }
  void SetWebServerName(const Text& text) { web_server_name_ = text; }
  const Text& WebPageName() const { return web_page_name_; }
  void SetWebPageName(const Text& text) { web_page_name_ = text; }
  const Text& WebModelName() const { return web_model_name_; }
  void SetWebModelName(const Text& text) { web_model_name_ = text; }
  const Text& WebModelDescription() const { return web_model_description_; }
  void SetWebModelDescription(const Text& text) { web_model_description_ = text; }
  const Text& WebModelServer() const { return web_model_server_; }
  void SetWebModelServer(const Text& text) { web_model_server_ = text; }
  const Text& WebModelProject() const { return web_model_project_; }
  void SetWebModelProject(const Text& text) { web_model_project_ = text; }
  // Print-spec settings.
  double PrintSpecProgress() const { return print_spec_progress_; }
  void SetPrintSpecProgress(double value) { print_spec_progress_ = value; }
  bool KeepPrintSpecCurrent() const { return keep_print_spec_current_; }
  void SetKeepPrintSpecCurrent(bool on) { keep_print_spec_current_ = on; }
  bool PrintSpecViewFlag() const { return print_spec_view_flag_; }
  void SetPrintSpecViewFlag(bool on) { print_spec_view_flag_ = on; }
  bool ReaderOptionsAtDefaults() const { return reader_options_at_defaults_; }
  void SetReaderOptionsAtDefaults(bool on) { reader_options_at_defaults_ = on; }
  // How often the print-spec flowsheet was rebuilt (the rebuild itself comes with the print-spec view).
  int PrintSpecRebuildCount() const { return print_spec_rebuilds_; }
  const Text& FSOXMLFileName() const { return fso_xml_file_name_; }
  void SetFSOXMLFileName(const Text& name) { fso_xml_file_name_ = name; }
  int FSOXMLMode() const { return fso_xml_mode_; }
  const Text& CaseFileName() const { return case_file_name_; }
  void SetCaseFileName(const Text& name) { case_file_name_ = name; }

  // ---- reader options
  CaseReaderOptions* GetCaseReaderOptions() const { return reader_options_.get(); }
  // Replaces the options (null removes them).
  void SetCaseReaderOptions(std::unique_ptr<CaseReaderOptions> options) {
    reader_options_ = std::move(options);
  }

  // ---- fluid-package owners
  // Registers an owner once; spreadsheet cells are not registered.
  void AddFPO(SolvableObject* owner);
  // Removes an owner; while the case is being deleted the whole register is cleared at once.
  void RemoveFPO(SolvableObject* owner);
  bool IsFPO(const SolvableObject* owner) const { return fluid_pkg_owners_.Contains(owner); }
  std::size_t FPOCount() const { return fluid_pkg_owners_.Size(); }
  std::vector<SolvableObject*> GetFluidPkgOwners() const { return fluid_pkg_owners_.ToVector(); }
  // Bumped by every change of the register.
  std::uint32_t FPOChangeCount() const { return fpo_changes_; }
  // The position of `object` among the owners; -32767 when absent.
  int FPOwnerPtr(const Viewable* object) const;

  // ---- utilities (owned by the case)
  // Creates a utility of `type` (a "UtilityObject" type the utility factory offers) with a unique name and
  // appends it; null when the case refuses the type or it cannot be created.
  Viewable* CreateUtility(const ObjectTypeInfo* type);
  // The first utility of `type` named `name` (without regard to case), else a new one of that name.
  Viewable* FindThenCreateUtility(const ObjectTypeInfo* type, const Text& name);
  // The utility of `type` (or a type derived from it) named `name` (case ignored), or null.
  Viewable* FindUtility(const ObjectTypeInfo* type, const Text& name) const;
  // Names `utility` after its type's display name followed by "-1", "-2", ... unless its name is
  // non-empty and free.
  void UniqueUtilityName(Viewable* utility);
  // Takes `utility` into the case's utilities list; answers it.
  Viewable* AddUtility(std::unique_ptr<Viewable> utility);
  std::vector<Viewable*> GetUtilityObjects() const;
  std::vector<Viewable*> GetAttachableUtilities() const { return GetUtilityObjects(); }
  bool ValidateOwnedObjectName(Viewable* object, const Text& name) const;

  // ---- notifications
  void NotifyAddedObject(FlowSheetObject* object);
  void NotifyRemovedObject(FlowSheetObject* object);
  void NotifyNewAttachment(FlowSheetObject* object, FlowSheetObject* other);
  void NotifyOldAttachment(FlowSheetObject* object, FlowSheetObject* other);
  void DisconnectDeadObject(Viewable* dead) override;

  // ---- environments
  // The environment the case is in (0 none, 1 flowsheet build, 2 basis, 3 column build, ...).
  int Environment() const { return environment_; }
  // Sets the environment number without the entry and exit rules.
  void SetEnvironment(int environment) { environment_ = environment; }
  // True in the basis environment, where no flowsheet solves.
  bool InBasisEnvironment() const { return environment_ == kEnvBasis; }
  bool InBasisOrOilEnvironment() const { return environment_ == kEnvBasis || environment_ == kEnvOil; }
  // Answers for the current environment whatever the argument: true for 1 and 3.
  virtual bool IsBuildEnvironment(int environment) const;
  bool IsBuildEnvironment() const { return IsBuildEnvironment(environment_); }
  // The document's environment flag word.
  std::uint32_t EnvironmentFlags() const { return environment_flags_; }
  const std::vector<int>& EnvironmentStack() const { return environment_stack_; }
  // Leaves the current environment for `environment` when the leaving rules agree, then enters it. The
  // previous environment is pushed on the stack (a build environment clears it). False when refused.
  bool EnterEnvironment(int environment, bool invisibly = false);
  // Called after a change of environment: sets the flag word, clears the stack in a build environment.
  virtual void NotifyEnteredEnvironment(int previous, int flag);
  // May the case leave its environment for `target`?
  virtual bool NotifyLeavingEnvironment(int target);
  // Makes `flowsheet` the active one and enters its build environment; false when refused.
  bool EnterBuildEnvironment(FlowSheet* flowsheet);
  // Sets the basis-change mark on the active solvers and the main solver.
  void SetSolversBasisChange(bool flag);
  // The environment number a flowsheet reports (3 for a column flowsheet, else 1).
  static int FlowSheetEnvironment(const FlowSheet* flowsheet);

  // ---- access control
  // The case's access mode: 0 unrestricted; 1 and 2 restrict creating, deleting and reconnecting objects.
  int AccessMode() const { return access_mode_; }
  void SetAccessMode(int mode) { access_mode_ = mode; }
  void SetAccessOverride(bool on) { access_override_ = on; }
  bool Restricted() const { return access_mode_ == 1 || access_mode_ == 2; }
  bool AllowCreateDelete(const ObjectTypeInfo* type, bool creating, Viewable* flowsheet) const;
  bool AllowChangeConnectivity(const ObjectTypeInfo* type, bool notify, Viewable* flowsheet) const;
  bool VariableAccessRestricted(Viewable* object, const VarDescription& desc) const;
  // Every object may be viewed while the case has no access control.
  bool CanViewObject(const Viewable* object) const { return object != nullptr; }

  // ---- on-demand managers
  // The notes manager, made on first use (told "NoteModified" whenever a note is stored).
  Viewable* GetNotesManager();
  void ViewNotesManager() { GetNotesManager()->View(); }

  // ---- notes
  // Writes `note` stamped with the time of the change into `result` and tells the notes manager.
  void SpecifyNote(Text& result, Text note);
  // The stamp text for a time (the local time formatted "%a %b %d, %Y, %H:%M").
  static Text NoteStamp(std::time_t when);

  // ---- object variable listing
  // Collects the listable input variables of `object` (none for a column operation).
  void GetObjectVariables(SolvableObject* object);
  // Appends the line of `variable` (one of the collected list) to the listing text.
  void PrintObjectVariables(SolvableObject* object, const VarDescription& variable);
  const std::vector<VarDescription>* CollectedVariables() const { return collected_.get(); }
  const Text& ObjectVariableListing() const { return listing_; }
  void ClearObjectVariableListing() { listing_.str().clear(); }
  // Empties the listing, collects and prints every collected variable; answers the listing.
  Text ListObjectVariables(SolvableObject* object);
  // The number text of the listing: "%f", then trailing zeros dropped while the last kept+1 characters are
  // all "0" and the text is longer than 3 characters.
  static Text ListingNumberText(double value, int kept_decimals);

  // ---- variables and commands
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  Text TextValue(const VarDescription& desc) override;
  void SpecifyText(const VarDescription& desc, const Text& text) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  Viewable* AttachedObject(const VarDescription& desc) override;
  Text AttachedName(const Viewable* object) override;
  bool AttachObject(const VarDescription& desc, Viewable* object) override;
  bool Message(const Text& command) override;
  // "Create <type> [text]" and "CreateAndView <type> [text]".
  bool UtilityMsgHandler(Text command);
  // The current object (FlowSheetObject.399).
  Viewable* CurrentObject() const { return current_object_; }
  // The find scope (FlowSht.300), filter type and remembered filter type.
  FlowSheet* FindScope() const { return find_scope_; }
  const ObjectTypeInfo* FindFilterType() const { return find_filter_type_; }
  void SetFindFilterType(const ObjectTypeInfo* type) { find_filter_type_ = type; }
  const ObjectTypeInfo* PushedFindFilterType() const { return pushed_find_filter_; }
  const Text& SearchString() const { return search_string_; }

 private:
  void ConstructNew(const Text& document_type);
  void ConstructCommon();
  void ShutDownAllSolvers();
  void DestroyMainFlowSheet();
  bool TypeExemptFromLock(const ObjectTypeInfo* type) const;
  bool LeaveSubFlowSheetQuestions(FlowSheetSolver* solver, const FlowSheet* flowsheet, int target);
  void ResetCalcLevels();
  bool ViewObjects();
  void SetFindFilterFromNumber(double number);
  void RebuildPrintSpecIfCurrent();
  void PlayNextScriptCommand();
  std::vector<SolvableObject*> AllSolvableObjects() const;
  Viewable* UtilityAt(int index) const;

  Text document_type_ = "SIM";
  bool template_info_ = false;
  std::vector<FlowSheet*> flowsheets_;
  bool need_update_views_ = false;
  FlowSheet* import_export_flowsheet_ = nullptr;
  bool move_invisibly_ = false;
  bool restrict_all_variable_access_ = false;
  std::unique_ptr<Viewable> notes_manager_;
  std::unique_ptr<CaseReaderOptions> reader_options_;
  std::unique_ptr<CaseParameterExchange> info_callback_;
  int save_count_ = 0;
  int file_structure_revision_ = kFileStructureRevision;
  int header_build_number_ = 0;
  int required_build_number_ = 0;
  Text description_;
  Text description_text_;
  Text print_spec_flowsheet_;
  bool dynamic_flag_ = false;
  bool document_dynamic_mark_ = false;
  FlowSheet* main_flowsheet_ = nullptr;
  std::array<double, kToleranceCount> tolerances_{};
  FlowSheetSolver* main_solver_override_ = nullptr;
  FlowSheetSolver* main_solver_ = nullptr;
  FlowSheetSolver* active_solver_ = nullptr;
  FlowSheetSolver* real_active_solver_ = nullptr;
  std::vector<FlowSheetSolver*> solvers_;
  SolverObjectList fluid_pkg_owners_;
  std::uint32_t fpo_changes_ = 0;
  Viewable* current_object_ = nullptr;
  std::vector<std::unique_ptr<Viewable>> utilities_;
  int spec_depth_ = 0;
  bool user_has_specd_ = false;
  FlowSheet* active_flowsheet_ = nullptr;
  VarDescription browser_object_desc_;
  VarDescription browser_variable_desc_;
  const ObjectTypeInfo* browser_filter_type_ = nullptr;
  const ObjectTypeInfo* browser_object_type_ = nullptr;
  FlowSheet* browser_flowsheet_ = nullptr;
  bool reading_template_case_ = false;
  bool bypass_inconsistency_ = false;
  std::unique_ptr<SimAdjManager> sim_adj_manager_;
  std::vector<SimultaneousRecycle*> simultaneous_recycles_;
  bool pushed_nothing_ = false;
  bool reset_all_calc_bys_ = false;
  int build_created_in_ = kInitialOldestBuild;
  double web_model_period_ = kDefaultWebModelPeriod;
  Text web_server_name_;
  Text web_page_name_;
  Text web_model_name_;
  Text web_model_description_;
  Text web_model_server_;
  Text web_model_project_;
  bool corr_set_done_ = false;
  bool xml_reader_exists_ = false;

  bool modified_ = false;
  bool storing_or_recalling_ = false;
  bool old_style_recall_ = false;
  int access_mode_ = 0;
  bool access_override_ = false;
  int environment_ = kEnvFlowsheet;
  std::uint32_t environment_flags_ = 0;
  std::vector<int> environment_stack_;
  CaseSessionLink* session_link_ = nullptr;
  bool recovery_pending_ = false;
  int second_recovery_field_ = 0;
  bool old_dyn_question_asked_ = false;
  int solve_completion_count_ = 0;

  // Variables and commands.
  double print_spec_progress_ = 1.0;
  bool keep_print_spec_current_ = true;  // a new case rebuilds its print-spec flowsheet from the start
  bool print_spec_view_flag_ = true;
  bool reader_options_at_defaults_ = false;
  int print_spec_rebuilds_ = 0;
  Text fso_xml_file_name_;
  int fso_xml_mode_ = 0;
  Text case_file_name_;
  FlowSheet* find_scope_ = nullptr;
  const ObjectTypeInfo* find_filter_type_ = nullptr;
  const ObjectTypeInfo* remembered_filter_type_ = nullptr;
  const ObjectTypeInfo* pushed_find_filter_ = nullptr;
  Text search_string_;

  // Object variable listing.
  std::unique_ptr<std::vector<VarDescription>> collected_;
  Text listing_;
};

}  // namespace vexor
