#pragma once

#include <memory>
#include <vector>

#include "thermo/flash/flash3.h"
#include "thermo/flash/flash_package.h"
#include "thermo/flash/phase_estimate_store.h"
#include "thermo/flash/phase_sorter_helper.h"
#include "thermo/flash/phase_stability_tester.h"
#include "thermo/flash/stability_test.h"

namespace vexor {

// Flash kinds of the driver.
enum FluidFlashType {
  kFlashAuto = 0,
  kFlashTP = 1,
  kFlashPH = 2,
  kFlashPS = 3,
  kFlashPVF = 4,
  kFlashTH = 5,
  kFlashTS = 6,
  kFlashTVF = 7
};

// Status codes of the driver.
enum FlashStatus { kFlashOk = 0, kFlashNotDefinable = 4, kFlashNotFlashed = 5, kFlashNotConverged = 7 };

// One flash request and its answer. Inputs: the feed and two of T, P, vf, h, s (others -32767). Outputs: T,
// P, the phase compositions (vapour, liquid 1, liquid 2), flags, fractions and the per-phase properties with
// the mixture value in element 3.
struct FlashCalculation {
  double t = -32767.0;
  double p = -32767.0;
  double vf = -32767.0;
  double h = -32767.0;
  double s = -32767.0;
  std::vector<double> z;

  std::vector<double> x[3];
  int flags[3] = {0, 0, 0};
  double fractions[3] = {0.0, 0.0, 0.0};
  double h_phase[4] = {}, s_phase[4] = {}, cp_phase[4] = {}, v_phase[4] = {};
  int kind = 0;
  int prop3_result = 0;             // result of the general phase-property routine
  bool flash3_at_cap = false;       // the last isothermal flash reached its iteration cap
  bool stability_rejected = false;  // a single-phase answer was rejected by the stability test
  double residual = 0.0;            // largest ln K change of the final refinement
};

// The flash driver of a fluid package: kind selection, the general phase-property routine with a stability
// test after every single-phase isothermal flash (and a flash re-seeded with the unstable trial phase), a
// final refinement of the equilibrium to tight fugacity equality, and the phase estimate store.
class EquilibriumFlashClass {
 public:
  EquilibriumFlashClass(FlashPackage* package, const StabilityTest* options);
  ~EquilibriumFlashClass();
  EquilibriumFlashClass(const EquilibriumFlashClass&) = delete;
  EquilibriumFlashClass& operator=(const EquilibriumFlashClass&) = delete;

  // Kind for the given knowns; enthalpy_first selects the option that tries the H and S pairs first.
  // 0 when nothing can be flashed.
  static int SelectKind(bool t, bool p, bool h, bool s, bool vf, bool enthalpy_first = false);

  // Runs one flash of the given kind (0 selects it). Returns a FlashStatus.
  int Flash(int kind, FlashCalculation* calc);

  PhaseEstimateStore& EstimateStore() { return *estimates_; }
  // The fluid package's phase sorter, applied to every answer (none: the phases keep the flash's order).
  void SetPhaseSorter(const PhaseSorterHelper* sorter) { sorter_ = sorter; }
  bool enthalpy_first_ = false;
  int refine_iterations_ = 5000;

 private:
  void StableTpFlash(FlashPackage& pkg, double t, double p, double* const comps[4], int flags[3],
                     double fr[3]);
  double RefineIsothermal(double t, double p, double* const comps[4], int flags[3], double fr[3], int max_it);
  double RefineLiquidLiquid(double t, double p, double* const comps[4], int flags[3], double fr[3],
                            int max_it);
  double RefineSaturation(double* t, double* p, bool pressure_mode, double vf, double* const comps[4],
                          int flags[3], double fr[3]);

  FlashPackage* package_;
  const StabilityTest* options_;
  const PhaseSorterHelper* sorter_ = nullptr;
  std::unique_ptr<PhaseEstimateStore> estimates_;
  std::unique_ptr<PhaseStabilityTester> tester_;
  Flash3Info last_info_;
  bool last_rejected_ = false;
};

}  // namespace vexor
