// Per-component value records: any bytes are refused with a reason (keeping the array as it was) or read
// without a crash; a record that was read stores again and reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/component_containers.h"
#include "recall_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  RealComponentArray array(2);
  array.SetValue(0, 1.5);
  if (!fuzz::RecallRecordOrRefuse(data, size, [&](BinaryFile& f) { return array.Recall(f); })) {
    if (array.Count() != 2 || array.Value(0) != 1.5) std::abort();
    return 0;
  }
  RealComponentArray again;
  fuzz::StoreAndRecallOrDie([&](BinaryFile& f) { return array.Store(f); },
                            [&](BinaryFile& f) { return again.Recall(f); });
  if (again.Count() != array.Count()) std::abort();
  for (int i = 0; i < array.Count(); ++i) {
    const double a = array.Value(i);
    const double b = again.Value(i);
    if (std::memcmp(&a, &b, sizeof a) != 0) std::abort();
  }
  return 0;
}
