#pragma once

// What the session's commands and the command-line host read of a simulation case: its flowsheets (each
// with its solver), its main flowsheet, its solvable objects, its objects by name, and the listing of an
// object's variables. Everything is found through the case's solvers and flowsheets.

#include <vector>

#include "framework/text.h"

namespace vexor {

class FlowSheet;
class FlowSheetObject;
class SimulationCase;
class SolvableObject;
class Viewable;

// Every flowsheet of the case (the owner of each of its solvers), in the order the solvers were made.
std::vector<FlowSheet*> CaseFlowSheets(const SimulationCase& sim_case);
// The main flowsheet: the owner of the main solver; null when there is none.
FlowSheet* CaseMainFlowSheet(const SimulationCase& sim_case);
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
// The variables an object lists: the variables its type declares (attachments left out), with their
// values; a variable with flexible indexes is listed by its first element.
std::vector<ListedVariable> ListObjectVariables(Viewable& object);

}  // namespace vexor
