#pragma once

namespace vexor {

// The engine's version as "major.minor.patch".
const char* EngineVersion();

}  // namespace vexor
