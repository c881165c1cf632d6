// Message tables: any bytes are read without a crash; every line is either an entry or reported, and a
// table rebuilt from the entries read (written back in the file format) reads to the same entries; every
// text formats safely whatever arguments it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/messages.h"
#include "framework/text.h"

namespace {

std::string Encode(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  vexor::MessageTable table;
  std::vector<vexor::Text> errors;
  std::size_t added = table.Parse(content, "fuzz.msg", &errors);
  if (added != table.Size()) std::abort();
  std::size_t lines = 0;
  for (char c : content) lines += c == '\n' ? 1 : 0;
  if (errors.size() > lines + 1) std::abort();
  for (const vexor::Text& e : errors) {
    if (!e.StartsWith("fuzz.msg:")) std::abort();
  }
  // Rebuild: every key read must come back with the same text.
  std::string rebuilt = "# rebuilt\n";
  std::vector<std::string> keys;
  for (std::size_t i = 0, pos = 0; pos < content.size(); ++i) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    pos = end + 1;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key(line.substr(0, eq));
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.erase(0, 1);
    if (i == 0 && key.starts_with("\xEF\xBB\xBF")) key.erase(0, 3);  // the file's byte-order mark
    if (const vexor::Text* text = table.Find(key)) {
      rebuilt += key + " = " + Encode(text->str()) + "\n";
      keys.push_back(key);
    }
  }
  // Every text read is a format: formatting it with too few, mixed or no arguments never fails.
  for (const std::string& key : keys) {
    const vexor::Text* text = table.Find(key);
    (void)vexor::FormattedText(text->str());
    (void)vexor::FormattedText(text->str(), "x", 1, 2.5, -7LL, text->str());
  }
  vexor::MessageTable again;
  std::vector<vexor::Text> again_errors;
  again.Parse(rebuilt, "rebuilt.msg", &again_errors);
  for (const std::string& key : keys) {
    const vexor::Text* a = table.Find(key);
    const vexor::Text* b = again.Find(key);
    if (!a || !b || a->str() != b->str()) std::abort();
  }
  return 0;
}
