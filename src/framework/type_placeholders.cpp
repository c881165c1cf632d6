// Placeholder type records: types that engine code names (tests with IsA, parents of other records,
// creation by name) before their classes exist. Each is hidden by the real record of the same name as soon
// as that is registered. Parents follow the class hierarchy so that IsA answers as it will for real types.

#include <memory>
#include <vector>

#include "framework/object_type_info.h"

namespace vexor {

namespace {

const PlaceholderTypeRow kPlaceholderRows[] = {
    // Documents and sessions.
    {"DocumentObject", "Document", "ViewableObject", {}},
    {"SessionObject", "Session", "ViewableObject", {}},
    {"SimCaseObject", "SimulationCase", "DocumentObject", {"FlowShtOwnerObject"}},
    // The object core.
    {"SimulationObjectObject", "SimulationObject", "ViewableObject", {}},
    {"FluidPkgOwnerObject", "", "", {}},
    {"SolvableObjectObject", "SolvableObject", "SimulationObjectObject", {"FluidPkgOwnerObject"}},
    {"UtilityObject", "UtilObject", "SolvableObjectObject", {}},
    {"VelgrinSolvableObjectObject", "VelgrinSolvableObject", "ViewableObject", {}},
    {"VelgrinInterfaceObject", "VexorVelgrinInterface", "ViewableObject", {}},
    // Flowsheets and their objects.
    {"FlowShtObject", "FlowSheet", "SolvableObjectObject", {"FluidPkgOwnerObject"}},
    {"ColumnFlowSheetObject", "ColumnFlowSheet", "FlowShtObject", {}},
    {"FlowSheetObjectObject", "FlowSheetObject", "SolvableObjectObject", {}},
    {"UnitOpObject", "UnitOp", "FlowSheetObjectObject", {}},
    {"EquipmentObject", "Equipment", "UnitOpObject", {}},
    {"StreamObject", "ProcessStream", "FlowSheetObjectObject", {}},
    {"MaterialStreamObject", "ProcessStream", "StreamObject", {"FlowsheetEnabledType"}},
    {"EnergyStreamObject", "ProcessStream", "StreamObject", {"FlowsheetEnabledType"}},
    {"BoundaryStreamInfoObject", "BoundaryStreamInfo", "SolvableObjectObject", {}},
    {"TemplateInfoObject", "TemplateInfo", "SimulationObjectObject", {}},
    {"ColumnTemplateInfoObject", "ColumnTemplateInfo", "TemplateInfoObject", {}},
    {"SpreadSheetCellObject", "SpreadSheetCell", "SolvableObjectObject", {"SolvableObjectObject"}},
    // Kinds (no class) that operation types declare.
    {"FlowsheetEnabledType", "", "", {}},
    {"FlowShtOwnerObject", "", "", {}},
    {"UnitOpFilterType", "", "", {}},
    {"LogicalFilterType", "", "", {"UnitOpFilterType"}},
    {"HeatTransferFilterType", "", "", {"UnitOpFilterType"}},
    {"PipingFilterType", "", "", {"UnitOpFilterType"}},
    {"SubFlowsheetFilterType", "", "", {"UnitOpFilterType"}},
    {"UpstreamOpFilterType", "", "", {"UnitOpFilterType"}},
    {"LogicalOpObject", "", "", {"LogicalFilterType"}},
    // Operations.
    {"HeatExOpObject", "HeatExch", "EquipmentObject", {"FlowsheetEnabledType", "HeatTransferFilterType"}},
    {"LngOpObject", "LngOp", "EquipmentObject", {"FlowsheetEnabledType", "HeatTransferFilterType"}},
    {"HeaterCoolerOpObject", "HeaterCooler", "EquipmentObject", {}},
    {"BalanceOpObject", "BalanceOp", "EquipmentObject", {"FlowsheetEnabledType", "LogicalFilterType"}},
    {"LumperDelumperOpObject", "LumperDelumperOp", "EquipmentObject", {}},
    {"BasicSepOpObject", "BasicSeparator", "EquipmentObject", {"EnvelopeForLetterType"}},
    {"TemplateBaseOpObject", "TemplateBaseOp", "UnitOpObject", {"FluidPkgOwnerObject"}},
    {"MassBalOpObject",
     "MassBalOp",
     "TemplateBaseOpObject",
     {"FlowShtOwnerObject", "SubFlowsheetFilterType"}},
    {"ComHydraulicOpObject",
     "ComHydraulicOp",
     "TemplateBaseOpObject",
     {"FlowShtOwnerObject", "FlowsheetEnabledType", "PipingFilterType", "UpstreamOpFilterType"}},
    {"MLEUnitOpObject", "MLEUnitOp", "EquipmentObject", {"FlowsheetEnabledType", "UnitOpFilterType"}},
    {"OptObject", "Optimizer", "ViewableObject", {}},
    {"EnhancedHoldupViewObject", "EnhancedHoldupView", "ViewableObject", {}},
    // Events and monitors.
    {"SequenceEventObject", "SequenceEvent", "SimulationObjectObject", {}},
    {"EventLogicObject", "EventLogic", "SimulationObjectObject", {}},
    {"TimeStepMonitorObject", "TimeStepMonitor", "ViewableObject", {}},
    {"ProcessDataTableObject", "ProcessDataTable", "TimeStepMonitorObject", {}},
    // Fluid packages, components and substances.
    {"CompListObject", "FluidPkg", "SimulationObjectObject", {}},
    {"PropPkgObject", "PropertyPackage", "SimulationObjectObject", {}},
    {"OLIPropPkgObject", "OLIPropPkg", "PropPkgObject", {}},
    {"AbstractCompObject", "AbstractComp", "SimulationObjectObject", {}},
    {"CompObject", "PureComponent", "AbstractCompObject", {}},
    {"SubstanceObject", "Substance", "ViewableObject", {}},
    {"BlackOilSubstanceObject", "BlackOilSubstance", "SubstanceObject", {}},
};

// Registered while the library loads; released when it unloads.
const std::vector<std::unique_ptr<ObjectTypeInfo>> kPlaceholders = MakePlaceholderRecords(kPlaceholderRows);

}  // namespace

}  // namespace vexor
