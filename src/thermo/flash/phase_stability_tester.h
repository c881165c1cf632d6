#pragma once

#include <vector>

#include "thermo/flash/flash_package.h"
#include "thermo/flash/flash_solver_base.h"
#include "thermo/flash/stability_test.h"

namespace vexor {

// Tangent-plane phase stability test. Takes one present phase as the reference and searches, from a list of
// trial phases, for a composition whose tangent-plane distance is negative; reports the phase code of the
// phase to add (4 vapour, 1 liquid) and leaves the trial mole numbers in TrialAmounts(), or 0 when stable.
class PhaseStabilityTester {
 public:
  PhaseStabilityTester(FlashPackage* package, double t, double p);
  virtual ~PhaseStabilityTester() = default;
  PhaseStabilityTester(const PhaseStabilityTester&) = delete;
  PhaseStabilityTester& operator=(const PhaseStabilityTester&) = delete;

  void SetConditions(double t, double p) {
    temperature_ = t;
    pressure_ = p;
  }
  // x: four composition pointers (three phases and the feed at 3); kinds: 0 absent, 4 vapour, 1 liquid.
  void BuildInitiators(double* const x[4], const int* kinds, int m, const StabilityTest& options, int row);
  int TestStability(double t, double p, double* const x[4], const int* kinds, int m);
  int InitTrialPhase(int code, int reference, double* const x[4], const int* kinds, int m);
  int IterateTrialPhase(int slot, int m, double* const x[4], const int* kinds);

  const std::vector<int>& Initiators() const { return initiators_; }
  const std::vector<double>& TrialAmounts() const { return trial_; }
  std::vector<double>& MutableTrialAmounts() { return trial_; }

 private:
  void Fugacities(int slot);

  FlashPackage* package_;
  FlashSolverBase solver_base_{0};
  std::vector<int> initiators_;
  double temperature_;
  double pressure_;
  int n_;
  std::vector<int> component_class_;
  std::vector<double> trial_;
  std::vector<double> residual_;
  std::vector<double> previous_residual_;
  std::vector<double> reference_ln_f_;
  std::vector<double> slot_compositions_[3];
  std::vector<double> slot_ln_f_[3];
  int slot_codes_[3] = {0, 0, 0};
  std::vector<int> active_;
};

}  // namespace vexor
