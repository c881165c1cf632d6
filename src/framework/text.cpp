#include "framework/text.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "framework/text_conversions.h"
#include "framework/empty.h"

namespace vexor {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Widths and precisions above this are refused (written literally): they only serve to exhaust memory.
constexpr int kMaxFieldWidth = 4096;

struct Directive {
  std::string flags;
  int width = -1;       // -1: none
  int precision = -1;   // -1: none
  char conversion = 0;
};

// Formats one numeric value with snprintf (the caller holds the C locale).
std::string SnprintfOne(const std::string& spec, auto value) {
  char small[128];
  int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

std::string BuildSpec(const Directive& d, const char* length, char conversion) {
  std::string spec = "%";
  spec += d.flags;
  if (d.width >= 0) spec += std::to_string(d.width);
  if (d.precision >= 0) spec += "." + std::to_string(d.precision);
  spec += length;
  spec += conversion;
  return spec;
}

std::string Pad(std::string body, const Directive& d) {
  if (d.width < 0 || body.size() >= static_cast<std::size_t>(d.width)) return body;
  std::size_t fill = static_cast<std::size_t>(d.width) - body.size();
  if (d.flags.find('-') != std::string::npos) return body + std::string(fill, ' ');
  return std::string(fill, ' ') + body;
}

std::string FormatOne(const Directive& d, const FormatArg& arg) {
  switch (d.conversion) {
    case 'd':
    case 'i':
      return SnprintfOne(BuildSpec(d, "ll", 'd'), arg.AsInt());
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      return SnprintfOne(BuildSpec(d, "ll", d.conversion), arg.AsUInt());
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return SnprintfOne(BuildSpec(d, "", d.conversion), arg.AsReal());
    case 'c': {
      std::string body;
      if (arg.kind() == FormatArg::Kind::kText) {
        std::string t = arg.AsText();
        body = t.empty() ? std::string() : t.substr(0, 1);
      } else {
        body = std::string(1, static_cast<char>(arg.AsInt()));
      }
      return Pad(std::move(body), d);
    }
    case 's': {
      std::string body = arg.AsText();
      if (d.precision >= 0 && body.size() > static_cast<std::size_t>(d.precision)) {
        body.resize(static_cast<std::size_t>(d.precision));
      }
      return Pad(std::move(body), d);
    }
    case 'p':
      return Pad(SnprintfOne("%p", arg.AsPointer()), d);
    default:
      return {};
  }
}

}  // namespace

long long FormatArg::AsInt() const {
  switch (kind_) {
    case Kind::kInt:
      return i_;
    case Kind::kUInt:
      return static_cast<long long>(u_);
    case Kind::kReal:
      if (std::isnan(d_)) return 0;
      if (d_ >= 9.2e18) return std::numeric_limits<long long>::max();
      if (d_ <= -9.2e18) return std::numeric_limits<long long>::min();
      return static_cast<long long>(d_);
    case Kind::kText:
      return Text(s_).MakeLong();
    case Kind::kPointer:
      return static_cast<long long>(reinterpret_cast<std::uintptr_t>(p_));
  }
  return 0;
}

unsigned long long FormatArg::AsUInt() const {
  if (kind_ == Kind::kUInt) return u_;
  return static_cast<unsigned long long>(AsInt());
}

double FormatArg::AsReal() const {
  switch (kind_) {
    case Kind::kInt:
      return static_cast<double>(i_);
    case Kind::kUInt:
      return static_cast<double>(u_);
    case Kind::kReal:
      return d_;
    case Kind::kText:
      return Text(s_).MakeReal();
    case Kind::kPointer:
      return 0.0;
  }
  return 0.0;
}

std::string FormatArg::AsText() const {
  switch (kind_) {
    case Kind::kText:
      return std::string(s_);
    case Kind::kInt:
      return std::to_string(i_);
    case Kind::kUInt:
      return std::to_string(u_);
    case Kind::kReal: {
      CLocaleScope c_locale;
      return SnprintfOne("%.9g", d_);
    }
    case Kind::kPointer: {
      CLocaleScope c_locale;
      return SnprintfOne("%p", p_);
    }
  }
  return {};
}

std::string FormatTextV(std::string_view format, std::span<const FormatArg> args) {
  CLocaleScope c_locale;
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    std::size_t start = i;
    ++i;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Directive d;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
      if (d.flags.find(format[i]) == std::string::npos) d.flags += format[i];
      ++i;
    }
    bool bad = false;
    bool missing = false;
    auto read_number = [&](int& target) {
      if (i < format.size() && format[i] == '*') {
        ++i;
        if (next_arg < args.size()) {
          long long v = args[next_arg++].AsInt();
          if (v < 0 && &target == &d.width) {
            if (d.flags.find('-') == std::string::npos) d.flags += '-';
            v = -v;
          }
          if (v < 0) v = -1;  // a negative precision counts as none
          if (v > kMaxFieldWidth) bad = true;
          target = static_cast<int>(v > kMaxFieldWidth ? 0 : v);
        } else {
          missing = true;
        }
        return;
      }
      if (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        long long v = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
          v = v * 10 + (format[i] - '0');
          if (v > kMaxFieldWidth) bad = true;
          ++i;
        }
        target = bad ? 0 : static_cast<int>(v);
      }
    };
    read_number(d.width);
    if (i < format.size() && format[i] == '.') {
      ++i;
      d.precision = 0;
      read_number(d.precision);
    }
    while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos) ++i;
    if (i >= format.size()) {
      out.append(format.substr(start));
      break;
    }
    d.conversion = format[i];
    ++i;
    if (std::string_view("diuxXoeEfFgGaAcsp").find(d.conversion) == std::string_view::npos || bad) {
      out.append(format.substr(start, i - start));
      continue;
    }
    if (missing || next_arg >= args.size()) {
      out.append(format.substr(start, i - start));
      continue;
    }
    out += FormatOne(d, args[next_arg++]);
  }
  return out;
}

int Text::CompareNoCase(std::string_view other) const {
  std::size_t n = std::min(s_.size(), other.size());
  for (std::size_t k = 0; k < n; ++k) {
    unsigned char a = static_cast<unsigned char>(LowerAscii(s_[k]));
    unsigned char b = static_cast<unsigned char>(LowerAscii(other[k]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (s_.size() == other.size()) return 0;
  return s_.size() < other.size() ? -1 : 1;
}

Text Text::Token(int count) {
  std::size_t pos = 0;
  while (pos < s_.size() && IsSpace(s_[pos])) ++pos;
  std::size_t begin = pos;
  std::size_t end = pos;
  for (int k = 0; k < std::max(count, 1) && pos < s_.size(); ++k) {
    while (pos < s_.size() && IsSpace(s_[pos])) ++pos;
    if (pos >= s_.size()) break;
    while (pos < s_.size() && !IsSpace(s_[pos])) ++pos;
    end = pos;
  }
  Text token(s_.substr(begin, end - begin));
  while (end < s_.size() && IsSpace(s_[end])) ++end;
  s_.erase(0, end);
  return token;
}

namespace {

// Reads the whole text as a real in the C locale; false when it is not entirely a number.
bool ParseReal(const std::string& s, double& value) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  if (b == e) return false;
  std::string body = s.substr(b, e - b);
  // Only decimal notation: no hexadecimal, infinity or NaN texts.
  for (char c : body) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) return false;
  }
  char* end_ptr = nullptr;
  errno = 0;
  double v = strtod_l(body.c_str(), &end_ptr, CLocale());
  if (end_ptr != body.c_str() + body.size()) return false;
  if (std::isnan(v) || std::isinf(v)) return false;
  value = v;
  return true;
}

}  // namespace

double Text::MakeReal() const {
  double v = 0.0;
  return ParseReal(s_, v) ? v : kEmpty;
}

long Text::MakeLong() const {
  double v = 0.0;
  if (!ParseReal(s_, v)) return static_cast<long>(kEmpty);
  if (v >= static_cast<double>(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
  if (v <= static_cast<double>(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
  return static_cast<long>(v);
}

bool Text::IsNumber() const {
  double v = 0.0;
  return ParseReal(s_, v);
}

std::size_t Text::FindNoCase(std::string_view what, std::size_t from) const {
  if (what.empty()) return from <= s_.size() ? from : npos;
  if (what.size() > s_.size()) return npos;
  for (std::size_t k = from; k + what.size() <= s_.size(); ++k) {
    std::size_t m = 0;
    while (m < what.size() && LowerAscii(s_[k + m]) == LowerAscii(what[m])) ++m;
    if (m == what.size()) return k;
  }
  return npos;
}

Text Text::SubText(std::size_t pos, std::size_t length) const {
  if (pos >= s_.size()) return Text();
  return Text(s_.substr(pos, length));
}

Text Text::Upper() const {
  std::string r = s_;
  for (char& c : r) c = UpperAscii(c);
  return Text(std::move(r));
}

Text Text::Lower() const {
  std::string r = s_;
  for (char& c : r) c = LowerAscii(c);
  return Text(std::move(r));
}

Text& Text::TrimEndsOfWhitespace() {
  std::size_t b = 0;
  std::size_t e = s_.size();
  while (b < e && IsSpace(s_[b])) ++b;
  while (e > b && IsSpace(s_[e - 1])) --e;
  s_ = s_.substr(b, e - b);
  return *this;
}

}  // namespace vexor
