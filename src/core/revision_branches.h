#pragma once

#include "framework/branch_base_revision.h"

namespace vexor {

// The engine's revision branches, each named "VEXOR". TRUNKBase owns revisions 0 to 199; each further
// branch owns the hundred its name gives (RevisionBranch200 owns 200 to 299, ... RevisionBranch1100 owns
// 1100 to 1199). The ranges are given by AllocateRevisionBranches.
extern BranchBaseRevision TRUNKBase;           // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch200;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch300;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch400;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch500;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch600;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch700;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch800;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch900;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch1000;  // NOLINT(readability-identifier-naming)
extern BranchBaseRevision RevisionBranch1100;  // NOLINT(readability-identifier-naming)

// Names by construction order that some readers use: the second branch is RevisionBranch200, the third
// RevisionBranch300 and the fifth RevisionBranch500.
extern BranchBaseRevision& SecondBranchBase;  // NOLINT(readability-identifier-naming)
extern BranchBaseRevision& ThirdBranchBase;   // NOLINT(readability-identifier-naming)
extern BranchBaseRevision& FifthBranchBase;   // NOLINT(readability-identifier-naming)

// Gives every branch its range, in the order above. Called once when the session is built, before any case
// is stored or recalled; a later call changes nothing. False when a range could not be given (another
// branch of the process already owns part of it).
bool AllocateRevisionBranches();

}  // namespace vexor
