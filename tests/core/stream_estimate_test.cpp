#include "core/stream_estimate.h"

#include <gtest/gtest.h>

#include "framework/empty.h"
#include "framework/viewable.h"

namespace vexor {
namespace {

// A stream that answers every quantity with a value of its own: molar flow 10, mass flow 180, liquid
// volume flow 0.18, temperature 25, enthalpy -2.4e5.
double AnswerFor(Viewable* /*stream*/, StreamEstimate::Quantity quantity) {
  switch (quantity) {
    case StreamEstimate::Quantity::kMolarFlow:
      return 10.0;
    case StreamEstimate::Quantity::kMassFlow:
      return 180.0;
    case StreamEstimate::Quantity::kLiquidVolumeFlow:
      return 0.18;
    case StreamEstimate::Quantity::kTemperature:
      return 25.0;
    case StreamEstimate::Quantity::kMolarEnthalpy:
      return -2.4e5;
  }
  return kEmpty;
}

class StreamEstimateTest : public ::testing::Test {
 protected:
  StreamEstimateTest() { StreamEstimate::SetStreamValueHook(&AnswerFor); }
  ~StreamEstimateTest() override { StreamEstimate::SetStreamValueHook(nullptr); }
  Viewable stream_;
};

TEST_F(StreamEstimateTest, SpecifyingTheEmptyValueClearsTheEstimate) {
  StreamTempEstimate t(&stream_);
  t.Specify(VarDescription(":ExtraData.501"), 40.0);
  EXPECT_TRUE(t.IsSpecified());
  t.Specify(VarDescription(":ExtraData.501"), kEmpty);
  EXPECT_FALSE(t.IsSpecified());
  EXPECT_TRUE(IsEmpty(t.GetEstimate()));
}

struct BasisCase {
  const char* name;
  int basis;
  double expected;  // empty: not refreshed
  const char* unit_text;
};

class FlowBasisTest : public StreamEstimateTest, public ::testing::WithParamInterface<BasisCase> {};

TEST_P(FlowBasisTest, FlowEstimateIsRefreshedFromItsBasis) {
  StreamFlowEstimate f(&stream_);
  f.Specify(VarDescription(":ExtraData.500"), GetParam().basis);
  f.UpdateFromStream(&stream_, true);
  EXPECT_EQ(f.GetEstimate(), GetParam().expected);
  EXPECT_EQ(f.TextValue(VarDescription(":MwvEstFlowUnit")), Text(GetParam().unit_text));
}

INSTANTIATE_TEST_SUITE_P(Bases, FlowBasisTest,
                         ::testing::Values(BasisCase{"Molar", 3, 10.0, "MolarFlow"},
                                           BasisCase{"Mass", 4, 180.0, "MassFlow"},
                                           BasisCase{"LiquidVolume", 5, 0.18, "LiqVolFlow"},
                                           BasisCase{"Unknown", 6, kEmpty, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamEstimateTest, ForcedRefreshKeepsAFlowSpecificationButNotATemperatureOne) {
  StreamFlowEstimate f(&stream_);
  StreamTempEstimate t(&stream_);
  StreamEnthEstimate h(&stream_);
  f.SetEstimate(99.0, true);
  t.SetEstimate(99.0, true);
  f.UpdateFromStream(&stream_, true);
  t.UpdateFromStream(&stream_, true);
  EXPECT_EQ(f.GetEstimate(), 99.0);
  EXPECT_EQ(t.GetEstimate(), 99.0);
  f.UpdateFromStream(&stream_, false);
  t.UpdateFromStream(&stream_, false);
  h.UpdateFromStream(&stream_, false);
  EXPECT_EQ(f.GetEstimate(), 10.0);
  EXPECT_TRUE(f.IsSpecified());
  EXPECT_EQ(t.GetEstimate(), 25.0);
  EXPECT_FALSE(t.IsSpecified());
  EXPECT_EQ(h.GetEstimate(), -2.4e5);
}

TEST_F(StreamEstimateTest, StatusOfAnEmptyEstimateLeavesTheOutputs) {
  StreamEnthEstimate h(&stream_);
  ModifyState state = kModifyState3;
  int extra = 42;
  h.VariableStatus(VarDescription(":ExtraData.501"), state, extra);
  EXPECT_EQ(state, kModifyState3);
  EXPECT_EQ(extra, 42);
  h.SetEstimate(1.0, false);
  h.VariableStatus(VarDescription(":ExtraData.501"), state, extra);
  EXPECT_EQ(state, kModifyEstimate);
  EXPECT_EQ(extra, 0);
  h.SetEstimate(1.0, true);
  h.VariableStatus(VarDescription(":ExtraData.501"), state, extra);
  EXPECT_EQ(state, kModifySpecifiedStored);
}

TEST_F(StreamEstimateTest, ResetKeepsASpecifiedEstimateOnlyWhenAsked) {
  StreamTempEstimate t(&stream_);
  t.SetEstimate(5.0, true);
  t.Reset(true);
  EXPECT_EQ(t.GetEstimate(), 5.0);
  t.Reset(false);
  EXPECT_TRUE(IsEmpty(t.GetEstimate()));
  EXPECT_FALSE(t.IsSpecified());
}

TEST_F(StreamEstimateTest, RecordsAreRegisteredWithTheirCodes) {
  EXPECT_EQ(FindObjectTypeByCode(0x605), &StreamFlowEstimate::Type());
  EXPECT_EQ(StreamTempEstimate::Type().TypeCode(), 0x606);
  EXPECT_TRUE(StreamEnthEstimate::Type().IsA("BaseEstimateObject"));
  EXPECT_FALSE(StreamFlowEstimate::Type().CanCreateInstance());
  EXPECT_TRUE(StreamFlowEstimate::Type().CanCreateForRecall());
}

}  // namespace
}  // namespace vexor
