#include "case/simulation_case_record.h"

#include "framework/binary_file.h"
#include "framework/viewable.h"

namespace vexor {

bool StoreSimulationCaseData(Viewable& /*object*/, BinaryFile& /*file*/) { return true; }
bool RecallSimulationCaseData(Viewable& /*object*/, BinaryFile& /*file*/) { return true; }
bool CheckSimulationCasePointers(Viewable& /*object*/) { return true; }
bool SimulationCaseRecallFixUp(Viewable& /*object*/) { return true; }

}  // namespace vexor
