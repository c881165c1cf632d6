#include "case/simulation_case_record.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>
#include <unordered_map>

#include "case/simulation_case.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/sim_adj_manager.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"
#include "framework/object_type_info.h"
#include "framework/viewable.h"

namespace vexor {

namespace {

// References are written and read through the object store running on the file; any manager serves.
const ObjectManager& ReferenceManager(Viewable& object) {
  if (ObjectManager* own = object.ObjectManagerPtr()) return *own;
  if (ObjectManager* holder = object.GetObjectManager()) return *holder;
  return TheGlobalObjectManager();
}

class RecordWriter {
 public:
  RecordWriter(BinaryFile& file, const ObjectManager& manager) : file_(file), manager_(manager) {}
  bool ok() const { return ok_; }
  void Int(std::int32_t v) { ok_ = ok_ && file_.Write(v); }
  void Byte(std::uint8_t v) { ok_ = ok_ && file_.Write(v); }
  void Doubles(const double* v, std::size_t n) { ok_ = ok_ && file_.WriteDoubleArray(v, n); }
  void Ref(const Viewable* v) { ok_ = ok_ && manager_.StorePointerInternal(file_, v); }
  void Str(const Text& v) { ok_ = ok_ && file_.Write(v); }

 private:
  BinaryFile& file_;
  const ObjectManager& manager_;
  bool ok_ = true;
};

class RecordReader {
 public:
  RecordReader(BinaryFile& file, const ObjectManager& manager) : file_(file), manager_(manager) {}
  bool ok() const { return ok_; }
  void Int(std::int32_t& v) { ok_ = ok_ && file_.Read(v); }
  // A stored flag: 0 or 1; anything else is a damaged record.
  void Flag(std::uint8_t& v, std::string_view what) {
    if (!ok_) return;
    std::uint8_t read = 0;
    ok_ = file_.Read(read);
    if (ok_ && read > 1) {
      ok_ = file_.Fail(fmt::format("the case record's {} flag holds {}, not 0 or 1", what, read));
      return;
    }
    if (ok_) v = read;
  }
  void Doubles(double* v, std::size_t n) { ok_ = ok_ && file_.ReadDoubleArray(v, n); }
  // A reference expected to name an object of `type` (any type while that record is not registered).
  void Ref(Viewable*& v, std::string_view type) {
    if (!ok_) return;
    ok_ = manager_.RecallPointerInternal(file_, v, FindObjectType(type));
  }
  void Str(Text& v) { ok_ = ok_ && file_.Read(v); }

 private:
  BinaryFile& file_;
  const ObjectManager& manager_;
  bool ok_ = true;
};

// Field order of the record; one body for writing and reading keeps them in step.
template <class Io, class Record>
void CaseRecordFields(Io& io, Record& r);

template <>
void CaseRecordFields(RecordWriter& io, const CaseRecord& r) {
  io.Int(r.save_count);
  io.Byte(r.dynamic_mode);
  io.Doubles(r.error_tolerances.data(), r.error_tolerances.size());
  io.Ref(r.main_flowsheet);
  io.Ref(r.utilities);
  io.Ref(r.optimizer);
  io.Ref(r.bug_report_manager);
  io.Ref(r.template_info);
  io.Ref(r.dcs_link);
  io.Ref(r.basis_manager);
  io.Ref(r.active_flowsheet);
  io.Ref(r.data_book);
  io.Ref(r.data_tables);
  io.Ref(r.event_scheduler);
  io.Ref(r.data_logger_manager);
  io.Ref(r.control_manager);
  io.Ref(r.cost_tool_interface);
  io.Ref(r.master_component_list);
  io.Byte(r.print_spec_refresh);
  io.Ref(r.sim_adj_manager);
  io.Ref(r.attached_object);
  io.Byte(r.pushed_nothing);
  io.Byte(r.reset_all_calculated_by);
  io.Ref(r.correlation_manager);
  io.Ref(r.variable_manager);
  io.Ref(r.notes_manager);
  io.Ref(r.special_function_manager);
  io.Ref(r.access_control);
  io.Ref(r.snapshot_manager);
  io.Str(r.web_model_name);
  io.Str(r.web_model_description);
  io.Ref(r.property_balance);
  io.Str(r.web_model_server);
  io.Str(r.web_model_project);
  io.Ref(r.nn_manager);
  io.Ref(r.thermo_utility_manager);
  io.Ref(r.pvt_environment);
  io.Ref(r.recycle_wizard);
  io.Ref(r.online_manager);
}

template <>
void CaseRecordFields(RecordReader& io, CaseRecord& r) {
  io.Int(r.save_count);
  io.Flag(r.dynamic_mode, "dynamic-mode");
  io.Doubles(r.error_tolerances.data(), r.error_tolerances.size());
  io.Ref(r.main_flowsheet, "FlowShtObject");
  io.Ref(r.utilities, "UtilityListObject");
  io.Ref(r.optimizer, "OptimizerObject");
  io.Ref(r.bug_report_manager, "BugReportManagerObject");
  io.Ref(r.template_info, "TemplateInfoObject");
  io.Ref(r.dcs_link, "DCSObject");
  io.Ref(r.basis_manager, "FluidPkgMgrObject");
  io.Ref(r.active_flowsheet, "FlowShtObject");
  io.Ref(r.data_book, "DataBookObject");
  io.Ref(r.data_tables, "ProcessDataTableListObject");
  io.Ref(r.event_scheduler, "EventScheduleManagerObject");
  io.Ref(r.data_logger_manager, "DataLoggerManagerObject");
  io.Ref(r.control_manager, "ControlManagerObject");
  io.Ref(r.cost_tool_interface, "VelgrinInterfaceObject");
  io.Ref(r.master_component_list, "ComponentListObject");
  io.Flag(r.print_spec_refresh, "print-specification refresh");
  io.Ref(r.sim_adj_manager, "SimAdjMgrObject");
  io.Ref(r.attached_object, "ViewableObject");
  io.Flag(r.pushed_nothing, "pushed-nothing");
  io.Flag(r.reset_all_calculated_by, "reset-all-calculated-by");
  io.Ref(r.correlation_manager, "VexorCorrelationManagerObject");
  io.Ref(r.variable_manager, "VariableManagerObject");
  io.Ref(r.notes_manager, "ViewableObject");
  io.Ref(r.special_function_manager, "ViewableObject");
  io.Ref(r.access_control, "ViewableObject");
  io.Ref(r.snapshot_manager, "ViewableObject");
  io.Str(r.web_model_name);
  io.Str(r.web_model_description);
  io.Ref(r.property_balance, "PropertyBalanceObject");
  io.Str(r.web_model_server);
  io.Str(r.web_model_project);
  io.Ref(r.nn_manager, "NNManagerObject");
  io.Ref(r.thermo_utility_manager, "DravomintUtilityManagerObject");
  io.Ref(r.pvt_environment, "PVTEnvironmentObject");
  io.Ref(r.recycle_wizard, "RecycleWizardObject");
  io.Ref(r.online_manager, "OnlineConnectivityManagerObject");
}

// The flowsheets a recalled record named, kept from the record's recall to the check that follows once every
// object is in its manager. An entry goes with its case.
struct PendingFlowsheets {
  FlowSheet* main = nullptr;
  FlowSheet* active = nullptr;
  SimAdjManager* sim_adj_manager = nullptr;
};

class PendingRecalls final : public Viewable {
 public:
  void Set(SimulationCase& sim_case, PendingFlowsheets pending) {
    if (pending_.insert_or_assign(&sim_case, pending).second) sim_case.AddDeathPostee(this);
  }
  PendingFlowsheets Take(SimulationCase& sim_case) {
    auto it = pending_.find(&sim_case);
    if (it == pending_.end()) return {};
    PendingFlowsheets out = it->second;
    pending_.erase(it);
    sim_case.RemoveDeathPostee(this);
    return out;
  }
  void DisconnectDeadObject(Viewable* dead) override { pending_.erase(dead); }

 private:
  std::unordered_map<const Viewable*, PendingFlowsheets> pending_;
};

PendingRecalls& ThePendingRecalls() {
  static auto* pending = new PendingRecalls();  // lives to the end of the run
  return *pending;
}

SimulationCase* AsCase(Viewable& object, BinaryFile* file) {
  auto* sim_case = dynamic_cast<SimulationCase*>(&object);
  if (sim_case == nullptr && file != nullptr)
    file->Fail("the case record belongs to an object that is no case");
  return sim_case;
}

}  // namespace

bool WriteCaseRecord(BinaryFile& file, const CaseRecord& record) {
  RecordWriter writer(file, TheGlobalObjectManager());
  CaseRecordFields(writer, record);
  return writer.ok();
}

bool ReadCaseRecord(BinaryFile& file, CaseRecord& record) {
  int revision = file.CurrentChunkRevision();
  if (revision != kCaseRecordRevision) {
    return file.Fail(fmt::format("the case record has revision {}; this program reads revision {} only",
                                 revision, kCaseRecordRevision));
  }
  RecordReader reader(file, TheGlobalObjectManager());
  CaseRecordFields(reader, record);
  if (!reader.ok()) return false;
  for (std::size_t i = 0; i < record.error_tolerances.size(); ++i) {
    if (!std::isfinite(record.error_tolerances[i])) {
      return file.Fail(fmt::format("the case record's error tolerance {} is not a number", i));
    }
  }
  return true;
}

CaseRecord GatherCaseRecord(SimulationCase& sim_case, const BinaryFile& file) {
  CaseRecord record;
  // A store that counts as a save of a changed case raises the save count and clears the modified mark.
  if (sim_case.IsModified() && !file.IsUncountedStore()) {
    sim_case.SetSaveCount(sim_case.SaveCount() + 1);
    sim_case.ClearModified();
  }
  record.save_count = sim_case.SaveCount();
  record.dynamic_mode = sim_case.DynamicFlag() ? 1 : 0;
  record.error_tolerances = sim_case.ErrorTolerances();
  record.main_flowsheet = sim_case.MainFlowSheet();
  record.active_flowsheet = sim_case.ActiveFlowsheet();
  record.print_spec_refresh = sim_case.KeepPrintSpecCurrent() ? 1 : 0;
  record.sim_adj_manager = sim_case.SimAdjManagerIfAny();
  record.pushed_nothing = sim_case.CaseHasBeenPushedNothing() ? 1 : 0;
  record.reset_all_calculated_by = sim_case.CaseHasBeenResetAllCalcBys() ? 1 : 0;
  record.web_model_name = sim_case.WebModelName();
  record.web_model_description = sim_case.WebModelDescription();
  record.web_model_server = sim_case.WebModelServer();
  record.web_model_project = sim_case.WebModelProject();
  return record;
}

void ApplyCaseRecord(SimulationCase& sim_case, const CaseRecord& record) {
  sim_case.SetSaveCount(record.save_count);
  sim_case.SetDynamicFlag(record.dynamic_mode != 0);
  for (int i = 0; i < kCaseToleranceCount; ++i) {
    sim_case.SetErrorTolerance(i, record.error_tolerances[static_cast<std::size_t>(i)]);
  }
  sim_case.SetKeepPrintSpecCurrent(record.print_spec_refresh != 0);
  sim_case.SetCaseHasBeenPushedNothing(record.pushed_nothing != 0);
  sim_case.SetCaseHasBeenResetAllCalcBys(record.reset_all_calculated_by != 0);
  sim_case.SetWebModelName(record.web_model_name);
  sim_case.SetWebModelDescription(record.web_model_description);
  sim_case.SetWebModelServer(record.web_model_server);
  sim_case.SetWebModelProject(record.web_model_project);
  // The flowsheets are taken over once every recalled object is in its manager (CheckRecalledPointers).
  ThePendingRecalls().Set(sim_case, PendingFlowsheets{dynamic_cast<FlowSheet*>(record.main_flowsheet),
                                                      dynamic_cast<FlowSheet*>(record.active_flowsheet),
                                                      dynamic_cast<SimAdjManager*>(record.sim_adj_manager)});
}

bool StoreSimulationCaseData(Viewable& object, BinaryFile& file) {
  SimulationCase* sim_case = AsCase(object, &file);
  if (sim_case == nullptr) return false;
  CaseRecord record = GatherCaseRecord(*sim_case, file);
  RecordWriter writer(file, ReferenceManager(object));
  CaseRecordFields(writer, static_cast<const CaseRecord&>(record));
  return writer.ok();
}

bool RecallSimulationCaseData(Viewable& object, BinaryFile& file) {
  SimulationCase* sim_case = AsCase(object, &file);
  if (sim_case == nullptr) return false;
  CaseRecord record;
  if (!ReadCaseRecord(file, record)) return false;
  ApplyCaseRecord(*sim_case, record);
  return true;
}

bool CheckSimulationCasePointers(Viewable& object) {
  SimulationCase* sim_case = AsCase(object, nullptr);
  if (sim_case == nullptr) return false;
  PendingFlowsheets pending = ThePendingRecalls().Take(*sim_case);
  // A file without a main flowsheet is refused.
  if (pending.main == nullptr) return false;
  if (sim_case->MainFlowSheet() != pending.main) {
    std::unique_ptr<Viewable> owned = sim_case->ReleaseObject(pending.main);
    if (owned == nullptr) return false;  // the main flowsheet must be one of the case's own objects
    owned.release();
    sim_case->SetMainFlowSheet(std::unique_ptr<FlowSheet>(pending.main));
  }
  if (pending.active != nullptr) sim_case->SetActiveFlowsheet(pending.active);
  // The simultaneous-adjust manager read with the case becomes the case's own.
  if (pending.sim_adj_manager != nullptr && sim_case->SimAdjManagerIfAny() != pending.sim_adj_manager) {
    std::unique_ptr<Viewable> owned = sim_case->ReleaseObject(pending.sim_adj_manager);
    if (owned == nullptr) return false;  // it must be one of the case's own objects
    owned.release();
    sim_case->TakeSimAdjManager(std::unique_ptr<SimAdjManager>(pending.sim_adj_manager));
  }
  // A case stored in the oil environment keeps its flowsheets as they were.
  if (sim_case->Environment() == SimulationCase::kEnvOil) return true;
  sim_case->SetBrowserFlowSheet(sim_case->MainFlowSheet());
  if (sim_case->ActiveFlowsheet() == nullptr) sim_case->SetActiveFlowsheet(sim_case->MainFlowSheet());
  return true;
}

bool SimulationCaseRecallFixUp(Viewable& object) {
  SimulationCase* sim_case = AsCase(object, nullptr);
  if (sim_case == nullptr) return true;
  // The solver of the active flowsheet becomes the real active solver.
  if (FlowSheetSolver* active = sim_case->ActiveSolver()) sim_case->SetRealActiveSolver(active);
  return true;
}

}  // namespace vexor
