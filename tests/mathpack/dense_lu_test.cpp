#include "mathpack/dense_lu.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <random>
#include <string>
#include <vector>

#include "framework/empty.h"

namespace vexor {
namespace {

// Row-pointer view over a row-major copy of a matrix.
struct RowMatrix {
  explicit RowMatrix(const std::vector<std::vector<double>>& m) : n(static_cast<int>(m.size())) {
    for (const auto& r : m) data.insert(data.end(), r.begin(), r.end());
    for (int i = 0; i < n; ++i) rows.push_back(data.data() + i * n);
  }
  int n;
  std::vector<double> data;
  std::vector<double*> rows;
};

struct LuCase {
  std::string name;
  std::vector<std::vector<double>> a;
  std::vector<double> b;
  int result;
  int singular_row;
  std::vector<double> x;  // expected solution when the factorisation succeeds
  int first_pivot;        // expected pivots[0], or -1 to skip
};

class DenseLUTest : public ::testing::TestWithParam<LuCase> {};

TEST_P(DenseLUTest, FactorsAndSolves) {
  const LuCase& c = GetParam();
  RowMatrix m(c.a);
  std::vector<int> pivots(m.n, -1);
  int singular = 12345;
  EXPECT_EQ(DenseLUFactor(m.n, m.rows.data(), pivots.data(), &singular), c.result);
  EXPECT_EQ(singular, c.singular_row);
  if (c.first_pivot >= 0) {
    EXPECT_EQ(pivots[0], c.first_pivot);
  }
  if (c.result != 0 || c.b.empty()) return;
  EXPECT_EQ(pivots[m.n - 1], m.n - 1);
  std::vector<double> b = c.b;
  ASSERT_EQ(DenseLUSolve(m.n, m.rows.data(), b.data(), pivots.data()), 0);
  for (int i = 0; i < m.n; ++i) EXPECT_NEAR(b[i], c.x[i], 1e-14) << i;
}

const int kOk = static_cast<int>(kEmpty);

INSTANTIATE_TEST_SUITE_P(
    Cases, DenseLUTest,
    ::testing::Values(
        LuCase{"RowsSwapped", {{0, 1}, {1, 0}}, {3, 4}, 0, kOk, {4, 3}, 1},
        LuCase{"SingularLastPivotNamesMovedRow", {{1, 2}, {2, 4}}, {1, 1}, -3, 0, {}, 1},
        LuCase{"ZeroFirstColumnNamesFirstRow", {{0, 1, 2}, {0, 3, 4}, {0, 5, 7}}, {}, -3, 0, {}, 0},
        LuCase{"ZeroSecondColumnAfterExchange", {{1, 0, 2}, {3, 0, 1}, {2, 0, 5}}, {}, -3, 0, {}, 1},
        LuCase{"SingleElementNotTested", {{0}}, {}, 0, kOk, {}, 0},
        LuCase{
            "ThreeByThreeTextbook", {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}}, {5, -2, 9}, 0, kOk, {1, 1, 2}, 1}),
    [](const auto& info) { return info.param.name; });

TEST(DenseLUTest, RefusesEmptySystems) {
  int pivots[1] = {7};
  int singular = 5;
  EXPECT_EQ(DenseLUFactor(0, nullptr, pivots, &singular), -3);
  EXPECT_EQ(pivots[0], 7) << "nothing is written for n <= 0";
  double b[1] = {1};
  EXPECT_EQ(DenseLUSolve(0, nullptr, b, pivots), -3);
}

TEST(DenseLUTest, SingleElementSolveDivides) {
  RowMatrix m(std::vector<std::vector<double>>{{4.0}});
  int pivots[1];
  int singular = 0;
  ASSERT_EQ(DenseLUFactor(1, m.rows.data(), pivots, &singular), 0);
  double b[1] = {2};
  EXPECT_EQ(DenseLUSolve(1, m.rows.data(), b, pivots), 0);
  EXPECT_DOUBLE_EQ(b[0], 0.5);
}

TEST(DenseLUTest, MatchesEigenOnSeededSystems) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n : {3, 7, 20, 50}) {
    Eigen::MatrixXd a = Eigen::MatrixXd::NullaryExpr(n, n, [&] { return u(rng); });
    Eigen::VectorXd b = Eigen::VectorXd::NullaryExpr(n, [&] { return u(rng); });
    Eigen::VectorXd ref = a.partialPivLu().solve(b);
    std::vector<std::vector<double>> rows(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) rows[i][j] = a(i, j);
    RowMatrix m(rows);
    std::vector<int> pivots(n);
    int singular = 0;
    ASSERT_EQ(DenseLUFactor(n, m.rows.data(), pivots.data(), &singular), 0);
    std::vector<double> x(b.data(), b.data() + n);
    ASSERT_EQ(DenseLUSolve(n, m.rows.data(), x.data(), pivots.data()), 0);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], ref(i), 1e-10 * (1 + std::abs(ref(i)))) << "n=" << n;
  }
}

TEST(DenseLUTest, SingularRowFollowsExchanges) {
  // Exchanges 0<->2 then 1<->2: position 2 holds original row 1, position 1 holds row 0.
  int pivots[3] = {2, 2, 2};
  EXPECT_EQ(DenseLUSingularRow(3, nullptr, pivots, 0), 2);
  EXPECT_EQ(DenseLUSingularRow(3, nullptr, pivots, 1), 0);
  EXPECT_EQ(DenseLUSingularRow(3, nullptr, pivots, 2), 1);
}

struct MinMaxCase {
  std::string name;
  double a, b, c;
  double max2, max3, min2, min3;
};

class MinMaxTest : public ::testing::TestWithParam<MinMaxCase> {};

TEST_P(MinMaxTest, PicksValue) {
  const auto& p = GetParam();
  EXPECT_EQ(MaxOf2(p.a, p.b), p.max2);
  EXPECT_EQ(MaxOf3(p.a, p.b, p.c), p.max3);
  EXPECT_EQ(MinOf2(p.a, p.b), p.min2);
  EXPECT_EQ(MinOf3(p.a, p.b, p.c), p.min3);
}

INSTANTIATE_TEST_SUITE_P(Cases, MinMaxTest,
                         ::testing::Values(MinMaxCase{"Ascending", 1, 2, 3, 2, 3, 1, 1},
                                           MinMaxCase{"Descending", 3, 2, 1, 3, 3, 2, 1},
                                           MinMaxCase{"Negative", -1, -5, -3, -1, -1, -5, -5}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vexor
