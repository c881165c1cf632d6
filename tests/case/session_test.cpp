#include "case/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case/case_settings.h"
#include "case/session_module.h"
#include "case/session_translators.h"
#include "case/simulation_case.h"
#include "case/simulation_case_file_header.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/messages.h"
#include "framework/questions.h"
#include "framework/registered_file_type.h"
#include "framework/settings.h"
#include "framework/trace.h"
#include "framework/variable_types.h"

namespace vexor::testing {
namespace {

std::vector<std::string> Keys(ShownKind kind) {
  std::vector<std::string> keys;
  for (const ShownItem& item : ShownItems(kind)) keys.push_back(item.key.str());
  return keys;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearShown();
    ClearViewRequests();
  }
  void TearDown() override { FlowSheetSolver::SessionSwitches() = SolverSessionSwitches(); }

  double Get(VariableType type, int number) { return session_.Value(VarDescription(type, number)); }
  void Set(VariableType type, int number, double value) {
    session_.Specify(VarDescription(type, number), value);
  }
  Text TextOf(const char* moniker) { return session_.TextValue(VarDescription(moniker)); }

  OrvanelSession session_;
};

// ---------------------------------------------------------------- construction

TEST_F(SessionTest, IsTheProcessSessionWhileItLives) {
  EXPECT_EQ(pSession(), &session_);
  EXPECT_EQ(TheOrvanelSession(), &session_);
  EXPECT_TRUE(session_.IsA("SessionObject"));
  EXPECT_EQ(OrvanelSession::Type().Tag(), "orvssn");
  EXPECT_EQ(session_.ActiveDocument(), nullptr);
  EXPECT_EQ(session_.EnvironmentNumber(), 0);
}

// ---------------------------------------------------------------- the engine module

TEST(EngineModuleTest, SecondAttachOnlyCountsAndTheLastDetachFreesTheRecord) {
  EXPECT_EQ(GetEngineModule(), nullptr);
  EXPECT_STREQ(GetModuleName(), "") << "a valid empty text without a record";
  AttachEngineModule();
  AttachEngineModule();
  ASSERT_NE(GetEngineModule(), nullptr);
  EXPECT_EQ(GetEngineModule()->attach_count, 2);
  EXPECT_NE(std::string(GetModuleName()).find("tests_case"), std::string::npos) << GetModuleName();
  DetachEngineModule();
  ASSERT_NE(GetEngineModule(), nullptr);
  EXPECT_EQ(GetEngineModule()->attach_count, 1);
  DetachEngineModule();
  EXPECT_EQ(GetEngineModule(), nullptr);
  DetachEngineModule();  // nothing left to detach
  EXPECT_EQ(GetEngineModule(), nullptr);
}

TEST(EngineModuleTest, AnAttachedThreadComputesWithTheEnginesRounding) {
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  AttachEngineThread();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

// ---------------------------------------------------------------- session variables

TEST_F(SessionTest, SecondBooleanSettingRaisesTheSecondIntegerSetting) {
  Set(kVarBoolean, 199, 1.0);
  EXPECT_EQ(Get(kVarBoolean, 199), 1.0);
  EXPECT_EQ(Get(kVarSelection, 199), 1.0);
  Set(kVarSelection, 199, 2.0);
  EXPECT_EQ(Get(kVarBoolean, 199), 0.0) << "any value but 1 clears the second boolean setting";
  EXPECT_EQ(FlowSheetSolver::SessionSwitches().solve_mode, 2) << "2: the solvers push nothing";
  Set(kVarSelection, 198, 1.0);
  EXPECT_EQ(FlowSheetSolver::SessionSwitches().open_mode, 1) << "1: opened cases start on hold";
}

struct FlagCase {
  const char* name;
  int number;
  bool SolverSessionSwitches::*field;  // null: a flag of the session itself
};

class SessionFlagTest : public SessionTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SessionFlagTest, FlagsTruncateTheValueAndReachTheSolvers) {
  const FlagCase& c = GetParam();
  Set(kVarBoolean, c.number, 0.6);
  EXPECT_EQ(Get(kVarBoolean, c.number), 0.0) << "0.6 truncates to 0";
  Set(kVarBoolean, c.number, 1.0);
  EXPECT_EQ(Get(kVarBoolean, c.number), 1.0);
  if (c.field != nullptr) {
    EXPECT_TRUE(FlowSheetSolver::SessionSwitches().*c.field);
  }
  Set(kVarBoolean, c.number, -3.0);
  EXPECT_EQ(Get(kVarBoolean, c.number), 1.0) << "any non-zero integer is true";
  Set(kVarBoolean, c.number, 0.0);
  if (c.field != nullptr) {
    EXPECT_FALSE(FlowSheetSolver::SessionSwitches().*c.field);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SessionFlagTest,
    ::testing::Values(FlagCase{"SolveTime", 188, &SolverSessionSwitches::trace_solve_time},
                      FlagCase{"Calculate", 190, &SolverSessionSwitches::trace_calculate},
                      FlagCase{"PushForget", 191, &SolverSessionSwitches::trace_push_forget},
                      FlagCase{"PushCalculate", 192, &SolverSessionSwitches::trace_push_calculate},
                      FlagCase{"PopForget", 193, &SolverSessionSwitches::trace_pop_forget},
                      FlagCase{"PopCalculate", 194, &SolverSessionSwitches::trace_pop_calculate},
                      FlagCase{"AllDone", 195, &SolverSessionSwitches::trace_all_done},
                      FlagCase{"Flag196", 196, nullptr},
                      FlagCase{"Forget", 197, &SolverSessionSwitches::trace_forget}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ConstantAndReadOnlyVariables) {
  EXPECT_EQ(Get(kVarIndex, 100), 0.0) << "no active document";
  EXPECT_EQ(Get(kVarIndex, 101), 1.0);
  EXPECT_EQ(Get(kVarBoolean, 111), 1.0);
  EXPECT_EQ(Get(kVarBoolean, 113), 0.0);
  EXPECT_EQ(Get(kVarBoolean, 121), 0.0);
  // The hidden flags are not set by specification.
  Set(kVarBoolean, 189, 1.0);
  Set(kVarBoolean, 187, 1.0);
  EXPECT_FALSE(session_.HiddenFlag189());
  EXPECT_FALSE(session_.HiddenFlag187());
}

// ---------------------------------------------------------------- shared databases

class TestGroup : public SessionObjectGroup {
 public:
  explicit TestGroup(int n) {
    for (int i = 0; i < n; ++i) elements_.push_back(std::make_unique<Viewable>());
  }
  int Count() const override { return static_cast<int>(elements_.size()); }
  Viewable* Element(int index) const override {
    return index >= 0 && index < Count() ? elements_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  int IndexOf(const Viewable* object) const override {
    for (int i = 0; i < Count(); ++i) {
      if (elements_[static_cast<std::size_t>(i)].get() == object) return i;
    }
    return -1;
  }

 private:
  std::vector<std::unique_ptr<Viewable>> elements_;
};

TEST_F(SessionTest, FittingTypesAreReachedByIndexAndLoadedAgainAfterAFailure) {
  int loads = 0;
  OrvanelSession::SetFittingTypeGroupLoader([&loads]() -> std::unique_ptr<SessionObjectGroup> {
    return ++loads == 1 ? nullptr : std::make_unique<TestGroup>(3);
  });
  EXPECT_EQ(session_.GetFittingTypeGroup(), nullptr) << "the first load fails";
  SessionObjectGroup* group = session_.GetFittingTypeGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(session_.GetFittingTypeGroup(), group) << "kept once loaded";
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(session_.AttachedObject(VarDescription("FittingType.100.0:Any")), group->Element(0));
  EXPECT_EQ(session_.AttachedObject(VarDescription("FittingType.100.2:Any")), group->Element(2));
  EXPECT_EQ(session_.AttachedObject(VarDescription("FittingType.100.3:Any")), nullptr)
      << "index equal to the count";
  EXPECT_EQ(session_.AttachedName(group->Element(0)), "FittingType.100.0");
  EXPECT_EQ(session_.AttachedObject(VarDescription("PackingDBRecord.100.0:Any")), nullptr)
      << "no packing loader";
  DimInfo dims;
  session_.Dimensions(VarDescription(":FittingType.100"), dims);
  EXPECT_EQ(dims.Size(0), 3);
  OrvanelSession::SetFittingTypeGroupLoader(nullptr);
}

// ---------------------------------------------------------------- version and About texts

TEST_F(SessionTest, VersionTexts) {
  EXPECT_EQ(TextOf(":VersionString.200"), "VEXOR Version 2004 (13.1.0.6150)");
  EXPECT_EQ(TextOf(":SmallVersionString.200"), "VEXOR Version 2004 (13.1)");
  EXPECT_EQ(session_.VersionText(true, false), "Version 2004 (13.1.0.6150)");
  EXPECT_EQ(session_.BuildNumber(), 6150);
  EXPECT_EQ(TextOf(":DravomintVersionNumber.0"), "Not Found");
  EXPECT_EQ(TextOf(":String.200.0"), "VEXOR");
  EXPECT_EQ(TextOf(":PrivateBuildString.200"), "");
  EXPECT_EQ(TextOf(":AboutTitle.200"), MessageText("AboutTitle", "VEXOR"));
  EXPECT_EQ(TextOf(":SecretText.199"), FindString("SolverControlsWarning"));
}

TEST_F(SessionTest, AboutDetailsSkipABlankExtraInfo) {
  SetMessageText("HelpAboutExtraInfo", "  \t ");
  const std::string without = TextOf(":HelpAboutDetails.100").str();
  EXPECT_EQ(without.rfind(MessageText("DravomintVersion", "Not Found").str(), 0), 0U) << without;
  EXPECT_NE(without.find(FindString("TarkoSupportText").str()), std::string::npos);
  SetMessageText("HelpAboutExtraInfo", "Licensed to the test");
  const std::string with = TextOf(":HelpAboutDetails.100").str();
  EXPECT_EQ(with.rfind("Licensed to the test\n", 0), 0U) << with;
  SetMessageText("HelpAboutExtraInfo", "");
}

// ---------------------------------------------------------------- environments and type groups

struct EnvironmentCase {
  int number;
  const char* key;
};

class SessionEnvironmentTest : public SessionTest, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(SessionEnvironmentTest, NameOfTheActiveCasesEnvironment) {
  auto sim_case = std::make_unique<SimulationCase>();
  sim_case->SetEnvironment(GetParam().number);
  session_.AddDocument(std::move(sim_case));
  EXPECT_EQ(session_.EnvironmentNumber(), GetParam().number);
  EXPECT_EQ(session_.EnvironmentText(), FindString(GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(Numbers, SessionEnvironmentTest,
                         ::testing::Values(EnvironmentCase{0, "StartupEnv"}, EnvironmentCase{1, "BuildEnv"},
                                           EnvironmentCase{2, "BasisEnv"}, EnvironmentCase{3, "BuildEnv"},
                                           EnvironmentCase{4, "OilEnv"},
                                           EnvironmentCase{5, "VelgrinSizingEnv"},
                                           EnvironmentCase{6, "PVTEnv"}, EnvironmentCase{7, "UnknownEnv"},
                                           EnvironmentCase{-1, "UnknownEnv"}),
                         [](const auto& info) {
                           return "Env" + std::to_string(info.index) + "_" + std::string(info.param.key);
                         });

TEST_F(SessionTest, ObjectGroupsOfTypes) {
  EXPECT_EQ(OrvanelSession::ObjectGroup(FindObjectType("MaterialStreamObject")), 2);
  EXPECT_EQ(OrvanelSession::ObjectGroup(FindObjectType("UnitOpObject")), 4);
  EXPECT_EQ(OrvanelSession::ObjectGroup(FindObjectType("HeatExOpObject")), 4)
      << "a heat-transfer filter type";
  EXPECT_EQ(OrvanelSession::ObjectGroup(FindObjectType("LogicalOpObject")), 3);
  EXPECT_EQ(OrvanelSession::ObjectGroup(FindObjectType("EquipmentObject")), 99)
      << "neither UnitOp nor a filter";
  EXPECT_EQ(OrvanelSession::ObjectGroup(nullptr), 99);
}

TEST_F(SessionTest, FilePathsGroupListsOneBasisFileSetting) {
  const auto group = OrvanelSession::FilePathsGroup();
  ASSERT_EQ(group.size(), 22U);
  EXPECT_EQ(group.front().first, "DocumentFilePath");
  EXPECT_EQ(group.front().second, FindString("Documents"));
  int basis = 0;
  for (const auto& [key, label] : group) basis += key.ContainsNoCase("BasisFileName") ? 1 : 0;
  EXPECT_EQ(basis, 1);
  ASSERT_NE(GetRegisteredFileType("SIM"), nullptr);
  EXPECT_EQ(GetRegisteredFileType("SIM")->Extension(), ".vsc");
  EXPECT_EQ(GetRegisteredFileType("VFL")->Category(), "Template");
}

// ---------------------------------------------------------------- the hidden text field

struct CodeCase {
  const char* name;
  const char* setting;  // the access-code setting the entered text is made from
  bool upper;           // entered in capitals
};

class SessionAccessCodeTest : public SessionTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(SessionAccessCodeTest, CodeActsWithoutBeingRecorded) {
  const CodeCase& c = GetParam();
  Text code = GetConfigString(c.setting);
  ASSERT_FALSE(code.IsEmpty());
  const Text entered = c.upper ? code.Upper() : code;
  session_.SpecifyText(VarDescription(":SecretText.199"), entered);
  const std::string setting = c.setting;
  std::vector<std::string> views;
  for (const ViewRequest& request : ViewRequests()) views.push_back(request.view_name.str());
  EXPECT_EQ(views.size(), setting.back() == '1' || setting.back() == '2' ? 1U : 0U);
  if (setting.back() == '1') {
    EXPECT_EQ(views, std::vector<std::string>{"SessionDeveloperView2"});
  }
  if (setting.back() == '2') {
    EXPECT_EQ(views, std::vector<std::string>{"SessionDeveloperView1"});
  }
  EXPECT_EQ(session_.HiddenFlag189(), setting.back() == '3');
  EXPECT_EQ(session_.HiddenFlag187(), setting.back() == '4');
  EXPECT_EQ(session_.KeepBuiltInPropertyPackages(), setting.back() == '5');
  EXPECT_EQ(Keys(ShownKind::kError),
            setting.back() == '5' ? std::vector<std::string>{"SecretTxt01"} : std::vector<std::string>{});
  // The entered text is kept nowhere.
  EXPECT_EQ(session_.SpecificationCount(), 0);
  for (const ShownItem& item : ShownItems()) EXPECT_FALSE(item.text.ContainsNoCase(code.str()));
}

INSTANTIATE_TEST_SUITE_P(Codes, SessionAccessCodeTest,
                         ::testing::Values(CodeCase{"First", "SessionAccessCode1", false},
                                           CodeCase{"Second", "SessionAccessCode2", true},
                                           CodeCase{"Third", "SessionAccessCode3", false},
                                           CodeCase{"Fourth", "SessionAccessCode4", true},
                                           CodeCase{"Fifth", "SessionAccessCode5", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, OtherTextsInTheHiddenFieldChangeNothing) {
  const Text code = GetConfigString("SessionAccessCode3");
  for (const Text& entered : {Text(""), code + "x", code.SubText(1), Text("something else")}) {
    session_.SpecifyText(VarDescription(":SecretText.199"), entered);
  }
  EXPECT_FALSE(session_.HiddenFlag189());
  // A code switched off by an empty setting matches nothing, the empty text included.
  SetConfigString("SessionAccessCode4", "", false);
  session_.SpecifyText(VarDescription(":SecretText.199"), "");
  EXPECT_FALSE(session_.HiddenFlag187());
  ReloadSettings();
  EXPECT_TRUE(ViewRequests().empty());
  EXPECT_TRUE(ShownItems(ShownKind::kError).empty());
}

// ---------------------------------------------------------------- opening cases

struct KindCase {
  const char* name;
  const char* extension;
  std::string bytes;
  CaseFileKind kind;
};

class CaseFileKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(CaseFileKindTest, KindFromExtensionAndFirstBytes) {
  EXPECT_EQ(DetectCaseFileKind(GetParam().extension, GetParam().bytes), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CaseFileKindTest,
    ::testing::Values(KindCase{"XmlByExtension", "XML", "anything", CaseFileKind::kXmlCase},
                      KindCase{"XmlDeclaration", "vsc", "\xEF\xBB\xBF\n  <?xml version=\"1.0\"?>",
                               CaseFileKind::kXmlCase},
                      KindCase{"BinaryCase", "vsc", std::string("SimulationCase10") + std::string(8, '\0'),
                               CaseFileKind::kBinaryCase},
                      KindCase{"OlderBinaryCase", "", "SimulationCase..xyz", CaseFileKind::kBinaryCase},
                      KindCase{"FlowsheetFile", "vfl", "---FlowSheet----", CaseFileKind::kBinaryCase},
                      KindCase{"ShortStamp", "vsc", "SimulationCase1", CaseFileKind::kNotACase},
                      KindCase{"OtherExport", "fpk", "--FluidPackage--", CaseFileKind::kNotACase},
                      KindCase{"Text", "vsc", "hello", CaseFileKind::kNotACase},
                      KindCase{"Empty", "vsc", "", CaseFileKind::kNotACase}),
    [](const auto& info) { return std::string(info.param.name); });

class SessionOpenTest : public SessionTest {
 protected:
  std::string Temp(const std::string& name, const std::string& content) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vexor_session_" + std::to_string(getpid()) + "_" + name))
            .string();
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    SessionTest::TearDown();
  }
  std::vector<std::string> files_;
};

TEST_F(SessionOpenTest, RefusedFilesGiveOneLineReasonsAndNoDocument) {
  const std::string text_file = Temp("notes.vsc", "just some text\n");
  const std::string folder = std::filesystem::temp_directory_path().string();
  struct Row {
    std::string path;
    const char* fragment;
  };
  for (const Row& row : {Row{"/nonexistent/dir/case.vsc", "No such file"}, Row{folder, "not a regular file"},
                         Row{text_file, "is not a case file"}, Row{"", "no case file"}}) {
    Text error;
    EXPECT_EQ(session_.OpenCase(row.path, error), nullptr) << row.path;
    EXPECT_TRUE(error.Contains(row.fragment)) << error.str();
    EXPECT_FALSE(error.Contains("\n"));
  }
  EXPECT_TRUE(session_.Documents().empty());
  EXPECT_TRUE(ShownItems(ShownKind::kError).empty()) << "OpenCase reports through its error text only";
}

TEST_F(SessionOpenTest, OpenDocumentShowsTheReasonAsAnError) {
  EXPECT_EQ(session_.OpenDocument("/nonexistent/dir/case", "vsc", true, 2), nullptr);
  ASSERT_EQ(Keys(ShownKind::kError), std::vector<std::string>{"SessionOpenFailed"});
  EXPECT_TRUE(ShownItems(ShownKind::kError)[0].text.Contains("/nonexistent/dir/case.vsc"))
      << "the default extension is added to a name without one";
}

// ---------------------------------------------------------------- case settings and dialogs

TEST(CaseSettingsTest, EveryCaseSettingHasItsDefaultInTheSettingsFile) {
  ReloadSettings();
  for (const CaseSetting& setting : CaseSettings()) {
    const double from_file = GetConfigData(setting.key, std::nan(""));
    EXPECT_DOUBLE_EQ(from_file, setting.default_value) << setting.key;
  }
  EXPECT_EQ(CaseSettings().size(), 72U);
  ASSERT_NE(FindCaseSetting("TSMaxWeirLoad"), nullptr);
  EXPECT_EQ(FindCaseSetting("TSMaxWeirLoad")->var_type, 4114);
  EXPECT_EQ(FindCaseSetting("NoSuchSetting"), nullptr);
  EXPECT_DOUBLE_EQ(CaseSettingValue("OilAssayBasis"), -2.0);
}

std::vector<std::string> FilterTypes(const FNPromptStruct& prompt) {
  std::vector<std::string> types;
  for (const FNPromptStruct::Filter& filter : prompt.filters) types.push_back(filter.file_type.str());
  return types;
}

TEST(CaseDialogTest, OpenDialogOfACaseListsSevenFiltersWithoutGrammarsOrTranslators) {
  FNPromptStruct prompt;
  prompt.type = "Anything";
  GetOpenFilenamePrompt(prompt);
  EXPECT_EQ(prompt.type, "SIM");
  EXPECT_EQ(prompt.title, FindString("SIMOpenTitle"));
  EXPECT_EQ(prompt.option, 5);
  EXPECT_EQ(FilterTypes(prompt), (std::vector<std::string>{"SIM", "Zelta", "XML", "VSP", "VFL", "BK?", "*"}));
  ASSERT_TRUE(prompt.header_maker);
  const std::unique_ptr<PackedBinaryFileHeader> header = prompt.header_maker();
  EXPECT_NE(dynamic_cast<SimulationCaseFileHeader*>(header.get()), nullptr);
}

TEST(CaseDialogTest, GrammarsAndTranslatorsComeBeforeBackups) {
  SetKeywordFileGrammars({{"Keyword input", "KWI", "kwi"}});
  const ObjectTypeInfo* translator = MakeCaseTranslatorType("SessionTestTranslator", "FOR=Foreign cases");
  ASSERT_NE(translator, nullptr);
  FNPromptStruct prompt;
  prompt.type = "SIM";
  GetOpenFilenamePrompt(prompt);
  EXPECT_EQ(FilterTypes(prompt),
            (std::vector<std::string>{"SIM", "Zelta", "XML", "VSP", "VFL", "KWI", "FOR", "BK?", "*"}));
  EXPECT_EQ(prompt.filters[6].text, "Foreign cases");
  ASSERT_NE(GetRegisteredFileType("KWI"), nullptr);
  EXPECT_EQ(GetRegisteredFileType("KWI")->Extension(), ".kwi");
  EXPECT_EQ(GetRegisteredFileType("KWI")->Category(), "Document");
  SetKeywordFileGrammars({});
}

struct DialogCase {
  const char* name;
  const char* type;
  bool save;
  int application_kind;
  const char* title_key;
  std::vector<std::string> filters;
};

class CaseDialogKindTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(CaseDialogKindTest, TitleAndFilters) {
  const DialogCase& c = GetParam();
  FNPromptStruct prompt;
  prompt.type = c.type;
  if (c.save) {
    GetSaveAsFilenamePrompt(prompt, c.application_kind);
  } else {
    GetOpenFilenamePrompt(prompt);
  }
  EXPECT_EQ(prompt.title, FindString(c.title_key));
  EXPECT_EQ(FilterTypes(prompt), c.filters);
  EXPECT_EQ(prompt.option, c.save ? 53 : 5);
}

const RegisteredFileType kTestTemplateFileType("SESSIONTPL", "Template", ".stp");

INSTANTIATE_TEST_SUITE_P(
    Kinds, CaseDialogKindTest,
    ::testing::Values(
        DialogCase{"OpenXml", "XML", false, 0, "XMLOpenTitle", {"XML"}},
        DialogCase{"OpenVfl", "VFL", false, 0, "VFLOpenTitle", {"VFL"}},
        DialogCase{"OpenSnapshot", "VSP", false, 0, "RecallSnapshotFileTitle", {"VSP"}},
        DialogCase{"OpenTemplate", "SESSIONTPL", false, 0, "SESSIONTPLOpenTitle", {"SESSIONTPL"}},
        DialogCase{"SaveXml", "XML", true, 0, "XMLSaveAsTitle", {"XML", "SIM", "VFL"}},
        DialogCase{"SaveSnapshot", "VSP", true, 0, "SaveSnapshotFileTitle", {"VSP", "SIM", "VFL"}},
        DialogCase{"SaveVfl", "VFL", true, 0, "VFLSaveAsTitle", {"VFL", "XML", "VSP", "SIM"}},
        DialogCase{"SaveTemplate", "SESSIONTPL", true, 0, "SESSIONTPLSaveAsTitle", {"SESSIONTPL"}},
        DialogCase{"SaveCase", "SIM", true, 0, "SIMSaveAsTitle", {"SIM", "XML", "VSP", "VFL"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseDialogTest, SaveAsNamesPlantAndProcessCases) {
  for (int kind : {0, 1, 2, 3}) {
    FNPromptStruct prompt;
    prompt.type = "SIM";
    GetSaveAsFilenamePrompt(prompt, kind);
    ASSERT_FALSE(prompt.filters.empty());
    EXPECT_EQ(prompt.filters[0].text, FindString(kind == 1 ? "SimFiles_PLANT" : "SimFiles_PROCESS")) << kind;
  }
}

// ---------------------------------------------------------------- translators and external libraries

TEST(SimCaseTranslatorTest, TranslationReportsThePlugInAsNotAvailable) {
  ClearShown();
  SimCaseTranslator without(nullptr, nullptr);
  EXPECT_FALSE(without.Translate());
  EXPECT_TRUE(ShownItems(ShownKind::kError).empty());
  const ObjectTypeInfo* type = MakeCaseTranslatorType("SessionTestReader", "RDR=Reader files");
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->IsA(&SimCaseTranslatorType()));
  std::unique_ptr<Viewable> made = TheCaseTranslatorFactory().CreateTranslator(nullptr, type);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(static_cast<SimCaseTranslator*>(made.get())->Translate());
  ASSERT_EQ(ShownItems(ShownKind::kError).size(), 1U);
  EXPECT_EQ(ShownItems(ShownKind::kError)[0].key, "ExtnLoadFail");
  EXPECT_TRUE(ShownItems(ShownKind::kError)[0].text.Contains("SessionTestReader"));
  EXPECT_EQ(MakeCaseTranslatorType("", "x"), nullptr);
}

class SessionLibraryTest : public SessionTest {
 protected:
  void TearDown() override {
    ReloadSettings();
    SessionTest::TearDown();
  }
  int Warnings(std::string_view fragment) {
    int n = 0;
    for (const ShownItem& item : ShownItems()) {
      if ((item.kind == ShownKind::kWarning || item.kind == ShownKind::kTrace) &&
          item.text.Contains(fragment))
        ++n;
    }
    return n;
  }
};

TEST_F(SessionLibraryTest, MissingAdvancedControlLibraryIsSearchedForAgainOnEveryCall) {
  SetConfigString("ExternalLibraryFolder", "", false);
  EXPECT_EQ(session_.GetAdvancedControlLibrary(&session_), nullptr);
  EXPECT_EQ(session_.GetAdvancedControlLibrary(&session_), nullptr);
  EXPECT_EQ(Warnings("korvapi"), 2);
}

TEST_F(SessionLibraryTest, BlackOilLibraryWithoutALocationIsNullWithoutATrace) {
  SetConfigString("ExternalLibraryFolder", "", false);
  EXPECT_EQ(session_.GetBlackOilBlendingLibrary(), nullptr);
  EXPECT_EQ(Warnings("Black Oil"), 0);
  SetConfigString("ExternalLibraryFolder", std::filesystem::temp_directory_path().string(), false);
  EXPECT_EQ(session_.GetBlackOilBlendingLibrary(), nullptr);
  EXPECT_EQ(Warnings("Failed To Load Dll"), 1);
}

TEST_F(SessionLibraryTest, LibrariesLoadOnlyFromAnAbsoluteConfiguredFolder) {
  Text error;
  SetConfigString("ExternalLibraryFolder", "relative/folder", false);
  EXPECT_EQ(LoadConfiguredLibrary("libm.so.6", error), nullptr);
  EXPECT_TRUE(error.Contains("not an absolute path"));
  SetConfigString("ExternalLibraryFolder", "/", false);
  EXPECT_EQ(LoadConfiguredLibrary("../etc/passwd", error), nullptr) << "no path inside the file name";
  EXPECT_EQ(ExternalLibrary::Load("libm.so.6", error), nullptr) << "no search path";
}

}  // namespace
}  // namespace vexor::testing
