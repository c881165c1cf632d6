#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "framework/text.h"

namespace vexor {

// What the engine shows to a user, collected so that tests and the command-line host can read it.
enum class ShownKind { kError, kQuestion, kStatus, kTrace, kWarning, kView };

struct ShownItem {
  ShownKind kind;
  Text key;    // message key (errors, questions) or view name; empty for plain texts
  Text text;   // the text as shown
  int number;  // question: the answer given; status: the slot; trace: the trace flag; view: the outcome
};

// A copy of everything shown since the last ClearShown (oldest first).
std::vector<ShownItem> ShownItems();
// Only the items of one kind.
std::vector<ShownItem> ShownItems(ShownKind kind);
void ClearShown();

// Called for every item as it is shown (the command-line host prints them); pass nullptr to remove.
void SetShownSink(std::function<void(const ShownItem&)> sink);

// Adds an item to the collection and passes it to the sink (used by the functions of this layer).
void RecordShown(ShownItem item);

// Writes a line to the trace. `flag` is the caller's trace flag (0 always traced).
void Trace(std::string_view text, int flag = 0);
// Writes a warning line to the trace.
void TraceWarning(std::string_view text);

// Trace lines (and warnings) are also appended to this file when it is set; empty text stops it.
// False when the file cannot be opened.
bool SetTraceFile(const Text& path);

// The framework flag that makes the solver write its consistency problems to the trace (default off).
bool ReportSolverErrorsInProductBuild();
void SetReportSolverErrorsInProductBuild(bool on);

}  // namespace vexor
