#pragma once

// Units: conversion between the engine's internal units (degrees C, kPa, kgmole/s, kJ/kgmole, kW, m, s, ...)
// and display units. Units are grouped in families (unit-conversion types: 1 temperature, 2 pressure,
// 6 heat flow, 22 length, 44 time, 65 unitless, ...); each family has an internal unit and a default display
// unit in each unit set. The tables are data/units/families.csv and data/units/units.csv, compiled in
// through scripts/gen-units.py (docs/formats/units.md).
//
// calc_unit converts display -> internal, calc_ounit internal -> display. The empty value stays empty, and
// a missing unit (null) converts nothing.

#include <span>
#include <string_view>

namespace vexor {

// A unit set: which display unit each family uses.
using UnitSet = short;
inline constexpr UnitSet kUnitSetSI = 0;
inline constexpr UnitSet kUnitSetField = 1;
inline constexpr UnitSet kUnitSetInternal = 30000;  // the internal units themselves

// The family of values without units (no conversion).
inline constexpr int kUnitlessFamily = 65;

// One display unit: internal = display * factor + offset.
struct UnitConv {
  int family;
  const char* name;
  double factor;
  double offset;
};

struct UnitFamilyInfo {
  int family;
  const char* name;
  const char* internal_unit;
  const char* si_unit;
  const char* field_unit;
  const char* generic_class;  // the variable class that stands for the family; empty when none
};

std::span<const UnitFamilyInfo> UnitFamilies();
std::span<const UnitConv> Units();
const UnitFamilyInfo* FindUnitFamily(int family);

// The unit set that a negative set stands for; SI until changed.
UnitSet DefaultUnits();
void SetDefaultUnits(UnitSet set);
// The name of a set ("SI", "Field", "Internal"), or empty for an unknown set.
std::string_view UnitSetName(UnitSet set);

// The unit of `family` called `name` (compared without regard to case), or null.
const UnitConv* findunit(int family, std::string_view name);
// The display unit of `family` in `set` (negative: DefaultUnits()), or null for an unknown family or set.
const UnitConv* def_unit(int family, UnitSet set);
// The unit called `name` in `family`, or, when `name` is empty, the family's unit in `set`; null when there
// is none.
const UnitConv* get_unit(int family, std::string_view name, UnitSet set);

// Display -> internal.
double calc_unit(double value, const UnitConv* unit);
// Internal -> display.
double calc_ounit(double value, const UnitConv* unit);
// The same with the family's unit in `set` (negative: DefaultUnits()).
double calc_unit(double value, int family, UnitSet set);
double calc_ounit(double value, int family, UnitSet set);

}  // namespace vexor
