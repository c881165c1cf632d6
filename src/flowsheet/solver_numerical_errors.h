#pragma once

// The floating-point error state that the solver reads around every object it runs.

namespace vexor {

// Codes of the error state; 0 and kUnderflowOnly mean that nothing went wrong.
inline constexpr int kNoNumericalError = 0;
inline constexpr int kInvalidOperation = 1;
inline constexpr int kDivisionByZero = 2;
inline constexpr int kOverflow = 3;
inline constexpr int kUnderflowOnly = 6;

// Reads the floating-point exception flags raised since the last call, clears them and answers the code
// of the worst one (invalid operation, then division by zero, then overflow); underflow alone and
// inexact results give kNoNumericalError.
int ReadAndClearNumericalErrors();

}  // namespace vexor
