// The numeric root slope that the Peng-Robinson property derivatives fall back on where the cubic's analytic
// slope vanishes (a double root at a spinodal): checked against the implicit derivative of the cubic at
// ordinary states and at a spinodal constructed by bisection on the pressure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/empty.h"
#include "thermo/eos/pr_internal.h"
#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

// Mixture a and b of the slot solved at (t, p), as the library keeps them, and the cubic of the state block.
struct Cubic {
  const LibraryStateBlock* s;
  double a, b, t;
  double Aa(double p) const { return a * p / ((s->r * t) * (s->r * t)); }
  double Bb(double p) const { return b * p / (s->r * t); }
  // Z^3 + c2 Z^2 + c1 Z + c0 with u = d1 + d2 and w = d1 d2.
  int Roots(double p, double roots[3]) const {
    const double u = s->delta_sum, w = s->delta_prod, aa = Aa(p), bb = Bb(p);
    return SolveCubic(roots, (u - 1) * bb - 1, aa - bb * (u + (u - w) * bb),
                      -(aa * bb + w * bb * bb * (1 + bb)));
  }
  // dZ/dP by implicit differentiation of F(Z; A, B) = 0 with A and B proportional to P.
  double ImplicitSlope(double z, double p) const {
    const double u = s->delta_sum, w = s->delta_prod, aa = Aa(p), bb = Bb(p);
    const double c2 = (u - 1) * bb - 1, c1 = aa - bb * (u + (u - w) * bb);
    const double f_z = 3 * z * z + 2 * c2 * z + c1;
    const double f_a = z - bb;
    const double f_b = (u - 1) * z * z - (u + 2 * (u - w) * bb) * z - (aa + 2 * w * bb + 3 * w * bb * bb);
    return -(f_a * aa / p + f_b * bb / p) / f_z;
  }
};

Cubic Prepare(PackageHolder& h, double t, double p, int slot, int code) {
  std::vector<double> x = {1.0}, f0(1), f1(1), f2(1);
  double* comps[4] = {x.data(), x.data(), x.data(), x.data()};
  double* lnf[3] = {f0.data(), f1.data(), f2.data()};
  int codes[3] = {0, 0, 0};
  codes[slot] = code;
  h.pkg().PkgFug(t, p, comps, lnf, codes, 1);
  const LibraryStateBlock& s = h.state();
  return Cubic{&s, s.a_m[slot], s.b_m[slot], t};
}

struct SlopeCase {
  std::string name;
  double t, p;
  int liquid;
};

class PRNumericRootDerivativeTest : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(PRNumericRootDerivativeTest, MatchesTheImplicitSlopeOfTheCubic) {
  const SlopeCase& c = GetParam();
  PackageHolder h(kPkgPengRobinson, {3});  // propane
  const Cubic cubic = Prepare(h, c.t, c.p, c.liquid ? 1 : 0, c.liquid ? kPhaseCodeLiquid : kPhaseCodeVapour);
  const double z = h.state().z[c.liquid ? 1 : 0];
  const double numeric = PRNumericRootDerivative(h.state(), cubic.a, cubic.b, c.t, c.p + 0.01, cubic.a,
                                                 cubic.b, c.t, c.p - 0.01, 0.02, c.liquid, 1);
  ASSERT_FALSE(IsEmpty(numeric));
  const double exact = cubic.ImplicitSlope(z, c.p);
  EXPECT_NEAR(numeric, exact, 1e-6 * std::fabs(exact) + 1e-12);
}

INSTANTIATE_TEST_SUITE_P(States, PRNumericRootDerivativeTest,
                         ::testing::Values(SlopeCase{"CompressedLiquid", 300.0, 2000.0, 1},
                                           SlopeCase{"Gas", 300.0, 500.0, 0},
                                           SlopeCase{"SupercriticalGas", 450.0, 6000.0, 0}),
                         [](const auto& info) { return info.param.name; });

// At the vapour spinodal the vapour root meets the middle root: the analytic slope 1/F'(Z) has no value.
// The fallback gives the empty value or a finite number there, and just below it a finite, steep and
// negative slope that the central difference of the re-solved roots confirms.
TEST(PRNumericRootDerivativeEdgeTest, VapourSpinodal) {
  PackageHolder h(kPkgPengRobinson, {3});
  const double t = 300.0;
  const Cubic cubic = Prepare(h, t, 500.0, 0, kPhaseCodeVapour);
  double roots[3];
  double lo = 500.0, hi = 4000.0;  // three real roots at lo, one at hi
  ASSERT_GE(cubic.Roots(lo, roots), 2);
  ASSERT_LT(cubic.Roots(hi, roots), 2);
  for (int it = 0; it < 200 && hi - lo > 1e-12 * hi; ++it) {
    const double mid = 0.5 * (lo + hi);
    (cubic.Roots(mid, roots) >= 2 ? lo : hi) = mid;
  }
  const double at = PRNumericRootDerivative(h.state(), cubic.a, cubic.b, t, lo + 0.01, cubic.a, cubic.b, t,
                                            lo - 0.01, 0.02, 0, 1);
  EXPECT_TRUE(IsEmpty(at) || std::isfinite(at));

  const double p = lo - 0.05;
  const double below = PRNumericRootDerivative(h.state(), cubic.a, cubic.b, t, p + 0.01, cubic.a, cubic.b, t,
                                               p - 0.01, 0.02, 0, 1);
  ASSERT_FALSE(IsEmpty(below));
  EXPECT_TRUE(std::isfinite(below));
  EXPECT_LT(below, 0.0);
  Cubic ordinary = Prepare(h, t, 500.0, 0, kPhaseCodeVapour);
  const double z500 = h.state().z[0];
  EXPECT_GT(std::fabs(below), 10.0 * std::fabs(ordinary.ImplicitSlope(z500, 500.0)));
  // The largest roots on either side, re-solved here, give the same central difference.
  double up[3], dn[3];
  const int nu = cubic.Roots(p + 0.01, up), nd = cubic.Roots(p - 0.01, dn);
  ASSERT_GE(nu, 2);
  ASSERT_GE(nd, 2);
  const double zu = std::max({up[0], up[1], up[2]}), zd = std::max({dn[0], dn[1], dn[2]});
  EXPECT_NEAR(below, (zu - zd) / 0.02, 1e-9 * std::fabs(below));
}

}  // namespace
}  // namespace vexor
