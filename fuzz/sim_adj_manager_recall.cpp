// Simultaneous-adjust manager records: any bytes are refused with a message or read without a crash; a
// record that was read stores again and reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "flowsheet/sim_adj_manager.h"
#include "framework/binary_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexor::SimAdjManager manager;
  vexor::BinaryFile file;
  if (!file.OpenBytes(data, size)) return 0;
  if (!manager.RecallClassData(file, nullptr)) {
    if (file.ErrorText().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  manager.RecallFixUp();
  // Every variable the views ask for answers without touching anything out of range.
  for (int number : {530, 531, 532, 533, 534, 538, 539, 540, 541, 550}) {
    for (int i : {-1, 0, 1, 1000})
      (void)manager.Value(vexor::VarDescription(vexor::kVarExtraData, number, i, 0));
  }
  vexor::BinaryFile out;
  if (!out.Create() || !manager.StoreClassData(out, nullptr)) std::abort();
  vexor::SimAdjManager again;
  vexor::BinaryFile back;
  if (!back.OpenBytes(out.Bytes()) || !again.RecallClassData(back, nullptr)) std::abort();
  if (again.JacobianMode() != manager.JacobianMode() || again.MaxIterations() != manager.MaxIterations() ||
      again.DisplaySelection() != manager.DisplaySelection() ||
      again.ActiveIndices() != manager.ActiveIndices()) {
    std::abort();
  }
  return 0;
}
