// The evaluation paths of the Peng-Robinson family (hydrogen included, and the Lee-Kesler enthalpy paths)
// allocate nothing once a package is set up. This test executable replaces the global allocation functions
// to count every allocation.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "thermo/eos/pr_derivatives.h"
#include "thermo/eos/pr_library.h"
#include "thermo/peng_robinson.h"
#include "thermo/pr_test_support.h"
#include "thermo/thermo.h"

namespace {
std::atomic<long> g_allocations{0};
std::vector<double>* volatile g_probe = nullptr;
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vexor {
namespace {

struct AllocCase {
  const char* name;
  int type;
};

class PRAllocationTest : public ::testing::TestWithParam<AllocCase> {};

TEST_P(PRAllocationTest, EvaluationPathsDoNotAllocate) {
  std::vector<CompInfo> infos = test::MakeCompInfos({1, 2, 3, 5, 8, 13, 14, 19, 20});
  PengRobinson pkg(GetParam().type);
  pkg.SetFileNames("", "", "", "");
  for (CompInfo& c : infos) ASSERT_TRUE(pkg.AddComponent(&c));
  const int n = pkg.NumbComp();
  std::vector<double> z = {0.58, 0.08, 0.05, 0.04, 0.03, 0.05, 0.05, 0.1, 0.02};
  std::vector<double> y = {0.78, 0.07, 0.04, 0.02, 0.01, 0.04, 0.02, 0.0, 0.02};
  std::vector<double> x1 = {0.02, 0.03, 0.1, 0.15, 0.59, 0.01, 0.04, 0.05, 0.01};
  std::vector<double> x2(n, 0.0);
  x2[7] = 1;
  std::vector<double> k1(n), k2(n), l0(n), l1(n), l2(n), lk(n), dlk(n),
      store(static_cast<std::size_t>(n) * n);
  std::vector<double*> rows(n);
  for (int k = 0; k < n; ++k) rows[k] = store.data() + static_cast<std::size_t>(k) * n;
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  double* ln_k[2] = {k1.data(), k2.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  double h[4], s[4], cp[4], v[4];

  auto run = [&]() {
    pkg.MakeReady();
    int codes[3] = {4, 1, 1};
    k1[0] = kEmpty;
    ThermoKValue(300, 3000, comps, ln_k, codes, 1);
    codes[2] = 1;
    ThermoKValue(300, 3000, comps, ln_k, codes, 1);
    ThermoPkgFug(310, 3000, comps, lnf, codes, 1);
    ThermoLnK(300, 3000, x1.data(), y.data(), lk.data(), 1);
    ThermoGetLnK(300, 3000, x1.data(), y.data(), lk.data(), dlk.data(), 2, 1);
    const double frac[3] = {0.5, 0.4, 0.1};
    ThermoEnth(300, 3000, comps, codes, frac, h, s, cp, v);
    double a1, b1, a2, b2;
    ThermoHtDep(300, 3000, x1.data(), y.data(), &a1, &b1, &a2, &b2);
    // The Lee-Kesler enthalpy paths.
    pkg.SetEnthPkgType(kEnthLeeKesler);
    ThermoEnth(300, 3000, comps, codes, frac, h, s, cp, v);
    ThermoHtDep(300, 3000, x1.data(), y.data(), &a1, &b1, &a2, &b2);
    pkg.SetEnthPkgType(GetParam().type);
    ThermoLiquidDensity(300, 3000, x1.data());
    double fr[3] = {0.5, 0.4, 0.1};
    ThermoOrder(300, 3000, comps, codes, fr, 1);
    FugacityResultRecord f;
    f.ln_phi = l0.data();
    f.d_t = l1.data();
    f.d_p = l2.data();
    f.d_n = rows.data();
    PRFugacityDerivatives(300, 3000, y.data(), 4, 1, &f);
    double hv, hdt, hdp, sv, sdt, vv, vdp;
    PropertyResultRecord hr{kAllComponents, &hv, &hdt, &hdp, lk.data()};
    PropertyResultRecord sr{kAllComponents, &sv, &sdt, nullptr, dlk.data()};
    PropertyResultRecord vr{kAllComponents, &vv, nullptr, &vdp, nullptr};
    PropertyResultGroup g{nullptr, &sr, &vr};
    PRPropertyDerivatives(300, 3000, y.data(), 4, 1, &hr, &g);
  };
  // The counter sees allocations.
  const long probe_before = g_allocations.load();
  g_probe = new std::vector<double>(16);
  delete g_probe;
  ASSERT_GE(g_allocations.load() - probe_before, 2);

  run();  // first use sizes the caches
  const long before = g_allocations.load();
  for (int pass = 0; pass < 3; ++pass) run();
  const long allocations = g_allocations.load() - before;
  EXPECT_EQ(allocations, 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Packages, PRAllocationTest,
                         ::testing::Values(AllocCase{"PengRobinson", kPkgPengRobinson},
                                           AllocCase{"SoaveRK", kPkgSoaveRK}, AllocCase{"PRTwu", kPkgPRTwu},
                                           AllocCase{"TwuSimTassone", kPkgTwuSimTassone}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor
