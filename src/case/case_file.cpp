#include "case/case_file.h"

#include "case/simulation_case.h"

namespace vexor {

std::unique_ptr<SimulationCase> OpenCaseFile(const Text& path, Viewable* /*owner*/, Text& error) {
  error = Text("binary case files cannot be opened yet: ") + path;
  return nullptr;
}

bool SaveCaseFile(SimulationCase& /*sim_case*/, const Text& path, Text& error) {
  error = Text("binary case files cannot be saved yet: ") + path;
  return false;
}

}  // namespace vexor
