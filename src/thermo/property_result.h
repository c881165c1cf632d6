#pragma once

#include <cstdint>

namespace vexor {

// One requested phase property with optional derivatives (owned by the caller). `index` is a component
// index (d_n holds one double) or -32767 (d_n holds n doubles, one per component).
struct PropertyResultRecord {
  std::int32_t index = -32767;
  double* value = nullptr;
  double* d_t = nullptr;  // at constant P and composition
  double* d_p = nullptr;  // at constant T and composition
  double* d_n = nullptr;  // composition derivative (unnormalised amounts at n = x)
};

// The property group that goes with the enthalpy record: heat capacity, entropy, molar volume.
struct PropertyResultGroup {
  PropertyResultRecord* cp = nullptr;
  PropertyResultRecord* s = nullptr;
  PropertyResultRecord* v = nullptr;
};

inline constexpr std::int32_t kAllComponents = -32767;
inline constexpr std::int32_t kAllComponentsSymmetric = -32766;
inline constexpr std::int32_t kAllComponentsSorted = -32765;

// ln phi (or ln f when `fugacity`) of every component with optional derivatives. d_n: n rows of n doubles,
// row k holds d(ln phi_j)/dn_k; with a component index only row 0 is filled, for that component. `mode` is
// 1 for a normal call; the engine sets -1 when the root is not a valid phase.
struct FugacityResultRecord {
  std::int32_t index = kAllComponents;
  double* ln_phi = nullptr;
  double* d_t = nullptr;
  double* d_p = nullptr;
  double* const* d_n = nullptr;
  std::int32_t mode = 1;
  bool fugacity = false;
};

}  // namespace vexor
