#include "case/simulation_case.h"

#include <algorithm>
#include <chrono>

#include "case/case_parameter_exchange.h"
#include "case/simulation_case_record.h"
#include "core/core_type_names.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/sim_adj_manager.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/object_factory.h"
#include "framework/questions.h"
#include "framework/registered_file_type.h"
#include "framework/settings.h"
#include "framework/tasks.h"

namespace vexor {

namespace {

std::unique_ptr<Viewable> CreateNewCase(Viewable* creation_arg, const ObjectTypeInfo& /*type*/) {
  return SimulationCase::CreateNew(creation_arg);
}

const ObjectTypeInfo kSimCaseType({.name = type_names::kSimCase,
                                   .class_name = "SimulationCase",
                                   .parent = type_names::kDocument,
                                   .tag = "simcase",
                                   .revision = 42,
                                   .supports = {"FlowShtOwnerObject"},
                                   .create = &CreateNewCase,
                                   .create_for_recall = &CreateForRecall<SimulationCase>,
                                   .store = &StoreSimulationCaseData,
                                   .recall = &RecallSimulationCaseData,
                                   .check_recalled_pointers = &CheckSimulationCasePointers,
                                   .recall_fix_up = &SimulationCaseRecallFixUp});

constexpr std::array<double, SimulationCase::kToleranceCount> kDefaultTolerances = {
    0.01, 0.01, 0.01, 0.1, 10.0, 0.01, 1.0, 1.0, 0.01, 0.0001};

// The default host of the web-model settings.
constexpr const char* kDefaultWebServerName = "localhost";

// Bound on the cooperative waits for a solver state that only a running task can change: with the
// synchronous task layer, a wait made outside a solve sees the final state after the first pump.
constexpr int kMaxWaitRounds = 1000;

// The utility factory: every registered factory type that is a utility.
ObjectFactory& TheUtilityFactory() {
  static ObjectFactory factory(type_names::kUtility);
  return factory;
}

// Gives way while `busy` holds, at most kMaxWaitRounds times.
template <typename Pred>
void WaitWhile(Pred busy) {
  for (int round = 0; round < kMaxWaitRounds && busy(); ++round) WaitForTurn(0);
}

}  // namespace

const ObjectTypeInfo& SimulationCase::Type() { return kSimCaseType; }

// ---------------------------------------------------------------- construction

SimulationCase::SimulationCase(Viewable* owner) : Viewable(owner, &kSimCaseType), RootObjectManager(this) {
  ConstructCommon();
}

SimulationCase::SimulationCase(const Text& document_type, Viewable* owner)
    : Viewable(owner, &kSimCaseType), RootObjectManager(this) {
  ConstructNew(document_type);
}

SimulationCase::SimulationCase(ObjectInstanceInfo& info) : Viewable(info), RootObjectManager(this) {
  ConstructCommon();
}

std::unique_ptr<SimulationCase> SimulationCase::CreateNew(Viewable* owner, const Text& document_type) {
  return std::make_unique<SimulationCase>(document_type, owner);
}

void SimulationCase::ConstructCommon() {
  // The empty (recall) form: named, header revision, lists, values, reader options, web-model defaults.
  SetName(FindString("Case"));
  file_structure_revision_ = kFileStructureRevision;
  InitValues();
  reader_options_ = std::make_unique<CaseReaderOptions>();
  reader_options_->SetFPInteractionData(true);
  web_model_period_ = kDefaultWebModelPeriod;
  web_server_name_ = kDefaultWebServerName;
  web_page_name_ = "/VexorWebDemo/VexorWebDemoDynamic";
  web_model_name_ = "My Web Model";
  web_model_description_ = "Tables Published to a Web Model.";
  web_model_server_.str().clear();
  web_model_project_.str().clear();
}

void SimulationCase::ConstructNew(const Text& document_type) {
  // File header: structure revision 7; the build is the session's, recorded when the case joins one.
  file_structure_revision_ = kFileStructureRevision;
  header_build_number_ = 0;

  // The kind of document: a registered file type of the "Template" group makes a template case.
  RegisteredFileType* file_type = GetRegisteredFileType(document_type.str());
  const bool is_template = file_type != nullptr && file_type->Category().EqualsNoCase("Template");
  document_type_ = is_template ? file_type->Key() : Text("SIM");

  // The main flowsheet.
  const Text main_name = FindString("Main");
  std::unique_ptr<FlowSheet> main;
  if (is_template) {
    std::unique_ptr<Viewable> made = file_type->Create(this, main_name);
    if (auto* flowsheet = dynamic_cast<FlowSheet*>(made.get())) {
      made.release();
      main.reset(flowsheet);
    }
  }
  if (main == nullptr) {
    main = CreateMainFlowSheet(*this);
    SetName(FindString("Case"));
  } else {
    SetMainSolver(main->GetSolver());
    SetName(FindString(main->GetCaseTitle().str()));
  }
  main_flowsheet_ = main.get();
  AdoptObject(std::move(main));
  AddFlowSheetToList(main_flowsheet_);

  InitValues();
  template_info_ = is_template && main_flowsheet_ != nullptr;

  reader_options_ = std::make_unique<CaseReaderOptions>();
  reader_options_->SetFPInteractionData(true);
  GetSimAdjManager();

  web_model_period_ = kDefaultWebModelPeriod;
  web_server_name_ = kDefaultWebServerName;
  web_page_name_ = "/VexorWebDemo/VexorWebDemoDynamic";
  web_model_name_ = "My Web Model";
  web_model_description_ = "Tables Published to a Web Model.";
  xml_reader_exists_ = false;
}

void SimulationCase::InitValues() {
  save_count_ = 0;
  tolerances_ = kDefaultTolerances;
  dynamic_flag_ = false;
  spec_depth_ = 0;
  user_has_specd_ = false;
  template_info_ = false;
  SetActiveFlowsheet(main_flowsheet_);
  if (main_flowsheet_ == nullptr) active_flowsheet_ = nullptr;
  browser_object_desc_ = VarDescription(":FlowSheetObject.300.[]");
  browser_variable_desc_ = VarDescription(":Variable.300.[]");
  browser_filter_type_ = FindObjectType("UnitOpFilterType");
  browser_object_type_ = FindObjectType("UnknownObject");
  browser_flowsheet_ = main_flowsheet_;
}

CInfoCallback* SimulationCase::GetInfoCallback() {
  if (info_callback_ == nullptr) info_callback_ = std::make_unique<CaseParameterExchange>(this);
  return info_callback_.get();
}

SimulationCase::~SimulationCase() {
  // 1. Being deleted.
  SetBeingRemoved(true);
  // 7. Hold and stop every solver before anything they work on goes.
  ShutDownAllSolvers();
  // 9. Utilities, then the other owned objects.
  while (!utilities_.empty()) {
    std::unique_ptr<Viewable> utility = std::move(utilities_.back());
    utilities_.pop_back();
    utility.reset();
  }
  if (current_object_ != nullptr) {
    current_object_->RemoveDeathPostee(this);
    current_object_ = nullptr;
  }
  // 10. The main flowsheet and with it every object on it.
  active_flowsheet_ = nullptr;
  DestroyMainFlowSheet();
  // 13. Status.
  UserStatusClear(-1);
  SystemStatusClear(-1);
  // 17. Managers and options.
  DeleteSimAdjManager();
  reader_options_.reset();
  notes_manager_.reset();
  // Whatever the object manager still owns goes while the case is whole.
  DestroyObjects();
  for (FlowSheetSolver* solver : solvers_) solver->SetCreatingCase(nullptr);
}

void SimulationCase::DestroyMainFlowSheet() {
  if (main_flowsheet_ == nullptr) return;
  FlowSheet* main = main_flowsheet_;
  RemoveFlowSheetFromList(main);
  std::unique_ptr<Viewable> owned = ReleaseObject(main);
  main_flowsheet_ = nullptr;
  if (browser_flowsheet_ == main) browser_flowsheet_ = nullptr;
  if (find_scope_ == main) find_scope_ = nullptr;
  owned.reset();
}

// ---------------------------------------------------------------- flowsheets

bool SimulationCase::DestroyHeldObject(Viewable& object) {
  if (&object == main_flowsheet_ && !BeingDeleted()) return false;
  return RootObjectManager::DestroyHeldObject(object);
}

void SimulationCase::AddFlowSheetToList(FlowSheet* flowsheet) {
  // Listed once: a flowsheet listed twice would stay behind, dangling, when it is removed.
  if (flowsheet != nullptr &&
      std::find(flowsheets_.begin(), flowsheets_.end(), flowsheet) == flowsheets_.end()) {
    flowsheets_.push_back(flowsheet);
  }
}

bool SimulationCase::RemoveFlowSheetFromList(FlowSheet* flowsheet) {
  if (flowsheets_.empty()) return false;
  auto it = std::find(flowsheets_.begin(), flowsheets_.end(), flowsheet);
  if (it != flowsheets_.end()) flowsheets_.erase(it);
  if (active_flowsheet_ == flowsheet) active_flowsheet_ = nullptr;
  if (import_export_flowsheet_ == flowsheet) import_export_flowsheet_ = nullptr;
  if (find_scope_ == flowsheet) find_scope_ = nullptr;
  return !flowsheets_.empty();
}

FlowSheet* SimulationCase::SetMainFlowSheet(std::unique_ptr<FlowSheet> flowsheet) {
  if (flowsheet == nullptr) return nullptr;
  DestroyMainFlowSheet();
  main_flowsheet_ = flowsheet.get();
  AdoptObject(std::move(flowsheet));
  AddFlowSheetToList(main_flowsheet_);
  if (main_solver_ == nullptr && main_flowsheet_->GetSolver() != nullptr)
    SetMainSolver(main_flowsheet_->GetSolver());
  if (active_flowsheet_ == nullptr) SetActiveFlowsheet(main_flowsheet_);
  if (browser_flowsheet_ == nullptr) browser_flowsheet_ = main_flowsheet_;
  return main_flowsheet_;
}

void SimulationCase::SetActiveFlowsheet(FlowSheet* flowsheet) {
  active_flowsheet_ = flowsheet;
  if (flowsheet == nullptr) return;
  active_solver_ = flowsheet->GetSolver();
  if (active_solver_ != nullptr) active_solver_->SetActiveFlag(true);
}

// ---------------------------------------------------------------- tolerances

double SimulationCase::ErrorTolerance(int variable_type) const {
  if (variable_type < 0 || variable_type >= kToleranceCount) return kEmpty;
  return tolerances_[static_cast<std::size_t>(variable_type)];
}

void SimulationCase::SetErrorTolerance(int variable_type, double value) {
  if (variable_type < 0 || variable_type >= kToleranceCount) return;
  tolerances_[static_cast<std::size_t>(variable_type)] = value;
}

// ---------------------------------------------------------------- solvers

void SimulationCase::SetMainSolver(FlowSheetSolver* solver) {
  main_solver_ = solver;
  if (solver != nullptr && solver->GetOwnDynamicSolver() == nullptr) solver->CreateOwnDynamicSolver();
}

FlowSheetSolver* SimulationCase::ActiveSolver() const {
  if (active_flowsheet_ != nullptr && active_flowsheet_->BeingDeleted()) return nullptr;
  if (active_solver_ == nullptr || active_solver_->BeingDeleted()) return nullptr;
  return active_solver_;
}

void SimulationCase::RegisterSolver(FlowSheetSolver* solver) {
  if (solver != nullptr && std::find(solvers_.begin(), solvers_.end(), solver) == solvers_.end()) {
    solvers_.push_back(solver);
  }
}

void SimulationCase::UnregisterSolver(FlowSheetSolver* solver) {
  solvers_.erase(std::remove(solvers_.begin(), solvers_.end(), solver), solvers_.end());
  if (main_solver_ == solver) main_solver_ = nullptr;
  if (main_solver_override_ == solver) main_solver_override_ = nullptr;
  if (active_solver_ == solver) active_solver_ = nullptr;
  if (real_active_solver_ == solver) real_active_solver_ = nullptr;
}

void SimulationCase::ShutDownAllSolvers() {
  // Every solver of the case in creation order (the flowsheets' solvers register themselves).
  const std::vector<FlowSheetSolver*> solvers = solvers_;
  for (FlowSheetSolver* solver : solvers) {
    if (std::find(solvers_.begin(), solvers_.end(), solver) == solvers_.end()) continue;
    if (!reading_template_case_) solver->Holding(true);
    solver->ShutDownSolver(true);
    if (FlowSheetSolver* main = MainSolver()) {
      if (DynamicFlowSheetSolver* dyn = main->GetOwnDynamicSolver()) {
        if (dyn->IntegratorRunning()) dyn->Integrator()->StopIntegrator();
      }
    }
    if (!reading_template_case_) WaitForTurn(0);
  }
}

void SimulationCase::SetFlowsheetSolvers(FlowSheet* from, FlowSheet* to) {
  if (from == nullptr || to == nullptr) return;
  FlowSheetSolver* from_solver = from->GetSolver();
  FlowSheetSolver* to_solver = to->GetSolver();
  if (from_solver == nullptr || to_solver == nullptr) return;
  bool held_here = false;
  if (!from_solver->Holding()) {
    if (from_solver->NeedsToRun()) from_solver->SolveTask();
    if (from_solver->IsSolving()) {
      WaitWhile([&] { return from_solver->Forgetting(); });
      from_solver->ShutDownSolver(true);
      if (real_active_solver_ != nullptr) real_active_solver_->ShutDownSolver(true);
      WaitForTurn(0);
      from_solver->Holding(true);
      held_here = true;
    }
  }
  to_solver->SetActiveFlag(true);
  from_solver->SetActiveFlag(false);
  if (from_solver->Holding()) {
    if (from->HasDistantOwner(to)) {
      from->HasBeenModified(true, true);
      to_solver->Holding(true);
    } else {
      if (held_here) from_solver->Holding(false);
      WaitWhile([&] { return from_solver->IsSSSolving(); });
      to_solver->SetActiveFlag(true);
      active_solver_ = to_solver;
      to_solver->SolveTask();
    }
  }
  from_solver->ShutDownSolver(false);
  from_solver->ResetSolveTaskSignalled();
  real_active_solver_ = to_solver;
}

// ---------------------------------------------------------------- simultaneous-adjust manager

SimAdjManager* SimulationCase::GetSimAdjManager() {
  if (sim_adj_manager_ == nullptr) TakeSimAdjManager(std::make_unique<SimAdjManager>(this));
  return sim_adj_manager_.get();
}

void SimulationCase::TakeSimAdjManager(std::unique_ptr<SimAdjManager> manager) {
  if (manager == nullptr || manager.get() == sim_adj_manager_.get()) return;
  DeleteSimAdjManager();
  sim_adj_manager_ = std::move(manager);
  sim_adj_manager_->SetCaseLink(this);
  AddObject(sim_adj_manager_.get());
}

void SimulationCase::DeleteSimAdjManager() {
  if (sim_adj_manager_ == nullptr) return;
  std::unique_ptr<SimAdjManager> manager = std::move(sim_adj_manager_);
  (void)ReleaseObject(manager.get()).release();  // registered, not owned by the object manager
  manager.reset();
}

SimultaneousSolverHost* SimulationCase::ActiveSolverHost() {
  return dynamic_cast<SimultaneousSolverHost*>(ActiveSolver());
}

std::vector<SimultaneousRecycle*> SimulationCase::SimultaneousRecycles() { return simultaneous_recycles_; }

void SimulationCase::AddSimultaneousRecycle(SimultaneousRecycle* recycle) {
  if (recycle == nullptr) return;
  if (std::find(simultaneous_recycles_.begin(), simultaneous_recycles_.end(), recycle) ==
      simultaneous_recycles_.end()) {
    simultaneous_recycles_.push_back(recycle);
  }
}

void SimulationCase::RemoveSimultaneousRecycle(SimultaneousRecycle* recycle) {
  simultaneous_recycles_.erase(
      std::remove(simultaneous_recycles_.begin(), simultaneous_recycles_.end(), recycle),
      simultaneous_recycles_.end());
}

// ---------------------------------------------------------------- specification bracket

void SimulationCase::StartSpec() {
  ++spec_depth_;
  user_has_specd_ = true;
}

void SimulationCase::EndSpec() {
  if (spec_depth_ > 0) --spec_depth_;
  if (spec_depth_ > 0) return;
  user_has_specd_ = false;
  FlowSheetSolver* solver = ActiveSolver();
  if (solver == nullptr) return;
  if (solver->NeedsToRun() && !solver->IsSolving()) {
    solver->SolveTask();
    // At the top level the pump runs the requested solve to completion.
    if (RunningTask() == nullptr) WaitForSolve();
  } else {
    PlayNextScriptCommand();
  }
}

void SimulationCase::PlayNextScriptCommand() {
  if (session_link_ != nullptr) session_link_->PlayNextScriptCommand(kEmpty);
}

// ---------------------------------------------------------------- solve completion

void SimulationCase::SolveCompleted() {
  PlayNextScriptCommand();
  if (recovery_pending_ && second_recovery_field_ == 0) {
    recovery_pending_ = false;
    if (session_link_ != nullptr) session_link_->SaveRecoveryFile(*this);
  }
}

void SimulationCase::NotifySolveCompletion() { ++solve_completion_count_; }

bool SimulationCase::WaitForSolveToFinish(double seconds) {
  FlowSheetSolver* main = MainSolver();
  if (main != nullptr && main->GetOwnDynamicSolver() != nullptr &&
      main->GetOwnDynamicSolver()->DynamicMode()) {
    return true;
  }
  const bool unlimited = seconds == kNoTimeLimit;
  const double limit_ms = unlimited ? 0.0 : seconds * 1000.0;
  if (!unlimited && limit_ms == 0.0) return true;
  FlowSheetSolver* solver = ActiveSolver();
  if (solver == nullptr || (!solver->NeedsToRun() && !solver->IsSolving())) return true;
  if (solver->SolveTaskIsCurrentTask()) return true;
  const auto start = std::chrono::steady_clock::now();
  auto busy = [&] {
    FlowSheetSolver* s = ActiveSolver();
    return s != nullptr && (s->IsSolving() || (s->NeedsToRun() && !s->Holding()));
  };
  while (busy()) {
    const bool anything_to_run = AnyTaskPending();
    WaitForTurn(0);
    if (!busy()) return true;
    // Nothing pending could change the solver's state: waiting longer would never end.
    if (!anything_to_run && !AnyTaskPending()) return false;
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!unlimited && elapsed > limit_ms) return false;
  }
  return true;
}

bool SimulationCase::PrepareForDocumentStore(bool automatic) {
  if (InBasisEnvironment()) {
    // No basis manager exists yet to be told that the basis is being left: a user store goes on.
    if (automatic) return false;
  }
  if (session_link_ != nullptr && session_link_->ForcedStore()) {
    ShutDownAllSolvers();
    return true;
  }
  FlowSheetSolver* main = MainSolver();
  if (main != nullptr && main->NeedsToRun() && main->IsSolving() && !automatic) {
    ErrorMsg("MainSolverStoreReady", case_file_name_, main->GetName());
    return false;
  }
  if (automatic && main != nullptr) {
    DynamicFlowSheetSolver* dyn = main->GetOwnDynamicSolver();
    const bool integrating = dyn != nullptr && dyn->IntegratorRunning();
    const bool recover_while_integrating = GetConfigData<int>("RecoverWhileIntegrating", 0) != 0;
    if (main->IsSolving() || (integrating && !recover_while_integrating)) {
      recovery_pending_ = true;
      return false;
    }
  }
  for (FlowSheet* flowsheet : flowsheets_) {
    if (flowsheet == main_flowsheet_) continue;
    FlowSheetSolver* solver = flowsheet->GetSolver();
    if (solver != nullptr && solver->NeedsToRun() && solver->IsSolving()) {
      ErrorMsg("TemplateSolverStoreReady", case_file_name_, solver->GetName());
      return false;
    }
  }
  return true;
}

bool SimulationCase::CheckIfAllObjectIsComplete() {
  WaitWhile([&] {
    FlowSheetSolver* s = ActiveSolver();
    return s != nullptr && (s->IsSolving() || s->NeedsToRun()) && AnyTaskPending();
  });
  for (SolvableObject* object : AllSolvableObjects()) {
    // An object is complete unless its status reports missing required input or an error.
    if (object->GetViewableStatus() >= kStatusMissingRequired) return false;
  }
  return true;
}

void SimulationCase::UpdateHistorians(double time) {
  if (session_link_ != nullptr) session_link_->PlayNextScriptCommand(time);
  if (time == 0.0) {
    environment_flags_ |= 0x400u;
  } else {
    environment_flags_ &= ~0x400u;
  }
}

bool SimulationCase::DynWizardQuickCheck(bool ask) {
  if (GetConfigData<int>("DynWizQuickCheck", 0) != 0) return true;
  if (ask && GetConfigData<int>("ConfirmSSDyn", 0) != 0) {
    return ResponseMsg("SwitchToDyn", kResponseYesNo) == kAnswerYes;
  }
  return true;
}

// ---------------------------------------------------------------- modes

bool SimulationCase::SimCaseDynamic() const {
  if (dynamic_flag_) return true;
  FlowSheetSolver* main = MainSolver();
  if (main == nullptr) return false;
  DynamicFlowSheetSolver* dyn = main->GetOwnDynamicSolver();
  return dyn != nullptr && dyn->DynamicMode();
}

void SimulationCase::Dynamic(bool mode, bool /*flag*/) {
  if (mode == dynamic_flag_) return;
  document_dynamic_mark_ = mode;
  FlowSheetSolver* main = MainSolver();
  if (main != nullptr) {
    if (DynamicFlowSheetSolver* dyn = main->GetOwnDynamicSolver()) dyn->SetDynamicMode(mode);
  }
  dynamic_flag_ = mode;
  if (!mode && active_flowsheet_ != nullptr && active_flowsheet_ != main_flowsheet_ && main != nullptr) {
    WaitWhile([&] { return main->IsSolving(); });
    main->SetActiveFlag(false);
    if (FlowSheetSolver* active = ActiveSolver()) {
      active->SetActiveFlag(true);
      active->Holding(true);
    }
  }
}

void SimulationCase::HasBuildCreatedIn(int build) {
  if (build < build_created_in_) build_created_in_ = build == 0 ? static_cast<int>(kEmpty) : build;
}

void SimulationCase::SetCaseDescription(const Text& text) {
  description_ = text;
  description_text_ = text;
}

namespace {

// The plain text of a rich text: control words, groups and braces dropped, "\par" as a line break.
Text RTFToText(const Text& rtf) {
  const std::string& s = rtf.str();
  if (s.find("{\\rtf") == std::string::npos) return rtf;
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '{' || c == '}' || c == '\r' || c == '\n') continue;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '{' || s[i + 1] == '}')) {
      out += s[++i];
      continue;
    }
    std::size_t j = i + 1;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    const std::string word = s.substr(i + 1, j - i - 1);
    while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '-')) ++j;
    if (j < s.size() && s[j] == ' ') ++j;
    if (word == "par" || word == "line") out += '\n';
    i = j - 1;
  }
  return Text(out);
}

}  // namespace

void SimulationCase::AddToCaseDescription(const Text& text) {
  description_ += "\n----------------------------------------\n";
  description_ += text.str();
  description_text_ = RTFToText(description_);
}

// ---------------------------------------------------------------- fluid-package owners

void SimulationCase::AddFPO(SolvableObject* owner) {
  if (owner == nullptr || fluid_pkg_owners_.Contains(owner)) return;
  if (owner->IsA(type_names::kSpreadSheetCell)) return;
  fluid_pkg_owners_.PushBack(owner);
  ++fpo_changes_;
}

void SimulationCase::RemoveFPO(SolvableObject* owner) {
  if (fluid_pkg_owners_.IsEmpty()) return;
  if (BeingDeleted()) {
    fluid_pkg_owners_.Clear();
    ++fpo_changes_;
    return;
  }
  if (!fluid_pkg_owners_.Contains(owner)) return;
  fluid_pkg_owners_.Remove(owner);
  ++fpo_changes_;
}

int SimulationCase::FPOwnerPtr(const Viewable* object) const {
  const std::vector<SolvableObject*> owners = fluid_pkg_owners_.ToVector();
  for (std::size_t i = 0; i < owners.size(); ++i) {
    if (owners[i] == object) return static_cast<int>(i);
  }
  return static_cast<int>(kEmpty);
}

// ---------------------------------------------------------------- utilities

Viewable* SimulationCase::CreateUtility(const ObjectTypeInfo* type) {
  if (type == nullptr || !AllowCreateDelete(type, true, nullptr) || !type->IsA(type_names::kUtility))
    return nullptr;
  std::unique_ptr<Viewable> utility = TheUtilityFactory().Create(this, type);
  if (utility == nullptr) return nullptr;
  utility->SetOwnerViewable(this);
  UniqueUtilityName(utility.get());
  utility->GetViewableStatus();
  return AddUtility(std::move(utility));
}

Viewable* SimulationCase::FindUtility(const ObjectTypeInfo* type, const Text& name) const {
  for (const auto& utility : utilities_) {
    if (utility->IsA(type) && utility->GetName().EqualsNoCase(name)) return utility.get();
  }
  return nullptr;
}

Viewable* SimulationCase::FindThenCreateUtility(const ObjectTypeInfo* type, const Text& name) {
  if (Viewable* found = FindUtility(type, name)) return found;
  Viewable* made = CreateUtility(type);
  if (made != nullptr) made->SetName(name);
  return made;
}

void SimulationCase::UniqueUtilityName(Viewable* utility) {
  if (utility == nullptr) return;
  const ObjectTypeInfo* type = utility->GetObjectTypeInfo();
  Text base = type != nullptr ? type->DisplayName() : Text();
  if (base.IsEmpty() && type != nullptr) base = type->ClassName();
  auto taken = [&](const Text& name) {
    for (const auto& other : utilities_) {
      if (other.get() != utility && other->GetName().EqualsNoCase(name)) return true;
    }
    return false;
  };
  const Text current = utility->GetName();
  if (!current.IsEmpty() && !taken(current)) return;
  for (int n = 1;; ++n) {
    Text candidate = base + FormattedText("-%d", n).str();
    if (!taken(candidate)) {
      utility->SetName(candidate);
      return;
    }
  }
}

Viewable* SimulationCase::AddUtility(std::unique_ptr<Viewable> utility) {
  if (utility == nullptr) return nullptr;
  Viewable* raw = utility.get();
  raw->AddDeathPostee(this);
  utilities_.push_back(std::move(utility));
  return raw;
}

std::vector<Viewable*> SimulationCase::GetUtilityObjects() const {
  std::vector<Viewable*> out;
  out.reserve(utilities_.size());
  for (const auto& utility : utilities_) out.push_back(utility.get());
  return out;
}

Viewable* SimulationCase::UtilityAt(int index) const {
  if (index < 0 || index >= static_cast<int>(utilities_.size())) return nullptr;
  return utilities_[static_cast<std::size_t>(index)].get();
}

bool SimulationCase::ValidateOwnedObjectName(Viewable* object, const Text& name) const {
  if (object == nullptr || !object->IsA(type_names::kUtility)) return true;
  for (const auto& utility : utilities_) {
    if (utility.get() != object && utility->GetName().EqualsNoCase(name)) return false;
  }
  return true;
}

// ---------------------------------------------------------------- notifications

void SimulationCase::NotifyAddedObject(FlowSheetObject* /*object*/) {}

void SimulationCase::NotifyRemovedObject(FlowSheetObject* object) {
  if (object != nullptr && object == current_object_) {
    current_object_->RemoveDeathPostee(this);
    current_object_ = nullptr;
  }
}

void SimulationCase::NotifyNewAttachment(FlowSheetObject* /*object*/, FlowSheetObject* /*other*/) {}

void SimulationCase::NotifyOldAttachment(FlowSheetObject* /*object*/, FlowSheetObject* /*other*/) {}

void SimulationCase::DisconnectDeadObject(Viewable* dead) {
  if (dead == nullptr) return;
  auto it =
      std::find_if(utilities_.begin(), utilities_.end(), [&](const auto& u) { return u.get() == dead; });
  if (it != utilities_.end()) {
    (void)it->release();  // the dying utility is being destroyed by whoever holds it now
    utilities_.erase(it);
  } else if (dead == current_object_) {
    current_object_ = nullptr;
  }
  Viewable::DisconnectDeadObject(dead);
}

// ---------------------------------------------------------------- access

bool SimulationCase::TypeExemptFromLock(const ObjectTypeInfo* type) const {
  return type != nullptr && (type->IsA("FeederBlockObject") || type->IsA("ControlValveObject"));
}

bool SimulationCase::AllowCreateDelete(const ObjectTypeInfo* type, bool /*creating*/,
                                       Viewable* /*flowsheet*/) const {
  if (BeingDeleted() || access_override_) return true;
  // A flowsheet tests its own lock before it asks the case (FlowSheet::AllowCreateDelete).
  if (Restricted()) return TypeExemptFromLock(type);
  return true;
}

bool SimulationCase::AllowChangeConnectivity(const ObjectTypeInfo* type, bool /*notify*/,
                                             Viewable* flowsheet) const {
  if (BeingDeleted() || access_override_) return true;
  if (auto* fs = dynamic_cast<FlowSheet*>(flowsheet); fs != nullptr && !fs->AllowChangeConnectivity(type)) {
    return TypeExemptFromLock(type);
  }
  return !Restricted();
}

bool SimulationCase::VariableAccessRestricted(Viewable* object, const VarDescription& desc) const {
  if (restrict_all_variable_access_) return true;
  if (object != nullptr) {
    for (Viewable* owner = object; owner != nullptr; owner = owner->OwnerViewable()) {
      if (auto* fs = dynamic_cast<FlowSheet*>(owner); fs != nullptr && fs != object) {
        if (fs->VariableAccessRestricted(object, desc)) return true;
        break;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------- helpers

std::vector<SolvableObject*> SimulationCase::AllSolvableObjects() const {
  std::vector<SolvableObject*> out;
  if (main_flowsheet_ == nullptr) return out;
  std::vector<FlowSheetObject*> members;
  main_flowsheet_->BuildObjectList(members, nullptr, true);
  out.reserve(members.size());
  for (FlowSheetObject* member : members) out.push_back(member);
  return out;
}

Viewable* SimulationCase::GetNotesManager() {
  if (notes_manager_ == nullptr) {
    notes_manager_ = std::make_unique<Viewable>(this);
    notes_manager_->SetName("NotesManager");
  }
  return notes_manager_.get();
}

}  // namespace vexor
