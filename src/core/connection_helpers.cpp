#include "core/connection_helpers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/object_type_info.h"
#include "framework/variable_types.h"

namespace vexor {

namespace connection_detail {

bool ReplaceAttachmentImpl(SolvableObject* old_object, SolvableObject* new_object, SolvableObject* owner,
                           bool* forgetting, bool force, void (*clear_slot)(void*), void (*fill_slot)(void*),
                           void* context) {
  if (owner == nullptr) return false;
  if (new_object == old_object && !force) return false;
  if (SimulationCase* the_case = owner->Case()) {
    if (!the_case->AllowChangeConnectivity(owner->GetObjectTypeInfo(), true,
                                           owner->OwnerViewable(type_names::kFlowSheet))) {
      return false;
    }
  }
  FlowSheetSolver* solver = owner->Solver();
  DynamicFlowSheetSolver* dyn = solver ? solver->DynamicSolver() : nullptr;
  const bool dynamic = dyn != nullptr && dyn->DynamicMode();
  bool topology_notice = dynamic && dyn->IntegratorRunning();

  if (old_object != nullptr) {
    old_object->DoNotNotify(owner);
    owner->HasBeenModified(true, true);
    clear_slot(context);
  }
  if (solver != nullptr && !dynamic) {
    if (forgetting != nullptr) {
      *forgetting = true;
      owner->Forget(false, false);
      *forgetting = false;
      topology_notice = true;
    } else if (new_object != nullptr) {
      owner->Forget(false, false);
    }
  }
  fill_slot(context);
  if (new_object != nullptr) new_object->NotifyOfChange(owner, false, false);
  owner->HasBeenModified(true, true);
  // The topology notice to the old object's flowsheet is given by the flowsheet topology, which reads
  // `topology_notice` through its own attachment handling.
  (void)topology_notice;
  return true;
}

void CalculateDrop(ProcessVariable& drop, double value) {
  if (drop.GetVarDesc().IsEmpty()) {
    drop.Calculate(kVarPressureDrop, value, kEmpty, kToleranceClassDefault, 0);
  } else {
    drop.Calculate(value, kEmpty, kToleranceClassDefault);
  }
}

}  // namespace connection_detail

bool CheckForAttachedUtility(const ObjectTypeInfo* type, SolvableObject* operation) {
  if (operation == nullptr) return false;
  if (operation->IsA(type_names::kEnergyStream)) return true;
  for (const AttachedOper& entry : operation->GetAttachedOpers().Entries()) {
    if (entry.object == nullptr) continue;
    const ObjectTypeInfo* entry_type = entry.object->GetObjectTypeInfo();
    if (entry_type != nullptr && type != nullptr && entry_type->IsExactly(type)) {
      entry.object->View();
      return true;
    }
  }
  return false;
}

std::unique_ptr<VarDescription> FindAttachmentVarDescription(Viewable* owner, Viewable* object) {
  if (owner == nullptr || object == nullptr) return nullptr;
  const ObjectTypeInfo* type = owner->GetObjectTypeInfo();
  if (type == nullptr) return nullptr;
  const std::vector<VariableDefinition> definitions = type->GetVariables();

  auto candidate_text = [](const Text& moniker) {
    std::string text = moniker.str();
    text.erase(0, text.find_first_not_of(":/"));
    return text + ":";
  };
  auto check_scalar = [&](const VariableDefinition& definition) -> std::unique_ptr<VarDescription> {
    VarDescription candidate(candidate_text(definition.moniker));
    if (owner->AttachedObject(candidate) == object) return std::make_unique<VarDescription>(definition.moniker.str());
    return nullptr;
  };
  auto is_array = [](const VariableDefinition& definition) {
    return !definition.dimensions.empty() || VarDescription(definition.moniker.str()).IsFlexible();
  };

  // Pass 1: scalar stream attachment points.
  for (const VariableDefinition& definition : definitions) {
    if (VarDescription(definition.moniker.str()).IsAny()) continue;
    if (definition.moniker.str().find("Stream") == std::string::npos || is_array(definition)) continue;
    if (auto found = check_scalar(definition)) return found;
  }
  // Pass 2: stream attachment points, arrays over their first dimension.
  for (const VariableDefinition& definition : definitions) {
    if (VarDescription(definition.moniker.str()).IsAny()) continue;
    if (definition.moniker.str().find("Stream") == std::string::npos) continue;
    if (!is_array(definition)) {
      if (auto found = check_scalar(definition)) return found;
      continue;
    }
    VarDescription point(definition.moniker.str());
    DimInfo dims;
    owner->Dimensions(point, dims);
    if (dims.NDims() == 0) continue;
    for (int i = dims.Lower(0); i <= dims.Upper(0); ++i) {
      VarDescription candidate(candidate_text(definition.moniker));
      if (candidate.IsFlexible()) {
        candidate.FillRunning(i);
      } else {
        candidate.SetOffset(1, i);
      }
      if (owner->AttachedObject(candidate) == object) {
        auto found = std::make_unique<VarDescription>(definition.moniker.str());
        if (found->IsFlexible()) {
          found->FillRunning(i);
        } else {
          found->SetOffset(1, i);
        }
        return found;
      }
    }
  }
  // Pass 3: every attachment point.
  for (const VariableDefinition& definition : definitions) {
    if (VarDescription(definition.moniker.str()).IsAny()) continue;
    if (auto found = check_scalar(definition)) return found;
  }
  return nullptr;
}

void SendMessageToUsers(Viewable* object, const Text& command) {
  if (object == nullptr) return;
  std::vector<Viewable*> users;
  auto add = [&users](Viewable* user) {
    if (user != nullptr && std::find(users.begin(), users.end(), user) == users.end()) users.push_back(user);
  };
  if (Viewable* solvable = object->CastToClassType("SolvableObject")) {
    for (const AttachedOper& entry : static_cast<SolvableObject*>(solvable)->GetAttachedOpers().Entries()) {
      add(entry.object);
    }
  }
  for (Viewable* postee : object->GetAllDeathPosteeViewables()) add(postee);
  for (Viewable* user : users) user->Message(Text(command));
}

bool SolvePressureDropValues(double& upstream, double& downstream, ProcessVariable* drop) {
  if (drop == nullptr) return true;
  const double d = drop->Value();
  if (!IsEmpty(d)) {
    if (!IsEmpty(upstream)) {
      downstream = upstream - d;
      return downstream >= 0.0;
    }
    if (!IsEmpty(downstream)) {
      upstream = downstream + d;
      return upstream >= 0.0;
    }
    return true;
  }
  if (!IsEmpty(upstream) && !IsEmpty(downstream)) connection_detail::CalculateDrop(*drop, upstream - downstream);
  return true;
}

}  // namespace vexor
