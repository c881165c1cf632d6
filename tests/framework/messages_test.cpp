#include "framework/messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/paths.h"

namespace vexor {
namespace {

struct ParseCase {
  const char* name;
  std::string content;
  const char* key;       // looked up after parsing (may be absent)
  const char* expected;  // its text, nullptr when it must be absent
  std::size_t entries;
  std::vector<std::string> errors;  // each expected error contains this text
};

class MessageTableParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MessageTableParseTest, Parses) {
  const ParseCase& c = GetParam();
  MessageTable table;
  std::vector<Text> errors;
  table.Parse(c.content, "test.msg", &errors);
  EXPECT_EQ(table.Size(), c.entries);
  const Text* text = table.Find(c.key);
  if (c.expected) {
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, c.expected);
  } else {
    EXPECT_EQ(text, nullptr);
  }
  ASSERT_EQ(errors.size(), c.errors.size());
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_NE(errors[i].Find(c.errors[i]), Text::npos) << errors[i].str();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTableParseTest,
    ::testing::Values(
        ParseCase{"Simple", "A = Tank %s\n", "A", "Tank %s", 1, {}},
        ParseCase{"CommentsAndBlankLines", "# c\n\n  # d\nB=x\n", "B", "x", 1, {}},
        ParseCase{"CrLf", "A = one\r\nB = two\r\n", "B", "two", 2, {}},
        ParseCase{"ByteOrderMark",
                  "\xEF\xBB\xBF"
                  "A = one\n",
                  "A",
                  "one",
                  1,
                  {}},
        ParseCase{"QuestionMarkKey", "DeleteSO? = Delete %s?\n", "DeleteSO?", "Delete %s?", 1, {}},
        ParseCase{"QuotedKeepsBlanks", "A = \"  - Owned By: %s \"\n", "A", "  - Owned By: %s ", 1, {}},
        ParseCase{"Escapes", "A = one\\ntwo\\t\\\\ \\\"q\\\"\n", "A", "one\ntwo\t\\ \"q\"", 1, {}},
        ParseCase{"EqualsInText", "A = x = y\n", "A", "x = y", 1, {}},
        ParseCase{"EmptyText", "A =\n", "A", "", 1, {}},
        ParseCase{"NoEquals", "A text\nB = b\n", "B", "b", 1, {"test.msg:1: expected"}},
        ParseCase{"EmptyKey", "= text\n", "A", nullptr, 0, {"test.msg:1: the key is empty"}},
        ParseCase{"BlankInKey", "A B = text\n", "A", nullptr, 0, {"contains a blank"}},
        ParseCase{"DuplicateKeepsFirst",
                  "A = one\nA = two\n",
                  "A",
                  "one",
                  1,
                  {"test.msg:2: the key \"A\" is defined twice"}},
        ParseCase{"UnknownEscape", "A = \\q\nB = b\n", "A", nullptr, 1, {"unknown escape"}},
        ParseCase{"LoneBackslash", "A = x\\\n", "A", nullptr, 0, {"lone backslash"}},
        ParseCase{"OpenQuote", "A = \"x\n", "A", nullptr, 0, {"quote"}},
        ParseCase{
            "ControlCharacter", std::string("A = x\0y\nB = b\n", 14), "B", "b", 1, {"control character"}},
        ParseCase{"InvalidUtf8", "A = \xC3(\nB = b\n", "B", "b", 1, {"UTF-8"}},
        ParseCase{"OverlongUtf8", "A = \xC0\xAF\n", "A", nullptr, 0, {"UTF-8"}},
        ParseCase{"Utf8Text", "A = caf\xC3\xA9\n", "A", "caf\xC3\xA9", 1, {}},
        ParseCase{"NoFinalLineFeed", "A = one", "A", "one", 1, {}},
        ParseCase{"KeyTooLong", std::string(300, 'k') + " = x\n", "A", nullptr, 0, {"longer than"}}),
    [](const auto& info) { return std::string(info.param.name); });

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) / ("vexor-messages-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    LoadMessages(DataPath("messages"));
  }
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  std::filesystem::path folder_;
};

TEST_F(MessagesTest, MissingKeyShowsTheKey) {
  Write("a.msg", "Tank = Tank %s now has vapour stream %s-Vapour attached.\n");
  ASSERT_TRUE(LoadMessages(Text(folder_.string())));
  EXPECT_EQ(FindString("NoSuchKey"), "NoSuchKey");
  EXPECT_EQ(MessageText("NoSuchKey", 1, "x"), "NoSuchKey");
  EXPECT_EQ(MessageText("Tank", "T-1", "T-1"), "Tank T-1 now has vapour stream T-1-Vapour attached.");
}

TEST_F(MessagesTest, LoadsEveryFileInNameOrderAndKeepsGoodLines) {
  Write("b.msg", "Shared = from b\nOnlyB = b\n");
  Write("a.msg", "Shared = from a\nbroken line\nOnlyA = a\n");
  Write("ignored.txt", "Other = x\n");
  ASSERT_TRUE(LoadMessages(Text(folder_.string())));
  EXPECT_EQ(MessageCount(), 3u);
  EXPECT_EQ(FindString("Shared"), "from a");
  EXPECT_EQ(FindString("OnlyA"), "a");
  EXPECT_EQ(FindString("OnlyB"), "b");
  EXPECT_EQ(FindString("Other"), "Other");
  std::vector<Text> errors = MessageLoadErrors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].Contains("a.msg:2:")) << errors[0].str();
  EXPECT_TRUE(errors[1].Contains("b.msg:1:")) << errors[1].str();
}

TEST_F(MessagesTest, MissingFolderIsReported) {
  EXPECT_FALSE(LoadMessages(Text((folder_ / "absent").string())));
  EXPECT_EQ(MessageLoadErrors().size(), 1u);
  EXPECT_EQ(FindString("Main"), "Main");
}

// The shipped tables load without a single bad line.
TEST(MessagesDataTest, ShippedTablesAreClean) {
  ASSERT_TRUE(LoadMessages(Text(VEXOR_SOURCE_DIR "/data/messages")));
  EXPECT_TRUE(MessageLoadErrors().empty()) << MessageLoadErrors().front().str();
  EXPECT_GT(MessageCount(), 0u);
  EXPECT_EQ(FindString("XMLNameTooLong").Contains("65535"), true);
}

}  // namespace
}  // namespace vexor
