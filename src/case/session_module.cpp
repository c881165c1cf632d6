#include "case/session_module.h"

#include <unistd.h>

#include <cfenv>
#include <climits>
#include <memory>

namespace vexor {

namespace {

std::unique_ptr<EngineModule>& ModuleSlot() {
  static std::unique_ptr<EngineModule> module;
  return module;
}

std::string ReadProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return std::string();
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

void AttachEngineModule() {
  std::unique_ptr<EngineModule>& module = ModuleSlot();
  if (module != nullptr) {
    ++module->attach_count;
    return;
  }
  module = std::make_unique<EngineModule>();
  module->path = ReadProgramPath();
  module->attach_count = 1;
}

void DetachEngineModule() {
  std::unique_ptr<EngineModule>& module = ModuleSlot();
  if (module == nullptr) return;
  if (--module->attach_count > 0) return;
  module.reset();
}

const EngineModule* GetEngineModule() { return ModuleSlot().get(); }

const char* GetModuleName() {
  const EngineModule* module = GetEngineModule();
  return module != nullptr ? module->path.c_str() : "";
}

void AttachEngineThread() { std::fesetenv(FE_DFL_ENV); }

}  // namespace vexor
