#pragma once

// The stored record of the case object (revision 42 of the trunk), its check after recall and its recall
// fix-up, as hooks of the case's type record.

#include <array>
#include <cstdint>

#include "framework/text.h"

namespace vexor {

class BinaryFile;
class SimulationCase;
class Viewable;

inline constexpr int kCaseRecordRevision = 42;
inline constexpr int kCaseToleranceCount = 10;

// The fields of the case record, in the order they are stored. References name objects of the case's
// object tree (null when the case has none).
struct CaseRecord {
  std::int32_t save_count = 0;
  std::uint8_t dynamic_mode = 0;
  std::array<double, kCaseToleranceCount> error_tolerances{};
  Viewable* main_flowsheet = nullptr;
  Viewable* utilities = nullptr;
  Viewable* optimizer = nullptr;
  Viewable* bug_report_manager = nullptr;
  Viewable* template_info = nullptr;
  Viewable* dcs_link = nullptr;
  Viewable* basis_manager = nullptr;
  Viewable* active_flowsheet = nullptr;
  Viewable* data_book = nullptr;
  Viewable* data_tables = nullptr;
  Viewable* event_scheduler = nullptr;
  Viewable* data_logger_manager = nullptr;
  Viewable* control_manager = nullptr;
  Viewable* cost_tool_interface = nullptr;
  Viewable* master_component_list = nullptr;
  std::uint8_t print_spec_refresh = 1;
  Viewable* sim_adj_manager = nullptr;
  Viewable* attached_object = nullptr;
  std::uint8_t pushed_nothing = 0;
  std::uint8_t reset_all_calculated_by = 0;
  Viewable* correlation_manager = nullptr;
  Viewable* variable_manager = nullptr;
  Viewable* notes_manager = nullptr;
  Viewable* special_function_manager = nullptr;
  Viewable* access_control = nullptr;
  Viewable* snapshot_manager = nullptr;
  Text web_model_name;
  Text web_model_description;
  Viewable* property_balance = nullptr;
  Text web_model_server;
  Text web_model_project;
  Viewable* nn_manager = nullptr;
  Viewable* thermo_utility_manager = nullptr;
  Viewable* pvt_environment = nullptr;
  Viewable* recycle_wizard = nullptr;
  Viewable* online_manager = nullptr;
};

// The default consistency tolerances per variable type 0 to 9.
inline constexpr std::array<double, kCaseToleranceCount> kDefaultCaseTolerances = {
    0.01, 0.01, 0.01, 0.1, 10.0, 0.01, 1.0, 1.0, 0.01, 0.0001};

// The record of `sim_case` as it is stored into `file`: the save count is raised (and the modified mark
// cleared) when the case carries unsaved changes and the store counts as a save.
CaseRecord GatherCaseRecord(SimulationCase& sim_case, const BinaryFile& file);
// Puts a recalled record into the case (the fields the case has a place for).
void ApplyCaseRecord(SimulationCase& sim_case, const CaseRecord& record);

// Type-record hooks.
bool StoreSimulationCaseData(Viewable& object, BinaryFile& file);
bool RecallSimulationCaseData(Viewable& object, BinaryFile& file);
bool CheckSimulationCasePointers(Viewable& object);
bool SimulationCaseRecallFixUp(Viewable& object);

// Reads a case record of the current revision from `file` (inside an object recall). Exposed for tests.
bool ReadCaseRecord(BinaryFile& file, CaseRecord& record);
bool WriteCaseRecord(BinaryFile& file, const CaseRecord& record);

}  // namespace vexor
