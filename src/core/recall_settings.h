#pragma once

// Session settings that change how a case being opened is recalled. The session fills them before an open
// (and clears them after it); the object core reads them while the objects are recalled and fixed up.

namespace vexor {

struct RecallSettings {
  // Discard the calculated-by records of the process variables of the case being opened (streams keep
  // theirs).
  bool discard_calc_by = false;
  // The session's second integer setting: 1 makes every recalled solvable object forget and calculate
  // again at its recall fix-up.
  int replay_mode = 0;
};

// The one instance of the session.
inline RecallSettings& TheRecallSettings() {
  static RecallSettings settings;
  return settings;
}

}  // namespace vexor
