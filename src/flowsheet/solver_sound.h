#pragma once

// The completion sound of a solve. This engine has no sound device: a sound is a recorded request (the
// host or a test reads the requests), so that the rule for when a solve is long enough to be announced is
// kept.

#include <string>
#include <vector>

#include "framework/text.h"

namespace vexor {

struct SoundRequest {
  Text file;     // the sound file asked for; empty for the standard beep
  int beep = 0;  // the kind of beep (1: the standard one) when no file is named
};

// Asks for the sound file `name` to be played.
void PlaySoundFile(const Text& name);
// Asks for a standard beep of kind `kind`.
void SoundBeep(int kind);
// Every sound asked for since the last ClearSoundRequests (oldest first).
std::vector<SoundRequest> SoundRequests();
void ClearSoundRequests();

}  // namespace vexor
