// Fuzz target: a case's object tree holding a flowsheet (its members, object collection, document and
// variable filters, lock digest) recalled from arbitrary bytes. A recall either fails with a message and
// leaves nothing behind, or succeeds with a flowsheet that stores and recalls again to the same bytes.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/flowsheet_recall/.
#include <cstdint>
#include <string>

#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_filters.h"
#include "flowsheet/flowsheet_object.h"
#include "recall_fuzz_support.h"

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

void WriteSeeds(const std::string& folder) {
  {
    fuzz::CaseRoot c;
    c.root.AdoptObject(CreateMainFlowSheet(c.the_case));
    fuzz::WriteSeed(folder, "empty_flowsheet", fuzz::StoreOf(c.root));
  }
  {
    fuzz::CaseRoot c;
    auto* main = static_cast<FlowSheet*>(c.root.AdoptObject(CreateMainFlowSheet(c.the_case)));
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
    fuzz::WriteSeed(folder, "members_and_lock", fuzz::StoreOf(c.root));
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
  if (!fuzz::RecallObjectsOrRefuse(c.root, data, size)) return 0;
  fuzz::CaseRoot copy;
  fuzz::RoundTripOrDie(c.root, copy.root);
  return 0;
}
