#pragma once

#include <cmath>
#include <limits>

namespace vexor {

// A real value (a specified variable, a number read from a file) truncated towards zero to an int; values
// beyond the int range stop at its ends and a value that is no number gives 0.
inline int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}

}  // namespace vexor
