#include "framework/trace.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>

namespace vexor {

namespace {

struct ShownState {
  std::mutex mutex;
  std::vector<ShownItem> items;
  std::function<void(const ShownItem&)> sink;
  std::unique_ptr<std::ofstream> trace_file;
};

ShownState& State() {
  static ShownState state;
  return state;
}

std::atomic<bool> report_solver_errors{false};

// Most items kept; the oldest half is dropped beyond this, so a long run cannot exhaust memory.
constexpr std::size_t kMaxShownItems = 100000;

}  // namespace

std::vector<ShownItem> ShownItems() {
  ShownState& s = State();
  std::lock_guard lock(s.mutex);
  return s.items;
}

std::vector<ShownItem> ShownItems(ShownKind kind) {
  ShownState& s = State();
  std::lock_guard lock(s.mutex);
  std::vector<ShownItem> out;
  for (const ShownItem& item : s.items) {
    if (item.kind == kind) out.push_back(item);
  }
  return out;
}

void ClearShown() {
  ShownState& s = State();
  std::lock_guard lock(s.mutex);
  s.items.clear();
}

void SetShownSink(std::function<void(const ShownItem&)> sink) {
  ShownState& s = State();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

void RecordShown(ShownItem item) {
  ShownState& s = State();
  std::function<void(const ShownItem&)> sink;
  {
    std::lock_guard lock(s.mutex);
    if ((item.kind == ShownKind::kTrace || item.kind == ShownKind::kWarning) && s.trace_file) {
      *s.trace_file << item.text.str() << '\n';
      s.trace_file->flush();
    }
    if (s.items.size() >= kMaxShownItems) {
      s.items.erase(s.items.begin(), s.items.begin() + static_cast<std::ptrdiff_t>(kMaxShownItems / 2));
    }
    s.items.push_back(item);
    sink = s.sink;
  }
  if (sink) sink(item);
}

void Trace(std::string_view text, int flag) { RecordShown({ShownKind::kTrace, Text(), Text(text), flag}); }

void TraceWarning(std::string_view text) { RecordShown({ShownKind::kWarning, Text(), Text(text), 0}); }

bool SetTraceFile(const Text& path) {
  ShownState& s = State();
  std::lock_guard lock(s.mutex);
  s.trace_file.reset();
  if (path.IsEmpty()) return true;
  auto file = std::make_unique<std::ofstream>(path.str(), std::ios::app);
  if (!*file) return false;
  s.trace_file = std::move(file);
  return true;
}

bool ReportSolverErrorsInProductBuild() { return report_solver_errors.load(); }

void SetReportSolverErrorsInProductBuild(bool on) { report_solver_errors.store(on); }

}  // namespace vexor
