#include "framework/registered_file_type.h"

#include <algorithm>

#include "framework/name_compare.h"
#include "framework/viewable.h"

namespace vexor {

namespace {
std::vector<RegisteredFileType*>& FileTypeRegistry() {
  static std::vector<RegisteredFileType*> registry;
  return registry;
}
}  // namespace

RegisteredFileType::RegisteredFileType(Text key, Text category, Text extension)
    : key_(std::move(key)), category_(std::move(category)), extension_(std::move(extension)) {
  if (key_.IsEmpty() || GetRegisteredFileType(key_.str()) != nullptr) return;
  FileTypeRegistry().push_back(this);
  registered_ = true;
}

RegisteredFileType::RegisteredFileType(const RegisteredFileType& other)
    : key_(other.key_), category_(other.category_), extension_(other.extension_) {}

RegisteredFileType::~RegisteredFileType() {
  if (registered_) std::erase(FileTypeRegistry(), this);
}

std::unique_ptr<Viewable> RegisteredFileType::Create(Viewable*, const Text&) { return nullptr; }

RegisteredFileType* GetRegisteredFileType(std::string_view key) {
  for (RegisteredFileType* type : FileTypeRegistry()) {
    if (SameNameNoCase(type->Key().str(), key)) return type;
  }
  return nullptr;
}

std::vector<RegisteredFileType*> RegisteredFileTypes() { return FileTypeRegistry(); }

}  // namespace vexor
