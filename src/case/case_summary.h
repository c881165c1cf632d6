#pragma once

// The compact XML summary of a case for add-ins and diagnosis: per flowsheet the property package, every
// operation with its connected streams and its listed variables with values and states, and every stream
// with its variables, each list in name order. It is written line by line and is not read back.

#include "framework/text.h"

namespace vexor {

class SimulationCase;

// Writes the summary of `sim_case` to `file_name`. A file that cannot be created is not reported (false).
bool DumpXMLDoc(SimulationCase& sim_case, const Text& file_name);

}  // namespace vexor
