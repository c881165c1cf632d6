#pragma once

// The print-spec flowsheet: the XML case definition written for display and printing, into a chosen file
// or into a text that the case keeps for its views.

#include "core/cspec_info.h"
#include "framework/text.h"

namespace vexor {

class SimulationCase;

// The standard options of a written case definition: the defaults with FPInteractionData and
// IncludeColumnEstimates on.
CaseReaderOptions StandardXmlOptions();

// Writes the print-spec flowsheet of `sim_case` with the case's options `case_options` (null: the standard
// ones). With a `path`, into that file (when the case's options differ from the standard ones the question
// "XmlOptionsQuery" chooses: answer 1 writes with the standard options); without one, into `kept` in
// linked form when `linked`. False when the file cannot be created or written.
bool CreatePrintSpecFlowsheet(SimulationCase& sim_case, bool linked, const Text& path,
                              const CaseReaderOptions* case_options, Text* kept);

// Writes the web model of `sim_case` (the case file is the case's current file name). With a `path`, into
// that file, not linked; without one, into `kept`, linked when `linked`. False when the file cannot be
// created or written.
bool CreateWebModelXML(SimulationCase& sim_case, bool linked, const Text& path, Text* kept);

}  // namespace vexor
