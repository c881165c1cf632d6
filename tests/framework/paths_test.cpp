#include "framework/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vexor {
namespace {

struct SafeNameCase {
  const char* name;
  const char* input;
  const char* output;
};

class SafeFileNamePartTest : public ::testing::TestWithParam<SafeNameCase> {};

TEST_P(SafeFileNamePartTest, KeepsNamesInsideTheFolder) {
  EXPECT_EQ(SafeFileNamePart(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeFileNamePartTest,
                         ::testing::Values(SafeNameCase{"Plain", "Feed-1_a.log", "Feed-1_a.log"},
                                           SafeNameCase{"Traversal", "../../etc/passwd", "_._.._etc_passwd"},
                                           SafeNameCase{"Blanks", "my case", "my_case"},
                                           SafeNameCase{"Hidden", ".x", "_x"}, SafeNameCase{"Empty", "", "_"},
                                           SafeNameCase{"NonAscii", "caf\xC3\xA9", "caf__"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathsTest, DataDirectoryFollowsTheEnvironment) {
  const char* old = std::getenv("VEXOR_DATA_DIR");
  std::string saved = old ? old : "";
  setenv("VEXOR_DATA_DIR", "/somewhere/data", 1);
  EXPECT_EQ(DataDirectory(), "/somewhere/data");
  EXPECT_EQ(DataPath("messages"), "/somewhere/data/messages");
  setenv("VEXOR_DATA_DIR", "", 1);
  EXPECT_EQ(DataDirectory(), VEXOR_DEFAULT_DATA_DIR);
  if (old) {
    setenv("VEXOR_DATA_DIR", saved.c_str(), 1);
  } else {
    unsetenv("VEXOR_DATA_DIR");
  }
}

TEST(PathsTest, PrivateTempFolderIsOnlyOurs) {
  Text error;
  Text folder = PrivateTempDirectory(&error);
  ASSERT_FALSE(folder.IsEmpty()) << error.str();
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(st.st_uid, geteuid());

  Text a = MakeUniqueTempFile("trace/../x", ".log");
  Text b = MakeUniqueTempFile("trace/../x", ".log");
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.StartsWith(folder.str() + "/"));
  EXPECT_TRUE(a.EndsWith(".log"));
  EXPECT_EQ(a.SubText(folder.Length() + 1).Find("/"), Text::npos);
  std::filesystem::remove(a.str());
  std::filesystem::remove(b.str());
}

TEST(PathsTest, FolderOpenToOthersIsNotUsed) {
  std::filesystem::path base =
      std::filesystem::path(::testing::TempDir()) / ("vexor-tmpbase-" + std::to_string(getpid()));
  std::filesystem::create_directories(base);
  std::filesystem::path squatted = base / ("vexor-" + std::to_string(geteuid()));
  std::filesystem::create_directories(squatted);
  chmod(squatted.c_str(), 0777);
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", base.c_str(), 1);
  Text folder = PrivateTempDirectory();
  if (old) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(folder.IsEmpty());
  EXPECT_NE(folder, squatted.string());
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace vexor
