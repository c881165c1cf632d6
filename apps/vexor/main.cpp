// vexor: the command-line host of the engine. It starts the session, opens a case, applies specifications
// and commands, solves and prints, writes or saves the result (docs/vexor.md).
#include <cstdio>
#include <string>
#include <vector>

#include "case/session.h"
#include "case/session_cli.h"
#include "case/session_module.h"
#include "engine_version.h"
#include "framework/messages.h"
#include "framework/object_type_info.h"
#include "framework/tasks.h"
#include "framework/variable_types.h"

namespace {

// Prints what the engine registered: type records (real, placeholder, retired), variable types and
// message texts, and any fault found while registering types. Answers the exit code: 0, or 1 when the
// type registry reports problems.
int SelfCheck() {
  const vexor::ObjectTypeCounts types = vexor::CountObjectTypes();
  std::printf("type records: %d real, %d placeholder, %d retired\n", types.real, types.placeholder,
              types.retired);
  std::printf("variable types: %zu\n", vexor::pVarTypes->All().size());
  std::printf("message texts: %zu\n", vexor::MessageCount());
  const auto problems = vexor::RegistryProblems();
  for (const vexor::Text& problem : problems) std::printf("type registry problem: %s\n", problem.c_str());
  for (const vexor::Text& error : vexor::MessageLoadErrors())
    std::printf("message file problem: %s\n", error.c_str());
  return problems.empty() ? vexor::kExitSolved : vexor::kExitSelfCheckProblems;
}

}  // namespace

int main(int argc, char** argv) {
  // The engine module's record, and the engine's floating-point environment for this thread.
  vexor::AttachEngineModule();
  vexor::AttachEngineThread();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  vexor::VexorCommandLine line;
  std::string message;
  std::string usage;
  switch (vexor::ParseVexorCommandLine(args, line, message, usage)) {
    case vexor::ParseOutcome::kHelp:
      std::fputs(message.c_str(), stdout);
      return 0;
    case vexor::ParseOutcome::kError:
      std::fprintf(stderr, "vexor: %s\n%s", message.c_str(), usage.c_str());
      return vexor::kExitUsage;
    case vexor::ParseOutcome::kRun:
      break;
  }
  if (line.version) {
    std::printf("vexor %s\n", vexor::EngineVersion());
    std::printf("%s\n", vexor::OrvanelSession::VersionText(true, true).c_str());
  }
  if (line.self_check) {
    const int result = SelfCheck();
    if (result != 0 || line.case_path.IsEmpty()) return result;
  }
  if (line.case_path.IsEmpty()) return 0;
  // Ctrl+C asks the solver to stop instead of ending the program.
  vexor::InstallUserBreakHandler();
  const int result = vexor::RunVexor(line, stdout, stderr);
  vexor::DetachEngineModule();
  return result;
}
