// XY data set records: any bytes are refused with a message or read without a crash; a set that was read
// stores again and reads back to the same size, and a refused recall leaves the set as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mathpack/xy_data_set.h"
#include "recall_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  FittedXYDataSet set;
  set.Append(1.0, 2.0);
  if (!fuzz::RecallRecordOrRefuse(data, size, [&](BinaryFile& f) { return set.Recall(f); })) {
    double x = 0, y = 0;
    if (set.Count() != 1 || !set.GetPoint(0, &x, &y) || x != 1.0 || y != 2.0) std::abort();
    return 0;
  }
  if (set.Count() < 0 || set.Count() > set.Capacity()) std::abort();
  FittedXYDataSet again;
  fuzz::StoreAndRecallOrDie([&](BinaryFile& f) { return set.Store(f); },
                            [&](BinaryFile& f) { return again.Recall(f); });
  if (again.Count() != set.Count() || again.Capacity() != set.Capacity()) std::abort();
  return 0;
}
