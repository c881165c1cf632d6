#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "framework/text.h"

namespace vexor {

// A table of message texts by key. The file format is in docs/formats/messages.md: "Key = text" lines,
// "#" comments, escapes \n \t \\ in texts.
class MessageTable {
 public:
  // Adds the good lines of `content`; every bad line is described in `errors` as
  // "<source>:<line>: <reason>" and skipped. A key defined twice keeps its first text. Returns the number
  // of entries added.
  std::size_t Parse(std::string_view content, std::string_view source, std::vector<Text>* errors);
  // Reads a file with Parse. False (with a message in `errors`) when the file cannot be read.
  bool LoadFile(const Text& path, std::vector<Text>* errors);

  // The text of the key, or nullptr.
  const Text* Find(std::string_view key) const;
  void Set(std::string_view key, std::string_view text);
  std::size_t Size() const { return texts_.size(); }
  void Clear() { texts_.clear(); }

 private:
  std::map<std::string, Text, std::less<>> texts_;
};

// Longest key and text a table accepts (longer lines are reported as bad).
inline constexpr std::size_t kMaxMessageKeyLength = 256;
inline constexpr std::size_t kMaxMessageTextLength = 16384;

// The process's message table is read on first use from every "*.msg" file of DataDirectory()/messages
// (in name order). LoadMessages replaces it with the files of another folder; false when the folder
// cannot be read. Problems found while loading are kept (MessageLoadErrors) and written to the trace.
bool LoadMessages(const Text& folder);
std::vector<Text> MessageLoadErrors();
std::size_t MessageCount();

// Sets or replaces one text of the process's table (for tests and the host).
void SetMessageText(std::string_view key, std::string_view text);

// The text of the key; a missing key gives the key itself.
Text FindString(std::string_view key);

// FormattedText of the key's text (FindString) with the arguments.
template <typename... Args>
Text MessageText(std::string_view key, const Args&... args) {
  return FormattedText(FindString(key).str(), args...);
}

}  // namespace vexor
