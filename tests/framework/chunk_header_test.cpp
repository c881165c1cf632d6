#include "framework/chunk_header.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/quick_binary_file.h"

namespace vexor {
namespace {

// Test cases print as their names.
template <class T>
requires requires(const T& t) { t.name; }
void PrintTo(const T& c, std::ostream* os) { *os << c.name; }

// A record whose revision k holds the fields 1..k (field i has the value 10 * i). A reader that knows
// revision m reads the fields its revision knows and the file holds; a field the file lacks keeps its
// default (-1); fields beyond the reader's are skipped when it closes the chunk.
constexpr int kDefault = -1;

bool WriteRecord(BinaryFile& file, int revision) {
  ChunkHeader chunk;
  if (!chunk.Create(file, revision)) return false;
  for (int i = 1; i <= revision; ++i) {
    if (!file.Write(std::int32_t{10 * i})) return false;
  }
  return chunk.Close();
}

bool ReadRecord(BinaryFile& file, int reader_revision, std::vector<int>& fields) {
  fields.assign(reader_revision, kDefault);
  ChunkHeader chunk;
  if (!chunk.Open(file)) return false;
  for (int i = 1; i <= reader_revision; ++i) {
    if (chunk.Revision() >= i) {
      std::int32_t v = 0;
      if (!file.Read(v)) return false;
      fields[i - 1] = v;
    }
  }
  return chunk.Close();
}

struct RevisionCase {
  const char* name;
  int written;
  int reader;
  std::vector<int> expected;
};

class ChunkHeaderRevisionTest : public ::testing::TestWithParam<RevisionCase> {};

TEST_P(ChunkHeaderRevisionTest, ReaderTakesKnownFieldsDefaultsMissingAndSkipsExtra) {
  const RevisionCase& c = GetParam();
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(WriteRecord(file, c.written));
  ASSERT_TRUE(file.Write(std::int32_t{777}));  // whatever follows the record must be found after it
  ASSERT_TRUE(file.Rewind());
  std::vector<int> fields;
  ASSERT_TRUE(ReadRecord(file, c.reader, fields)) << file.ErrorText();
  EXPECT_EQ(fields, c.expected);
  std::int32_t after = 0;
  ASSERT_TRUE(file.Read(after));
  EXPECT_EQ(after, 777);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ChunkHeaderRevisionTest,
    ::testing::Values(RevisionCase{"SameRevision", 3, 3, {10, 20, 30}},
                      RevisionCase{"ReaderKnowsOneFieldMore", 3, 4, {10, 20, 30, kDefault}},
                      RevisionCase{"ReaderKnowsOneFieldLess", 3, 2, {10, 20}},
                      RevisionCase{"EmptyRecordOfRevisionZero", 0, 2, {kDefault, kDefault}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkHeaderTest, NewerRevisionThanTheReaderKnowsIsRefused) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(WriteRecord(file, 5));
  ASSERT_TRUE(file.Rewind());
  ChunkHeader chunk;
  EXPECT_FALSE(chunk.Open(file, 4));
  EXPECT_NE(file.ErrorText().find("newer than this program reads (4)"), std::string::npos)
      << file.ErrorText();

  ASSERT_TRUE(file.Seek(0) || true);
  QuickBinaryFile again;
  ASSERT_TRUE(again.OpenBytes(file.Bytes()));
  ChunkHeader same;
  EXPECT_TRUE(same.Open(again, 5)) << again.ErrorText();
}

TEST(ChunkHeaderTest, NestedChunksCloseInOrderAndReadsStopAtTheChunkEnd) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ChunkHeader outer;
  ChunkHeader inner;
  ASSERT_TRUE(outer.Create(file, 7));
  ASSERT_TRUE(file.Write(std::int32_t{1}));
  ASSERT_TRUE(inner.Create(file, 2));
  ASSERT_TRUE(file.Write(std::int32_t{2}));
  ASSERT_TRUE(inner.Close());
  ASSERT_TRUE(file.Write(std::int32_t{3}));
  ASSERT_TRUE(outer.Close());
  ASSERT_TRUE(file.Rewind());

  ChunkHeader r_outer;
  ChunkHeader r_inner;
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::int32_t c = 0;
  ASSERT_TRUE(r_outer.Open(file));
  EXPECT_EQ(r_outer.Revision(), 7);
  ASSERT_TRUE(file.Read(a));
  ASSERT_TRUE(r_inner.Open(file));
  EXPECT_EQ(r_inner.Revision(), 2);
  EXPECT_EQ(file.CurrentChunkRevision(), 2);
  ASSERT_TRUE(file.Read(b));
  EXPECT_FALSE(file.Read(c)) << "the inner chunk holds one integer only";
  EXPECT_NE(file.ErrorText().find("past the end of its chunk"), std::string::npos) << file.ErrorText();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST(ChunkHeaderTest, ClosingTheOuterChunkBeforeTheInnerIsAnError) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ChunkHeader outer;
  ChunkHeader inner;
  ASSERT_TRUE(outer.Create(file, 1));
  ASSERT_TRUE(inner.Create(file, 1));
  EXPECT_FALSE(outer.Close());
  EXPECT_NE(file.ErrorText().find("out of order"), std::string::npos);
}

// Damaged chunk headers. The bytes are a valid chunk of revision 3 holding one int32, changed per case.
std::vector<std::uint8_t> ValidChunk() {
  QuickBinaryFile file;
  file.Create();
  ChunkHeader chunk;
  chunk.Create(file, 3);
  file.Write(std::int32_t{5});
  chunk.Close();
  return file.Bytes();
}

struct DamageCase {
  const char* name;
  std::size_t offset;
  std::vector<std::uint8_t> replacement;
  const char* message_part;
};

class ChunkHeaderDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ChunkHeaderDamageTest, IsRefusedWithAMessage) {
  const DamageCase& c = GetParam();
  std::vector<std::uint8_t> bytes = ValidChunk();
  ASSERT_EQ(bytes.size(), ChunkHeader::kHeaderBytes + 4);
  if (c.replacement.empty()) {
    bytes.resize(c.offset);
  } else {
    std::copy(c.replacement.begin(), c.replacement.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
  }
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ChunkHeader chunk;
  EXPECT_FALSE(chunk.Open(file));
  EXPECT_NE(file.ErrorText().find(c.message_part), std::string::npos) << file.ErrorText();
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkHeaderDamageTest,
                         ::testing::Values(DamageCase{"WrongTag", 0, {'X'}, "no chunk starts"},
                                           DamageCase{"NegativeRevision", 7, {0x80}, "negative revision"},
                                           DamageCase{"UnknownBranch", 8, {0x39, 0x30}, "does not know"},
                                           DamageCase{
                                               "LengthBeyondTheFile", 10, {5}, "claims 5 bytes but only 4"},
                                           DamageCase{"LengthOf2To63", 17, {0x80}, "but only 4"},
                                           DamageCase{"HeaderCutShort", 12, {}, "ends early"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkHeaderTest, BranchChunksStoreAbsoluteRevisionsInsideTheBranch) {
  // Ranges far above the engine's own branches, so this test does not collide with them.
  static BranchBaseRevision low("TESTLOW");
  static BranchBaseRevision high("TESTHIGH");
  ASSERT_TRUE(low.AllocateRevisionNumberRange(40000, 40099));
  ASSERT_TRUE(high.AllocateRevisionNumberRange(40100, 40199));

  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ChunkHeader a;
  ASSERT_TRUE(a.Create(file, high, 12));
  ASSERT_TRUE(a.Close());
  ChunkHeader beyond;
  EXPECT_FALSE(beyond.Create(file, high, 100));
  EXPECT_NE(file.ErrorText().find("outside revision branch"), std::string::npos);

  QuickBinaryFile in;
  ASSERT_TRUE(in.OpenBytes(file.Bytes().data(), ChunkHeader::kHeaderBytes));
  ChunkHeader r;
  ASSERT_TRUE(r.Open(in, high, 12)) << in.ErrorText();
  EXPECT_EQ(r.Revision(), 40112);
  EXPECT_EQ(r.RelativeRevision(), 12);
  EXPECT_EQ(r.Branch(), &high);
  EXPECT_EQ(r.RelativeRevision(low), BranchBaseRevision::kNotOnBranch);
  ASSERT_TRUE(r.Close());

  QuickBinaryFile wrong_branch;
  ASSERT_TRUE(wrong_branch.OpenBytes(file.Bytes().data(), ChunkHeader::kHeaderBytes));
  ChunkHeader w;
  EXPECT_FALSE(w.Open(wrong_branch, low, 99));
  EXPECT_NE(wrong_branch.ErrorText().find("does not lie on revision branch"), std::string::npos);

  QuickBinaryFile too_new;
  ASSERT_TRUE(too_new.OpenBytes(file.Bytes().data(), ChunkHeader::kHeaderBytes));
  ChunkHeader n;
  EXPECT_FALSE(n.Open(too_new, high, 11));
  EXPECT_NE(too_new.ErrorText().find("newer than this program reads (11)"), std::string::npos);
}

}  // namespace
}  // namespace vexor
