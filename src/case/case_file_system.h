#pragma once

// The file-system steps of saving and opening case files, behind a small interface so that tests can make
// any step fail (a disk that fills up half-way, a rename that is refused).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/text.h"

namespace vexor {

class CaseFileSystem {
 public:
  virtual ~CaseFileSystem() = default;

  virtual bool Exists(const Text& path) = 0;
  // True when the file may be written (a missing file counts as writable).
  virtual bool IsWritable(const Text& path) = 0;
  // The whole file; nothing when it cannot be read (`error` then says why).
  virtual std::optional<std::vector<std::uint8_t>> ReadFile(const Text& path, std::string& error) = 0;
  // Creates or truncates the file and writes the bytes, durably; false (with `error`) when any of it fails.
  virtual bool WriteFile(const Text& path, const std::vector<std::uint8_t>& bytes, std::string& error) = 0;
  // Renames `from` to `to`, replacing a file `to` in one step.
  virtual bool Rename(const Text& from, const Text& to, std::string& error) = 0;
  virtual bool Remove(const Text& path, std::string& error) = 0;
  // The day the file was last modified (whole days since 1970-01-01, local time); nothing when it is missing.
  virtual std::optional<std::int64_t> FileDay(const Text& path) = 0;
};

// The real file system (POSIX calls).
CaseFileSystem& RealCaseFileSystem();

}  // namespace vexor
