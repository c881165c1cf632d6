#pragma once

#include <string>

#include "framework/binary_file.h"

namespace vexor {

// A binary file for stores that go straight to their target without the temporary-file protection of
// case saves (dynamic snapshots), and for stores kept in memory (copy and paste, tests). Without a path it
// lives in memory only: `Create` starts it, `Bytes` gives what was written, and `OpenBytes` reads data back.
// With a path it reads and writes the file like `BinaryFile`, in one piece.
class QuickBinaryFile : public BinaryFile {
 public:
  QuickBinaryFile() = default;
  explicit QuickBinaryFile(std::string path) : BinaryFile(std::move(path)) {}

  // Starts reading what this file holds in memory, from the start (after a store into memory).
  bool Rewind();
};

}  // namespace vexor
