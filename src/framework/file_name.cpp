#include "framework/file_name.h"

namespace vexor {

std::size_t FileName::NameStart() const {
  std::size_t slash = path_.str().rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

std::size_t FileName::ExtensionDot() const {
  std::size_t start = NameStart();
  std::size_t dot = path_.str().rfind('.');
  if (dot == std::string::npos || dot <= start) return Text::npos;
  return dot;
}

Text FileName::Name() const {
  std::size_t start = NameStart();
  std::size_t dot = ExtensionDot();
  return path_.SubText(start, dot == Text::npos ? Text::npos : dot - start);
}

Text FileName::NameWithExtension() const { return path_.SubText(NameStart()); }

Text FileName::Extension() const {
  std::size_t dot = ExtensionDot();
  return dot == Text::npos ? Text() : path_.SubText(dot + 1);
}

Text FileName::Folder() const {
  std::size_t start = NameStart();
  if (start == 0) return Text();
  if (start == 1) return Text("/");
  return path_.SubText(0, start - 1);
}

void FileName::ChangeType(std::string_view extension) {
  std::size_t dot = ExtensionDot();
  std::string path = path_.str();
  if (dot != Text::npos) path.resize(dot);
  if (!extension.empty()) {
    if (extension.front() == '.') extension.remove_prefix(1);
    path += '.';
    path += extension;
  }
  path_ = Text(std::move(path));
}

void FileName::SetDefaultType(std::string_view extension) {
  if (ExtensionDot() == Text::npos) ChangeType(extension);
}

}  // namespace vexor
