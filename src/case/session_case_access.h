#pragma once

// What the session's commands and the command-line host read of a simulation case beyond its own members
// (SimulationCase::FlowSheets, MainFlowSheet): its solvable objects, its streams, its objects by name, and
// the listing of an object's variables with their values. Everything is found through the case's
// flowsheet list.

#include <vector>

#include "framework/text.h"

namespace vexor {

class FlowSheetObject;
class SimulationCase;
class SolvableObject;
class Viewable;

// Every solvable object of the case: each flowsheet and the solvable members of every flowsheet, each
// once, flowsheets in order and members in their flowsheet's order.
std::vector<SolvableObject*> CaseSolvableObjects(const SimulationCase& sim_case);
// Every stream of every flowsheet of the case, in flowsheet and member order.
std::vector<FlowSheetObject*> CaseStreams(const SimulationCase& sim_case);
// The object of the case named `name` (without regard to case): a member of any flowsheet, else a
// flowsheet. Null when there is none.
Viewable* FindCaseObject(const SimulationCase& sim_case, const Text& name);

// One variable of an object's listing.
struct ListedVariable {
  Text moniker;  // the variable's moniker relative to the object (":Temperature.501")
  Text label;    // the variable's name as shown ("Temperature")
  double value;  // kEmpty when unknown
};
// The variables an object lists: the real variables its type declares (attachments left out), with their
// values, calculated ones included; a variable with flexible indexes is listed by its first element.
// (SimulationCase::GetObjectVariables collects only the specified inputs, for the case's own listing.)
std::vector<ListedVariable> ListObjectVariables(Viewable& object);

}  // namespace vexor
