#include "framework/var_description.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string>

#include "framework/binary_file.h"
#include "framework/viewable.h"

namespace vexor {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Quotes a piece of input for a message, shortened and with control bytes shown as '?'.
std::string Quote(std::string_view s) {
  constexpr std::size_t kMax = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  if (s.size() > kMax) out += "...";
  out += '"';
  return out;
}

// Reads the object name that starts after the "(" at `open` in `text`. On success `close` is the position
// of the closing ")" and `name` the name with its escapes undone.
bool ReadObjectName(std::string_view text, std::size_t open, std::size_t& close, std::string& name,
                    std::string& error) {
  name.clear();
  int depth = 0;
  for (std::size_t pos = open + 1; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '\\') {
      if (pos + 1 >= text.size()) break;
      name += text[++pos];
      continue;
    }
    if (c == ')') {
      if (depth == 0) {
        close = pos;
        return true;
      }
      --depth;
    } else if (c == '(') {
      ++depth;
    }
    name += c;
  }
  error = "unterminated object name in " + Quote(text.substr(open > 40 ? open - 40 : 0));
  return false;
}

// A copy of `text` in which every character of an object name (from its "(" to its ")") is '#', so that
// the ':' and '/' of names do not count as separators. Fails for an unterminated name.
bool ShadowObjectNames(std::string_view text, std::string& shadow, std::string& error) {
  shadow.assign(text);
  std::size_t pos = text.find('(');
  while (pos != std::string_view::npos) {
    std::size_t close = 0;
    std::string name;
    if (!ReadObjectName(text, pos, close, name, error)) return false;
    for (std::size_t i = pos; i <= close; ++i) shadow[i] = '#';
    pos = text.find('(', close + 1);
  }
  return true;
}

// Parses one "Name[.offset...][(object name)]" element. An empty element is allowed only where
// `allow_empty` is set.
bool ParsePart(std::string_view text, bool allow_empty, MonikerPart& part, std::string& error) {
  part = MonikerPart();
  if (text.empty()) {
    if (allow_empty) return true;
    error = "empty attachment in the object path";
    return false;
  }
  std::size_t pos = 0;
  if (!IsNameStart(text[0])) {
    error = "a class name must start with a letter: " + Quote(text);
    return false;
  }
  while (pos < text.size() && IsNameChar(text[pos])) ++pos;
  part.SetName(Text(text.substr(0, pos)));
  int n = 0;
  while (pos < text.size()) {
    if (text[pos] == '(') {
      std::size_t close = 0;
      std::string object_name;
      if (!ReadObjectName(text, pos, close, object_name, error)) return false;
      if (close + 1 != text.size()) {
        error = "unexpected text after the object name in " + Quote(text);
        return false;
      }
      part.SetObjectName(Text(std::move(object_name)));
      return true;
    }
    if (text[pos] != '.') {
      error = "unexpected character '" + std::string(1, text[pos]) + "' in " + Quote(text);
      if (static_cast<unsigned char>(text[pos]) < 0x20) error = "control character in " + Quote(text);
      return false;
    }
    ++pos;
    if (n >= MonikerPart::kMaxOffsets) {
      error = "more than a number and three indexes in " + Quote(text);
      return false;
    }
    std::size_t end = text.find_first_of(".(", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view field = text.substr(pos, end - pos);
    if (field == "[]") {
      part.SetOffset(n, VarDescription::kRunningOffset);
    } else {
      if (field.empty()) {
        error = "empty number or index in " + Quote(text);
        return false;
      }
      std::size_t digits_from = field[0] == '-' ? 1 : 0;
      if (digits_from == field.size()) {
        error = "index \"-\" is not a number in " + Quote(text);
        return false;
      }
      for (std::size_t i = digits_from; i < field.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(field[i]))) {
          error = "index " + Quote(field) + " is neither an integer nor \"[]\"";
          return false;
        }
      }
      int value = 0;
      auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (ec != std::errc() || ptr != field.data() + field.size()) {
        error = "index " + Quote(field) + " is out of range";
        return false;
      }
      if (value == VarDescription::kNoOffset || value == VarDescription::kRunningOffset) {
        error = "index " + Quote(field) + " is a reserved value";
        return false;
      }
      part.SetOffset(n, value);
    }
    ++n;
    pos = end;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// MonikerPart

int MonikerPart::Offset(int i) const {
  if (i < 0 || i >= n_offsets_) return VarDescription::kNoOffset;
  if (flexible_[i] && !filled_[i]) return VarDescription::kRunningOffset;
  return values_[i];
}

bool MonikerPart::SetOffset(int i, int value) {
  if (i < 0 || i >= kMaxOffsets) return false;
  if (value == VarDescription::kNoOffset) {
    if (i < n_offsets_) n_offsets_ = i;
    for (int k = i; k < kMaxOffsets; ++k) {
      values_[k] = 0;
      flexible_[k] = filled_[k] = false;
    }
    return true;
  }
  for (int k = n_offsets_; k < i; ++k) {
    values_[k] = 0;
    flexible_[k] = filled_[k] = false;
  }
  if (n_offsets_ <= i) n_offsets_ = i + 1;
  if (value == VarDescription::kRunningOffset) {
    values_[i] = 0;
    flexible_[i] = true;
    filled_[i] = false;
  } else {
    values_[i] = value;
    flexible_[i] = false;
    filled_[i] = false;
  }
  return true;
}

int MonikerPart::NFlexible() const {
  int n = 0;
  for (int i = 0; i < n_offsets_; ++i) n += flexible_[i] ? 1 : 0;
  return n;
}

void MonikerPart::FillRunning(const std::vector<int>& values) {
  std::size_t next = 0;
  for (int i = 0; i < n_offsets_ && next < values.size(); ++i) {
    if (!flexible_[i]) continue;
    values_[i] = values[next++];
    filled_[i] = true;
  }
}

void MonikerPart::ClearRunning() {
  for (int i = 0; i < n_offsets_; ++i) {
    if (flexible_[i]) {
      values_[i] = 0;
      filled_[i] = false;
    }
  }
}

Text MonikerPart::ToText(bool filled) const {
  std::string out = name_.str();
  for (int i = 0; i < n_offsets_; ++i) {
    out += '.';
    if (flexible_[i] && !(filled && filled_[i])) {
      out += "[]";
    } else {
      out += std::to_string(values_[i]);
    }
  }
  if (has_object_name_) {
    out += '(';
    out += EscapeObjectName(object_name_.str()).str();
    out += ')';
  }
  return Text(std::move(out));
}

Text MonikerPart::EscapeObjectName(std::string_view name) {
  int depth = 0;
  bool balanced = true;
  for (char c : name) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) balanced = false;
  }
  balanced = balanced && depth == 0;
  std::string out;
  out.reserve(name.size() + 2);
  for (char c : name) {
    if (c == '\\' || (!balanced && (c == '(' || c == ')'))) out += '\\';
    out += c;
  }
  return Text(std::move(out));
}

bool MonikerPart::operator==(const MonikerPart& other) const {
  if (!EqualNoCase(name_.str(), other.name_.str()) || n_offsets_ != other.n_offsets_) return false;
  if (has_object_name_ != other.has_object_name_ ||
      !EqualNoCase(object_name_.str(), other.object_name_.str()))
    return false;
  for (int i = 0; i < n_offsets_; ++i) {
    if (flexible_[i] != other.flexible_[i]) return false;
    if (!flexible_[i] && values_[i] != other.values_[i]) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// VarDescription

VarDescription::VarDescription(std::string_view moniker, int /*flags*/) { Parse(moniker); }

VarDescription::VarDescription(VariableType type, int number, int index1, int index2, int index3) {
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(type);
  if (!info) return;  // no class to name: the empty description
  variable_.SetName(Text(info->name));
  type_ = type;
  leading_colon_ = true;
  const int offsets[] = {number, index1, index2, index3};
  for (int i = 0; i < MonikerPart::kMaxOffsets; ++i) {
    if (offsets[i] == kNoOffset) break;
    variable_.SetOffset(i, offsets[i]);
  }
}

bool VarDescription::Parse(std::string_view moniker) {
  *this = VarDescription();
  std::string error;
  std::string_view rest = moniker;
  VarDescription out;
  if (!rest.empty() && rest.front() == '/') {
    out.absolute_ = true;
    rest.remove_prefix(1);
  }
  // Separators are looked for outside object names only: in a copy with the names blanked out.
  std::string shadow_text;
  if (!ShadowObjectNames(rest, shadow_text, error)) {
    parse_error_ = Text("invalid moniker " + Quote(moniker) + ": " + error);
    return false;
  }
  const std::string_view shadow_rest = shadow_text;
  // The variable part follows the last ':'; without a ':' the text is a variable part alone, or an object
  // path when it has a '/'.
  std::string_view object_text;
  std::string_view object_shadow;
  std::string_view variable_text;
  const std::size_t last_colon = shadow_rest.rfind(':');
  if (last_colon != std::string_view::npos) {
    object_text = rest.substr(0, last_colon);
    object_shadow = shadow_rest.substr(0, last_colon);
    variable_text = rest.substr(last_colon + 1);
    if (object_text.empty()) {
      out.leading_colon_ = true;
    } else {
      out.has_colon_ = true;
      if (object_text.front() == ':') {
        out.leading_colon_ = true;
        object_text.remove_prefix(1);
        object_shadow.remove_prefix(1);
      }
      if (!object_text.empty() && object_text.back() == ':') {
        out.doubled_colon_ = true;
        object_text.remove_suffix(1);
        object_shadow.remove_suffix(1);
      }
      if (object_text.empty()) error = "a doubled colon needs an object path before it";
    }
    if (error.empty() && shadow_rest.substr(last_colon + 1).find('/') != std::string_view::npos) {
      error = "the variable part " + Quote(variable_text) + " may not contain '/'";
    }
  } else if (shadow_rest.find('/') != std::string_view::npos) {
    object_text = rest;
    object_shadow = shadow_rest;
  } else {
    variable_text = rest;
  }
  // The object path: elements separated by '/' or ':'.
  if (error.empty() && !object_text.empty()) {
    std::size_t pos = 0;
    char separator = '/';
    while (error.empty()) {
      const std::size_t next = object_shadow.find_first_of("/:", pos);
      std::string_view element =
          object_text.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
      MonikerPart part;
      if (!ParsePart(element, false, part, error)) break;
      out.path_.push_back(std::move(part));
      out.separators_.push_back(separator);
      if (next == std::string_view::npos) break;
      separator = object_text[next];
      pos = next + 1;
    }
  }
  if (error.empty()) ParsePart(variable_text, true, out.variable_, error);
  if (!error.empty()) {
    parse_error_ = Text("invalid moniker " + Quote(moniker) + ": " + error);
    return false;
  }
  *this = std::move(out);
  ResolveType();
  return true;
}

void VarDescription::ResolveType() {
  type_ = variable_.Name().IsEmpty() ? kUnknownVariableType : GetVarTypeFromVarName(variable_.Name().str());
}

int VarDescription::VarDescType() const {
  if (!path_.empty()) return kKindObject;
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(type_);
  if (!info) return kKindReal;
  switch (info->kind) {
    case VarKind::kText:
      return kKindText;
    case VarKind::kObject:
      return kKindObject;
    case VarKind::kReal:
      break;
  }
  return kKindReal;
}

VarDescription VarDescription::GetVariablePart() const {
  VarDescription out;
  out.variable_ = variable_;
  out.type_ = type_;
  out.leading_colon_ = true;
  return out;
}

VarDescription VarDescription::GetRestOfPath() const {
  if (path_.empty()) return *this;
  if (path_.size() == 1) return GetVariablePart();
  VarDescription out = *this;
  out.absolute_ = false;
  out.leading_colon_ = false;
  out.path_.erase(out.path_.begin());
  out.separators_.erase(out.separators_.begin());
  out.has_colon_ = true;  // "B.2:" stays an object path even without a variable part
  return out;
}

VarDescription VarDescription::GetObjectPart() const {
  VarDescription out;
  out.absolute_ = absolute_;
  out.path_ = path_;
  out.separators_ = separators_;
  out.leading_colon_ = path_.empty() || leading_colon_;
  out.has_colon_ = !path_.empty();
  return out;
}

bool VarDescription::VariableIs(std::string_view name) const {
  return !variable_.Name().IsEmpty() && EqualNoCase(variable_.Name().str(), name);
}

bool VarDescription::SetOffset(int i, int value, bool /*rebuild*/) {
  // Offsets need a class to follow; a description without one stays as it is.
  if (variable_.Name().IsEmpty()) return false;
  if (!variable_.SetOffset(i, value)) return false;
  if (path_.empty()) {
    leading_colon_ = true;
  } else {
    has_colon_ = true;
  }
  return true;
}

bool VarDescription::SetVarType(VariableType type, int keep_offsets) {
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(type);
  if (!info) return false;
  if (path_.empty()) {
    leading_colon_ = true;
  } else {
    has_colon_ = true;
  }
  variable_.SetName(Text(info->name));
  if (!keep_offsets) variable_.SetOffset(0, kNoOffset);
  type_ = type;
  return true;
}

int VarDescription::NFlexDimensions() const {
  int n = variable_.NFlexible();
  for (const MonikerPart& part : path_) n += part.NFlexible();
  return n;
}

void VarDescription::FillRunning(const std::vector<int>& values) {
  // The object path's flexible indexes come first, then the variable part's.
  std::vector<int> rest = values;
  for (MonikerPart& part : path_) {
    const int n = part.NFlexible();
    if (n == 0) continue;
    part.FillRunning(rest);
    rest.erase(rest.begin(), rest.begin() + std::min<std::size_t>(rest.size(), static_cast<std::size_t>(n)));
  }
  variable_.FillRunning(rest);
}

void VarDescription::ClearRunningOffset() {
  for (MonikerPart& part : path_) part.ClearRunning();
  variable_.ClearRunning();
}

Text VarDescription::BuildMoniker(bool filled) const {
  std::string out;
  if (absolute_) out += '/';
  if (leading_colon_) out += ':';
  for (std::size_t i = 0; i < path_.size(); ++i) {
    if (i > 0) out += separators_[i];
    out += path_[i].ToText(filled).str();
  }
  if (!path_.empty() && (has_colon_ || !variable_.IsEmpty())) out += doubled_colon_ ? "::" : ":";
  out += variable_.ToText(filled).str();
  return Text(std::move(out));
}

Text VarDescription::GetMoniker() const { return BuildMoniker(false); }

Text VarDescription::GetFilledMoniker() const { return BuildMoniker(true); }

Text VarDescription::GetVarName(int type_name, int with_offsets) const {
  std::string out = variable_.Name().str();
  if (type_name) {
    const VariableTypeInfo* info = pVarTypes->FindVarInfo(type_);
    if (info) out = info->name;
  }
  if (with_offsets) {
    std::string full = variable_.ToText(false).str();
    out += full.substr(variable_.Name().Length());
  }
  return Text(std::move(out));
}

bool VarDescription::IsEqual(const VarDescription& other, int mode) const {
  if (absolute_ != other.absolute_ || path_.size() != other.path_.size()) return false;
  for (std::size_t i = 0; i < path_.size(); ++i) {
    if (!(path_[i] == other.path_[i])) return false;
  }
  if (mode == 1) {
    if (!EqualNoCase(variable_.Name().str(), other.variable_.Name().str())) return false;
    if ((variable_.NOffsets() > 0) != (other.variable_.NOffsets() > 0)) return false;
    if (variable_.IsFlexible(0) != other.variable_.IsFlexible(0)) return false;
    return variable_.IsFlexible(0) || variable_.Offset(0) == other.variable_.Offset(0);
  }
  return variable_ == other.variable_;
}

bool VarDescription::GetPathDimensions(Viewable* object, DimInfo& dims) const {
  Viewable* current = object;
  for (const MonikerPart& part : path_) {
    if (!current) return false;
    VarDescription element;
    element.variable_ = part;
    element.leading_colon_ = true;
    element.ResolveType();
    if (part.NFlexible() > 0) {
      current->Dimensions(element, dims);
      return true;
    }
    current = current->AttachedObject(element);
  }
  if (!current || variable_.NFlexible() == 0) return false;
  current->Dimensions(GetVariablePart(), dims);
  return true;
}

bool VarDescription::Store(BinaryFile& file) const { return file.WriteText(GetMoniker().str()); }

bool VarDescription::Recall(BinaryFile& file) {
  *this = VarDescription();
  std::string text;
  if (!file.ReadText(text)) return false;
  VarDescription read;
  if (!read.Parse(text)) return file.Fail(read.ParseError().str());
  *this = std::move(read);
  return true;
}

}  // namespace vexor
