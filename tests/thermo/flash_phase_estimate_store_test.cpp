#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "thermo/flash/phase_estimate_store.h"

namespace vexor {
namespace {

TEST(PhaseEstimateStoreTest, FifthPhaseIsIgnored) {
  PhaseEstimateStore store;
  std::vector<std::vector<double>> c = {{1, 0}, {0, 1}, {0.5, 0.5}, {0.2, 0.8}, {0.8, 0.2}};
  for (auto& x : c) store.AddPhase(1, 2, x.data(), 0.2);
  EXPECT_EQ(store.Count(), 4);
  EXPECT_EQ(store.ComponentValue(3, 0), 0.2);
}

TEST(PhaseEstimateStoreTest, DuplicateAddedAsVapourBecomesTheReference) {
  PhaseEstimateStore store;
  std::vector<double> a = {0.3, 0.7}, b = {0.30005, 0.69995};
  store.AddPhase(1, 2, a.data(), 0.4);
  EXPECT_EQ(store.ReferenceIndex(), -32767);
  store.AddPhase(0, 2, b.data(), 0.6);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(store.Slot(0).kind, 0);
  EXPECT_EQ(store.ReferenceIndex(), 0);
  EXPECT_TRUE(store.HasEstimates());
}

TEST(PhaseEstimateStoreTest, EmptyCompositionIsIgnored) {
  PhaseEstimateStore store;
  std::vector<double> e = {-32767.0, 0.5};
  store.AddPhase(0, 2, e.data(), 1.0);
  EXPECT_EQ(store.Count(), 0);
  EXPECT_FALSE(store.HasEstimates());
}

TEST(PhaseEstimateStoreTest, LnRatioGuards) {
  PhaseEstimateStore store;
  std::vector<double> ref = {0.5, 0.5, 0.0, 0.0}, c = {0.25, 0.0, 0.5, 0.0};
  store.AddPhase(0, 4, ref.data(), 0.5);
  store.AddPhase(1, 4, c.data(), 0.5);
  std::vector<double> out(4);
  store.LnRatio(1, store.ReferenceIndex(), 4, out.data());
  EXPECT_DOUBLE_EQ(out[0], std::log(0.5));
  EXPECT_DOUBLE_EQ(out[1], std::log(1e-30 / 0.5));
  EXPECT_DOUBLE_EQ(out[2], std::log(0.5 * 1e30));
  EXPECT_DOUBLE_EQ(out[3], 0.0);
}

TEST(PhaseEstimateStoreTest, ResetEmptiesEverything) {
  PhaseEstimateStore store;
  std::vector<double> a = {0.3, 0.7};
  store.AddPhase(0, 2, a.data(), 0.4);
  store.passed_value_ = 3.0;
  store.Reset();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_FALSE(store.HasEstimates());
  EXPECT_EQ(store.ReferenceIndex(), -32767);
  EXPECT_EQ(store.passed_value_, -32767.0);
  EXPECT_EQ(store.Slot(0).kind, FlashRequest::kNone);
}

}  // namespace
}  // namespace vexor
