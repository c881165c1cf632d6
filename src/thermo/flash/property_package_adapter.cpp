#include "thermo/flash/property_package_adapter.h"

#include <cmath>
#include <vector>

#include "framework/empty.h"
#include "thermo/property_package.h"
#include "thermo/thermo.h"

namespace vexor {

PropertyPackageFlashAdapter::PropertyPackageFlashAdapter(PropertyPackage* package) : package_(package) {
  RefreshComponents();
}

void PropertyPackageFlashAdapter::RefreshComponents() {
  components_.clear();
  if (package_ == nullptr) return;
  for (int i = 0; i < package_->NumbComp(); ++i) {
    const CompInfo* c = package_->Component(i);
    FlashComponent f;
    f.id = c->id;
    f.mw = c->molw;
    f.tc = c->tc;
    f.pc = c->pc;
    f.omega = c->w;
    f.hc = (c->type & kCompHc) != 0;
    f.solid = (c->type & kCompSolid) != 0;
    f.hf_ig = c->htform;
    components_.push_back(f);
  }
}

void PropertyPackageFlashAdapter::Ready() { package_->MakeReady(); }

int PropertyPackageFlashAdapter::TypeCode() const { return package_->PropPkgType(); }

void PropertyPackageFlashAdapter::KValue(double t, double p, double* const comps[4], double* ln_k1,
                                         double* ln_k2, int flags[3], int mode) {
  Ready();
  if (!IsEmpty(ln_k1[0])) {
    fugacity_evaluations_ += (flags[0] != 0) + (flags[1] != 0) + (flags[2] != 0);
    // The engine's K-value entry adds ln f_L - ln f_V to the ln K it is given (one substitution step);
    // starting from ln(y/x) of the compositions makes the result ln phi_L - ln phi_V at those compositions.
    const int n = ComponentCount();
    for (int i = 0; i < n; ++i) {
      const double y = comps[0][i];
      if (y <= 0.0) continue;
      if (flags[1] != 0 && comps[1][i] > 0.0) ln_k1[i] = std::log(y / comps[1][i]);
      if (flags[2] != 0 && comps[2][i] > 0.0) ln_k2[i] = std::log(y / comps[2][i]);
    }
  }
  double* ln_k[2] = {ln_k1, ln_k2};
  ThermoKValue(t, p, comps, ln_k, flags, mode);
}

int PropertyPackageFlashAdapter::PkgFug(double t, double p, const double* const comps[3],
                                        double* const ln_f[3], const int codes[3], int root_option) {
  Ready();
  double* x[3] = {const_cast<double*>(comps[0]), const_cast<double*>(comps[1]),
                  const_cast<double*>(comps[2])};
  int c[3] = {codes[0], codes[1], codes[2]};
  fugacity_evaluations_ += (c[0] != 0) + (c[1] != 0) + (c[2] != 0);
  double* f[3] = {ln_f[0], ln_f[1], ln_f[2]};
  return ThermoPkgFug(t, p, x, f, c, root_option);
}

void PropertyPackageFlashAdapter::Enth(double t, double p, double* const comps[4], const int flags[3],
                                       const double fractions[3], double h[4], double s[4], double cp[4],
                                       double v[4]) {
  Ready();
  int codes[3];
  for (int k = 0; k < 3; ++k) {
    codes[k] = flags[k] == 0 ? kPhaseCodeSkip : (k == 0 ? kPhaseCodeVapour : kPhaseCodeLiquid);
  }
  // The enthalpy entry reads each slot's solved volume: solve the slots at these compositions first.
  {
    const int n = ComponentCount();
    std::vector<double> f0(n), f1(n), f2(n);
    double* ln_f[3] = {f0.data(), f1.data(), f2.data()};
    int fug_codes[3];
    for (int k = 0; k < 3; ++k) fug_codes[k] = codes[k] == kPhaseCodeSkip ? 0 : codes[k];
    fugacity_evaluations_ += (fug_codes[0] != 0) + (fug_codes[1] != 0) + (fug_codes[2] != 0);
    ThermoPkgFug(t, p, comps, ln_f, fug_codes, 1);
  }
  double frac[3] = {fractions[0], fractions[1], fractions[2]};
  for (int k = 0; k < 3; ++k) {
    if (flags[k] == 0) frac[k] = 0.0;
  }
  ThermoEnth(t, p, comps, codes, frac, h, s, cp, v);
}

double PropertyPackageFlashAdapter::InitLnK(int i, double t, double p, int mode) {
  Ready();
  return ThermoInitK(i, t, p, mode);
}

void PropertyPackageFlashAdapter::Order(double t, double p, double* const comps[4], int flags[3],
                                        double fractions[3], int mode) {
  Ready();
  ThermoOrder(t, p, comps, flags, fractions, mode);
}

double PropertyPackageFlashAdapter::MixtureSaturationTemperature(double p, const double* x) {
  Ready();
  return ThermoMixtureVapourPressure(p, x);
}

int PropertyPackageFlashAdapter::GetLnK(double t, double p, const double* x, const double* y, double* ln_k,
                                        double* dlnk_dinv_t) {
  Ready();
  fugacity_evaluations_ += dlnk_dinv_t ? 6 : 2;
  // Mode 2 gives d ln K / d(1/T) in the second array.
  return ThermoGetLnK(t, p, x, y, ln_k, dlnk_dinv_t, dlnk_dinv_t ? 2 : 0, 1);
}

int PropertyPackageFlashAdapter::HtDep(double t, double p, const double* x, const double* y, double* a_l,
                                       double* b_l, double* a_v, double* b_v) {
  Ready();
  // The departure lines read the slots solved last: liquid x in slot 1, vapour y in slot 0.
  double* scratch[3] = {CurrentPkgTempArray(), CurrentPkgTempArray(), CurrentPkgTempArray()};
  double* comps[3] = {const_cast<double*>(y), const_cast<double*>(x), const_cast<double*>(x)};
  int codes[3] = {kPhaseCodeVapour, kPhaseCodeLiquid, 0};
  const int fug = ThermoPkgFug(t, p, comps, scratch, codes, 1);
  CurrentPkgFreeArray(3);
  if (fug != 0) return -3;
  fugacity_evaluations_ += 2;
  return ThermoHtDep(t, p, x, y, a_l, b_l, a_v, b_v) == 0 ? 0 : -3;
}

int PropertyPackageFlashAdapter::EnthTypeCode() const { return package_->EnthPkgType(); }

double PropertyPackageFlashAdapter::LnVapourPressure(int i, double t) const {
  const CompInfo* c = package_->Component(i);
  bool has_antoine = false;
  for (double k : c->antoine) has_antoine = has_antoine || k != 0.0;
  if (!has_antoine) return FlashPackage::LnVapourPressure(i, t);
  package_->MakeReady();
  return AntoineLnVapourPressure(t, c->antoine, c->ant_tmin, c->ant_tmax, i);
}

}  // namespace vexor
