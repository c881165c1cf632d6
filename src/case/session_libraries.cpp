#include "case/session_libraries.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

#include "case/session.h"
#include "framework/settings.h"
#include "framework/trace.h"

namespace vexor {

namespace {

std::unique_ptr<ExternalLibrary>& AdvancedControlSlot() {
  static std::unique_ptr<ExternalLibrary> library;
  return library;
}

}  // namespace

ExternalLibrary::~ExternalLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

std::unique_ptr<ExternalLibrary> ExternalLibrary::Load(const Text& path, Text& error) {
  if (path.IsEmpty() || path.str().front() != '/') {
    error = Text("not an absolute path: ") + path;
    return nullptr;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = Text("no library at ") + path;
    return nullptr;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = Text("cannot load ") + path + ": " + (reason != nullptr ? reason : "unknown reason");
    return nullptr;
  }
  return std::unique_ptr<ExternalLibrary>(new ExternalLibrary(handle, path));
}

void* ExternalLibrary::Symbol(std::string_view name) const {
  if (handle_ == nullptr) return nullptr;
  return dlsym(handle_, std::string(name).c_str());
}

Text ExternalLibraryFolder() { return GetConfigString("ExternalLibraryFolder"); }

std::unique_ptr<ExternalLibrary> LoadConfiguredLibrary(std::string_view file_name, Text& error) {
  Text folder = ExternalLibraryFolder();
  if (folder.IsEmpty()) {
    error = "no folder for external libraries is configured";
    return nullptr;
  }
  if (folder.str().front() != '/') {
    error = Text("the folder for external libraries is not an absolute path: ") + folder;
    return nullptr;
  }
  // Only a plain file name is looked up inside the folder.
  if (file_name.empty() || file_name.find('/') != std::string_view::npos) {
    error = "bad library file name";
    return nullptr;
  }
  if (!folder.EndsWith("/")) folder += "/";
  return ExternalLibrary::Load(folder + file_name, error);
}

ExternalLibrary* AdvancedControlLibrary(Viewable* /*reporter*/) {
  std::unique_ptr<ExternalLibrary>& slot = AdvancedControlSlot();
  if (slot != nullptr) return slot.get();
  Text error;
  slot = LoadConfiguredLibrary(kAdvancedControlLibraryFile, error);
  if (slot == nullptr) TraceWarning("Cann't locate the Korvane Api DLL file 'korvapi.dll'!");
  return slot.get();
}

void FreeAdvancedControlLibrary() { AdvancedControlSlot().reset(); }

ExternalLibrary* OrvanelSession::GetAdvancedControlLibrary(Viewable* reporter) {
  return AdvancedControlLibrary(reporter);
}

ExternalLibrary* OrvanelSession::GetBlackOilBlendingLibrary() {
  if (black_oil_library_ != nullptr) return black_oil_library_.get();
  // The registered location of the blending server is the configured folder; without one there is no
  // path to load from.
  if (ExternalLibraryFolder().IsEmpty()) return nullptr;
  Text error;
  black_oil_library_ = LoadConfiguredLibrary(kBlackOilBlendingLibraryFile, error);
  if (black_oil_library_ == nullptr) Trace("Error In Black Oil Blending Routine - Failed To Load Dll");
  return black_oil_library_.get();
}

}  // namespace vexor
