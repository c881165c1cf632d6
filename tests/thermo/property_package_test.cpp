// The property-package base: catalogue, component admission, phase fugacity mapping, copies, the scratch
// pools and the COSTALD liquid densities.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

TEST(PropertyPackageTest, CatalogueByTypeCode) {
  struct Case {
    int code;
    const char* name;
    bool fugacity;
  };
  const Case cases[] = {{0, "PengRobObject", true},
                        {1, "SRKObject", true},
                        {29, "PRTwuObject", false},
                        {30, "SRKTwuObject", false},
                        {31, "TSTPRObject", false}};
  for (const Case& c : cases) {
    auto pkg = CreatePropertyPackage(c.code);
    ASSERT_NE(pkg, nullptr) << c.code;
    EXPECT_EQ(pkg->PropPkgType(), c.code);
    EXPECT_EQ(pkg->EnthPkgType(), c.code);
    EXPECT_STREQ(PropertyPackageTypeName(c.code), c.name);
    EXPECT_EQ(pkg->CanCalcFugacity(), c.fugacity) << c.code;
    EXPECT_STREQ(pkg->DefaultComponentType(), "CompObject");
  }
  for (int code : {2, 8, 11, 28, 999}) EXPECT_EQ(CreatePropertyPackage(code), nullptr) << code;
}

TEST(PropertyPackageTest, ComponentStatusRule) {
  struct Case {
    int code;
    int id;
    unsigned mask;
    int status;
  };
  const Case cases[] = {
      {0, 1, 1u << 0, 0},                                     // recommended for code 0
      {0, 1, 1u << 1, 1},                                     // recommended only for SRK
      {1, 1, 1u << 1, 0}, {0, 50001, ~0u, 2},                 // electrolyte species are not pure components
      {0, 70000, ~0u, 2}, {0, 70001, 0, 1},   {29, 5, 0, 0},  // codes above 24 pass
  };
  for (const Case& c : cases) {
    auto pkg = CreatePropertyPackage(c.code);
    EXPECT_EQ(pkg->GetComponentStatus(c.id, c.mask), c.status) << c.code << " " << c.id;
  }
}

TEST(PropertyPackageTest, PhaseFugacityMapsPhasesToSlotsAndLeavesTheGasConstantAt8314) {
  PackageHolder h(kPkgPengRobinson, {1, 8});
  const std::vector<double> x = {0.3, 0.7};
  std::vector<double> vap(2, 0.0), liq(2, 0.0), aq(2, 0.0);
  ASSERT_TRUE(h.pkg().PhaseFugacity(26.85, 500, x.data(), FluidPhaseKind::kVapour, vap.data()));
  EXPECT_EQ(h.state().r, 8.314);
  ASSERT_TRUE(h.pkg().PhaseFugacity(26.85, 500, x.data(), FluidPhaseKind::kLiquid, liq.data()));
  ASSERT_TRUE(h.pkg().PhaseFugacity(26.85, 500, x.data(), FluidPhaseKind::kAqueous, aq.data()));
  EXPECT_EQ(h.state().z[1], h.state().z[2]);
  EXPECT_GT(h.state().z[0], h.state().z[1]);
  for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(liq[i], aq[i]);
  // The fugacity entry afterwards works with the changed constant.
  EXPECT_DOUBLE_EQ(h.state().rt, 8.314 * 300);
}

TEST(PropertyPackageTest, CopyTakesPairsAndDensitySettingsButKeepsKappaOption) {
  PackageHolder a(kPkgPengRobinson, {1, 14});
  PackageHolder b(kPkgPengRobinson, {1, 14});
  a.pkg().SetKij(0, 1, 0.1);
  a.pkg().SetUseEOSLiquidDensity(1);
  a.pkg().SetSmoothLiquidDensity(0);
  a.pkg().SetModifyH2CriticalProperties(0);
  a.pkg().SetKappaOption(1);
  a.pkg().SetUseWaterGasKij(1);
  ASSERT_TRUE(b.pkg().Copy(a.pkg()));
  const LibraryStateBlock& s = b.state();
  EXPECT_EQ(s.use_eos_liquid_density, 1);
  EXPECT_EQ(s.smooth_liquid_density, 0);
  EXPECT_EQ(s.modify_h2_critical, 0);
  EXPECT_EQ(s.kappa_option, 0);
  EXPECT_EQ(s.use_water_gas_kij, 0);
  EXPECT_EQ(s.t_cache, kEmpty);
  ASSERT_EQ(b.pkg().Tables().pairs.size(), a.pkg().Tables().pairs.size());
  EXPECT_FLOAT_EQ(b.pkg().Tables().pairs.back().k, 0.1f);
}

TEST(PropertyPackageTest, MakeReadyMakesThePackageCurrent) {
  PackageHolder a(kPkgPengRobinson, {1});
  PackageHolder b(kPkgSoaveRK, {1, 2});
  a.pkg().MakeReady();
  EXPECT_EQ(PropertyPackage::LastPackage(), &a.pkg());
  EXPECT_EQ(ThermoState().n, 1);
  EXPECT_EQ(ThermoState().prop_pkg_type, 0);
  b.pkg().MakeReady();
  EXPECT_EQ(ThermoState().n, 2);
  EXPECT_EQ(ThermoState().prop_pkg_type, 1);
  EXPECT_EQ(PRCurrentTables(), &b.pkg().Tables());
  PropertyPackage::InvalidateCachedPropertyPackageInfo();
  EXPECT_EQ(PropertyPackage::LastPackage(), nullptr);
}

TEST(WorkArrayPoolTest, ArraysComeBackInStackOrder) {
  WorkArrayPool pool;
  pool.Resize(5);
  double* a = pool.Take();
  double* b = pool.Take();
  double* c = pool.Take();
  EXPECT_EQ(b - a, 5);
  EXPECT_EQ(c - b, 5);
  pool.Free(3);
  EXPECT_EQ(pool.InUse(), 0);
  EXPECT_EQ(pool.Take(), a);
  pool.Free(0);
  EXPECT_EQ(pool.InUse(), 1);
  pool.Free(10);
  EXPECT_EQ(pool.InUse(), 0);
  // Past the capacity the pool still hands out distinct arrays.
  std::vector<double*> taken;
  for (int k = 0; k < WorkArrayPool::kCapacity + 3; ++k) taken.push_back(pool.Take());
  taken.back()[4] = 1.0;
  EXPECT_NE(taken[WorkArrayPool::kCapacity], taken[WorkArrayPool::kCapacity + 1]);
  pool.Free(WorkArrayPool::kCapacity + 3);
  EXPECT_EQ(pool.InUse(), 0);
}

TEST(DoubleWorkspaceTest, TakeAndRelease) {
  DoubleWorkspace ws(10);
  double* a = ws.Take(4);
  double* b = ws.Take(6);
  EXPECT_EQ(b - a, 4);
  EXPECT_EQ(ws.Take(1), nullptr);
  ws.Release(6);
  EXPECT_EQ(ws.Take(2), b);
  ws.Release(-1);
  EXPECT_EQ(ws.Used(), 0u);
  EXPECT_EQ(ws.Take(10), a);
}

TEST(ThermoLayerTest, GasConstantMoleWeightAndUnknownCodes) {
  EXPECT_EQ(GasConstantR(), 8.31432);
  PackageHolder h(kPkgPengRobinson, {1, 14});
  const std::vector<double> x = {0.5, 0.5};
  EXPECT_NEAR(ThermoMoleWt(x.data()), 0.5 * 16.04246 + 0.5 * 44.0095, 1e-5);
  const double unset[2] = {kEmpty, 0};
  EXPECT_EQ(ThermoMoleWt(unset), kEmpty);
  // A type code without a member: non-zero results and nothing computed.
  ThermoState().prop_pkg_type = 2;
  std::vector<double> k(2, 0.0), l0(2), l1(2), l2(2);
  std::vector<double> y = x;
  double* comps[4] = {y.data(), y.data(), y.data(), y.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int codes[3] = {4, 1, 0};
  EXPECT_NE(ThermoLnKByPkgType(300, 100, x.data(), x.data(), k.data(), 1), 0);
  EXPECT_EQ(ThermoPkgFug(300, 100, comps, lnf, codes, 1), -3);
  EXPECT_EQ(ThermoLiquidDensity(300, 100, x.data()), kEmpty);
  EXPECT_FALSE(IsActivityModelPkg());
  ThermoState().prop_pkg_type = 13;
  EXPECT_TRUE(IsActivityModelPkg());
  h.pkg().MakeReady();
}

TEST(CostaldTest, SaturatedLiquidDensitiesAtNormalBoilingPoints) {
  // Saturated liquid densities at the normal boiling point (NIST Chemistry WebBook fluid tables):
  // methane 422.4 kg/m3 at 111.67 K, propane 581 kg/m3 at 231.04 K, n-butane 601 kg/m3 at 272.66 K.
  struct Case {
    int id;
    double t, rho;
  };
  const Case cases[] = {{1, 111.67, 422.4}, {3, 231.04, 581.0}, {5, 272.66, 601.0}};
  for (const Case& c : cases) {
    PackageHolder h(kPkgPengRobinson, {c.id});
    const CompInfo& ci = h.infos()[0];
    const double rho = CostaldLiquidVolume(c.t, 101.325, ci.tc, ci.pc, ci.vchar, ci.wsrk, ci.w) * ci.molw;
    EXPECT_NEAR(rho, c.rho, 0.015 * c.rho) << c.id;
    const std::vector<double> x = {1.0};
    // One component through the mixing rules (its pseudo-critical pressure comes from V* and omega_SRK).
    EXPECT_NEAR(CostaldMixtureDensity(c.t, 101.325, x.data()) * ci.molw, rho, 1e-4 * rho) << c.id;
  }
  PackageHolder h(kPkgPengRobinson, {8});
  const CompInfo& ci = h.infos()[0];
  const double low = CostaldLiquidVolume(300, 101.325, ci.tc, ci.pc, ci.vchar, ci.wsrk, ci.w);
  const double high = CostaldLiquidVolume(300, 30000, ci.tc, ci.pc, ci.vchar, ci.wsrk, ci.w);
  EXPECT_GT(high, low);
  EXPECT_LT(high, 1.08 * low);
  EXPECT_EQ(CostaldLiquidVolume(300, 100, ci.tc, ci.pc, kEmpty, ci.wsrk, ci.w), kEmpty);
}

}  // namespace
}  // namespace vexor
