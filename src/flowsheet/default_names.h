#pragma once

// Default names of new flowsheet objects: one name-format setting per kind of object (a format text with
// one integer placeholder and a first number), chosen by the new object's type, and the search for the
// first number whose name is free among the objects of the same name space in one flowsheet.

#include <functional>
#include <string_view>
#include <vector>

#include "framework/object_type_info.h"
#include "framework/text.h"

namespace vexor {

// One name-format setting of the "DefaultNames" group.
struct NameFormatRow {
  const char* stem;         // e.g. "MaterialStream"
  const char* setting;      // setting name, e.g. "MaterialStreamName"
  const char* format_key;   // message key of the default format, e.g. "MaterialStreamNameFormat"
  const char* label_key;    // message key of the label, e.g. "MaterialStreams"
  int first_number;         // default first number (1 or 100)
};

// The rows of the "DefaultNames" group in group order.
const std::vector<NameFormatRow>& DefaultNameRows();
// The row of a stem; null when there is none.
const NameFormatRow* FindDefaultNameRow(std::string_view stem);

// The current format and first number of a row: the setting's values, else the row's defaults (the
// format from the message table). The number is truncated toward zero.
Text NameFormatOf(const NameFormatRow& row);
int FirstNumberOf(const NameFormatRow& row);

// The row and the collision class (the type among whose objects the name must be free) for a new object
// of `type`: the first test of the selection table that the type passes, else the DefaultUnitOp row with
// the unit-operation class. `collision` gets the record name of the collision class.
const NameFormatRow& SelectDefaultNameRow(const ObjectTypeInfo* type, Text* collision);

// The first free name for the row's format and number: a format without "%d" gets "-%d" appended; the
// count starts at the first number and goes up until `taken` answers false.
Text FirstFreeName(const Text& format, int first_number, const std::function<bool(const Text&)>& taken);

// An extension's choice of a name setting for a type (the hook answers the stem of a row, or an empty text
// to leave the choice alone). Hooks run in the order they were added; a later hook may replace an earlier
// choice.
using UniqueOpNameHook = std::function<Text(const ObjectTypeInfo* type, const Text& current_choice)>;
void AddUniqueOpNameHook(UniqueOpNameHook hook);
void ClearUniqueOpNameHooks();
// The stem chosen by the hooks for `type`; empty when none chose.
Text ExtensionNameChoice(const ObjectTypeInfo* type);

}  // namespace vexor
