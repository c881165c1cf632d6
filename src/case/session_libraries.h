#pragma once

// External libraries that the session loads on first request and keeps: the advanced-control API library
// and the black-oil blending library. Libraries are only ever loaded from the folder that the setting
// "ExternalLibraryFolder" names (empty: none), never from the platform's search path or from folders taken
// from the environment; when the library is not there, the look-up reports it as not available.

#include <memory>
#include <string_view>

#include "framework/text.h"

namespace vexor {

class Viewable;

// A loaded shared library; unloaded when destroyed.
class ExternalLibrary {
 public:
  ~ExternalLibrary();
  ExternalLibrary(const ExternalLibrary&) = delete;
  ExternalLibrary& operator=(const ExternalLibrary&) = delete;

  // Loads the library at `path` (an absolute path to a regular file); null with `error` set otherwise.
  static std::unique_ptr<ExternalLibrary> Load(const Text& path, Text& error);

  const Text& Path() const { return path_; }
  // The address of an entry point, or null.
  void* Symbol(std::string_view name) const;

 private:
  ExternalLibrary(void* handle, Text path) : handle_(handle), path_(std::move(path)) {}
  void* handle_ = nullptr;
  Text path_;
};

// File names of the two libraries inside the configured folder.
inline constexpr std::string_view kAdvancedControlLibraryFile = "libkorvapi.so";
inline constexpr std::string_view kBlackOilBlendingLibraryFile = "libblackoilblend.so";

// The configured folder for external libraries (setting "ExternalLibraryFolder"); empty when none.
Text ExternalLibraryFolder();

// Loads `file_name` from the configured folder: null when no folder is set, the folder is not absolute, the
// file is not a regular file there, or loading fails (`error` tells which).
std::unique_ptr<ExternalLibrary> LoadConfiguredLibrary(std::string_view file_name, Text& error);

// The process-wide advanced-control API library; see OrvanelSession::GetAdvancedControlLibrary.
ExternalLibrary* AdvancedControlLibrary(Viewable* reporter);
// Unloads the process-wide advanced-control library (the session's destructor).
void FreeAdvancedControlLibrary();

}  // namespace vexor
