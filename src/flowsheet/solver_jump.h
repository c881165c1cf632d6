#pragma once

// The jump back to a solver's restart point. A pass arms its restart points when it starts; a stop or a
// restart request made while an object runs leaves the object and everything it called and lands at the
// point with its code. Code of a restart point: 1 starts the pass again from the forget pass, -3 stops it.
// Only SolveOnce (the pass restart point) and a flowsheet running its sub-flowsheet solver inside its
// parent's pass (the local restart point) catch it; nothing else may swallow it.

namespace vexor {

class FlowSheetSolver;

inline constexpr int kRestartPass = 1;
inline constexpr int kStopPass = -3;

struct SolverJump {
  FlowSheetSolver* target = nullptr;
  bool local = false;  // to the local restart point
  int code = kRestartPass;
};

}  // namespace vexor
