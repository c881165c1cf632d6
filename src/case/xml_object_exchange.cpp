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

// The flags of `base` with `object` as the only active object, in `options`; false when the options class
// keeps no active-object list.
template <class O>
bool WithOnlyActive(const O& base, FlowSheetObject* object, O& options) {
  if constexpr (requires(O & o, const O& b) {
                  o.AppendActiveObject(object);
                  o.SetOption(0, b.GetOption(0));
                  o.SetCondenseDataOnly(b.GetCondenseDataOnly());
                }) {
    for (int number = 0; number <= O::kHighestOptionNumber; ++number)
      options.SetOption(number, base.GetOption(number));
    options.SetCondenseDataOnly(base.GetCondenseDataOnly());
    if (object != nullptr) options.AppendActiveObject(object);
    return true;
  } else {
    return false;
  }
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
  CaseReaderOptions active;
  if (!WithOnlyActive(options, object, active)) return false;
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
  CaseReaderOptions active;
  if (!WithOnlyActive(options, object, active)) {
    error = "the reader options keep no active-object list";
    return false;
  }
  CXMLCaseReader reader(&sim_case);
  reader.SetOptions(&active);
  if (!reader.ReadCaseFile(path, true, true, Text())) {
    error = reader.LastError().IsEmpty() ? Text("cannot read ") + path : reader.LastError();
    return false;
  }
  return true;
}

}  // namespace vexor
