#include "framework/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "framework/empty.h"

namespace vexor {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ParseCase {
  const char* name;
  std::string content;
  const char* key;
  const char* expected;  // nullptr: absent
  std::vector<std::string> errors;
};

class SettingsStoreParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsStoreParseTest, Parses) {
  const ParseCase& c = GetParam();
  SettingsStore store;
  std::vector<Text> errors;
  store.Parse(c.content, "s.ini", &errors);
  auto value = store.Get(c.key);
  if (c.expected) {
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.expected);
  } else {
    EXPECT_FALSE(value.has_value());
  }
  ASSERT_EQ(errors.size(), c.errors.size());
  for (std::size_t i = 0; i < errors.size(); ++i)
    EXPECT_TRUE(errors[i].Contains(c.errors[i])) << errors[i].str();
  // Nothing read is lost: the file text comes back as it was (a missing final line feed added).
  std::string expected_text = c.content;
  if (!expected_text.empty() && expected_text.back() != '\n') expected_text += '\n';
  EXPECT_EQ(store.Serialize(), expected_text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreParseTest,
    ::testing::Values(
        ParseCase{"Simple", "AskDelete = 1\n", "AskDelete", "1", {}},
        ParseCase{"Comments", "# a\n; b\n\nX=2\n", "X", "2", {}},
        ParseCase{"EmptyValue", "RTIServerLocation =\n", "RTIServerLocation", "", {}},
        ParseCase{"QuotedValue", "ControllerName = \" PIC-%d \"\n", "ControllerName", " PIC-%d ", {}},
        ParseCase{"EscapedQuote", "A = \"say \\\"hi\\\"\"\n", "A", "say \"hi\"", {}},
        ParseCase{"CrLfAndNoFinalNewline", "A = 1\r\nB = 2", "B", "2", {}},
        ParseCase{"ByteOrderMarkKept",
                  "\xEF\xBB\xBF"
                  "A = 1\n",
                  "A",
                  "1",
                  {}},
        ParseCase{"Section", "[Main]\nA = 1\n", "A", "1", {"s.ini:1: sections"}},
        ParseCase{"NoEquals", "A 1\nB = 2\n", "A", nullptr, {"s.ini:1: expected \"Key = value\""}},
        ParseCase{"BlankInKey", "A B = 1\n", "A", nullptr, {"blank"}},
        ParseCase{"DuplicateKeepsFirst", "A = 1\nA = 2\n", "A", "1", {"s.ini:2: the key \"A\" is set twice"}},
        ParseCase{"OpenQuote", "A = \"x\n", "A", nullptr, {"quote"}},
        ParseCase{"ControlCharacter", std::string("A = x\x01y\n"), "A", nullptr, {"control character"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStoreTest, SetKeepsOtherLinesAndAppendsNewKeys) {
  SettingsStore store;
  store.Parse("# mine\nA = 1\nbad line\nB = 2\n", "s.ini", nullptr);
  store.Set("A", "3");
  store.Set("C", " padded ");
  EXPECT_EQ(store.Serialize(), "# mine\nA = 3\nbad line\nB = 2\nC = \" padded \"\n");
  SettingsStore again;
  again.Parse(store.Serialize(), "s.ini", nullptr);
  EXPECT_EQ(*again.Get("C"), " padded ");
}

// A temporary settings file per test; the user file is set by the override function.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("vexor-settings-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "settings.ini";
    SetSettingsFile(Text(file_.string()));
  }
  void TearDown() override {
    SetSettingsFile(Text());
    std::filesystem::remove_all(folder_);
  }
  void Write(const std::string& content) { std::ofstream(file_, std::ios::binary) << content; }
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

struct LookupCase {
  const char* name;
  const char* user_file;  // content of the user's file (nullptr: no file)
  const char* key;
  double default_value;
  double expected;
};

class SettingsLookupTest : public SettingsTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(SettingsLookupTest, UserFileThenShippedDefaultsThenCallersDefault) {
  const LookupCase& c = GetParam();
  if (c.user_file) Write(c.user_file);
  ReloadSettings();
  EXPECT_DOUBLE_EQ(GetConfigData(c.key, c.default_value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLookupTest,
    ::testing::Values(LookupCase{"ShippedDefault", nullptr, "NCaseBackups", 9.0, 1.0},
                      LookupCase{"ShippedReal", nullptr, "TSTraySpacing", 0.0, 0.6096},
                      LookupCase{"UserOverrides", "NCaseBackups = 4\n", "NCaseBackups", 9.0, 4.0},
                      LookupCase{"CallersDefault", nullptr, "NotASetting", 9.0, 9.0},
                      LookupCase{"Yes", "AskDelete = yes\n", "AskDelete", 0.0, 1.0},
                      LookupCase{"Off", "AskDelete = off\n", "AskDelete", 1.0, 0.0},
                      LookupCase{"NotANumberGivesDefault", "AskDelete = maybe\n", "AskDelete", 5.0, 5.0},
                      LookupCase{"CommaIsNotADecimalSign", "X = 0,5\n", "X", 2.0, 2.0},
                      LookupCase{"Fempty", "X = FEMPTY\n", "X", 2.0, kEmpty},
                      LookupCase{"BadLineSkippedGoodKept", "garbage\nNCaseBackups = 3\n", "NCaseBackups", 9.0,
                                 3.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, TypedReads) {
  Write("AskDelete = 1\nControllerName = PIC-%d\nN = 7.9\nHuge = 1e300\nLow = -1e300\n");
  ReloadSettings();
  EXPECT_TRUE(GetConfigData("AskDelete", false));
  EXPECT_EQ(GetConfigData("N", 0), 7);
  EXPECT_EQ(GetConfigData("Huge", 0), std::numeric_limits<int>::max());
  EXPECT_EQ(GetConfigData("Low", short{0}), std::numeric_limits<short>::min());
  EXPECT_EQ(GetConfigData("Low", 0u), 0u);
  EXPECT_EQ(GetConfigString("ControllerName"), "PIC-%d");
  EXPECT_EQ(GetConfigString("Missing", "dflt"), "dflt");
  EXPECT_EQ(GetConfigString("RTIServerLocation", "x"), "");  // shipped empty default
}

TEST_F(SettingsTest, BadLinesAreReported) {
  Write("A = 1\n[Section]\n");
  ReloadSettings();
  std::vector<Text> errors = SettingsErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].Contains("settings.ini:2:")) << errors[0].str();
}

TEST_F(SettingsTest, SetWritesTheFileKeepingComments) {
  Write("# my settings\nAskDelete = 1\n");
  ReloadSettings();
  ASSERT_TRUE(SetConfigData("NCaseBackups", 3));
  ASSERT_TRUE(SetConfigData("AskDelete", false));
  ASSERT_TRUE(SetConfigData("TSTraySpacing", 0.5));
  ASSERT_TRUE(SetConfigString("ControllerName", "TIC-%d"));
  EXPECT_EQ(ReadAll(file_),
            "# my settings\nAskDelete = 0\nNCaseBackups = 3\nTSTraySpacing = 0.5\nControllerName = TIC-%d\n");
  ReloadSettings();
  EXPECT_EQ(GetConfigData("NCaseBackups", 0), 3);
  EXPECT_DOUBLE_EQ(GetConfigData("TSTraySpacing", 0.0), 0.5);
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsTest, SetWithoutStoreWritesOnlyOnStoreSettings) {
  ASSERT_TRUE(SetConfigData("NumErrsToTrace", 1, false));
  EXPECT_FALSE(std::filesystem::exists(file_));
  EXPECT_EQ(GetConfigData("NumErrsToTrace", 0), 1);
  ASSERT_TRUE(StoreSettings());
  EXPECT_EQ(ReadAll(file_), "NumErrsToTrace = 1\n");
}

TEST_F(SettingsTest, CreatesAPrivateFolder) {
  std::filesystem::path nested = folder_ / "deeper" / "settings.ini";
  SetSettingsFile(Text(nested.string()));
  ASSERT_TRUE(SetConfigString("A", "1"));
  struct stat st {};
  ASSERT_EQ(stat((folder_ / "deeper").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(SettingsTest, FailedWriteLeavesNoHalfWrittenFile) {
  // The settings path names a folder holding a file: the final rename cannot replace it.
  std::filesystem::path blocked = folder_ / "blocked.ini";
  std::filesystem::create_directories(blocked);
  std::ofstream(blocked / "keep", std::ios::binary) << "kept";
  SetSettingsFile(Text(blocked.string()));
  EXPECT_FALSE(SetConfigString("A", "2"));
  EXPECT_EQ(ReadAll(blocked / "keep"), "kept");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "blocked.ini") << "left behind: " << e.path();
  }
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(GetConfigString("A"), "2");  // the value stays set for this run
}

TEST_F(SettingsTest, RefusesKeysThatWouldBreakTheFile) {
  EXPECT_FALSE(SetConfigString("A B", "1"));
  EXPECT_FALSE(SetConfigString("A=B", "1"));
  EXPECT_FALSE(SetConfigString("", "1"));
  EXPECT_FALSE(SetConfigString("A", "x\ry"));
  EXPECT_FALSE(std::filesystem::exists(file_));
}

struct PathCase {
  const char* name;
  const char* vexor_settings;
  const char* xdg;
  const char* home;
  const char* expected;
};

class SettingsPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(SettingsPathTest, Resolves) {
  const PathCase& c = GetParam();
  auto save = [](const char* n) {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* n, const std::optional<std::string>& v) {
    if (v)
      setenv(n, v->c_str(), 1);
    else
      unsetenv(n);
  };
  auto s1 = save("VEXOR_SETTINGS"), s2 = save("XDG_CONFIG_HOME"), s3 = save("HOME");
  restore("VEXOR_SETTINGS", c.vexor_settings ? std::optional<std::string>(c.vexor_settings) : std::nullopt);
  restore("XDG_CONFIG_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
  restore("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
  SetSettingsFile(Text());
  EXPECT_EQ(SettingsFilePath(), c.expected);
  SetSettingsFile(Text("/override/s.ini"));
  EXPECT_EQ(SettingsFilePath(), "/override/s.ini");
  SetSettingsFile(Text());
  restore("VEXOR_SETTINGS", s1);
  restore("XDG_CONFIG_HOME", s2);
  restore("HOME", s3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPathTest,
    ::testing::Values(PathCase{"EnvironmentVariable", "/e/s.ini", "/x", "/h", "/e/s.ini"},
                      PathCase{"Xdg", nullptr, "/x", "/h", "/x/vexor/settings.ini"},
                      PathCase{"RelativeXdgIgnored", nullptr, "rel", "/h", "/h/.config/vexor/settings.ini"},
                      PathCase{"Home", nullptr, nullptr, "/h", "/h/.config/vexor/settings.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor
