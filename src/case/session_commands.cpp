// The session's text commands and its hidden text field.
//
// Commands (the first word, compared without regard to case; the rest is the argument):
//   ""                          nothing
//   OpenDocAndPlayWithSolver N  asks "SolverHackView" for the settings pairs, opens N, applies them
//   OpenDocAndKillPFD N         asks which PFD data to drop, opens N with that PFD-deletion mode
//   OpenTemplateFS, OpenMenuVFL, OpenColumnFS, OpenFS EXT   open by extension (no dialog: nothing opens)
//   Hold, Go, Stop              relayed to the solver of every flowsheet of the active case; Go then solves
//   TrashCalcBys                erases every calculated value of the active case, then PushEverything
//   PushEverything              queues every solvable object of the active case, then solves
//   Bucky                       the splash screen when the case holds a material stream "Bucky"
//   OpenClosePalette            (no PFD here: goes to the base), CloseOtherPalettes
//   LinkCaseToDPE, LinkCaseToAnalyzer, DisplayTrainingPage, DisplaySupportPage: the external components
//                               are not installed; the commands answer false
// Anything else goes to the base session.

#include <cctype>

#include "case/session.h"
#include "case/session_case_access.h"
#include "case/simulation_case.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/messages.h"
#include "framework/name_compare.h"
#include "framework/questions.h"
#include "framework/settings.h"

namespace vexor {

namespace {

// Names the solvable object's forced erase, which its walks apply to every process variable.
class ForcedEraseAccess : public SolvableObject {
 public:
  static VariableFunct Funct() { return &ForcedEraseAccess::ForcedErase; }
};

// The settings that hold the five access codes of the hidden text field.
constexpr const char* kAccessCodeKeys[5] = {"SessionAccessCode1", "SessionAccessCode2", "SessionAccessCode3",
                                            "SessionAccessCode4", "SessionAccessCode5"};

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Compares without regard to letter case, in a time that does not depend on where the texts differ. An
// empty code (unset setting) matches nothing.
bool CodeMatches(std::string_view entered, std::string_view code) {
  if (code.empty() || entered.size() != code.size()) return false;
  const std::string a = Lowered(entered);
  const std::string b = Lowered(code);
  volatile unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    difference = static_cast<unsigned char>(difference | (a[i] ^ b[i]));
  return difference == 0;
}

// The developer views that the first two codes open.
constexpr const char* kFirstDeveloperView = "SessionDeveloperView1";
constexpr const char* kSecondDeveloperView = "SessionDeveloperView2";

}  // namespace

bool OrvanelSession::Message(const Text& command) {
  Text argument = command;
  const Text word = argument.Token();
  const std::string_view w = word.str();
  auto is = [w](std::string_view name) { return SameNameNoCase(w, name); };

  if (word.IsEmpty()) return true;
  if (is("OpenDocAndPlayWithSolver")) return OpenDocAndPlayWithSolver(argument);
  if (is("OpenDocAndKillPFD")) return OpenDocAndKillPFD(argument);
  if (is("OpenTemplateFS")) return OpenWithExtension("tpl");
  if (is("OpenMenuVFL")) return OpenWithExtension("vfl");
  if (is("OpenColumnFS")) return OpenWithExtension("col");
  if (is("OpenFS")) return OpenWithExtension(argument);
  if (is("Hold") || is("Go") || is("Stop")) return RelayToSolvers(word);
  if (is("TrashCalcBys")) {
    TrashCalcBys();
    return true;
  }
  if (is("PushEverything")) {
    PushEverything();
    return true;
  }
  if (is("Bucky")) {
    if (SimulationCase* active = ActiveCase()) {
      FlowSheet* main = active->MainFlowSheet();
      if (main != nullptr && main->FindFlowObj("MaterialStreamObject", "Bucky", false) != nullptr) {
        View("SplashScreen");
      }
    }
    return true;
  }
  // There is no PFD here: the palette command goes to the base.
  if (is("OpenClosePalette")) return Session::Message(command);
  // No palette is ever open without a screen.
  if (is("CloseOtherPalettes")) return true;
  // The external cost tool's link components are not installed.
  if (is("LinkCaseToDPE") || is("LinkCaseToAnalyzer")) return false;
  if (is("DisplayTrainingPage") || is("DisplaySupportPage")) {
    ErrorMsg("TrainingComponentNotInstalled");
    return false;
  }
  return Session::Message(command);
}

bool OrvanelSession::RelayToSolvers(const Text& command_word) {
  SimulationCase* active = ActiveCase();
  if (active == nullptr) return true;
  const Text word = SameNameNoCase(command_word.str(), "Hold")   ? Text("Hold")
                    : SameNameNoCase(command_word.str(), "Stop") ? Text("Stop")
                                                                 : Text("Go");
  for (FlowSheet* flowsheet : active->FlowSheets()) {
    if (FlowSheetSolver* solver = flowsheet->GetSolver()) solver->Message(word);
  }
  if (word == "Go") {
    if (FlowSheet* main = active->MainFlowSheet()) {
      if (FlowSheetSolver* solver = main->GetSolver()) solver->SolveTask();
    }
  }
  return true;
}

void OrvanelSession::PushEverything() {
  SimulationCase* active = ActiveCase();
  if (active == nullptr) return;
  for (SolvableObject* object : CaseSolvableObjects(*active)) object->HasBeenModified(true, true);
  if (FlowSheet* main = active->MainFlowSheet()) {
    if (FlowSheetSolver* solver = main->GetSolver()) solver->SolveTask();
  }
}

void OrvanelSession::TrashCalcBys() {
  SimulationCase* active = ActiveCase();
  if (active == nullptr) return;
  for (SolvableObject* object : CaseSolvableObjects(*active))
    object->ApplyToVariables(ForcedEraseAccess::Funct());
  PushEverything();
}

bool OrvanelSession::OpenWithExtension(const Text& extension) {
  if (!CheckCmdProtection("cpOpenDocument", false)) return false;
  // Without a name the user would pick one in a dialog; there is none, so nothing opens.
  return OpenDocument(Text(), extension, true, 2) != nullptr;
}

bool OrvanelSession::OpenDocAndPlayWithSolver(const Text& name) {
  // The view fills the settings pairs; without a screen it closes at once and leaves them as they are.
  ViewBlocked("SolverHackView");
  Viewable* document = OpenDocument(name, "sim", true, 2);
  SimulationCase* opened = document != nullptr && document->IsA(&SimulationCase::Type())
                               ? static_cast<SimulationCase*>(document)
                               : nullptr;
  if (opened != nullptr && second_setting_) TrashCalcBys();
  // The case's solver-play flag and calculated-by-erased mark have no place in the case yet; the solve mode
  // of the session switches carries the "push nothing" choice to the solvers meanwhile.
  first_setting_ = false;
  second_setting_ = false;
  first_int_setting_ = 0;
  second_int_setting_ = 0;
  FlowSheetSolver::SessionSwitches().open_mode = 0;
  FlowSheetSolver::SessionSwitches().solve_mode = 0;
  if (opened != nullptr) {
    if (FlowSheet* main = opened->MainFlowSheet()) {
      if (FlowSheetSolver* solver = main->GetSolver()) solver->SolveTask();
    }
  }
  return document != nullptr;
}

bool OrvanelSession::OpenDocAndKillPFD(const Text& name) {
  if (!CheckCmdProtection("cpOpenDocument", false)) return false;
  constexpr int kQuestionFlags = 6;
  SetPFDDeletionMode(0);
  int mode = 0;
  const int first = ResponseMsg("DeletePFDTagsOnly?", kQuestionFlags);
  if (first == kAnswerCancel) return true;
  if (first == kAnswerYes) {
    mode = 1;
  } else {
    const int second = ResponseMsg("DeletePFDs?", kQuestionFlags);
    if (second == kAnswerCancel) return true;
    mode = second == kAnswerYes ? 2 : 3;
  }
  SetPFDDeletionMode(mode);
  const bool opened = OpenDocument(name, "sim", true, 2) != nullptr;
  SetPFDDeletionMode(0);
  return opened;
}

// ---- the hidden text field

void OrvanelSession::SpecifyText(const VarDescription& desc, const Text& text) {
  if (!desc.HasObjectPart() && desc.VariableIs("SecretText") && desc.Number() == 199) {
    // The entered text is neither recorded nor traced.
    AcceptAccessCode(text);
    return;
  }
  Session::SpecifyText(desc, text);
}

void OrvanelSession::AcceptAccessCode(const Text& text) {
  int matched = -1;
  for (int i = 0; i < 5; ++i) {
    if (CodeMatches(text.str(), GetConfigString(kAccessCodeKeys[i]).str())) {
      matched = i;
      break;
    }
  }
  switch (matched) {
    case 0:
      View(kSecondDeveloperView);
      break;
    case 1:
      View(kFirstDeveloperView);
      break;
    case 2:
      flag_189_ = true;
      break;
    case 3:
      flag_187_ = true;
      break;
    case 4:
      ErrorMsg("SecretTxt01");
      SetKeepBuiltInPropertyPackages(true);
      break;
    default:
      break;
  }
}

}  // namespace vexor
