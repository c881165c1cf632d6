#pragma once

#include "thermo/flash/flash_package.h"

namespace vexor {

// What one flash3 call did (for drivers and tests; the flash itself has no result).
struct Flash3Info {
  int iterations = 0;   // iterations run
  bool at_cap = false;  // the iteration cap was reached and the last state returned
};

// Isothermal flash at T (K) and P (kPa) for a vapour and two liquids by successive substitution on ln K.
// compositions: vapour, liquid 1, liquid 2 (out), feed (in); flags and fractions out. On return the
// fractions of absent phases are 0, the fractions sum to 1 and the package has ordered the phases.
void flash3(FlashPackage& pkg, double t, double p, double* const comps[4], int flags[3], double fractions[3],
            Flash3Info* info = nullptr);

}  // namespace vexor
