#include "flowsheet/sim_adj_manager.h"

#include <algorithm>
#include <cmath>

#include "flowsheet/simultaneous_solver.h"
#include "framework/binary_file.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/object_manager.h"
#include "framework/tasks.h"
#include "framework/variable_types.h"
#include "framework/whole_number.h"

namespace vexor {
namespace {

bool StoreHook(Viewable& object, BinaryFile& file) {
  auto& manager = static_cast<SimAdjManager&>(object);
  return manager.StoreClassData(file, object.GetObjectManager());
}
bool RecallHook(Viewable& object, BinaryFile& file) {
  auto& manager = static_cast<SimAdjManager&>(object);
  return manager.RecallClassData(file, object.GetObjectManager());
}
bool FixUpHook(Viewable& object) { return static_cast<SimAdjManager&>(object).RecallFixUp(); }

const ObjectTypeInfo kSimAdjMgrType({.name = "SimAdjMgrObject",
                                     .class_name = "SimAdjManager",
                                     .parent = "ViewableObject",
                                     .tag = "simadmgr",
                                     .create = &CreateWithOwner<SimAdjManager>,
                                     .create_for_recall = &CreateForRecall<SimAdjManager>,
                                     .store = &StoreHook,
                                     .recall = &RecallHook,
                                     .recall_fix_up = &FixUpHook});

constexpr VariableType kVarAdjustValue = 103;
// Longest wait for a running solve to clear its solving mark (turns given to other tasks).
constexpr int kMaxWaitTurns = 1000;

struct StatusRow {
  const char* key;
  int level;
};
constexpr std::array<StatusRow, 12> kStatusTable{{
    {"SAMSolverFailed", 4},
    {"SAMSolverOK", 0},
    {"SAMInJacobian", 2},
    {"SAMInStep", 2},
    {"SAMSolverNotSolved", 1},
    {"SAMIsIgnored", 2},
    {"SAMIsSolving", 2},
    {"SAMsAdjChanged", 2},
    {"SAMsUsrStop", 2},
    {"SAMsAdjError", 2},
    {"SAMIncomplete", 3},
    {"SAMUnused", 0},
}};

const std::vector<SimAdjHistoryPoint> kNoHistory;

bool IsAdjustVariable(const VarDescription& desc) {
  const int number = desc.Number();
  return number == 500 || number == 501 || number == 502 || number == 510 || number == 511 || number == 515;
}

}  // namespace

bool SimAdjStatusEntry(int code, Text& key, int& level) {
  if (code < 0 || code >= static_cast<int>(kStatusTable.size())) return false;
  key = kStatusTable[static_cast<std::size_t>(code)].key;
  level = kStatusTable[static_cast<std::size_t>(code)].level;
  return true;
}

const ObjectTypeInfo& SimAdjManager::Type() { return kSimAdjMgrType; }

SimAdjManager::SimAdjManager(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) {
  SetName("SimultManager");
}

SimAdjManager::SimAdjManager(Viewable* owner) : SimAdjManager(owner, kSimAdjMgrType) {}

SimAdjManager::SimAdjManager(ObjectInstanceInfo& info) : Viewable(info) {}

SimAdjManager::~SimAdjManager() {
  for (Viewable* adjust : adjust_viewables_) adjust->RemoveDeathPostee(this);
}

// ---------------------------------------------------------------- adjusts

int SimAdjManager::IndexOf(const SimultaneousAdjust* adjust) const {
  const auto it = std::find(adjusts_.begin(), adjusts_.end(), adjust);
  return it == adjusts_.end() ? -1 : static_cast<int>(it - adjusts_.begin());
}

SimultaneousAdjust* SimAdjManager::AdjustAt(int index) const {
  if (index < 0 || index >= static_cast<int>(adjusts_.size())) return nullptr;
  return adjusts_[static_cast<std::size_t>(index)];
}

bool SimAdjManager::IsActive(int index) const {
  return std::find(active_indices_.begin(), active_indices_.end(), index) != active_indices_.end();
}

void SimAdjManager::AddAdjust(SimultaneousAdjust* adjust) {
  if (adjust == nullptr || IndexOf(adjust) >= 0) return;
  adjusts_.push_back(adjust);
  adjust_viewables_.push_back(adjust->AdjustViewable());
  adjust_count_ = static_cast<std::uint32_t>(adjusts_.size());
  adjust_viewables_.back()->AddDeathPostee(this);
  iteration_counters_.push_back(0.0);
  histories_.emplace_back();
  UpdateStatus();
}

void SimAdjManager::RemoveAdjust(SimultaneousAdjust* adjust) { RemoveAdjustAt(IndexOf(adjust)); }

void SimAdjManager::RemoveAdjustAt(int index) {
  if (index < 0 || index >= static_cast<int>(adjusts_.size())) return;
  adjust_viewables_[static_cast<std::size_t>(index)]->RemoveDeathPostee(this);
  adjust_viewables_.erase(adjust_viewables_.begin() + index);
  const auto at = static_cast<std::size_t>(index);
  if (at < iteration_counters_.size()) iteration_counters_.erase(iteration_counters_.begin() + index);
  if (at < histories_.size()) histories_.erase(histories_.begin() + index);
  adjusts_.erase(adjusts_.begin() + index);
  adjust_count_ = static_cast<std::uint32_t>(adjusts_.size());
  const auto renumber = [index](std::vector<int>& list) {
    std::erase(list, index);
    for (int& i : list) {
      if (i > index) --i;
    }
  };
  renumber(display_selection_);
  // The active indices follow the list too, so that they keep naming the same adjusts.
  renumber(active_indices_);
}

void SimAdjManager::SelectForDisplay(int index, bool selected) {
  if (index < 0 || index >= static_cast<int>(adjusts_.size())) return;
  const auto it = std::lower_bound(display_selection_.begin(), display_selection_.end(), index);
  const bool present = it != display_selection_.end() && *it == index;
  if (selected && !present) display_selection_.insert(it, index);
  if (!selected && present) display_selection_.erase(it);
}

SimultaneousAdjust* SimAdjManager::SelectedAdjust(int k) const {
  if (k < 0 || k >= static_cast<int>(display_selection_.size())) return nullptr;
  return AdjustAt(display_selection_[static_cast<std::size_t>(k)]);
}

bool SimAdjManager::SelectedIsActive(int k) const {
  if (k < 0 || k >= static_cast<int>(display_selection_.size())) return false;
  return IsActive(display_selection_[static_cast<std::size_t>(k)]);
}

void SimAdjManager::DisconnectDeadObject(Viewable* dead) {
  // Only the object pointer kept at AddAdjust is used: the adjust's own part may already be gone.
  const auto it = std::find(adjust_viewables_.begin(), adjust_viewables_.end(), dead);
  if (it == adjust_viewables_.end()) return;
  StopAndWait();
  RemoveAdjustAt(static_cast<int>(it - adjust_viewables_.begin()));
}

// ---------------------------------------------------------------- counters and histories

double SimAdjManager::IterationCounter(int index) const {
  if (index < 0 || index >= static_cast<int>(iteration_counters_.size())) return kEmpty;
  return iteration_counters_[static_cast<std::size_t>(index)];
}

void SimAdjManager::SetIterationCounter(int index, double value) {
  if (index < 0 || index >= static_cast<int>(iteration_counters_.size())) return;
  iteration_counters_[static_cast<std::size_t>(index)] = value;
}

double SimAdjManager::LargestIterationCounter() const {
  double largest = 0.0;
  for (double counter : iteration_counters_) largest = std::max(largest, counter);
  return largest;
}

void SimAdjManager::ResetIterationCounters() {
  std::fill(iteration_counters_.begin(), iteration_counters_.end(), 0.0);
}

const std::vector<SimAdjHistoryPoint>& SimAdjManager::History(int index) const {
  if (index < 0 || index >= static_cast<int>(histories_.size())) return kNoHistory;
  return histories_[static_cast<std::size_t>(index)];
}

std::size_t SimAdjManager::HistoryPointCount(int index) const { return History(index).size(); }

const SimAdjHistoryPoint* SimAdjManager::HistoryPoint(int index, int point) const {
  const std::vector<SimAdjHistoryPoint>& history = History(index);
  if (point < 0 || point >= static_cast<int>(history.size())) return nullptr;
  return &history[static_cast<std::size_t>(point)];
}

void SimAdjManager::AppendHistory(int index, const SimAdjHistoryPoint& point) {
  if (index < 0 || index >= static_cast<int>(histories_.size())) return;
  histories_[static_cast<std::size_t>(index)].push_back(point);
}

void SimAdjManager::ClearHistories() {
  for (auto& history : histories_) history.clear();
}

// ---------------------------------------------------------------- status

void SimAdjManager::RefreshStatus() {
  GetViewableStatus();
  UpdateViews();
}

void SimAdjManager::CollectViewableStatus() {
  Text key;
  int level = 0;
  if (ignored_) {
    AddStatusInfo(2, 100, 0, "SAMIsIgnored", "View", false, false);
  } else if (SimAdjStatusEntry(status_code_, key, level)) {
    AddStatusInfo(level, 100, 0, key, "View", false, false);
  }
  UpdateViews();
}

int SimAdjManager::CountUsableAdjusts() const {
  int count = 0;
  for (SimultaneousAdjust* adjust : adjusts_) {
    if (adjust->SolveStatus() != 0 && !adjust->IsIgnored()) ++count;
  }
  return count;
}

void SimAdjManager::UpdateStatus() {
  if (adjusts_.empty()) {
    status_code_ = kSAMUnused;
  } else if (CountUsableAdjusts() > 1) {
    status_code_ = AllConverged() ? kSAMSolverOK : kSAMSolverNotSolved;
  } else {
    status_code_ = kSAMIncomplete;
  }
  RefreshStatus();
}

void SimAdjManager::ModifyAllAdjusts() {
  for (SimultaneousAdjust* adjust : adjusts_) adjust->HasBeenModified(true, true);
}

void SimAdjManager::RestartAdjusts() {
  ModifyAllAdjusts();
  running_ = true;
}

bool SimAdjManager::AllConverged() {
  bool own_tolerances = true;
  double sum = 0.0;
  for (SimultaneousAdjust* adjust : adjusts_) {
    if (adjust->IsIgnored()) continue;
    if (!adjust->IsConverged()) own_tolerances = false;
    const double error = adjust->Error();
    if (IsEmpty(error) || !std::isfinite(error)) {
      sum = HUGE_VAL;
    } else {
      sum += error * error;
    }
  }
  const bool norm_ok = std::sqrt(sum) < tolerance_;
  bool converged = false;
  switch (convergence_mode_) {
    case 1:
      converged = norm_ok;
      break;
    case 2:
      converged = own_tolerances && norm_ok;
      break;
    default:
      converged = own_tolerances;
      break;
  }
  if (!converged) return false;
  solving_ = false;
  status_code_ = kSAMSolverOK;
  RefreshStatus();
  running_ = true;
  return true;
}

void SimAdjManager::StopAndWait() {
  running_ = false;
  // Everything runs on one thread: give the other tasks their turns, but do not spin when nothing can
  // clear the mark (the solve that set it is the caller itself).
  for (int turn = 0; solving_ && turn < kMaxWaitTurns && AnyTaskPending(); ++turn) WaitForTurn(0);
}

// ---------------------------------------------------------------- set-up

void SimAdjManager::SetUpSimultaneousSolution() {
  const int usable = CountUsableAdjusts();
  if (usable <= 1) {
    if (adjusts_.size() == 1) {
      status_code_ = kSAMIncomplete;
      RefreshStatus();
    }
    return;
  }
  if (AllConverged() || !running_) return;
  SimultaneousSolverHost* host = case_link_ != nullptr ? case_link_->ActiveSolverHost() : nullptr;
  if (host == nullptr) return;

  solving_ = true;
  host->DeleteSimSoln();
  active_indices_.clear();
  SimultaneousSolver* solution = host->AddSimultaneousSolution(std::make_unique<SimultaneousSolver>(host));
  for (std::size_t i = 0; i < adjusts_.size(); ++i) {
    SimultaneousAdjust* adjust = adjusts_[i];
    if (!adjust->IsIgnored()) {
      if (solution != nullptr) solution->AddAdjust(adjust);
      active_indices_.push_back(static_cast<int>(i));
    }
    histories_[i].clear();
    iteration_counters_[i] = 0.0;
  }
  if (solution != nullptr) {
    for (SimultaneousRecycle* recycle : case_link_->SimultaneousRecycles()) solution->AddRecycle(recycle);
  }
  if (active_indices_.size() < 2 || solution == nullptr) {
    running_ = false;
    status_code_ = kSAMIncomplete;
    RefreshStatus();
  } else {
    running_ = true;
  }
}

// ---------------------------------------------------------------- commands

bool SimAdjManager::Message(const Text& command) {
  if (command.EqualsNoCase("StopSolver")) {
    StopAndWait();
    status_code_ = kSAMsUsrStop;
    RefreshStatus();
    return true;
  }
  if (command.EqualsNoCase("StartSolver") && !solving_) {
    running_ = true;
    RefreshStatus();
    ModifyAllAdjusts();
    return true;
  }
  return Viewable::Message(command);
}

// ---------------------------------------------------------------- variables

double SimAdjManager::Value(const VarDescription& desc) {
  const int type = desc.Type();
  const int number = desc.Number();
  const int i = desc.FirstIndex();
  const int k = desc.Offset(2);
  if (type == kVarAdjustValue && number == 501) {
    SimultaneousAdjust* adjust = AdjustAt(i);
    return adjust != nullptr ? adjust->AdjustViewable()->Value(desc) : kEmpty;
  }
  if (type == kVarBoolean && number == 500) return ignored_ ? 1.0 : 0.0;
  if (type == kVarEnum && number == 500) return jacobian_mode_;
  if (type == kVarEnum && number == 501) return convergence_mode_;
  if (type == kVarExtraData) {
    if (IsAdjustVariable(desc)) {
      SimultaneousAdjust* adjust = AdjustAt(i);
      return adjust != nullptr ? adjust->AdjustViewable()->Value(desc) : kEmpty;
    }
    switch (number) {
      case 530:
        return IsActive(i) ? IterationCounter(i) : kEmpty;
      case 531:
        return i + 1;
      case 532:
      case 533:
      case 534: {
        if (k < 0 || k >= static_cast<int>(display_selection_.size())) return kEmpty;
        if (number == 534 && !SelectedIsActive(k)) return kEmpty;
        const SimAdjHistoryPoint* point = HistoryPoint(display_selection_[static_cast<std::size_t>(k)], i);
        if (point == nullptr) return kEmpty;
        if (number == 532) return point->adjusted;
        if (number == 533) return point->target_variable;
        if (IsEmpty(point->target_variable) || IsEmpty(point->target)) return kEmpty;
        return point->target_variable - point->target;
      }
      case 538:
        return step_threshold_;
      case 539:
        return tolerance_;
      case 540:
        return perturbation_fraction_;
      case 541:
        return max_iterations_;
      case 550:
        return std::binary_search(display_selection_.begin(), display_selection_.end(), i) ? 1.0 : 0.0;
      default:
        break;
    }
  }
  return Viewable::Value(desc);
}

void SimAdjManager::Specify(const VarDescription& desc, double value) {
  const int type = desc.Type();
  const int number = desc.Number();
  const int i = desc.FirstIndex();
  const bool usable = std::isfinite(value) && !IsEmpty(value);
  if ((type == kVarAdjustValue && number == 501) || (type == kVarExtraData && IsAdjustVariable(desc))) {
    if (SimultaneousAdjust* adjust = AdjustAt(i)) adjust->AdjustViewable()->Specify(desc, value);
    return;
  }
  if (type == kVarBoolean && number == 500) {
    if (!usable) return;
    ignored_ = std::trunc(value) != 0.0;
    if (ignored_) {
      status_code_ = kSAMIsIgnored;
    } else {
      status_code_ = kSAMIsSolving;
      running_ = true;
    }
    RefreshStatus();
    ModifyAllAdjusts();
    return;
  }
  if (type == kVarEnum && (number == 500 || number == 501)) {
    if (!usable) return;
    if (number == 500) {
      jacobian_mode_ = TruncToInt(value);
      StopAndWait();
    } else {
      convergence_mode_ = TruncToInt(value);
    }
    ModifyAllAdjusts();
    return;
  }
  if (type == kVarExtraData) {
    switch (number) {
      case 530:
        if (IsActive(i)) SetIterationCounter(i, value);
        return;
      case 538:
        if (usable) step_threshold_ = value;
        return;
      case 539:
        if (!usable) return;
        tolerance_ = value;
        ModifyAllAdjusts();
        return;
      case 540:
        if (usable) perturbation_fraction_ = value;
        return;
      case 541:
        if (usable && std::fabs(value) < 2.0e9) max_iterations_ = static_cast<int>(std::trunc(value));
        return;
      case 550:
        SelectForDisplay(i, value != 0.0);
        return;
      default:
        break;
    }
  }
  Viewable::Specify(desc, value);
}

Text SimAdjManager::TextValue(const VarDescription& desc) {
  if (desc.VariableIs("TargetVariable") || desc.VariableIs("AdjustDesc") || desc.VariableIs("TargetDesc")) {
    SimultaneousAdjust* adjust = AdjustAt(desc.Number());
    return adjust != nullptr ? adjust->AdjustViewable()->TextValue(desc) : Text();
  }
  return Viewable::TextValue(desc);
}

void SimAdjManager::Dimensions(const VarDescription& desc, DimInfo& dims) {
  const int type = desc.Type();
  const int number = desc.Number();
  const int n = static_cast<int>(adjusts_.size());
  if (type == kVarAdjustValue && number == 501) {
    dims.AddDim(n);
    return;
  }
  if (type == kVarEnum && (number == 500 || number == 501)) {
    dims.AddDim(3);
    return;
  }
  if (type == kVarExtraData) {
    switch (number) {
      case 500:
      case 501:
      case 502:
      case 507:
      case 510:
      case 511:
      case 515:
      case 516:
      case 530:
      case 550:
        dims.AddDim(n);
        return;
      case 531:
      case 532:
      case 533:
      case 534:
        if (!active_indices_.empty())
          dims.AddDim(static_cast<int>(HistoryPointCount(active_indices_.front())));
        return;
      case 538:
      case 539:
      case 540:
      case 541:
        dims.AddDim(1);
        return;
      default:
        break;
    }
  }
  if (desc.HasObjectPart() && desc.ObjectPath().front().Name().EqualsNoCase("AdjustObject") &&
      desc.ObjectPath().front().Offset(0) == 500) {
    dims.AddDim(n);
    return;
  }
  Viewable::Dimensions(desc, dims);
}

bool SimAdjManager::AttachObject(const VarDescription& /*desc*/, Viewable* /*object*/) { return true; }

Text SimAdjManager::AttachedName(const Viewable* /*object*/) { return Text(); }

bool SimAdjManager::CanModifyVariable(const VarDescription& /*desc*/) { return true; }

VariableType SimAdjManager::GetEDVarType(const VarDescription& desc) {
  const int type = desc.Type();
  const int number = desc.Number();
  if ((type == kVarAdjustValue && number == 501) ||
      (type == kVarExtraData && number >= 500 && number <= 515)) {
    if (SimultaneousAdjust* adjust = AdjustAt(desc.FirstIndex())) {
      return adjust->AdjustViewable()->GetEDVarType(desc);
    }
  }
  if (type == kVarExtraData && (number == 532 || number == 533)) {
    if (SimultaneousAdjust* adjust = SelectedAdjust(desc.Offset(2))) {
      return adjust->AdjustViewable()->GetEDVarType(desc);
    }
  }
  return Viewable::GetEDVarType(desc);
}

// ---------------------------------------------------------------- store and recall

bool SimAdjManager::StoreClassData(BinaryFile& file, const ObjectManager* manager) const {
  const auto write_indices = [&file](const std::vector<int>& list) {
    if (!file.Write(static_cast<std::int32_t>(list.size()))) return false;
    for (int index : list) {
      if (!file.Write(static_cast<std::int32_t>(index))) return false;
    }
    return true;
  };
  if (!file.Write(tolerance_) || !file.Write(step_threshold_) || !file.Write(perturbation_fraction_))
    return false;
  if (!file.Write(static_cast<std::uint8_t>(solving_ ? 1 : 0)) ||
      !file.Write(static_cast<std::uint8_t>(ignored_ ? 1 : 0)) ||
      !file.Write(static_cast<std::uint8_t>(running_ ? 1 : 0))) {
    return false;
  }
  if (!file.Write(static_cast<std::int32_t>(max_iterations_)) || !file.Write(adjust_count_) ||
      !file.Write(static_cast<std::int32_t>(jacobian_mode_)) ||
      !file.Write(static_cast<std::int32_t>(convergence_mode_)) ||
      !file.Write(static_cast<std::int32_t>(status_code_))) {
    return false;
  }
  if (!file.Write(static_cast<std::int32_t>(iteration_counters_.size()))) return false;
  if (!write_indices(display_selection_) || !write_indices(active_indices_)) return false;
  if (!file.Write(static_cast<std::int32_t>(adjust_viewables_.size()))) return false;
  for (const Viewable* adjust : adjust_viewables_) {
    if (manager == nullptr) return file.Fail("SimAdjManager: adjust references need an object manager");
    if (!manager->StorePointerInternal(file, adjust)) return false;
  }
  return true;
}

bool SimAdjManager::RecallClassData(BinaryFile& file, const ObjectManager* manager) {
  const auto read_flag = [&file](bool& flag) {
    std::uint8_t byte = 0;
    if (!file.Read(byte)) return false;
    flag = byte != 0;
    return true;
  };
  const auto read_int = [&file](int& value) {
    std::int32_t v = 0;
    if (!file.Read(v)) return false;
    value = v;
    return true;
  };
  const auto read_indices = [&file](std::vector<int>& list, const char* what) {
    std::int32_t count = 0;
    if (!file.ReadCount(count, sizeof(std::int32_t))) {
      return file.Fail(std::string("SimAdjManager: bad count of ") + what);
    }
    std::vector<int> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t index = 0;
      if (!file.Read(index)) return false;
      read.push_back(index);
    }
    list = std::move(read);
    return true;
  };
  if (!file.Read(tolerance_) || !file.Read(step_threshold_) || !file.Read(perturbation_fraction_))
    return false;
  if (!read_flag(solving_) || !read_flag(ignored_) || !read_flag(running_)) return false;
  if (!read_int(max_iterations_) || !file.Read(adjust_count_) || !read_int(jacobian_mode_) ||
      !read_int(convergence_mode_) || !read_int(status_code_)) {
    return false;
  }
  std::int32_t counters = 0;
  if (!file.Read(counters)) return false;
  // The counters' values are not stored; there is one per adjust, and every adjust's reference follows, so
  // a count larger than the bytes left is refused (it would only allocate).
  if (counters < 0 || !file.CheckCount(static_cast<std::uint64_t>(counters), 1, BinaryFile::kMaxCount,
                                       "SimAdjManager iteration counters")) {
    return file.Fail("SimAdjManager: bad count of iteration counters");
  }
  iteration_counters_.assign(static_cast<std::size_t>(counters), 0.0);
  if (!read_indices(display_selection_, "selected adjusts") ||
      !read_indices(active_indices_, "active adjusts")) {
    return false;
  }
  std::int32_t count = 0;
  if (!file.ReadCount(count, 1)) return file.Fail("SimAdjManager: bad count of adjusts");
  for (std::int32_t i = 0; i < count; ++i) {
    if (manager == nullptr) return file.Fail("SimAdjManager: adjust references need an object manager");
    Viewable* object = nullptr;
    if (!manager->RecallPointerInternal(file, object, nullptr)) return false;
    if (object == nullptr) continue;
    auto* adjust = dynamic_cast<SimultaneousAdjust*>(object);
    if (adjust == nullptr) return file.Fail("SimAdjManager: a referenced adjust is not an adjust");
    if (IndexOf(adjust) >= 0) continue;
    adjusts_.push_back(adjust);
    adjust_viewables_.push_back(object);
    object->AddDeathPostee(this);
  }
  return true;
}

bool SimAdjManager::RecallFixUp() {
  // One counter and one (empty) history per adjust, whatever number of counters the file held.
  iteration_counters_.assign(adjusts_.size(), 0.0);
  histories_.assign(adjusts_.size(), {});
  adjust_count_ = static_cast<std::uint32_t>(adjusts_.size());
  UpdateStatus();
  solving_ = false;
  running_ = true;
  return true;
}

// ---------------------------------------------------------------- progress matrix

bool SimAdjManager::GenMessage(MessageInfo& info) {
  if (info.kind != kGenMessageDisplayKind || !info.text.EqualsNoCase("DisplayAdjustInfo")) return true;
  auto* column = static_cast<SimAdjColumnInfo*>(info.data);
  if (column == nullptr) return false;
  const int columns = 1 + 3 * static_cast<int>(display_selection_.size());
  if (column->column < 0 || column->column >= columns) return false;
  column->empty_text = FindString("DefEmptyText");
  if (column->column == 0) {
    column->label = "Iter";
    column->moniker = ":ExtraData.531.[]";
    column->position = -1;
    column->number_format = "%4.0f";
    return true;
  }
  static constexpr std::array<const char*, 3> kLabels{"Adjusted Value", "Target Value", "Residual"};
  static constexpr std::array<const char*, 3> kMonikers{":ExtraData.532.[].%d", ":ExtraData.533.[].%d",
                                                        ":ExtraData.534.[].%d"};
  const int part = (column->column - 1) % 3;
  column->position = (column->column - 1) / 3;
  column->label = kLabels[static_cast<std::size_t>(part)];
  column->moniker = Text::Format(kMonikers[static_cast<std::size_t>(part)], column->position);
  column->number_format = "%8.4f";
  return true;
}

}  // namespace vexor
