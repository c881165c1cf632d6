#include "case/session_case_access.h"

#include <algorithm>
#include <unordered_set>

#include "case/simulation_case.h"
#include "core/solvable_object.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/name_compare.h"
#include "framework/var_description.h"

namespace vexor {

std::vector<SolvableObject*> CaseSolvableObjects(const SimulationCase& sim_case) {
  std::vector<SolvableObject*> list;
  std::unordered_set<const SolvableObject*> seen;
  auto add = [&](SolvableObject* object) {
    if (object != nullptr && !object->BeingDeleted() && seen.insert(object).second) list.push_back(object);
  };
  for (FlowSheet* flowsheet : sim_case.FlowSheets()) {
    if (flowsheet == nullptr || flowsheet->BeingDeleted()) continue;
    add(flowsheet);
    for (FlowSheetObject* member : flowsheet->GetFlowObjectColn()) add(member);
  }
  return list;
}

std::vector<FlowSheetObject*> CaseStreams(const SimulationCase& sim_case) {
  std::vector<FlowSheetObject*> list;
  for (FlowSheet* flowsheet : sim_case.FlowSheets()) {
    for (FlowSheetObject* member : flowsheet->GetFlowObjectColn()) {
      if (member != nullptr && !member->BeingDeleted() && member->IsA("StreamObject")) list.push_back(member);
    }
  }
  return list;
}

Viewable* FindCaseObject(const SimulationCase& sim_case, const Text& name) {
  const std::vector<FlowSheet*>& flowsheets = sim_case.FlowSheets();
  for (FlowSheet* flowsheet : flowsheets) {
    for (FlowSheetObject* member : flowsheet->GetFlowObjectColn()) {
      if (member != nullptr && !member->BeingDeleted() &&
          SameNameNoCase(member->GetName().str(), name.str())) {
        return member;
      }
    }
  }
  for (FlowSheet* flowsheet : flowsheets) {
    if (SameNameNoCase(flowsheet->GetName().str(), name.str())) return flowsheet;
  }
  return nullptr;
}

std::vector<ListedVariable> ListObjectVariables(Viewable& object) {
  std::vector<ListedVariable> list;
  const ObjectTypeInfo* type = object.GetObjectTypeInfo();
  if (type == nullptr) return list;
  for (const VariableDefinition& definition : type->GetVariables()) {
    if (definition.kind == kVariableKindAttachment) continue;
    VarDescription desc(definition.moniker.str());
    if (!desc.HasVariablePart() || desc.HasObjectPart()) continue;
    if (desc.IsFlexible()) {
      std::vector<int> first(static_cast<std::size_t>(desc.NFlexDimensions()), 0);
      desc.FillRunning(first);
    }
    if (desc.VarDescType() != VarDescription::kKindReal) continue;
    list.push_back({desc.GetMoniker(), desc.GetVarName(), object.Value(desc)});
  }
  return list;
}

}  // namespace vexor
