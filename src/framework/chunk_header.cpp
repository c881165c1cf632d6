#include "framework/chunk_header.h"

#include <fmt/format.h>

namespace vexor {

bool ChunkHeader::Start(BinaryFile& file, int revision, std::uint16_t branch_id) {
  if (file_ != nullptr) return file.Fail("a chunk was created twice without being closed");
  if (file.Failed()) return false;
  if (file.OpenChunks().size() >= BinaryFile::kMaxChunkDepth) return file.Fail("chunks nest too deeply");
  BinaryFile::ChunkFrame frame;
  frame.header_position = file.Tell();
  frame.revision = revision;
  frame.branch_id = branch_id;
  frame.writing = true;
  if (!file.Write(kTag) || !file.Write(static_cast<std::int32_t>(revision)) || !file.Write(branch_id) ||
      !file.Write(static_cast<std::uint64_t>(0))) {
    return false;
  }
  frame.payload_start = file.Tell();
  file.chunks_.push_back(frame);
  file_ = &file;
  depth_ = file.chunks_.size();
  revision_ = revision;
  branch_id_ = branch_id;
  payload_length_ = 0;
  return true;
}

bool ChunkHeader::Create(BinaryFile& file, int revision) {
  if (revision < 0) return file.Fail(fmt::format("a chunk cannot have the negative revision {}", revision));
  return Start(file, revision, kNoBranch);
}

bool ChunkHeader::Create(BinaryFile& file, const BranchBaseRevision& branch, int relative_revision) {
  int absolute = branch.ConvertRelativeToAbsoluteRevisionNumber(relative_revision);
  if (absolute == BranchBaseRevision::kNotOnBranch) {
    if (!branch.IsAllocated()) {
      return file.Fail(fmt::format("revision branch \"{}\" has no revision range", branch.GetName().str()));
    }
    return file.Fail(fmt::format("relative revision {} lies outside revision branch {}..{}",
                                 relative_revision, branch.LowestRevision(), branch.HighestRevision()));
  }
  return Start(file, absolute, branch.BranchId());
}

bool ChunkHeader::Open(BinaryFile& file, int newest_revision) {
  if (file_ != nullptr) return file.Fail("a chunk was opened twice without being closed");
  if (file.Failed()) return false;
  if (file.OpenChunks().size() >= BinaryFile::kMaxChunkDepth) return file.Fail("chunks nest too deeply");
  std::uint64_t at = file.Tell();
  std::uint32_t tag = 0;
  std::int32_t revision = 0;
  std::uint16_t branch_id = 0;
  std::uint64_t length = 0;
  if (!file.Read(tag) || !file.Read(revision) || !file.Read(branch_id) || !file.Read(length)) return false;
  if (tag != kTag)
    return file.Fail(fmt::format("no chunk starts at offset {} (found tag {:#010x})", at, tag));
  if (revision < 0)
    return file.Fail(fmt::format("the chunk at offset {} has a negative revision ({})", at, revision));
  if (length > file.BytesLeft()) {
    return file.Fail(
        fmt::format("the chunk at offset {} claims {} bytes but only {} are left in its container", at,
                    length, file.BytesLeft()));
  }
  if (branch_id != kNoBranch) {
    const BranchBaseRevision* branch = BranchBaseRevision::FindBranch(branch_id);
    if (branch == nullptr) {
      return file.Fail(
          fmt::format("the chunk at offset {} lies on revision branch {}, which this program does not know",
                      at, branch_id));
    }
    if (!branch->ContainsRevision(revision)) {
      return file.Fail(fmt::format("the chunk at offset {} has revision {}, outside its branch {}..{}", at,
                                   revision, branch->LowestRevision(), branch->HighestRevision()));
    }
  }
  if (newest_revision != kAnyRevision && revision > newest_revision) {
    return file.Fail(fmt::format("the chunk at offset {} has revision {}, newer than this program reads ({})",
                                 at, revision, newest_revision));
  }
  BinaryFile::ChunkFrame frame;
  frame.header_position = at;
  frame.payload_start = file.Tell();
  frame.payload_end = frame.payload_start + length;
  frame.revision = revision;
  frame.branch_id = branch_id;
  frame.writing = false;
  file.chunks_.push_back(frame);
  file_ = &file;
  depth_ = file.chunks_.size();
  revision_ = revision;
  branch_id_ = branch_id;
  payload_length_ = length;
  return true;
}

bool ChunkHeader::Open(BinaryFile& file, const BranchBaseRevision& branch, int newest_relative) {
  if (!Open(file)) return false;
  int relative = branch.ConvertAbsoluteToRelativeRevisionNumber(revision_);
  if (relative == BranchBaseRevision::kNotOnBranch) {
    file_ = nullptr;
    return file.Fail(fmt::format("a chunk of revision {} does not lie on revision branch {}..{}", revision_,
                                 branch.LowestRevision(), branch.HighestRevision()));
  }
  if (relative > newest_relative) {
    file_ = nullptr;
    return file.Fail(fmt::format("a chunk of relative revision {} is newer than this program reads ({})",
                                 relative, newest_relative));
  }
  return true;
}

const BranchBaseRevision* ChunkHeader::Branch() const {
  return branch_id_ == kNoBranch ? nullptr : BranchBaseRevision::FindBranch(branch_id_);
}

int ChunkHeader::RelativeRevision() const {
  const BranchBaseRevision* branch = Branch();
  return branch == nullptr ? revision_ : branch->ConvertAbsoluteToRelativeRevisionNumber(revision_);
}

bool ChunkHeader::Close() {
  if (file_ == nullptr) return false;
  BinaryFile& file = *file_;
  file_ = nullptr;
  if (file.Failed()) return false;
  if (file.chunks_.size() != depth_) return file.Fail("chunks were closed out of order");
  BinaryFile::ChunkFrame frame = file.chunks_.back();
  if (frame.writing) {
    std::uint64_t end = file.Tell();
    if (end < frame.payload_start) return file.Fail("a chunk was closed before its own start");
    std::uint64_t length = end - frame.payload_start;
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>((length >> (8 * i)) & 0xFFU);
    if (!file.PatchRaw(frame.header_position + 10, bytes, 8)) return false;
    file.chunks_.pop_back();
    return true;
  }
  file.chunks_.pop_back();
  if (file.Tell() > frame.payload_end) return file.Fail("a chunk was read past its end");
  return file.Seek(frame.payload_end);
}

}  // namespace vexor
