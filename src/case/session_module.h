#pragma once

// The record of the engine module: the program's path, read once when the module is attached, and how
// often it is attached. The host attaches it before it starts the session and detaches it at the end; a
// second attach only counts. Every thread that runs engine code starts with the engine's floating-point
// environment (AttachEngineThread).

#include <string>

namespace vexor {

struct EngineModule {
  std::string path;  // full path of the program; empty when it cannot be read
  int attach_count = 1;
};

// Process attach: makes the record (reading the path) or counts one more attach.
void AttachEngineModule();
// Process detach: counts down; the last detach frees the record. Without a record nothing happens.
void DetachEngineModule();
// The record; null before the first attach and after the last detach.
const EngineModule* GetEngineModule();
// The program's path; an empty text (never null) when there is no record or the path could not be read.
const char* GetModuleName();
// Thread attach: gives the calling thread the engine's floating-point environment (the default one:
// round to nearest, exceptions masked).
void AttachEngineThread();

}  // namespace vexor
