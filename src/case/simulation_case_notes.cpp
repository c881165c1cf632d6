// Notes of the case and its objects (time stamps), and the listing of an object's input variables.

#include <cstdio>
#include <ctime>

#include "case/simulation_case.h"
#include "core/solvable_object.h"
#include "framework/empty.h"
#include "framework/settings.h"
#include "framework/units.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

constexpr std::string_view kStampStart = "(Last modified ";
constexpr std::string_view kParLine = "\\par\r\n";

// Variable-name records whose kind flags include one of these are listed.
constexpr int kListedKindFlags = 0x20 | 0x40;

}  // namespace

// ---------------------------------------------------------------- notes

Text SimulationCase::NoteStamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char buffer[128];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%a %b %d, %Y, %H:%M", &local);
  return Text(std::string(kStampStart) + std::string(buffer, n) + ")");
}

void SimulationCase::SpecifyNote(Text& result, Text note) {
  if (!note.IsEmpty()) {
    std::string& s = note.str();
    bool removed = false;
    const std::size_t start = s.find(kStampStart);
    if (start != std::string::npos) {
      const std::size_t close = s.find(')', start);
      if (close != std::string::npos) {
        std::size_t end = close + 1;
        if (s.compare(end, kParLine.size(), kParLine) == 0) end += kParLine.size();
        s.erase(start, end - start);
        removed = true;
      }
    }
    const bool stamp = GetConfigData<int>("NotesManagerUpdateModifiedDate", 1) != 0;
    const std::size_t brace = s.rfind('}');
    if (stamp && brace != std::string::npos) {
      s.erase(brace);
      if (!removed) s += kParLine;
      s += NoteStamp(std::time(nullptr)).str();
      s += "}";
    }
  }
  result = note;
  if (notes_manager_ != nullptr) notes_manager_->Message("NoteModified");
}

// ---------------------------------------------------------------- object variable listing

Text SimulationCase::ListingNumberText(double value, int kept_decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  std::string text(buffer);
  const std::size_t tail = static_cast<std::size_t>(kept_decimals) + 1;
  while (text.size() > 3 && text.size() >= tail &&
         text.find_first_not_of('0', text.size() - tail) == std::string::npos) {
    text.pop_back();
  }
  return Text(text);
}

void SimulationCase::GetObjectVariables(SolvableObject* object) {
  collected_.reset();
  if (object == nullptr || object->IsA("ColumnOpObject")) return;
  collected_ = std::make_unique<std::vector<VarDescription>>();
  const ObjectTypeInfo* type = object->GetObjectTypeInfo();
  if (type == nullptr) return;
  for (const VariableDefinition& definition : type->GetVariables()) {
    if ((definition.kind & kListedKindFlags) == 0) continue;
    VarDescription desc(definition.moniker.str());
    if (desc.IsEmpty()) continue;
    if (desc.IsFlexible()) {
      // The first element of a variable of flexible dimensions.
      if (desc.NFlexDimensions() > 1) {
        desc.FillRunning(0, 0);
      } else {
        desc.FillRunning(0);
      }
    }
    ModifyState state = kModifyCalculated;
    int extra = 0;
    object->VariableStatus(desc, state, extra);
    if (state != kModifySpecified) continue;
    if (object->Value(desc) == kEmpty) continue;
    collected_->push_back(desc);
  }
}

void SimulationCase::PrintObjectVariables(SolvableObject* object, const VarDescription& variable) {
  if (collected_ == nullptr || object == nullptr) return;
  VarDescription desc = variable;
  if (desc.IsFlexible()) desc.FillRunning(0);
  const double value = object->Value(desc);
  if (value == kEmpty) return;
  listing_ += FormattedText("      %s = ", desc.GetVarName(1, 0)).str();
  const int kind = desc.VarDescType();
  if (kind == VarDescription::kKindReal) {
    const int family = GetUnitConvTypeFromVarType(desc.Type());
    const UnitConv* unit = family >= 0 ? def_unit(family, DefaultUnits()) : nullptr;
    const double shown = unit != nullptr ? calc_ounit(value, unit) : value;
    listing_ += FormattedText("%s ", ListingNumberText(shown, 2)).str();
    listing_ += unit != nullptr ? unit->name : "";
    listing_ += "\n";
  } else if (kind == VarDescription::kKindText) {
    listing_ += object->TextValue(desc).str();
    listing_ += "\n";
  }
}

Text SimulationCase::ListObjectVariables(SolvableObject* object) {
  ClearObjectVariableListing();
  GetObjectVariables(object);
  if (collected_ != nullptr) {
    const std::vector<VarDescription> variables = *collected_;
    for (const VarDescription& variable : variables) PrintObjectVariables(object, variable);
  }
  return listing_;
}

}  // namespace vexor
