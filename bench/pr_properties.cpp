// Peng-Robinson ln phi and enthalpy departure of a 4- and a 10-component gas: time per call and the number
// of heap allocations per call (counted by replacing the global allocation functions in this program).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "../tests/thermo/pr_test_support.h"
#include "thermo/eos/pr_library.h"
#include "thermo/peng_robinson.h"
#include "thermo/thermo.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vexor {
namespace {

struct Gas {
  std::vector<int> ids;
  std::vector<double> y;
};

// A lean natural gas and a rich 10-component gas (mole fractions).
const Gas kGas4{{1, 2, 3, 14}, {0.85, 0.07, 0.03, 0.05}};
const Gas kGas10{{1, 2, 3, 4, 5, 6, 7, 8, 13, 14},
                 {0.78, 0.07, 0.04, 0.01, 0.015, 0.005, 0.005, 0.005, 0.04, 0.03}};

struct Setup {
  std::vector<CompInfo> infos;
  std::unique_ptr<PengRobinson> pkg;
  std::vector<double> y, x1, x2, l0, l1, l2;
  explicit Setup(const Gas& gas)
      : infos(test::MakeCompInfos(gas.ids)), pkg(std::make_unique<PengRobinson>(kPkgPengRobinson)) {
    pkg->SetFileNames("", "", "", "");
    for (CompInfo& c : infos) pkg->AddComponent(&c);
    pkg->MakeReady();
    const std::size_t n = infos.size();
    y = gas.y;
    x1.assign(n, 0.0);
    x2.assign(n, 0.0);
    l0.assign(n, 0.0);
    l1.assign(n, 0.0);
    l2.assign(n, 0.0);
  }
};

void Report(benchmark::State& state, long allocations) {
  state.counters["allocations_per_call"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// ln phi of every component of the gas (one cubic solve and the fugacities), temperature changing each call
// so that the temperature terms are recomputed as in a flash.
void BM_PRLnPhi(benchmark::State& state) {
  Setup s(state.range(0) == 4 ? kGas4 : kGas10);
  double* comps[3] = {s.y.data(), s.x1.data(), s.x2.data()};
  double* lnf[3] = {s.l0.data(), s.l1.data(), s.l2.data()};
  int codes[3] = {4, 0, 0};
  double t = 280;
  ThermoPkgFug(t, 6000, comps, lnf, codes, 1);
  const long before = g_allocations.load();
  for (auto _ : state) {
    t = t == 280 ? 280.5 : 280;
    ThermoPkgFug(t, 6000, comps, lnf, codes, 1);
    benchmark::DoNotOptimize(s.l0.data());
  }
  Report(state, g_allocations.load() - before);
}

// Enthalpy departure of the solved vapour (H_res from the cubic and the a(T) derivatives).
void BM_PRHDeparture(benchmark::State& state) {
  Setup s(state.range(0) == 4 ? kGas4 : kGas10);
  double* comps[3] = {s.y.data(), s.x1.data(), s.x2.data()};
  double* lnf[3] = {s.l0.data(), s.l1.data(), s.l2.data()};
  int codes[3] = {4, 0, 0};
  ThermoPkgFug(280, 6000, comps, lnf, codes, 1);
  const LibraryStateBlock& st = *s.pkg->Tables().state;
  const long before = g_allocations.load();
  double cp, h, sd;
  for (auto _ : state) {
    PRDepartures(&cp, &h, &sd, st.v[0], st.a_m[0], st.b_m[0], s.y.data());
    benchmark::DoNotOptimize(h);
  }
  Report(state, g_allocations.load() - before);
}

BENCHMARK(BM_PRLnPhi)->Arg(4)->Arg(10);
BENCHMARK(BM_PRHDeparture)->Arg(4)->Arg(10);

}  // namespace
}  // namespace vexor
