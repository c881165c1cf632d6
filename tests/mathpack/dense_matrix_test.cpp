#include "mathpack/dense_matrix.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
                       const int* ldb, int* info);

namespace vexor {
namespace {

void Fill(DenseMatrix& m, const std::vector<std::vector<double>>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      *m.Element(static_cast<int>(i), static_cast<int>(j)) = rows[i][j];
}

struct FactorCase {
  std::string name;
  std::vector<std::vector<double>> a;
  int result;
  int status;     // getf2 status: 1-based step of the first zero pivot
  int pivot_row;  // PivotRow(status - 1) when status > 0
};

class DenseMatrixTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(DenseMatrixTest, FactoriseReportsStatus) {
  const auto& p = GetParam();
  const int n = static_cast<int>(p.a.size());
  DenseMatrix m(n, n);
  Fill(m, p.a);
  int status = -99;
  EXPECT_EQ(m.FactoriseWithInfo(&status), p.result);
  EXPECT_EQ(status, p.status);
  if (status > 0) {
    EXPECT_EQ(m.PivotRow(status - 1), p.pivot_row);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DenseMatrixTest,
    ::testing::Values(FactorCase{"Regular", {{2, 1}, {1, 3}}, 0, 0, 0},
                      FactorCase{"SingularRank1", {{1, 2}, {2, 4}}, 1, 2, 1},
                      FactorCase{"ZeroColumn", {{1, 0, 2}, {3, 0, 1}, {2, 0, 5}}, 1, 2, 1},
                      // A pivot of 1e-9 counts as zero here, unlike in a plain LAPACK factorisation.
                      FactorCase{"TinyPivotCountsAsZero", {{1e-9, 0}, {0, 1}}, 1, 1, 1},
                      FactorCase{"PivotJustAboveThreshold", {{2e-8, 0}, {0, 1}}, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(DenseMatrixTest, SolvesSwappedRows) {
  DenseMatrix m(2, 2);
  Fill(m, {{0, 1}, {1, 0}});
  const double b[2] = {3, 4};
  double x[2] = {0, 0};
  ASSERT_EQ(m.Solve(x, b, 0), 0);
  EXPECT_DOUBLE_EQ(x[0], 4);
  EXPECT_DOUBLE_EQ(x[1], 3);
  EXPECT_EQ(m.Pivots()[0], 2);
}

TEST(DenseMatrixTest, OutOfRangeElementIsScratch) {
  DenseMatrix m(2, 2);
  Fill(m, {{1, 2}, {3, 4}});
  *m.Element(2, 0) = 5.0;
  *m.Element(0, -1) = 6.0;
  EXPECT_EQ(*m.Element(-3, 9), 6.0) << "every out-of-range access shares one cell";
  EXPECT_EQ(m(0, 0), 1);
  EXPECT_EQ(m(0, 1), 2);
  EXPECT_EQ(m(1, 0), 3);
  EXPECT_EQ(m(1, 1), 4);
}

TEST(DenseMatrixTest, SolveFactorisesAgainWithoutRestoring) {
  DenseMatrix m(2, 2);
  Fill(m, {{2, 0}, {0, 4}});
  const double b[2] = {2, 4};
  double x[2];
  ASSERT_EQ(m.Solve(x, b), 0);
  EXPECT_DOUBLE_EQ(x[0], 1);
  // The factor of a diagonal matrix equals the matrix, so a second solve gives the same answer; a matrix
  // with multipliers does not survive a second factorisation.
  Fill(m, {{1, 0}, {2, 1}});
  ASSERT_EQ(m.Solve(x, b), 0);
  EXPECT_DOUBLE_EQ(x[0], 2);
  EXPECT_DOUBLE_EQ(x[1], 0);
  // The values now hold the factor [[2, 1], [0.5, -0.5]], which is what the second solve factorises.
  ASSERT_EQ(m.Solve(x, b), 0);
  EXPECT_NEAR(x[0], 10.0 / 3.0, 1e-14);
  EXPECT_NEAR(x[1], -14.0 / 3.0, 1e-14);
}

TEST(DenseMatrixTest, ClearZeroesValues) {
  DenseMatrix m(3, 2);
  *m.Element(2, 1) = 7;
  m.Clear();
  EXPECT_EQ(m(2, 1), 0);
}

TEST(DenseMatrixTest, MatchesLapackSolveOnSeededSystems) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n : {1, 3, 10, 50}) {
    DenseMatrix m(n, n);
    std::vector<double> a(static_cast<std::size_t>(n) * n), b(n), x(n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) a[i + j * n] = *m.Element(i, j) = u(rng);
    for (double& v : b) v = u(rng);
    ASSERT_EQ(m.Solve(x.data(), b.data()), 0);
    std::vector<int> ipiv(n);
    int info = 0, one = 1;
    std::vector<double> ref = b;
    dgesv_(&n, &one, a.data(), &n, ipiv.data(), ref.data(), &n, &info);
    ASSERT_EQ(info, 0);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], ref[i], 1e-10 * (1 + std::abs(ref[i])));
  }
}

TEST(DenseMatrixTest, SubstituteRefusesNonSquareLeadingDimension) {
  DenseMatrix m(2, 3);  // leading dimension 2 is too short for 3 unknowns
  const double b[2] = {1, 1};
  double x[3] = {0, 0, 0};
  EXPECT_EQ(m.Substitute(x, b), 1);
}

}  // namespace
}  // namespace vexor
