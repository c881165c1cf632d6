#include "framework/packed_binary_file_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "framework/chunk_header.h"
#include "framework/quick_binary_file.h"

namespace vexor {
namespace {

// Test cases print as their names.
template <class T>
requires requires(const T& t) { t.name; }
void PrintTo(const T& c, std::ostream* os) { *os << c.name; }

// A header kind with a current and an older accepted stamp, and a one-integer state record.
class TestHeader : public PackedBinaryFileHeader {
 public:
  static constexpr char kStamp[] = "TestKindStamp-02";
  static constexpr char kOldStamp[] = "TestKindStamp-01";

  void GetIDStamp(char* out) const override { std::memcpy(out, kStamp, kIDStampBytes); }
  bool CheckIDStamp(const char* from_file, const char* expected) const override {
    return std::memcmp(from_file, expected, kIDStampBytes) == 0 ||
           std::memcmp(from_file, kOldStamp, kIDStampBytes) == 0;
  }
  bool StoreStateInfo(BinaryFile& file) override { return file.Write(kind); }
  bool RecallStateInfo(BinaryFile& file) override { return file.Read(kind); }

  std::int32_t kind = 2;
};

class OtherHeader : public PackedBinaryFileHeader {
 public:
  void GetIDStamp(char* out) const override { std::memcpy(out, "OtherKindStamp--", kIDStampBytes); }
};

// A complete file: header, one chunk with a payload, completion mark.
std::vector<std::uint8_t> CompleteFile(TestHeader& header) {
  QuickBinaryFile file;
  file.Create();
  EXPECT_TRUE(header.Store(file));
  ChunkHeader body;
  body.Create(file, 1);
  file.Write(Text("payload"));
  body.Close();
  EXPECT_TRUE(PackedBinaryFileHeader::MarkOK(file));
  return file.Bytes();
}

TEST(PackedBinaryFileHeaderTest, RoundTripsEveryFieldAndLeavesTheFileBehindTheHeader) {
  TestHeader written;
  written.SetDescription(Text("{\\rtf1 A case}"));
  written.SetPlainDescription(Text("A case"));
  written.SetOriginalName(Text("/cases/plant.vsc"));
  written.SetRequiredBuildNumber(1030);
  written.SetFileStructureRevision(7);
  written.kind = 1;
  std::vector<std::uint8_t> bytes = CompleteFile(written);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), TestHeader::kStamp)
      << "the stamp starts the file";

  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  TestHeader read;
  ASSERT_TRUE(read.Recall(file, true)) << read.LastError();
  EXPECT_EQ(read.GetDescription(), "{\\rtf1 A case}");
  EXPECT_EQ(read.GetPlainDescription(), "A case");
  EXPECT_EQ(read.GetOriginalName(), "/cases/plant.vsc");
  EXPECT_EQ(read.GetBuildNumber(), PackedBinaryFileHeader::kCurrentBuildNumber);
  EXPECT_EQ(read.GetRequiredBuildNumber(), 1030);
  EXPECT_EQ(read.GetFileStructureRevision(), 7);
  EXPECT_EQ(read.kind, 1);

  ChunkHeader body;
  Text payload;
  ASSERT_TRUE(body.Open(file) && file.Read(payload) && body.Close()) << file.ErrorText();
  EXPECT_EQ(payload, "payload");
  EXPECT_EQ(file.BytesLeft(), 0U) << "the trailer is not readable content";
}

TEST(PackedBinaryFileHeaderTest, OlderStampIsAcceptedWhereTheKindAcceptsIt) {
  TestHeader written;
  std::vector<std::uint8_t> bytes = CompleteFile(written);
  // Rewrite the stamp and the checksum as an older writer would have produced them.
  std::memcpy(bytes.data(), TestHeader::kOldStamp, 16);
  bytes.resize(bytes.size() - PackedBinaryFileHeader::kTrailerBytes);
  QuickBinaryFile rewrite;
  ASSERT_TRUE(rewrite.OpenBytes(bytes));
  QuickBinaryFile out;
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(out.WriteBytes(bytes.data(), bytes.size()));
  ASSERT_TRUE(PackedBinaryFileHeader::MarkOK(out));

  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(out.Bytes()));
  TestHeader read;
  EXPECT_TRUE(read.Recall(file, true)) << read.LastError();
}

TEST(PackedBinaryFileHeaderTest, RequiredBuildNewerThanThisProgramIsRefused) {
  TestHeader written;
  written.SetRequiredBuildNumber(PackedBinaryFileHeader::kCurrentBuildNumber + 1);
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(CompleteFile(written)));
  TestHeader read;
  EXPECT_FALSE(read.Recall(file, true));
  EXPECT_NE(read.LastError().find("needs build 6151"), std::string::npos) << read.LastError();
}

// Damage to a complete file: each case must be refused with a message, whatever part it hits.
struct DamageCase {
  const char* name;
  enum Kind { kFlip, kTruncate, kDropMark } kind;
  std::ptrdiff_t offset;  // negative: counted from the end
  const char* message_part;
};

class PackedBinaryFileHeaderDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PackedBinaryFileHeaderDamageTest, IsRefusedWithAMessage) {
  const DamageCase& c = GetParam();
  TestHeader written;
  written.SetDescription(Text("description"));
  std::vector<std::uint8_t> bytes = CompleteFile(written);
  std::size_t at =
      c.offset >= 0 ? static_cast<std::size_t>(c.offset) : bytes.size() - static_cast<std::size_t>(-c.offset);
  switch (c.kind) {
    case DamageCase::kFlip:
      bytes[at] ^= 0x01;
      break;
    case DamageCase::kTruncate:
      bytes.resize(at);
      break;
    case DamageCase::kDropMark:
      bytes.resize(bytes.size() - PackedBinaryFileHeader::kTrailerBytes);
      break;
  }
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  TestHeader read;
  EXPECT_FALSE(read.Recall(file, true));
  EXPECT_NE(read.LastError().find(c.message_part), std::string::npos) << read.LastError();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedBinaryFileHeaderDamageTest,
    ::testing::Values(DamageCase{"FlippedStampByte", DamageCase::kFlip, 3, "is not a"},
                      DamageCase{"FlippedHeaderByte", DamageCase::kFlip, 40, "checksum does not match"},
                      DamageCase{"FlippedBodyByte", DamageCase::kFlip, -25, "checksum does not match"},
                      DamageCase{"FlippedChecksum", DamageCase::kFlip, -1, "checksum does not match"},
                      DamageCase{"FlippedMark", DamageCase::kFlip, -20, "no completion mark"},
                      DamageCase{"FlippedCoveredLength", DamageCase::kFlip, -12, "completion mark covers"},
                      DamageCase{"MissingCompletionMark", DamageCase::kDropMark, 0, "no completion mark"},
                      DamageCase{"CutShortByOneByte", DamageCase::kTruncate, -1, "no completion mark"},
                      DamageCase{"OnlyPartOfTheStamp", DamageCase::kTruncate, 10, "too short"},
                      DamageCase{"Empty", DamageCase::kTruncate, 0, "too short"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackedBinaryFileHeaderTest, FileOfAnotherKindIsRefused) {
  TestHeader written;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(CompleteFile(written)));
  OtherHeader other;
  EXPECT_FALSE(other.Recall(file, true));
  EXPECT_NE(other.LastError().find("is not a OtherKindStamp-- file"), std::string::npos) << other.LastError();
}

struct MatchCase {
  const char* name;
  std::string first_bytes;
  bool expected;
};

class PackedBinaryFileHeaderMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PackedBinaryFileHeaderMatchTest, RecognisesFilesOfItsKindFromTheirFirstBytes) {
  TestHeader header;
  EXPECT_EQ(header.MatchCustomFileHeader(GetParam().first_bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedBinaryFileHeaderMatchTest,
    ::testing::Values(MatchCase{"CurrentStamp", std::string(TestHeader::kStamp) + "more bytes", true},
                      MatchCase{"OlderStamp", std::string(TestHeader::kOldStamp), true},
                      MatchCase{"StampCutShort", std::string(TestHeader::kStamp, 15), false},
                      MatchCase{"XmlText", "<?xml version=\"1.0\"?><case/>", false},
                      MatchCase{"StampNotAtTheStart", std::string("x") + TestHeader::kStamp, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackedBinaryFileHeaderTest, CompletionMarkIsNotWrittenInsideAChunk) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ChunkHeader open;
  ASSERT_TRUE(open.Create(file, 1));
  EXPECT_FALSE(PackedBinaryFileHeader::MarkOK(file));
  EXPECT_NE(file.ErrorText().find("while a chunk is open"), std::string::npos);
}

}  // namespace
}  // namespace vexor
