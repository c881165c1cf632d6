#pragma once

// Variable descriptions (monikers): the name under which an object's variable, text or attachment is
// addressed. A moniker has an optional leading "/" (start from the case), an optional object path (a chain
// of attachments "TypeName[.number[.index...]]" separated by "/"), and after a ":" the variable part
// "ClassName[.number[.index...]]":
//
//   ":Temperature.501.0"                        a variable of the object itself
//   "ExtraData.501"                             the same without the colon
//   "MaterialStream.500:Pressure.501.0"         a variable of the object attached as MaterialStream 500
//   "VexorCorrelation.305.3:ExtraData.550.1"    an attachment with an index
//   "RxnSet.400/Rxn.402.[]/Comp.500:Name"       a path of attachments (resolved one level at a time)
//   "/SepStage.300/Fluid.300:Temperature.300"   a path from the case
//   "SepStage.300/Fluid.300", "StreamEstimate.500:"  an object itself (empty variable part)
//   ":MaterialStream.300.[]"                    a whole array of attachments ("[]" is a flexible index)
//   "MwvEstFlowUnit", "View", "MyOwner/..."     name-only parts
//   ":Any"                                      the wildcard attachment definition
//   "StreamObject.400(Feed 1)"                  an object named by its name, after the offsets
//   "UnitOpObject.400(Mixer (2))/FlowSheetObject.400(Tee\(A):Pressure.501"
//                                               names in a path (the second name is "Tee(A")
//
// An object name stands in parentheses after the part's offsets (or right after its class name). It may
// hold any character, ":" and "/" included. Inside it, a backslash takes the next character as it is, and
// parentheses that are not escaped must balance: "(" opens, and ")" closes the innermost open one, the
// last closing the name. A name is written as it stands, with "\\" for each backslash, when its own
// parentheses balance; otherwise every "(" and ")" of it is written "\(" and "\)". Nothing may follow
// the closing parenthesis within the part.
//
// Also read, and written back as they were: ":" before an object path (":ControlValve.500:Percent.200"),
// ":" between attachments ("A.1:B.2:Pressure.501") and a doubled colon before the variable part
// ("SequenceEvent.100::Boolean.316"); they describe the same as the plain forms.
//
// Offset 0 is the variable number and offsets 1 to 3 are the indexes after it. Parsing is total: any input
// gives a description or a failure with a message.

#include <array>
#include <string_view>
#include <vector>

#include "framework/text.h"
#include "framework/variable_types.h"

namespace vexor {

class BinaryFile;
class DimInfo;
class Viewable;

// One "Name.number.index..." element of a moniker: an attachment of the object path or the variable part.
class MonikerPart {
 public:
  static constexpr int kMaxOffsets = 4;  // the number and up to three indexes

  MonikerPart() = default;
  explicit MonikerPart(Text name) : name_(std::move(name)) {}

  const Text& Name() const { return name_; }
  void SetName(Text name) { name_ = std::move(name); }
  bool IsEmpty() const { return name_.IsEmpty() && n_offsets_ == 0 && !has_object_name_; }

  // The object name written in parentheses after the offsets ("StreamObject.400(Feed)"). A part may name
  // an empty object name ("X.400()"), which differs from having none.
  bool HasObjectName() const { return has_object_name_; }
  const Text& ObjectName() const { return object_name_; }
  void SetObjectName(Text name) {
    object_name_ = std::move(name);
    has_object_name_ = true;
  }
  void ClearObjectName() {
    object_name_ = Text();
    has_object_name_ = false;
  }
  // The object name as a moniker writes it between its parentheses (escaped as described above).
  static Text EscapeObjectName(std::string_view name);

  // Number of offsets written (0 = name only, 1 = number, 2..4 = number and indexes).
  int NOffsets() const { return n_offsets_; }
  // The offset value: kNoOffset when absent, kRunningOffset for an unfilled flexible index, else the value
  // (for a flexible index, the value filled in by FillRunning).
  int Offset(int i) const;
  bool IsFlexible(int i) const { return i >= 0 && i < n_offsets_ && flexible_[i]; }
  // Sets offset i. kNoOffset removes it and the offsets after it; kRunningOffset makes it flexible; offsets
  // skipped over become 0. Returns false for an index outside 0..3.
  bool SetOffset(int i, int value);
  int NFlexible() const;
  // Fills the flexible indexes in order with the given values (missing values leave them unfilled).
  void FillRunning(const std::vector<int>& values);
  void ClearRunning();

  // The text of the part: "Name.500.0", "Name.300.[]", "Name.400(Feed)"; `filled` writes filled running
  // values instead of "[]".
  Text ToText(bool filled = false) const;

  // Class and object names compared without regard to case.
  bool operator==(const MonikerPart& other) const;

 private:
  Text name_;
  int n_offsets_ = 0;
  std::array<int, kMaxOffsets> values_{};
  std::array<bool, kMaxOffsets> flexible_{};
  std::array<bool, kMaxOffsets> filled_{};
  bool has_object_name_ = false;
  Text object_name_;
};

class VarDescription {
 public:
  // Offset value of an absent offset (the empty value as an integer).
  static constexpr int kNoOffset = -32767;
  // Offset value of a flexible ("[]") index that has not been filled.
  static constexpr int kRunningOffset = -32766;

  // Description kinds (`VarDescType`).
  static constexpr int kKindReal = 1;    // a real (numeric) variable of the owner; also the unset description
  static constexpr int kKindText = 2;    // a text variable of the owner
  static constexpr int kKindObject = 3;  // an attachment or object, or a variable reached through one

  // The empty description: no class, no attached-object type, no text.
  VarDescription() = default;
  // Parses the moniker; on failure the description is empty and ParseError() tells why. `flags` is kept
  // for callers that pass the framework's flag word; it has no effect.
  explicit VarDescription(std::string_view moniker, int flags = 0);
  // A description of the class of `type` (its name in the variable-type table), with the number and up to
  // three indexes; kNoOffset ends the list. A type the table does not know gives the empty description.
  explicit VarDescription(VariableType type, int number = kNoOffset, int index1 = kNoOffset,
                          int index2 = kNoOffset, int index3 = kNoOffset);

  VarDescription(const VarDescription&) = default;
  VarDescription& operator=(const VarDescription&) = default;
  VarDescription(VarDescription&&) = default;
  VarDescription& operator=(VarDescription&&) = default;

  // Parses `moniker` into this description. On failure returns false, leaves the description empty and
  // keeps a message in ParseError().
  bool Parse(std::string_view moniker);
  const Text& ParseError() const { return parse_error_; }

  bool IsEmpty() const { return path_.empty() && variable_.IsEmpty() && !absolute_ && !leading_colon_; }
  // The variable part as written after its ":" (empty for "StreamEstimate.500:" and
  // "SepStage.300/Fluid.300").
  bool HasVariablePart() const { return !variable_.IsEmpty(); }
  // 3 when the description has an object path (it reaches its variable, or the object itself, through an
  // attachment) or its class is an attachment or object type; otherwise 2 for a text class and 1 for a
  // real class, an unknown class and the unset description.
  int VarDescType() const;

  // --- the variable part
  const MonikerPart& VariablePart() const { return variable_; }
  // The variable part as a description of its own (no object path), e.g. ":Pressure.501.0".
  VarDescription GetVariablePart() const;
  // The variable class code; kUnknownVariableType for a name the table does not know or no name.
  VariableType Type() const { return type_; }
  const Text& ClassName() const { return variable_.Name(); }
  // True when the class name equals `name` without regard to case.
  bool VariableIs(std::string_view name) const;
  // Number (offset 0); kNoOffset when absent.
  int Number() const { return variable_.Offset(0); }
  int Offset(int i) const { return variable_.Offset(i); }
  int FirstIndex() const { return variable_.Offset(1); }
  bool IsFlexible(int i) const { return variable_.IsFlexible(i); }
  // Sets offset i (0 = number, 1..3 = indexes); see MonikerPart::SetOffset. Returns false, changing
  // nothing, for an index outside 0..3 or a description without a class name. `rebuild` is accepted for
  // callers that pass it: the moniker text always follows the parts.
  bool SetOffset(int i, int value, bool rebuild = true);
  // Changes the class to `type`; with `keep_offsets` 1 the number and indexes stay, with 0 they are cleared.
  // Returns false (and changes nothing) for a type the table does not know.
  bool SetVarType(VariableType type, int keep_offsets = 1);
  // Flexible indexes of the variable part and of the object path together.
  int NFlexDimensions() const;
  bool IsFlexible() const { return NFlexDimensions() > 0; }
  void FillRunning(const std::vector<int>& values);
  void FillRunning(int row) { FillRunning(std::vector<int>{row}); }
  void FillRunning(int row, int column) { FillRunning(std::vector<int>{row, column}); }
  void ClearRunningOffset();

  // --- the object part
  const std::vector<MonikerPart>& ObjectPath() const { return path_; }
  bool HasObjectPart() const { return !path_.empty(); }
  // The object path as a description of its own, e.g. "MaterialStream.500:".
  VarDescription GetObjectPart() const;
  // True when the description addresses the owner itself (no object path).
  bool AddressesSelf() const { return path_.empty(); }
  bool IsAbsolute() const { return absolute_; }
  // The wildcard attachment definition ":Any" (any number).
  bool IsAny() const {
    return path_.empty() && variable_.Name() == "Any" && variable_.NOffsets() == 0 &&
           !variable_.HasObjectName();
  }
  // The first element: the object path's first element, else the variable part.
  const MonikerPart& FirstPart() const { return path_.empty() ? variable_ : path_.front(); }
  // What remains behind the first element of the object path: the rest of the path with the variable
  // part, or the variable part alone (":Pressure.501") when the path has one element. A description
  // without an object path gives a copy of itself.
  VarDescription GetRestOfPath() const;

  // The dimensions of the first flexible index on the way to the variable: walking the object path from
  // `object` (the case for an absolute description) through `AttachedObject`, the object that holds the
  // flexible attachment, or the object the path reaches for a flexible variable part, adds them with
  // `Dimensions`. False, adding nothing, without a flexible index or when an object on the way is missing.
  bool GetPathDimensions(Viewable* object, DimInfo& dims) const;

  // --- texts
  // The moniker: "/" when absolute, the object path, ":" and the variable part.
  Text GetMoniker() const;
  // The moniker with filled running indexes written as numbers.
  Text GetFilledMoniker() const;
  // Kept for callers that rebuild after SetOffset; the moniker text always follows the parts.
  void RebuildVarName() {}
  // The variable's name: with `type_name` the table's name of the class (the class name as written when the
  // table does not know it), else the class name as written; with `with_offsets` the number and indexes
  // follow (".501.0").
  Text GetVarName(int type_name = 0, int with_offsets = 0) const;

  // Equality. mode 0: object path, class, number and indexes (names without regard to case, flexible
  // indexes equal whatever they are filled with); mode 1: object path, class and number only.
  bool IsEqual(const VarDescription& other, int mode = 0) const;
  bool operator==(const VarDescription& other) const { return IsEqual(other, 0); }

  // --- persistence: the moniker as one text (running indexes as "[]").
  bool Store(BinaryFile& file) const;
  // Reads a stored moniker. A text that is not a moniker fails the file with the parse message and leaves
  // the description empty.
  bool Recall(BinaryFile& file);

 private:
  void ResolveType();
  Text BuildMoniker(bool filled) const;

  bool absolute_ = false;       // leading "/"
  bool leading_colon_ = false;  // ":" at the start (before the variable part or the object path)
  bool has_colon_ = false;      // ":" between the object path and the variable part
  bool doubled_colon_ = false;  // "::" between the object path and the variable part
  std::vector<MonikerPart> path_;
  std::vector<char> separators_;  // separator written before path_[i] ('/' or ':'); unused for i = 0
  MonikerPart variable_;
  VariableType type_ = kUnknownVariableType;
  Text parse_error_;
};

}  // namespace vexor
