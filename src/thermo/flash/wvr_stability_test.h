#pragma once

// Liquid-liquid split test after Gautam and Seider: two key components that are least compatible with
// each other are split from two nearly pure trial phases, every other component is distributed between the
// trial phases at equal activity, the distribution is repeated until the amounts settle, and the Gibbs
// energy of the split is compared with that of the single liquid. Liquid fugacities come from the package's
// fugacity role (ln(x phi P), slot 1 as a liquid).

#include <memory>
#include <string>
#include <vector>

#include "thermo/flash/flash_package.h"

namespace vexor {

class DomEigenAccel;

class WVRStabilityTest {
 public:
  explicit WVRStabilityTest(FlashPackage* package);
  ~WVRStabilityTest();
  WVRStabilityTest(const WVRStabilityTest&) = delete;
  WVRStabilityTest& operator=(const WVRStabilityTest&) = delete;

  // Tests liquid z (mole fractions) at T (K) and P (kPa). True when the test ran; `out`, when given,
  // receives -32767, or 1 when the liquid is nearly a pure component (some z_i >= 0.999). The answer is
  // Stable(); after an unstable answer the trial phases describe the two liquids.
  bool Test(const double* z, double t, double p, double* out = nullptr);

  bool Stable() const { return stable_; }
  int ComponentCount() const { return n_; }
  int KeyComponent1() const { return key1_; }
  int KeyComponent2() const { return key2_; }
  double TotalA() const { return total_a_; }
  double TotalB() const { return total_b_; }
  const std::vector<double>& AmountsA() const { return n_a_; }
  const std::vector<double>& AmountsB() const { return n_b_; }
  const std::vector<double>& CompositionA() const { return x_a_; }
  const std::vector<double>& CompositionB() const { return x_b_; }
  double FeedGibbs() const { return feed_gibbs_; }
  double SplitGibbs() const { return split_gibbs_; }
  int Iterations() const { return iterations_; }
  int FugacityCalls() const { return fugacity_calls_; }
  int Accelerations() const { return accelerations_; }

  // Settings kept between tests.
  int trace_level_ = 0;
  double tolerance_ = 0.01;
  bool use_accelerator_ = false;
  int max_iterations_ = 25;
  // Trace lines written while trace_level_ > 0 (newest last).
  std::vector<std::string> trace_;

 private:
  void Prepare();
  bool LiquidLnF(const double* x, double* ln_f);
  bool LnActivities(const double* x, double* ln_a);
  bool ActivityCoefficients(const double* x, double* gamma);
  double Gibbs(const double* x);
  void FindFirstKey();
  bool FindSecondKey();
  bool InitTrialPhases();
  bool LeverRule();
  bool ConcludeSplit(bool* split_found);
  bool DistributeComponent(int i);
  bool SplitByRegulaFalsi(int i, double tolerance, bool fresh);
  bool SplitByNewton(int i, double tolerance);
  double SplitResidual(int i, double n, double* derivative);
  bool DistributeComponents(bool with_keys);
  bool IterateSplit();
  void Trace(const std::string& line);
  void TracePhase(const std::vector<double>& x, int rich_key, double total, double g);

  FlashPackage* package_;
  int n_ = -32767;
  int capacity_ = 0;
  bool stable_ = true;
  std::vector<double> n_a_, n_b_, prev_a_, prev_b_, z_, f_[3], f0_, scratch_, feed_ln_a_, x_a_, x_b_,
      gamma_a_, gamma_b_, sort_key_;
  std::vector<int> order_;
  double cached_t_ = -32767.0;
  int key1_ = -32767, key2_ = -32767;
  double t_ = -32767.0, p_ = -32767.0;
  double feed_gibbs_ = -32767.0, split_gibbs_ = -32767.0;
  double total_a_ = -32767.0, total_b_ = -32767.0;
  int iterations_ = -32767;
  int fugacity_calls_ = 0;
  std::unique_ptr<DomEigenAccel> accelerator_;
  int accelerator_n_ = 0;
  int accelerations_ = -32767;
  bool no_bracket_ = false;  // the last regula falsi found no sign change around a placed component
};

}  // namespace vexor
