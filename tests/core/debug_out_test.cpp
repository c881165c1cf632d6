#include "core/debug_out.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "framework/empty.h"

namespace vexor {
namespace {

namespace fs = std::filesystem;

// A folder of this test alone: tests run in parallel processes, so the name carries the process id.
fs::path FreshFolder(const std::string& leaf) {
  fs::path folder =
      fs::path(::testing::TempDir()) / ("debug_out_test_" + leaf + "_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ValueCase {
  const char* label;
  double value;
  const char* expected;
};

class DebugOutValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DebugOutValueTest, FixedWidthField) {
  EXPECT_EQ(DebugOut::FormatValue(GetParam().value).str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugOutValueTest,
                         ::testing::Values(ValueCase{"Empty", -32767.0, "        EMPTY"},
                                           ValueCase{"Zero", 0.0, "         0.0"},
                                           ValueCase{"SmallestFixed", 0.0001, "      0.00010"},
                                           ValueCase{"BelowFixed", 0.00009999, "  9.99900e-05"},
                                           ValueCase{"AboveFixed", 1.5e7, "  1.50000e+07"},
                                           ValueCase{"LargestFixed", 1e7, "10000000.00000"},
                                           ValueCase{"NegativeHalf", -0.5, "     -0.50000"},
                                           ValueCase{"Ordinary", 273.15, "    273.15000"}),
                         [](const ::testing::TestParamInfo<ValueCase>& info) {
                           return std::string(info.param.label);
                         });

struct IntCase {
  const char* label;
  int value;
  const char* expected;
};

class DebugOutIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(DebugOutIntTest, FixedWidthField) {
  EXPECT_EQ(DebugOut::FormatIntValue(GetParam().value).str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugOutIntTest,
                         ::testing::Values(IntCase{"Empty", -32767, "        EMPTY"},
                                           IntCase{"Zero", 0, "            0"},
                                           IntCase{"Negative", -12, "          -12"}),
                         [](const ::testing::TestParamInfo<IntCase>& info) {
                           return std::string(info.param.label);
                         });

const double kSix[] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
const int kInts[] = {1, 0, -32767, 4, 5, 6};
const double kRow0[] = {1.0, 0.0, 0.0, 0.0, 0.0, 2.0};
const double kRow1[] = {-32767.0, 0.0, 0.0, 0.0, 0.0, 3.0};
const double* const kRows[] = {kRow0, kRow1};

struct LayoutCase {
  const char* label;
  std::function<void(DebugOut&)> write;
  const char* expected;
};

class DebugOutLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DebugOutLayoutTest, GoldenText) {
  fs::path folder = FreshFolder(GetParam().label);
  {
    DebugOut out(folder.string(), "layout", false);
    ASSERT_TRUE(out.Open());
    GetParam().write(out);
  }
  EXPECT_EQ(ReadAll((folder / "layout.LOG").string()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DebugOutLayoutTest,
    ::testing::Values(
        LayoutCase{"FiveOnLabelLine", [](DebugOut& o) { o.WriteVector("V:", kSix, 0, 5); },
                   "V:      1.00000      2.00000      3.00000      4.00000      5.00000"},
        LayoutCase{"SixStartsNewLine", [](DebugOut& o) { o.WriteVector("V:", kSix, 0, 6); },
                   "V:\n      1.00000      2.00000      3.00000      4.00000      5.00000\n      6.00000"},
        LayoutCase{"FromFirstIndex", [](DebugOut& o) { o.WriteVector("V:", kSix, 4, 6); },
                   "V:      5.00000      6.00000"},
        LayoutCase{"EmptyVectorOnlyLabel", [](DebugOut& o) { o.WriteVector("V:", kSix, 2, 2); }, "V:"},
        LayoutCase{"NullVectorNothing", [](DebugOut& o) { o.WriteVector("V:", nullptr, 0, 3); }, ""},
        LayoutCase{"IntVector", [](DebugOut& o) { o.WriteIntVector("I:", kInts, 0, 6); },
                   "I:\n            1            0        EMPTY            4            5\n            6"},
        LayoutCase{"Matrix", [](DebugOut& o) { o.WriteMatrix("M:", kRows, 2, 6); },
                   "M:\n           1.00000         0.0         0.0         0.0         0.0\n"
                   "           2.00000\n             EMPTY         0.0         0.0         0.0         0.0\n"
                   "           3.00000"},
        LayoutCase{"NullMatrixNothing", [](DebugOut& o) { o.WriteMatrix("M:", nullptr, 2, 2); }, ""},
        LayoutCase{"TextUnchanged", [](DebugOut& o) { o.Write("a\nb"); }, "a\nb"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.label); });

TEST(DebugOutTest, TimeStampLayout) {
  fs::path folder = FreshFolder("stamp");
  {
    DebugOut out(folder.string(), "stamp", false);
    ASSERT_TRUE(out.Open());
    out.WriteTimeStamp();
  }
  std::string text = ReadAll((folder / "stamp.LOG").string());
  const std::string head = "\nThe current time is: ";
  ASSERT_EQ(text.substr(0, head.size()), head);
  ASSERT_EQ(text.size(), head.size() + 24 + 2);
  EXPECT_EQ(text.substr(text.size() - 2), " \n");
  EXPECT_EQ(text[head.size() + 3], ' ');
  EXPECT_EQ(text[head.size() + 13], ':');
}

TEST(DebugOutTest, AppendKeepsContentsAndFlushWrites) {
  fs::path folder = FreshFolder("append");
  {
    DebugOut first(folder.string(), "trace", false);
    ASSERT_TRUE(first.Open());
    first.Write("one;");
    first.Flush();
    EXPECT_EQ(ReadAll(first.Path().str()), "one;");
  }
  {
    DebugOut again(folder.string(), "trace", true);
    ASSERT_TRUE(again.Open());
    again.Write("two;");
  }
  EXPECT_EQ(ReadAll((folder / "trace.LOG").string()), "one;two;");
  {
    DebugOut fresh(folder.string(), "trace", false);
    ASSERT_TRUE(fresh.Open());
  }
  EXPECT_EQ(ReadAll((folder / "trace.LOG").string()), "");
}

class DebugOutNameTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DebugOutNameTest, StaysInsideTheFolder) {
  fs::path folder = FreshFolder("names");
  DebugOut out(folder.string(), GetParam(), false);
  ASSERT_TRUE(out.Open());
  fs::path written = fs::weakly_canonical(fs::path(out.Path().str()));
  EXPECT_EQ(written.parent_path(), fs::weakly_canonical(folder)) << out.Path().str();
  EXPECT_TRUE(fs::exists(written));
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugOutNameTest, ::testing::Values("../x", "a/b", "/etc/passwd", "..", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return "Name" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace vexor
