#pragma once

// The case's own part of the parameter tree: what the case writes into the XML case definition's
// "CaseProperties" and applies when it is read back. Of the case's own parameters the engine has, so far,
// the case name ("CaseFlowShtName", applied to ":Name") and the notes ("Notes", ":Description.300", written
// only when not empty); the integrator, event scheduler, optimizer, data book, process data tables, strip
// charts, case studies and correlation manager join the tree as they become part of the engine.

#include "core/info_callback.h"

namespace vexor {

class SimulationCase;

// The case's info callback: the case answers it from GetInfoCallback.
class CaseParameterExchange : public CInfoCallback {
 public:
  explicit CaseParameterExchange(SimulationCase* sim_case);

  // Writes the case's tree; always true.
  bool ConstructParams(CSpecInfo& tree) override;
  // Applies a tree to the case (the case becomes the tree's owner); always true.
  bool InitFrom(CSpecInfo& tree) override;
  // Nothing to do after an import; true.
  bool PostImportCleanUp() override { return true; }
  // Publishing is handed to the base (which reports that nothing can be published); true.
  bool PublishVariablesInGlobal(bool publish) override;
  // The case publishes nothing, so no published variable of it can change: false.
  bool NotifyVariableChanging(BoundDataVariable* /*variable*/) override { return false; }

 private:
  SimulationCase* case_;
};

}  // namespace vexor
