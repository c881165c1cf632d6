#pragma once

// What the case document's unit registers: the case settings with their defaults and variable types, the
// case-translator base type with its factory, the property-balance factory, and the titles and file-type
// filters of the case's open and save-as dialogs (as data; there are no dialogs here).

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/object_factory.h"
#include "framework/text.h"

namespace vexor {

class PackedBinaryFileHeader;
class SimulationCase;

// One case setting: key, default (in internal units) and the variable type number of its value.
struct CaseSetting {
  const char* key;
  double default_value;
  int var_type;
};

// Every case setting, in registration order.
const std::vector<CaseSetting>& CaseSettings();
// The case setting of that key; null when it is not one.
const CaseSetting* FindCaseSetting(std::string_view key);
// The setting's value: the settings files' value, else its registered default. Keys that are not case
// settings give kEmpty.
double CaseSettingValue(std::string_view key);

// The program identifier of the external pipeline component that the case constructors use.
inline constexpr std::string_view kOlgaPipelineProgramId = "OLGAPipeline.OLGA";

// The base type of case-translator plug-in types ("SimCaseTranslatorObject").
const ObjectTypeInfo& SimCaseTranslatorType();

// The factory of case translators: creating through it first records the owning object.
class CaseTranslatorFactory : public ObjectFactory {
 public:
  CaseTranslatorFactory();
  std::unique_ptr<Viewable> CreateTranslator(Viewable* owner, const ObjectTypeInfo* type);
};
CaseTranslatorFactory& TheCaseTranslatorFactory();

// The factory of property-balance methods ("PropertyBalanceObject"); creation records the case.
class PropertyBalanceFactory : public ObjectFactory {
 public:
  PropertyBalanceFactory();
  std::unique_ptr<Viewable> Create(SimulationCase& sim_case, const ObjectTypeInfo* type);
};
PropertyBalanceFactory& ThePropertyBalanceFactory();

// What an open or save-as dialog shows: its title, the file-type filters, the maker of the header the
// dialog reads files with, and the framework's dialog option number.
struct FNPromptStruct {
  struct Filter {
    Text text;       // as shown
    Text file_type;  // "SIM", "XML", "BK?", "*", ...
  };
  Text type;  // on entry the file type asked for; the operation may change it
  Text title;
  std::vector<Filter> filters;
  std::function<std::unique_ptr<PackedBinaryFileHeader>()> header_maker;
  int option = 0;

  void AddFilter(Text text, Text file_type) { filters.push_back({std::move(text), std::move(file_type)}); }
};

// One input-file grammar of the keyword-file reader of another simulator: display name and file type.
struct KeywordFileGrammar {
  Text display_name;
  Text file_type;
  Text extension;
};
// The grammars the keyword-file reader offers (none until that reader registers them).
std::vector<KeywordFileGrammar> KeywordFileGrammars();
void SetKeywordFileGrammars(std::vector<KeywordFileGrammar> grammars);

// Sets up the open dialog of a case document (option 5).
void GetOpenFilenamePrompt(FNPromptStruct& prompt);
// Sets up the save-as dialog (option 53); `application_kind` is the case header's (1 plant, else process).
void GetSaveAsFilenamePrompt(FNPromptStruct& prompt, int application_kind);

// The maker of the headers the dialogs read files with (a case file header unless set otherwise).
void SetCaseFileHeaderMaker(std::function<std::unique_ptr<PackedBinaryFileHeader>()> maker);

}  // namespace vexor
