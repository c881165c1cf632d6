// End-to-end tests of the vexor program: they run the built binary and read its exit status, standard
// output and standard error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vexor::testing {
namespace {

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("vexor_cli_" + std::to_string(getpid()) + "_" + name))
      .string();
}

// Runs the program with `args`, standard input closed, output and errors into files.
RunResult RunVexor(const std::vector<std::string>& args) {
  const std::string out_path = TempPath("stdout");
  const std::string err_path = TempPath("stderr");
  std::vector<std::string> full = {VEXOR_CLI_PATH};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);
  RunResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = ReadAll(out_path);
  result.err = ReadAll(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return result;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Exit codes as the user guide gives them.
constexpr int kUsage = 2;
constexpr int kLoadError = 5;

TEST(VexorCliTest, VersionAndHelpSucceed) {
  const RunResult version = RunVexor({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("vexor ", 0), 0U) << version.out;
  EXPECT_NE(version.out.find("\nVEXOR Version 2004 (13.1.0.6150)\n"), std::string::npos) << version.out;
  const RunResult help = RunVexor({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: vexor"), std::string::npos);
  EXPECT_NE(help.out.find("--set"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* fragment;
};

class VexorUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(VexorUsageTest, BadCommandLinePrintsOneErrorLineThenTheUsage) {
  const RunResult r = RunVexor(GetParam().args);
  EXPECT_EQ(r.exit_code, kUsage);
  EXPECT_EQ(r.out, "");
  const std::string first_line = r.err.substr(0, r.err.find('\n'));
  EXPECT_EQ(first_line.rfind("vexor: ", 0), 0U) << r.err;
  EXPECT_NE(first_line.find(GetParam().fragment), std::string::npos) << first_line;
  EXPECT_NE(r.err.find("Usage: vexor"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, VexorUsageTest,
    ::testing::Values(
        UsageCase{"NoCase", {}, "a case file is required"},
        UsageCase{"UnknownOption", {"--frobnicate", "case.vsc"}, "--frobnicate"},
        UsageCase{"TwoCases", {"a.vsc", "b.vsc"}, "b.vsc"},
        UsageCase{"SetWithoutObject", {"--set", "Temperature=3", "case.vsc"}, "OBJECT:VARIABLE=VALUE"},
        UsageCase{"SetWithoutValue", {"--set", "Feed:Temperature.501=", "case.vsc"}, "OBJECT:VARIABLE=VALUE"},
        UsageCase{"CommandWithoutObject", {"--command", "Go", "case.vsc"}, "OBJECT: COMMAND"},
        UsageCase{"AnswerNotYesNo", {"--answer", "Key=perhaps", "case.vsc"}, "KEY=yes or KEY=no"},
        UsageCase{"UnknownTraceFlag", {"--trace", "forget,loud", "case.vsc"}, "\"loud\""},
        UsageCase{"MissingOptionValue", {"case.vsc", "--save"}, "--save"}),
    [](const auto& info) { return std::string(info.param.name); });

class VexorLoadTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& content) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& f : files_) {
      chmod(f.c_str(), 0600);
      std::remove(f.c_str());
    }
  }
  // A refused case: the documented exit code, nothing on standard output, one error line.
  static void ExpectRefused(const RunResult& r, const std::string& fragment) {
    EXPECT_EQ(r.exit_code, kLoadError) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("vexor: ", 0), 0U) << r.err;
    EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
  }
  std::vector<std::string> files_;
};

TEST_F(VexorLoadTest, MissingFile) {
  ExpectRefused(RunVexor({TempPath("does-not-exist.vsc")}), "No such file or directory");
}

TEST_F(VexorLoadTest, UnreadableFile) {
  // A folder cannot be read as a case whoever runs the test.
  ExpectRefused(RunVexor({std::filesystem::temp_directory_path().string()}), "not a regular file");
  if (geteuid() != 0) {
    const std::string locked = File("locked.vsc", "SimulationCase10");
    chmod(locked.c_str(), 0);
    ExpectRefused(RunVexor({locked}), "cannot read");
  }
}

TEST_F(VexorLoadTest, FilesThatAreNotCases) {
  ExpectRefused(RunVexor({File("notes.vsc", "These are notes, not a case.\n")}), "is not a case file");
  ExpectRefused(RunVexor({File("empty.vsc", "")}), "is not a case file");
  ExpectRefused(RunVexor({File("image.vsc", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'))}),
                "is not a case file");
}

TEST_F(VexorLoadTest, DamagedCaseFiles) {
  // The right stamp with nothing sound behind it, and XML that is no case definition.
  const RunResult binary =
      RunVexor({File("damaged.vsc", std::string("SimulationCase10") + std::string(40, '\x7f'))});
  EXPECT_EQ(binary.exit_code, kLoadError);
  EXPECT_EQ(Lines(binary.err), 1) << binary.err;
  const RunResult xml = RunVexor({File("other.xml", "<?xml version=\"1.0\"?>\n<Recipe><Step/></Recipe>\n")});
  EXPECT_EQ(xml.exit_code, kLoadError);
  EXPECT_EQ(Lines(xml.err), 1) << xml.err;
}

// ---------------------------------------------------------------- running a real case

// The bundled example, saved and written back, and opened again from what was written.
class VexorCaseRunTest : public VexorLoadTest {
 protected:
  static std::string Example() { return std::string(VEXOR_SOURCE_DIR) + "/examples/simple.xml"; }
  std::string Output(const std::string& name) {
    const std::string path = TempPath(name);
    std::remove(path.c_str());
    files_.push_back(path);
    return path;
  }
  // A run that solved: exit 0, nothing on standard error.
  static void ExpectSolved(const RunResult& r) {
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
};

TEST_F(VexorCaseRunTest, ExampleOpensSolvesAndListsItsFlowsheet) {
  ExpectSolved(RunVexor({Example()}));
  const RunResult listed = RunVexor({"--list", "Main", Example()});
  ExpectSolved(listed);
  EXPECT_EQ(listed.out.rfind("Main\n", 0), 0U) << listed.out;
}

TEST_F(VexorCaseRunTest, SavedCaseOpensAgain) {
  const std::string saved = Output("saved.vsc");
  ExpectSolved(RunVexor({"--save", saved, Example()}));
  ASSERT_TRUE(std::filesystem::is_regular_file(saved));
  const RunResult reopened = RunVexor({"--list", "Main", saved});
  ExpectSolved(reopened);
  EXPECT_EQ(reopened.out.rfind("Main\n", 0), 0U) << reopened.out;
}

TEST_F(VexorCaseRunTest, WrittenXmlCaseOpensAgain) {
  const std::string written = Output("written.xml");
  ExpectSolved(RunVexor({"--xml", written, Example()}));
  ASSERT_TRUE(std::filesystem::is_regular_file(written));
  EXPECT_NE(ReadAll(written).find("<CaseDefinition>"), std::string::npos);
  const RunResult reopened = RunVexor({"--list", "Main", written});
  ExpectSolved(reopened);
  EXPECT_EQ(reopened.out.rfind("Main\n", 0), 0U) << reopened.out;
}

}  // namespace
}  // namespace vexor::testing
