#include "core/flow_equation_damping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cspec_info.h"
#include "core/revision_branches.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"
#include "framework/empty.h"
#include "framework/text_conversions.h"

namespace vexor {
namespace {

struct RhoStep {
  double rho;
  double reference_flow;
  double expected;
};

struct RhoCase {
  const char* label;
  std::vector<RhoStep> steps;
  int expected_count;
  bool expected_oscillation;
};

class FlowEquationHelperArrayRhoTest : public ::testing::TestWithParam<RhoCase> {};

TEST_P(FlowEquationHelperArrayRhoTest, DampsTheSteps) {
  const RhoCase& c = GetParam();
  FlowEquationHelperArray array(1);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    EXPECT_NEAR(array.DampedRho(c.steps[i].rho, c.steps[i].reference_flow, 0), c.steps[i].expected, 1e-12)
        << "step " << i;
  }
  EXPECT_EQ(array.DampRhoCount(0), c.expected_count);
  EXPECT_EQ(array.OscillationStarted(), c.expected_oscillation);
}

// Steps of 1 (0.05 x 20) up and down around 10: every step is a significant move.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowEquationHelperArrayRhoTest,
    ::testing::Values(
        RhoCase{"FirstCallUnchanged", {{10.0, 5.0, 10.0}}, 0, false},
        RhoCase{"StepLimitedToFivePercentOfTwenty", {{10.0, 5.0, 10.0}, {12.0, 5.0, 11.0}}, 0, false},
        RhoCase{"StepLimitedByLargeReference", {{10.0, 100.0, 10.0}, {20.0, 100.0, 15.0}}, 0, false},
        RhoCase{"FirstReversalOnlyMarks", {{10.0, 0.0, 10.0}, {11.0, 0.0, 11.0}, {10.0, 0.0, 10.0}}, 0, true},
        // Second reversal: 17 steps added (15 + 2), one used at once with blend 0.905:
        // out = 0.095 * 11 + 0.905 * 10 = 10.095.
        RhoCase{"SecondReversalAddsSeventeen",
                {{10.0, 0.0, 10.0}, {11.0, 0.0, 11.0}, {10.0, 0.0, 10.0}, {11.0, 0.0, 10.095}},
                16,
                true}),
    [](const ::testing::TestParamInfo<RhoCase>& info) { return std::string(info.param.label); });

TEST(FlowEquationHelperArrayTest, DampCountNeverExceedsFivePeriods) {
  FlowEquationHelperArray array(1);
  double rho = 10.0;
  array.DampedRho(rho, 0.0, 0);
  for (int i = 0; i < 20; ++i) {
    rho = array.OldRho(0) + ((i % 2 == 0) ? 5.0 : -5.0);
    array.DampedRho(rho, 1000.0, 0);
    EXPECT_LE(array.DampRhoCount(0), 50);
  }
  EXPECT_GE(array.DampRhoCount(0), 40);
}

struct BlendCase {
  int period;
  double expected;
};

class FlowEquationHelperArrayBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(FlowEquationHelperArrayBlendTest, ClampedBlendFactor) {
  EXPECT_NEAR(FlowEquationHelperArray::BlendFactor(GetParam().period), GetParam().expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowEquationHelperArrayBlendTest,
                         ::testing::Values(BlendCase{10, 0.905}, BlendCase{2, 0.9}, BlendCase{100, 0.99}),
                         [](const ::testing::TestParamInfo<BlendCase>& info) {
                           return "Period" + std::to_string(info.param.period);
                         });

struct KCase {
  const char* label;
  double reference;  // kEmpty: none set
  std::vector<std::pair<double, double>> k_and_flow;
  std::vector<double> expected;
};

class FlowEquationHelperArrayKTest : public ::testing::TestWithParam<KCase> {};

TEST_P(FlowEquationHelperArrayKTest, DampsBelowTheReferenceFlow) {
  const KCase& c = GetParam();
  FlowEquationHelperArray array(2);
  if (!IsEmpty(c.reference)) array.SetReferenceFlow(c.reference, 0);
  for (std::size_t i = 0; i < c.k_and_flow.size(); ++i) {
    EXPECT_NEAR(array.DampedKValue(c.k_and_flow[i].first, c.k_and_flow[i].second, 0), c.expected[i], 1e-12)
        << "call " << i;
  }
}

// f = sqrt(25/100) + 0.001 = 0.501; first: 0.8*2 + 0.2*0.501*2 = 1.8004; second: 0.8*1.8004 + 0.2004
// = 1.64072.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowEquationHelperArrayKTest,
    ::testing::Values(KCase{"NoReference", kEmpty, {{2.0, 1.0}}, {2.0}},
                      KCase{"BelowReference", -100.0, {{2.0, 25.0}, {2.0, -25.0}}, {1.8004, 1.64072}},
                      KCase{"AtOrAboveReference", 100.0, {{2.0, 100.0}, {3.0, 150.0}}, {2.0, 3.0}}),
    [](const ::testing::TestParamInfo<KCase>& info) { return std::string(info.param.label); });

TEST(FlowEquationHelperArrayTest, ClearingOneReferenceKeepsOthers) {
  FlowEquationHelperArray array(2);
  array.SetReferenceFlow(5.0, 0);
  array.SetReferenceFlow(7.0, 1);
  array.SetReferenceFlow(kEmpty, 0);
  EXPECT_TRUE(array.HasReferenceFlows());
  EXPECT_EQ(array.ReferenceFlow(0), kEmpty);
  EXPECT_EQ(array.ReferenceFlow(1), 7.0);
  array.SetReferenceFlow(kEmpty, 1);
  EXPECT_FALSE(array.HasReferenceFlows());
  EXPECT_EQ(array.ReferenceFlow(1), kEmpty);
}

// The case reader fills the value text of every entry; do the same for entries written in memory.
void TextifyReals(CSpecInfo& tree) {
  for (auto& spec : tree.GetSpecList()) {
    if (spec->value_text_.IsEmpty() && !IsEmpty(spec->real_value_))
      spec->value_text_ = NumToText(spec->real_value_);
  }
}

TEST(FlowEquationHelperArrayTest, ParameterTreeRoundTrip) {
  FlowEquationHelperArray source(2);
  source.DampedRho(10.0, 0.0, 0);
  source.DampedRho(11.0, 0.0, 0);
  source.DampedRho(10.0, 0.0, 0);
  source.DampedRho(11.0, 0.0, 0);
  source.SetReferenceFlow(42.0, 1);
  CSpecInfo tree;
  source.ConstructParams(tree);
  TextifyReals(tree);
  FlowEquationHelperArray copy(2);
  copy.InitFrom(tree);
  EXPECT_EQ(copy.OldRho(0), source.OldRho(0));
  EXPECT_EQ(copy.PreviousOldRho(0), source.PreviousOldRho(0));
  EXPECT_EQ(copy.DampRhoCount(0), source.DampRhoCount(0));
  EXPECT_EQ(copy.ReferenceFlow(1), 42.0);
  EXPECT_EQ(copy.OscillationStarted(), true);
  EXPECT_EQ(copy.RhoHistory(), source.RhoHistory());
}

TEST(FlowEquationHelperArrayTest, ResetKeepsHistory) {
  FlowEquationHelperArray array(1);
  array.DampedRho(10.0, 0.0, 0);
  array.DampedRho(11.0, 0.0, 0);
  array.SetReferenceFlow(3.0, 0);
  array.Reset();
  EXPECT_EQ(array.OldRho(0), kEmpty);
  EXPECT_EQ(array.ReferenceFlow(0), kEmpty);
  EXPECT_EQ(array.RhoHistory(), 1);
}

}  // namespace
}  // namespace vexor

namespace vexor {
namespace {

TEST(FlowEquationHelperArrayStoreTest, RoundTripKeepsHistoryAndReferenceFlows) {
  AllocateRevisionBranches();
  FlowEquationHelperArray a(3);
  a.SetOldRho(0, 1.5);
  a.SetPreviousOldRho(2, 7.25);
  a.DampedRho(2.0, 10.0, 1);
  a.SetReferenceFlow(4.0, 1);
  BinaryFile out;
  out.Create();
  ASSERT_TRUE(a.Store(out)) << out.ErrorText();

  FlowEquationHelperArray b;
  BinaryFile in;
  in.OpenBytes(out.TakeBytes());
  ASSERT_TRUE(b.Recall(in)) << in.ErrorText();
  ASSERT_EQ(b.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.OldRho(i), a.OldRho(i));
    EXPECT_EQ(b.PreviousOldRho(i), a.PreviousOldRho(i));
    EXPECT_EQ(b.DampRhoCount(i), a.DampRhoCount(i));
  }
  EXPECT_TRUE(b.HasReferenceFlows());
  EXPECT_DOUBLE_EQ(b.ReferenceFlow(1), 4.0);
  EXPECT_EQ(b.RhoHistory(), a.RhoHistory());
  EXPECT_EQ(b.OscillationStarted(), a.OscillationStarted());
}

// A record written before revision 5 kept larger counts; they come back capped at 10.
TEST(FlowEquationHelperArrayStoreTest, RevisionFourCountsAreCappedAtTen) {
  AllocateRevisionBranches();
  BinaryFile out;
  out.Create();
  ChunkHeader chunk;
  ASSERT_TRUE(chunk.Create(out, TRUNKBase, 4));
  ASSERT_TRUE(out.Write(std::int32_t{1}));
  ASSERT_TRUE(out.Write(2.0));
  ASSERT_TRUE(out.Write(3.0));
  ASSERT_TRUE(out.Write(std::int32_t{25}));
  ASSERT_TRUE(out.Write(std::uint8_t{0}));
  ASSERT_TRUE(out.Write(std::uint8_t{1}));
  ASSERT_TRUE(out.Write(std::int32_t{-1}));
  ASSERT_TRUE(chunk.Close());
  FlowEquationHelperArray b;
  BinaryFile in;
  in.OpenBytes(out.TakeBytes());
  ASSERT_TRUE(b.Recall(in)) << in.ErrorText();
  EXPECT_EQ(b.DampRhoCount(0), 10);
  EXPECT_DOUBLE_EQ(b.PreviousOldRho(0), 3.0);
  EXPECT_TRUE(b.OscillationStarted());
  EXPECT_EQ(b.RhoHistory(), -1);
  EXPECT_FALSE(b.HasReferenceFlows());
}

TEST(FlowEquationHelperArrayStoreTest, DamagedRecordLeavesTheArrayAsItWas) {
  AllocateRevisionBranches();
  FlowEquationHelperArray a(2);
  a.SetOldRho(0, 1.0);
  BinaryFile out;
  out.Create();
  ASSERT_TRUE(a.Store(out));
  std::vector<std::uint8_t> bytes = out.TakeBytes();
  // A count larger than the record can hold.
  bytes[ChunkHeader::kHeaderBytes] = 0xFF;
  FlowEquationHelperArray b(1);
  b.SetOldRho(0, 9.0);
  BinaryFile in;
  in.OpenBytes(bytes);
  EXPECT_FALSE(b.Recall(in));
  EXPECT_FALSE(in.ErrorText().empty());
  ASSERT_EQ(b.Count(), 1);
  EXPECT_DOUBLE_EQ(b.OldRho(0), 9.0);
  BinaryFile again;
  again.Create();
  ASSERT_TRUE(a.Store(again));
  const std::vector<std::uint8_t> good = again.TakeBytes();
  for (std::size_t cut = 0; cut < good.size(); cut += 3) {
    BinaryFile short_file;
    short_file.OpenBytes(
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_FALSE(b.Recall(short_file)) << "cut at " << cut;
    EXPECT_DOUBLE_EQ(b.OldRho(0), 9.0);
  }
}

}  // namespace
}  // namespace vexor
