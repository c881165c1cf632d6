#include "framework/text_conversions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "framework/empty.h"
#include "framework/questions.h"
#include "framework/var_description.h"
#include "framework/viewable.h"

namespace vexor {

locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c_locale;
}

CLocaleScope::CLocaleScope() : previous_(uselocale(CLocale())) {}

CLocaleScope::~CLocaleScope() { uselocale(previous_); }

Text NumToText(double value) {
  if (IsEmptyWithin10(value)) return Text(kEmptyText);
  return FormattedText("%.9g", value);
}

double TextToNumber(const Text& text) {
  if (text.IsEmpty() || text.EqualsNoCase(kEmptyText)) return kEmpty;
  return text.MakeReal();
}

int ConvertTextToEnum(const char* text, std::span<const EnumLabel> visible_entries) {
  if (text == nullptr) text = "";
  Text label(text);
  XMLUnescapeEntity(label);
  for (const EnumLabel& entry : visible_entries) {
    if (label.EqualsNoCase(entry.label)) return entry.value;
  }
  double number = TextToNumber(Text(text));
  if (std::isnan(number) || number >= 2147483647.0 || number <= -2147483648.0)
    return static_cast<int>(kEmpty);
  return static_cast<int>(number);
}

Text EnumValueToText(int value, std::span<const EnumLabel> visible_entries) {
  for (const EnumLabel& entry : visible_entries) {
    if (entry.value == value) {
      Text label(entry.label);
      XMLEscape(label);
      return label;
    }
  }
  return NumToText(value);
}

Viewable* ResolveMonikerTarget(Text& moniker, Viewable* object) {
  if (moniker.StartsWith(":")) return object;
  VarDescription desc;
  if (!desc.Parse(moniker.str()) || desc.AddressesSelf()) return object;
  Viewable* target = object ? object->AttachedObject(desc) : nullptr;
  moniker = desc.GetVariablePart().GetMoniker();
  return target ? target : object;
}

namespace {

struct LookupHolder {
  std::mutex mutex;
  EnumerationLookup lookup;
};

LookupHolder& Lookup() {
  static LookupHolder holder;
  return holder;
}

// The visible entries of the variable `moniker` of `object` (steps 1 and 2 of both conversions).
std::vector<EnumEntry> EntriesFor(Viewable* object, const char* moniker) {
  EnumerationLookup lookup;
  {
    LookupHolder& h = Lookup();
    std::lock_guard lock(h.mutex);
    lookup = h.lookup;
  }
  if (object == nullptr) return {};
  Text variable(moniker ? moniker : "");
  Viewable* target = ResolveMonikerTarget(variable, object);
  VarDescription desc;
  if (target == nullptr || !desc.Parse(variable.str())) return {};
  if (lookup) return lookup(target, desc);
  std::vector<EnumEntry> entries;
  if (!target->GetEnumInfo(desc, entries)) entries.clear();
  return entries;
}

std::vector<EnumLabel> Labels(const std::vector<EnumEntry>& entries) {
  std::vector<EnumLabel> labels;
  labels.reserve(entries.size());
  for (const EnumEntry& e : entries) labels.push_back({e.value, e.label.str()});
  return labels;
}

}  // namespace

void SetEnumerationLookup(EnumerationLookup lookup) {
  LookupHolder& h = Lookup();
  std::lock_guard lock(h.mutex);
  h.lookup = std::move(lookup);
}

int ConvertTextToEnum(const char* text, Viewable* object, const char* moniker) {
  std::vector<EnumEntry> entries = EntriesFor(object, moniker);
  return ConvertTextToEnum(text, Labels(entries));
}

Text EnumValueToText(int value, Viewable* object, const char* moniker) {
  std::vector<EnumEntry> entries = EntriesFor(object, moniker);
  return EnumValueToText(value, Labels(entries));
}

void XMLEscape(Text& text) {
  std::string_view in = text.str();
  if (in.size() > kMaxEscapeLength) {
    ErrorMsg("XMLNameTooLong");
    in = in.substr(0, kMaxEscapeLength);
  }
  std::string out;
  out.reserve(in.size() + 16);
  for (char ch : in) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
      case '\r':
        out += ch;
        break;
      default:
        if (c >= 0x20 && c <= 0x7E && c != '`') {
          out += ch;
        } else {
          out += '_';
        }
    }
  }
  text = Text(std::move(out));
}

void XMLUnescapeEntity(Text& text) {
  static constexpr struct {
    std::string_view entity;
    char character;
  } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
  for (const auto& e : kEntities) {
    if (text.EqualsNoCase(e.entity)) {
      text = Text(std::string(1, e.character));
      return;
    }
  }
}

void XMLElementName(Text& text) {
  std::string out;
  const std::string& in = text.str();
  out.reserve(in.size() + 1);
  for (std::size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    bool ascii_alnum = c < 0x80 && std::isalnum(c);
    if (i == 0 && c >= '0' && c <= '9') {
      out += '_';
      out += static_cast<char>(c);
    } else if (ascii_alnum || c == '_') {
      out += static_cast<char>(c);
    } else if ((c == '-' || c == '.') && i > 0) {
      out += static_cast<char>(c);
    } else {
      out += '_';
    }
  }
  text = Text(std::move(out));
}

void XMLElementNameRestore(Text& text) {
  const std::string& s = text.str();
  if (s.size() >= 2 && s[0] == '_' && s[1] >= '0' && s[1] <= '9') text = Text(s.substr(1));
}

}  // namespace vexor
