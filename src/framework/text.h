#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vexor {

class Text;

// One argument of a printf-style format (FormattedText). Integers, reals, texts and pointers convert
// implicitly; an argument whose kind does not match its conversion is converted, never misread.
class FormatArg {
 public:
  enum class Kind { kInt, kUInt, kReal, kText, kPointer };

  template <typename T>
    requires(std::is_integral_v<T> && std::is_signed_v<T>)
  FormatArg(T v) : kind_(Kind::kInt), i_(v) {}  // NOLINT(google-explicit-constructor)
  template <typename T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T>)
  FormatArg(T v) : kind_(Kind::kUInt), u_(v) {}  // NOLINT(google-explicit-constructor)
  template <typename T>
    requires std::is_enum_v<T>
  FormatArg(T v) : kind_(Kind::kInt), i_(static_cast<long long>(v)) {}  // NOLINT(google-explicit-constructor)
  FormatArg(bool v) : kind_(Kind::kInt), i_(v ? 1 : 0) {}              // NOLINT(google-explicit-constructor)
  FormatArg(double v) : kind_(Kind::kReal), d_(v) {}                   // NOLINT(google-explicit-constructor)
  FormatArg(float v) : kind_(Kind::kReal), d_(v) {}                    // NOLINT(google-explicit-constructor)
  FormatArg(const char* s) : kind_(Kind::kText), s_(s ? s : "") {}     // NOLINT(google-explicit-constructor)
  FormatArg(std::string_view s) : kind_(Kind::kText), s_(s) {}         // NOLINT(google-explicit-constructor)
  FormatArg(const std::string& s) : kind_(Kind::kText), s_(s) {}       // NOLINT(google-explicit-constructor)
  FormatArg(const Text& s);                                            // NOLINT(google-explicit-constructor)
  FormatArg(const void* p) : kind_(Kind::kPointer), p_(p) {}           // NOLINT(google-explicit-constructor)

  Kind kind() const { return kind_; }
  long long AsInt() const;
  unsigned long long AsUInt() const;
  double AsReal() const;
  std::string AsText() const;
  const void* AsPointer() const { return kind_ == Kind::kPointer ? p_ : nullptr; }

 private:
  Kind kind_;
  long long i_ = 0;
  unsigned long long u_ = 0;
  double d_ = 0.0;
  std::string_view s_;
  const void* p_ = nullptr;
};

// Formats like printf ("%s", "%d", "%-14s", "%.9g", "%5.2f", "%x", "%c", "%%", "*" widths), always with
// the C locale (a point as decimal separator, whatever the process locale is). Length modifiers (h, l, ll,
// z, ...) are accepted and ignored. A directive without an argument is written out as it stands; a
// malformed directive is written literally.
std::string FormatTextV(std::string_view format, std::span<const FormatArg> args);

// The engine's value string: a std::string with the operations the engine uses (case-insensitive
// comparison, tokens, printf-style formatting). Converts freely to and from std::string.
class Text {
 public:
  static constexpr std::size_t npos = std::string::npos;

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

  // printf-style formatting in the C locale (see FormatTextV).
  template <typename... Args>
  static Text Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return Text(FormatTextV(format, {}));
    } else {
      const FormatArg list[] = {FormatArg(args)...};
      return Text(FormatTextV(format, list));
    }
  }

  // Case-insensitive comparison (ASCII letters): negative, zero or positive like strcmp.
  int CompareNoCase(std::string_view other) const;
  bool EqualsNoCase(std::string_view other) const { return CompareNoCase(other) == 0; }

  // Takes the first `count` whitespace-separated tokens off the front of this text and returns them (as
  // they stood, inner whitespace kept); this text keeps the rest, with its leading whitespace removed.
  // Returns an empty text when there is no token.
  Text Token(int count = 1);

  // The whole text (surrounding whitespace ignored) as a number, read in the C locale. Text that is not
  // entirely a number gives the empty value (kEmpty).
  double MakeReal() const;
  // The text as a whole number; a real is truncated towards zero. Not a number: -32767.
  long MakeLong() const;
  // True when the whole text (surrounding whitespace ignored) is a number.
  bool IsNumber() const;

  // Position of the first occurrence of `what` at or after `from`, or npos.
  std::size_t Find(std::string_view what, std::size_t from = 0) const { return s_.find(what, from); }
  // Position of the first occurrence of `what`, ignoring case, or npos.
  std::size_t FindNoCase(std::string_view what, std::size_t from = 0) const;
  // Position of the last occurrence of `what`, or npos.
  std::size_t FindLast(std::string_view what) const { return s_.rfind(what); }
  bool Contains(std::string_view what) const { return s_.find(what) != npos; }
  bool ContainsNoCase(std::string_view what) const { return FindNoCase(what) != npos; }
  bool StartsWith(std::string_view what) const { return s_.starts_with(what); }
  bool EndsWith(std::string_view what) const { return s_.ends_with(what); }

  // Up to `length` characters from `pos`; a position past the end gives an empty text.
  Text SubText(std::size_t pos, std::size_t length = npos) const;

  Text Upper() const;
  Text Lower() const;
  // Removes leading and trailing whitespace in place and returns this text.
  Text& TrimEndsOfWhitespace();

 private:
  std::string s_;
};

inline FormatArg::FormatArg(const Text& s) : kind_(Kind::kText), s_(s.str()) {}

// printf-style formatting in the C locale; the format is usually a message text (FindString).
template <typename... Args>
Text FormattedText(std::string_view format, const Args&... args) {
  return Text::Format(format, args...);
}

}  // namespace vexor
