#pragma once

// One visible entry of an object's enumeration variable: the value and the label shown for it.

#include "framework/text.h"

namespace vexor {

struct EnumEntry {
  int value;
  Text label;
};

}  // namespace vexor
