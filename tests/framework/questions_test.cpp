#include "framework/questions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/messages.h"

namespace vexor {
namespace {

class QuestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageText("DeleteSO?", "Delete %s?");
    SetMessageText("UnitOpMissingFeedStream", "%s has no feed stream (%d).");
    ResetDefaultAnswers();
    ClearShown();
    ClearViewRequests();
    ClearViewOutcomes();
  }
  void TearDown() override { ResetDefaultAnswers(); }
};

TEST_F(QuestionsTest, ErrorMsgFormatsTheKeysTextAndIsCollected) {
  ErrorMsg("UnitOpMissingFeedStream", "E-100", 2);
  ErrorMsgParam("NoSuchKey", "x");
  auto errors = ShownItems(ShownKind::kError);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].key, "UnitOpMissingFeedStream");
  EXPECT_EQ(errors[0].text, "E-100 has no feed stream (2).");
  EXPECT_EQ(errors[1].text, "NoSuchKey");
}

struct AnswerCase {
  const char* name;
  const char* key;
  int set_answer;  // 99: leave the table alone
  int fallback;    // 99: leave the fallback alone
  int expected;
};

class ResponseMsgTest : public QuestionsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ResponseMsgTest, AnswersFromTheTable) {
  const AnswerCase& c = GetParam();
  if (c.set_answer != 99) SetDefaultAnswer(c.key, c.set_answer);
  if (c.fallback != 99) SetFallbackAnswer(c.fallback);
  EXPECT_EQ(ResponseMsg(c.key, kResponseYesNo, "Feed"), c.expected);
  auto questions = ShownItems(ShownKind::kQuestion);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].key, c.key);
  EXPECT_EQ(questions[0].number, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResponseMsgTest,
    ::testing::Values(AnswerCase{"ShippedYes", "DeleteSO?", 99, 99, kAnswerYes},
                      AnswerCase{"UnlistedIsNo", "SwitchToSS", 99, 99, kAnswerNo},
                      AnswerCase{"Overridden", "DeleteSO?", kAnswerNo, 99, kAnswerNo},
                      AnswerCase{"Cancel", "DeletePFDs?", kAnswerCancel, 99, kAnswerCancel},
                      AnswerCase{"Fallback", "SwitchToSS", 99, kAnswerYes, kAnswerYes},
                      AnswerCase{"TableBeatsFallback", "DeleteSO?", kAnswerNo, kAnswerYes, kAnswerNo}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestionsTest, QuestionTextIsFormatted) {
  ResponseMsg("DeleteSO?", kResponseYesNo, "Feed");
  EXPECT_EQ(ShownItems(ShownKind::kQuestion).at(0).text, "Delete Feed?");
}

struct AnswerLineCase {
  const char* name;
  const char* content;
  int answer;  // of key "K" (99: absent)
  std::size_t errors;
};

class DefaultAnswersParseTest : public ::testing::TestWithParam<AnswerLineCase> {};

TEST_P(DefaultAnswersParseTest, Parses) {
  std::vector<std::pair<Text, int>> out;
  std::vector<Text> errors;
  ParseDefaultAnswers(GetParam().content, "a.txt", out, &errors);
  int answer = 99;
  for (auto& [k, v] : out) {
    if (k == "K") answer = v;
  }
  EXPECT_EQ(answer, GetParam().answer);
  EXPECT_EQ(errors.size(), GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultAnswersParseTest,
                         ::testing::Values(AnswerLineCase{"Yes", "K = yes\n", 1, 0},
                                           AnswerLineCase{"NoUpperCase", "K = NO\n", 0, 0},
                                           AnswerLineCase{"Cancel", "# c\nK=cancel\n", -1, 0},
                                           AnswerLineCase{"Number", "K = 6\n", 6, 0},
                                           AnswerLineCase{"NotWhole", "K = 1.5\n", 99, 1},
                                           AnswerLineCase{"Word", "K = sure\n", 99, 1},
                                           AnswerLineCase{"Huge", "K = 1e300\n", 99, 1},
                                           AnswerLineCase{"NoEquals", "K yes\n", 99, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestionsTest, StatusTracesAndViewsAreCollected) {
  UserStatusReport("Writing XML File Header...", 2);
  Trace("Column-BeginSoln T-100");
  TraceWarning("SOLVER ERR - x");
  RequestView("FEED", "View");
  SetViewOutcome("XMLImportExportView", 3);
  EXPECT_EQ(ViewBlocked("Case", "XMLImportExportView", 1), 3);
  EXPECT_EQ(ViewBlocked("Case", "SolverHackView", 1), 1);

  auto all = ShownItems();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[0].kind, ShownKind::kStatus);
  EXPECT_EQ(all[0].number, 2);
  EXPECT_EQ(all[1].kind, ShownKind::kTrace);
  EXPECT_EQ(all[2].kind, ShownKind::kWarning);
  EXPECT_EQ(all[2].text, "SOLVER ERR - x");

  auto views = ViewRequests();
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].object_name, "FEED");
  EXPECT_EQ(views[0].view_name, "View");
  EXPECT_FALSE(views[0].blocked);
  EXPECT_TRUE(views[1].blocked);
  EXPECT_EQ(views[2].view_name, "SolverHackView");
}

TEST_F(QuestionsTest, SinkSeesEveryItem) {
  std::vector<std::string> seen;
  SetShownSink([&](const ShownItem& item) { seen.push_back(item.text.str()); });
  ErrorMsg("NoSuchKey");
  Trace("t");
  SetShownSink(nullptr);
  Trace("after");
  EXPECT_EQ(seen, (std::vector<std::string>{"NoSuchKey", "t"}));
}

}  // namespace
}  // namespace vexor
