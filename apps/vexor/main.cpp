// vexor: the command-line host of the engine.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "engine_version.h"
#include "framework/messages.h"
#include "framework/object_type_info.h"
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
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vexor: calculation engine of a chemical-process simulator"};
  bool version = false;
  bool self_check = false;
  app.add_flag("--version", version, "Print the engine version");
  app.add_flag("--self-check", self_check, "Print what the engine registered");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (version) std::printf("vexor %s\n", vexor::EngineVersion());
  if (self_check) return SelfCheck();
  return 0;
}
