#include "framework/binary_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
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

using Bytes = std::vector<std::uint8_t>;

// Each case writes one value and states the exact bytes our format gives it (little-endian two's
// complement, IEEE-754, uint32 length before texts), then reads it back.
struct EncodingCase {
  const char* name;
  std::function<bool(BinaryFile&)> write;
  Bytes bytes;
  std::function<bool(BinaryFile&)> read_and_check;
};

class BinaryFileEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(BinaryFileEncodingTest, WritesTheDocumentedBytesAndReadsThemBack) {
  const EncodingCase& c = GetParam();
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(c.write(file));
  EXPECT_EQ(file.Bytes(), c.bytes);
  ASSERT_TRUE(file.Rewind());
  EXPECT_TRUE(c.read_and_check(file)) << file.ErrorText();
  EXPECT_EQ(file.BytesLeft(), 0U);
}

template <typename T>
EncodingCase Scalar(const char* name, T value, Bytes bytes) {
  return EncodingCase{name, [value](BinaryFile& f) { return f.Write(value); }, std::move(bytes),
                      [value](BinaryFile& f) {
                        T read{};
                        return f.Read(read) && read == value;
                      }};
}

INSTANTIATE_TEST_SUITE_P(
    Values, BinaryFileEncodingTest,
    ::testing::Values(
        Scalar<std::int8_t>("Int8Min", -128, {0x80}), Scalar<std::uint8_t>("Uint8Max", 255, {0xFF}),
        Scalar<std::int16_t>("Int16Negative", -2, {0xFE, 0xFF}),
        Scalar<std::uint16_t>("Uint16", 0x1234, {0x34, 0x12}),
        Scalar<std::int32_t>("Int32", 0x01020304, {0x04, 0x03, 0x02, 0x01}),
        Scalar<std::int32_t>("Int32Min", std::numeric_limits<std::int32_t>::min(), {0x00, 0x00, 0x00, 0x80}),
        Scalar<std::uint32_t>("Uint32Max", 0xFFFFFFFFU, {0xFF, 0xFF, 0xFF, 0xFF}),
        Scalar<std::int64_t>("Int64MinusOne", -1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        Scalar<std::uint64_t>("Uint64", 0x0102030405060708ULL, {8, 7, 6, 5, 4, 3, 2, 1}),
        Scalar<double>("DoubleOne", 1.0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}),
        Scalar<double>("DoubleEmptyValue", -32767.0, {0, 0, 0, 0, 0xC0, 0xFF, 0xDF, 0xC0}),
        EncodingCase{"DoubleNegativeZeroKeepsSign",
                     [](BinaryFile& f) { return f.Write(-0.0); },
                     {0, 0, 0, 0, 0, 0, 0, 0x80},
                     [](BinaryFile& f) {
                       double d = 1;
                       return f.Read(d) && d == 0.0 && std::signbit(d);
                     }},
        EncodingCase{"BitsAreOneByteEach",
                     [](BinaryFile& f) { return f.WriteBit(true) && f.WriteBit(false); },
                     {1, 0},
                     [](BinaryFile& f) {
                       bool a = false;
                       bool b = true;
                       return f.ReadBit(a) && f.ReadBit(b) && a && !b;
                     }},
        EncodingCase{"TextIsLengthThenUtf8",
                     [](BinaryFile& f) { return f.Write(Text("a\xC3\xA9")); },
                     {3, 0, 0, 0, 'a', 0xC3, 0xA9},
                     [](BinaryFile& f) {
                       Text t;
                       return f.Read(t) && t == "a\xC3\xA9";
                     }},
        EncodingCase{"TextKeepsEmbeddedZero",
                     [](BinaryFile& f) { return f.WriteText(std::string("a\0b", 3)); },
                     {3, 0, 0, 0, 'a', 0, 'b'},
                     [](BinaryFile& f) {
                       std::string t;
                       return f.ReadText(t) && t == std::string("a\0b", 3);
                     }},
        EncodingCase{"EmptyText",
                     [](BinaryFile& f) { return f.Write(Text()); },
                     {0, 0, 0, 0},
                     [](BinaryFile& f) {
                       Text t("x");
                       return f.Read(t) && t.IsEmpty();
                     }},
        EncodingCase{"Int32VectorHasCount",
                     [](BinaryFile& f) {
                       return f.WriteInt32Vector({1, -1});
                     },
                     {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
                     [](BinaryFile& f) {
                       std::vector<std::int32_t> v;
                       return f.ReadInt32Vector(v) && v == std::vector<std::int32_t>{1, -1};
                     }},
        EncodingCase{"DoubleArrayHasNoCount",
                     [](BinaryFile& f) {
                       const double v[2] = {1.0, 1.0};
                       return f.WriteDoubleArray(v, 2);
                     },
                     {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
                     [](BinaryFile& f) {
                       double v[2] = {0, 0};
                       return f.ReadDoubleArray(v, 2) && v[0] == 1.0 && v[1] == 1.0;
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Bad input: every case must fail with a message naming the problem, leave the target untouched and make
// later reads fail as well.
struct BadInputCase {
  const char* name;
  Bytes bytes;
  std::function<bool(BinaryFile&)> read;
  const char* message_part;
};

class BinaryFileBadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BinaryFileBadInputTest, FailsWithAClearMessageAndStaysFailed) {
  const BadInputCase& c = GetParam();
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(c.bytes));
  EXPECT_FALSE(c.read(file));
  EXPECT_TRUE(file.Failed());
  EXPECT_NE(file.ErrorText().find(c.message_part), std::string::npos) << file.ErrorText();
  std::uint8_t b = 0;
  ASSERT_TRUE(file.Seek(0) || file.Failed());
  EXPECT_FALSE(file.Read(b)) << "a failed file must refuse further reads";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryFileBadInputTest,
    ::testing::Values(BadInputCase{"TruncatedInt32",
                                   {1, 2, 3},
                                   [](BinaryFile& f) {
                                     std::int32_t v = 7;
                                     return f.Read(v) || v != 7;
                                   },
                                   "ends early"},
                      BadInputCase{"TextOfTwoGigabytes",
                                   {0x00, 0x00, 0x00, 0x80, 'a'},
                                   [](BinaryFile& f) {
                                     std::string t = "keep";
                                     return f.ReadText(t) || t != "keep";
                                   },
                                   "more than the"},
                      BadInputCase{"TextLongerThanFile",
                                   {10, 0, 0, 0, 'a', 'b'},
                                   [](BinaryFile& f) {
                                     std::string t;
                                     return f.ReadText(t);
                                   },
                                   "only 2 are left"},
                      BadInputCase{"CountOf2To31Doubles",
                                   {0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0},
                                   [](BinaryFile& f) {
                                     std::vector<double> v{5.0};
                                     return f.ReadDoubleVector(v) || v.size() != 1;
                                   },
                                   "exceeds the limit"},
                      BadInputCase{"CountLargerThanBytesLeft",
                                   {100, 0, 0, 0, 0, 0, 0, 0},
                                   [](BinaryFile& f) {
                                     std::vector<std::int32_t> v;
                                     return f.ReadInt32Vector(v);
                                   },
                                   "only 4 are left"},
                      BadInputCase{"NegativeSignedCount",
                                   {0xFF, 0xFF, 0xFF, 0xFF},
                                   [](BinaryFile& f) {
                                     std::int32_t n = 0;
                                     return f.ReadCount(n, 1);
                                   },
                                   "negative count"},
                      BadInputCase{"BitOtherThanZeroOrOne",
                                   {2},
                                   [](BinaryFile& f) {
                                     bool b = false;
                                     return f.ReadBit(b);
                                   },
                                   "not 0 or 1"},
                      BadInputCase{
                          "SeekPastEnd", {1, 2}, [](BinaryFile& f) { return f.Seek(3); }, "beyond the end"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BinaryFileTest, FourBytePlaceholderIsFilledAfterTheFact) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  ASSERT_TRUE(file.Write(std::int32_t{11}));
  std::uint64_t placeholder = file.Tell();
  ASSERT_TRUE(file.WriteFourByteSize(0));
  ASSERT_TRUE(file.Write(Text("section follows")));
  std::uint64_t section = file.Tell();
  ASSERT_TRUE(file.Write(std::int32_t{42}));
  ASSERT_TRUE(file.Seek(placeholder));
  ASSERT_TRUE(file.WriteFourByteSize(static_cast<std::uint32_t>(section)));
  ASSERT_TRUE(file.SeekToEnd());
  ASSERT_TRUE(file.Write(std::int32_t{99}));

  ASSERT_TRUE(file.Rewind());
  std::int32_t first = 0;
  std::uint32_t offset = 0;
  ASSERT_TRUE(file.Read(first));
  ASSERT_TRUE(file.ReadFourByteSize(offset));
  ASSERT_EQ(offset, section);
  ASSERT_TRUE(file.Seek(offset));
  std::int32_t value = 0;
  std::int32_t last = 0;
  ASSERT_TRUE(file.Read(value));
  ASSERT_TRUE(file.Read(last));
  EXPECT_EQ(first, 11);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(last, 99);
}

TEST(BinaryFileTest, ReadsAndWritesRefusedInTheWrongMode) {
  BinaryFile file;
  std::int32_t v = 0;
  EXPECT_FALSE(file.Read(v));
  EXPECT_NE(file.ErrorText().find("not open"), std::string::npos);
  QuickBinaryFile reader;
  ASSERT_TRUE(reader.OpenBytes(Bytes{1, 2, 3, 4}));
  EXPECT_FALSE(reader.Write(std::int32_t{1}));
  EXPECT_NE(reader.ErrorText().find("not open for writing"), std::string::npos);
}

class BinaryFileDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vexor_binary_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(BinaryFileDiskTest, CloseWritesTheFileAndOpenReadsItBack) {
  std::string path = (dir_ / "values.bin").string();
  BinaryFile out(path);
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(out.Write(std::int32_t{-5}) && out.Write(Text("abc")) && out.Write(2.5));
  ASSERT_TRUE(out.Close()) << out.ErrorText();

  BinaryFile in(path);
  ASSERT_TRUE(in.Open());
  std::int32_t i = 0;
  Text t;
  double d = 0;
  ASSERT_TRUE(in.Read(i) && in.Read(t) && in.Read(d));
  EXPECT_EQ(i, -5);
  EXPECT_EQ(t, "abc");
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(in.Close());
}

TEST_F(BinaryFileDiskTest, FailedStoreNeverReachesTheDisk) {
  std::string path = (dir_ / "failed.bin").string();
  BinaryFile out(path);
  ASSERT_TRUE(out.Create());
  ASSERT_TRUE(out.Write(std::int32_t{1}));
  out.Fail("an object could not be stored");
  EXPECT_FALSE(out.Close());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(BinaryFileDiskTest, MissingFileGivesItsNameInTheMessage) {
  std::string path = (dir_ / "absent.bin").string();
  BinaryFile in(path);
  EXPECT_FALSE(in.Open());
  EXPECT_NE(in.ErrorText().find("absent.bin"), std::string::npos) << in.ErrorText();
}

}  // namespace
}  // namespace vexor
