#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "case/simulation_case_file_header.h"
#include "framework/binary_file.h"
#include "framework/messages.h"

namespace vexor {
namespace {

template <class T>
requires requires(const T& t) { t.name; }
void PrintTo(const T& c, std::ostream* os) { *os << c.name; }

// A header that writes its kind as given, so that files of any kind can be made.
class RawKindHeader : public SimulationCaseFileHeader {
 public:
  explicit RawKindHeader(std::int32_t kind) : kind_(kind) {}
  bool StoreStateInfo(BinaryFile& file) override { return file.Write(kind_); }

 private:
  std::int32_t kind_;
};

std::vector<std::uint8_t> HeaderFile(PackedBinaryFileHeader& header) {
  BinaryFile file;
  EXPECT_TRUE(file.Create());
  EXPECT_TRUE(header.Store(file));
  EXPECT_TRUE(PackedBinaryFileHeader::MarkOK(file));
  return file.TakeBytes();
}

bool RecallBytes(SimulationCaseFileHeader& header, std::vector<std::uint8_t> bytes,
                 const char* path = "/c/a.vsc") {
  BinaryFile file;
  file.OpenBytes(std::move(bytes));
  file.SetPath(path);
  return header.Recall(file, true);
}

TEST(SimulationCaseFileHeaderTest, StampsAreTheCurrentAndTheOlderOne) {
  SimulationCaseFileHeader header;
  char stamp[16];
  header.GetIDStamp(stamp);
  EXPECT_EQ(std::string(stamp, 16), "SimulationCase10");
  SimulationCaseFileHeader::GetOldIDStamp(stamp);
  EXPECT_EQ(std::string(stamp, 16), "SimulationCase..");
  EXPECT_EQ(header.GetApplicationKind(), 2);
  EXPECT_EQ(header.GetZeltaCaseRevision(), 0);
}

TEST(SimulationCaseFileHeaderTest, CheckIDStampAcceptsTheOlderStampOnly) {
  SimulationCaseFileHeader header;
  char expected[16];
  header.GetIDStamp(expected);
  EXPECT_TRUE(header.CheckIDStamp("SimulationCase10", expected));
  EXPECT_TRUE(header.CheckIDStamp("SimulationCase..", expected));
  EXPECT_FALSE(header.CheckIDStamp("SimulationCase11", expected));
  EXPECT_FALSE(header.CheckIDStamp("simulationcase10", expected));
}

struct KindCase {
  const char* name;
  std::int32_t kind;
  std::int32_t stored;
};

class SimulationCaseFileHeaderKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(SimulationCaseFileHeaderKindTest, StoreNormalisesTheKindInTheFileAndInMemory) {
  SimulationCaseFileHeader header;
  header.SetApplicationKind(GetParam().kind);
  BinaryFile file;
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(header.StoreStateInfo(file));
  EXPECT_EQ(header.GetApplicationKind(), GetParam().stored);
  ASSERT_EQ(file.Size(), 4U);
  std::int32_t written = 0;
  std::memcpy(&written, file.Bytes().data(), 4);
  EXPECT_EQ(written, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Table, SimulationCaseFileHeaderKindTest,
                         ::testing::Values(KindCase{"Process", 0, 0}, KindCase{"Plant", 1, 1},
                                           KindCase{"Release1X", 2, 0}, KindCase{"Zelta", 3, 0},
                                           KindCase{"Other", 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulationCaseFileHeaderTest, RecallStateInfoKeepsTheKindWhenTheReadFails) {
  SimulationCaseFileHeader header;
  header.SetApplicationKind(1);
  BinaryFile file;
  const std::uint8_t short_record[2] = {7, 0};
  file.OpenBytes(short_record, 2);
  EXPECT_FALSE(header.RecallStateInfo(file));
  EXPECT_EQ(header.GetApplicationKind(), 1);
}

struct PromotionCase {
  const char* name;
  std::int32_t stored_kind;
  std::int32_t build;
  std::int32_t kind_after;
};

class SimulationCaseFileHeaderPromotionTest : public ::testing::TestWithParam<PromotionCase> {};

TEST_P(SimulationCaseFileHeaderPromotionTest, KindTwoOfBuild2000OrLaterBecomesPlant) {
  RawKindHeader writer(GetParam().stored_kind);
  writer.SetBuildNumber(GetParam().build);
  SimulationCaseFileHeader header;
  ASSERT_TRUE(RecallBytes(header, HeaderFile(writer))) << header.LastError();
  EXPECT_EQ(header.GetApplicationKind(), GetParam().kind_after);
  EXPECT_EQ(header.GetBuildNumber(), GetParam().build);
}

INSTANTIATE_TEST_SUITE_P(Table, SimulationCaseFileHeaderPromotionTest,
                         ::testing::Values(PromotionCase{"Build1999StaysRelease1X", 2, 1999, 2},
                                           PromotionCase{"Build2000BecomesPlant", 2, 2000, 1},
                                           PromotionCase{"ProcessStaysProcess", 0, 6150, 0},
                                           PromotionCase{"UnknownKindIsKept", 7, 6150, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimulationCaseFileHeaderTest, ApplicationTextOfAnUnknownKindIsUnknown) {
  SimulationCaseFileHeader header;
  header.SetApplicationKind(7);
  EXPECT_EQ(header.GetApplicationText(), FindString("Unknown"));
  header.SetApplicationKind(1);
  EXPECT_EQ(header.GetApplicationText(), FindString("Vexor_Plant"));
}

std::vector<std::uint8_t> OlderCaseBytes(std::int16_t version, const char* first, const char* second) {
  std::vector<std::uint8_t> b;
  b.push_back(static_cast<std::uint8_t>(version & 0xFF));
  b.push_back(static_cast<std::uint8_t>((version >> 8) & 0xFF));
  b.insert(b.end(), first, first + 4);
  b.push_back(0);
  b.push_back(0);
  b.insert(b.end(), second, second + 4);
  b.resize(64, 0);
  return b;
}

struct OlderCase {
  const char* name;
  std::int16_t version;
  const char* first;
  const char* second;
  bool recognised;
};

class SimulationCaseFileHeaderOlderTest : public ::testing::TestWithParam<OlderCase> {};

TEST_P(SimulationCaseFileHeaderOlderTest, RecognisesOlderSimulatorCases) {
  const OlderCase& c = GetParam();
  SimulationCaseFileHeader header;
  bool ok = RecallBytes(header, OlderCaseBytes(c.version, c.first, c.second), "/c/old.sim");
  if (c.recognised) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(header.GetZeltaCaseRevision(), c.version);
    EXPECT_EQ(header.GetApplicationKind(), SimulationCaseFileHeader::kZeltaKind);
    EXPECT_TRUE(header.IsForeignDocumentName());
    EXPECT_EQ(header.GetFileName(), "/c/old.sim");
    EXPECT_TRUE(header.GetPlainDescription().Contains(std::to_string(c.version)));
  } else {
    EXPECT_FALSE(ok);  // handed to the framework's recall, which refuses the stamp
    EXPECT_EQ(header.GetZeltaCaseRevision(), 0);
    EXPECT_NE(header.GetApplicationKind(), SimulationCaseFileHeader::kZeltaKind);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SimulationCaseFileHeaderOlderTest,
                         ::testing::Values(OlderCase{"Version10014Typ", 10014, "xTyp", "....", true},
                                           OlderCase{"Version10015AddThenTyp", 10015, "xAdd", "xTyp", true},
                                           OlderCase{"Version10013", 10013, "xTyp", "....", false},
                                           OlderCase{"Version10016", 10016, "xTyp", "....", false},
                                           OlderCase{"AddWithoutTyp", 10014, "xAdd", "xAdd", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MatchCase {
  const char* name;
  const char* file_name;
  std::string first_bytes;
  bool matched;
  const char* description_key;  // null: the description is not set
};

class SimulationCaseFileHeaderMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(SimulationCaseFileHeaderMatchTest, RecognisesCaseDocuments) {
  const MatchCase& c = GetParam();
  SimulationCaseFileHeader header;
  header.SetFileName(c.file_name);
  EXPECT_EQ(header.MatchCustomFileHeader(c.first_bytes), c.matched);
  if (c.description_key != nullptr) {
    EXPECT_EQ(header.GetPlainDescription(), FormattedText(FindString(c.description_key).str(), c.file_name));
  } else {
    EXPECT_TRUE(header.GetPlainDescription().IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimulationCaseFileHeaderMatchTest,
    ::testing::Values(MatchCase{"BinaryCase", "/c/a.vsc", "SimulationCase10 and more", true, nullptr},
                      MatchCase{"OlderStamp", "/c/a.vsc", "SimulationCase.. and more", true, nullptr},
                      MatchCase{"XmlAfterOtherText", "/c/a.txt", "\xEF\xBB\xBF  <?xml version=\"1.0\"?>",
                                true, "XMLFile"},
                      MatchCase{"FlowsheetByExtensionOnly", "/c/a.VfL", "anything at all", true, "VFLFile"},
                      MatchCase{"XmlWinsOverFlowsheet", "/c/a.vfl", "<?xml version", true, "XMLFile"},
                      MatchCase{"Nothing", "/c/a.vsc", "plain text", false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor
