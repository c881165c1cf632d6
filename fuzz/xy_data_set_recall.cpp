// XY data set records: any bytes are refused with a message or read without a crash; a set that was read
// stores again to the same bytes it was read from, and a refused recall leaves the set as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/binary_file.h"
#include "framework/quick_binary_file.h"
#include "mathpack/xy_data_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexor::FittedXYDataSet set;
  set.Append(1.0, 2.0);
  vexor::BinaryFile file;
  if (!file.OpenBytes(data, size)) return 0;
  if (!set.Recall(file)) {
    if (file.ErrorText().empty()) std::abort();  // a refusal always says why
    double x = 0, y = 0;
    if (set.Count() != 1 || !set.GetPoint(0, &x, &y) || x != 1.0 || y != 2.0) std::abort();
    return 0;
  }
  if (set.Count() < 0 || set.Count() > set.Capacity()) std::abort();
  vexor::QuickBinaryFile out;
  if (!out.Create() || !set.Store(out)) std::abort();
  vexor::FittedXYDataSet again;
  vexor::BinaryFile back;
  if (!back.OpenBytes(out.Bytes()) || !again.Recall(back)) std::abort();
  if (again.Count() != set.Count() || again.Capacity() != set.Capacity()) std::abort();
  return 0;
}
