#include "framework/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vexor {
namespace {

struct NameCase {
  const char* name;
  const char* path;
  const char* folder;
  const char* base;
  const char* extension;
};

class FileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, Splits) {
  FileName f(GetParam().path);
  EXPECT_EQ(f.Folder(), GetParam().folder);
  EXPECT_EQ(f.Name(), GetParam().base);
  EXPECT_EQ(f.Extension(), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNameTest,
                         ::testing::Values(NameCase{"Full", "/a/b/case.vsc", "/a/b", "case", "vsc"},
                                           NameCase{"NoFolder", "case.vsc", "", "case", "vsc"},
                                           NameCase{"Root", "/case.vsc", "/", "case", "vsc"},
                                           NameCase{"TwoDots", "/a/case.bak.vsc", "/a", "case.bak", "vsc"},
                                           NameCase{"DotInFolderOnly", "/a.b/case", "/a.b", "case", ""},
                                           NameCase{"HiddenFile", "/a/.profile", "/a", ".profile", ""},
                                           NameCase{"TrailingDot", "x.", "", "x", ""},
                                           NameCase{"Empty", "", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileNameChangeTest, ChangeTypeAndDefault) {
  FileName f("/a/case.vsc");
  f.ChangeType("TMP");
  EXPECT_EQ(f.FullName(), "/a/case.TMP");
  f.SetDefaultType("LOG");
  EXPECT_EQ(f.FullName(), "/a/case.TMP");
  f.ChangeType("");
  EXPECT_EQ(f.FullName(), "/a/case");
  f.SetDefaultType(".LOG");
  EXPECT_EQ(f.FullName(), "/a/case.LOG");
}

}  // namespace
}  // namespace vexor
