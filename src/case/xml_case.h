#pragma once

// The XML case definition: reading a case from it and writing one.

#include <memory>

#include "framework/text.h"

namespace vexor {

class SimulationCase;
class Viewable;

// True when `path` holds an XML case definition (recognised by its document type near the top).
bool IsXmlCaseFile(const Text& path);

// Reads the XML case definition `path` into a new case owned by `owner` (the session, or null). Answers the
// case, or null with `error` set to a one-line reason naming the element at fault.
std::unique_ptr<SimulationCase> ReadXmlCase(const Text& path, Viewable* owner, Text& error);

// Writes the case definition of `sim_case` to `path`; false with `error` set when it cannot.
bool WriteXmlCase(SimulationCase& sim_case, const Text& path, Text& error);

}  // namespace vexor
