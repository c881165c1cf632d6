#include "case/case_parameter_exchange.h"

#include "case/simulation_case.h"
#include "core/cspec_info.h"
#include "framework/var_description.h"

namespace vexor {

namespace {
constexpr const char* kNameMoniker = ":Name";
constexpr const char* kNotesMoniker = ":Description.300";
}  // namespace

CaseParameterExchange::CaseParameterExchange(SimulationCase* sim_case)
    : CInfoCallback(sim_case), case_(sim_case) {}

bool CaseParameterExchange::PublishVariablesInGlobal(bool publish) {
  BasePublishVariablesInGlobal(publish);
  return true;
}

bool CaseParameterExchange::ConstructParams(CSpecInfo& tree) {
  if (case_ == nullptr) return true;
  Text name = case_->TextValue(VarDescription(kNameMoniker));
  if (name.IsEmpty()) name = case_->GetName();
  tree.AddText("CaseFlowShtName", name, kNameMoniker);
  Text notes = case_->TextValue(VarDescription(kNotesMoniker));
  if (!notes.IsEmpty()) tree.AddText("Notes", notes, kNotesMoniker);
  return true;
}

bool CaseParameterExchange::InitFrom(CSpecInfo& tree) {
  if (case_ == nullptr) return true;
  tree.SetOwner(case_);
  for (const char* name : {"CaseFlowShtName", "Notes"}) {
    if (!tree.Find(name) || !tree.Specified(nullptr)) continue;
    const char* moniker = name[0] == 'C' ? kNameMoniker : kNotesMoniker;
    Text text = tree.TextValue(nullptr);
    Viewable* target = tree.Target(moniker);
    if (target == nullptr) target = case_;
    target->SpecifyText(VarDescription(moniker), text);
    // The case keeps its name itself until it answers its name variable.
    if (name[0] == 'C' && target == case_ && !text.IsEmpty()) case_->SetName(text);
  }
  return true;
}

}  // namespace vexor
