// Analytic property derivatives of the Peng-Robinson family.

#include "thermo/eos/pr_internal.h"

namespace vexor {

void FreePRDerivativeCache() {}

}  // namespace vexor
