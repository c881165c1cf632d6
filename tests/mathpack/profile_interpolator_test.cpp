#include "mathpack/profile_interpolator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexor {
namespace {

constexpr double kMissing = 99.0;  // the value held in a missing entry before filling

struct FillCase {
  std::string name;
  std::vector<double> values;  // kMissing marks a missing entry
  std::vector<double> spacings;
  int method;
  int end_treatment;
  int min_known;
  bool ok;
  std::vector<double> expected;
};

class ProfileInterpolatorTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(ProfileInterpolatorTest, Fills) {
  const auto& p = GetParam();
  std::vector<double> v = p.values;
  std::vector<int> missing;
  for (double x : v) missing.push_back(x == kMissing ? 1 : 0);
  ProfileInterpolator interpolator;
  const bool ok =
      interpolator.Fill(v.data(), missing.data(), static_cast<int>(v.size()), p.method, p.end_treatment,
                        p.min_known, p.spacings.empty() ? nullptr : p.spacings.data());
  EXPECT_EQ(ok, p.ok);
  if (!p.ok) return;
  ASSERT_EQ(v.size(), p.expected.size());
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], p.expected[i], 1e-12) << i;
}

const double M = kMissing;

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileInterpolatorTest,
    ::testing::Values(
        FillCase{"GapByEntryNumbers", {1, M, M, 4}, {}, 0, 0, 2, true, {1, 2, 3, 4}},
        FillCase{"GapBySpacings", {1, M, M, 4}, {1, 1, 2, 1}, 0, 0, 2, true, {1, 1.75, 3.25, 4}},
        FillCase{"MissingFirstLeftAloneUnderTreatment2", {M, 2, M, 4}, {}, 0, 2, 2, true, {M, 2, 3, 4}},
        FillCase{"MissingEndsExtrapolated", {M, 2, 3, M}, {}, 0, 0, 2, true, {1, 2, 3, 4}},
        FillCase{"MissingEndsCopied", {M, 2, 3, M}, {}, 0, 1, 2, true, {2, 2, 3, 3}},
        FillCase{"TooFewKnown", {M, 2, M, M}, {}, 0, 0, 2, false, {}},
        FillCase{"OneKnownAllowedCopiesEnds", {M, 2, M, M}, {}, 0, 0, 1, true, {2, 2, 2, 2}},
        FillCase{"OneKnownTreatment2Fails", {M, 2, M}, {}, 0, 2, 1, false, {}},
        FillCase{"StraightLineOverwritesInner", {0, 7, M, 9}, {}, 1, 0, 2, true, {0, 3, 6, 9}},
        FillCase{"StraightLineBySpacings", {0, M, 4}, {0, 1, 3}, 1, 0, 2, true, {0, 1, 4}},
        FillCase{"CoincidentPositionsFail", {0, M, 4}, {0, 0, 0}, 1, 0, 2, false, {}},
        FillCase{"EqualEndsNeedNoPositions", {5, M, 5}, {0, 0, 0}, 1, 0, 2, true, {5, 5, 5}},
        FillCase{"UnknownMethodFails", {0, M, 4}, {}, 7, 0, 2, false, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vexor
