#pragma once

#include <cmath>

namespace vexor {

// The value that marks a variable, table cell or numeric result that has no value.
inline constexpr double kEmpty = -32767.0;

// Exact test: the value is the empty value itself.
constexpr bool IsEmpty(double value) { return value == kEmpty; }

// The value lies within 1e-10 of the empty value.
inline bool IsEmptyWithin10(double value) { return std::fabs(value - kEmpty) < 1e-10; }

// The value lies within 1e-30 of the empty value.
inline bool IsEmptyWithin30(double value) { return std::fabs(value - kEmpty) < 1e-30; }

}  // namespace vexor
