#pragma once

// The stored record of the case object and its recall fix-up, as hooks of the case's type record.

namespace vexor {

class BinaryFile;
class Viewable;

bool StoreSimulationCaseData(Viewable& object, BinaryFile& file);
bool RecallSimulationCaseData(Viewable& object, BinaryFile& file);
bool CheckSimulationCasePointers(Viewable& object);
bool SimulationCaseRecallFixUp(Viewable& object);

}  // namespace vexor
