#pragma once

// Vocabulary of property correlations (substance types, correlation groups, unit-operation groups, their
// bracketed tags, description and table keys) and the orientation transforms of flowsheet icons.

#include <array>
#include <string_view>

namespace vexor {

// Single constants.
inline constexpr std::string_view kBlackOil = "Black Oil";
inline constexpr std::string_view kCorrelationLabels = "Correlation_Labels";
inline constexpr std::string_view kElectrolyte = "Electrolyte";
inline constexpr std::string_view kGas = "Gas";
inline constexpr std::string_view kPetroleum = "Petroleum";
inline constexpr std::string_view kRFG = "RFG";
inline constexpr std::string_view kRVP = "RVP";
inline constexpr std::string_view kSolid = "Solid";
inline constexpr std::string_view kStandard = "Standard";
inline constexpr std::string_view kUser = "User";
inline constexpr std::string_view kGC = "GC";
inline constexpr std::string_view kCustom = "Custom";
inline constexpr std::string_view kDimensionless = "Dimensionless";
inline constexpr std::string_view kHeatTransfer = "HeatTransfer";
inline constexpr std::string_view kMassTransfer = "MassTransfer";
inline constexpr std::string_view kPressureDrop = "PressureDrop";
inline constexpr std::string_view kReactions = "Reactions";
inline constexpr std::string_view kColumnOps = "ColumnOps";
inline constexpr std::string_view kElectrolyticOps = "ElectrolyticOps";
inline constexpr std::string_view kHeatTransferOps = "HeatTransferOps";
inline constexpr std::string_view kUserOps = "VEXORUserOps";
inline constexpr std::string_view kPipingOps = "PipingOps";
inline constexpr std::string_view kReactorOps = "ReactorOps";
inline constexpr std::string_view kRotatingEquipmentOps = "RotatingEquipmentOps";
inline constexpr std::string_view kSolidsHandlingOps = "SolidsHandlingOps";
inline constexpr std::string_view kVesselOps = "VesselOps";
inline constexpr std::string_view kKeyCLSID = "CLSID";
inline constexpr std::string_view kKeyImplements = "@Implements";
inline constexpr std::string_view kKeyName = "Name";
inline constexpr std::string_view kKeyPlottable = "@Plottable";
inline constexpr std::string_view kKeyRequires = "@Requires";
inline constexpr std::string_view kKeySubstanceType = "@SubstanceType";
inline constexpr std::string_view kKeyUnitOpGroup = "@UnitOpGroup";
inline constexpr std::string_view kKeyVarDesc = "VarDesc";
inline constexpr std::string_view kPhaseValues = "Phase_Values";
inline constexpr std::string_view kTableXValues = "Table_XValues";
inline constexpr std::string_view kTableYValues = "Table_YValues";

// Name arrays and their parallel tag arrays (the tag at position i abbreviates the name at position i).
inline constexpr std::array<std::string_view, 11> kSubstanceTypes = {
    "Black Oil", "Electrolyte", "Gas", "Petroleum", "RFG", "RVP", "Solid", "Standard", "User", "GC", "Clone"};
inline constexpr std::array<std::string_view, 7> kCorrelationGroups = {
    "Custom", "Dimensionless", "HeatTransfer", "MassTransfer", "PressureDrop", "Reactions", "Clone"};
inline constexpr std::array<std::string_view, 9> kUnitOpGroups = {
    "ColumnOps",  "ElectrolyticOps",      "HeatTransferOps",   "VEXORUserOps", "PipingOps",
    "ReactorOps", "RotatingEquipmentOps", "SolidsHandlingOps", "VesselOps"};
inline constexpr std::array<std::string_view, 11> kSubstanceTypeTags = {
    "[B_Oil]", "[Ele]",      "[Gas]", "[Petrol]", "[RFG]",  "[RVP]",
    "[Sol]",   "[Standard]", "[Usr]", "[GC]",     "[Clone]"};
inline constexpr std::array<std::string_view, 7> kCorrelationGroupTags = {"[Cus]", "[Dim]", "[HTx]",  "[MTx]",
                                                                          "[PDp]", "[Rxn]", "[Clone]"};
inline constexpr std::array<std::string_view, 9> kUnitOpGroupTags = {"[ColOps]", "[EleOps]", "[HTxOps]",
                                                                     "[UsrOps]", "[PipOps]", "[RxrOps]",
                                                                     "[RotOps]", "[SolOps]", "[VesOps]"};

// The tag at the position of `name` in `names` (compared exactly); empty when the name is not there.
template <std::size_t N>
constexpr std::string_view TagFor(std::string_view name, const std::array<std::string_view, N>& names,
                                  const std::array<std::string_view, N>& tags) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return tags[i];
  }
  return {};
}

// A 2 by 2 orientation transform with a zero offset.
struct TransformInfo {
  double a11;
  double a12;
  double a21;
  double a22;
  double offset_x = 0.0;
  double offset_y = 0.0;
};

inline constexpr TransformInfo kMirrorTopToBottom{1, 0, 0, -1};
inline constexpr TransformInfo kHalfTurn{-1, 0, 0, -1};
inline constexpr TransformInfo kMirrorLeftToRight{-1, 0, 0, 1};
inline constexpr TransformInfo kQuarterTurn{0, 1, -1, 0};
inline constexpr TransformInfo kMirrorDiagonal{0, 1, 1, 0};
inline constexpr TransformInfo kMirrorDiagonal2{0, 1, 1, 0};
inline constexpr TransformInfo kQuarterTurnBack{0, -1, 1, 0};

}  // namespace vexor
