// Isothermal flashes of natural gases on the engine's Peng-Robinson package: time per flash and the number
// of phase fugacity evaluations per flash (counter "fug_evals").
//
// Component constants: /work/shared/data/components.csv (MW_kg_per_kmol, Tc_K, Pc_kPa, Vc_m3_per_kmol,
// omega, Tb_K, family).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "thermo/comp_info.h"
#include "thermo/flash/equilibrium_flash.h"
#include "thermo/flash/flash3.h"
#include "thermo/flash/property_package_adapter.h"
#include "thermo/peng_robinson.h"

namespace vexor {
namespace {

struct Row {
  int id;
  const char* name;
  bool hc;
  double mw, tc, pc, vc, omega, tb;
};

const Row kRows[] = {
    {13, "Nitrogen", false, 28.0134, 126.192, 3395.8, 0.08941425, 0.0372, 77.355},
    {14, "CO2", false, 44.0095, 304.1282, 7377.3, 0.09411848, 0.22394, 194.67},
    {1, "Methane", true, 16.04246, 190.564, 4599, 0.0986, 0.011, 111.66},
    {2, "Ethane", true, 30.06904, 305.32, 4872, 0.1455, 0.099, 184.55},
    {3, "Propane", true, 44.09562, 369.83, 4248, 0.2, 0.152, 231.02},
    {4, "i-Butane", true, 58.1222, 407.8, 3640, 0.259, 0.186, 261.34},
    {5, "n-Butane", true, 58.1222, 425.12, 3796, 0.255, 0.199, 272.66},
    {6, "i-Pentane", true, 72.14878, 460.4, 3380, 0.306, 0.229, 300.99},
    {7, "n-Pentane", true, 72.14878, 469.7, 3370, 0.311, 0.251, 309.22},
    {8, "n-Hexane", true, 86.17536, 507.6, 3025, 0.368, 0.297, 341.88},
};

struct Gas {
  std::vector<int> ids;
  std::vector<double> z;
};

const Gas kGas4 = {{1, 2, 3, 5}, {0.85, 0.08, 0.05, 0.02}};
const Gas kGas10 = {{13, 14, 1, 2, 3, 4, 5, 6, 7, 8},
                    {0.01, 0.02, 0.80, 0.07, 0.04, 0.015, 0.015, 0.01, 0.01, 0.01}};

class Setup {
 public:
  explicit Setup(const Gas& gas) : pkg_(std::make_unique<PengRobinson>(kPkgPengRobinson)) {
    infos_.reserve(gas.ids.size());
    for (int id : gas.ids) {
      for (const Row& r : kRows) {
        if (r.id != id) continue;
        CompInfo c;
        std::strncpy(c.name, r.name, 12);
        c.id = r.id;
        c.type = r.hc ? kCompHc : kCompMisc;
        c.tc = static_cast<float>(r.tc);
        c.pc = static_cast<float>(r.pc);
        c.vc = static_cast<float>(r.vc);
        c.w = static_cast<float>(r.omega);
        c.molw = static_cast<float>(r.mw);
        c.boil = static_cast<float>(r.tb);
        c.sqrttc = static_cast<float>(std::sqrt(r.tc));
        infos_.push_back(c);
      }
    }
    pkg_->SetFileNames("", "", "", "");
    for (CompInfo& c : infos_) pkg_->AddComponent(&c);
    pkg_->MakeReady();
    adapter_ = std::make_unique<PropertyPackageFlashAdapter>(pkg_.get());
  }
  PropertyPackageFlashAdapter& adapter() { return *adapter_; }

 private:
  std::vector<CompInfo> infos_;
  std::unique_ptr<PengRobinson> pkg_;
  std::unique_ptr<PropertyPackageFlashAdapter> adapter_;
};

// The isothermal flash alone (flash3).
void RunFlash3(benchmark::State& state, const Gas& gas, double t, double p) {
  Setup setup(gas);
  FlashPackage& pkg = setup.adapter();
  const int n = static_cast<int>(gas.z.size());
  std::vector<double> z = gas.z, y(n), x1(n), x2(n);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  int flags[3] = {0, 0, 0};
  double fr[3] = {0.0, 0.0, 0.0};
  pkg.fugacity_evaluations_ = 0;
  for (auto _ : state) {
    flash3(pkg, t, p, comps, flags, fr);
    benchmark::DoNotOptimize(fr);
    benchmark::ClobberMemory();
  }
  state.counters["fug_evals"] =
      benchmark::Counter(static_cast<double>(pkg.fugacity_evaluations_), benchmark::Counter::kAvgIterations);
  state.counters["vapour_fraction"] = fr[0];
}

// The driver's TP flash: flash3, a stability test of a single-phase answer and the final refinement.
void RunDriver(benchmark::State& state, const Gas& gas, double t, double p) {
  Setup setup(gas);
  FlashPackage& pkg = setup.adapter();
  StabilityTest options(&pkg);
  EquilibriumFlashClass driver(&pkg, &options);
  FlashCalculation calc;
  pkg.fugacity_evaluations_ = 0;
  for (auto _ : state) {
    calc.t = t;
    calc.p = p;
    calc.z = gas.z;
    benchmark::DoNotOptimize(driver.Flash(kFlashTP, &calc));
  }
  state.counters["fug_evals"] =
      benchmark::Counter(static_cast<double>(pkg.fugacity_evaluations_), benchmark::Counter::kAvgIterations);
  state.counters["vapour_fraction"] = calc.fractions[0];
}

void BM_Flash3Gas4TwoPhase(benchmark::State& s) { RunFlash3(s, kGas4, 200.0, 3000.0); }
void BM_Flash3Gas4Vapour(benchmark::State& s) { RunFlash3(s, kGas4, 300.0, 3000.0); }
void BM_Flash3Gas10TwoPhase(benchmark::State& s) { RunFlash3(s, kGas10, 240.0, 4000.0); }
void BM_Flash3Gas10Vapour(benchmark::State& s) { RunFlash3(s, kGas10, 320.0, 4000.0); }
void BM_DriverGas4TwoPhase(benchmark::State& s) { RunDriver(s, kGas4, 200.0, 3000.0); }
void BM_DriverGas4Vapour(benchmark::State& s) { RunDriver(s, kGas4, 300.0, 3000.0); }
void BM_DriverGas10TwoPhase(benchmark::State& s) { RunDriver(s, kGas10, 240.0, 4000.0); }
void BM_DriverGas10Vapour(benchmark::State& s) { RunDriver(s, kGas10, 320.0, 4000.0); }

BENCHMARK(BM_Flash3Gas4TwoPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flash3Gas4Vapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flash3Gas10TwoPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flash3Gas10Vapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriverGas4TwoPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriverGas4Vapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriverGas10TwoPhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriverGas10Vapour)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexor
