#include "framework/questions.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "framework/paths.h"

namespace vexor {

namespace {

struct QuestionState {
  std::mutex mutex;
  bool loaded = false;
  std::map<std::string, int, std::less<>> file_answers;
  std::map<std::string, int, std::less<>> answers;
  int fallback = kAnswerNo;
  std::map<std::string, int, std::less<>> view_outcomes;
  std::vector<ViewRequest> views;
};

QuestionState& State() {
  static QuestionState state;
  return state;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads data/messages/default-answers.txt once; the caller holds the mutex. Returns the errors to trace.
std::vector<Text> EnsureLoaded(QuestionState& s) {
  std::vector<Text> errors;
  if (s.loaded) return errors;
  s.loaded = true;
  Text path = DataPath("messages/default-answers.txt");
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) return errors;  // no table: every question gets the fallback answer
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::vector<std::pair<Text, int>> entries;
  ParseDefaultAnswers(buffer.str(), path.str(), entries, &errors);
  for (auto& [key, answer] : entries) s.file_answers.emplace(key.str(), answer);
  s.answers = s.file_answers;
  return errors;
}

void TraceErrors(const std::vector<Text>& errors) {
  for (const Text& e : errors) TraceWarning("Default answers: " + e.str());
}

Text FormatKey(std::string_view key, std::span<const FormatArg> args) {
  return Text(FormatTextV(FindString(key).str(), args));
}

}  // namespace

std::size_t ParseDefaultAnswers(std::string_view content, std::string_view source,
                                std::vector<std::pair<Text, int>>& out, std::vector<Text>* errors) {
  std::size_t good = 0;
  std::size_t line_number = 0;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = Trim(content.substr(pos, end - pos));
    pos = end + 1;
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    auto report = [&](const std::string& reason) {
      if (errors) {
        errors->push_back(Text(std::string(source) + ":" + std::to_string(line_number) + ": " + reason));
      }
    };
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      report("expected \"Key = yes|no|cancel|<number>\"");
      continue;
    }
    std::string_view key = Trim(line.substr(0, eq));
    Text value(Trim(line.substr(eq + 1)));
    if (key.empty() || key.size() > kMaxMessageKeyLength ||
        key.find_first_of(" \t") != std::string_view::npos) {
      report("bad key");
      continue;
    }
    int answer = 0;
    if (value.EqualsNoCase("yes")) {
      answer = kAnswerYes;
    } else if (value.EqualsNoCase("no")) {
      answer = kAnswerNo;
    } else if (value.EqualsNoCase("cancel")) {
      answer = kAnswerCancel;
    } else {
      double v = value.IsNumber() ? value.MakeReal() : 0.5;
      bool whole = v >= -1000000.0 && v <= 1000000.0 && v == static_cast<double>(static_cast<int>(v));
      if (!whole) {
        report("the answer \"" + value.str() + "\" is not yes, no, cancel or a whole number");
        continue;
      }
      answer = static_cast<int>(v);
    }
    out.emplace_back(Text(key), answer);
    ++good;
  }
  return good;
}

void ErrorMsgV(std::string_view key, std::span<const FormatArg> args) {
  RecordShown({ShownKind::kError, Text(key), FormatKey(key, args), 0});
}

int ResponseMsgV(std::string_view key, int kind, std::span<const FormatArg> args) {
  Text text = FormatKey(key, args);
  int answer = DefaultAnswer(key);
  RecordShown({ShownKind::kQuestion, Text(key), text, answer});
  return answer;
}

void SetDefaultAnswer(std::string_view key, int answer) {
  QuestionState& s = State();
  std::vector<Text> errors;
  {
    std::lock_guard lock(s.mutex);
    errors = EnsureLoaded(s);
    s.answers.insert_or_assign(std::string(key), answer);
  }
  TraceErrors(errors);
}

void RemoveDefaultAnswer(std::string_view key) {
  QuestionState& s = State();
  std::vector<Text> errors;
  {
    std::lock_guard lock(s.mutex);
    errors = EnsureLoaded(s);
    auto it = s.answers.find(key);
    if (it != s.answers.end()) s.answers.erase(it);
  }
  TraceErrors(errors);
}

void ResetDefaultAnswers() {
  QuestionState& s = State();
  std::vector<Text> errors;
  {
    std::lock_guard lock(s.mutex);
    errors = EnsureLoaded(s);
    s.answers = s.file_answers;
    s.fallback = kAnswerNo;
  }
  TraceErrors(errors);
}

int DefaultAnswer(std::string_view key) {
  QuestionState& s = State();
  std::vector<Text> errors;
  int answer = kAnswerNo;
  {
    std::lock_guard lock(s.mutex);
    errors = EnsureLoaded(s);
    auto it = s.answers.find(key);
    answer = it == s.answers.end() ? s.fallback : it->second;
  }
  TraceErrors(errors);
  return answer;
}

void SetFallbackAnswer(int answer) {
  QuestionState& s = State();
  std::lock_guard lock(s.mutex);
  s.fallback = answer;
}

void UserStatusReport(std::string_view text, int slot) {
  RecordShown({ShownKind::kStatus, Text(), Text(text), slot});
}

void RequestView(std::string_view object_name, std::string_view view_name) {
  {
    QuestionState& s = State();
    std::lock_guard lock(s.mutex);
    s.views.push_back({Text(object_name), Text(view_name), false});
  }
  RecordShown({ShownKind::kView, Text(view_name), Text(object_name), 0});
}

int ViewBlocked(std::string_view object_name, std::string_view view_name, int default_outcome) {
  int outcome = default_outcome;
  {
    QuestionState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.view_outcomes.find(view_name);
    if (it != s.view_outcomes.end()) outcome = it->second;
    s.views.push_back({Text(object_name), Text(view_name), true});
  }
  RecordShown({ShownKind::kView, Text(view_name), Text(object_name), outcome});
  return outcome;
}

void SetViewOutcome(std::string_view view_name, int outcome) {
  QuestionState& s = State();
  std::lock_guard lock(s.mutex);
  s.view_outcomes.insert_or_assign(std::string(view_name), outcome);
}

void ClearViewOutcomes() {
  QuestionState& s = State();
  std::lock_guard lock(s.mutex);
  s.view_outcomes.clear();
}

std::vector<ViewRequest> ViewRequests() {
  QuestionState& s = State();
  std::lock_guard lock(s.mutex);
  return s.views;
}

void ClearViewRequests() {
  QuestionState& s = State();
  std::lock_guard lock(s.mutex);
  s.views.clear();
}

}  // namespace vexor
