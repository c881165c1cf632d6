#include "mathpack/svd_least_squares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "framework/empty.h"

extern "C" void dgelsd_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
                        const int* ldb, double* s, const double* rcond, int* rank, double* work,
                        const int* lwork, int* iwork, int* info);

namespace vexor {
namespace {

struct Design {
  explicit Design(std::vector<std::vector<double>> r) : rows(std::move(r)) {
    for (auto& row : rows) pointers.push_back(row.data());
  }
  std::vector<std::vector<double>> rows;
  std::vector<const double*> pointers;
};

struct FitCase {
  std::string name;
  std::vector<std::vector<double>> basis;
  std::vector<double> y;
  std::vector<double> sigma;  // empty: none
  std::vector<double> a;      // expected coefficients
  double chi2;
};

class SvdLeastSquaresTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(SvdLeastSquaresTest, FitsCoefficients) {
  const auto& p = GetParam();
  const int n = static_cast<int>(p.y.size());
  const int m = static_cast<int>(p.a.size());
  Design d(p.basis);
  SvdLeastSquares fit(10, 5);
  std::vector<double> a(m);
  const double chi2 =
      fit.Fit(n, m, a.data(), p.y.data(), d.pointers.data(), p.sigma.empty() ? nullptr : p.sigma.data());
  EXPECT_NEAR(chi2, p.chi2, 1e-12);
  for (int j = 0; j < m; ++j) EXPECT_NEAR(a[j], p.a[j], 1e-12) << j;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SvdLeastSquaresTest,
    ::testing::Values(FitCase{"LineThroughThreePoints", {{1, 0}, {1, 1}, {1, 2}}, {1, 3, 5}, {}, {1, 2}, 0.0},
                      // Constant fit of (0, 0, 3) with sigma (1, 1, 2): weights 1, 1, 1/4 give a = 0.75/2.25
                      // = 1/3 and chi2 = (1/3)^2 + (1/3)^2 + ((3 - 1/3)/2)^2.
                      FitCase{"SigmaWeightsResiduals",
                              {{1}, {1}, {1}},
                              {0, 0, 3},
                              {1, 1, 2},
                              {1.0 / 3.0},
                              2.0 / 9.0 + (8.0 / 6.0) * (8.0 / 6.0)},
                      // Two identical columns: the minimum-norm solution splits the slope between them.
                      FitCase{"DuplicateColumnsSplitCoefficient",
                              {{1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {1, 3, 3}},
                              {1, 3, 5, 7},
                              {},
                              {1, 1, 1},
                              0.0}),
    [](const auto& info) { return info.param.name; });

TEST(SvdLeastSquaresTest, MoreCoefficientsThanPointsFails) {
  Design d({{1, 0, 0, 0}, {1, 1, 1, 1}, {1, 2, 4, 8}});
  SvdLeastSquares fit(10, 5);
  std::vector<double> a(4, 0.0);
  const double y[3] = {1, 2, 3};
  EXPECT_EQ(fit.Fit(3, 4, a.data(), y, d.pointers.data(), nullptr), kEmpty);
  for (double v : a) EXPECT_EQ(v, kEmpty);
}

TEST(SvdLeastSquaresTest, BeyondCapacityFails) {
  Design d({{1}, {1}, {1}});
  SvdLeastSquares fit(2, 1);
  double a[1] = {0};
  const double y[3] = {1, 2, 3};
  EXPECT_EQ(fit.Fit(3, 1, a, y, d.pointers.data(), nullptr), kEmpty);
  EXPECT_EQ(a[0], kEmpty);
}

TEST(SvdLeastSquaresTest, AllZeroColumnFails) {
  Design d({{1, 0}, {1, 0}, {1, 0}});
  SvdLeastSquares fit(3, 2);
  double a[2];
  const double y[3] = {1, 2, 3};
  EXPECT_EQ(fit.Fit(3, 2, a, y, d.pointers.data(), nullptr), kEmpty);
}

TEST(SvdLeastSquaresTest, RankConditionAndCovariance) {
  // Columns (1, 1, 1, 1), x and 2x: rank 2.
  std::vector<std::vector<double>> rows = {{1, 0, 0}, {1, 1, 2}, {1, 2, 4}, {1, 3, 6}};
  std::vector<double*> p;
  for (auto& r : rows) p.push_back(r.data());
  SvdLeastSquares svd(4, 3);
  ASSERT_TRUE(svd.Decompose(4, 3, p.data()));
  EXPECT_EQ(svd.Rank(3), 2);
  EXPECT_LT(svd.InverseCondition(3), 1e-14);

  // Diagonal matrix diag(2, 4): singular values 2 and 4, covariance diag(1/4, 1/16).
  std::vector<std::vector<double>> diag = {{2, 0}, {0, 4}};
  std::vector<double*> q = {diag[0].data(), diag[1].data()};
  SvdLeastSquares small(2, 2);
  ASSERT_TRUE(small.Decompose(2, 2, q.data()));
  EXPECT_EQ(small.Rank(2), 2);
  EXPECT_NEAR(small.InverseCondition(2), 0.5, 1e-15);
  std::vector<std::vector<double>> c(2, std::vector<double>(2));
  std::vector<double*> cp = {c[0].data(), c[1].data()};
  small.Covariance(2, cp.data());
  EXPECT_NEAR(c[0][0], 0.25, 1e-15);
  EXPECT_NEAR(c[1][1], 1.0 / 16.0, 1e-15);
  EXPECT_NEAR(c[0][1], 0.0, 1e-15);
}

TEST(SvdLeastSquaresTest, SingularValuesMatchKnownMatrix) {
  // [[3, 0], [4, 5]] has singular values sqrt(45) and sqrt(5).
  std::vector<std::vector<double>> rows = {{3, 0}, {4, 5}};
  std::vector<double*> p = {rows[0].data(), rows[1].data()};
  SvdLeastSquares svd(2, 2);
  ASSERT_TRUE(svd.Decompose(2, 2, p.data()));
  std::vector<double> w(svd.SingularValues(), svd.SingularValues() + 2);
  std::sort(w.begin(), w.end());
  EXPECT_NEAR(w[0], std::sqrt(5.0), 1e-14);
  EXPECT_NEAR(w[1], std::sqrt(45.0), 1e-14);
  // U diag(w) V^T reproduces the matrix.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      double s = 0;
      for (int k = 0; k < 2; ++k) s += rows[i][k] * svd.SingularValues()[k] * svd.VRow(j)[k];
      EXPECT_NEAR(s, i == 0 ? (j == 0 ? 3 : 0) : (j == 0 ? 4 : 5), 1e-14);
    }
}

// Over-determined seeded problems, some rank-deficient, against LAPACK's minimum-norm least-squares solver
// applied to the same weighted, column-scaled system.
TEST(SvdLeastSquaresTest, MatchesLapackGelsdOnSeededProblems) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_real_distribution<double> s(0.5, 2.0);
  for (int problem = 0; problem < 20; ++problem) {
    const int m = 2 + problem % 9;             // 2..10 coefficients
    const int n = m + 3 + (problem * 7) % 40;  // more points than coefficients
    const bool deficient = problem % 3 == 2;
    std::vector<std::vector<double>> basis(n, std::vector<double>(m));
    for (auto& row : basis) {
      for (int j = 0; j < m; ++j) row[j] = u(rng) * std::pow(10.0, (j % 4) - 1);
      if (deficient) row[m - 1] = 2.0 * row[0] - 0.5 * row[1];  // last column dependent on the first two
    }
    std::vector<double> y(n), sigma(n);
    for (int i = 0; i < n; ++i) {
      y[i] = u(rng) * 3.0;
      sigma[i] = s(rng);
    }
    Design d(basis);
    SvdLeastSquares fit(n, m);
    std::vector<double> a(m);
    const double chi2 = fit.Fit(n, m, a.data(), y.data(), d.pointers.data(), sigma.data());
    ASSERT_NE(chi2, kEmpty) << problem;

    // The same weighted, scaled system for LAPACK (column-major), then unscaled.
    std::vector<double> scale(m, 0.0);
    for (int j = 0; j < m; ++j) {
      for (int i = 0; i < n; ++i) scale[j] += std::abs(basis[i][j]);
      scale[j] /= n;
    }
    std::vector<double> am(static_cast<std::size_t>(n) * m), b(n), sv(m);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < m; ++j) am[i + static_cast<std::size_t>(j) * n] = basis[i][j] / sigma[i] / scale[j];
      b[i] = y[i] / sigma[i];
    }
    int rank = 0, info = 0, one = 1, lwork = -1;
    const double rcond = 1e-10;
    double query = 0;
    int iquery = 0;
    dgelsd_(&n, &m, &one, am.data(), &n, b.data(), &n, sv.data(), &rcond, &rank, &query, &lwork, &iquery,
            &info);
    ASSERT_EQ(info, 0);
    lwork = static_cast<int>(query);
    std::vector<double> work(lwork);
    std::vector<int> iwork(std::max(1, iquery));
    dgelsd_(&n, &m, &one, am.data(), &n, b.data(), &n, sv.data(), &rcond, &rank, work.data(), &lwork,
            iwork.data(), &info);
    ASSERT_EQ(info, 0);
    EXPECT_EQ(rank, deficient ? m - 1 : m) << problem;
    EXPECT_EQ(fit.Rank(m), rank) << problem;
    double ref_norm = 0, diff_norm = 0;
    for (int j = 0; j < m; ++j) {
      const double ref = b[j] / scale[j];
      ref_norm = std::max(ref_norm, std::abs(ref));
      diff_norm = std::max(diff_norm, std::abs(a[j] - ref));
    }
    EXPECT_LE(diff_norm, 1e-10 * ref_norm) << "problem " << problem << " n=" << n << " m=" << m;
  }
}

}  // namespace
}  // namespace vexor
