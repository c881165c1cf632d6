// Simultaneous-adjust manager records: any bytes are refused with a message or read without a crash; a
// record that was read stores again and reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "flowsheet/sim_adj_manager.h"
#include "recall_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  SimAdjManager manager;
  if (!fuzz::RecallRecordOrRefuse(data, size,
                                  [&](BinaryFile& f) { return manager.RecallClassData(f, nullptr); }))
    return 0;
  manager.RecallFixUp();
  // Every variable the views ask for answers without touching anything out of range.
  for (int number : {530, 531, 532, 533, 534, 538, 539, 540, 541, 550}) {
    for (int i : {-1, 0, 1, 1000}) (void)manager.Value(VarDescription(kVarExtraData, number, i, 0));
  }
  SimAdjManager again;
  fuzz::StoreAndRecallOrDie([&](BinaryFile& f) { return manager.StoreClassData(f, nullptr); },
                            [&](BinaryFile& f) { return again.RecallClassData(f, nullptr); });
  if (again.JacobianMode() != manager.JacobianMode() || again.MaxIterations() != manager.MaxIterations() ||
      again.DisplaySelection() != manager.DisplaySelection() ||
      again.ActiveIndices() != manager.ActiveIndices()) {
    std::abort();
  }
  return 0;
}
