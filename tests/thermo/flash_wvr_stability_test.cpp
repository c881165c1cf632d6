// Liquid-liquid split test (Gautam and Seider) on the engine's Peng-Robinson package.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/empty.h"
#include "thermo/flash/property_package_adapter.h"
#include "thermo/flash/wvr_stability_test.h"
#include "thermo_fixture.h"

namespace vexor {
namespace {

class WVRStabilityTestTest : public ::testing::Test {
 protected:
  void Make(const std::vector<int>& ids) {
    holder_ = std::make_unique<test::PackageHolder>(kPkgPengRobinson, ids);
    adapter_ = std::make_unique<PropertyPackageFlashAdapter>(&holder_->pkg());
    test_ = std::make_unique<WVRStabilityTest>(adapter_.get());
  }
  std::unique_ptr<test::PackageHolder> holder_;
  std::unique_ptr<PropertyPackageFlashAdapter> adapter_;
  std::unique_ptr<WVRStabilityTest> test_;
};

// Water and n-hexane are nearly immiscible: the liquid splits into a water-rich and a hexane-rich liquid
// whose component fugacities agree (liquid-liquid equilibrium), with the amounts closing the balance.
TEST_F(WVRStabilityTestTest, WaterAndHexaneSplitIntoTwoLiquidsInEquilibrium) {
  Make({8, 19});
  const std::vector<double> z = {0.4, 0.6};
  const double t = 320, p = 2000;
  ASSERT_TRUE(test_->Test(z.data(), t, p));
  EXPECT_FALSE(test_->Stable());
  EXPECT_LT(test_->SplitGibbs(), test_->FeedGibbs());
  EXPECT_EQ(test_->KeyComponent1(), 1) << "water is the least compatible with the feed";
  EXPECT_NEAR(test_->TotalA() + test_->TotalB(), 1.0, 1e-6);
  const std::vector<double>& xa = test_->CompositionA();
  const std::vector<double>& xb = test_->CompositionB();
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(test_->AmountsA()[i] + test_->AmountsB()[i], z[i], 1e-9) << i;
  }
  const std::vector<double>& water_rich = xa[1] > xb[1] ? xa : xb;
  const std::vector<double>& oil_rich = xa[1] > xb[1] ? xb : xa;
  EXPECT_GT(water_rich[1], 0.999);
  EXPECT_GT(oil_rich[0], 0.99);
  std::vector<double> fa(2), fb(2), unused(2);
  const double* comps_a[3] = {xa.data(), xa.data(), xa.data()};
  const double* comps_b[3] = {xb.data(), xb.data(), xb.data()};
  double* out_a[3] = {unused.data(), fa.data(), unused.data()};
  double* out_b[3] = {unused.data(), fb.data(), unused.data()};
  const int codes[3] = {0, kPhaseLiquid, 0};
  ASSERT_EQ(adapter_->PkgFug(t, p, comps_a, out_a, codes, 1), 0);
  ASSERT_EQ(adapter_->PkgFug(t, p, comps_b, out_b, codes, 1), 0);
  // The distribution converges on activity changes of 1 %.
  EXPECT_NEAR(fa[0], fb[0], 0.02) << "hexane";
  EXPECT_NEAR(fa[1], fb[1], 0.02) << "water";
  EXPECT_GT(test_->FugacityCalls(), 0);
}

TEST_F(WVRStabilityTestTest, HydrocarbonLiquidIsStable) {
  Make({3, 5, 8});
  const std::vector<double> z = {0.3, 0.3, 0.4};
  ASSERT_TRUE(test_->Test(z.data(), 300, 3000));
  EXPECT_TRUE(test_->Stable());
}

TEST_F(WVRStabilityTestTest, NearlyPureLiquidIsStableWithoutASplit) {
  Make({8, 19});
  const std::vector<double> z = {0.0005, 0.9995};
  double out = 0;
  ASSERT_TRUE(test_->Test(z.data(), 320, 2000, &out));
  EXPECT_TRUE(test_->Stable());
  EXPECT_EQ(out, 1.0);
  EXPECT_EQ(test_->FeedGibbs(), kEmpty) << "nothing evaluated";
}

struct BadInput {
  std::string name;
  std::vector<double> z;
  double t, p;
};

class WVRStabilityInputTest : public WVRStabilityTestTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(WVRStabilityInputTest, RefusedWithoutTesting) {
  Make({8, 19});
  const BadInput& c = GetParam();
  double out = 0;
  EXPECT_FALSE(test_->Test(c.z.data(), c.t, c.p, &out));
  EXPECT_EQ(out, kEmpty);
  EXPECT_TRUE(test_->Stable());
}

INSTANTIATE_TEST_SUITE_P(Inputs, WVRStabilityInputTest,
                         ::testing::Values(BadInput{"SumNotOne", {0.4, 0.5}, 320, 2000},
                                           BadInput{"NegativeFraction", {1.1, -0.1}, 320, 2000},
                                           BadInput{"ZeroPressure", {0.4, 0.6}, 320, 0},
                                           BadInput{"ZeroTemperature", {0.4, 0.6}, 0, 2000}),
                         [](const auto& info) { return info.param.name; });

TEST(WVRStabilitySingleComponentTest, OneComponentIsRefused) {
  test::PackageHolder holder(kPkgPengRobinson, {8});
  PropertyPackageFlashAdapter adapter(&holder.pkg());
  WVRStabilityTest wvr(&adapter);
  const double z = 1.0;
  EXPECT_FALSE(wvr.Test(&z, 300, 1000));
}

}  // namespace
}  // namespace vexor
