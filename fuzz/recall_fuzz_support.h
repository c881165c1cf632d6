#pragma once

// Pieces shared by the fuzz targets that recall stored objects and records from arbitrary bytes: the
// store of an object tree into memory, the seed files, a case to recall into, and the checks that every
// recall must pass (a refusal says why and leaves nothing behind; what was read stores and reads again).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/revision_branches.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"

namespace vexor::fuzz {

// The objects of `manager` stored into memory; empty when the store fails.
inline std::vector<std::uint8_t> StoreOf(ObjectManager& manager) {
  BinaryFile file;
  file.Create();
  if (!manager.StoreObjects(file)) return {};
  return file.Bytes();
}

// Writes `bytes` as the seed file `name` of `folder`; false, with a line on the error output, when the
// file cannot be written.
inline bool WriteSeed(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
  return ok;
}

// The start of a recall target, for LLVMFuzzerInitialize: the revision lines of the stored records
// allocated (as a session does at start) when `allocate_revision_lines`, then, when VEXOR_WRITE_SEEDS names
// a folder, the target's seed files written into it by `write_seeds`. Answers 0.
inline int StartRecallTarget(void (*write_seeds)(const std::string& folder), bool allocate_revision_lines) {
  if (allocate_revision_lines) AllocateRevisionBranches();
  if (const char* folder = std::getenv("VEXOR_WRITE_SEEDS")) write_seeds(folder);
  return 0;
}

// A case to recall objects into, as a session has it: `root` is the object manager that takes the recalled
// objects; with `with_main_solver` the case has an active main solver ("Main_Solver").
struct CaseRoot {
  explicit CaseRoot(bool with_main_solver = false) {
    if (!with_main_solver) return;
    solver = std::make_unique<FlowSheetSolver>(&the_case);
    solver->SetName("Main_Solver");
    the_case.SetMainSolver(solver.get());
    the_case.SetActiveSolver(solver.get());
    solver->SetActiveFlag(true);
  }
  SimulationCase the_case;
  std::unique_ptr<FlowSheetSolver> solver;
  ObjectManager root{&the_case};
};

// Recalls the objects stored in `data` into `root`: true when they were read. A refused file must leave
// `root` empty and say why.
inline bool RecallObjectsOrRefuse(ObjectManager& root, const std::uint8_t* data, std::size_t size) {
  BinaryFile file;
  if (!file.OpenBytes(data, size)) return false;
  if (root.RecallObjects(file)) return true;
  if (root.ObjectCount() != 0 || file.ErrorText().empty()) std::abort();
  return false;
}

// Stores the objects of `recalled` again and recalls them into `copy`: both must succeed, and `copy` must
// hold as many objects.
inline void RoundTripOrDie(ObjectManager& recalled, ObjectManager& copy) {
  const std::vector<std::uint8_t> again = StoreOf(recalled);
  if (again.empty()) std::abort();
  BinaryFile back;
  if (!back.OpenBytes(again) || !copy.RecallObjects(back) || copy.ObjectCount() != recalled.ObjectCount()) {
    std::abort();
  }
}

// One record read by `recall` from `data`: true when it was read. A refusal must say why.
template <class Recall>
bool RecallRecordOrRefuse(const std::uint8_t* data, std::size_t size, Recall recall) {
  BinaryFile file;
  if (!file.OpenBytes(data, size)) return false;
  if (recall(file)) return true;
  if (file.ErrorText().empty()) std::abort();
  return false;
}

// A record written by `store` and read back by `recall`: both must succeed.
template <class Store, class Recall>
void StoreAndRecallOrDie(Store store, Recall recall) {
  BinaryFile out;
  if (!out.Create() || !store(out)) std::abort();
  BinaryFile back;
  if (!back.OpenBytes(out.Bytes()) || !recall(back)) std::abort();
}

}  // namespace vexor::fuzz
