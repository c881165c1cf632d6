#include "case/case_settings.h"

#include <algorithm>

#include "case/simulation_case.h"
#include "case/simulation_case_file_header.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/packed_binary_file_header.h"
#include "framework/registered_file_type.h"
#include "framework/settings.h"

namespace vexor {

namespace {

const ObjectTypeInfo kSimCaseTranslatorType({.name = "SimCaseTranslatorObject", .parent = "ViewableObject"});

// Variable type numbers of the settings' values.
constexpr int kTypeNumber = 100;
constexpr int kTypeCount = 101;
constexpr int kTypeYesNo = 104;
constexpr int kTypeInteger = 105;
constexpr int kTypeChoice = 107;
constexpr int kTypePercent = 110;
constexpr int kTypeMassDensity = 1012;
constexpr int kTypeFactor = 1519;
constexpr int kTypeTime = 1520;
constexpr int kTypePressureDropPerLength = 4113;
constexpr int kTypeLiquidLoad = 4114;
constexpr int kTypeLength = 4116;

const std::vector<CaseSetting> kCaseSettings = {
    {"NCaseBackups", 1, kTypeCount},
    {"BackupEverySave", 1, kTypeYesNo},
    {"DynWizBGStreamSpecs", 0, kTypeYesNo},
    {"DynWizQuickCheck", 1, kTypeYesNo},
    {"OilUseBulkProps", 0, kTypeYesNo},
    {"OilDistType", 7, kTypeNumber},
    {"OilLightEndsOption", 0, kTypeChoice},
    {"OilMWTTableUsage", 0, kTypeChoice},
    {"OilGRVTableUsage", 0, kTypeChoice},
    {"OilVISTableUsage", 0, kTypeChoice},
    {"OilAssayBasis", -2, kTypeChoice},
    {"OilD86ConversionType", 0, kTypeChoice},
    {"OilD2887ConversionType", 0, kTypeChoice},
    {"OilD86ExtrapMethod", 3, kTypeChoice},
    {"OilD1160ExtrapMethod", 3, kTypeChoice},
    {"OilMWTExtrapMethod", 1, kTypeChoice},
    {"OilGRVExtrapMethod", 1, kTypeChoice},
    {"OilVIS1ExtrapMethod", 1, kTypeChoice},
    {"OilVIS2ExtrapMethod", 1, kTypeChoice},
    {"OilD86FitEndType", 2, kTypeChoice},
    {"OilD1160FitEndType", 2, kTypeChoice},
    {"OilMWTFitEndType", 2, kTypeChoice},
    {"OilGRVFitEndType", 2, kTypeChoice},
    {"OilVIS1FitEndType", 2, kTypeChoice},
    {"OilVIS2FitEndType", 2, kTypeChoice},
    {"DynContinueOnPFFailConverge", 0, kTypeYesNo},
    {"EnableIOSimultaneousHXSolve", 0, kTypeYesNo},
    {"NetworkCaseCopyToTemp", 1, kTypeYesNo},
    {"TSAreaTolerance", 0.6, kTypeFactor},
    {"TSDiameterFactor", 0.15, kTypeFactor},
    {"TSInternals", 1, kTypeChoice},
    {"TSPackCorr", 2, kTypeChoice},
    {"TSPackFloodFactor", 1, kTypeFactor},
    {"TSPackMaxFlooding", 70, kTypePercent},
    {"TSPackMaxDPPerLength", 0.4085966, kTypePressureDropPerLength},
    {"TSDCType", 1, kTypeChoice},
    {"TSMaxWeirLoad", 89.41875, kTypeLiquidLoad},
    {"TSMaxDCBackup", 50, kTypePercent},
    {"TSMaxTrayFlood", 85, kTypePercent},
    {"TSFoamingFactor", 1, kTypeFactor},
    {"TSTraySpacing", 0.6096, kTypeLength},
    {"TSDCClearance", 0.0381, kTypeLength},
    {"TSWeirHeight", 0.0508, kTypeLength},
    {"TSTrayThickness", 0.003175, kTypeLength},
    {"TSMaxTrayDPV", 0.1524, kTypeLength},
    {"TSMaxTrayDPSB", 0.2032, kTypeLength},
    {"TSSvHoleDiameter", 0.0047625, kTypeLength},
    {"TSSvHolePitch", 0.0127, kTypeLength},
    {"TSSvFloodMethod", 1, kTypeInteger},
    {"TSVvOrificeType", 1, kTypeChoice},
    {"TSVvDesignMan", 1, kTypeChoice},
    {"TSVvMatlDensity", 8220, kTypeMassDensity},
    {"TSVvMatlThick", 0.001524, kTypeLength},
    {"TSVvHoleArea", 15.3, kTypePercent},
    {"TSBbHoleArea", 15.3, kTypePercent},
    {"TSBbCapHeight", 0.0254, kTypeLength},
    {"TSCyRiserArea", 20, kTypePercent},
    {"TSCyRiserHeight", 0.4572, kTypeLength},
    {"TSCyTraySpacing", 0.9144, kTypeLength},
    {"TSMaxTrayDPC", 0.2032, kTypeLength},
    {"TSCyWeirHight", 0.2286, kTypeLength},
    {"TSCyRSTime", 60, kTypeTime},
    {"TSSumpTraySapcing", 0.9144, kTypeLength},
    {"TSSumpLiquidHight", 0.4572, kTypeLength},
    {"TSSumpRSTime", 60, kTypeTime},
    {"TSMaxTrayDPS", 0.2032, kTypeLength},
    {"UpdateWhilstSolving", 1, kTypeYesNo},
    {"PropagateForget", 1, kTypeYesNo},
    {"UseRDPs", 1, kTypeYesNo},
    {"ExtensionChangeDirectoryBehaviour", 1, kTypeYesNo},
    {"IdentifySourceOfNumericalErrors", 0, kTypeYesNo},
    {"PrefixIntegratorTimeOnMessages", 0, kTypeYesNo},
};

std::vector<KeywordFileGrammar>& GrammarList() {
  static std::vector<KeywordFileGrammar> grammars;
  return grammars;
}

// Document file types registered for the grammars (kept alive while registered).
std::vector<std::unique_ptr<RegisteredFileType>>& GrammarFileTypes() {
  static std::vector<std::unique_ptr<RegisteredFileType>> types;
  return types;
}

std::function<std::unique_ptr<PackedBinaryFileHeader>()>& HeaderMaker() {
  static std::function<std::unique_ptr<PackedBinaryFileHeader>()> maker =
      []() -> std::unique_ptr<PackedBinaryFileHeader> {
    return std::make_unique<SimulationCaseFileHeader>();
  };
  return maker;
}

bool IsTemplateGroup(const Text& type) {
  const RegisteredFileType* file_type = GetRegisteredFileType(type.str());
  return file_type != nullptr && file_type->Category().EqualsNoCase("Template");
}

void SetCommon(FNPromptStruct& prompt, int option) {
  prompt.header_maker = HeaderMaker();
  prompt.option = option;
}

}  // namespace

const std::vector<CaseSetting>& CaseSettings() { return kCaseSettings; }

const CaseSetting* FindCaseSetting(std::string_view key) {
  auto it = std::find_if(kCaseSettings.begin(), kCaseSettings.end(),
                         [key](const CaseSetting& s) { return key == s.key; });
  return it == kCaseSettings.end() ? nullptr : &*it;
}

double CaseSettingValue(std::string_view key) {
  const CaseSetting* setting = FindCaseSetting(key);
  if (setting == nullptr) return kEmpty;
  return GetConfigData(key, setting->default_value);
}

const ObjectTypeInfo& SimCaseTranslatorType() { return kSimCaseTranslatorType; }

CaseTranslatorFactory::CaseTranslatorFactory() : ObjectFactory("SimCaseTranslatorObject") {}

std::unique_ptr<Viewable> CaseTranslatorFactory::CreateTranslator(Viewable* owner,
                                                                  const ObjectTypeInfo* type) {
  SetCreationArg(owner);
  return CallCreateInstance(type);
}

CaseTranslatorFactory& TheCaseTranslatorFactory() {
  static CaseTranslatorFactory factory;
  return factory;
}

PropertyBalanceFactory::PropertyBalanceFactory() : ObjectFactory("PropertyBalanceObject") {}

std::unique_ptr<Viewable> PropertyBalanceFactory::Create(SimulationCase& sim_case,
                                                         const ObjectTypeInfo* type) {
  SetCreationArg(&sim_case);
  return CallCreateInstance(type);
}

PropertyBalanceFactory& ThePropertyBalanceFactory() {
  static PropertyBalanceFactory factory;
  return factory;
}

std::vector<KeywordFileGrammar> KeywordFileGrammars() { return GrammarList(); }

void SetKeywordFileGrammars(std::vector<KeywordFileGrammar> grammars) { GrammarList() = std::move(grammars); }

void SetCaseFileHeaderMaker(std::function<std::unique_ptr<PackedBinaryFileHeader>()> maker) {
  HeaderMaker() = std::move(maker);
}

void GetOpenFilenamePrompt(FNPromptStruct& prompt) {
  SetCommon(prompt, 5);
  prompt.filters.clear();
  const Text type = prompt.type;
  if (type.EqualsNoCase("XML")) {
    prompt.title = FindString("XMLOpenTitle");
    prompt.AddFilter(FindString("XMLFiles"), "XML");
    return;
  }
  if (type.EqualsNoCase("VFL")) {
    prompt.title = FindString("VFLOpenTitle");
    prompt.AddFilter(FindString("VFLFiles"), "VFL");
    return;
  }
  if (type.EqualsNoCase("VSP")) {
    prompt.title = FindString("RecallSnapshotFileTitle");
    prompt.AddFilter(FindString("VSPFiles"), "VSP");
    return;
  }
  if (IsTemplateGroup(type)) {
    prompt.title = FindString((type + "OpenTitle").str());
    prompt.AddFilter(FindString((type + "Files").str()), type);
    return;
  }
  prompt.type = "SIM";
  prompt.title = FindString("SIMOpenTitle");
  prompt.AddFilter(FindString("SimFiles"), "SIM");
  prompt.AddFilter(FindString("ZeltaFiles"), "Zelta");
  prompt.AddFilter(FindString("XMLFiles"), "XML");
  prompt.AddFilter(FindString("VSPFiles"), "VSP");
  prompt.AddFilter(FindString("VFLFiles"), "VFL");
  for (const KeywordFileGrammar& grammar : GrammarList()) {
    prompt.AddFilter(grammar.display_name, grammar.file_type);
    if (GetRegisteredFileType(grammar.file_type.str()) == nullptr) {
      GrammarFileTypes().push_back(
          std::make_unique<RegisteredFileType>(grammar.file_type, "Document", Text(".") + grammar.extension));
    }
  }
  CaseTranslatorFactory& factory = TheCaseTranslatorFactory();
  for (const ObjectTypeInfo* translator : factory.Types()) {
    // Only types that declare the registered-object kind themselves.
    const std::vector<std::string>& supports = translator->SupportedTypeNames();
    if (std::find(supports.begin(), supports.end(), "RegisteredObjectType") == supports.end()) continue;
    const Text& file_type_text = translator->RecordText();
    const std::size_t equals = file_type_text.Find("=");
    if (equals == Text::npos) continue;
    prompt.AddFilter(file_type_text.SubText(equals + 1), file_type_text.SubText(0, equals));
  }
  prompt.AddFilter(FindString("BackupFiles"), "BK?");
  prompt.AddFilter(FindString("AllFiles"), "*");
}

void GetSaveAsFilenamePrompt(FNPromptStruct& prompt, int application_kind) {
  SetCommon(prompt, 53);
  prompt.filters.clear();
  const Text case_files = FindString(application_kind == 1 ? "SimFiles_PLANT" : "SimFiles_PROCESS");
  const Text type = prompt.type;
  if (type.EqualsNoCase("XML")) {
    prompt.title = FindString("XMLSaveAsTitle");
    prompt.AddFilter(FindString("XMLFiles"), "XML");
    prompt.AddFilter(case_files, "SIM");
    prompt.AddFilter(FindString("VFLFiles"), "VFL");
    return;
  }
  if (type.EqualsNoCase("VSP")) {
    prompt.title = FindString("SaveSnapshotFileTitle");
    prompt.AddFilter(FindString("VSPFiles"), "VSP");
    prompt.AddFilter(case_files, "SIM");
    prompt.AddFilter(FindString("VFLFiles"), "VFL");
    return;
  }
  if (type.EqualsNoCase("VFL")) {
    prompt.title = FindString("VFLSaveAsTitle");
    prompt.AddFilter(FindString("VFLFiles"), "VFL");
    prompt.AddFilter(FindString("XMLFiles"), "XML");
    prompt.AddFilter(FindString("VSPFiles"), "VSP");
    prompt.AddFilter(case_files, "SIM");
    return;
  }
  if (IsTemplateGroup(type)) {
    prompt.title = FindString((type + "SaveAsTitle").str());
    prompt.AddFilter(FindString((type + "Files").str()), type);
    return;
  }
  prompt.type = "SIM";
  prompt.title = FindString("SIMSaveAsTitle");
  prompt.AddFilter(case_files, "SIM");
  prompt.AddFilter(FindString("XMLFiles"), "XML");
  prompt.AddFilter(FindString("VSPFiles"), "VSP");
  prompt.AddFilter(FindString("VFLFiles"), "VFL");
}

}  // namespace vexor
