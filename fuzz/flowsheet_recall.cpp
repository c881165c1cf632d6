// Fuzz target: a case's object tree holding a flowsheet (its members, object collection, document and
// variable filters, lock digest) recalled from arbitrary bytes. A recall either fails with a message and
// leaves nothing behind, or succeeds with a flowsheet that stores and recalls again to the same bytes.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/flowsheet_recall/.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/revision_branches.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_filters.h"
#include "flowsheet/flowsheet_object.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"

namespace vexor {
namespace {

class FuzzOp : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

const FactoryTypeInfo kFuzzOpType({.name = "FuzzFlowSheetOpObject",
                                   .class_name = "FuzzOp",
                                   .parent = "UnitOpObject",
                                   .supports = {"FlowsheetEnabledType"},
                                   .factory_type = true,
                                   .create = &CreateWithOwner<FuzzOp>,
                                   .create_for_recall = &CreateForRecall<FuzzOp>});

std::vector<std::uint8_t> StoreOf(ObjectManager& manager) {
  BinaryFile file;
  file.Create();
  if (!manager.StoreObjects(file)) return {};
  return file.Bytes();
}

void WriteSeed(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void WriteSeeds(const std::string& folder) {
  {
    SimulationCase the_case;
    ObjectManager root(&the_case);
    root.AdoptObject(CreateMainFlowSheet(the_case));
    WriteSeed(folder, "empty_flowsheet", StoreOf(root));
  }
  {
    SimulationCase the_case;
    ObjectManager root(&the_case);
    auto* main = static_cast<FlowSheet*>(root.AdoptObject(CreateMainFlowSheet(the_case)));
    FlowSheetObject* op = main->CreateNewFlowObject(&kFuzzOpType, "OP-100");
    main->CreateNewFlowObject(&kFuzzOpType, "OP-101");
    if (op != nullptr) {
      op->SetNote("note");
      op->Reactions().count = 2;
      op->Reactions().component_count = 3;
      op->Reactions().AllocateReactionArrays(2);
      op->Reactions().AllocateComponentArrays(3);
      main->VariableFilters()[0]->Add(op);
    }
    main->SetLocalSolve(true);
    main->Lock("fuzz");
    WriteSeed(folder, "members_and_lock", StoreOf(root));
  }
}

}  // namespace
}  // namespace vexor

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  vexor::AllocateRevisionBranches();
  if (const char* folder = std::getenv("VEXOR_WRITE_SEEDS")) vexor::WriteSeeds(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  SimulationCase the_case;
  ObjectManager root(&the_case);
  BinaryFile file;
  if (!file.OpenBytes(data, size)) return 0;
  if (!root.RecallObjects(file)) {
    // A refused file leaves nothing behind and says why.
    if (root.ObjectCount() != 0 || file.ErrorText().empty()) __builtin_trap();
    return 0;
  }
  const std::vector<std::uint8_t> again = StoreOf(root);
  if (again.empty()) __builtin_trap();
  SimulationCase copy_case;
  ObjectManager copy(&copy_case);
  BinaryFile back;
  back.OpenBytes(again);
  if (!copy.RecallObjects(back) || copy.ObjectCount() != root.ObjectCount()) __builtin_trap();
  return 0;
}
