#pragma once

#include "thermo/flash/flash_request.h"

namespace vexor {

class PropertyPackage;

// Input of the outside electrolyte engine as the flash front fills it.
struct ElectrolyteEngineRequest {
  int code = 0;            // calculation type
  double t_c = kEmpty;     // degrees Celsius
  double p_atm = kEmpty;   // atm
  double vf = kEmpty;      // vapour fraction
  double energy = kEmpty;  // calories
};

// Front of the flash driver to the outside electrolyte engine. The engine is reached through the electrolyte
// property package's engine object; where none is installed every flash fails with the driver's result 4.
class OLIFlash {
 public:
  explicit OLIFlash(PropertyPackage* package) : package_(package) {}
  virtual ~OLIFlash() = default;

  // 0 on success, 4 on failure. records: vapour, liquid, aqueous, solid and the mixture at mixture_index.
  // spec_kind 3 selects the enthalpy search.
  int Flash(double* t, double* p, FlashRequest* records, int mixture_index, int* out, double request_value,
            int spec_kind);

  // Calculation-type code of the engine from what is given (kEmpty = not given): T and P 1; T with a vapour
  // fraction near 0 2, near 1 4, else 8; T with an energy 22; P with an energy 12; P with a vapour fraction
  // 9; -1 when nothing fits. Fills the converted input values.
  static int CalculationCode(double t, double p, double vf, double energy, double unit_flow,
                             ElectrolyteEngineRequest* request);

 private:
  PropertyPackage* package_;
};

}  // namespace vexor
