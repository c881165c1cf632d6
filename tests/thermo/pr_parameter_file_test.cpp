// Library parameter files of the Peng-Robinson family: the reader's errors, the shipped files and the
// user-file pass.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "thermo_fixture.h"

namespace vexor {
namespace {

// Little-endian byte builder.
struct Bytes {
  std::string s;
  Bytes& I(std::int32_t v) {
    for (int k = 0; k < 4; ++k)
      s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xff));
    return *this;
  }
  Bytes& F(float v) {
    std::int32_t bits;
    std::memcpy(&bits, &v, 4);
    return I(bits);
  }
};

// An index with every slot empty except `id`, which points at `position`.
std::string IndexWith(int id, std::int32_t position, int slots = 8000) {
  Bytes b;
  for (int k = 0; k < slots; ++k) b.I(k == IndexSlotOffset(id) / 4 ? position : -32767);
  return b.s;
}

struct ReadCase {
  const char* name;
  int id;
  std::string index;
  std::string data;
  bool twu;
  int result;
  std::size_t pairs;
  const char* error_part;
};

std::vector<ReadCase> ReadCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"two_pairs", 5, IndexWith(5, 0), Bytes().I(5).F(1).F(0.02f).F(2).F(0.01f).F(-32747).s, false, 1, 2,
       ""},
      {"entry_at_offset", 3005, IndexWith(3005, 8), Bytes().I(0).I(0).I(3005).F(1).F(0.5f).F(-32747).s, false,
       1, 1, ""},
      {"empty_slot", 5, IndexWith(5, -32767), "", false, 0, 0, ""},
      {"no_slot_for_id", 1500, IndexWith(5, 0), "", false, 0, 0, ""},
      {"empty_index_file", 5, "", "", false, 0, 0, ""},
      {"list_ends_at_once", 5, IndexWith(5, 0), Bytes().I(5).F(-32747).s, false, 1, 0, ""},
      {"partner_-32767_is_ordinary", 5, IndexWith(5, 0), Bytes().I(5).F(-32767).F(0.1f).F(-32747).s, false, 1,
       1, ""},
      {"twu_values", 5, IndexWith(5, 0), Bytes().I(5).F(100).F(4000).F(0.3f).F(0.9f).F(1.5f).F(-32747).s,
       true, 1, 0, ""},
      {"index_shorter_than_slot", 900, IndexWith(5, 0, 100), "", false, -1, 0, "ends before the slot"},
      {"negative_position", 5, IndexWith(5, -8), "", false, -1, 0, "negative position"},
      {"position_past_data", 5, IndexWith(5, 64), Bytes().I(5).F(-32747).s, false, -1, 0, "beyond the end"},
      {"stored_id_differs", 5, IndexWith(5, 0), Bytes().I(6).F(-32747).s, false, -1, 0, "holds id 6"},
      {"list_not_ended", 5, IndexWith(5, 0), Bytes().I(5).F(1).F(0.1f).s, false, -1, 0, "not ended"},
      {"ends_inside_pair", 5, IndexWith(5, 0), Bytes().I(5).F(1).s, false, -1, 0, "inside a pair"},
      {"partner_not_a_number", 5, IndexWith(5, 0), Bytes().I(5).F(nan).F(0.1f).F(-32747).s, false, -1, 0,
       "not a number"},
      {"twu_cut_short", 5, IndexWith(5, 0), Bytes().I(5).F(100).F(4000).s, true, -1, 0, "Twu data"},
  };
}

class ParameterFileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ParameterFileReadTest, ReadsOrRefusesWithAReason) {
  const ReadCase& c = GetParam();
  ParameterFile index, data;
  index.Assign(c.index);
  data.Assign(c.data);
  ParameterEntry entry;
  std::string error;
  EXPECT_EQ(ReadParameterEntry(index, data, c.id, c.twu, &entry, &error), c.result);
  EXPECT_EQ(entry.pairs.size(), c.pairs);
  if (c.result < 0) {
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
  if (std::string(c.name) == "twu_values") {
    ASSERT_TRUE(entry.has_twu);
    EXPECT_EQ(entry.twu[0], 100.0f);
    EXPECT_EQ(entry.twu[4], 1.5f);
  }
  if (std::string(c.name) == "partner_-32767_is_ordinary") {
    EXPECT_EQ(entry.pairs[0].first, -32767.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, ParameterFileReadTest, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-' || ch == '.') ch = '_';
                           return n;
                         });

std::string WriteFile(const std::string& name, const std::string& bytes) {
  // The process id keeps parallel test processes apart.
  const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(PengRobinsonTest, ShippedFilesGiveThePublishedPairs) {
  // Pair values of data/thermo/pr-kij.csv (ChemSep pr.ipd, DECHEMA): methane-ethane -0.0059,
  // methane-CO2 0.0978, ethane-CO2 0.13.
  std::vector<CompInfo> infos = test::MakeCompInfos({1, 2, 14});
  PengRobinson pkg(kPkgPengRobinson);
  for (CompInfo& c : infos) ASSERT_TRUE(pkg.AddComponent(&c));
  EXPECT_EQ(pkg.PPkgLibrariesStatus(), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(pkg.Kij(0, 1)), -0.0059f);
  EXPECT_FLOAT_EQ(static_cast<float>(pkg.Kij(0, 2)), 0.0978f);
  EXPECT_FLOAT_EQ(static_cast<float>(pkg.Kij(1, 2)), 0.13f);
  EXPECT_TRUE(pkg.Messages().empty());
}

TEST(PengRobinsonTest, EmptyFilesLoadWithDefaultsOnly) {
  const std::string idx = WriteFile("empty.idx", IndexWith(0, -32767));
  const std::string dat = WriteFile("empty.dat", "");
  const std::string zero_idx = WriteFile("zero.idx", "");
  for (const std::string& index : {idx, zero_idx}) {
    std::vector<CompInfo> infos = test::MakeCompInfos({1, 14});
    PengRobinson pkg(kPkgPengRobinson);
    pkg.SetFileNames(dat, index, "", "");
    for (CompInfo& c : infos) ASSERT_TRUE(pkg.AddComponent(&c)) << index;
    EXPECT_EQ(pkg.Kij(0, 1), 0.0);
    EXPECT_EQ(pkg.PPkgLibrariesStatus(), 0);
  }
}

TEST(PengRobinsonTest, MissingLibraryFilesOnlySkipTheirPass) {
  std::vector<CompInfo> infos = test::MakeCompInfos({1, 2});
  PengRobinson pkg(kPkgPengRobinson);
  pkg.SetFileNames(::testing::TempDir() + "no-such.dat", ::testing::TempDir() + "no-such.idx", "", "");
  for (CompInfo& c : infos) ASSERT_TRUE(pkg.AddComponent(&c));
  EXPECT_NE(pkg.PPkgLibrariesStatus(), 0);
  EXPECT_NEAR(pkg.Kij(0, 1), HydrocarbonPairEstimate(infos[0].vc, infos[1].vc), 1e-7);
  ASSERT_FALSE(pkg.Messages().empty());
  EXPECT_NE(pkg.Messages()[0].find("PRLibError"), std::string::npos);
}

TEST(PengRobinsonTest, UserFileOverridesAndMarksTheNameOnce) {
  const std::string lib_idx = WriteFile("lib.idx", IndexWith(1, 0));
  const std::string lib_dat = WriteFile("lib.dat", Bytes().I(1).F(2).F(0.01f).F(-32747).s);
  const std::string user_idx = WriteFile("user.idx", IndexWith(1, 0));
  const std::string user_dat = WriteFile("user.dat", Bytes().I(1).F(2).F(0.07f).F(-32747).s);
  std::vector<CompInfo> infos = test::MakeCompInfos({2, 1});
  PengRobinson pkg(kPkgPengRobinson);
  pkg.SetFileNames(lib_dat, lib_idx, user_dat, user_idx);
  for (CompInfo& c : infos) ASSERT_TRUE(pkg.AddComponent(&c));
  EXPECT_FLOAT_EQ(static_cast<float>(pkg.Kij(0, 1)), 0.07f);
  EXPECT_STREQ(infos[1].name, "Methane*");
  ASSERT_TRUE(pkg.UpdateComponent(1));
  EXPECT_STREQ(infos[1].name, "Methane*");
  EXPECT_STREQ(infos[0].name, "Ethane");
}

TEST(PengRobinsonTest, BadLibraryEntryRefusesTheComponentAndKeepsTheTables) {
  const std::string idx = WriteFile("bad.idx", IndexWith(2, 0));
  const std::string dat = WriteFile("bad.dat", Bytes().I(3).F(-32747).s);  // stored id differs
  std::vector<CompInfo> infos = test::MakeCompInfos({1, 2});
  PengRobinson pkg(kPkgPengRobinson);
  pkg.SetFileNames(dat, idx, "", "");
  ASSERT_TRUE(pkg.AddComponent(&infos[0]));
  EXPECT_FALSE(pkg.AddComponent(&infos[1]));
  EXPECT_EQ(pkg.NumbComp(), 1);
  EXPECT_EQ(pkg.Tables().state->count, 1);
  EXPECT_EQ(pkg.Tables().records.size(), 1u);
  EXPECT_EQ(pkg.Tables().matrix.size(), 1u);
  bool cannot_install = false;
  for (const std::string& m : pkg.Messages())
    cannot_install = cannot_install || m.find("CannotInstallComp") == 0;
  EXPECT_TRUE(cannot_install);
  ASSERT_FALSE(PRLibraryMessages().empty());
  EXPECT_NE(PRLibraryMessages().back().find("holds id 3"), std::string::npos);
}

TEST(PengRobinsonTest, BadUserEntryKeepsWhatTheLibraryGave) {
  const std::string lib_idx = WriteFile("lib2.idx", IndexWith(1, 0));
  const std::string lib_dat = WriteFile("lib2.dat", Bytes().I(1).F(2).F(0.01f).F(-32747).s);
  const std::string user_idx = WriteFile("user2.idx", IndexWith(1, 0));
  const std::string user_dat = WriteFile("user2.dat", Bytes().I(1).F(2).s);
  std::vector<CompInfo> infos = test::MakeCompInfos({2, 1});
  PengRobinson pkg(kPkgPengRobinson);
  pkg.SetFileNames(lib_dat, lib_idx, user_dat, user_idx);
  for (CompInfo& c : infos) ASSERT_TRUE(pkg.AddComponent(&c));
  EXPECT_FLOAT_EQ(static_cast<float>(pkg.Kij(0, 1)), 0.01f);
}

TEST(PengRobinsonTest, TwuPackagesReadTheTwuConstants) {
  const std::string idx = WriteFile("twu.idx", IndexWith(1, 0));
  const std::string dat =
      WriteFile("twu.dat", Bytes().I(1).F(-82.6f).F(4600).F(0.15f).F(0.91f).F(1.8f).F(-32747).s);
  std::vector<CompInfo> infos = test::MakeCompInfos({1});
  PengRobinson pkg(kPkgPRTwu);
  pkg.SetFileNames(dat, idx, "", "");
  ASSERT_TRUE(pkg.AddComponent(&infos[0]));
  const TwuComponentData& twu = pkg.TwuData(0);
  EXPECT_NEAR(twu.tc, -82.6f + 273.15, 1e-9);
  EXPECT_EQ(twu.pc, 4600.0);
  EXPECT_FLOAT_EQ(static_cast<float>(twu.n), 1.8f);
  EXPECT_NEAR(pkg.Tables().records[0].b, 0.077796 * 8.31432 * twu.tc / twu.pc, 1e-12);
}

}  // namespace
}  // namespace vexor

namespace vexor {
namespace {

TEST(PengRobinsonTest, ShippedTwuFilesGiveTheComponentsTheirAlphaParameters) {
  // data/thermo/twu-parameters.csv (Bell, Satyro and Lemmon, J. Chem. Eng. Data 63 (2018) 2402): methane
  // Tc 190.5629 K, Pc 4606.885 kPa, L 0.152824, M 0.9093197, N 1.805638.
  std::vector<CompInfo> infos = test::MakeCompInfos({1, 2});
  PengRobinson pkg(kPkgPRTwu);
  for (CompInfo& c : infos) ASSERT_TRUE(pkg.AddComponent(&c));
  EXPECT_EQ(pkg.PPkgLibrariesStatus(), 0);
  EXPECT_NEAR(pkg.TwuData(0).tc, 190.5629, 1e-4);
  EXPECT_NEAR(pkg.TwuData(0).pc, 4606.885, 1e-3);
  EXPECT_FLOAT_EQ(static_cast<float>(infos[0].L), 0.152824f);
  EXPECT_FLOAT_EQ(static_cast<float>(infos[0].N), 1.805638f);
  EXPECT_FLOAT_EQ(static_cast<float>(pkg.Kij(0, 1)), -0.0059f);
  // The component's own alpha at T: Tr^(N(M-1)) exp(L(1 - Tr^(NM))) with Tr = T / tc of the record.
  double y[2] = {0.9, 0.1}, l0[2], l1[2], l2[2];
  double* comps[3] = {y, y, y};
  double* lnf[3] = {l0, l1, l2};
  int codes[3] = {4, 0, 0};
  ASSERT_EQ(pkg.PkgFug(250, 1000, comps, lnf, codes, 1), 0);
  const double tr = 250 / static_cast<double>(infos[0].tc);
  const double l = infos[0].L, m = infos[0].M, n = infos[0].N;
  const double alpha = std::pow(tr, n * (m - 1)) * std::exp(l * (1 - std::pow(tr, n * m)));
  EXPECT_NEAR(pkg.Tables().records[0].sqrt_alpha, std::sqrt(alpha), 1e-12);
}

}  // namespace
}  // namespace vexor
