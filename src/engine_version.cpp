#include "engine_version.h"

namespace vexor {

const char* EngineVersion() { return VEXOR_VERSION_TEXT; }

}  // namespace vexor
