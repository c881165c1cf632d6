#include "framework/messages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "framework/paths.h"
#include "framework/trace.h"

namespace vexor {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  unsigned min = 0;
  unsigned cp = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Checks a line: valid UTF-8 and no control character other than a tab. Empty when good.
std::string CheckLineBytes(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return "control character in the line";
    std::size_t n = Utf8Length(line, i);
    if (n == 0) return "the line is not valid UTF-8";
    i += n;
  }
  return {};
}

// Decodes the text part of a line (quotes and escapes). Empty `error` when good.
std::string DecodeText(std::string_view raw, std::string& error) {
  std::string_view body = Trim(raw);
  if (body.size() >= 2 && body.front() == '"' && body.back() == '"') {
    body = body.substr(1, body.size() - 2);
  } else if (!body.empty() && body.front() == '"') {
    error = "the text opens a quote that is not closed";
    return {};
  }
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= body.size()) {
      error = "the text ends with a lone backslash";
      return {};
    }
    char e = body[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      default:
        error = std::string("unknown escape \\") + e;
        return {};
    }
  }
  return out;
}

std::string Describe(std::string_view source, std::size_t line_number, const std::string& reason) {
  return std::string(source) + ":" + std::to_string(line_number) + ": " + reason;
}

}  // namespace

std::size_t MessageTable::Parse(std::string_view content, std::string_view source, std::vector<Text>* errors) {
  std::size_t added = 0;
  std::size_t line_number = 0;
  std::size_t pos = 0;
  if (content.starts_with("\xEF\xBB\xBF")) pos = 3;  // a byte-order mark
  auto report = [&](const std::string& reason) {
    if (errors) errors->push_back(Text(Describe(source, line_number, reason)));
  };
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string bad = CheckLineBytes(line);
    if (!bad.empty()) {
      report(bad);
      continue;
    }
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    std::size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) {
      report("expected \"Key = text\"");
      continue;
    }
    std::string_view key = Trim(trimmed.substr(0, eq));
    if (key.empty()) {
      report("the key is empty");
      continue;
    }
    if (key.size() > kMaxMessageKeyLength) {
      report("the key is longer than " + std::to_string(kMaxMessageKeyLength) + " bytes");
      continue;
    }
    if (std::any_of(key.begin(), key.end(), [](char c) { return IsBlank(c); })) {
      report("the key \"" + std::string(key) + "\" contains a blank");
      continue;
    }
    std::string error;
    std::string text = DecodeText(trimmed.substr(eq + 1), error);
    if (!error.empty()) {
      report(error);
      continue;
    }
    if (text.size() > kMaxMessageTextLength) {
      report("the text is longer than " + std::to_string(kMaxMessageTextLength) + " bytes");
      continue;
    }
    if (texts_.contains(key)) {
      report("the key \"" + std::string(key) + "\" is defined twice; the first text is kept");
      continue;
    }
    texts_.emplace(std::string(key), Text(std::move(text)));
    ++added;
  }
  return added;
}

bool MessageTable::LoadFile(const Text& path, std::vector<Text>* errors) {
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) {
    if (errors) errors->push_back(Text(path.str() + ": cannot be read"));
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    if (errors) errors->push_back(Text(path.str() + ": read error"));
    return false;
  }
  Parse(buffer.str(), path.str(), errors);
  return true;
}

const Text* MessageTable::Find(std::string_view key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? nullptr : &it->second;
}

void MessageTable::Set(std::string_view key, std::string_view text) {
  texts_.insert_or_assign(std::string(key), Text(text));
}

namespace {

struct GlobalMessages {
  std::mutex mutex;
  bool loaded = false;
  MessageTable table;
  std::vector<Text> errors;
};

GlobalMessages& Global() {
  static GlobalMessages g;
  return g;
}

// Reads every *.msg file of the folder into a new table. False when the folder cannot be listed.
bool ReadFolder(const Text& folder, MessageTable& table, std::vector<Text>& errors) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  std::filesystem::directory_iterator it(folder.str(), ec);
  if (ec) {
    errors.push_back(Text(folder.str() + ": the message folder cannot be read (" + ec.message() + ")"));
    return false;
  }
  for (const auto& entry : it) {
    if (entry.path().extension() == ".msg" && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) table.LoadFile(Text(f.string()), &errors);
  return true;
}

// Loads the default folder on first use; the caller holds the mutex. Returns the errors to trace.
std::vector<Text> EnsureLoaded(GlobalMessages& g) {
  if (g.loaded) return {};
  g.loaded = true;
  ReadFolder(DataPath("messages"), g.table, g.errors);
  return g.errors;
}

void TraceLoadErrors(const std::vector<Text>& errors) {
  for (const Text& e : errors) TraceWarning("Message table: " + e.str());
}

}  // namespace

bool LoadMessages(const Text& folder) {
  MessageTable table;
  std::vector<Text> errors;
  bool ok = ReadFolder(folder, table, errors);
  {
    GlobalMessages& g = Global();
    std::lock_guard lock(g.mutex);
    g.table = std::move(table);
    g.errors = errors;
    g.loaded = true;
  }
  TraceLoadErrors(errors);
  return ok;
}

std::vector<Text> MessageLoadErrors() {
  GlobalMessages& g = Global();
  std::vector<Text> to_trace;
  std::vector<Text> result;
  {
    std::lock_guard lock(g.mutex);
    to_trace = EnsureLoaded(g);
    result = g.errors;
  }
  TraceLoadErrors(to_trace);
  return result;
}

std::size_t MessageCount() {
  GlobalMessages& g = Global();
  std::vector<Text> to_trace;
  std::size_t n = 0;
  {
    std::lock_guard lock(g.mutex);
    to_trace = EnsureLoaded(g);
    n = g.table.Size();
  }
  TraceLoadErrors(to_trace);
  return n;
}

void SetMessageText(std::string_view key, std::string_view text) {
  GlobalMessages& g = Global();
  std::vector<Text> to_trace;
  {
    std::lock_guard lock(g.mutex);
    to_trace = EnsureLoaded(g);
    g.table.Set(key, text);
  }
  TraceLoadErrors(to_trace);
}

Text FindString(std::string_view key) {
  GlobalMessages& g = Global();
  std::vector<Text> to_trace;
  Text result;
  {
    std::lock_guard lock(g.mutex);
    to_trace = EnsureLoaded(g);
    const Text* text = g.table.Find(key);
    result = text ? *text : Text(key);
  }
  TraceLoadErrors(to_trace);
  return result;
}

}  // namespace vexor
