#include "case/case_reader_options.h"

#include <algorithm>

namespace vexor {

namespace {

constexpr std::size_t kActiveObjectGrowth = 10;

}  // namespace

CaseReaderOptions::CaseReaderOptions() {
  active_objects_.reserve(kActiveObjectGrowth);
  RestoreDefaults();
}

CaseReaderOptions::~CaseReaderOptions() = default;

CaseReaderOptions::CaseReaderOptions(const CaseReaderOptions& other) = default;

CaseReaderOptions& CaseReaderOptions::operator=(const CaseReaderOptions& other) = default;

void CaseReaderOptions::RestoreDefaults() {
  specs_only = true;
  use_user_units = false;
  treat_defaults_as_specs = false;
  selected_unit_op_data = true;
  flow_sheet_hierarchy = true;
  attachments = true;
  monikers = false;
  basis_data = true;
  fp_interaction_data = false;
  fluid_packages = true;
  hypos = true;
  comp_lists = true;
  reactions = true;
  oils = true;
  user_props = true;
  calc_bys = false;
  sim_case_data = true;
  use_empties = false;
  use_tabular = true;
  ignore_remaining = false;
  create_new_objects = false;
  overlay_specifications = true;
  include_column_estimates = false;
  want_dynamics_data = false;
  write_min_correlation_info = true;
  condense_data_only = false;
}

void CaseReaderOptions::Set24Options() {
  RestoreDefaults();
  hypos = false;
  reactions = false;
  oils = false;
  user_props = false;
  sim_case_data = false;
  use_tabular = false;
  overlay_specifications = false;
}

bool* CaseReaderOptions::OptionFlag(int number) {
  return const_cast<bool*>(static_cast<const CaseReaderOptions*>(this)->OptionFlag(number));
}

const bool* CaseReaderOptions::OptionFlag(int number) const {
  switch (number) {
    case 0:
      return &specs_only;
    case 1:
      return &use_user_units;
    case 2:
      return &treat_defaults_as_specs;
    case 3:
      return &selected_unit_op_data;
    case 4:
      return &flow_sheet_hierarchy;
    case 5:
      return &attachments;
    case 6:
      return &monikers;
    case 7:
      return &basis_data;
    case 8:
      return &fp_interaction_data;
    case 9:
      return &fluid_packages;
    case 10:
      return &hypos;
    case 11:
      return &comp_lists;
    case 12:
      return &reactions;
    case 13:
      return &oils;
    case 14:
      return &user_props;
    case 15:
      return &calc_bys;
    case 16:
      return &sim_case_data;
    case 17:
      return &use_empties;
    case 19:
      return &use_tabular;
    case 20:
      return &ignore_remaining;
    case 21:
      return &create_new_objects;
    case 22:
      return &overlay_specifications;
    case 25:
      return &include_column_estimates;
    case 26:
      return &want_dynamics_data;
    case 27:
      return &write_min_correlation_info;
    default:
      return nullptr;
  }
}

bool CaseReaderOptions::GetOption(int number) const {
  const bool* flag = OptionFlag(number);
  return flag != nullptr && *flag;
}

void CaseReaderOptions::SetOption(int number, bool value) {
  if (bool* flag = OptionFlag(number)) *flag = value;
}

void CaseReaderOptions::AppendActiveObject(Viewable* object) {
  if (active_objects_.size() == active_objects_.capacity()) {
    active_objects_.reserve(active_objects_.size() + kActiveObjectGrowth);
  }
  active_objects_.push_back(object);
}

bool CaseReaderOptions::ShouldWriteObjectData(const Viewable* object) const {
  if (active_objects_.empty()) return true;
  return std::find(active_objects_.begin(), active_objects_.end(), object) != active_objects_.end();
}

std::vector<const bool*> CaseReaderOptions::Flags() const {
  return {&specs_only,
          &use_user_units,
          &treat_defaults_as_specs,
          &selected_unit_op_data,
          &flow_sheet_hierarchy,
          &attachments,
          &monikers,
          &basis_data,
          &fp_interaction_data,
          &fluid_packages,
          &hypos,
          &comp_lists,
          &reactions,
          &oils,
          &user_props,
          &calc_bys,
          &sim_case_data,
          &use_empties,
          &use_tabular,
          &ignore_remaining,
          &create_new_objects,
          &overlay_specifications,
          &include_column_estimates,
          &want_dynamics_data,
          &write_min_correlation_info,
          &condense_data_only};
}

bool CaseReaderOptions::operator==(const CaseReaderOptions* other) const {
  if (other == nullptr) return false;
  const std::vector<const bool*> mine = Flags();
  const std::vector<const bool*> theirs = other->Flags();
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (*mine[i] != *theirs[i]) return false;
  }
  return true;
}

}  // namespace vexor
