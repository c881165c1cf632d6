#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/binary_file.h"
#include "framework/branch_base_revision.h"

namespace vexor {

// A revisioned chunk of a binary file. On disk: uint32 tag "VXCK", int32 absolute revision, uint16 branch id
// (0xFFFF when the chunk has no branch), uint64 payload length, then the payload. Chunks nest. A reader that
// closes a chunk skips whatever the chunk holds beyond the fields it read, so a newer writer may append
// fields; reads past the chunk's end fail. A chunk whose revision is newer than the reader's is refused.
//
// Usage: Create (write) or Open (read), the fields, Close. After a failed step the caller returns at once
// without closing; the file then stays failed.
class ChunkHeader {
 public:
  static constexpr std::uint32_t kTag = 0x4B435856;  // the bytes "VXCK"
  static constexpr std::uint16_t kNoBranch = 0xFFFF;
  static constexpr std::size_t kHeaderBytes = 18;
  static constexpr int kAnyRevision = -1;

  ChunkHeader() = default;
  ChunkHeader(const ChunkHeader&) = delete;
  ChunkHeader& operator=(const ChunkHeader&) = delete;

  // Starts a chunk of absolute revision `revision` (no branch).
  bool Create(BinaryFile& file, int revision);
  // Starts a chunk on `branch` at `relative_revision` of that branch.
  bool Create(BinaryFile& file, const BranchBaseRevision& branch, int relative_revision);

  // Opens the next chunk. With `newest_revision` a chunk whose absolute revision is newer is refused.
  bool Open(BinaryFile& file, int newest_revision = kAnyRevision);
  // Opens the next chunk, which must lie on `branch` at a relative revision no newer than `newest_relative`.
  bool Open(BinaryFile& file, const BranchBaseRevision& branch, int newest_relative);

  // Ends the chunk: a written chunk gets its length; a read chunk is left at its end.
  bool Close();

  bool IsOpen() const { return file_ != nullptr; }
  int Revision() const { return revision_; }  // absolute
  std::uint16_t BranchId() const { return branch_id_; }
  // The branch the chunk was stored on, or null when it has none.
  const BranchBaseRevision* Branch() const;
  // The chunk's revision relative to its own branch (the absolute revision when it has none).
  int RelativeRevision() const;
  // The chunk's revision relative to `branch` (kNotOnBranch when it lies outside that branch).
  int RelativeRevision(const BranchBaseRevision& branch) const {
    return branch.ConvertAbsoluteToRelativeRevisionNumber(revision_);
  }
  std::uint64_t PayloadLength() const { return payload_length_; }

 private:
  bool Start(BinaryFile& file, int revision, std::uint16_t branch_id);

  BinaryFile* file_ = nullptr;
  std::size_t depth_ = 0;
  int revision_ = 0;
  std::uint16_t branch_id_ = kNoBranch;
  std::uint64_t payload_length_ = 0;
};

}  // namespace vexor
