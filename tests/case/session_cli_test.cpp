#include "case/session_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/questions.h"

namespace vexor::testing {
namespace {

using Kind = VexorCommandLine::Action::Kind;

ParseOutcome Parse(const std::vector<std::string>& args, VexorCommandLine& line, std::string& message) {
  std::string usage;
  const ParseOutcome outcome = ParseVexorCommandLine(args, line, message, usage);
  EXPECT_NE(usage.find("Usage: vexor"), std::string::npos);
  return outcome;
}

TEST(VexorCommandLineTest, SpecificationsAndCommandsKeepTheirOrder) {
  VexorCommandLine line;
  std::string message;
  ASSERT_EQ(Parse({"--command", "Session: Hold", "--set", " Feed : Temperature.501 = 300 ", "case.vsc",
                   "--command", "Main: Create MaterialStream S 1", "--set", "Feed:Name.0=Hot feed=2"},
                  line, message),
            ParseOutcome::kRun)
      << message;
  EXPECT_EQ(line.case_path, "case.vsc");
  ASSERT_EQ(line.actions.size(), 4U);
  EXPECT_EQ(line.actions[0].kind, Kind::kCommand);
  EXPECT_EQ(line.actions[0].object, "Session");
  EXPECT_EQ(line.actions[0].argument, "Hold");
  EXPECT_EQ(line.actions[1].kind, Kind::kSet);
  EXPECT_EQ(line.actions[1].object, "Feed");
  EXPECT_EQ(line.actions[1].argument, ":Temperature.501");
  EXPECT_EQ(line.actions[1].value, "300");
  EXPECT_EQ(line.actions[2].argument, "Create MaterialStream S 1") << "the command keeps its inner blanks";
  EXPECT_EQ(line.actions[3].value, "Hot feed=2") << "the value runs from the first '='";
}

TEST(VexorCommandLineTest, OutputsAnswersAndTraces) {
  VexorCommandLine line;
  std::string message;
  ASSERT_EQ(Parse({"--list", "Feed", "--list", "Product", "--save", "out.vsc", "--xml", "out.xml", "--answer",
                   "SwitchToSS=YES", "--answer", "DeleteSO?=no", "--trace", "forget,calculate", "--trace",
                   "all", "case.xml"},
                  line, message),
            ParseOutcome::kRun)
      << message;
  EXPECT_EQ(line.lists, (std::vector<Text>{"Feed", "Product"}));
  EXPECT_EQ(line.save_path, "out.vsc");
  EXPECT_EQ(line.xml_path, "out.xml");
  ASSERT_EQ(line.answers.size(), 2U);
  EXPECT_EQ(line.answers[0].key, "SwitchToSS");
  EXPECT_EQ(line.answers[0].answer, kAnswerYes);
  EXPECT_EQ(line.answers[1].answer, kAnswerNo);
  EXPECT_EQ(line.trace_flags, (std::vector<Text>{"forget", "calculate", "all"}));
  EXPECT_TRUE(line.actions.empty());
}

TEST(VexorCommandLineTest, VersionAndSelfCheckNeedNoCase) {
  VexorCommandLine line;
  std::string message;
  EXPECT_EQ(Parse({"--version"}, line, message), ParseOutcome::kRun);
  EXPECT_TRUE(line.version);
  EXPECT_EQ(Parse({"--self-check"}, line, message), ParseOutcome::kRun);
  EXPECT_TRUE(line.self_check);
  EXPECT_FALSE(line.version) << "a second parse starts afresh";
  EXPECT_EQ(Parse({"--help"}, line, message), ParseOutcome::kHelp);
  EXPECT_NE(message.find("--answer"), std::string::npos);
}

struct BadLineCase {
  const char* name;
  std::vector<std::string> args;
  const char* fragment;
};

class VexorBadCommandLineTest : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(VexorBadCommandLineTest, RefusedWithOneLine) {
  VexorCommandLine line;
  std::string message;
  EXPECT_EQ(Parse(GetParam().args, line, message), ParseOutcome::kError);
  EXPECT_NE(message.find(GetParam().fragment), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, VexorBadCommandLineTest,
    ::testing::Values(BadLineCase{"NoCase", {}, "a case file is required"},
                      BadLineCase{"OnlyActions", {"--set", "A:B=1"}, "a case file is required"},
                      BadLineCase{"SetWithoutColon", {"--set", "A=1", "c"}, "OBJECT:VARIABLE=VALUE"},
                      BadLineCase{"SetColonAfterEquals", {"--set", "A=x:y", "c"}, "OBJECT:VARIABLE=VALUE"},
                      BadLineCase{"SetEmptyObject", {"--set", ":T.501=1", "c"}, "OBJECT:VARIABLE=VALUE"},
                      BadLineCase{"SetEmptyVariable", {"--set", "A:=1", "c"}, "OBJECT:VARIABLE=VALUE"},
                      BadLineCase{"CommandEmpty", {"--command", "A:  ", "c"}, "OBJECT: COMMAND"},
                      BadLineCase{"AnswerWithoutKey", {"--answer", "=yes", "c"}, "KEY=yes or KEY=no"},
                      BadLineCase{"AnswerNumber", {"--answer", "K=1", "c"}, "KEY=yes or KEY=no"},
                      BadLineCase{"TraceUnknown", {"--trace", "forget,,calc", "c"}, "--trace"},
                      BadLineCase{"EmptyList", {"--list", "", "c"}, "--list"},
                      BadLineCase{"UnknownOption", {"-x", "c"}, "-x"},
                      BadLineCase{"SecondCase", {"a", "b"}, "b"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing
