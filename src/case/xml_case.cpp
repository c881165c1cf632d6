#include "case/xml_case.h"

#include "case/simulation_case.h"

namespace vexor {

bool IsXmlCaseFile(const Text& /*path*/) { return false; }

std::unique_ptr<SimulationCase> ReadXmlCase(const Text& path, Viewable* /*owner*/, Text& error) {
  error = Text("XML case definitions cannot be read yet: ") + path;
  return nullptr;
}

bool WriteXmlCase(SimulationCase& /*sim_case*/, const Text& path, Text& error) {
  error = Text("XML case definitions cannot be written yet: ") + path;
  return false;
}

}  // namespace vexor
