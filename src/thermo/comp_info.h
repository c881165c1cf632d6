#pragma once

#include <cstdint>

namespace vexor {

// Family bits of CompInfo::type.
enum CompTypeBit : std::int32_t {
  kCompHc = 1 << 0,
  kCompSolid = 1 << 1,
  kCompMisc = 1 << 2,
  kCompAmine = 1 << 3,
  kCompAlcohol = 1 << 4,
  kCompKetone = 1 << 5,
  kCompAldehyde = 1 << 6,
  kCompEster = 1 << 7,
  kCompCarbacid = 1 << 8,
  kCompHalogen = 1 << 9,
  kCompNitrile = 1 << 10,
  kCompPhenol = 1 << 11,
  kCompEther = 1 << 12,
  kCompHenry = 1 << 13,
};

// Fixed pure-component data that every model library reads. The record belongs to the component; the
// property-package layer keeps the current package's table of pointers. Field order and widths are those
// of the stored record (single-precision fields stay single precision).
struct CompInfo {
  char name[13] = {};
  std::int32_t id = 0;
  std::int32_t type = 0;
  float tc = -32767.0f;       // K
  float pc = -32767.0f;       // kPa
  float vc = -32767.0f;       // m3/kgmole
  float w = -32767.0f;        // acentric factor
  float molw = -32767.0f;     // kg/kgmole
  float boil = -32767.0f;     // K
  float liqden = -32767.0f;   // kg/m3 at 60 F
  float htform = -32767.0f;   // kJ/kgmole, ideal gas at 298.15 K
  float Gibbs_A = -32767.0f;  // NOLINT(readability-identifier-naming)
  float htcomb = -32767.0f;
  float wsrk = -32767.0f;     // COSTALD (Soave) acentric factor
  float vchar = -32767.0f;    // COSTALD characteristic volume, m3/kgmole
  float theta_A = -32767.0f;  // NOLINT(readability-identifier-naming)
  float theta_B = -32767.0f;  // NOLINT(readability-identifier-naming)
  float dipole = -32767.0f;
  // Ideal-gas enthalpy per kg: H = A + B T + C T^2 + D T^3 + E T^4 + F T^5 (kJ/kg, T in K); idlh[6] is
  // the entropy constant G of S = B ln T + 2 C T + 1.5 D T^2 + 4/3 E T^3 + 1.25 F T^4 + G (kJ/(kg K)).
  double idlh[7] = {};
  // ln P[kPa] = A + B/(T + C) + D ln T + E T^F.
  double antoine[6] = {};
  float ant_tmax = -32767.0f;
  float ant_tmin = -32767.0f;
  float cavett = -32767.0f;
  float Gibbs_B = -32767.0f;  // NOLINT(readability-identifier-naming)
  float Gibbs_C = -32767.0f;  // NOLINT(readability-identifier-naming)
  float rg = -32767.0f;
  char formula[14] = {};
  std::uint8_t unifac[10][2] = {};
  float sqrttc = -32767.0f;
  float Gibbs_D = -32767.0f;  // NOLINT(readability-identifier-naming)
  float Gibbs_E = -32767.0f;  // NOLINT(readability-identifier-naming)
  double L = -32767.0;        // NOLINT(readability-identifier-naming) Twu alpha parameters
  double M = -32767.0;        // NOLINT(readability-identifier-naming)
  double N = -32767.0;        // NOLINT(readability-identifier-naming)
};

}  // namespace vexor
