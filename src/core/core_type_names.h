#pragma once

// Names of the type records that the object core tests objects against. Types that are not built yet are
// registered as placeholders by the core (core_types.cpp), so that tests by name work before the classes
// exist; the real record hides the placeholder when its class is built.

namespace vexor::type_names {

inline constexpr const char* kSimulationObject = "SimulationObjectObject";
inline constexpr const char* kSolvableObject = "SolvableObjectObject";
inline constexpr const char* kFluidPkgOwner = "FluidPkgOwnerObject";
inline constexpr const char* kSimCase = "SimCaseObject";
inline constexpr const char* kDocument = "DocumentObject";
inline constexpr const char* kSolver = "SolverObject";
inline constexpr const char* kDynamicSolver = "DynamicSolverObject";
inline constexpr const char* kIntegrator = "IntegratorObject";

inline constexpr const char* kFlowSheetObject = "FlowSheetObjectObject";
inline constexpr const char* kFlowSheet = "FlowShtObject";
inline constexpr const char* kColumnFlowSheet = "ColumnFlowSheetObject";
inline constexpr const char* kStream = "StreamObject";
inline constexpr const char* kMaterialStream = "MaterialStreamObject";
inline constexpr const char* kEnergyStream = "EnergyStreamObject";
inline constexpr const char* kUtility = "UtilityObject";
inline constexpr const char* kSpreadSheetCell = "SpreadSheetCellObject";
inline constexpr const char* kSpreadSheet = "SpreadSheetObject";
inline constexpr const char* kLogicalOp = "LogicalOpObject";
inline constexpr const char* kTemplateBaseOp = "TemplateBaseOpObject";
inline constexpr const char* kBoundaryStreamInfo = "BoundaryStreamInfoObject";
inline constexpr const char* kComHydraulicOp = "ComHydraulicOpObject";
inline constexpr const char* kHeatExOp = "HeatExOpObject";
inline constexpr const char* kBalanceOp = "BalanceOpObject";
inline constexpr const char* kOpt = "OptObject";
inline constexpr const char* kSequenceEvent = "SequenceEventObject";
inline constexpr const char* kEventLogic = "EventLogicObject";
inline constexpr const char* kProcessDataTable = "ProcessDataTableObject";
inline constexpr const char* kMassBalOp = "MassBalOpObject";
inline constexpr const char* kVelgrinSolvableObject = "VelgrinSolvableObjectObject";
inline constexpr const char* kFluidPkg = "FluidPkgObject";
inline constexpr const char* kAdjust = "AdjustObject";

}  // namespace vexor::type_names
