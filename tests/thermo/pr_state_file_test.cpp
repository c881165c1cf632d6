// Case-file data of the Peng-Robinson family library state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/binary_file.h"
#include "thermo_fixture.h"

namespace vexor {
namespace {

using test::PackageHolder;

std::vector<double> VapourLnF(PackageHolder& h, double t, double p, std::vector<double> x) {
  const int n = h.n();
  std::vector<double> l0(n), l1(n), l2(n);
  double* comps[3] = {x.data(), x.data(), x.data()};
  double* lnf[3] = {l0.data(), l1.data(), l2.data()};
  int codes[3] = {4, 0, 0};
  h.pkg().PkgFug(t, p, comps, lnf, codes, 1);
  return l0;
}

std::vector<std::uint8_t> Store(PackageHolder& h) {
  BinaryFile file;
  EXPECT_TRUE(file.Create());
  EXPECT_TRUE(h.pkg().StoreLibraryState(file));
  return file.TakeBytes();
}

TEST(PRStateFileTest, StoreAndRecallGiveTheSameTablesAndResults) {
  PackageHolder a(kPkgPengRobinson, {1, 2, 14});
  a.pkg().SetKij(0, 2, 0.0919);
  a.pkg().SetUseEOSLiquidDensity(1);
  const std::vector<double> x = {0.8, 0.1, 0.1};
  const auto before = VapourLnF(a, 250, 3000, x);
  const auto bytes = Store(a);

  PackageHolder b(kPkgPengRobinson, {1, 2, 14});
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(bytes));
  ASSERT_TRUE(b.pkg().RecallLibraryState(in)) << in.ErrorText();
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(b.state().use_eos_liquid_density, 1);
  EXPECT_EQ(b.state().t_cache, kEmpty);
  EXPECT_EQ(b.pkg().Tables().pairs.size(), a.pkg().Tables().pairs.size());
  EXPECT_EQ(b.pkg().Tables().matrix, a.pkg().Tables().matrix);
  const auto after = VapourLnF(b, 250, 3000, x);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], before[i]);
}

// Bytes of a state written at an older revision: the state part is rebuilt by hand from a revision-7 file.
std::vector<std::uint8_t> WithStateRevision(const std::vector<std::uint8_t>& v7, int n, int revision) {
  const std::size_t record = 4 + 8 * (4 + n + 3 + 3 + 1) + 4 * n;
  const std::size_t state = n * record;
  const std::size_t doubles_end = state + 8 + 8 * 34;
  const std::size_t fug_end = doubles_end + 8 * (1 + 12 + 2 + 3 + 7);
  std::vector<std::uint8_t> out(v7.begin(), v7.begin() + static_cast<long>(state));
  const std::int32_t rev = revision;
  const auto* rp = reinterpret_cast<const std::uint8_t*>(&rev);
  out.insert(out.end(), rp, rp + 4);
  out.insert(out.end(), v7.begin() + static_cast<long>(state + 4),
             v7.begin() + static_cast<long>(doubles_end));
  if (revision == 0) out.insert(out.end(), 8, 0);
  out.insert(out.end(), v7.begin() + static_cast<long>(doubles_end), v7.begin() + static_cast<long>(fug_end));
  if (revision == 2) {
    const double option = 1.0;
    const auto* op = reinterpret_cast<const std::uint8_t*>(&option);
    out.insert(out.end(), op, op + 8);
  } else if (revision >= 3) {
    const std::size_t ints = revision == 3 ? 2 : revision <= 5 ? 3 : revision == 6 ? 4 : 6;
    out.insert(out.end(), v7.begin() + static_cast<long>(fug_end),
               v7.begin() + static_cast<long>(fug_end + 4 * ints));
  }
  out.insert(out.end(), v7.begin() + static_cast<long>(fug_end + 24), v7.end());
  return out;
}

TEST(PRStateFileTest, OlderStateRevisionsTakeTheirDefaults) {
  struct Case {
    int revision;
    int kappa_option, smooth, modify_h2;
  };
  const Case cases[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}, {5, 0, 1, 1}, {6, 0, 1, 0}};
  for (const Case& c : cases) {
    PackageHolder a(kPkgPengRobinson, {1, 2});
    a.pkg().SetModifyH2CriticalProperties(0);
    const auto bytes = WithStateRevision(Store(a), 2, c.revision);
    PackageHolder b(kPkgPengRobinson, {1, 2});
    BinaryFile in;
    ASSERT_TRUE(in.OpenBytes(bytes));
    ASSERT_TRUE(b.pkg().RecallLibraryState(in)) << c.revision << ": " << in.ErrorText();
    EXPECT_EQ(b.state().kappa_option, c.kappa_option) << c.revision;
    EXPECT_EQ(b.state().smooth_liquid_density, c.smooth) << c.revision;
    EXPECT_EQ(b.state().modify_h2_critical, c.modify_h2) << c.revision;
    EXPECT_EQ(b.state().use_water_gas_kij, 0) << c.revision;
    EXPECT_EQ(in.BytesLeft(), 0u) << c.revision;
  }
}

TEST(PRStateFileTest, BadFilesAreRefusedAndLeaveTheTables) {
  PackageHolder a(kPkgPengRobinson, {1, 2});
  const auto good = Store(a);
  const std::size_t record = 4 + 8 * (4 + 2 + 3 + 3 + 1) + 4 * 2;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error_part;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, ""});
  cases.push_back({"cut_short", std::vector<std::uint8_t>(good.begin(), good.end() - 5), ""});
  auto bad_record = good;
  bad_record[0] = 3;
  cases.push_back({"record_revision", bad_record, "revision 3"});
  auto bad_state = good;
  bad_state[2 * record] = 8;
  cases.push_back({"state_revision", bad_state, "not known"});
  auto bad_count = good;
  bad_count[2 * record + 4] = 5;
  cases.push_back({"component_count", bad_count, "holds 5 components"});
  auto huge_pairs = good;
  const std::size_t pair_count_at = good.size() - 4 - 16 * a.pkg().Tables().pairs.size();
  huge_pairs[pair_count_at + 3] = 0x7f;
  cases.push_back({"pair_count", huge_pairs, ""});
  for (const Case& c : cases) {
    PackageHolder b(kPkgPengRobinson, {1, 2});
    const auto matrix = b.pkg().Tables().matrix;
    BinaryFile in;
    ASSERT_TRUE(in.OpenBytes(c.bytes));
    EXPECT_FALSE(b.pkg().RecallLibraryState(in)) << c.name;
    EXPECT_FALSE(in.ErrorText().empty()) << c.name;
    EXPECT_NE(in.ErrorText().find(c.error_part), std::string::npos) << c.name << ": " << in.ErrorText();
    EXPECT_EQ(b.pkg().Tables().matrix, matrix) << c.name;
    EXPECT_EQ(b.state().count, 2) << c.name;
  }
}

}  // namespace
}  // namespace vexor
