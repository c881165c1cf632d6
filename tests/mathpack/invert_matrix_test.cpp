#include "mathpack/invert_matrix.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <random>
#include <string>
#include <vector>

namespace vexor {
namespace {

struct Rows {
  explicit Rows(const Eigen::MatrixXd& m) : n(static_cast<int>(m.rows())), data(n, std::vector<double>(n)) {
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) data[i][j] = m(i, j);
      pointers.push_back(data[i].data());
    }
  }
  Eigen::MatrixXd Through() const {  // the matrix as seen through the (possibly exchanged) row pointers
    Eigen::MatrixXd m(n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) m(i, j) = pointers[i][j];
    return m;
  }
  int n;
  std::vector<std::vector<double>> data;
  std::vector<double*> pointers;
};

struct InvertCase {
  std::string name;
  Eigen::MatrixXd a;
  bool ok;
};

class InvertMatrixInPlaceTest : public ::testing::TestWithParam<InvertCase> {};

TEST_P(InvertMatrixInPlaceTest, InvertsOrRefuses) {
  const auto& p = GetParam();
  Rows r(p.a);
  ASSERT_EQ(InvertMatrixInPlace(r.n, r.pointers.data()), p.ok);
  if (!p.ok) return;
  const Eigen::MatrixXd inverse = r.Through();
  EXPECT_TRUE((inverse * p.a).isApprox(Eigen::MatrixXd::Identity(r.n, r.n), 1e-12)) << inverse;
}

Eigen::MatrixXd Make(int n, std::initializer_list<double> values) {
  Eigen::MatrixXd m(n, n);
  auto it = values.begin();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) m(i, j) = *it++;
  return m;
}

Eigen::MatrixXd Seeded(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  return Eigen::MatrixXd::NullaryExpr(n, n, [&] { return u(rng); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvertMatrixInPlaceTest,
    ::testing::Values(InvertCase{"Permutation", Make(3, {0, 1, 0, 0, 0, 1, 1, 0, 0}), true},
                      InvertCase{"NeedsPivoting", Make(2, {0, 2, 3, 1}), true},
                      InvertCase{"ZeroColumn", Make(3, {1, 0, 2, 3, 0, 1, 2, 0, 5}), false},
                      InvertCase{"SeededNine", Seeded(9, 1), true},
                      InvertCase{"SeededSeventeen", Seeded(17, 2), true}),
    [](const auto& info) { return info.param.name; });

TEST(InvertMatrixInPlaceTest, PermutationGivesTranspose) {
  const Eigen::MatrixXd p = Make(3, {0, 1, 0, 0, 0, 1, 1, 0, 0});
  Rows r(p);
  ASSERT_TRUE(InvertMatrixInPlace(3, r.pointers.data()));
  EXPECT_EQ(r.Through(), p.transpose());
}

TEST(ScaledAddTest, HandlesRemainderAndBlocks) {
  for (int n : {0, 1, 7, 8, 9, 16, 19}) {
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
      x[i] = i + 1;
      y[i] = 100 * i;
    }
    ScaledAdd(n, 0.5, x.data(), y.data());
    for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], 100 * i + 0.5 * (i + 1)) << "n=" << n << " i=" << i;
  }
}

}  // namespace
}  // namespace vexor
