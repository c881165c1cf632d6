#pragma once

#include <locale.h>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "framework/enum_entry.h"
#include "framework/text.h"

namespace vexor {

class Viewable;
class VarDescription;

// The C locale as a locale object (for strtod_l and friends); created once, never freed.
locale_t CLocale();

// Makes the calling thread use the C locale until the scope ends, whatever the process locale is, so
// that numbers are written and read with a point as decimal separator.
class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

// The text form of the empty value.
inline constexpr std::string_view kEmptyText = "FEMPTY";

// "FEMPTY" for the empty value (and anything within 1e-10 of it), else the number with "%.9g" in the
// C locale.
Text NumToText(double value);

// The empty value for an empty text or "FEMPTY" (any letter case), else Text::MakeReal of the text
// (which gives the empty value for a text that is not a number).
double TextToNumber(const Text& text);
inline double TextToNum(const Text& text) { return TextToNumber(text); }

// One visible entry of an enumeration: its value and its label.
struct EnumLabel {
  int value;
  std::string_view label;
};

// The value of the first visible entry whose label equals the text (ignoring case) after the text has
// passed XMLUnescapeEntity; without a match, TextToNumber of the text truncated to an int.
int ConvertTextToEnum(const char* text, std::span<const EnumLabel> visible_entries);

// The XML-escaped label of the first visible entry with that value; without one, NumToText(value).
Text EnumValueToText(int value, std::span<const EnumLabel> visible_entries);
inline Text EnumToText(int value, std::span<const EnumLabel> visible_entries) {
  return EnumValueToText(value, visible_entries);
}

// The object a moniker addresses, seen from `object`: a moniker beginning with ":" (or one without an
// object path) addresses `object` itself and stays as it is; otherwise the target is the object's
// AttachedObject for the description and the moniker becomes its variable part (":Pressure.501.0"). A
// target that cannot be found falls back to `object` (which may be null).
Viewable* ResolveMonikerTarget(Text& moniker, Viewable* object);

// Gives the visible entries (entry count less hidden ones, in order) of the enumeration of the variable
// `desc` of `object`; empty when the variable has no enumeration. Without a lookup set (or after setting
// an empty one) the object itself is asked (Viewable::GetEnumInfo); a lookup replaces that, for example in
// a test.
using EnumerationLookup = std::function<std::vector<EnumEntry>(Viewable* object, const VarDescription& desc)>;
void SetEnumerationLookup(EnumerationLookup lookup);

// ConvertTextToEnum and EnumValueToText for the variable `moniker` of `object`: the target and variable
// are found with ResolveMonikerTarget, the entries with the enumeration lookup.
int ConvertTextToEnum(const char* text, Viewable* object, const char* moniker);
Text EnumValueToText(int value, Viewable* object, const char* moniker);
inline Text EnumToText(int value, Viewable* object, const char* moniker) {
  return EnumValueToText(value, object, moniker);
}

// Longest text XMLEscape works on; a longer text is cut after the error "XMLNameTooLong".
inline constexpr std::size_t kMaxEscapeLength = 65535;

// Escapes in place: < > & ' " become entities; printable ASCII (except the backquote), line feed and
// carriage return pass; every other byte becomes "_".
void XMLEscape(Text& text);

// A text that is exactly one of the five entities (any letter case) becomes its character.
void XMLUnescapeEntity(Text& text);

// Makes the text a legal element name in place: a leading digit gets "_" before it; letters, digits and
// "_" stay; "-" and "." stay except first; every other character becomes "_".
void XMLElementName(Text& text);

// Undoes the digit mark of XMLElementName: "_" followed by a digit at the start loses the "_".
void XMLElementNameRestore(Text& text);

}  // namespace vexor
