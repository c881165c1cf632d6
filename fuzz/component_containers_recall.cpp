// Per-component value records: any bytes are refused with a reason (keeping the array as it was) or read
// without a crash; a record that was read stores again and reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/component_containers.h"
#include "framework/binary_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vexor::RealComponentArray array(2);
  array.SetValue(0, 1.5);
  vexor::BinaryFile file;
  if (!file.OpenBytes(data, size)) return 0;
  if (!array.Recall(file)) {
    if (file.ErrorText().empty()) std::abort();
    if (array.Count() != 2 || array.Value(0) != 1.5) std::abort();
    return 0;
  }
  vexor::BinaryFile out;
  if (!out.Create() || !array.Store(out)) std::abort();
  vexor::RealComponentArray again;
  vexor::BinaryFile back;
  if (!back.OpenBytes(out.Bytes()) || !again.Recall(back) || again.Count() != array.Count()) std::abort();
  for (int i = 0; i < array.Count(); ++i) {
    const double a = array.Value(i);
    const double b = again.Value(i);
    if (std::memcmp(&a, &b, sizeof a) != 0) std::abort();
  }
  return 0;
}
