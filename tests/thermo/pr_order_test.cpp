// Phase order and phase swap of the Peng-Robinson family.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

struct OrderCase {
  const char* name;
  std::vector<int> ids;
  std::vector<std::vector<double>> x;  // slots 0..2
  int solve_codes[3];                  // how the slots are solved first
  int order_codes[3];                  // the codes handed to the order entry
  double frac[3];
  double t, p;
  int expected_codes[3];
  double expected_frac[3];
  int expected_heavy_slot;  // slot that must hold x[0]'s composition afterwards (-1: not checked)
};

class PROrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PROrderTest, CodesFractionsAndSlots) {
  const OrderCase& c = GetParam();
  PackageHolder h(kPkgPengRobinson, c.ids);
  std::vector<std::vector<double>> x = c.x;
  const std::size_t n = c.ids.size();
  std::vector<double> l0(n), l1(n), l2(n);
  double* comps[4] = {x[0].data(), x[1].data(), x[2].data(), x[0].data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int solve[3] = {c.solve_codes[0], c.solve_codes[1], c.solve_codes[2]};
  h.pkg().PkgFug(c.t, c.p, comps, lnf, solve, 1);
  int codes[3] = {c.order_codes[0], c.order_codes[1], c.order_codes[2]};
  double frac[3] = {c.frac[0], c.frac[1], c.frac[2]};
  ASSERT_EQ(h.pkg().Order(c.t, c.p, comps, codes, frac, 1), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(codes[k], c.expected_codes[k]) << c.name << " slot " << k;
    EXPECT_NEAR(frac[k], c.expected_frac[k], 1e-12) << c.name << " slot " << k;
  }
  if (c.expected_heavy_slot >= 0) {
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_NEAR(comps[c.expected_heavy_slot][i], c.x[0][i], 1e-12) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PROrderTest,
                         ::testing::Values(OrderCase{"gas_stays_vapour",
                                                     {1, 2},
                                                     {{0.9, 0.1}, {0, 0}, {0, 0}},
                                                     {4, 0, 0},
                                                     {4, 0, 0},
                                                     {1, 0, 0},
                                                     250,
                                                     2000,
                                                     {4, 0, 0},
                                                     {1, 0, 0},
                                                     0},
                                           OrderCase{"lone_liquid_moves_to_slot_1",
                                                     {8},
                                                     {{1}, {0}, {0}},
                                                     {1, 0, 0},
                                                     {1, 0, 0},
                                                     {1, 0, 0},
                                                     300,
                                                     101.325,
                                                     {0, 1, 0},
                                                     {0, 1, 0},
                                                     1},
                                           OrderCase{"equal_slots_merge",
                                                     {3, 8},
                                                     {{0.3, 0.7}, {0.3, 0.7}, {0, 0}},
                                                     {1, 1, 0},
                                                     {1, 1, 0},
                                                     {0.4, 0.6, 0},
                                                     300,
                                                     1000,
                                                     {0, 1, 0},
                                                     {0, 1, 0},
                                                     1},
                                           OrderCase{"heavier_vapour_code_becomes_liquid",
                                                     {1, 3, 8},
                                                     {{0.05, 0.25, 0.7}, {0.8, 0.15, 0.05}, {0, 0, 0}},
                                                     {1, 4, 0},
                                                     {4, 4, 0},
                                                     {0.5, 0.5, 0},
                                                     300,
                                                     1500,
                                                     {4, 1, 0},
                                                     {0.5, 0.5, 0},
                                                     1},
                                           // A hexane-rich liquid beside a water-rich one (a liquid-liquid
                                           // split) keeps both liquids: the lighter moves to liquid 1, the
                                           // water-rich liquid to liquid 2.
                                           OrderCase{"distinct_liquids_stay_two",
                                                     {8, 19},
                                                     {{0.998, 0.002}, {0.0, 1.0}, {0, 0}},
                                                     {1, 1, 0},
                                                     {1, 1, 0},
                                                     {0.6, 0.4, 0},
                                                     320,
                                                     2000,
                                                     {0, 1, 1},
                                                     {0, 0.6, 0.4},
                                                     1},
                                           OrderCase{"distinct_liquids_stay_two_water_first",
                                                     {8, 19},
                                                     {{0.0, 1.0}, {0.998, 0.002}, {0, 0}},
                                                     {1, 1, 0},
                                                     {1, 1, 0},
                                                     {0.4, 0.6, 0},
                                                     320,
                                                     2000,
                                                     {0, 1, 1},
                                                     {0, 0.6, 0.4},
                                                     -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PRSwapPhasesTest, ExchangesCallerAndLibrarySlotData) {
  PackageHolder h(kPkgPengRobinson, {1, 8});
  std::vector<double> a = {0.9, 0.1}, b = {0.1, 0.9}, c = {0.5, 0.5}, l0(2), l1(2), l2(2);
  double* comps[3] = {a.data(), b.data(), c.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int codes[3] = {4, 1, 0};
  h.pkg().PkgFug(300, 1000, comps, lnf, codes, 1);
  const LibraryStateBlock before = h.state();
  const double f0 = h.pkg().Tables().records[0].ln_f[0], f1 = h.pkg().Tables().records[0].ln_f[1];
  double frac[3] = {0.3, 0.7, 0}, dens[3] = {1, 2, 3};
  ASSERT_EQ(ThermoSwapPhases(comps, codes, frac, dens, 0, 1), 0);
  EXPECT_EQ(a[0], 0.1);
  EXPECT_EQ(b[0], 0.9);
  EXPECT_EQ(codes[0], 1);
  EXPECT_EQ(codes[1], 4);
  EXPECT_EQ(frac[0], 0.7);
  EXPECT_EQ(dens[1], 1);
  EXPECT_EQ(h.state().z[0], before.z[1]);
  EXPECT_EQ(h.state().v[1], before.v[0]);
  EXPECT_EQ(h.pkg().Tables().records[0].ln_f[0], f1);
  EXPECT_EQ(h.pkg().Tables().records[0].ln_f[1], f0);
}

}  // namespace
}  // namespace vexor
