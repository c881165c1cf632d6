#pragma once

// The Peng-Robinson family library (type codes 0 PR, 1 SRK, 8 and 9 sour, 29 PR-Twu, 30 SRK-Twu, 31
// Twu-Sim-Tassone): component-data store, cubic equation of state, fugacities, K values, enthalpies and
// departures, phase order. Plain functions on the current package's tables (PRCurrentTables), which the
// package makes current before every call sequence.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "thermo/comp_info.h"
#include "thermo/eos/pr_parameter_file.h"

namespace vexor {

class BinaryFile;

struct LibraryStateBlock {
  std::int32_t count = 0;
  double omega_a = 0, omega_b = 0;
  double kappa0 = 0, kappa1 = 0, kappa2 = 0;
  double delta1 = 0, delta2 = 0;
  double delta_diff = 0, delta_sum = 0, delta_prod = 0;  // delta2 - delta1, delta1 + delta2, delta1 delta2
  double r = 8.31432;
  double t = 0, p = 0;
  double rt = 0, p_over_rt2 = 0, p_over_rt = 0;
  double work[18] = {};  // work[6], work[7]: Z of the two compositions of the last ln K / GetLnB call
  double t_cache = -32767.0;
  double b_m[3] = {}, a_m[3] = {}, v[3] = {}, z[3] = {};
  double a = 0, b = 0;            // dimensionless A and B of the last cubic
  double c2 = 0, c1 = 0, c0 = 0;  // its coefficients
  // Z - B, -A/(B (delta2 - delta1)), Z + delta1 B, Z + delta2 B, ln((Z + delta1 B)/(Z + delta2 B)), the
  // product of the last and the second, the water alpha constant.
  double fug[7] = {};
  std::int32_t kappa_option = 0;
  std::int32_t use_eos_liquid_density = 0;
  std::int32_t smooth_liquid_density = 1;
  std::int32_t modify_h2_critical = 1;
  std::int32_t use_water_gas_kij = 0;
  std::int32_t twu_light_flag = 0;
  std::int32_t phase_flag = -32767;
};

struct EosComponentRecord {
  double b = 0, kappa = 0, a_c = 0, sqrt_alpha = 0;
  std::vector<double> a_ij;  // a_ij(T) with every component
  double sum[3] = {};        // per slot: sum_j x_j a_ij of the last composition solved there
  double ln_f[3] = {};       // per slot: ln f of the last composition solved there
  double fug_term = 0;       // 2 sum_j x_j a_ij / a_m - b_i / b_m of the last phase solved
  bool estimated = true;     // false: an unestimated hypothetical with neutral terms
};

// Below the diagonal k_ij, on it a_c, above it sqrt(a_c,i a_c,j)(1 - k_ij); -32767 = not set.
using InteractionMatrix = std::vector<std::vector<float>>;

struct PairParameter {
  std::int32_t owner = 0;
  std::int32_t partner = 0;  // -2: every hydrocarbon
  float k = 0;
};

// Twu critical constants and parameters of a pure component (kEmpty when not set).
struct TwuComponentData {
  double tc = -32767.0, pc = -32767.0, l = -32767.0, m = -32767.0, n = -32767.0;
};

// What a component load needs of the fluid package. Null context: no fluid package (the component counts
// as estimated and there is no pure-component entry).
struct ComponentLoadContext {
  bool estimated = true;
  TwuComponentData* twu = nullptr;  // the pure-component entry, or null
};

// One package's library tables. The package owns one; PRSetCurrentTables makes it current.
struct PRLibraryTables {
  std::unique_ptr<LibraryStateBlock> state;
  std::vector<EosComponentRecord> records;
  InteractionMatrix matrix;
  std::vector<PairParameter> pairs;
};

void PRSetCurrentTables(PRLibraryTables* tables);
PRLibraryTables* PRCurrentTables();

// ---- component-data store ------------------------------------------------------------------------------

// New state block for the current type code; clears the tables. Returns 0.
int InitPRLibState();
// Adds (index == count), replaces (index < count) or, with index -3, removes the last component.
int LoadComponentData(int index, CompInfo* info, const LibraryFileSet& files,
                      const ComponentLoadContext* ctx);
// Exchanges neighbouring components i and j. Returns 0.
int SwapComponentData(int i, int j);
void FreeComponentData();
void RemovePairParameters(int id);
int ResizeInteractionMatrix(int new_count, int old_count);
int ResizeEosRecords(int new_count);
double EosAcentricFactor(int i);
double ApiPropertyCorrelation(int partner_id, double liqden, double boil);
// 1 - 2 (vc_i vc_j)^0.16667 / (vc_j^0.333 + vc_i^0.333).
double HydrocarbonPairEstimate(double vc_i, double vc_j);
double KappaOf(double omega);
void RecomputeKappa(int i);
void RecomputeCriticalTerms(int i);
void RecomputeInteractionRow(int i);

// ---- equation of state ---------------------------------------------------------------------------------

// Writes T, P, RT, P/RT and P/(RT)^2 into the state block.
void PRSetConditions(double t, double p);
void UpdateTemperatureTerms();
// Mixes x, solves the cubic (liquid flag 1: liquid root), writes a_m, b_m, v, Z and the sums.
void SolvePhaseCubic(double* a_m, double* b_m, double* v, double* z, int liquid, const double* x, double* sum,
                     int root_option);
void LogFugacities(const double* x, double a_m, double b_m, double z, const double* sum, double* ln_f);
int PRFugacity(double t, double p, double* const* x, double* const* ln_f, const int* codes, int root_option);
int PRPhaseFugacity(double t, double p, const double* x, int slot, int code, double* ln_f);

// ---- K values ------------------------------------------------------------------------------------------
int PRKValues(double t, double p, double* const* x, double* const* ln_k, int* codes, int root_option);
int PRLnK(double t, double p, const double* x, const double* y, double* ln_k, int root_option);
int PRGetLnB(double t, double p, const double* x1, const double* x2, double* ln_b, int root_option);
double WilsonLnK(int i, double t, double p, int mode);
// Saturation-temperature estimate (K) of mixture x at P: the line of ln P against 1/T through the mixture's
// normal boiling point and its mean critical point.
double PRMixtureVapourPressure(double p, const double* x);

// ---- enthalpy ------------------------------------------------------------------------------------------
int PREnth(double t, double p, double* const* x, const int* codes, const double* frac, double* h, double* s,
           double* cp, double* v);
// Residual Cp, H, S of a solved slot (v, a_m, b_m) at the state block's T and P.
void PRDepartures(double* cp_dep, double* h_dep, double* s_dep, double v, double a_m, double b_m,
                  const double* x);
void TwuDepartures(double* cp_dep, double* h_dep, double* s_dep, double v, double a_m, double b_m,
                   const double* x);
int CubicHtDep(double t, double p, const double* x1, const double* x2, double* a1, double* b1, double* a2,
               double* b2);
int CubicHtDep1(double t, double p, const double* x1, const double* x2, double* a1, double* b1, double* a2,
                double* b2);
// The lines of CubicHtDep with Lee-Kesler departures (liquid root for x1, vapour root for x2); the departure
// role of enthalpy type codes 2, 3, 12, 17 and 18.
int PRHtDep(double t, double p, const double* x1, const double* x2, double* a1, double* b1, double* a2,
            double* b2);

// ---- phase order ---------------------------------------------------------------------------------------
int PROrder(double t, double p, double* const* x, int* codes, double* frac, int root_option);
int PRSwapPhases(double* const* x, int* codes, double* frac, double* per_slot, int i, int j);

// ---- case-file data ------------------------------------------------------------------------------------
// Writes the current tables (component records with their matrix rows, state block at revision 7, pair
// parameters). Returns 0; write failures stay in the file's error state.
int StoreComponentData(BinaryFile& file);
// Reads tables written by StoreComponentData (state revisions 0 to 7) for `count` components into the
// current tables. -3, with the reason in the file's error text, on a bad or short record; the current
// tables are then left as they were.
int RecallComponentData(BinaryFile& file, int count);

// Messages reported by the library ("PRLibError" with its detail), newest last.
const std::vector<std::string>& PRLibraryMessages();
void ClearPRLibraryMessages();

}  // namespace vexor
