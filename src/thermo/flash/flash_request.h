#pragma once

#include "framework/empty.h"

namespace vexor {

// The flash driver's record of one phase (vapour, liquid 1, liquid 2, solid) or of the mixture.
struct FlashRequest {
  static constexpr int kVapour = 0;
  static constexpr int kLiquid = 1;
  static constexpr int kAqueous = 2;
  static constexpr int kSolid = 4;
  static constexpr int kNone = 8;

  FlashRequest() { Reset(); }
  void Reset() {
    kind = kNone;
    fraction = kEmpty;
    composition = nullptr;
    for (double& p : props) p = kEmpty;
    moles = kEmpty;
  }

  int kind;
  double fraction;
  double* composition;  // not owned
  double props[4];      // entropy, enthalpy, heat capacity, molar volume
  double moles;
};

}  // namespace vexor
