#include "flowsheet/default_names.h"

#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>

#include "framework/messages.h"
#include "framework/settings.h"

namespace vexor {

namespace {

// Stems in group order.
constexpr const char* kStems[] = {
    "MaterialStream", "EnergyStream", "DefaultUnitOp", "SpreadSheet", "Balance", "Adjust", "Set", "Recycle",
    "Controller", "ControllerMPC", "ControllerKVN", "ControllerRATO", "ControllerSPLT", "TransferBlock",
    "SelectorBlock", "CauseAndEffect", "BooleanNot", "BooleanAnd", "BooleanOr", "BooleanXOr", "BooleanOffDly",
    "BooleanOnDly", "BooleanLatch", "BooleanCountUp", "BooleanCountDown", "DigitalPoint", "Separator",
    "3phaseSeparator", "Fractionator", "ShortCut", "Cooler", "Heater", "HeatExchanger", "Pump", "JTValve",
    "Compressor", "Expander", "Tank", "Mixer", "Tee", "PipeSegment", "Column", "TemplateOp", "TraySection",
    "SolidsOp", "PlugFlowReactor", "LNG", "ConversionReactor", "EquilibriumReactor", "KineticReactor",
    "GibbsReactor", "ReliefValve", "FiredHeater", "GasPipe", "AirCooler", "DCSTag", "Constraint", "OptVar",
    "IntegerVar", "ObjFunc", "DRUStream", "BSVar", "FitParam", "Transfer", "IndependentVar", "DependentVar",
    "PMUnit", "StreamCutter", "MassBalOp", "ComHydraulicOp", "Pipesim", "PipesimLink", "VEXOROLGALink", "QRTOp",
    "YieldShift", "Lumper", "Delumper", "LLHydroCycloneOp", "Swage", "PetroleumExpertsGAP"};

// Stems whose count starts at 1.
const std::set<std::string, std::less<>> kStartAtOne = {
    "MaterialStream", "SpreadSheet",  "Balance",         "Adjust",        "Set",          "Recycle",
    "TransferBlock",  "SelectorBlock", "CauseAndEffect", "BooleanNot",    "BooleanAnd",   "BooleanOr",
    "BooleanXOr",     "BooleanOffDly", "BooleanOnDly",   "BooleanLatch",  "BooleanCountUp", "BooleanCountDown",
    "TemplateOp",     "TraySection",   "MassBalOp",      "ComHydraulicOp"};

struct RowStore {
  std::vector<std::string> texts;  // keeps the strings the rows point at
  std::vector<NameFormatRow> rows;
};

const char* Keep(RowStore& store, std::string text) {
  store.texts.push_back(std::move(text));
  return nullptr;
}

RowStore MakeRows() {
  RowStore store;
  store.texts.reserve(std::size(kStems) * 3);
  struct Names {
    std::string setting, format, label;
  };
  std::vector<Names> names;
  for (const char* stem : kStems) {
    std::string s = stem;
    Names n{s + "Name", s + "NameFormat", s + "s"};
    if (s == "DefaultUnitOp") n.label = "DefaultUnitOpNameLabel";
    if (s.rfind("Controller", 0) == 0) n.label = "Controllers" + s.substr(10);
    if (s == "Transfer") n.label = "Transfer";
    if (s == "PMUnit") n.label = "PMUnitOps";
    if (s == "BSVar") n.label = "BSVarLabel";
    if (s == "PipesimLink") n.format = "PSLinkNameFormat";
    names.push_back(std::move(n));
  }
  // Strings are stored first so that the pointers stay valid.
  for (const Names& n : names) {
    Keep(store, n.setting);
    Keep(store, n.format);
    Keep(store, n.label);
  }
  std::size_t i = 0;
  for (const char* stem : kStems) {
    NameFormatRow row{stem, store.texts[i].c_str(), store.texts[i + 1].c_str(), store.texts[i + 2].c_str(),
                      kStartAtOne.count(stem) != 0 ? 1 : 100};
    store.rows.push_back(row);
    i += 3;
  }
  return store;
}

const RowStore& Rows() {
  static const RowStore store = MakeRows();
  return store;
}

// One test of the selection table: a type record name (or several, any of which passes), the row's stem
// and the collision class; an empty collision means "the tested type itself".
struct SelectionTest {
  std::vector<const char*> types;
  const char* stem;
  const char* collision;
};

constexpr const char* kUnitOps = "UnitOpObject";
constexpr const char* kStreams = "StreamObject";

const std::vector<SelectionTest>& SelectionTable() {
  static const std::vector<SelectionTest> table = [] {
    std::vector<SelectionTest> t = {
        {{"EnergyStreamObject"}, "EnergyStream", kStreams},
        {{"StreamObject"}, "MaterialStream", kStreams},
        {{"SpreadSheetOpObject"}, "SpreadSheet", kUnitOps},
        {{"BalanceOpObject"}, "Balance", kUnitOps},
        {{"AdjustObject"}, "Adjust", kUnitOps},
        {{"SetOpObject"}, "Set", kUnitOps},
        {{"RecycleObject"}, "Recycle", kUnitOps},
        {{"FBControlOpObject"}, "Controller", kUnitOps},
        {{"FBControlMPCOpObject"}, "ControllerMPC", kUnitOps},
        {{"FBControlKVNOpObject"}, "ControllerKVN", kUnitOps},
        {{"FBControlRATOOpObject"}, "ControllerRATO", kUnitOps},
        {{"FBControlSPLTOpObject"}, "ControllerSPLT", kUnitOps},
        {{"SignalOpObject"}, "TransferBlock", kUnitOps},
        {{"SelectionOpObject"}, "SelectorBlock", kUnitOps},
        {{"CauseAndEffectObject"}, "CauseAndEffect", kUnitOps},
        {{"BooleanNotOpObject"}, "BooleanNot", kUnitOps},
        {{"BooleanAndOpObject"}, "BooleanAnd", kUnitOps},
        {{"BooleanOrOpObject"}, "BooleanOr", kUnitOps},
        {{"BooleanXOrOpObject"}, "BooleanXOr", kUnitOps},
        {{"BooleanOffDlyOpObject"}, "BooleanOffDly", kUnitOps},
        {{"BooleanOnDlyOpObject"}, "BooleanOnDly", kUnitOps},
        {{"BooleanLatchOpObject"}, "BooleanLatch", kUnitOps},
        {{"BooleanCountUpOpObject"}, "BooleanCountUp", kUnitOps},
        {{"BooleanCountDownOpObject"}, "BooleanCountDown", kUnitOps},
        {{"DigitalOpObject"}, "DigitalPoint", kUnitOps},
        {{"ConversionReactorOpObject"}, "ConversionReactor", kUnitOps},
        {{"EquilibriumReactorOpObject"}, "EquilibriumReactor", kUnitOps},
        {{"KineticReactorOpObject"}, "KineticReactor", kUnitOps},
        {{"GibbsReactorOpObject"}, "GibbsReactor", kUnitOps},
        {{"FlashTankObject"}, "Separator", kUnitOps},
        {{"Sep3OpObject"}, "3phaseSeparator", kUnitOps},
        {{"FractOpObject"}, "Fractionator", kUnitOps},
        {{"ShDistOpObject"}, "ShortCut", kUnitOps},
        {{"CoolerOpObject"}, "Cooler", kUnitOps},
        {{"HeaterOpObject"}, "Heater", kUnitOps},
        {{"HeatExOpObject"}, "HeatExchanger", kUnitOps},
        {{"PumpOpObject"}, "Pump", kUnitOps},
        {{"ValveOpObject"}, "JTValve", kUnitOps},
        {{"ReliefValveOpObject"}, "ReliefValve", kUnitOps},
        {{"FiredHeaterOpObject"}, "FiredHeater", kUnitOps},
        {{"AirCoolerOpObject"}, "AirCooler", kUnitOps},
        {{"CompressorObject"}, "Compressor", kUnitOps},
        {{"ExpandOpObject"}, "Expander", kUnitOps},
        {{"TankOpObject"}, "Tank", kUnitOps},
        {{"MixerOpObject"}, "Mixer", kUnitOps},
        {{"TeeOpObject"}, "Tee", kUnitOps},
        {{"PipeSegObject"}, "PipeSegment", kUnitOps},
        {{"ColumnOpObject"}, "Column", kUnitOps},
        {{"TemplateOpObject"}, "TemplateOp", kUnitOps},
        {{"MassBalOpObject"}, "MassBalOp", kUnitOps},
        {{"TraySectionObject"}, "TraySection", kUnitOps},
        {{"SolidSeparatorOpObject"}, "SolidsOp", kUnitOps},
        {{"PFReactorOpObject"}, "PlugFlowReactor", kUnitOps},
        {{"LngOpObject"}, "LNG", kUnitOps},
        {{"SepOpObject"}, "Separator", kUnitOps},
        {{"GasPipeObject"}, "GasPipe", kUnitOps},
        {{"DCSTagObject"}, "DCSTag", nullptr},
        {{"ConstraintObject"}, "Constraint", nullptr},
        {{"OptVarObject"}, "OptVar", nullptr},
        {{"IntegerVarObject"}, "IntegerVar", nullptr},
        {{"ObjFuncObject"}, "ObjFunc", nullptr},
        {{"DRUStreamObject"}, "DRUStream", nullptr},
        {{"BSVarObject"}, "BSVar", nullptr},
        {{"FitParamObject"}, "FitParam", nullptr},
        {{"TransferObject"}, "Transfer", nullptr},
        {{"IndependentVarObject"}, "IndependentVar", nullptr},
        {{"DependentVarObject"}, "DependentVar", nullptr},
        {{"StreamCutterOpObject"}, "StreamCutter", kUnitOps},
        {{"PMUnitOpObject"}, "PMUnit", kUnitOps},
        {{"QRTOpObject"}, "QRTOp", kUnitOps},
        {{"YieldShiftObject"}, "YieldShift", kUnitOps},
        {{"LumperOpObject"}, "Lumper", kUnitOps},
        {{"DelumperOpObject"}, "Delumper", kUnitOps},
        {{"PipesimObject"}, "Pipesim", kUnitOps},
        {{"PipeSimLinkObject", "PipeSimEnhancedLinkObject"}, "PipesimLink", kUnitOps},
        {{"VEXOROLGALinkObject"}, "VEXOROLGALink", kUnitOps},
        {{"ComHydraulicOpObject"}, "ComHydraulicOp", kUnitOps},
        {{"LLHydroCycloneOpObject"}, "LLHydroCycloneOp", kUnitOps},
        {{"PetroleumExpertsGAPObject"}, "PetroleumExpertsGAP", kUnitOps},
    };
    return t;
  }();
  return table;
}

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
std::vector<UniqueOpNameHook>& Hooks() {
  static std::vector<UniqueOpNameHook> hooks;
  return hooks;
}

}  // namespace

const std::vector<NameFormatRow>& DefaultNameRows() { return Rows().rows; }

const NameFormatRow* FindDefaultNameRow(std::string_view stem) {
  for (const NameFormatRow& row : DefaultNameRows()) {
    if (stem == row.stem) return &row;
  }
  return nullptr;
}

Text NameFormatOf(const NameFormatRow& row) {
  return GetConfigString(row.setting, FindString(row.format_key).str());
}

int FirstNumberOf(const NameFormatRow& row) {
  const double number = GetConfigReal(row.setting + std::string("First"), row.first_number);
  if (!std::isfinite(number) || number > 2.0e9 || number < -2.0e9) return row.first_number;
  return static_cast<int>(std::trunc(number));
}

const NameFormatRow& SelectDefaultNameRow(const ObjectTypeInfo* type, Text* collision) {
  if (type != nullptr) {
    for (const SelectionTest& test : SelectionTable()) {
      for (const char* name : test.types) {
        if (!type->IsA(name)) continue;
        if (collision != nullptr) *collision = test.collision != nullptr ? Text(test.collision) : Text(name);
        return *FindDefaultNameRow(test.stem);
      }
    }
  }
  if (collision != nullptr) *collision = kUnitOps;
  return *FindDefaultNameRow("DefaultUnitOp");
}

Text FirstFreeName(const Text& format, int first_number, const std::function<bool(const Text&)>& taken) {
  std::string fmt = format.str();
  if (fmt.find("%d") == std::string::npos) fmt += "-%d";
  Text name;
  // The search ends at the first free number; with finitely many objects it always ends as long as the
  // names differ from number to number. A format whose names repeat ("%%d", "%c") stops at the first
  // repeated name.
  std::unordered_set<std::string> seen;
  for (long long n = first_number;; ++n) {
    name = FormattedText(fmt, static_cast<int>(n));
    if (!taken(name)) return name;
    if (!seen.insert(name.str()).second) break;
  }
  // Number the repeated name instead.
  const Text fixed = name;
  for (long long k = 1;; ++k) {
    name = fixed + "-" + std::to_string(k);
    if (!taken(name)) return name;
  }
}

void AddUniqueOpNameHook(UniqueOpNameHook hook) {
  std::lock_guard lock(HookMutex());
  Hooks().push_back(std::move(hook));
}

void ClearUniqueOpNameHooks() {
  std::lock_guard lock(HookMutex());
  Hooks().clear();
}

Text ExtensionNameChoice(const ObjectTypeInfo* type) {
  std::vector<UniqueOpNameHook> hooks;
  {
    std::lock_guard lock(HookMutex());
    hooks = Hooks();
  }
  Text choice;
  for (const UniqueOpNameHook& hook : hooks) {
    Text answer = hook(type, choice);
    if (!answer.IsEmpty()) choice = answer;
  }
  return choice;
}

}  // namespace vexor
