#include "core/registered_template_file_type.h"

#include "framework/name_compare.h"
#include "framework/viewable.h"

namespace vexor {

std::unique_ptr<Viewable> CreateTemplateFromFileType(const Text& key, Viewable* owner, const Text& text) {
  RegisteredFileType* type = GetRegisteredFileType(key.str());
  if (type == nullptr || !SameNameNoCase(type->Category().str(), kTemplateFileCategory)) return nullptr;
  // A file type of the "Template" category that is not a template file type creates nothing either.
  auto* template_type = dynamic_cast<RegisteredTemplateFileType*>(type);
  if (template_type == nullptr) return nullptr;
  return template_type->Create(owner, text);
}

}  // namespace vexor
