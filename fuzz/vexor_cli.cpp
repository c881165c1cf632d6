// The command line of the vexor host: any arguments are read without a crash or an escaping exception.
// The input is split into arguments at zero bytes. A line that reads gives actions whose parts are as the
// user guide describes them; a refused line gives a one-line error; the usage text is always there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "case/session_cli.h"
#include "framework/questions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\0') {
      args.emplace_back();
    } else {
      args.back().push_back(c);
    }
  }
  vexor::VexorCommandLine line;
  std::string message;
  std::string usage;
  const vexor::ParseOutcome outcome = vexor::ParseVexorCommandLine(args, line, message, usage);
  if (usage.empty()) std::abort();
  switch (outcome) {
    case vexor::ParseOutcome::kHelp:
      if (message != usage) std::abort();
      break;
    case vexor::ParseOutcome::kError:
      if (message.empty()) std::abort();
      break;
    case vexor::ParseOutcome::kRun:
      if (line.case_path.IsEmpty() && !line.version && !line.self_check) std::abort();
      for (const vexor::VexorCommandLine::Action& action : line.actions) {
        if (action.object.IsEmpty() || action.argument.IsEmpty()) std::abort();
        if (action.kind == vexor::VexorCommandLine::Action::Kind::kSet &&
            (!action.argument.StartsWith(":") || action.value.IsEmpty())) {
          std::abort();
        }
      }
      for (const vexor::VexorCommandLine::Answer& answer : line.answers) {
        if (answer.key.IsEmpty() ||
            (answer.answer != vexor::kAnswerYes && answer.answer != vexor::kAnswerNo)) {
          std::abort();
        }
      }
      break;
  }
  return 0;
}
