// Flashes of a 10-component natural gas at 4000 kPa on the engine's Peng-Robinson package: time per flash,
// phase fugacity evaluations per flash ("fug_evals") and the share of calls the routine refused
// ("failures"). The enthalpy specification is that of the gas flashed at 230 K (two phases); each call
// starts from the package's own temperature estimate.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../tests/thermo/pr_test_support.h"
#include "framework/empty.h"
#include "thermo/flash/flash3.h"
#include "thermo/flash/inside_out_flash.h"
#include "thermo/flash/property_package_adapter.h"
#include "thermo/flash/thermo_prop3.h"
#include "thermo/peng_robinson.h"

namespace vexor {
namespace {

const std::vector<int> kIds = {13, 14, 1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<double> kZ = {0.01, 0.02, 0.80, 0.07, 0.04, 0.015, 0.015, 0.01, 0.01, 0.01};

struct Arrays {
  std::vector<double> y, x1, x2, z;
  double* comps[4];
  explicit Arrays(const std::vector<double>& feed)
      : y(feed.size()), x1(feed.size()), x2(feed.size()), z(feed) {
    comps[0] = y.data();
    comps[1] = x1.data();
    comps[2] = x2.data();
    comps[3] = z.data();
  }
};

class Gas10 {
 public:
  Gas10() : infos_(test::MakeCompInfos(kIds)), pkg_(std::make_unique<PengRobinson>(kPkgPengRobinson)) {
    pkg_->SetFileNames("", "", "", "");
    for (CompInfo& c : infos_) pkg_->AddComponent(&c);
    pkg_->MakeReady();
    adapter_ = std::make_unique<PropertyPackageFlashAdapter>(pkg_.get());
    Arrays a(kZ);
    int flags[3];
    double fr[3];
    flash3(*adapter_, 230, kP, a.comps, flags, fr);
    double h[4], s[4], cp[4], v[4];
    adapter_->Enth(230, kP, a.comps, flags, fr, h, s, cp, v);
    h_spec_ = h[3];
  }
  PropertyPackageFlashAdapter& adapter() { return *adapter_; }
  double h_spec() const { return h_spec_; }
  static constexpr double kP = 4000;

 private:
  std::vector<CompInfo> infos_;
  std::unique_ptr<PengRobinson> pkg_;
  std::unique_ptr<PropertyPackageFlashAdapter> adapter_;
  double h_spec_ = 0;
};

// One flash call on the gas at the enthalpy specification `h_spec` (kEmpty: none) and the vapour fraction
// `vf` (kEmpty: none), from the package's own temperature estimate; 0 when the routine converged.
using FlashCall = int (*)(PropertyPackageFlashAdapter& adapter, Arrays& a, double h_spec, double vf);

// Times `flash` and reports the fugacity evaluations per call ("fug_evals") and the share of calls the
// routine refused ("failures").
void RunFlash(benchmark::State& state, FlashCall flash, bool at_h_spec, double vf) {
  Gas10 gas;
  Arrays a(kZ);
  const double h_spec = at_h_spec ? gas.h_spec() : kEmpty;
  long calls = 0, failures = 0;
  const long before = gas.adapter().fugacity_evaluations_;
  for (auto _ : state) {
    if (flash(gas.adapter(), a, h_spec, vf) != 0) ++failures;
    ++calls;
  }
  const auto per_call = [calls](long n) { return static_cast<double>(n) / static_cast<double>(calls); };
  state.counters["fug_evals"] = benchmark::Counter(per_call(gas.adapter().fugacity_evaluations_ - before));
  state.counters["failures"] = benchmark::Counter(per_call(failures));
}

// The general phase-property routine at the gas's pressure.
int PhaseProperties(PropertyPackageFlashAdapter& adapter, Arrays& a, double h_spec, double vf) {
  double fr[3] = {vf, 0, 0};
  double h[4] = {0, 0, 0, h_spec};
  double s[4] = {0, 0, 0, kEmpty}, cp[4], v[4];
  double t = kEmpty, p = Gas10::kP;
  int flags[3];
  const int rc = ThermoProp3(adapter, &t, &p, a.comps, flags, fr, h, s, cp, v);
  benchmark::DoNotOptimize(t);
  return rc;
}

// The inside-out flash alone at the gas's pressure.
int InsideOut(PropertyPackageFlashAdapter& adapter, Arrays& a, double h_spec, double vf) {
  double fr[3] = {vf, 0, 0};
  double h[4] = {0, 0, 0, h_spec};
  double t = kEmpty;
  const int rc = InsideOutFlash(adapter, &t, Gas10::kP, a.comps, fr, h);
  benchmark::DoNotOptimize(t);
  return rc;
}

// The PH flash as the general phase-property routine runs it: the inside-out attempt first, then its own
// bracketed temperature search when the inside-out flash refuses (as it does for this methane-rich gas).
void BM_PhFlashGas10(benchmark::State& state) { RunFlash(state, &PhaseProperties, true, kEmpty); }
BENCHMARK(BM_PhFlashGas10)->Unit(benchmark::kMicrosecond);

// The inside-out attempt alone on the same enthalpy specification ("failures": share refused).
void BM_InsideOutPhAttemptGas10(benchmark::State& state) { RunFlash(state, &InsideOut, true, kEmpty); }
BENCHMARK(BM_InsideOutPhAttemptGas10)->Unit(benchmark::kMicrosecond);

// Inside-out flash at a vapour-fraction specification of 0.5, which it converges.
void BM_InsideOutVfFlashGas10(benchmark::State& state) { RunFlash(state, &InsideOut, false, 0.5); }
BENCHMARK(BM_InsideOutVfFlashGas10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vexor
