#include "flowsheet/solver_numerical_errors.h"

#include <cfenv>

namespace vexor {

int ReadAndClearNumericalErrors() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  if ((raised & FE_INVALID) != 0) return kInvalidOperation;
  if ((raised & FE_DIVBYZERO) != 0) return kDivisionByZero;
  if ((raised & FE_OVERFLOW) != 0) return kOverflow;
  return kNoNumericalError;
}

}  // namespace vexor
