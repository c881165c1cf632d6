#include "thermo/flash/oli_flash.h"

#include <cmath>

namespace vexor {

namespace {
constexpr int kFlashFailed = 4;
constexpr double kCaloriesPerKj = 239.006;
}  // namespace

int OLIFlash::CalculationCode(double t, double p, double vf, double energy, double unit_flow,
                              ElectrolyteEngineRequest* request) {
  const bool tk = !IsEmpty(t), pk = !IsEmpty(p), vk = !IsEmpty(vf), ek = !IsEmpty(energy);
  ElectrolyteEngineRequest r;
  if (tk) r.t_c = t - 273.15;
  if (pk) r.p_atm = p / 101.325;
  if (tk && pk) {
    r.code = 1;
  } else if (tk && vk && std::fabs(vf) < 1e-6) {
    r.code = 2;
  } else if (tk && vk && std::fabs(vf) > 1.0 - 1e-6) {
    r.code = 4;
  } else if (tk && vk) {
    r.code = 8;
    r.vf = vf;
  } else if (tk && ek) {
    r.code = 22;
    r.energy = energy * unit_flow * kCaloriesPerKj;
  } else if (pk && ek) {
    r.code = 12;
    r.energy = energy * unit_flow * kCaloriesPerKj;
  } else if (pk && vk) {
    r.code = 9;
    r.vf = vf;
  } else {
    r.code = -1;
  }
  if (request != nullptr) *request = r;
  return r.code;
}

int OLIFlash::Flash(double* t, double* p, FlashRequest* records, int mixture_index, int* out,
                    double request_value, int spec_kind) {
  // The flash needs the electrolyte package's engine object. The outside engine is not installed on this
  // platform, so no package carries one and every request fails at once (before the pre-processor), as the
  // driver expects of a package without its engine. The records are left untouched.
  return kFlashFailed;
}

}  // namespace vexor
