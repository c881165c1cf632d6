#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/cspec_info.h"
#include "framework/binary_file.h"
#include "framework/empty.h"
#include "thermo/flash/flash_option_objects.h"
#include "thermo/flash/phase_sorter_helper.h"

namespace vexor {
namespace {

// Components: 0 water-like (Liquid2 primary), 1 and 2 hydrocarbons (Liquid1 primary).
void Configure(PhaseSorterHelper& s) {
  s.SetComponentCount(3);
  s.SpecifySortMethod(1);
  s.SpecifyLiquid2Flag(0, 1);
  s.SpecifyLiquid1Flag(1, 1);
  s.SpecifyLiquid1Flag(2, 1);
}

struct ClassifyCase {
  std::string name;
  double beta1;
  std::vector<double> x1;
  double beta2;
  std::vector<double> x2;  // empty: absent
  int expected;
};

class PhaseSorterHelperClassifyTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(PhaseSorterHelperClassifyTest, Label) {
  const ClassifyCase& c = GetParam();
  PhaseSorterHelper s;
  Configure(s);
  EXPECT_EQ(s.ClassifyLiquidPair(c.beta1, c.x1.data(), c.beta2, c.x2.empty() ? nullptr : c.x2.data()),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PhaseSorterHelperClassifyTest,
    ::testing::Values(
        // A lone liquid whose Liquid1 components sum to exactly the threshold is Liquid1; just below,
        // Liquid2.
        ClassifyCase{"LoneAtThreshold", 1.0, {0.5, 0.25, 0.25}, 0.0, {}, 1},
        ClassifyCase{"LoneBelowThreshold", 1.0, {0.5000001, 0.25, 0.2499999}, 0.0, {}, 2},
        // R1 = 0.8, R2 = 0.3: the first liquid is Liquid1; swapped ratios: Liquid2.
        ClassifyCase{"RatiosFavourFirst", 0.5, {0.2, 0.4, 0.4}, 0.5, {0.7, 0.15, 0.15}, 1},
        ClassifyCase{"RatiosFavourSecond", 0.5, {0.7, 0.15, 0.15}, 0.5, {0.2, 0.4, 0.4}, 2},
        // Equal ratios: the larger liquid decides by its own Liquid1 sum.
        ClassifyCase{"TieLargerFirstDecides", 0.6, {0.3, 0.35, 0.35}, 0.4, {0.3, 0.35, 0.35}, 1},
        ClassifyCase{"TieLargerSecondDecides", 0.4, {0.3, 0.35, 0.35}, 0.6, {0.3, 0.35, 0.35}, 2},
        // An empty fraction counts as 0: the second liquid is treated as absent.
        ClassifyCase{"EmptySecondFraction", 1.0, {0.0, 0.5, 0.5}, kEmpty, {1.0, 0.0, 0.0}, 1}),
    [](const auto& info) { return info.param.name; });

// Parameter-tree data: the primary-component flags travel with the sort method, by position.
TEST(PhaseSorterHelperParamsTest, FlagsRoundTripWhileSorting) {
  PhaseSorterHelper written;
  written.SetComponentCount(3);
  written.SpecifySortMethod(1);
  written.SpecifyLiquid1Flag(0, 1);
  written.SpecifyLiquid2Flag(2, 1);
  CSpecInfo tree;
  ASSERT_TRUE(written.ConstructParams(tree, {"H2O", "Methane", "n-Hexane"}));
  PhaseSorterHelper read;
  read.SetComponentCount(3);
  ASSERT_TRUE(read.InitFrom(tree));
  EXPECT_EQ(read.SortMethod(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read.Liquid1Flag(i), written.Liquid1Flag(i)) << i;
    EXPECT_EQ(read.Liquid2Flag(i), written.Liquid2Flag(i)) << i;
  }
}

TEST(PhaseSorterHelperParamsTest, NoSortingWritesNoComponentsAndKeepsTheFlags) {
  PhaseSorterHelper written;
  written.SetComponentCount(2);
  CSpecInfo tree;
  ASSERT_TRUE(written.ConstructParams(tree, {"H2O", "Methane"}));
  EXPECT_FALSE(tree.Find("PrimaryPhaseComponents"));
  PhaseSorterHelper read;
  read.SetComponentCount(2);
  read.SpecifyLiquid1Flag(1, 1);
  ASSERT_TRUE(read.InitFrom(tree));
  EXPECT_EQ(read.SortMethod(), 0);
  EXPECT_EQ(read.Liquid1Flag(1), 1);
}

TEST(PhaseSorterHelperTest, NoPrimaryComponentsAndNoFirstLiquid) {
  PhaseSorterHelper s;
  s.SetComponentCount(2);
  const double x1[] = {0.5, 0.5}, x2[] = {0.1, 0.9};
  EXPECT_EQ(s.ClassifyLiquidPair(0.5, x1, 0.5, x2), PhaseSorterHelper::kNoPrimary);
  EXPECT_EQ(s.ClassifyLiquidPair(0.5, nullptr, 0.5, x2), PhaseSorterHelper::kNoFirstLiquid);
}

FlashRequest Record(int kind, double fraction, double* x) {
  FlashRequest r;
  r.kind = kind;
  r.fraction = fraction;
  r.composition = x;
  return r;
}

TEST(PhaseSorterHelperTest, VapourMovesFrontAndLiquidsFollowTheirLabels) {
  PhaseSorterHelper s;
  Configure(s);
  double water[] = {0.98, 0.01, 0.01}, oil[] = {0.01, 0.5, 0.49}, gas[] = {0.01, 0.9, 0.09};
  // (L, V, L) with the larger liquid the water at 0: the vapour moves to 0; water (labelled 2) goes to 2.
  FlashRequest a = Record(1, 0.5, water), v = Record(0, 0.2, gas), b = Record(1, 0.3, oil);
  FlashRequest* recs[3] = {&a, &v, &b};
  s.SortPhases(recs);
  EXPECT_EQ(recs[0], &v);
  EXPECT_EQ(recs[1], &b);
  EXPECT_EQ(recs[2], &a);
}

TEST(PhaseSorterHelperTest, AlreadyOrderedRecordsStay) {
  PhaseSorterHelper s;
  Configure(s);
  double water[] = {0.98, 0.01, 0.01}, oil[] = {0.01, 0.5, 0.49}, gas[] = {0.01, 0.9, 0.09};
  FlashRequest v = Record(0, 0.2, gas), a = Record(1, 0.5, oil), b = Record(1, 0.3, water);
  FlashRequest* recs[3] = {&v, &a, &b};
  s.SortPhases(recs);
  EXPECT_EQ(recs[0], &v);
  EXPECT_EQ(recs[1], &a);
  EXPECT_EQ(recs[2], &b);
  // Without sorting nothing moves, even when the order is wrong.
  s.SpecifySortMethod(0);
  FlashRequest* wrong[3] = {&b, &v, &a};
  s.SortPhases(wrong);
  EXPECT_EQ(wrong[0], &b);
}

// A fluid's phase list: named phases with a type (0 vapour, 1 liquid, 3 solid), a fraction and a composition.
struct NamedPhase : SortableFluidPhase {
  NamedPhase(std::string n, int t, double f, std::vector<double> c)
      : name(std::move(n)), type(t), fraction(f), x(std::move(c)) {}
  int FluidPhaseType() const override { return type; }
  double FracOfFluid() const override { return fraction; }
  const double* CompPtr() const override { return x.data(); }
  std::string name;
  int type;
  double fraction;
  std::vector<double> x;
};

struct PhaseListFluid : SortableFluid {
  int PhaseCount() const override { return static_cast<int>(list.size()); }
  SortableFluidPhase* Phase(int index) const override { return list.at(static_cast<std::size_t>(index)); }
  void AddPhase(SortableFluidPhase* phase) override {
    for (NamedPhase* p : list)
      if (p == phase) return;
    list.push_back(static_cast<NamedPhase*>(phase));
  }
  void RemovePhase(SortableFluidPhase* phase) override {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == phase) {
        list.erase(it);
        ++removals;
        return;
      }
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const NamedPhase* p : list) names.push_back(p->name);
    return names;
  }
  std::vector<NamedPhase*> list;
  int removals = 0;
};

struct FluidSortCase {
  std::string name;
  std::vector<std::string> order;  // phases in the list before sorting
  int method;
  std::vector<std::string> expected;  // after sorting
};

class PhaseSorterHelperFluidTest : public ::testing::TestWithParam<FluidSortCase> {};

TEST_P(PhaseSorterHelperFluidTest, PhaseListOrder) {
  const FluidSortCase& c = GetParam();
  // Water-rich liquid (Liquid2 primary), oil (Liquid1 primary), gas and a solid.
  NamedPhase water("water", 1, 0.3, {0.98, 0.01, 0.01}), oil("oil", 1, 0.5, {0.01, 0.5, 0.49}),
      gas("gas", 0, 0.15, {0.01, 0.9, 0.09}), solid("solid", 3, 0.05, {1.0, 0.0, 0.0}),
      big_water("big_water", 1, 0.7, {0.98, 0.01, 0.01});
  PhaseListFluid fluid;
  for (const std::string& n : c.order) {
    for (NamedPhase* p : {&water, &oil, &gas, &solid, &big_water})
      if (p->name == n) fluid.list.push_back(p);
  }
  PhaseSorterHelper s;
  Configure(s);
  s.SpecifySortMethod(c.method);
  s.SortPhases(fluid);
  EXPECT_EQ(fluid.Names(), c.expected);
  if (c.order == c.expected) {
    EXPECT_EQ(fluid.removals, 0) << "a sorted list is not rebuilt";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PhaseSorterHelperFluidTest,
    ::testing::Values(
        FluidSortCase{
            "LiquidsVapourSolid", {"water", "oil", "gas", "solid"}, 1, {"gas", "oil", "water", "solid"}},
        FluidSortCase{"AlreadySorted", {"gas", "oil", "water"}, 1, {"gas", "oil", "water"}},
        FluidSortCase{
            "WithoutSorting", {"water", "oil", "gas", "solid"}, 0, {"water", "oil", "gas", "solid"}},
        // Without a vapour the Liquid1 phase still comes first, also when it is the larger one listed second.
        FluidSortCase{"NoVapourLiquid1Second", {"water", "oil"}, 1, {"oil", "water"}},
        FluidSortCase{"NoVapourLargerWaterFirst", {"big_water", "oil"}, 1, {"oil", "big_water"}},
        FluidSortCase{"LoneLiquidAfterVapour", {"oil", "gas"}, 1, {"gas", "oil"}}),
    [](const auto& info) { return info.param.name; });

TEST(PhaseSorterHelperTest, SpecifyRules) {
  PhaseSorterHelper s;
  s.SpecifyPrimaryThreshold(1.7);
  EXPECT_EQ(s.PrimaryThreshold(), 1.0);
  s.SpecifyPrimaryThreshold(kEmpty);
  EXPECT_EQ(s.PrimaryThreshold(), 0.5);
  s.SpecifySortMethod(3);
  EXPECT_EQ(s.SortMethod(), 1);
  s.SpecifySortMethod(-2);
  EXPECT_EQ(s.SortMethod(), 0);
  s.SpecifyLiquid1Flag(5, 1);  // outside: ignored
  EXPECT_EQ(s.Liquid1Flag(5), 0);
}

TEST(PhaseSorterHelperTest, ComponentListMaintenance) {
  PhaseSorterHelper s;
  s.SetComponentCount(5);
  for (int i = 0; i < 5; ++i) s.SpecifyLiquid1Flag(i, 1);
  s.InsertComponentFlags(2);
  EXPECT_EQ(s.Length(), 6);
  EXPECT_EQ(s.Liquid1Flag(2), 0);
  EXPECT_EQ(s.Liquid1Flag(3), 1);
  s.SpecifyLiquid1Flag(5, 0);
  s.RemoveComponentFlags(-1);
  EXPECT_EQ(s.Length(), 5);
  EXPECT_EQ(s.Liquid1Flag(4), 1);
  s.RemoveComponentFlags(-2);  // below -1: nothing
  EXPECT_EQ(s.Length(), 5);
  s.SwapComponentFlags(2, 3);
  EXPECT_EQ(s.Liquid1Flag(2), 1);
  EXPECT_EQ(s.Liquid1Flag(3), 0);
  s.HoldUpdates(true);
  s.InsertComponentFlags(0);
  EXPECT_EQ(s.Length(), 5);
  s.HoldUpdates(false);
  s.FitToComponentCount(7);
  EXPECT_EQ(s.Length(), 7);
}

// Class data: sort method, threshold, count and the two flag vectors, little-endian.
TEST(PhaseSorterHelperStoreTest, ClassDataLayoutAndRoundTrip) {
  PhaseSorterHelper s;
  Configure(s);
  s.SpecifyPrimaryThreshold(0.75);
  BinaryFile out;
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(s.StoreClassData(out));
  const std::vector<std::uint8_t> bytes = out.Bytes();
  ASSERT_EQ(bytes.size(), 4u + 8u + 4u + 3u + 3u);
  EXPECT_EQ(bytes[0], 1);   // sort method 1
  EXPECT_EQ(bytes[12], 3);  // three components
  const std::vector<std::uint8_t> flags(bytes.begin() + 16, bytes.end());
  EXPECT_EQ(flags, (std::vector<std::uint8_t>{0, 1, 1, 1, 0, 0}));
  PhaseSorterHelper back;
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(bytes));
  ASSERT_TRUE(back.RecallClassData(in));
  EXPECT_EQ(back.SortMethod(), 1);
  EXPECT_EQ(back.PrimaryThreshold(), 0.75);
  EXPECT_EQ(back.Length(), 3);
  EXPECT_EQ(back.Liquid2Flag(0), 1);
  EXPECT_EQ(back.Liquid1Flag(2), 1);
  EXPECT_EQ(back.Liquid1Flag(0), 0);
}

TEST(PhaseSorterHelperStoreTest, ShortRecordFailsAndKeepsWhatWasRead) {
  PhaseSorterHelper s;
  Configure(s);
  BinaryFile out;
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(s.StoreClassData(out));
  std::vector<std::uint8_t> bytes = out.Bytes();
  // Cut inside the flags: the count promises more bytes than remain.
  bytes.resize(bytes.size() - 2);
  PhaseSorterHelper back;
  back.SpecifyPrimaryThreshold(0.9);
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(bytes));
  EXPECT_FALSE(back.RecallClassData(in));
  EXPECT_EQ(back.SortMethod(), 1);
  EXPECT_EQ(back.PrimaryThreshold(), 0.5) << "read before the failure";
  // A negative count is refused as well.
  std::vector<std::uint8_t> bad = out.Bytes();
  bad[12] = 0xff;
  bad[13] = 0xff;
  bad[14] = 0xff;
  bad[15] = 0xff;
  BinaryFile in2;
  ASSERT_TRUE(in2.OpenBytes(bad));
  PhaseSorterHelper other;
  EXPECT_FALSE(other.RecallClassData(in2));
  EXPECT_EQ(other.Length(), 0);
}

}  // namespace
}  // namespace vexor
