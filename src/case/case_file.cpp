#include "case/case_file.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "case/case_file_system.h"
#include "case/simulation_case.h"
#include "case/simulation_case_file_header.h"
#include "case/xml_case.h"
#include "core/revision_branches.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/file_name.h"
#include "framework/messages.h"
#include "framework/object_manager.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/trace.h"

namespace vexor {

namespace {

enum class CaseFileKind { kBinary, kSnapshot, kXml, kFlowsheet };

CaseFileKind KindOf(const Text& path) {
  Text extension = FileName(path).Extension();
  if (extension.EqualsNoCase("xml")) return CaseFileKind::kXml;
  if (extension.EqualsNoCase("vsp")) return CaseFileKind::kSnapshot;
  if (extension.EqualsNoCase("vfl")) return CaseFileKind::kFlowsheet;
  return CaseFileKind::kBinary;
}

// Whether a backup has been made of each case in this run. An entry goes when its case dies.
class BackupMarks final : public Viewable {
 public:
  bool Made(SimulationCase& sim_case) const { return made_.contains(&sim_case); }
  void SetMade(SimulationCase& sim_case) {
    if (made_.emplace(&sim_case, true).second) sim_case.AddDeathPostee(this);
  }
  void DisconnectDeadObject(Viewable* dead) override { made_.erase(dead); }

 private:
  std::unordered_map<const Viewable*, bool> made_;
};

BackupMarks& TheBackupMarks() {
  static auto* marks = new BackupMarks();  // lives to the end of the run
  return *marks;
}

// A shown error that is also the caller's one-line reason.
template <typename... Args>
Text Refuse(Text& error, std::string_view key, const Args&... args) {
  ErrorMsg(key, args...);
  error = MessageText(key, args...);
  return error;
}

Text WithReason(const Text& text, const std::string& reason) {
  return reason.empty() ? text : Text(text.str() + " (" + reason + ")");
}

// Renames done during a save, undone in reverse order when a later step fails.
class RenameJournal {
 public:
  explicit RenameJournal(CaseFileSystem& fs) : fs_(fs) {}
  bool Rename(const Text& from, const Text& to, std::string& error) {
    if (!fs_.Rename(from, to, error)) return false;
    done_.emplace_back(from, to);
    return true;
  }
  // Puts every renamed file back; false when a file could not be put back.
  bool Undo() {
    bool ok = true;
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
      std::string ignored;
      if (!fs_.Rename(it->second, it->first, ignored)) ok = false;
    }
    done_.clear();
    return ok;
  }

 private:
  CaseFileSystem& fs_;
  std::vector<std::pair<Text, Text>> done_;
};

int CaseBackupCount() { return std::clamp(GetConfigData<int>("NCaseBackups", 1), 0, kMaxCaseBackups); }

// Writes the file of the case into memory by kind; false with `error` set.
bool WriteCaseBytes(SimulationCase& sim_case, SimulationCaseFileHeader& header, bool recovery,
                    std::vector<std::uint8_t>& bytes, const Text& output, Text& error) {
  BinaryFile file;
  file.SetPath(output.str());
  if (!file.Create()) {
    Refuse(error, "UnableToCreateDocument", output);
    return false;
  }
  file.SetUncountedStore(recovery);
  std::int32_t kind = header.GetApplicationKind();
  bool ok = StoreCase(sim_case, header, file);
  if (recovery) header.SetApplicationKind(kind);
  if (!ok) {
    Refuse(error, "SaveCaseError", output);
    error = WithReason(error, file.ErrorText());
    return false;
  }
  bytes = file.TakeBytes();
  return true;
}

}  // namespace

Text CaseTempFileName(const Text& path) {
  FileName name(path);
  name.ChangeType("TMP");
  return name.FullName();
}

Text CaseBackupFileName(const Text& path, int index) {
  std::string extension = "BKn";
  extension[2] = static_cast<char>('0' + index);
  FileName name(path);
  name.ChangeType(extension);
  return name.FullName();
}

bool StoreCase(SimulationCase& sim_case, SimulationCaseFileHeader& header, BinaryFile& file) {
  AllocateRevisionBranches();  // records stored on a revision branch need their ranges
  header.SetRequiredBuildNumber(kCaseRequiredBuildNumber);
  header.SetBuildNumber(PackedBinaryFileHeader::kCurrentBuildNumber);
  header.SetFileStructureRevision(SimulationCaseFileHeader::kFileStructureRevision);
  if (!header.Store(file)) return false;
  // The case is stored as the first object of the tree, with every object it manages after it.
  ObjectManager* holder = sim_case.GetObjectManager();
  bool ok;
  {
    ObjectManager carrier(sim_case.OwnerViewable());
    carrier.AddObject(&sim_case);
    ok = carrier.StoreObjects(file);
    carrier.ReleaseObject(&sim_case);
  }
  sim_case.SetObjectManager(holder);
  return ok && PackedBinaryFileHeader::MarkOK(file);
}

std::unique_ptr<SimulationCase> RecallCase(BinaryFile& file, Viewable* owner,
                                           const SimulationCaseFileHeader& header, Text& error) {
  if (header.GetZeltaCaseRevision() != 0) {
    Refuse(error, "UnableToReadOldZeltaCase", file.Path());
    return nullptr;
  }
  if (header.GetBuildNumber() < kFirstReadableCaseBuild) {
    Refuse(error, "BetaCaseReadFail");
    return nullptr;
  }
  AllocateRevisionBranches();
  ObjectManager carrier(owner);
  if (!carrier.RecallObjects(file)) {
    error = MessageText("CaseFileRefused", file.Path(), file.ErrorText());
    return nullptr;
  }
  std::vector<Viewable*> top = carrier.Objects();
  if (top.size() != 1 || dynamic_cast<SimulationCase*>(top.front()) == nullptr) {
    error = MessageText("CaseFileRefused", file.Path(), MessageText("CaseFileHoldsNoCase"));
    return nullptr;
  }
  std::unique_ptr<Viewable> object = carrier.ReleaseObject(top.front());
  std::unique_ptr<SimulationCase> sim_case(static_cast<SimulationCase*>(object.release()));
  CompleteCaseRecall(*sim_case, header);
  return sim_case;
}

void CompleteCaseRecall(SimulationCase& sim_case, const SimulationCaseFileHeader& header) {
  // An object that changed while the case was read: the case will be recalculated.
  if (sim_case.IsModified()) {
    sim_case.ClearModified();
    if (header.GetBuildNumber() != PackedBinaryFileHeader::kCurrentBuildNumber) {
      ErrorMsg("VEXOR-Recalculating");
    }
  }
}

std::unique_ptr<SimulationCase> OpenCaseFile(const Text& path, Viewable* owner, Text& error) {
  return OpenCaseFile(path, owner, error, CaseFileOptions{});
}

std::unique_ptr<SimulationCase> OpenCaseFile(const Text& path, Viewable* owner, Text& error,
                                             const CaseFileOptions& options) {
  CaseFileSystem& fs = options.file_system != nullptr ? *options.file_system : RealCaseFileSystem();
  SimulationCaseFileHeader own_header;
  SimulationCaseFileHeader& header = options.header != nullptr ? *options.header : own_header;
  header.SetFileName(path.str());
  error = Text();

  if (KindOf(path) == CaseFileKind::kFlowsheet) {
    error = MessageText("CaseFileKindNotAvailable", path);
    return nullptr;
  }
  std::string reason;
  std::optional<std::vector<std::uint8_t>> bytes = fs.ReadFile(path, reason);
  if (!bytes) {
    error = MessageText("CaseFileRefused", path, reason);
    return nullptr;
  }
  // An XML case definition is read by its own reader.
  std::string_view first(reinterpret_cast<const char*>(bytes->data()),
                         std::min<std::size_t>(bytes->size(), 1024));
  bool binary_stamp = header.PackedBinaryFileHeader::MatchCustomFileHeader(first);
  if (!binary_stamp && (KindOf(path) == CaseFileKind::kXml || header.MatchCustomFileHeader(first))) {
    if (first.find("<?xml version") != std::string_view::npos || KindOf(path) == CaseFileKind::kXml) {
      return ReadXmlCase(path, owner, error);
    }
  }

  BinaryFile file;
  if (!file.OpenBytes(std::move(*bytes))) {
    error = MessageText("CaseFileRefused", path, file.ErrorText());
    return nullptr;
  }
  file.SetPath(path.str());
  if (!header.Recall(file, true)) {
    error = MessageText("CaseFileRefused", path,
                        header.LastError().empty() ? file.ErrorText() : header.LastError());
    return nullptr;
  }
  std::unique_ptr<SimulationCase> sim_case = RecallCase(file, owner, header, error);
  header.SetFileStructureRevision(SimulationCaseFileHeader::kFileStructureRevision);
  if (sim_case == nullptr) return nullptr;
  if (FlowSheetSolver* solver = sim_case->ActiveSolver(); solver != nullptr && solver->NeedsToRun()) {
    solver->SolveTask();
  }
  return sim_case;
}

bool SaveCaseFile(SimulationCase& sim_case, const Text& path, Text& error) {
  return SaveCaseFile(sim_case, path, error, CaseFileOptions{});
}

bool SaveCaseFile(SimulationCase& sim_case, const Text& path, Text& error, const CaseFileOptions& options) {
  CaseFileSystem& fs = options.file_system != nullptr ? *options.file_system : RealCaseFileSystem();
  SimulationCaseFileHeader own_header;
  SimulationCaseFileHeader& header = options.header != nullptr ? *options.header : own_header;
  error = Text();
  const bool was_modified = sim_case.IsModified();
  const int save_count = sim_case.SaveCount();
  // A failed save puts back the modified mark and the save count that the store changed.
  auto restore = [&] {
    if (was_modified) sim_case.HasBeenModified();
    sim_case.SetSaveCount(save_count);
  };

  if (fs.Exists(path) && !fs.IsWritable(path)) {
    Refuse(error, "FileWriteProtected", path);
    return false;
  }
  CaseFileKind kind = KindOf(path);
  if (kind == CaseFileKind::kFlowsheet) {
    error = MessageText("CaseFileKindNotAvailable", path);
    return false;
  }
  // Every kind goes through the temporary file, so that a failed write never harms the file there.
  Text output = CaseTempFileName(path);
  if (fs.Exists(output) && !fs.IsWritable(output)) {
    Refuse(error, "FileWriteProtected", output);
    return false;
  }
  Trace("");
  Trace(MessageText("StoringCase", path).str());

  bool case_existed = fs.Exists(path);
  bool written;
  std::string reason;
  if (kind == CaseFileKind::kXml) {
    written = WriteXmlCase(sim_case, output, error);
    if (!written) ErrorMsg("SaveCaseError", output);
  } else {
    std::vector<std::uint8_t> bytes;
    written = WriteCaseBytes(sim_case, header, options.recovery, bytes, output, error);
    if (written && !fs.WriteFile(output, bytes, reason)) {
      Refuse(error, "SaveCaseError", output);
      error = WithReason(error, reason);
      written = false;
    }
  }
  if (!written) {
    restore();
    std::string ignored;
    if (fs.Exists(output)) fs.Remove(output, ignored);
    Trace(FindString("StoreCaseFailed").str());
    Trace("");
    return false;
  }
  Trace("");

  // Backups: the case file becomes backup 0 and the older backups move up one; the oldest is moved aside
  // and deleted only once the new case file is in place.
  // A failure below undoes the renames and puts back the modified mark that the store cleared.
  auto fail = [&](RenameJournal& journal) {
    journal.Undo();
    restore();
    Trace(FindString("StoreCaseFailed").str());
    return false;
  };
  RenameJournal journal(fs);
  Text discard;
  bool rotated = false;
  int backups = CaseBackupCount();
  if (case_existed && backups != 0 && kind == CaseFileKind::kBinary) {
    Text backup0 = CaseBackupFileName(path, 0);
    std::int64_t case_day = fs.FileDay(path).value_or(0);
    std::int64_t backup_day = fs.FileDay(backup0).value_or(0);
    bool every_save = GetConfigData<int>("BackupEverySave", 1) != 0;
    if (every_save || !TheBackupMarks().Made(sim_case) || case_day > backup_day) {
      Text oldest = CaseBackupFileName(path, backups - 1);
      if (fs.Exists(oldest)) {
        FileName aside(path);
        aside.ChangeType("BKOLD");
        discard = aside.FullName();
        if (!journal.Rename(oldest, discard, reason)) {
          Refuse(error, "UnableToDeleteFile", oldest);
          error = WithReason(error, reason);
          return fail(journal);
        }
      }
      for (int k = backups - 2; k >= 0; --k) {
        Text from = CaseBackupFileName(path, k);
        if (!fs.Exists(from)) continue;
        Text to = CaseBackupFileName(path, k + 1);
        if (!journal.Rename(from, to, reason)) {
          Refuse(error, "UnableToRenameFile", from, to);
          error = WithReason(error, reason);
          return fail(journal);
        }
      }
      if (!journal.Rename(path, backup0, reason)) {
        Refuse(error, "UnableToRenameFile", path, backup0);
        error = WithReason(error, reason);
        return fail(journal);
      }
      rotated = true;
    }
  }
  // The temporary file takes the case file's name (replacing the case file in one step when it was not
  // rotated).
  if (!fs.Rename(output, path, reason)) {
    Refuse(error, "UnableToMoveTempFile", output, path);
    error = WithReason(error, reason);
    return fail(journal);
  }
  if (rotated) TheBackupMarks().SetMade(sim_case);
  if (!discard.IsEmpty() && !fs.Remove(discard, reason)) {
    TraceWarning(WithReason(MessageText("UnableToDeleteFile", discard), reason).str());
  }
  Trace(FindString("StoreCaseOK").str());
  if (kind != CaseFileKind::kXml) sim_case.ClearModified();
  return true;
}

}  // namespace vexor
