#pragma once

#include <string>
#include <string_view>

namespace vexor {

// The engine's value string: a std::string with the operations the engine uses (case-insensitive
// comparison, tokens, printf-style formatting). Converts freely to and from std::string.
class Text {
 public:
  Text() = default;
  Text(const char* s) : s_(s ? s : "") {}                 // NOLINT(google-explicit-constructor)
  Text(std::string s) : s_(std::move(s)) {}               // NOLINT(google-explicit-constructor)
  Text(std::string_view s) : s_(s) {}                     // NOLINT(google-explicit-constructor)

  const std::string& str() const { return s_; }
  std::string& str() { return s_; }
  const char* c_str() const { return s_.c_str(); }
  std::size_t Length() const { return s_.size(); }
  bool IsEmpty() const { return s_.empty(); }
  operator std::string_view() const { return s_; }        // NOLINT(google-explicit-constructor)
  operator const std::string&() const { return s_; }      // NOLINT(google-explicit-constructor)

  friend bool operator==(const Text& a, const Text& b) { return a.s_ == b.s_; }
  friend bool operator==(const Text& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend auto operator<=>(const Text& a, const Text& b) { return a.s_ <=> b.s_; }
  Text& operator+=(std::string_view s) { s_ += s; return *this; }
  friend Text operator+(Text a, std::string_view b) { a.s_ += b; return a; }

 private:
  std::string s_;
};

}  // namespace vexor
