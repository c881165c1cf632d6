// Dense LU and SVD least-squares fit at the sizes of the flash (3 to 50 unknowns), each against LAPACK in the
// same run. Every benchmark reports our time and LAPACK's per operation and their ratio (ours / LAPACK) as
// counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <random>
#include <vector>

#include "mathpack/dense_lu.h"
#include "mathpack/dense_matrix.h"
#include "mathpack/svd_least_squares.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_len);
void dgelsd_(const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
             const int* ldb, double* s, const double* rcond, int* rank, double* work, const int* lwork,
             int* iwork, int* info);
}

namespace vexor {
namespace {

std::vector<double> RandomMatrix(int rows, int columns, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(rows) * columns);
  for (double& v : a) v = u(rng);
  for (int i = 0; i < std::min(rows, columns); ++i) a[static_cast<std::size_t>(i) * columns + i] += columns;
  return a;  // row-major, diagonally weighted so that every size is well conditioned
}

// Nanoseconds per call of f, over enough calls to fill about 20 ms.
template <typename F>
double NanosecondsPerCall(F&& f) {
  using Clock = std::chrono::steady_clock;
  int reps = 1;
  for (;;) {
    const auto start = Clock::now();
    for (int r = 0; r < reps; ++r) f();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    if (ns > 2e7 || reps > (1 << 24)) return ns / reps;
    reps *= 4;
  }
}

void ReportRatio(benchmark::State& state, double ours_ns, double lapack_ns) {
  state.counters["ours_ns"] = ours_ns;
  state.counters["lapack_ns"] = lapack_ns;
  state.counters["ratio"] = ours_ns / lapack_ns;
}

// Factor and solve of one n x n system: DenseLUFactor/DenseLUSolve against dgetrf/dgetrs.
void BM_DenseLUFactorSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> source = RandomMatrix(n, n, 42);
  std::vector<double> b0(n, 1.0);

  std::vector<double> a(source.size()), x(n);
  std::vector<double*> rows(n);
  for (int i = 0; i < n; ++i) rows[i] = a.data() + static_cast<std::size_t>(i) * n;
  std::vector<int> pivots(n);
  auto ours = [&] {
    std::copy(source.begin(), source.end(), a.begin());
    std::copy(b0.begin(), b0.end(), x.begin());
    int singular = 0;
    DenseLUFactor(n, rows.data(), pivots.data(), &singular);
    DenseLUSolve(n, rows.data(), x.data(), pivots.data());
    benchmark::DoNotOptimize(x.data());
  };

  std::vector<double> column_major(source.size()), y(n);
  std::vector<int> ipiv(n);
  auto lapack = [&] {
    // The transposed copy costs the same as our copy; LAPACK then solves A^T y = b on it with 'T'.
    std::copy(source.begin(), source.end(), column_major.begin());
    std::copy(b0.begin(), b0.end(), y.begin());
    int info = 0, one = 1;
    dgetrf_(&n, &n, column_major.data(), &n, ipiv.data(), &info);
    dgetrs_("T", &n, &one, column_major.data(), &n, ipiv.data(), y.data(), &n, &info, 1);
    benchmark::DoNotOptimize(y.data());
  };

  for (auto _ : state) ours();
  ReportRatio(state, NanosecondsPerCall(ours), NanosecondsPerCall(lapack));
}
BENCHMARK(BM_DenseLUFactorSolve)->Arg(3)->Arg(5)->Arg(10)->Arg(20)->Arg(35)->Arg(50);

// DenseMatrix::Solve (unblocked factorisation with its own pivot threshold, then getrs) against
// dgetrf/dgetrs.
void BM_DenseMatrixSolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> source = RandomMatrix(n, n, 7);
  std::vector<double> b(n, 1.0), x(n);
  DenseMatrix m(n, n);
  auto ours = [&] {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) *m.Element(i, j) = source[static_cast<std::size_t>(i) * n + j];
    m.Solve(x.data(), b.data());
    benchmark::DoNotOptimize(x.data());
  };
  std::vector<double> a(source.size()), y(n);
  std::vector<int> ipiv(n);
  auto lapack = [&] {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        a[i + static_cast<std::size_t>(j) * n] = source[static_cast<std::size_t>(i) * n + j];
    std::copy(b.begin(), b.end(), y.begin());
    int info = 0, one = 1;
    dgetrf_(&n, &n, a.data(), &n, ipiv.data(), &info);
    dgetrs_("N", &n, &one, a.data(), &n, ipiv.data(), y.data(), &n, &info, 1);
    benchmark::DoNotOptimize(y.data());
  };
  for (auto _ : state) ours();
  ReportRatio(state, NanosecondsPerCall(ours), NanosecondsPerCall(lapack));
}
BENCHMARK(BM_DenseMatrixSolve)->Arg(3)->Arg(10)->Arg(50);

// Weighted least-squares fit of m coefficients to 2m points: SvdLeastSquares::Fit against dgelsd on the same
// weighted, column-scaled system.
void BM_SvdLeastSquaresFit(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  const int n = 2 * m;
  const std::vector<double> basis_data = RandomMatrix(n, m, 3);
  std::vector<const double*> basis(n);
  for (int i = 0; i < n; ++i) basis[i] = basis_data.data() + static_cast<std::size_t>(i) * m;
  std::vector<double> y(n), sigma(n);
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  for (int i = 0; i < n; ++i) {
    y[i] = u(rng);
    sigma[i] = u(rng);
  }
  SvdLeastSquares fit(n, m);
  std::vector<double> coefficients(m);
  auto ours = [&] {
    benchmark::DoNotOptimize(fit.Fit(n, m, coefficients.data(), y.data(), basis.data(), sigma.data()));
  };

  std::vector<double> a(static_cast<std::size_t>(n) * m), b(n), s(m), scale(m);
  int rank = 0, info = 0, one = 1, lwork = -1, iwork_size = 0;
  double query = 0.0;
  const double rcond = 1e-10;
  dgelsd_(&n, &m, &one, a.data(), &n, b.data(), &n, s.data(), &rcond, &rank, &query, &lwork, &iwork_size,
          &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(lwork);
  std::vector<int> iwork(std::max(1, iwork_size));
  auto lapack = [&] {
    for (int j = 0; j < m; ++j) {
      double sum = 0.0;
      for (int i = 0; i < n; ++i) sum += std::abs(basis[i][j]);
      scale[j] = sum / n;
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < m; ++j) a[i + static_cast<std::size_t>(j) * n] = basis[i][j] / sigma[i] / scale[j];
      b[i] = y[i] / sigma[i];
    }
    dgelsd_(&n, &m, &one, a.data(), &n, b.data(), &n, s.data(), &rcond, &rank, work.data(), &lwork,
            iwork.data(), &info);
    benchmark::DoNotOptimize(b.data());
  };

  for (auto _ : state) ours();
  ReportRatio(state, NanosecondsPerCall(ours), NanosecondsPerCall(lapack));
}
BENCHMARK(BM_SvdLeastSquaresFit)->Arg(3)->Arg(5)->Arg(10)->Arg(20)->Arg(35)->Arg(50);

}  // namespace
}  // namespace vexor
