#pragma once

// Pure-component records for the thermodynamics tests. Constants from /work/shared/data/components.csv
// (data/thermo has the pair table): MW from the ChemSep tables (CS); Tc, Pc from the IUPAC critical-property
// series for the hydrocarbons and from the reference equations of state (HEOS) for N2, CO2, H2S, water and
// H2; omega from CS/HEOS; Vc, Tb and the standard liquid density from CS; Hf from ATcT; COSTALD V* and
// omega_SRK from CS or Hankinson and Thomson (AIChE J. 25 (1979) 653); ideal-gas Cp polynomials from Poling,
// Prausnitz and O'Connell, The Properties of Gases and Liquids, 5th ed., Appendix A (POL5).

#include <cmath>
#include <cstring>
#include <vector>

#include "thermo/comp_info.h"

namespace vexor::test {

struct ComponentRow {
  int id;
  const char* name;
  bool hydrocarbon;
  double mw, tc, pc, vc, omega, tb, liqden, hf, vstar, wsrk;
  double cp[5];  // Cp = a0 + a1 T + ... + a4 T^4, kJ/(kgmole K)
};

inline const ComponentRow kComponentRows[] = {
    {1,
     "Methane",
     true,
     16.04246,
     190.564,
     4599,
     0.0986,
     0.011,
     111.66,
     299.0994,
     -74534,
     0.09939,
     0.0074,
     {37.98047, -0.0746223, 0.0003018981, -2.832737e-07, 9.071079e-11}},
    {2,
     "Ethane",
     true,
     30.06904,
     305.32,
     4872,
     0.1455,
     0.099,
     184.55,
     355.0298,
     -83780,
     0.1458,
     0.0983,
     {34.73782, -0.03680813, 0.0004705986, -5.529949e-07, 2.067807e-10}},
    {3,
     "Propane",
     true,
     44.09562,
     369.83,
     4248,
     0.2,
     0.152,
     231.02,
     505.7701,
     -104390,
     0.20008,
     0.1532,
     {31.98574, 0.04266151, 0.0004997823, -6.562605e-07, 2.560023e-10}},
    {4,
     "i-Butane",
     true,
     58.1222,
     407.8,
     3640,
     0.259,
     0.186,
     261.34,
     563.2467,
     -135360,
     0.2568,
     0.1825,
     {27.86176, 0.1486875, 0.0004553831, -6.734715e-07, 2.69638e-10}},
    {5,
     "n-Butane",
     true,
     58.1222,
     425.12,
     3796,
     0.255,
     0.199,
     272.66,
     584.3151,
     -125850,
     0.25439,
     0.2008,
     {46.12032, 0.04602887, 0.0006698963, -8.789218e-07, 3.437199e-10}},
    {6,
     "i-Pentane",
     true,
     72.14878,
     460.4,
     3380,
     0.306,
     0.229,
     300.99,
     625.9509,
     -153600,
     0.30959,
     0.23995,
     {16.28803, 0.3175376, 0.000202374, -4.302734e-07, 1.800081e-10}},
    {7,
     "n-Pentane",
     true,
     72.14878,
     469.7,
     3370,
     0.311,
     0.251,
     309.22,
     631.1043,
     -146900,
     0.3113,
     0.2522,
     {62.80745, -0.003059722, 0.0009849312, -1.242098e-06, 4.78331e-10}},
    {8,
     "n-Hexane",
     true,
     86.17536,
     507.6,
     3025,
     0.368,
     0.297,
     341.88,
     664.4293,
     -166940,
     0.3682,
     0.3007,
     {73.42502, -0.001380201, 0.001189134, -1.522711e-06, 5.923223e-10}},
    {9,
     "n-Heptane",
     true,
     100.202,
     540.2,
     2740,
     0.428,
     0.35,
     371.57,
     689.4657,
     -187340,
     0.4304,
     0.3507,
     {80.10153, 0.03455491, 0.001288243, -1.66838e-06, 6.460337e-10}},
    {12,
     "n-Decane",
     true,
     142.2817,
     617.7,
     2110,
     0.624,
     0.491,
     447.3,
     734.8715,
     -249500,
     0.6192,
     0.4916,
     {111.9709, 0.03441356, 0.001922886, -2.533999e-06, 9.952412e-10}},
    {13,
     "Nitrogen",
     false,
     28.0134,
     126.192,
     3395.8,
     0.08941425,
     0.0372,
     77.355,
     805.5805,
     0,
     0.09012,
     0.0358,
     {29.42488, -0.002170075, 5.820124e-07, 1.305371e-08, -8.231318e-12}},
    {14,
     "CO2",
     false,
     44.0095,
     304.1282,
     7377.3,
     0.09411848,
     0.22394,
     194.67,
     816.4107,
     -393474,
     0.09384,
     0.2373,
     {27.09683, 0.01127441, 0.0001248832, -1.973853e-07, 8.780073e-11}},
    {15,
     "H2S",
     false,
     34.08088,
     373.1,
     9000,
     0.09813543,
     0.1005,
     212.8549,
     800.4159,
     -20502,
     0.0995289,
     0.0941677,
     {35.4695, -0.02858512, 0.0001096678, -1.106655e-07, 4.057458e-11}},
    {19,
     "H2O",
     false,
     18.01528,
     647.096,
     22064,
     0.05594804,
     0.3443,
     373.1243,
     998.4917,
     -241822,
     0.04357,
     -0.65445,
     {36.54206, -0.03480434, 0.0001168182, -1.300382e-07, 5.25474e-11}},
    {20,
     "Hydrogen",
     false,
     2.01588,
     33.145,
     1296.4,
     0.06448285,
     -0.219,
     20.36891,
     69.79036,
     0,
     0.06424,
     -0.2324,
     {23.9706, 0.03060554, -6.418765e-05, 5.753608e-08, -1.770981e-11}},
    {357,
     "Helium",
     false,
     4.002602,
     5.1953,
     228.32,
     0.05752515,
     -0.3836,
     4.223807,
     123.9419,
     0,
     0.05457,
     -0.4766,
     {20.78616, 0, 0, 0, 0}},
};

// The record of a library id in kComponentRows; the ideal-gas polynomial is the integral of the Cp
// polynomial per kg (A = 0, entropy constant G = 0).
inline CompInfo MakeCompInfo(int id) {
  CompInfo c;
  for (const ComponentRow& r : kComponentRows) {
    if (r.id != id) continue;
    std::strncpy(c.name, r.name, 12);
    c.id = r.id;
    c.type = r.hydrocarbon ? kCompHc : kCompMisc;
    c.tc = static_cast<float>(r.tc);
    c.pc = static_cast<float>(r.pc);
    c.vc = static_cast<float>(r.vc);
    c.w = static_cast<float>(r.omega);
    c.molw = static_cast<float>(r.mw);
    c.boil = static_cast<float>(r.tb);
    c.liqden = static_cast<float>(r.liqden);
    c.htform = static_cast<float>(r.hf);
    c.vchar = static_cast<float>(r.vstar);
    c.wsrk = static_cast<float>(r.wsrk);
    c.sqrttc = std::sqrt(c.tc);
    c.idlh[0] = 0;
    for (int k = 0; k < 5; ++k) c.idlh[k + 1] = r.cp[k] / (k + 1) / r.mw;
    c.idlh[6] = 0;
    return c;
  }
  return c;
}

// Records for a list of ids, kept at stable addresses.
inline std::vector<CompInfo> MakeCompInfos(const std::vector<int>& ids) {
  std::vector<CompInfo> v;
  v.reserve(ids.size());
  for (int id : ids) v.push_back(MakeCompInfo(id));
  return v;
}

}  // namespace vexor::test
