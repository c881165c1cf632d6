#include "framework/branch_base_revision.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vexor {

namespace {

struct BranchList {
  std::mutex mutex;
  std::vector<const BranchBaseRevision*> branches;
};

// Never destroyed: branches with static storage duration unregister themselves at exit, possibly after
// this list's own destruction would have run.
BranchList& Branches() {
  static auto* list = new BranchList;
  return *list;
}

}  // namespace

BranchBaseRevision::BranchBaseRevision(Text name) : name_(std::move(name)) {}

BranchBaseRevision::~BranchBaseRevision() {
  if (!allocated_) return;
  BranchList& list = Branches();
  std::lock_guard lock(list.mutex);
  std::erase(list.branches, this);
}

bool BranchBaseRevision::AllocateRevisionNumberRange(int lowest, int highest) {
  if (lowest < 0 || highest < lowest || highest > kHighestRevision) return false;
  if (allocated_) return lowest == lowest_ && highest == highest_;
  BranchList& list = Branches();
  std::lock_guard lock(list.mutex);
  for (const BranchBaseRevision* other : list.branches) {
    if (lowest <= other->highest_ && other->lowest_ <= highest) return false;
  }
  lowest_ = lowest;
  highest_ = highest;
  allocated_ = true;
  list.branches.push_back(this);
  return true;
}

int BranchBaseRevision::ConvertRelativeToAbsoluteRevisionNumber(int relative) const {
  if (!allocated_ || relative < 0 || relative > highest_ - lowest_) return kNotOnBranch;
  return lowest_ + relative;
}

const BranchBaseRevision* BranchBaseRevision::FindBranch(std::uint16_t branch_id) {
  BranchList& list = Branches();
  std::lock_guard lock(list.mutex);
  for (const BranchBaseRevision* b : list.branches) {
    if (b->BranchId() == branch_id) return b;
  }
  return nullptr;
}

const BranchBaseRevision* BranchBaseRevision::FindBranchForRevision(int absolute) {
  BranchList& list = Branches();
  std::lock_guard lock(list.mutex);
  for (const BranchBaseRevision* b : list.branches) {
    if (b->ContainsRevision(absolute)) return b;
  }
  return nullptr;
}

}  // namespace vexor
