// Fuzz target: RecallObjects of arbitrary bytes into a case's object manager, where the objects of the
// stored records are flowsheet solvers and dynamic solvers. A recall either fails with a message and leaves
// no solver behind, or succeeds with solvers that belong to the case and store and recall again.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/solver_record/.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/revision_branches.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/object_manager.h"
#include "framework/quick_binary_file.h"

namespace vexor {
namespace {

std::vector<std::uint8_t> StoreOf(ObjectManager& manager) {
  QuickBinaryFile file;
  file.Create();
  if (!manager.StoreObjects(file)) return {};
  return file.Bytes();
}

void WriteSeed(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void WriteSeeds(const std::string& folder) {
  {
    SimulationCase the_case;
    FlowSheetSolver solver(&the_case);
    solver.SetName("Main_Solver");
    the_case.SetMainSolver(&solver);
    solver.Holding(true);
    solver.SetActiveFlag(true);
    ObjectManager root(&the_case);
    root.AddObject(&solver);
    root.AddObject(solver.GetOwnDynamicSolver());
    WriteSeed(folder, "main_solver", StoreOf(root));
  }
  {
    SimulationCase the_case;
    FlowSheetSolver solver(&the_case);
    solver.SetName("Sub_Solver");
    ObjectManager root(&the_case);
    root.AddObject(&solver);
    WriteSeed(folder, "sub_solver", StoreOf(root));
  }
}

}  // namespace
}  // namespace vexor

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // Stores and recalls need the revision lines allocated, as a session does at start.
  vexor::AllocateRevisionBranches();
  if (const char* folder = std::getenv("VEXOR_WRITE_SEEDS")) vexor::WriteSeeds(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  SimulationCase the_case;
  {
    ObjectManager root(&the_case);
    QuickBinaryFile file;
    file.OpenBytes(data, size);
    if (!root.RecallObjects(file)) {
      // A refused file leaves nothing behind and says why.
      if (root.ObjectCount() != 0 || !the_case.Solvers().empty() || file.ErrorText().empty())
        __builtin_trap();
    } else {
      for (FlowSheetSolver* solver : the_case.Solvers()) {
        if (solver->Case() != &the_case) __builtin_trap();
      }
      if (StoreOf(root).empty()) __builtin_trap();
    }
    root.DestroyObjects();
  }
  if (!the_case.Solvers().empty()) __builtin_trap();
  return 0;
}
