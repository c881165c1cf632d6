#include "core/debug_out.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "framework/empty.h"
#include "framework/paths.h"
#include "framework/settings.h"
#include "framework/text_conversions.h"

namespace vexor {

namespace {

Text InFolder(const Text& folder, const Text& name) {
  Text path = folder;
  if (!path.IsEmpty() && !path.EndsWith("/")) path += "/";
  path += SafeFileNamePart(name.str()).str();
  return path;
}

Text Printf(const char* format, double value) {
  CLocaleScope locale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return Text(buffer);
}

}  // namespace

Text DebugOut::TraceFolder() {
  Text folder = GetConfigString("DebugTraceFolder");
  if (folder.IsEmpty()) folder = PrivateTempDirectory();
  return folder;
}

DebugOut::DebugOut(const Text& name, bool append) : DebugOut(TraceFolder(), name, append) {}

DebugOut::DebugOut(const Text& folder, const Text& name, bool append)
    : append_(append ? 1 : 0), file_(std::make_unique<TextFile>(InFolder(folder, name).str(), "LOG")) {}

DebugOut::~DebugOut() { file_->Close(); }

bool DebugOut::Open() {
  if (append_ != 0 && GenericFile::Exists(file_->Path().str())) return file_->Open(true);
  return file_->Create();
}

void DebugOut::Write(const Text& text) { file_->PutText(text.str(), false); }

Text DebugOut::FormatValue(double value) {
  if (value == kEmpty) return Text("        EMPTY");
  if (value == 0.0) return Text("         0.0");
  const double magnitude = std::fabs(value);
  return Printf(magnitude < 0.0001 || magnitude > 10000000.0 ? "%13.5e" : "%13.5f", value);
}

Text DebugOut::FormatIntValue(int value) {
  if (value == static_cast<int>(kEmpty)) return Text("        EMPTY");
  if (value == 0) return Text("            0");
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%13d", value);
  return Text(buffer);
}

void DebugOut::WriteValue(double value) { Write(FormatValue(value)); }

void DebugOut::WriteIntValue(int value) { Write(FormatIntValue(value)); }

void DebugOut::WriteVector(const Text& label, const double* values, int first, int end) {
  if (values == nullptr) return;
  Write(label);
  if (end - first > 5) Write("\n");
  for (int i = first; i < end; ++i) {
    if (i > first && (i - first) % 5 == 0) Write("\n");
    WriteValue(values[i]);
  }
}

void DebugOut::WriteIntVector(const Text& label, const int* values, int first, int end) {
  if (values == nullptr) return;
  Write(label);
  if (end - first > 5) Write("\n");
  for (int i = first; i < end; ++i) {
    if (i > first && (i - first) % 5 == 0) Write("\n");
    WriteIntValue(values[i]);
  }
}

void DebugOut::WriteMatrix(const Text& label, const double* const* rows, int row_count, int column_count) {
  if (rows == nullptr) return;
  Write(label);
  for (int r = 0; r < row_count; ++r) {
    for (int c = 0; c < column_count; ++c) {
      if (c % 5 == 0) Write("\n     ");
      WriteValue(rows[r] == nullptr ? kEmpty : rows[r][c]);
    }
  }
}

void DebugOut::WriteTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &local);
  Write(Text::Format("\nThe current time is: %s \n", stamp));
}

void DebugOut::Flush() {
  file_->Close();
  file_->Open(true);
}

}  // namespace vexor
