#include "flowsheet/solver_sound.h"

#include <mutex>

namespace vexor {

namespace {

struct SoundLog {
  std::mutex mutex;
  std::vector<SoundRequest> requests;
};

SoundLog& Log() {
  static SoundLog log;
  return log;
}

// The log keeps the newest requests only.
constexpr std::size_t kMaxRequests = 1000;

void Record(SoundRequest request) {
  SoundLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  if (log.requests.size() >= kMaxRequests) log.requests.erase(log.requests.begin());
  log.requests.push_back(std::move(request));
}

}  // namespace

void PlaySoundFile(const Text& name) { Record({name, 0}); }

void SoundBeep(int kind) { Record({Text(), kind}); }

std::vector<SoundRequest> SoundRequests() {
  SoundLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.requests;
}

void ClearSoundRequests() {
  SoundLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.requests.clear();
}

}  // namespace vexor
