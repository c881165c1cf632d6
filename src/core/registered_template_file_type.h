#pragma once

// RegisteredTemplateFileType: the common base of the file types of template documents (general and
// column sub-flowsheet templates). It registers a file type in the category "Template"; each concrete
// type creates the new template sub-flowsheet of its kind.

#include <memory>

#include "framework/registered_file_type.h"

namespace vexor {

inline constexpr const char* kTemplateFileCategory = "Template";

class RegisteredTemplateFileType : public RegisteredFileType {
 public:
  RegisteredTemplateFileType(Text key, Text extension)
      : RegisteredFileType(std::move(key), Text(kTemplateFileCategory), std::move(extension)) {}
  RegisteredTemplateFileType(const RegisteredTemplateFileType& other) = default;
  ~RegisteredTemplateFileType() override = default;

  // The new sub-flowsheet of this kind for `owner`.
  std::unique_ptr<Viewable> Create(Viewable* owner, const Text& text) override = 0;
};

// The new template sub-flowsheet of the file type `key`; null when no file type has that key or it is not
// a template file type.
std::unique_ptr<Viewable> CreateTemplateFromFileType(const Text& key, Viewable* owner, const Text& text);

}  // namespace vexor
