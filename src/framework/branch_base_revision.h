#pragma once

#include <cstdint>

#include "framework/text.h"

namespace vexor {

// A revision branch: a named range of absolute revision numbers. A chunk created on a branch stores an
// absolute revision inside the branch's range; readers compare revisions relative to the branch (the
// absolute number minus the range's lowest number). A revision outside the range has the relative number
// -1 (`kNotOnBranch`), which every "relative revision ≥ n" test of a reader treats as "not on this branch".
//
// Allocated branches are kept in a process-wide list (ranges never overlap), so that a reader can find the
// branch a stored chunk names. A branch's id in a file is the lowest number of its range.
class BranchBaseRevision {
 public:
  static constexpr int kNotOnBranch = -1;
  static constexpr int kHighestRevision = 65534;  // a branch id must fit in 16 bits below the "no branch" id

  explicit BranchBaseRevision(Text name);
  ~BranchBaseRevision();
  BranchBaseRevision(const BranchBaseRevision&) = delete;
  BranchBaseRevision& operator=(const BranchBaseRevision&) = delete;

  // Gives the branch the range lowest..highest (both included). Allocating the range it already has
  // succeeds and changes nothing; a range that is empty, negative, beyond kHighestRevision or overlapping
  // another branch's, or a second different range, is refused.
  bool AllocateRevisionNumberRange(int lowest, int highest);

  const Text& GetName() const { return name_; }
  bool IsAllocated() const { return allocated_; }
  int LowestRevision() const { return lowest_; }
  int HighestRevision() const { return highest_; }
  bool ContainsRevision(int absolute) const {
    return allocated_ && absolute >= lowest_ && absolute <= highest_;
  }

  // The revision relative to this branch, or kNotOnBranch when `absolute` lies outside the branch's range
  // (or the branch has no range yet).
  int GetRelativeRevisionNumber(int absolute) const {
    return ConvertAbsoluteToRelativeRevisionNumber(absolute);
  }
  int ConvertAbsoluteToRelativeRevisionNumber(int absolute) const {
    return ContainsRevision(absolute) ? absolute - lowest_ : kNotOnBranch;
  }
  // The absolute revision of a relative one, or kNotOnBranch when it does not fit the range.
  int ConvertRelativeToAbsoluteRevisionNumber(int relative) const;

  // The id stored with a chunk created on this branch (the range's lowest number).
  std::uint16_t BranchId() const { return static_cast<std::uint16_t>(lowest_); }

  // The allocated branch with this id, or with a range holding this revision; null when there is none.
  static const BranchBaseRevision* FindBranch(std::uint16_t branch_id);
  static const BranchBaseRevision* FindBranchForRevision(int absolute);

 private:
  Text name_;
  int lowest_ = 0;
  int highest_ = -1;
  bool allocated_ = false;
};

}  // namespace vexor
