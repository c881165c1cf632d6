#include "core/revision_branches.h"

#include <array>

namespace vexor {

BranchBaseRevision TRUNKBase("VEXOR");           // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch200("VEXOR");   // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch300("VEXOR");   // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch400("VEXOR");   // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch500("VEXOR");   // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch600("VEXOR");   // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch700("VEXOR");   // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch800("VEXOR");   // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch900("VEXOR");   // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch1000("VEXOR");  // NOLINT(readability-identifier-naming)
BranchBaseRevision RevisionBranch1100("VEXOR");  // NOLINT(readability-identifier-naming)

BranchBaseRevision& SecondBranchBase = RevisionBranch200;  // NOLINT(readability-identifier-naming)
BranchBaseRevision& ThirdBranchBase = RevisionBranch300;   // NOLINT(readability-identifier-naming)
BranchBaseRevision& FifthBranchBase = RevisionBranch500;   // NOLINT(readability-identifier-naming)

bool AllocateRevisionBranches() {
  struct Range {
    BranchBaseRevision* branch;
    int lowest;
    int highest;
  };
  const std::array<Range, 11> ranges{{{&TRUNKBase, 0, 199},
                                      {&RevisionBranch200, 200, 299},
                                      {&RevisionBranch300, 300, 399},
                                      {&RevisionBranch400, 400, 499},
                                      {&RevisionBranch500, 500, 599},
                                      {&RevisionBranch600, 600, 699},
                                      {&RevisionBranch700, 700, 799},
                                      {&RevisionBranch800, 800, 899},
                                      {&RevisionBranch900, 900, 999},
                                      {&RevisionBranch1000, 1000, 1099},
                                      {&RevisionBranch1100, 1100, 1199}}};
  bool ok = true;
  for (const Range& r : ranges) {
    if (!r.branch->AllocateRevisionNumberRange(r.lowest, r.highest)) ok = false;
  }
  return ok;
}

}  // namespace vexor
