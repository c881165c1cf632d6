#include "framework/text_file.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace vexor {

bool GenericFile::Exists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(path), ec);
}

TextFile::TextFile(std::string_view name, std::string_view default_extension) : file_name_(name) {
  file_name_.SetDefaultType(default_extension);
}

bool TextFile::Create() { return Open(false); }

bool TextFile::Open(bool append) {
  Close();
  out_.open(Path().str(), append ? (std::ios::out | std::ios::app) : (std::ios::out | std::ios::trunc));
  return out_.is_open();
}

bool TextFile::OpenForReading() {
  Close();
  in_.open(Path().str(), std::ios::in | std::ios::binary);
  return in_.is_open();
}

bool TextFile::PutText(std::string_view text, bool add_newline) {
  if (!out_.is_open()) return false;
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (add_newline) out_.put('\n');
  return static_cast<bool>(out_);
}

bool TextFile::ReadLine(Text& line) {
  if (!in_.is_open()) return false;
  std::string s;
  if (!std::getline(in_, s)) return false;
  if (!s.empty() && s.back() == '\r') s.pop_back();
  line = Text(std::move(s));
  return true;
}

bool TextFile::Close() {
  bool ok = true;
  if (out_.is_open()) {
    out_.flush();
    ok = static_cast<bool>(out_);
    out_.close();
    ok = ok && !out_.fail();
  }
  if (in_.is_open()) in_.close();
  return ok;
}

}  // namespace vexor
