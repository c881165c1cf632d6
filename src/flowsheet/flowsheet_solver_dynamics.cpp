// The dynamic initialisation sweep of a flowsheet solver and the integrator-facing hooks.

#include <algorithm>

#include "case/simulation_case.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/questions.h"

namespace vexor {

namespace {

// Every object of every flowsheet of the case, flowsheet by flowsheet in the order of the case's solvers.
std::vector<SolvableObject*> CaseFlowObjects(const SimulationCase& the_case) {
  std::vector<SolvableObject*> objects;
  for (FlowSheetSolver* solver : the_case.Solvers()) {
    auto* flowsheet = dynamic_cast<FlowSheet*>(solver->OwnerViewable());
    if (flowsheet == nullptr) continue;
    for (FlowSheetObject* object : flowsheet->GetFlowObjectColn()) {
      if (object != nullptr && std::find(objects.begin(), objects.end(), object) == objects.end()) {
        objects.push_back(object);
      }
    }
  }
  return objects;
}

// An object without a vector of its own has nothing to initialise.
bool InitObjectVector(SolvableObject* object) {
  auto* participant = dynamic_cast<DynamicInitObject*>(object);
  return participant == nullptr || participant->InitVector();
}

}  // namespace

bool FlowSheetSolver::IsCaseRecalling() const {
  return case_ != nullptr && (case_->IsStoringOrRecalling() || case_->DoingOldStyleRecall());
}

bool FlowSheetSolver::DynInitialised(const SolvableObject* object) const {
  return std::find(dyn_initialised_.begin(), dyn_initialised_.end(), object) != dyn_initialised_.end();
}

bool FlowSheetSolver::InitVector() {
  DynamicFlowSheetSolver* dyn = DynamicSolver();
  if (dyn == nullptr || !dyn->DynamicMode() || case_ == nullptr) return false;
  const std::vector<SolvableObject*> objects = CaseFlowObjects(*case_);
  dyn_initialised_.clear();
  // Objects may need their neighbours initialised first: sweep again while a sweep made progress.
  bool incomplete = false;
  for (;;) {
    incomplete = false;
    bool progress = false;
    for (SolvableObject* object : objects) {
      if (DynInitialised(object) || object->IsIgnored()) continue;
      if (InitObjectVector(object)) {
        dyn_initialised_.push_back(object);
        progress = true;
      } else {
        incomplete = true;
      }
      if (!dyn->IntegratorRunning()) object->GetViewableStatus();
    }
    if (!incomplete || !progress) break;
  }
  // An integration never starts with objects left uninitialised.
  if (!incomplete && dyn->CheckStreamConnectionsForDynamics() && dyn->SetUpPressureFlowEquations() &&
      dyn->InitStrands() == 1) {
    if (dyn->Integrator() != nullptr) dyn->Integrator()->ResetRunState();
    init_dyn_error_view_open_ = false;
    return true;
  }
  dyn->ClearFailedInitObjects();
  for (SolvableObject* object : objects) {
    if (!DynInitialised(object) && !object->IsIgnored()) dyn->AddFailedInitObject(object);
  }
  if (dyn->FailedInitObjects().size() > 1) {
    RequestView(GetName().str(), "InitDynError");
    init_dyn_error_view_open_ = true;
  }
  dyn->CloseSequenceFile();
  return false;
}

}  // namespace vexor
