// vexor: the command-line host of the engine.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "engine_version.h"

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
  if (self_check) std::printf("self-check: nothing registered yet\n");
  return 0;
}
