#pragma once

// The command line of the `vexor` host: what it asks for, how it is read, and the run that carries it out
// through the session (open the case, apply the specifications and commands in one specification bracket,
// solve, wait, list, write). The user guide page is docs/vexor.md.

#include <cstdio>
#include <string>
#include <vector>

#include "framework/text.h"

namespace vexor {

class OrvanelSession;
class SimulationCase;

// Exit codes of the host.
inline constexpr int kExitSolved = 0;
inline constexpr int kExitSelfCheckProblems = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotCompleted = 3;
inline constexpr int kExitInconsistency = 4;
inline constexpr int kExitLoadError = 5;
inline constexpr int kExitSpecificationError = 6;
inline constexpr int kExitOutputError = 7;

struct VexorCommandLine {
  // One specification or command, in the order given.
  struct Action {
    enum class Kind { kSet, kCommand };
    Kind kind;
    Text object;    // the object's name ("Feed", "Main", "Case", "Session")
    Text argument;  // kSet: the variable's moniker relative to the object (":Temperature.501");
                    // kCommand: the command text
    Text value;     // kSet: the value as given
  };
  struct Answer {
    Text key;
    int answer;  // kAnswerYes or kAnswerNo
  };

  Text case_path;
  std::vector<Action> actions;
  std::vector<Text> lists;
  Text save_path;
  Text xml_path;
  std::vector<Answer> answers;
  std::vector<Text> trace_flags;
  bool version = false;
  bool self_check = false;
};

enum class ParseOutcome {
  kRun,    // `line` holds what to do
  kHelp,   // `message` is the help text (print it to standard output, exit 0)
  kError,  // `message` is a one-line error; print it and the usage (exit kExitUsage)
};

// Reads the arguments (without the program name). `usage` receives the usage text in every case.
ParseOutcome ParseVexorCommandLine(const std::vector<std::string>& args, VexorCommandLine& line,
                                   std::string& message, std::string& usage);

// The names `--trace` accepts, each with the session variable (Boolean) it sets.
struct TraceFlagName {
  const char* name;
  int session_variable;
};
const std::vector<TraceFlagName>& VexorTraceFlags();

// Carries out `line` (not --version/--self-check): opens the case through the session, applies the actions
// in one specification bracket, solves and waits, then lists and writes what was asked for. Listings go
// to `out`, errors (one line each, "vexor: ...") and progress to `err`; progress only when `err` is a
// terminal. Answers the exit code.
int RunVexor(const VexorCommandLine& line, std::FILE* out, std::FILE* err);

// The part of RunVexor after the case is open: actions in one specification bracket, solve and wait, then
// listings and files. Answers the exit code.
int RunVexorOnCase(OrvanelSession& session, SimulationCase& sim_case, const VexorCommandLine& line,
                   std::FILE* out, std::FILE* err);

}  // namespace vexor
