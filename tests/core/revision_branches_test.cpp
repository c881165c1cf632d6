#include "core/revision_branches.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "framework/chunk_header.h"
#include "framework/quick_binary_file.h"

namespace vexor {
namespace {

// Test cases print as their names.
template <class T>
requires requires(const T& t) { t.name; }
void PrintTo(const T& c, std::ostream* os) { *os << c.name; }

class RevisionBranchesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(AllocateRevisionBranches()); }
};

TEST_F(RevisionBranchesTest, EveryBranchHasItsRangeAndName) {
  const std::array<const BranchBaseRevision*, 11> branches = {
      &TRUNKBase,         &RevisionBranch200,  &RevisionBranch300, &RevisionBranch400,
      &RevisionBranch500, &RevisionBranch600,  &RevisionBranch700, &RevisionBranch800,
      &RevisionBranch900, &RevisionBranch1000, &RevisionBranch1100};
  for (std::size_t i = 0; i < branches.size(); ++i) {
    int lowest = i == 0 ? 0 : 100 * static_cast<int>(i + 1);
    int highest = i == 0 ? 199 : lowest + 99;
    EXPECT_TRUE(branches[i]->IsAllocated()) << i;
    EXPECT_EQ(branches[i]->LowestRevision(), lowest) << i;
    EXPECT_EQ(branches[i]->HighestRevision(), highest) << i;
    EXPECT_EQ(branches[i]->GetName(), "VEXOR") << i;
  }
  EXPECT_EQ(&SecondBranchBase, &RevisionBranch200);
  EXPECT_EQ(&ThirdBranchBase, &RevisionBranch300);
  EXPECT_EQ(&FifthBranchBase, &RevisionBranch500);
}

TEST_F(RevisionBranchesTest, SecondAllocationChangesNothing) {
  EXPECT_TRUE(AllocateRevisionBranches());
  EXPECT_EQ(TRUNKBase.HighestRevision(), 199);
  EXPECT_EQ(RevisionBranch1100.LowestRevision(), 1100);
}

TEST_F(RevisionBranchesTest, RangesOfOtherBranchesCannotOverlapTheEngines) {
  BranchBaseRevision intruder("OTHER");
  EXPECT_FALSE(intruder.AllocateRevisionNumberRange(150, 250));
  EXPECT_FALSE(intruder.AllocateRevisionNumberRange(1199, 1300));
  EXPECT_TRUE(intruder.AllocateRevisionNumberRange(1200, 1299));
  EXPECT_FALSE(intruder.AllocateRevisionNumberRange(1200, 1250)) << "a branch keeps its first range";
  EXPECT_FALSE(TRUNKBase.AllocateRevisionNumberRange(0, 99));
}

struct RelativeCase {
  const char* name;
  const BranchBaseRevision* branch;
  int absolute;
  int relative;
};

class RevisionBranchesRelativeTest : public RevisionBranchesTest,
                                     public ::testing::WithParamInterface<RelativeCase> {};

TEST_P(RevisionBranchesRelativeTest, ConvertsAbsoluteToRelativeRevisions) {
  const RelativeCase& c = GetParam();
  EXPECT_EQ(c.branch->ConvertAbsoluteToRelativeRevisionNumber(c.absolute), c.relative);
  EXPECT_EQ(c.branch->GetRelativeRevisionNumber(c.absolute), c.relative);
  if (c.relative != BranchBaseRevision::kNotOnBranch) {
    EXPECT_EQ(c.branch->ConvertRelativeToAbsoluteRevisionNumber(c.relative), c.absolute);
  }
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, RevisionBranchesRelativeTest,
                         ::testing::Values(RelativeCase{"TrunkFirst", &TRUNKBase, 0, 0},
                                           RelativeCase{"TrunkIsAbsolute", &TRUNKBase, 42, 42},
                                           RelativeCase{"TrunkLast", &TRUNKBase, 199, 199},
                                           RelativeCase{"TrunkJustAbove", &TRUNKBase, 200, -1},
                                           RelativeCase{"TrunkNegative", &TRUNKBase, -1, -1},
                                           RelativeCase{"Branch200JustBelow", &RevisionBranch200, 199, -1},
                                           RelativeCase{"Branch200First", &RevisionBranch200, 200, 0},
                                           RelativeCase{"Branch200Twelve", &RevisionBranch200, 212, 12},
                                           RelativeCase{"Branch200Last", &RevisionBranch200, 299, 99},
                                           RelativeCase{"Branch200JustAbove", &RevisionBranch200, 300, -1},
                                           RelativeCase{"Branch500OneOfThree", &RevisionBranch500, 501, 1},
                                           RelativeCase{"Branch500TrunkRevision", &RevisionBranch500, 11, -1},
                                           RelativeCase{"Branch1100Last", &RevisionBranch1100, 1199, 99},
                                           RelativeCase{"BeyondEveryBranch", &RevisionBranch1100, 1200, -1},
                                           RelativeCase{"SecondBranchIs200", &SecondBranchBase, 215, 15},
                                           RelativeCase{"FifthBranchIs500", &FifthBranchBase, 599, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RevisionBranchesTest, RelativeRevisionOutsideTheRangeHasNoAbsolute) {
  EXPECT_EQ(TRUNKBase.ConvertRelativeToAbsoluteRevisionNumber(200), BranchBaseRevision::kNotOnBranch);
  EXPECT_EQ(RevisionBranch200.ConvertRelativeToAbsoluteRevisionNumber(100), BranchBaseRevision::kNotOnBranch);
  EXPECT_EQ(RevisionBranch200.ConvertRelativeToAbsoluteRevisionNumber(-1), BranchBaseRevision::kNotOnBranch);
}

TEST_F(RevisionBranchesTest, UnallocatedBranchOwnsNoRevision) {
  BranchBaseRevision spare("VEXOR");
  EXPECT_EQ(spare.ConvertAbsoluteToRelativeRevisionNumber(0), BranchBaseRevision::kNotOnBranch);
  EXPECT_EQ(spare.ConvertRelativeToAbsoluteRevisionNumber(0), BranchBaseRevision::kNotOnBranch);
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ChunkHeader chunk;
  EXPECT_FALSE(chunk.Create(file, spare, 1));
  EXPECT_NE(file.ErrorText().find("has no revision range"), std::string::npos);
}

TEST_F(RevisionBranchesTest, ChunkOnABranchReadsBackRelativeToEachBranch) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ChunkHeader written;
  ASSERT_TRUE(written.Create(file, RevisionBranch500, 3));
  ASSERT_TRUE(written.Close());
  ASSERT_TRUE(file.Rewind());
  ChunkHeader read;
  ASSERT_TRUE(read.Open(file)) << file.ErrorText();
  EXPECT_EQ(read.Revision(), 503);
  EXPECT_EQ(read.RelativeRevision(), 3);
  EXPECT_EQ(read.RelativeRevision(RevisionBranch500), 3);
  EXPECT_EQ(read.RelativeRevision(TRUNKBase), BranchBaseRevision::kNotOnBranch);
  EXPECT_EQ(read.RelativeRevision(RevisionBranch200), BranchBaseRevision::kNotOnBranch);
}

}  // namespace
}  // namespace vexor
