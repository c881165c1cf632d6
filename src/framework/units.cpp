#include "framework/units.h"

#include <atomic>
#include <cctype>

#include "framework/empty.h"

namespace vexor {
namespace {

constexpr UnitFamilyInfo kFamilies[] = {
#define VEXOR_UNIT_FAMILY(code, name, internal, si, field, cls) {code, name, internal, si, field, cls},
#include "framework/units_table.inc"
#undef VEXOR_UNIT_FAMILY
};

constexpr UnitConv kUnits[] = {
#define VEXOR_UNIT(family, name, factor, offset) {family, name, factor, offset},
#include "framework/units_table.inc"
#undef VEXOR_UNIT
};

std::atomic<UnitSet> g_default_units{kUnitSetSI};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The unit of a family by its exact table name (the names families.csv uses).
const UnitConv* ExactUnit(int family, std::string_view name) {
  for (const UnitConv& u : kUnits) {
    if (u.family == family && name == u.name) return &u;
  }
  return nullptr;
}

}  // namespace

std::span<const UnitFamilyInfo> UnitFamilies() { return kFamilies; }
std::span<const UnitConv> Units() { return kUnits; }

const UnitFamilyInfo* FindUnitFamily(int family) {
  for (const UnitFamilyInfo& f : kFamilies) {
    if (f.family == family) return &f;
  }
  return nullptr;
}

UnitSet DefaultUnits() { return g_default_units.load(std::memory_order_relaxed); }

void SetDefaultUnits(UnitSet set) {
  if (set == kUnitSetSI || set == kUnitSetField || set == kUnitSetInternal) {
    g_default_units.store(set, std::memory_order_relaxed);
  }
}

std::string_view UnitSetName(UnitSet set) {
  switch (set) {
    case kUnitSetSI:
      return "SI";
    case kUnitSetField:
      return "Field";
    case kUnitSetInternal:
      return "Internal";
    default:
      return {};
  }
}

const UnitConv* findunit(int family, std::string_view name) {
  for (const UnitConv& u : kUnits) {
    if (u.family == family && EqualNoCase(name, u.name)) return &u;
  }
  return nullptr;
}

const UnitConv* def_unit(int family, UnitSet set) {
  if (set < 0) set = DefaultUnits();
  const UnitFamilyInfo* info = FindUnitFamily(family);
  if (!info) return nullptr;
  switch (set) {
    case kUnitSetSI:
      return ExactUnit(family, info->si_unit);
    case kUnitSetField:
      return ExactUnit(family, info->field_unit);
    case kUnitSetInternal:
      return ExactUnit(family, info->internal_unit);
    default:
      return nullptr;
  }
}

const UnitConv* get_unit(int family, std::string_view name, UnitSet set) {
  return name.empty() ? def_unit(family, set) : findunit(family, name);
}

double calc_unit(double value, const UnitConv* unit) {
  if (!unit || IsEmpty(value)) return value;
  return value * unit->factor + unit->offset;
}

double calc_ounit(double value, const UnitConv* unit) {
  if (!unit || IsEmpty(value)) return value;
  return (value - unit->offset) / unit->factor;
}

double calc_unit(double value, int family, UnitSet set) { return calc_unit(value, def_unit(family, set)); }

double calc_ounit(double value, int family, UnitSet set) { return calc_ounit(value, def_unit(family, set)); }

}  // namespace vexor
