#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "framework/messages.h"
#include "framework/text.h"
#include "framework/trace.h"

namespace vexor {

// Answers of a question (ResponseMsg).
inline constexpr int kAnswerCancel = -1;
inline constexpr int kAnswerNo = 0;
inline constexpr int kAnswerYes = 1;

// The usual button set of a yes/no question.
inline constexpr int kResponseYesNo = 2;

// Shows the error box: the message text of `key` formatted with the arguments. Collected as kError.
void ErrorMsgV(std::string_view key, std::span<const FormatArg> args);
template <typename... Args>
void ErrorMsg(std::string_view key, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    ErrorMsgV(key, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    ErrorMsgV(key, list);
  }
}
// The error box with one parameter.
inline void ErrorMsgParam(std::string_view key, const FormatArg& param) { ErrorMsgV(key, {&param, 1}); }

// Asks a question without a screen: the answer is the default answer for the key (see SetDefaultAnswer),
// else the fallback answer (kAnswerNo unless changed). `kind` is the button set (kResponseYesNo, ...).
// The question (its formatted text) and the answer are collected as kQuestion.
int ResponseMsgV(std::string_view key, int kind, std::span<const FormatArg> args);
template <typename... Args>
int ResponseMsg(std::string_view key, int kind = kResponseYesNo, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return ResponseMsgV(key, kind, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return ResponseMsgV(key, kind, list);
  }
}

// The table of default answers per message key. It starts from data/messages/default-answers.txt (read
// on first use); the host and tests override entries. ResetDefaultAnswers goes back to the file's table.
void SetDefaultAnswer(std::string_view key, int answer);
void RemoveDefaultAnswer(std::string_view key);
void ResetDefaultAnswers();
int DefaultAnswer(std::string_view key);
void SetFallbackAnswer(int answer);

// Parses a table of default answers ("Key = yes|no|cancel|<whole number>" lines, "#" comments) into
// `out`; bad lines are described in `errors` and skipped. Returns the number of good entries.
std::size_t ParseDefaultAnswers(std::string_view content, std::string_view source,
                                std::vector<std::pair<Text, int>>& out, std::vector<Text>* errors);

// Puts a text in the status bar slot (slot 2 is the usual one). Collected as kStatus.
void UserStatusReport(std::string_view text, int slot = 2);

// A view request: recorded (kView, outcome 0), nothing opens.
void RequestView(std::string_view object_name, std::string_view view_name);

// A blocking view: recorded, and returns at once with its outcome: the outcome set for the view name
// (SetViewOutcome), else `default_outcome`.
int ViewBlocked(std::string_view object_name, std::string_view view_name, int default_outcome = 0);
void SetViewOutcome(std::string_view view_name, int outcome);
void ClearViewOutcomes();

struct ViewRequest {
  Text object_name;
  Text view_name;
  bool blocked;
};
// Every view asked for since the last ClearViewRequests (oldest first).
std::vector<ViewRequest> ViewRequests();
void ClearViewRequests();

}  // namespace vexor
