#include "case/xml_case.h"

#include "case/simulation_case.h"
#include "case/xml_case_reader.h"
#include "framework/file_name.h"
#include "framework/text_file.h"

namespace vexor {

namespace {

// The case's own reader options when the case keeps them, else null.
template <class C>
CaseReaderOptions* OwnOptionsOf(C& sim_case) {
  if constexpr (requires(C & c) { c.GetCaseReaderOptions(); }) {
    return sim_case.GetCaseReaderOptions();
  } else {
    return nullptr;
  }
}

}  // namespace

bool IsXmlCaseFile(const Text& path) {
  FileName file(path.str());
  if (file.Extension().Upper() != "XML") return false;
  TextFile text(path.str(), "xml");
  if (!text.OpenForReading()) return false;
  Text line;
  for (int n = 0; n < 15 && text.ReadLine(line); ++n) {
    if (line.Contains("VEXOR XML")) return true;
  }
  return false;
}

std::unique_ptr<SimulationCase> ReadXmlCase(const Text& path, Viewable* owner, Text& error) {
  error = Text();
  if (!IsXmlCaseFile(path)) {
    error = Text(
                "not an XML case definition (an .xml file with the document type \"VEXOR XML\" in its first "
                "15 lines): ") +
            path;
    return nullptr;
  }
  auto sim_case = std::make_unique<SimulationCase>(Text("SIM"), owner);
  if (MainFlowSheetOf(sim_case.get()) == nullptr) {
    error = Text("cannot read ") + path + ": a new case has no main flowsheet";
    return nullptr;
  }
  CaseReaderOptions options;
  CaseReaderOptions* own = OwnOptionsOf(*sim_case);
  CXMLCaseReader reader(sim_case.get());
  reader.SetOptions(own != nullptr ? own : &options);
  if (!reader.ReadCaseFile(path, false, true, path)) {
    error =
        reader.LastError().IsEmpty() ? Text("cannot read ") + path : Text(path) + ": " + reader.LastError();
    return nullptr;
  }
  return sim_case;
}

bool WriteXmlCase(SimulationCase& sim_case, const Text& path, Text& error) {
  error = Text();
  CaseReaderOptions options;
  CaseReaderOptions* own = OwnOptionsOf(sim_case);
  CXMLCaseReader reader(&sim_case);
  reader.SetOptions(own != nullptr ? own : &options);
  reader.SetDocumentFile(path);
  if (!reader.WriteCaseFile(path)) {
    error = Text("cannot write ") + path;
    return false;
  }
  return true;
}

}  // namespace vexor
