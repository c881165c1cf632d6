#include "case/session_cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>

#include "case/case_file.h"
#include "case/session.h"
#include "case/session_case_access.h"
#include "case/simulation_case.h"
#include "case/xml_case.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/questions.h"
#include "framework/tasks.h"
#include "framework/trace.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

const std::vector<TraceFlagName> kTraceFlags = {
    {"calculate", 190},     {"push-forget", 191}, {"push-calculate", 192}, {"pop-forget", 193},
    {"pop-calculate", 194}, {"all-done", 195},    {"forget", 197},         {"solve-time", 188},
};

Text Trimmed(std::string_view text) {
  Text t(text);
  t.TrimEndsOfWhitespace();
  return t;
}

// "OBJECT:VARIABLE=VALUE" into its three parts; false with `error` set when the form is wrong.
bool SplitSet(const std::string& text, VexorCommandLine::Action& action, std::string& error) {
  const std::size_t equals = text.find('=');
  const std::size_t colon = text.find(':');
  if (equals == std::string::npos || colon == std::string::npos || colon > equals) {
    error = "--set needs OBJECT:VARIABLE=VALUE, got \"" + text + "\"";
    return false;
  }
  action.kind = VexorCommandLine::Action::Kind::kSet;
  action.object = Trimmed(std::string_view(text).substr(0, colon));
  action.argument = Text(":") + Trimmed(std::string_view(text).substr(colon + 1, equals - colon - 1)).str();
  action.value = Trimmed(std::string_view(text).substr(equals + 1));
  if (action.object.IsEmpty() || action.argument == ":" || action.value.IsEmpty()) {
    error = "--set needs OBJECT:VARIABLE=VALUE, got \"" + text + "\"";
    return false;
  }
  return true;
}

// "OBJECT: COMMAND" into its two parts.
bool SplitCommand(const std::string& text, VexorCommandLine::Action& action, std::string& error) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    error = "--command needs \"OBJECT: COMMAND\", got \"" + text + "\"";
    return false;
  }
  action.kind = VexorCommandLine::Action::Kind::kCommand;
  action.object = Trimmed(std::string_view(text).substr(0, colon));
  action.argument = Trimmed(std::string_view(text).substr(colon + 1));
  if (action.object.IsEmpty() || action.argument.IsEmpty()) {
    error = "--command needs \"OBJECT: COMMAND\", got \"" + text + "\"";
    return false;
  }
  return true;
}

bool SplitAnswer(const std::string& text, VexorCommandLine::Answer& answer, std::string& error) {
  const std::size_t equals = text.find('=');
  if (equals != std::string::npos) {
    answer.key = Trimmed(std::string_view(text).substr(0, equals));
    const Text value = Trimmed(std::string_view(text).substr(equals + 1));
    if (!answer.key.IsEmpty() && (value.EqualsNoCase("yes") || value.EqualsNoCase("no"))) {
      answer.answer = value.EqualsNoCase("yes") ? kAnswerYes : kAnswerNo;
      return true;
    }
  }
  error = "--answer needs KEY=yes or KEY=no, got \"" + text + "\"";
  return false;
}

bool CheckTraceFlag(const std::string& name, std::string& error) {
  if (name == "all") return true;
  for (const TraceFlagName& flag : kTraceFlags) {
    if (name == flag.name) return true;
  }
  error = "--trace does not know \"" + name + "\"";
  return false;
}

// The first line of a CLI11 message (its texts may run over several lines).
std::string FirstLine(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

const std::vector<TraceFlagName>& VexorTraceFlags() { return kTraceFlags; }

ParseOutcome ParseVexorCommandLine(const std::vector<std::string>& args, VexorCommandLine& line,
                                   std::string& message, std::string& usage) {
  line = VexorCommandLine();
  message.clear();
  CLI::App app{"vexor: opens a case, applies specifications and commands, solves and reports", "vexor"};
  std::string case_path;
  std::vector<std::string> sets, commands, lists, answers, traces;
  std::string save_path, xml_path;
  app.add_option("CASE", case_path, "Case file to open (XML case definition or binary case file)");
  CLI::Option* set_option =
      app.add_option("--set", sets,
                     "Specify a variable: OBJECT:VARIABLE=VALUE (e.g. Feed:Temperature.501=300)")
          ->allow_extra_args(false)
          ->type_name("SPEC");
  CLI::Option* command_option =
      app.add_option("--command", commands, "Send a command to an object: \"OBJECT: COMMAND\"")
          ->allow_extra_args(false)
          ->type_name("CMD");
  app.add_option("--list", lists, "List the variables of the named object (default: a table of every stream)")
      ->allow_extra_args(false)
      ->type_name("NAME");
  app.add_option("--save", save_path, "Save the case as a binary case file")->type_name("FILE");
  app.add_option("--xml", xml_path, "Write the case as an XML case definition")->type_name("FILE");
  app.add_option("--answer", answers, "Answer a question: KEY=yes|no")
      ->allow_extra_args(false)
      ->type_name("KEY=ANSWER");
  app.add_option("--trace", traces,
                 "Solver trace: all, calculate, forget, push-forget, push-calculate, "
                 "pop-forget, pop-calculate, all-done, solve-time (comma-separated)")
      ->allow_extra_args(false)
      ->delimiter(',')
      ->type_name("FLAGS");
  app.add_flag("--version", line.version, "Print the engine version");
  app.add_flag("--self-check", line.self_check, "Print what the engine registered");
  usage = app.help();

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    message = usage;
    return ParseOutcome::kHelp;
  } catch (const CLI::CallForAllHelp&) {
    message = usage;
    return ParseOutcome::kHelp;
  } catch (const CLI::ParseError& e) {
    message = FirstLine(e.what());
    return ParseOutcome::kError;
  } catch (const std::exception& e) {
    message = FirstLine(e.what());
    return ParseOutcome::kError;
  }

  // Specifications and commands keep the order in which they were given.
  std::size_t next_set = 0;
  std::size_t next_command = 0;
  for (const CLI::Option* option : app.parse_order()) {
    VexorCommandLine::Action action{};
    if (option == set_option && next_set < sets.size()) {
      if (!SplitSet(sets[next_set++], action, message)) return ParseOutcome::kError;
      line.actions.push_back(action);
    } else if (option == command_option && next_command < commands.size()) {
      if (!SplitCommand(commands[next_command++], action, message)) return ParseOutcome::kError;
      line.actions.push_back(action);
    }
  }
  for (const std::string& answer_text : answers) {
    VexorCommandLine::Answer answer{};
    if (!SplitAnswer(answer_text, answer, message)) return ParseOutcome::kError;
    line.answers.push_back(answer);
  }
  for (const std::string& trace : traces) {
    if (!CheckTraceFlag(trace, message)) return ParseOutcome::kError;
    line.trace_flags.emplace_back(trace);
  }
  for (const std::string& list : lists) {
    if (list.empty()) {
      message = "--list needs an object name";
      return ParseOutcome::kError;
    }
    line.lists.emplace_back(list);
  }
  line.case_path = case_path;
  line.save_path = save_path;
  line.xml_path = xml_path;
  if (line.case_path.IsEmpty() && !line.version && !line.self_check) {
    message = "a case file is required";
    return ParseOutcome::kError;
  }
  return ParseOutcome::kRun;
}

namespace {

// Prints what the engine shows while the host runs: errors always, the solver's status line on a
// terminal only, warnings, traces and answered questions with --trace.
class ShownPrinter;
ShownPrinter* g_active_printer = nullptr;

class ShownPrinter {
 public:
  ShownPrinter(std::FILE* err, bool verbose)
      : err_(err), verbose_(verbose), terminal_(isatty(fileno(err)) != 0) {
    SetShownSink([this](const ShownItem& item) { Print(item); });
    g_active_printer = this;
  }
  ~ShownPrinter() {
    SetShownSink(nullptr);
    EndStatusLine();
    g_active_printer = nullptr;
  }
  ShownPrinter(const ShownPrinter&) = delete;
  ShownPrinter& operator=(const ShownPrinter&) = delete;

  void EndStatusLine() {
    if (status_shown_) std::fputc('\n', err_);
    status_shown_ = false;
  }

 private:
  void Print(const ShownItem& item) {
    switch (item.kind) {
      case ShownKind::kStatus:
        if (terminal_) {
          // An empty status clears the line.
          std::fprintf(err_, "\r%s\033[K", item.text.c_str());
          std::fflush(err_);
          status_shown_ = !item.text.IsEmpty();
        }
        return;
      case ShownKind::kError:
        EndStatusLine();
        std::fprintf(err_, "vexor: %s\n", item.text.c_str());
        return;
      case ShownKind::kWarning:
      case ShownKind::kTrace:
        if (verbose_) {
          EndStatusLine();
          std::fprintf(err_, "vexor: trace: %s\n", item.text.c_str());
        }
        return;
      case ShownKind::kQuestion:
        if (verbose_) {
          EndStatusLine();
          std::fprintf(err_, "vexor: question %s answered %d\n", item.key.c_str(), item.number);
        }
        return;
      case ShownKind::kView:
        return;
    }
  }

  std::FILE* err_;
  bool verbose_;
  bool terminal_;
  bool status_shown_ = false;
};

// One error line of the host, after the status line has been ended.
template <typename... Args>
void PrintError(std::FILE* err, const char* format, const Args&... args) {
  if (g_active_printer != nullptr) g_active_printer->EndStatusLine();
  std::fprintf(err, "vexor: %s\n", FormattedText(format, args...).c_str());
}

Text FormatValue(double value) {
  if (IsEmpty(value)) return "<empty>";
  return FormattedText("%.6g", value);
}

// The listing of one object: its name, then one line per variable.
void PrintObject(std::FILE* out, Viewable& object) {
  std::fprintf(out, "%s\n", object.GetName().c_str());
  for (const ListedVariable& variable : ListObjectVariables(object)) {
    std::fprintf(out, "  %-24s %s\n", variable.label.c_str(), FormatValue(variable.value).c_str());
  }
}

// Every stream as a column, every variable any stream lists as a row.
void PrintStreamTable(std::FILE* out, const std::vector<FlowSheetObject*>& streams) {
  if (streams.empty()) return;
  std::vector<Text> rows;
  std::vector<std::map<std::string, Text>> cells(streams.size());
  for (std::size_t s = 0; s < streams.size(); ++s) {
    for (const ListedVariable& variable : ListObjectVariables(*streams[s])) {
      if (std::find(rows.begin(), rows.end(), variable.label) == rows.end()) rows.push_back(variable.label);
      cells[s][variable.label.str()] = FormatValue(variable.value);
    }
  }
  std::size_t label_width = 6;  // "Stream"
  for (const Text& row : rows) label_width = std::max(label_width, row.Length());
  std::vector<std::size_t> widths(streams.size());
  for (std::size_t s = 0; s < streams.size(); ++s) {
    widths[s] = streams[s]->GetName().Length();
    for (const auto& [label, text] : cells[s]) widths[s] = std::max(widths[s], text.Length());
  }
  std::fprintf(out, "%-*s", static_cast<int>(label_width), "Stream");
  for (std::size_t s = 0; s < streams.size(); ++s) {
    std::fprintf(out, "  %*s", static_cast<int>(widths[s]), streams[s]->GetName().c_str());
  }
  std::fputc('\n', out);
  for (const Text& row : rows) {
    std::fprintf(out, "%-*s", static_cast<int>(label_width), row.c_str());
    for (std::size_t s = 0; s < streams.size(); ++s) {
      auto it = cells[s].find(row.str());
      std::fprintf(out, "  %*s", static_cast<int>(widths[s]), it == cells[s].end() ? "" : it->second.c_str());
    }
    std::fputc('\n', out);
  }
}

// The object an action names: an object of the case, else the case or the session by those words.
Viewable* ResolveObject(OrvanelSession& session, SimulationCase& sim_case, const Text& name) {
  if (Viewable* object = FindCaseObject(sim_case, name)) return object;
  if (name.EqualsNoCase("Case")) return &sim_case;
  if (name.EqualsNoCase("Session")) return &session;
  return nullptr;
}

bool ApplyAction(OrvanelSession& session, SimulationCase& sim_case, const VexorCommandLine::Action& action,
                 std::FILE* err) {
  Viewable* object = ResolveObject(session, sim_case, action.object);
  if (object == nullptr) {
    PrintError(err, "no object named %s in the case", action.object);
    return false;
  }
  if (action.kind == VexorCommandLine::Action::Kind::kCommand) {
    if (!object->Message(action.argument)) {
      PrintError(err, "%s did not accept the command \"%s\"", action.object, action.argument);
      return false;
    }
    return true;
  }
  VarDescription desc;
  if (!desc.Parse(action.argument.str())) {
    PrintError(err, "bad variable %s: %s", action.argument.SubText(1), desc.ParseError());
    return false;
  }
  if (action.value.IsNumber()) {
    object->Specify(desc, action.value.MakeReal());
  } else {
    object->SpecifyText(desc, action.value);
  }
  return true;
}

void SetTraceFlags(OrvanelSession& session, const std::vector<Text>& names) {
  for (const Text& name : names) {
    for (const TraceFlagName& flag : kTraceFlags) {
      if (name == "all" || name == flag.name)
        session.Specify(VarDescription(kVarBoolean, flag.session_variable), 1.0);
    }
  }
}

}  // namespace

int RunVexorOnCase(OrvanelSession& session, SimulationCase& sim_case, const VexorCommandLine& line,
                   std::FILE* out, std::FILE* err) {
  std::map<const FlowSheetSolver*, int> inconsistencies_before;
  for (const FlowSheetSolver* solver : sim_case.Solvers())
    inconsistencies_before[solver] = solver->InconsistencyCount();

  // One specification bracket: the case solves once, when the bracket ends.
  sim_case.StartSpec();
  for (const VexorCommandLine::Action& action : line.actions) {
    if (!ApplyAction(session, sim_case, action, err)) return kExitSpecificationError;
  }
  sim_case.EndSpec();
  sim_case.WaitForSolveToFinish(SimulationCase::kNoTimeLimit);
  if (g_active_printer != nullptr) g_active_printer->EndStatusLine();

  int result = kExitSolved;
  for (const FlowSheetSolver* solver : sim_case.Solvers()) {
    if (solver->InconsistencyCount() > inconsistencies_before[solver]) result = kExitInconsistency;
  }
  if (result == kExitSolved) {
    for (const FlowSheetSolver* solver : sim_case.Solvers()) {
      if (solver->NeedsToRun()) result = kExitNotCompleted;
    }
  }

  int output_result = kExitSolved;
  if (line.lists.empty()) {
    PrintStreamTable(out, CaseStreams(sim_case));
  } else {
    for (const Text& name : line.lists) {
      Viewable* object = ResolveObject(session, sim_case, name);
      if (object == nullptr) {
        PrintError(err, "no object named %s in the case", name);
        if (output_result == kExitSolved) output_result = kExitSpecificationError;
        continue;
      }
      PrintObject(out, *object);
    }
  }
  std::fflush(out);
  Text error;
  if (!line.save_path.IsEmpty() && !SaveCaseFile(sim_case, line.save_path, error)) {
    PrintError(err, "%s", error);
    output_result = kExitOutputError;
  }
  if (!line.xml_path.IsEmpty() && !WriteXmlCase(sim_case, line.xml_path, error)) {
    PrintError(err, "%s", error);
    output_result = kExitOutputError;
  }
  return output_result != kExitSolved ? output_result : result;
}

int RunVexor(const VexorCommandLine& line, std::FILE* out, std::FILE* err) {
  ShownPrinter printer(err, !line.trace_flags.empty());
  for (const VexorCommandLine::Answer& answer : line.answers)
    SetDefaultAnswer(answer.key.str(), answer.answer);

  OrvanelSession session;
  SetTraceFlags(session, line.trace_flags);
  Text error;
  SimulationCase* sim_case = session.OpenCase(line.case_path, error);
  if (sim_case == nullptr) {
    PrintError(err, "%s", error);
    return kExitLoadError;
  }
  return RunVexorOnCase(session, *sim_case, line, out, err);
}

}  // namespace vexor
