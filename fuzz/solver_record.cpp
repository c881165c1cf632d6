// Fuzz target: RecallObjects of arbitrary bytes into a case's object manager, where the objects of the
// stored records are flowsheet solvers and dynamic solvers. A recall either fails with a message and leaves
// no solver behind, or succeeds with solvers that belong to the case and store again.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/solver_record/.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dynamics/dynamic_flowsheet_solver.h"
#include "recall_fuzz_support.h"

namespace vexor {
namespace {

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
    fuzz::WriteSeed(folder, "main_solver", fuzz::StoreOf(root));
  }
  {
    SimulationCase the_case;
    FlowSheetSolver solver(&the_case);
    solver.SetName("Sub_Solver");
    ObjectManager root(&the_case);
    root.AddObject(&solver);
    fuzz::WriteSeed(folder, "sub_solver", fuzz::StoreOf(root));
  }
}

}  // namespace
}  // namespace vexor

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  return vexor::fuzz::StartRecallTarget(&vexor::WriteSeeds, true);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  fuzz::CaseRoot c;
  if (fuzz::RecallObjectsOrRefuse(c.root, data, size)) {
    for (FlowSheetSolver* solver : c.the_case.Solvers()) {
      if (solver->Case() != &c.the_case) std::abort();
    }
    if (fuzz::StoreOf(c.root).empty()) std::abort();
  } else if (!c.the_case.Solvers().empty()) {
    std::abort();  // a refused file leaves no solver behind
  }
  c.root.DestroyObjects();
  if (!c.the_case.Solvers().empty()) std::abort();
  return 0;
}
