#pragma once

// Binary case files (".vsc"): opening and saving with numbered backups.
//
// A save writes the whole file to "<name>.TMP" first. When the case file exists, the numbered backups
// "<name>.BK0" (newest) to "<name>.BK<n-1>" (oldest, n = setting "NCaseBackups") are rotated and the case
// file becomes "<name>.BK0" (setting "BackupEverySave" 0: only on the first save of the case in this run or
// when the case file is from a later day than "<name>.BK0"); then the temporary file takes the case file's
// name. Every failure after the write undoes the rotation, so a failed save leaves the case file and its
// backups exactly as they were. See docs/formats/case-file.md.

#include <cstdint>
#include <memory>

#include "framework/text.h"

namespace vexor {

class BinaryFile;
class CaseFileSystem;
class SimulationCase;
class SimulationCaseFileHeader;
class Viewable;

// The build recorded as the oldest that may read a case file this program writes.
inline constexpr std::int32_t kCaseRequiredBuildNumber = 1030;
// Files written by builds before this one are refused.
inline constexpr std::int32_t kFirstReadableCaseBuild = 262;
// Most numbered backups ("BK0" to "BK9").
inline constexpr int kMaxCaseBackups = 10;

struct CaseFileOptions {
  // The file system used (null: the real one).
  CaseFileSystem* file_system = nullptr;
  // Save: the header stored (description, application kind); null: a new header. Open: receives the
  // header read from the file.
  SimulationCaseFileHeader* header = nullptr;
  // A recovery save: the store does not count as a save of the case and the header's application kind is
  // put back afterwards.
  bool recovery = false;
};

// Opens the binary case file `path` as a new case owned by `owner` (the session, or null). Answers the case,
// or null with `error` set to a one-line reason; nothing of a refused file is left behind. A case that needs
// solving is asked to solve.
std::unique_ptr<SimulationCase> OpenCaseFile(const Text& path, Viewable* owner, Text& error);
std::unique_ptr<SimulationCase> OpenCaseFile(const Text& path, Viewable* owner, Text& error,
                                             const CaseFileOptions& options);

// Saves `sim_case` to `path`, rotating the numbered backups. On failure answers false with `error` set and
// leaves the file that was there, and its backups, as they were.
bool SaveCaseFile(SimulationCase& sim_case, const Text& path, Text& error);
bool SaveCaseFile(SimulationCase& sim_case, const Text& path, Text& error, const CaseFileOptions& options);

// The building blocks.
// Stores header, the case's object tree (the case and every object it manages) and the completion mark
// into a created file.
bool StoreCase(SimulationCase& sim_case, SimulationCaseFileHeader& header, BinaryFile& file);
// Recalls a case from an open file whose header was read; null with `error` set when the file is refused.
std::unique_ptr<SimulationCase> RecallCase(BinaryFile& file, Viewable* owner,
                                           const SimulationCaseFileHeader& header, Text& error);
// What is done once every object of a read case exists and is fixed up.
void CompleteCaseRecall(SimulationCase& sim_case, const SimulationCaseFileHeader& header);

// Names derived from the case file's name.
Text CaseTempFileName(const Text& path);
Text CaseBackupFileName(const Text& path, int index);

}  // namespace vexor
