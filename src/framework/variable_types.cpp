#include "framework/variable_types.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "framework/empty.h"
#include "framework/units.h"

namespace vexor {
namespace {

constexpr VariableTypeInfo kRows[] = {
#include "framework/variable_types_table.inc"
};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct Index {
  std::unordered_map<int, const VariableTypeInfo*> by_code;
  std::unordered_map<std::string, const VariableTypeInfo*> by_name;
};

const Index& TheIndex() {
  static const Index index = [] {
    Index built;
    for (const VariableTypeInfo& row : kRows) {
      built.by_code.emplace(row.code, &row);
      built.by_name.emplace(Lower(row.name), &row);
    }
    return built;
  }();
  return index;
}

const VariableTypes kTheTypes;

}  // namespace

const VariableTypes* const pVarTypes = &kTheTypes;

const VariableTypeInfo* VariableTypes::FindVarInfo(VariableType code) const {
  const auto& map = TheIndex().by_code;
  auto it = map.find(code);
  return it == map.end() ? nullptr : it->second;
}

const VariableTypeInfo* VariableTypes::FindVarInfo(std::string_view name) const {
  const auto& map = TheIndex().by_name;
  auto it = map.find(Lower(name));
  return it == map.end() ? nullptr : it->second;
}

std::span<const VariableTypeInfo> VariableTypes::All() const { return kRows; }

VariableType GetVarTypeFromVarName(std::string_view name) {
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(name);
  return info ? info->code : kUnknownVariableType;
}

Text GetVarNameFromVarType(VariableType code) {
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(code);
  return info ? Text(info->name) : Text();
}

int GetUnitConvTypeFromVarType(VariableType code) {
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(code);
  return info ? info->unit_family : -1;
}

int GetUnitConvTypeFromVarName(std::string_view name) {
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(name);
  return info ? info->unit_family : -1;
}

Text GetAVarNameFromUnitConvType(int family) {
  const UnitFamilyInfo* info = FindUnitFamily(family);
  return info ? Text(info->generic_class) : Text();
}

ToleranceCheckType EffectiveCheckType(int check, VariableType code) {
  if (check == kToleranceClassDefault || check == static_cast<int>(kEmpty)) {
    const VariableTypeInfo* info = pVarTypes->FindVarInfo(code);
    check = info ? info->check_type : kToleranceAbsolute;
  }
  return check == kToleranceRelative ? kToleranceRelative : kToleranceAbsolute;
}

double EffectiveTolerance(double tolerance, VariableType code) {
  if (!IsEmpty(tolerance)) return tolerance;
  const VariableTypeInfo* info = pVarTypes->FindVarInfo(code);
  return info ? info->tolerance : 1e-4;
}

bool WithinTolerance(double a, double b, double tolerance, int check, VariableType code) {
  const double tol = EffectiveTolerance(tolerance, code);
  const double diff = std::fabs(a - b);
  if (EffectiveCheckType(check, code) == kToleranceRelative) {
    const VariableTypeInfo* info = pVarTypes->FindVarInfo(code);
    const double floor = info ? info->reference : 1.0;
    const double scale = std::max({std::fabs(a), std::fabs(b), floor});
    return diff <= tol * scale;
  }
  return diff <= tol;
}

void DimInfo::AddDim(int count) {
  if (count > 0) dims_.push_back({0, count - 1});
}

void DimInfo::AddDim(int lower, int upper) { dims_.push_back({lower, upper}); }

void DimInfo::AddDim(int lower1, int upper1, int lower2, int upper2) {
  dims_.push_back({lower1, upper1});
  dims_.push_back({lower2, upper2});
}

int DimInfo::Lower(int i) const { return i >= 0 && i < NDims() ? dims_[i].lower : 0; }

int DimInfo::Upper(int i) const { return i >= 0 && i < NDims() ? dims_[i].upper : -1; }

int DimInfo::Size(int i) const {
  if (i < 0 || i >= NDims() || dims_[i].upper < dims_[i].lower) return 0;
  return dims_[i].upper - dims_[i].lower + 1;
}

}  // namespace vexor
