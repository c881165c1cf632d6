#pragma once

// The variable-type table: every variable class the engine addresses by number (1 temperature, 2 pressure,
// 104 Boolean, 1519 ExtraData, ...) with its name, unit family, default tolerance and check type, positive
// reference value, bounds and kind. The rows live in data/variable-types.csv; scripts/gen-variable-types.py
// writes them into variable_types_table.inc.

#include <span>
#include <string_view>
#include <vector>

#include "framework/text.h"

namespace vexor {

// A variable class code.
using VariableType = int;

// The code of a class name that the table does not know (the empty value as an integer).
inline constexpr VariableType kUnknownVariableType = -32767;

// Codes that engine code compares by number.
inline constexpr VariableType kVarVapourFraction = 0;
inline constexpr VariableType kVarTemperature = 1;
inline constexpr VariableType kVarPressure = 2;
inline constexpr VariableType kVarMolarFlow = 3;
inline constexpr VariableType kVarMassFlow = 4;
inline constexpr VariableType kVarLiqVolFlow = 5;
inline constexpr VariableType kVarHeatFlow = 6;
inline constexpr VariableType kVarMolarEnthalpy = 7;
inline constexpr VariableType kVarMolarEntropy = 8;
inline constexpr VariableType kVarMoleFraction = 9;
inline constexpr VariableType kVarIndex = 100;
inline constexpr VariableType kVarCount = 101;
inline constexpr VariableType kVarBoolean = 104;
inline constexpr VariableType kVarEnum = 105;
inline constexpr VariableType kVarAttribute = 106;
inline constexpr VariableType kVarSelection = 107;
inline constexpr VariableType kVarUser = 108;
inline constexpr VariableType kVarPercent = 110;
inline constexpr VariableType kVarStdLiqVolFlow = 1023;
inline constexpr VariableType kVarStdGasFlow = 1024;
inline constexpr VariableType kVarPressureDrop = 1503;
inline constexpr VariableType kVarDeltaTemp = 1517;
inline constexpr VariableType kVarExtraData = 1519;
inline constexpr VariableType kVarIgnored = 1522;
inline constexpr VariableType kVarRatio = 1526;
inline constexpr VariableType kVarCalcLevel = 1529;

// What a variable of a class holds.
enum class VarKind : int { kReal = 1, kText = 2, kObject = 3 };

// How a second calculation of a known value is tested: 1 relative, 2 the class default, anything else
// absolute.
enum ToleranceCheckType : int {
  kToleranceAbsolute = 0,
  kToleranceRelative = 1,
  kToleranceClassDefault = 2,
};

// How a variable's value came to be.
enum ModifyState : int {
  kModifyCalculated = 0,       // calculated by an object
  kModifySpecified = 1,        // specified by the user
  kModifyDefault = 2,          // a default, adjustable value
  kModifyState3 = 3,           // kept as it is by SetModifyState
  kModifySpecifiedStored = 4,  // specified, as written to files
  kModifyEstimate = 5,         // an estimate that is not specified
};

// One row of the variable-type table.
struct VariableTypeInfo {
  VariableType code;
  const char* name;  // the moniker class name
  int unit_family;   // unit-conversion type (see units.h); -1 = none
  double tolerance;  // default tolerance of a consistency test
  int check_type;    // default ToleranceCheckType (1 relative, else absolute)
  double reference;  // positive reference value (scale of the class, internal units)
  double minimum;    // lowest sensible value, internal units (-1e30 when unbounded)
  double maximum;    // highest sensible value, internal units (1e30 when unbounded)
  VarKind kind;
  const char* source;  // where the code is used
};

// The table and its look-ups. `pVarTypes` points at the one instance.
class VariableTypes {
 public:
  // The row of a code, or null.
  const VariableTypeInfo* FindVarInfo(VariableType code) const;
  // The row of a class name (compared without regard to case), or null.
  const VariableTypeInfo* FindVarInfo(std::string_view name) const;
  std::span<const VariableTypeInfo> All() const;
};

extern const VariableTypes* const pVarTypes;

// The code of a class name; kUnknownVariableType when the table does not know it.
VariableType GetVarTypeFromVarName(std::string_view name);
// The class name of a code; empty when the table does not know it.
Text GetVarNameFromVarType(VariableType code);
// The unit family of a code; -1 (none) when the table does not know it.
int GetUnitConvTypeFromVarType(VariableType code);
// The unit family of a class name; -1 when unknown.
int GetUnitConvTypeFromVarName(std::string_view name);
// The name of the generic class that stands for unit family `family` (data/units/families.csv); empty
// when the family has none or is unknown.
Text GetAVarNameFromUnitConvType(int family);

// The check type a consistency test uses: `check` itself, or the class default when `check` is 2 (or the
// empty value); anything but 1 is absolute.
ToleranceCheckType EffectiveCheckType(int check, VariableType code);
// The tolerance a consistency test uses: `tolerance`, or the class default when it is the empty value.
double EffectiveTolerance(double tolerance, VariableType code);
// True when `a` and `b` agree within the tolerance (relative to the larger magnitude, floored at the class
// reference value, for a relative check).
bool WithinTolerance(double a, double b, double tolerance, int check, VariableType code);

// Dimensions of a variable: a list of index ranges (both bounds inclusive).
class DimInfo {
 public:
  struct Dim {
    int lower;
    int upper;
  };
  // One dimension of `count` entries (0 .. count-1); nothing when count is not positive.
  void AddDim(int count);
  // One dimension from `lower` to `upper`.
  void AddDim(int lower, int upper);
  // Two dimensions at once.
  void AddDim(int lower1, int upper1, int lower2, int upper2);
  int NDims() const { return static_cast<int>(dims_.size()); }
  int Lower(int i) const;
  int Upper(int i) const;
  // Entries of dimension i (upper - lower + 1, 0 when empty or absent).
  int Size(int i) const;
  const std::vector<Dim>& Dims() const { return dims_; }
  void Clear() { dims_.clear(); }

 private:
  std::vector<Dim> dims_;
};

}  // namespace vexor
