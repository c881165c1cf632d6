#include "case/case_reader_options.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/viewable.h"

namespace vexor {
namespace {

// One row of the option table: number, default, value after Set24Options.
struct OptionRow {
  const char* name;
  int number;
  bool by_default;
  bool after_set24;
};

class CaseReaderOptionsTableTest : public ::testing::TestWithParam<OptionRow> {};

TEST_P(CaseReaderOptionsTableTest, DefaultAndReducedSetFollowTheTable) {
  const OptionRow& row = GetParam();
  CaseReaderOptions options;
  EXPECT_EQ(options.GetOption(row.number), row.by_default);
  options.Set24Options();
  EXPECT_EQ(options.GetOption(row.number), row.after_set24);
  options.RestoreDefaults();
  EXPECT_EQ(options.GetOption(row.number), row.by_default);
  // The number reaches exactly this flag: flipping it makes the options differ from the defaults.
  options.SetOption(row.number, !row.by_default);
  EXPECT_EQ(options.GetOption(row.number), !row.by_default);
  EXPECT_FALSE(options == CaseReaderOptions());
}

INSTANTIATE_TEST_SUITE_P(
    Options, CaseReaderOptionsTableTest,
    ::testing::Values(
        OptionRow{"SpecsOnly", 0, true, true}, OptionRow{"UseUserUnits", 1, false, false},
        OptionRow{"TreatDefaultsAsSpecs", 2, false, false}, OptionRow{"SelectedUnitOpData", 3, true, true},
        OptionRow{"FlowSheetHierarchy", 4, true, true}, OptionRow{"Attachments", 5, true, true},
        OptionRow{"Monikers", 6, false, false}, OptionRow{"BasisData", 7, true, true},
        OptionRow{"FPInteractionData", 8, false, false}, OptionRow{"FluidPackages", 9, true, true},
        OptionRow{"Hypos", 10, true, false}, OptionRow{"CompLists", 11, true, true},
        OptionRow{"Reactions", 12, true, false}, OptionRow{"Oils", 13, true, false},
        OptionRow{"UserProps", 14, true, false}, OptionRow{"CalcBys", 15, false, false},
        OptionRow{"SimCaseData", 16, true, false}, OptionRow{"UseEmpties", 17, false, false},
        OptionRow{"UseTabular", 19, true, false}, OptionRow{"IgnoreRemaining", 20, false, false},
        OptionRow{"CreateNewObjects", 21, false, false}, OptionRow{"OverlaySpecifications", 22, true, false},
        OptionRow{"IncludeColumnEstimates", 25, false, false},
        OptionRow{"WantDynamicsData", 26, false, false},
        OptionRow{"WriteMinCorrelationInfo", 27, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

class CaseReaderOptionsNoFlagTest : public ::testing::TestWithParam<int> {};

TEST_P(CaseReaderOptionsNoFlagTest, NumbersWithoutAFlagReadFalseAndChangeNothing) {
  CaseReaderOptions options;
  EXPECT_FALSE(options.GetOption(GetParam()));
  options.SetOption(GetParam(), true);
  options.SetOption(GetParam(), false);
  EXPECT_TRUE(options == CaseReaderOptions());
  EXPECT_FALSE(options.GetOption(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Numbers, CaseReaderOptionsNoFlagTest, ::testing::Values(-1, 18, 23, 24, 28, 1000));

TEST(CaseReaderOptionsTest, SettersAndGettersMatchTheNumberedOptions) {
  CaseReaderOptions options;
  options.SetOption(19, false);
  EXPECT_FALSE(options.GetUseTabular());
  options.SetUseUserUnits(true);
  EXPECT_TRUE(options.GetOption(1));
  EXPECT_FALSE(options.GetCondenseDataOnly());
  options.SetCondenseDataOnly(true);
  EXPECT_FALSE(options == CaseReaderOptions());
}

TEST(CaseReaderOptionsTest, ActiveObjectsDecideWhichObjectsAreWritten) {
  Viewable a;
  Viewable b;
  CaseReaderOptions options;
  EXPECT_TRUE(options.ShouldWriteObjectData(&a));
  EXPECT_TRUE(options.ShouldWriteObjectData(&b));
  options.AppendActiveObject(&a);
  options.AppendActiveObject(&a);
  EXPECT_EQ(options.GetActiveObjects().size(), 2U);
  EXPECT_TRUE(options.ShouldWriteObjectData(&a));
  EXPECT_FALSE(options.ShouldWriteObjectData(&b));
  EXPECT_FALSE(options.ShouldWriteObjectData(nullptr));

  options.SetSpecsOnly(true);
  options.ClearActiveObjects();
  EXPECT_TRUE(options.GetActiveObjects().empty());
  EXPECT_TRUE(options.ShouldWriteObjectData(&b));
  EXPECT_TRUE(options.GetSpecsOnly());  // the flags stay
}

TEST(CaseReaderOptionsTest, EqualityComparesFlagsOnlyAndCopiesCarryActiveObjects) {
  Viewable a;
  CaseReaderOptions with_objects;
  with_objects.AppendActiveObject(&a);
  CaseReaderOptions plain;
  EXPECT_TRUE(plain == &with_objects);
  EXPECT_FALSE(plain == static_cast<const CaseReaderOptions*>(nullptr));

  CaseReaderOptions copy(with_objects);
  EXPECT_EQ(copy.GetActiveObjects(), with_objects.GetActiveObjects());
  plain = with_objects;
  EXPECT_EQ(plain.GetActiveObjects().size(), 1U);
}

}  // namespace
}  // namespace vexor
