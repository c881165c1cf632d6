// The stored record of a flowsheet solver: its forgetting, holding and active marks and its references to
// its case and to its own dynamic solver.

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"

namespace vexor {

const ObjectManager* FlowSheetSolver::ReferenceManager() const {
  if (const ObjectManager* manager = GetObjectManager()) return manager;
  if (Viewable* document = OwnerDocument()) {
    if (ObjectManager* manager = document->ObjectManagerPtr()) return manager;
    if (ObjectManager* manager = document->GetObjectManager()) return manager;
  }
  return &TheGlobalObjectManager();
}

bool FlowSheetSolver::StoreClassData(BinaryFile& file) const {
  if (!file.WriteBit(forgetting_) || !file.WriteBit(holding_) || !file.WriteBit(active_)) return false;
  const ObjectManager* manager = ReferenceManager();
  if (!manager->StorePointerInternal(file, case_)) return false;
  return manager->StorePointerInternal(file, GetOwnDynamicSolver());
}

bool FlowSheetSolver::RecallClassData(BinaryFile& file) {
  bool forgetting = false;
  bool holding = false;
  bool active = false;
  if (!file.ReadBit(forgetting) || !file.ReadBit(holding) || !file.ReadBit(active)) return false;
  forgetting_ = forgetting;
  holding_ = holding;
  active_ = active;
  const ObjectManager* manager = ReferenceManager();
  SimulationCase* the_case = nullptr;
  if (!manager->RecallPointerInternal(file, the_case, FindObjectType(type_names::kSimCase))) return false;
  DynamicFlowSheetSolver* dynamic_solver = nullptr;
  if (!manager->RecallPointerInternal(file, dynamic_solver, FindObjectType(type_names::kDynamicSolver))) {
    return false;
  }
  // A case outside the stored objects is the one the solver is recalled into.
  if (the_case == nullptr) {
    Viewable* owner_case = OwnerViewable(type_names::kSimCase);
    the_case = owner_case != nullptr ? dynamic_cast<SimulationCase*>(owner_case) : nullptr;
  }
  if (the_case != case_) {
    if (case_ != nullptr) case_->UnregisterSolver(this);
    case_ = the_case;
    if (case_ != nullptr) case_->RegisterSolver(this);
  }
  if (dynamic_solver != nullptr && dynamic_solver != own_dynamic_solver_.get()) {
    if (recalled_dynamic_solver_ != nullptr) recalled_dynamic_solver_->RemoveDeathPostee(this);
    recalled_dynamic_solver_ = dynamic_solver;
    dynamic_solver->AddDeathPostee(this);
  }
  return true;
}

bool FlowSheetSolver::RecallFixUp() {
  if (SessionSwitches().open_mode == 1) holding_ = true;
  return true;
}

}  // namespace vexor
