#pragma once

#include <fstream>
#include <string_view>

#include "framework/file_name.h"
#include "framework/text.h"

namespace vexor {

// File-system questions about a path.
class GenericFile {
 public:
  // True when the path names an existing file (or folder).
  static bool Exists(std::string_view path);
};

// A text file with a default extension (given when the name has none; "LOG" unless stated).
class TextFile {
 public:
  explicit TextFile(std::string_view name, std::string_view default_extension = "LOG");
  ~TextFile() { Close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // The path used: the name with the default extension added when it had none.
  const Text& Path() const { return file_name_.FullName(); }

  // Creates the file, or empties an existing one, and leaves it open for writing.
  bool Create();
  // Opens for writing: at the end when `append`, else from an empty file. A missing file is created.
  bool Open(bool append);
  // Opens an existing file for reading.
  bool OpenForReading();
  bool IsOpen() const { return out_.is_open() || in_.is_open(); }

  // Writes the text verbatim, then a line feed when `add_newline`. False when the file is not open for
  // writing or the write fails.
  bool PutText(std::string_view text, bool add_newline = true);
  // Reads the next line (without its line feed or carriage return); false at the end of the file.
  bool ReadLine(Text& line);

  // Flushes and closes; false when something written could not be stored.
  bool Close();

 private:
  FileName file_name_;
  std::ofstream out_;
  std::ifstream in_;
};

}  // namespace vexor
