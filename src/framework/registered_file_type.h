#pragma once

// Registered file types: a key ("SIM", "TPL", "COL"), a category ("Case", "Template") and an extension
// (".tpl"). A file type registers itself when constructed and leaves the registry when destroyed; the
// key is found without regard to case.

#include <memory>
#include <string_view>
#include <vector>

#include "framework/text.h"

namespace vexor {

class Viewable;

class RegisteredFileType {
 public:
  // Registers the file type. A second file type with a key already registered is not registered (the first
  // one stays findable); Registered() tells.
  RegisteredFileType(Text key, Text category, Text extension);
  // A copy carries the three texts but is not registered.
  RegisteredFileType(const RegisteredFileType& other);
  RegisteredFileType& operator=(const RegisteredFileType&) = delete;
  virtual ~RegisteredFileType();

  const Text& Key() const { return key_; }
  const Text& Category() const { return category_; }
  const Text& Extension() const { return extension_; }
  bool Registered() const { return registered_; }

  // Creates the document object of this file type for `owner`; the base creates nothing.
  virtual std::unique_ptr<Viewable> Create(Viewable* owner, const Text& text);

 private:
  Text key_;
  Text category_;
  Text extension_;
  bool registered_ = false;
};

// The registered file type of that key, or null.
RegisteredFileType* GetRegisteredFileType(std::string_view key);
// Every registered file type, in registration order.
std::vector<RegisteredFileType*> RegisteredFileTypes();

}  // namespace vexor
