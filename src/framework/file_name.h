#pragma once

#include <string_view>

#include "framework/text.h"

namespace vexor {

// A file path split into folder, name and extension ("/a/b/case.vsc": folder "/a/b", name "case",
// extension "vsc"). The extension is the part after the last "." of the last path element, unless that
// "." is its first character (".profile" has no extension).
class FileName {
 public:
  FileName() = default;
  explicit FileName(std::string_view path) : path_(path) {}

  const Text& FullName() const { return path_; }
  // The name without folder and extension.
  Text Name() const;
  // The name with its extension, without the folder.
  Text NameWithExtension() const;
  // The extension without its ".", empty when there is none.
  Text Extension() const;
  // The folder without a trailing "/" ("/" for a file in the root), empty when the path has none.
  Text Folder() const;
  bool HasExtension() const { return !Extension().IsEmpty(); }

  // Replaces the extension (adds one when there is none); an empty extension removes it.
  void ChangeType(std::string_view extension);
  // Adds the extension only when the name has none.
  void SetDefaultType(std::string_view extension);

 private:
  std::size_t NameStart() const;
  std::size_t ExtensionDot() const;  // npos when there is no extension

  Text path_;
};

}  // namespace vexor
