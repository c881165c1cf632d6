#pragma once

#include <memory>
#include <string_view>

#include "framework/text.h"
#include "framework/text_file.h"

namespace vexor {

// A debug trace file that an operation or solver writes labelled values, vectors and matrices into, in a
// fixed-width layout. The file lies in the trace folder; its name is made from the given name with every
// character that could leave the folder replaced, so a name built from an object name stays inside.
class DebugOut {
 public:
  // The trace folder: the setting "DebugTraceFolder" when set, else the private temporary folder.
  static Text TraceFolder();

  // Builds (does not open) the file `name` in the trace folder, with the default extension "LOG".
  DebugOut(const Text& name, bool append);
  // The same in the given folder.
  DebugOut(const Text& folder, const Text& name, bool append);
  virtual ~DebugOut();
  DebugOut(const DebugOut&) = delete;
  DebugOut& operator=(const DebugOut&) = delete;

  // Opens for appending when asked to and the file exists, else creates it afresh.
  bool Open();
  bool Create() { return file_->Create(); }
  const Text& Path() const { return file_->Path(); }

  void Write(const Text& text);
  void WriteValue(double value);
  void WriteIntValue(int value);
  void WriteVector(const Text& label, const double* values, int first, int end);
  void WriteIntVector(const Text& label, const int* values, int first, int end);
  void WriteMatrix(const Text& label, const double* const* rows, int row_count, int column_count);
  void WriteTimeStamp();
  // Closes and reopens for appending so everything written so far is on disk.
  void Flush();

  // The text WriteValue and WriteIntValue write.
  static Text FormatValue(double value);
  static Text FormatIntValue(int value);

 private:
  unsigned char append_;
  std::unique_ptr<TextFile> file_;
};

}  // namespace vexor
