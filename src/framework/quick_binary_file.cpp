#include "framework/quick_binary_file.h"

namespace vexor {

bool QuickBinaryFile::Rewind() {
  if (!OpenChunks().empty()) return Fail("rewind while a chunk is still open");
  std::vector<std::uint8_t> bytes = TakeBytes();
  return OpenBytes(std::move(bytes));
}

}  // namespace vexor
