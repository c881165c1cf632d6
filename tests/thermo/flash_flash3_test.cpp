#include "thermo/flash/flash3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "thermo/flash/cubic_flash_package.h"

namespace vexor {
namespace flash_test {
std::vector<FlashComponent> Components(const std::vector<int>& ids);
}
namespace {

TEST(Flash3Test, Smoke) {
  CubicFlashPackage pkg(0, flash_test::Components({1, 2, 3, 5, 8}));
  std::vector<double> z = {0.7, 0.1, 0.08, 0.07, 0.05};
  std::vector<double> y(5), x1(5), x2(5);
  double* comps[4] = {y.data(), x1.data(), x2.data(), z.data()};
  int flags[3];
  double fr[3];
  Flash3Info info;
  flash3(pkg, 250.0, 3000.0, comps, flags, fr, &info);
  printf("it %d cap %d flags %d %d %d fr %g %g %g\n", info.iterations, info.at_cap, flags[0], flags[1], flags[2], fr[0], fr[1], fr[2]);
}

}  // namespace
}  // namespace vexor
