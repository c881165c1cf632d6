#pragma once

// Writing one flowsheet object to an XML file and reading such a file back into the same or another object:
// the XML case definition with that object as the only active object. The file then holds the case
// description and the object's element in "FlowSheetObjects"; reading applies the file's object data to the
// chosen object whatever name the file gives it (the parameters are sought under the target's type name).

#include "core/cspec_info.h"
#include "framework/text.h"

namespace vexor {

class FlowSheetObject;
class SimulationCase;

// The standard options of the exchange: the defaults with Attachments, BasisData, FlowSheetHierarchy and
// SimCaseData switched off.
CaseReaderOptions ObjectExchangeOptions();

// The exchange file used when none is chosen: "UnitOp.xml" in the folder for temporary files.
Text DefaultObjectExchangeFile();

// Writes `object` of `sim_case` to `path` with the flags of `options` (its active objects are not used).
// False, and nothing written, when the file cannot be created.
bool ExportObjectXml(SimulationCase& sim_case, FlowSheetObject* object, const Text& path,
                     const CaseReaderOptions& options);

// Reads `path` into `object` with the flags of `options` (no document-type test). False with `error` set
// when the file cannot be read or is refused; the object is then left as it was.
bool ImportObjectXml(SimulationCase& sim_case, FlowSheetObject* object, const Text& path,
                     const CaseReaderOptions& options, Text& error);

}  // namespace vexor
