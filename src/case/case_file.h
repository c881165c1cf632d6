#pragma once

// Binary case files (".vsc"): opening and saving with numbered backups.

#include <memory>

#include "framework/text.h"

namespace vexor {

class SimulationCase;
class Viewable;

// Opens the binary case file `path` as a new case owned by `owner` (the session, or null). Answers the case,
// or null with `error` set to a one-line reason; nothing of a refused file is left behind.
std::unique_ptr<SimulationCase> OpenCaseFile(const Text& path, Viewable* owner, Text& error);

// Saves `sim_case` to `path`, rotating the numbered backups. On failure answers false with `error` set and
// leaves the file that was there, and its backups, as they were.
bool SaveCaseFile(SimulationCase& sim_case, const Text& path, Text& error);

}  // namespace vexor
