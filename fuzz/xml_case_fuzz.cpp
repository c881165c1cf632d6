// XML case definitions: any bytes are read into a case without a crash or a hang. A refused document names
// its fault and leaves the case as it was (no object, no flowsheet added); an accepted one can be written
// out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "case/simulation_case.h"
#include "case/xml_case_reader.h"
#include "flowsheet/flowsheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string document(reinterpret_cast<const char*>(data), size);
  vexor::SimulationCase sim_case(vexor::Text("SIM"), nullptr);
  std::unique_ptr<vexor::FlowSheet> own_main;
  if (vexor::MainFlowSheetOf(&sim_case) == nullptr) own_main = vexor::CreateMainFlowSheet(sim_case);
  vexor::FlowSheet* main = vexor::MainFlowSheetOf(&sim_case);
  const std::size_t members = main->GetFlowObjectColn().size();
  const std::size_t flowsheets = vexor::FlowSheetsOf(&sim_case).size();

  vexor::CaseReaderOptions options;
  vexor::CXMLCaseReader reader(&sim_case);
  reader.SetOptions(&options);
  if (!reader.ReadCaseString(document)) {
    if (reader.LastError().IsEmpty()) std::abort();
    if (main->GetFlowObjectColn().size() != members) std::abort();
    if (vexor::FlowSheetsOf(&sim_case).size() != flowsheets) std::abort();
  } else {
    std::string out;
    if (!reader.WriteCase(out, nullptr, false)) std::abort();
  }
  own_main.reset();
  return 0;
}
