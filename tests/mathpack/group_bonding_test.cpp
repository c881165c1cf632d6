#include "mathpack/group_bonding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/questions.h"
#include "framework/trace.h"

namespace vexor {
namespace {

struct BondingCase {
  std::string name;
  std::vector<int> valences;
  int expected;
  std::string error_key;
};

class CheckGroupBondingTest : public ::testing::TestWithParam<BondingCase> {};

TEST_P(CheckGroupBondingTest, Answers) {
  const auto& p = GetParam();
  std::vector<int> v = p.valences;
  std::string key = "stale";
  EXPECT_EQ(CheckGroupBonding(static_cast<int>(v.size()), v.data(), &key), p.expected);
  EXPECT_EQ(key, p.error_key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckGroupBondingTest,
    ::testing::Values(
        BondingCase{"TwoEnds", {1, 1}, 0, ""}, BondingCase{"ChainOfThree", {1, 2, 1}, 0, ""},
        BondingCase{"DoubleBondPair", {2, 2}, 0, ""}, BondingCase{"ThreeEndsCannotJoin", {1, 1, 1}, -3, ""},
        BondingCase{"BranchedFourGroups", {1, 3, 1, 1}, 0, ""},
        // Ethanol-like CH3 / CH2 / OH: 1, 2, 1.
        BondingCase{"CH3CH2OH", {1, 2, 1}, 0, ""},
        // Isobutane-like: CH (3) with three CH3 (1): complete.
        BondingCase{"Isobutane", {3, 1, 1, 1}, 0, ""},
        // Two free points left: a radical with an open pair.
        BondingCase{"OpenValencesLeft", {3, 3}, 0, ""}, BondingCase{"OddValenceLeavesOne", {2, 1}, 1, ""},
        BondingCase{"SingleGroupGivesValence", {4}, 4, ""}, BondingCase{"NoGroups", {}, -3, ""},
        // Plain chains of four or more groups.
        BondingCase{"Butane", {1, 2, 2, 1}, 0, ""}, BondingCase{"Pentanol", {1, 2, 2, 2, 2, 1}, 0, ""},
        // Four end groups can never form one molecule.
        BondingCase{"FourEnds", {1, 1, 1, 1}, -3, ""},
        // A group of valence 6 with two ends: at most 2 of its points can be used.
        BondingCase{"OverloadedCentre", {6, 1, 1}, 4, ""},
        BondingCase{"ValenceElevenRefused", {1, 11}, -3, "CompWithNoBond"},
        BondingCase{"ValenceZeroRefused", {0, 1}, -3, "CompWithNoBond"}),
    [](const auto& info) { return info.param.name; });

TEST(CheckGroupBondingTest, RefusedValenceShowsErrorBox) {
  ClearShown();
  std::vector<int> v = {2, 11};
  EXPECT_EQ(CheckGroupBonding(2, v.data()), -3);
  const auto errors = ShownItems(ShownKind::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].key, "CompWithNoBond");
  ClearShown();
  std::vector<int> good = {1, 1};
  EXPECT_EQ(CheckGroupBonding(2, good.data()), 0);
  EXPECT_TRUE(ShownItems(ShownKind::kError).empty());
}

TEST(CheckGroupBondingTest, SortsValencesDescending) {
  std::vector<int> v = {1, 3, 2, 1, 1};
  CheckGroupBonding(5, v.data());
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1, 1, 1}));
}

TEST(CheckGroupBondingTest, ChainOfManyMiddleGroups) {
  // CH3-(CH2)n-CH3 structures: two ends and n middle groups always form one chain.
  for (int middle = 1; middle <= 30; ++middle) {
    std::vector<int> v(middle, 2);
    v.push_back(1);
    v.push_back(1);
    EXPECT_EQ(CheckGroupBonding(static_cast<int>(v.size()), v.data()), 0) << middle;
  }
}

TEST(CheckGroupBondingTest, SeededStructuresEndWithinLimits) {
  // Any valence list ends with an answer between -3 and the sum of valences, never a hang.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> count(2, 12), valence(1, 4);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<int> v(count(rng));
    int sum = 0;
    for (int& x : v) sum += (x = valence(rng));
    const int answer = CheckGroupBonding(static_cast<int>(v.size()), v.data());
    EXPECT_TRUE(answer == -3 || (answer >= 0 && answer <= sum)) << trial;
    if (answer >= 0) {
      EXPECT_EQ(answer % 2, sum % 2) << "bonds use two points at a time";
    }
  }
}

}  // namespace
}  // namespace vexor
