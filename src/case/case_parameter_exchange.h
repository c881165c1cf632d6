#pragma once

// The case's own part of the parameter tree: what the case writes into the XML case definition's
// "CaseProperties" and applies when it is read back. Of the case's own parameters the engine has, so far,
// the case name ("CaseFlowShtName", applied to ":Name") and the notes ("Notes", ":Description.300", written
// only when not empty); the integrator, event scheduler, optimizer, data book, process data tables, strip
// charts, case studies and correlation manager join the tree as they become part of the engine.

#include "case/xml_case_reader.h"

namespace vexor {

class SimulationCase;

class CaseParameterExchange : public XmlParamCallback {
 public:
  explicit CaseParameterExchange(SimulationCase* sim_case) : case_(sim_case) {}

  // Writes the case's tree; always true.
  bool ConstructParams(CSpecInfo& tree) override;
  // Applies a tree to the case (the case becomes the tree's owner); always true.
  bool InitFrom(CSpecInfo& tree) override;
  // Nothing to do after an import; true.
  bool PostImportCleanUp() { return true; }

 private:
  SimulationCase* case_;
};

}  // namespace vexor
