#include "case/xml_object_exchange.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "case/simulation_case.h"
#include "case/xml_case_reader.h"
#include "flowsheet/flowsheet_object.h"
#include "framework/text_file.h"

namespace vexor {

namespace {

// A copy of `base` (every flag) with `object` as its only active object.
CaseReaderOptions WithOnlyActive(const CaseReaderOptions& base, FlowSheetObject* object) {
  CaseReaderOptions options(base);
  options.ClearActiveObjects();
  if (object != nullptr) options.AppendActiveObject(object);
  return options;
}

template <class O>
O MakeExchangeOptions() {
  O options;
  if constexpr (requires(O & o) {
                  o.RestoreDefaults();
                  o.SetAttachments(false);
                  o.SetBasisData(false);
                  o.SetFlowSheetHierarchy(false);
                  o.SetSimCaseData(false);
                }) {
    options.RestoreDefaults();
    options.SetAttachments(false);
    options.SetBasisData(false);
    options.SetFlowSheetHierarchy(false);
    options.SetSimCaseData(false);
  }
  return options;
}

}  // namespace

CaseReaderOptions ObjectExchangeOptions() { return MakeExchangeOptions<CaseReaderOptions>(); }

Text DefaultObjectExchangeFile() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = ".";
  return Text((folder / "UnitOp.xml").string());
}

bool ExportObjectXml(SimulationCase& sim_case, FlowSheetObject* object, const Text& path,
                     const CaseReaderOptions& options) {
  if (object == nullptr) return false;
  CaseReaderOptions active = WithOnlyActive(options, object);
  CXMLCaseReader reader(&sim_case);
  reader.SetOptions(&active);
  std::string text;
  if (!reader.WriteCase(text, nullptr, false)) return false;
  TextFile file(path.str(), "xml");
  if (!file.Create()) return false;
  bool ok = file.PutText(text, false);
  file.Close();
  return ok;
}

bool ImportObjectXml(SimulationCase& sim_case, FlowSheetObject* object, const Text& path,
                     const CaseReaderOptions& options, Text& error) {
  error = Text();
  if (object == nullptr) {
    error = "no object to import into";
    return false;
  }
  CaseReaderOptions active = WithOnlyActive(options, object);
  CXMLCaseReader reader(&sim_case);
  reader.SetOptions(&active);
  if (!reader.ReadCaseFile(path, true, true, Text())) {
    error = reader.LastError().IsEmpty() ? Text("cannot read ") + path : reader.LastError();
    return false;
  }
  return true;
}

}  // namespace vexor
