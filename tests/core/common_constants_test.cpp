#include "core/common_constants.h"

#include <gtest/gtest.h>

#include <string>

namespace vexor {
namespace {

struct TagCase {
  const char* label;
  std::string_view name;
  std::string_view expected;
};

class CommonConstantsTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(CommonConstantsTagTest, TagAtTheNamesPosition) {
  const TagCase& c = GetParam();
  std::string_view tag = TagFor(c.name, kSubstanceTypes, kSubstanceTypeTags);
  if (tag.empty()) tag = TagFor(c.name, kCorrelationGroups, kCorrelationGroupTags);
  if (tag.empty()) tag = TagFor(c.name, kUnitOpGroups, kUnitOpGroupTags);
  EXPECT_EQ(tag, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommonConstantsTagTest,
    ::testing::Values(TagCase{"Gas", "Gas", "[Gas]"}, TagCase{"BlackOil", "Black Oil", "[B_Oil]"},
                      TagCase{"HeatTransferOps", "HeatTransferOps", "[HTxOps]"},
                      TagCase{"UserOps", "VEXORUserOps", "[UsrOps]"},
                      TagCase{"Reactions", "Reactions", "[Rxn]"}, TagCase{"Clone", "Clone", "[Clone]"},
                      TagCase{"Unknown", "Steam", ""}),
    [](const ::testing::TestParamInfo<TagCase>& info) { return std::string(info.param.label); });

TEST(CommonConstantsTest, ArraysLineUp) {
  EXPECT_EQ(kSubstanceTypes[2], kGas);
  EXPECT_EQ(kSubstanceTypeTags[2], "[Gas]");
  EXPECT_EQ(kUnitOpGroupTags[2], "[HTxOps]");
  EXPECT_EQ(kSubstanceTypes.back(), "Clone");
  EXPECT_EQ(kCorrelationGroups.back(), "Clone");
}

// Each transform applied to the point (1, 2) as (a11 x + a12 y, a21 x + a22 y).
struct TransformCase {
  const char* label;
  TransformInfo transform;
  double x;
  double y;
};

class CommonConstantsTransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(CommonConstantsTransformTest, MovesAPoint) {
  const TransformCase& c = GetParam();
  EXPECT_EQ(c.transform.a11 * 1 + c.transform.a12 * 2, c.x);
  EXPECT_EQ(c.transform.a21 * 1 + c.transform.a22 * 2, c.y);
  EXPECT_EQ(c.transform.offset_x, 0.0);
  EXPECT_EQ(c.transform.offset_y, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommonConstantsTransformTest,
                         ::testing::Values(TransformCase{"MirrorTopToBottom", kMirrorTopToBottom, 1, -2},
                                           TransformCase{"HalfTurn", kHalfTurn, -1, -2},
                                           TransformCase{"MirrorLeftToRight", kMirrorLeftToRight, -1, 2},
                                           TransformCase{"QuarterTurn", kQuarterTurn, 2, -1},
                                           TransformCase{"MirrorDiagonal", kMirrorDiagonal, 2, 1},
                                           TransformCase{"MirrorDiagonal2", kMirrorDiagonal2, 2, 1},
                                           TransformCase{"QuarterTurnBack", kQuarterTurnBack, -2, 1}),
                         [](const ::testing::TestParamInfo<TransformCase>& info) {
                           return std::string(info.param.label);
                         });

}  // namespace
}  // namespace vexor
