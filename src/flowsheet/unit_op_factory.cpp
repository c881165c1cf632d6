#include "flowsheet/unit_op_factory.h"

#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "framework/questions.h"

namespace vexor {

namespace {

thread_local FlowSheet* g_ctor_arg = nullptr;

// Records of types that the factories, the default names and the creation rules name before their classes
// exist. A real record of the same name hides each of them.
const PlaceholderTypeRow kFlowsheetPlaceholders[] = {
    {"NoCreateWhileIntegratorRunningType", "", ""},
    {"VesselFilterType", "", ""},
    {"RotatingFilterType", "", ""},
    {"SolidsHandlingFilterType", "", ""},
    {"ReactorFilterType", "", ""},
    {"PrebuiltColumnFilterType", "", ""},
    {"ShortCutColumnFilterType", "", ""},
    {"ElecOpFilterType", "", ""},
    {"ExtensionUnitOperationObject", "", ""},
    {"SpreadSheetOpObject", "SpreadSheetOp", "UnitOpObject"},
    {"AdjustObject", "Adjust", "UnitOpObject"},
    {"SetOpObject", "SetOp", "UnitOpObject"},
    {"RecycleObject", "Recycle", "UnitOpObject"},
    {"IndependentVarObject", "IndependentVar", "OptObject"},
    {"DependentVarObject", "DependentVar", "OptObject"},
    {"PumpOpObject", "PumpOp", "EquipmentObject"},
    {"ValveOpObject", "ValveOp", "EquipmentObject"},
    {"CoolerOpObject", "CoolerOp", "HeaterCoolerOpObject"},
    {"HeaterOpObject", "HeaterOp", "HeaterCoolerOpObject"},
    {"MixerOpObject", "MixerOp", "EquipmentObject"},
    {"TeeOpObject", "TeeOp", "EquipmentObject"},
    {"SepOpObject", "SepOp", "BasicSepOpObject"},
    {"FlashTankObject", "FlashTank", "SepOpObject"},
    {"Sep3OpObject", "Sep3Op", "SepOpObject"},
    {"TankOpObject", "TankOp", "SepOpObject"},
    {"PipeSegObject", "PipeSeg", "EquipmentObject"},
    {"PFReactorOpObject", "PFReactorOp", "EquipmentObject"},
    {"ColumnOpObject", "ColumnOp", "TemplateBaseOpObject"},
    {"TemplateOpObject", "TemplateOp", "TemplateBaseOpObject"},
    {"TraySectionObject", "TraySection", "EquipmentObject"},
    {"BPReboilerObject", "BPReboiler", "EquipmentObject"},
    {"TotalCondenserObject", "TotalCondenser", "EquipmentObject"},
    {"PartialCondenserObject", "PartialCondenser", "EquipmentObject"},
    {"Condenser3OpObject", "Condenser3Op", "EquipmentObject"},
};

const std::vector<std::unique_ptr<ObjectTypeInfo>> kPlaceholders =
    MakePlaceholderRecords(kFlowsheetPlaceholders);

const std::vector<Text>& PreferredFilters() {
  static const std::vector<Text> filters = {"UnitOpFilterType",         "VesselFilterType",
                                            "HeatTransferFilterType",   "RotatingFilterType",
                                            "PipingFilterType",         "SolidsHandlingFilterType",
                                            "ReactorFilterType",        "PrebuiltColumnFilterType",
                                            "ShortCutColumnFilterType", "SubFlowsheetFilterType",
                                            "LogicalFilterType",        "ElecOpFilterType",
                                            "UpstreamOpFilterType",     "ExtensionUnitOperationObject"};
  return filters;
}

}  // namespace

UnitOpFactory::UnitOpFactory(Text base_type, Text filter_type)
    : ObjectFactory(std::move(base_type), std::move(filter_type)) {}

void UnitOpFactory::ExcludeType(std::string_view type_name, std::string_view message_key) {
  exclusions_.push_back({Text(type_name), Text(message_key)});
}

const Text* UnitOpFactory::ExclusionOf(const ObjectTypeInfo* type) const {
  if (type == nullptr) return nullptr;
  for (const Exclusion& e : exclusions_) {
    if (type->IsA(e.type_name.str())) return &e.message_key;
  }
  return nullptr;
}

std::vector<const ObjectTypeInfo*> UnitOpFactory::GetAllowedTypes() const {
  std::vector<const ObjectTypeInfo*> allowed;
  for (const ObjectTypeInfo* type : Types()) {
    if (!IsExcluded(type)) allowed.push_back(type);
  }
  return allowed;
}

std::unique_ptr<FlowSheetObject> UnitOpFactory::Create(FlowSheet* flowsheet, const ObjectTypeInfo* type) {
  if (type == nullptr) return nullptr;
  if (const Text* key = ExclusionOf(type)) {
    Text shown = type->DisplayName();
    if (shown.IsEmpty()) shown = type->ClassName().IsEmpty() ? type->Name() : type->ClassName();
    ErrorMsg(key->str(), shown);
    return nullptr;
  }
  FlowSheet* previous = g_ctor_arg;
  g_ctor_arg = flowsheet;
  std::unique_ptr<Viewable> made = ObjectFactory::Create(flowsheet, type);
  g_ctor_arg = previous;
  auto* object = dynamic_cast<FlowSheetObject*>(made.get());
  if (object == nullptr) return nullptr;  // not a flowsheet object: dropped
  made.release();
  return std::unique_ptr<FlowSheetObject>(object);
}

FlowSheet* UnitOpFactory::CtorArg() { return g_ctor_arg; }

ProcessStreamFactory::ProcessStreamFactory() : UnitOpFactory("StreamObject", "FlowsheetEnabledType") {}

UnitOpFactory& TheUnitOpFactory() {
  static UnitOpFactory* factory = [] {
    auto* f = new UnitOpFactory("UnitOpObject", "FlowsheetEnabledType");
    for (const char* name : {"TraySectionObject", "BPReboilerObject", "TotalCondenserObject",
                             "PartialCondenserObject", "Condenser3OpObject"}) {
      f->ExcludeType(name, "UnitOpOnlyInColumn");
    }
    f->SetPreferredTypeFilters(PreferredFilters());
    return f;
  }();
  return *factory;
}

UnitOpFactory& TheElectrolyteUnitOpFactory() {
  static UnitOpFactory* factory = [] {
    auto* f = new UnitOpFactory("UnitOpObject", "FlowsheetEnabledType");
    for (const char* name : {"ReactorOpObject",
                             "PFReactorOpObject",
                             "MLEUnitOpObject",
                             "PipeSegObject",
                             "ShDistOpObject",
                             "ThreePhaseObject",
                             "ThreeStripperCrudeObject",
                             "FourStripperCrudeObject",
                             "FCCUMainFracObject",
                             "VacuumResidTowerObject",
                             "ColumnOpObject",
                             "GlomvikComprOpObject",
                             "GlomvikComprHtxOpObject",
                             "GasPipeObject",
                             "CycloneOpObject",
                             "GasCycloneOpObject",
                             "HydroCycloneOpObject",
                             "RotaryFilterOpObject",
                             "BaghouseFilterOpObject",
                             "PipesimObject",
                             "LLHydroCycloneOpObject",
                             "PetroleumExpertsGAPObject",
                             "ExtensionUnitOperationObject"}) {
      f->ExcludeType(name, "UnitOpNotSupportedByOLI");
    }
    f->SetPreferredTypeFilters(PreferredFilters());
    return f;
  }();
  return *factory;
}

UnitOpFactory& TheMassBalUnitOpFactory() {
  static UnitOpFactory* factory = new UnitOpFactory("UnitOpObject", "MassBalEnabledType");
  return *factory;
}

UnitOpFactory& TheComHydraulicUnitOpFactory() {
  static UnitOpFactory* factory = [] {
    auto* f = new UnitOpFactory("UnitOpObject", "ComHydraulicEnabledType");
    f->SetPreferredTypeFilters(PreferredFilters());
    return f;
  }();
  return *factory;
}

ProcessStreamFactory& TheStreamFactory() {
  static ProcessStreamFactory* factory = new ProcessStreamFactory();
  return *factory;
}

}  // namespace vexor
