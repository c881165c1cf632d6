#include "framework/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vexor {
namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("vexor-textfile-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path folder_;
};

TEST_F(TextFileTest, CreateTruncatesAndOpenAppends) {
  std::string base = (folder_ / "solver").string();
  {
    TextFile f(base);
    EXPECT_EQ(f.Path(), base + ".LOG");
    ASSERT_TRUE(f.Create());
    EXPECT_TRUE(f.PutText("first"));
    EXPECT_TRUE(f.PutText("no newline", false));
    EXPECT_TRUE(f.Close());
  }
  EXPECT_EQ(Read(base + ".LOG"), "first\nno newline");
  EXPECT_TRUE(GenericFile::Exists(base + ".LOG"));
  {
    TextFile f(base);
    ASSERT_TRUE(f.Open(true));
    EXPECT_TRUE(f.PutText("|more"));
  }
  EXPECT_EQ(Read(base + ".LOG"), "first\nno newline|more\n");
  {
    TextFile f(base);
    ASSERT_TRUE(f.Create());
    EXPECT_TRUE(f.PutText("fresh"));
  }
  EXPECT_EQ(Read(base + ".LOG"), "fresh\n");
}

TEST_F(TextFileTest, OpenWithoutAppendStartsEmptyAndReadsBack) {
  std::string name = (folder_ / "dump.DMP").string();
  {
    TextFile f(name, "DMP");
    ASSERT_TRUE(f.Create());
    ASSERT_TRUE(f.Open(false));
    f.PutText("a");
    f.PutText("b\r", true);
  }
  TextFile f(name, "DMP");
  EXPECT_EQ(f.Path(), name);  // an extension given is kept
  ASSERT_TRUE(f.OpenForReading());
  Text line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "a");
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "b");
  EXPECT_FALSE(f.ReadLine(line));
}

TEST_F(TextFileTest, Failures) {
  TextFile f((folder_ / "missing" / "x").string());
  EXPECT_FALSE(f.Create());
  EXPECT_FALSE(f.PutText("lost"));
  EXPECT_FALSE(f.OpenForReading());
  EXPECT_FALSE(GenericFile::Exists((folder_ / "missing").string()));
  EXPECT_FALSE(GenericFile::Exists(""));
}

}  // namespace
}  // namespace vexor
