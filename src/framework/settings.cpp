#include "framework/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "framework/paths.h"
#include "framework/text_conversions.h"
#include "framework/trace.h"

namespace vexor {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Decodes a value: surrounding blanks dropped; a quoted value keeps its blanks and knows \" \\ \n \t.
bool DecodeValue(std::string_view raw, std::string& out, std::string& error) {
  std::string_view v = Trim(raw);
  out.clear();
  if (v.empty() || v.front() != '"') {
    out = std::string(v);
    return true;
  }
  if (v.size() < 2 || v.back() != '"') {
    error = "the value opens a quote that is not closed";
    return false;
  }
  v = v.substr(1, v.size() - 2);
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\') {
      if (v[i] == '"') {
        error = "a quote inside a quoted value must be written \\\"";
        return false;
      }
      out += v[i];
      continue;
    }
    if (i + 1 >= v.size()) {
      error = "the value ends with a lone backslash";
      return false;
    }
    switch (v[++i]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      default:
        error = std::string("unknown escape \\") + v[i];
        return false;
    }
  }
  return true;
}

// The value as written in a file: bare when that reads back the same, else quoted with escapes.
std::string EncodeValue(std::string_view value) {
  bool plain = !value.empty() && !IsBlank(value.front()) && !IsBlank(value.back()) && value.front() != '"';
  for (char c : value) {
    if (c == '\n' || c == '\t' || c == '\r') plain = false;
  }
  if (value.empty() || plain) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        break;  // a carriage return cannot be kept in a line-based file
      default:
        out += c;
    }
  }
  out += '"';
  return out;
}

std::string CheckBytes(std::string_view line) {
  for (char ch : line) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return "control character in the line";
  }
  return {};
}

}  // namespace

void SettingsStore::Parse(std::string_view content, std::string_view source, std::vector<Text>* errors) {
  lines_.clear();
  std::size_t line_number = 0;
  std::size_t pos = 0;
  byte_order_mark_ = content.starts_with("\xEF\xBB\xBF");
  if (byte_order_mark_) pos = 3;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    Line entry{std::string(line), {}, {}};  // kept as read, line-end carriage return included
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto report = [&](const std::string& reason) {
      if (errors) {
        errors->push_back(Text(std::string(source) + ":" + std::to_string(line_number) + ": " + reason));
      }
    };
    std::string_view trimmed = Trim(line);
    std::string bad = CheckBytes(line);
    if (!bad.empty()) {
      report(bad);
    } else if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';') {
      // comment or blank line
    } else if (trimmed.front() == '[') {
      report("sections are not used; the line is ignored");
    } else if (std::size_t eq = trimmed.find('='); eq == std::string_view::npos) {
      report("expected \"Key = value\"");
    } else {
      std::string_view key = Trim(trimmed.substr(0, eq));
      std::string value;
      std::string error;
      if (key.empty()) {
        report("the key is empty");
      } else if (key.size() > kMaxSettingKeyLength) {
        report("the key is longer than " + std::to_string(kMaxSettingKeyLength) + " bytes");
      } else if (std::any_of(key.begin(), key.end(), IsBlank)) {
        report("the key \"" + std::string(key) + "\" contains a blank");
      } else if (!DecodeValue(trimmed.substr(eq + 1), value, error)) {
        report(error);
      } else if (value.size() > kMaxSettingValueLength) {
        report("the value is longer than " + std::to_string(kMaxSettingValueLength) + " bytes");
      } else if (Get(key)) {
        report("the key \"" + std::string(key) + "\" is set twice; the first value is used");
      } else {
        entry.key = std::string(key);
        entry.value = std::move(value);
      }
    }
    lines_.push_back(std::move(entry));
  }
}

bool SettingsStore::LoadFile(const Text& path, std::vector<Text>* errors) {
  lines_.clear();
  byte_order_mark_ = false;
  std::error_code ec;
  if (!std::filesystem::exists(path.str(), ec)) return true;
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) {
    if (errors) errors->push_back(Text(path.str() + ": cannot be read"));
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  Parse(buffer.str(), path.str(), errors);
  return true;
}

std::optional<Text> SettingsStore::Get(std::string_view key) const {
  for (const Line& line : lines_) {
    if (!line.key.empty() && line.key == key) return Text(line.value);
  }
  return std::nullopt;
}

void SettingsStore::Set(std::string_view key, std::string_view value) {
  std::string raw = std::string(key) + " = " + EncodeValue(value);
  for (Line& line : lines_) {
    if (!line.key.empty() && line.key == key) {
      line.raw = std::move(raw);
      line.value = std::string(value);
      return;
    }
  }
  lines_.push_back({std::move(raw), std::string(key), std::string(value)});
}

bool SettingsStore::Remove(std::string_view key) {
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (!it->key.empty() && it->key == key) {
      lines_.erase(it);
      return true;
    }
  }
  return false;
}

std::size_t SettingsStore::Size() const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return !l.key.empty(); }));
}

std::string SettingsStore::Serialize() const {
  std::string out = byte_order_mark_ ? "\xEF\xBB\xBF" : "";
  for (const Line& line : lines_) {
    out += line.raw;
    out += '\n';
  }
  return out;
}

bool SettingsStore::StoreFile(const Text& path, Text* error) const {
  auto fail = [&](const std::string& what) {
    if (error) *error = Text(path.str() + ": " + what);
    return false;
  };
  std::filesystem::path target(path.str());
  std::filesystem::path folder = target.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
      std::filesystem::create_directories(folder, ec);
      if (ec) return fail("cannot create the folder (" + ec.message() + ")");
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
  }
  std::string pattern = target.string() + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return fail(std::string("cannot create a temporary file (") + std::strerror(errno) + ")");
  std::string content = Serialize();
  const char* p = content.data();
  std::size_t left = content.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (!ok || std::rename(name.data(), target.c_str()) != 0) {
    std::string why = std::strerror(errno);
    unlink(name.data());
    return fail("cannot write the settings (" + why + ")");
  }
  return true;
}

namespace {

struct GlobalSettings {
  std::mutex mutex;
  bool loaded = false;
  Text override_path;
  Text user_path;
  SettingsStore user;
  SettingsStore defaults;
  std::vector<Text> errors;
};

GlobalSettings& Global() {
  static GlobalSettings g;
  return g;
}

Text ResolvePath(const GlobalSettings& g) {
  if (!g.override_path.IsEmpty()) return g.override_path;
  if (const char* env = std::getenv("VEXOR_SETTINGS"); env && *env) return Text(env);
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') {
    return Text(std::string(xdg) + "/vexor/settings.ini");
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return Text(std::string(home) + "/.config/vexor/settings.ini");
  }
  return Text();
}

// Reads both files on first use; the caller holds the mutex. Returns the problems to trace.
std::vector<Text> EnsureLoaded(GlobalSettings& g) {
  if (g.loaded) return {};
  g.loaded = true;
  g.errors.clear();
  g.defaults.LoadFile(DataPath("settings-defaults.ini"), &g.errors);
  g.user_path = ResolvePath(g);
  if (g.user_path.IsEmpty()) {
    g.user = SettingsStore();
  } else {
    g.user.LoadFile(g.user_path, &g.errors);
  }
  return g.errors;
}

void TraceProblems(const std::vector<Text>& problems) {
  for (const Text& p : problems) TraceWarning("Settings: " + p.str());
}

bool StoreLocked(GlobalSettings& g, Text& error) {
  if (g.user_path.IsEmpty()) {
    error = Text("no settings file: neither VEXOR_SETTINGS, XDG_CONFIG_HOME nor HOME is set");
    return false;
  }
  return g.user.StoreFile(g.user_path, &error);
}

}  // namespace

Text SettingsFilePath() {
  GlobalSettings& g = Global();
  std::lock_guard lock(g.mutex);
  return ResolvePath(g);
}

void SetSettingsFile(const Text& path) {
  GlobalSettings& g = Global();
  std::lock_guard lock(g.mutex);
  g.override_path = path;
  g.loaded = false;
}

void ReloadSettings() {
  GlobalSettings& g = Global();
  std::lock_guard lock(g.mutex);
  g.loaded = false;
}

std::vector<Text> SettingsErrors() {
  GlobalSettings& g = Global();
  std::vector<Text> problems;
  std::vector<Text> result;
  {
    std::lock_guard lock(g.mutex);
    problems = EnsureLoaded(g);
    result = g.errors;
  }
  TraceProblems(problems);
  return result;
}

std::optional<Text> FindSetting(std::string_view key) {
  GlobalSettings& g = Global();
  std::vector<Text> problems;
  std::optional<Text> value;
  {
    std::lock_guard lock(g.mutex);
    problems = EnsureLoaded(g);
    value = g.user.Get(key);
    if (!value) value = g.defaults.Get(key);
  }
  TraceProblems(problems);
  return value;
}

Text GetConfigString(std::string_view key, std::string_view default_value) {
  std::optional<Text> value = FindSetting(key);
  return value ? *value : Text(default_value);
}

double GetConfigReal(std::string_view key, double default_value) {
  std::optional<Text> value = FindSetting(key);
  if (!value) return default_value;
  Text v = *value;
  v.TrimEndsOfWhitespace();
  if (v.EqualsNoCase("true") || v.EqualsNoCase("yes") || v.EqualsNoCase("on")) return 1.0;
  if (v.EqualsNoCase("false") || v.EqualsNoCase("no") || v.EqualsNoCase("off")) return 0.0;
  if (v.EqualsNoCase(kEmptyText)) return TextToNumber(v);
  if (!v.IsNumber()) {
    TraceWarning("Settings: the value \"" + v.str() + "\" of \"" + std::string(key) +
                 "\" is not a number; the default is used");
    return default_value;
  }
  return v.MakeReal();
}

bool SetConfigString(std::string_view key, std::string_view value, bool store) {
  bool good_key = !key.empty() && key.size() <= kMaxSettingKeyLength && key.front() != '#' &&
                  key.front() != ';' && key.front() != '[' && key.front() != '"';
  for (char c : key) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == '=' || c == 0x7F) good_key = false;
  }
  bool good_value = value.size() <= kMaxSettingValueLength;
  for (char c : value) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7F) good_value = false;
  }
  if (!good_key || !good_value) {
    TraceWarning("Settings: the key \"" + std::string(key) + "\" or its value cannot be stored");
    return false;
  }
  GlobalSettings& g = Global();
  std::vector<Text> problems;
  Text error;
  bool ok = true;
  {
    std::lock_guard lock(g.mutex);
    problems = EnsureLoaded(g);
    g.user.Set(key, value);
    if (store) ok = StoreLocked(g, error);
  }
  TraceProblems(problems);
  if (!ok) TraceWarning("Settings: " + error.str());
  return ok;
}

bool SetConfigReal(std::string_view key, double value, bool store) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest text that reads back
  return SetConfigString(key, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), store);
}

bool StoreSettings() {
  GlobalSettings& g = Global();
  std::vector<Text> problems;
  Text error;
  bool ok = true;
  {
    std::lock_guard lock(g.mutex);
    problems = EnsureLoaded(g);
    ok = StoreLocked(g, error);
  }
  TraceProblems(problems);
  if (!ok) TraceWarning("Settings: " + error.str());
  return ok;
}

}  // namespace vexor
