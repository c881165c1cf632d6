#include "case/print_spec.h"

#include <string>

#include "case/simulation_case.h"
#include "case/xml_case_reader.h"
#include "framework/questions.h"
#include "framework/text_file.h"

namespace vexor {

CaseReaderOptions StandardXmlOptions() {
  CaseReaderOptions options;
  options.RestoreDefaults();
  options.SetFPInteractionData(true);
  options.SetIncludeColumnEstimates(true);
  return options;
}

bool CreatePrintSpecFlowsheet(SimulationCase& sim_case, bool linked, const Text& path,
                              const CaseReaderOptions* case_options, Text* kept) {
  CaseReaderOptions standard = StandardXmlOptions();
  CaseReaderOptions chosen = case_options != nullptr ? *case_options : standard;
  CXMLCaseReader reader(&sim_case);
  if (!path.IsEmpty()) {
    if (case_options != nullptr && chosen != standard &&
        ResponseMsg("XmlOptionsQuery", kResponseYesNo) == 1) {
      chosen = standard;
    }
    reader.SetOptions(&chosen);
    reader.SetDocumentFile(path);
    TextFile file(path.str(), "xml");
    if (!file.Create()) return false;
    std::string out;
    bool ok = reader.WriteCase(out, &file, linked);
    file.Close();
    return ok;
  }
  reader.SetOptions(&chosen);
  std::string out;
  bool ok = reader.WriteCase(out, nullptr, linked);
  if (kept != nullptr) *kept = Text(std::move(out));
  return ok;
}

bool CreateWebModelXML(SimulationCase& sim_case, bool linked, const Text& path, Text* kept) {
  CXMLCaseReader reader(&sim_case);
  reader.SetDocumentFile(sim_case.CaseFileName());
  if (!path.IsEmpty()) return reader.WriteWebModelFile(path);
  std::string out;
  bool ok = reader.WriteWebModel(out, nullptr, linked);
  if (kept != nullptr) *kept = Text(std::move(out));
  return ok;
}

}  // namespace vexor
