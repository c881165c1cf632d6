#pragma once

// The options that govern how much of a case is written into, or taken from, a case definition (the XML
// case definition and the parameter trees): 26 one-byte flags and the list of active objects. Every case
// owns one; parameter trees point at one (CSpecInfo::GetOptions).
//
// The flags are plain public fields (snake_case names of the flag names) so that writers and tests can set
// them directly; every flag also has the getter and setter "Get"/"Set" followed by its name.

#include <vector>

namespace vexor {

class Viewable;

class CaseReaderOptions {
 public:
  // Flags that GetOption/SetOption reach by number (18, 23, 24 and numbers above 27 reach none).
  static constexpr int kFlagCount = 26;
  static constexpr int kHighestOptionNumber = 27;

  // Empty active-object list and the default flags (RestoreDefaults).
  CaseReaderOptions();
  virtual ~CaseReaderOptions();
  // Copies the 26 flags and the active objects.
  CaseReaderOptions(const CaseReaderOptions& other);
  CaseReaderOptions& operator=(const CaseReaderOptions& other);

  // The default flags.
  void RestoreDefaults();
  // The reduced set: as the defaults, with Hypos, Reactions, Oils, UserProps, SimCaseData, UseTabular and
  // OverlaySpecifications cleared.
  void Set24Options();

  // The flag of option `number`; false for a number that names no flag.
  bool GetOption(int number) const;
  // Sets the flag of option `number`; nothing for a number that names no flag.
  void SetOption(int number, bool value);

  // Appends `object` (an object appended twice is listed twice).
  void AppendActiveObject(Viewable* object);
  const std::vector<Viewable*>& GetActiveObjects() const { return active_objects_; }
  // Empties the active-object list (the flags stay as they are).
  void ClearActiveObjects() { active_objects_.clear(); }
  // True when the active-object list is empty, else only for an object in it.
  bool ShouldWriteObjectData(const Viewable* object) const;

  // True when all 26 flags are equal (the active objects are not compared); false for null.
  bool operator==(const CaseReaderOptions* other) const;
  bool operator==(const CaseReaderOptions& other) const { return *this == &other; }

  // ---- getters and setters, one pair per flag
  bool GetSpecsOnly() const { return specs_only; }
  void SetSpecsOnly(bool on) { specs_only = on; }
  bool GetUseUserUnits() const { return use_user_units; }
  void SetUseUserUnits(bool on) { use_user_units = on; }
  bool GetTreatDefaultsAsSpecs() const { return treat_defaults_as_specs; }
  void SetTreatDefaultsAsSpecs(bool on) { treat_defaults_as_specs = on; }
  bool GetSelectedUnitOpData() const { return selected_unit_op_data; }
  void SetSelectedUnitOpData(bool on) { selected_unit_op_data = on; }
  bool GetFlowSheetHierarchy() const { return flow_sheet_hierarchy; }
  void SetFlowSheetHierarchy(bool on) { flow_sheet_hierarchy = on; }
  bool GetAttachments() const { return attachments; }
  void SetAttachments(bool on) { attachments = on; }
  bool GetMonikers() const { return monikers; }
  void SetMonikers(bool on) { monikers = on; }
  bool GetBasisData() const { return basis_data; }
  void SetBasisData(bool on) { basis_data = on; }
  bool GetFPInteractionData() const { return fp_interaction_data; }
  void SetFPInteractionData(bool on) { fp_interaction_data = on; }
  bool GetFluidPackages() const { return fluid_packages; }
  void SetFluidPackages(bool on) { fluid_packages = on; }
  bool GetHypos() const { return hypos; }
  void SetHypos(bool on) { hypos = on; }
  bool GetCompLists() const { return comp_lists; }
  void SetCompLists(bool on) { comp_lists = on; }
  bool GetReactions() const { return reactions; }
  void SetReactions(bool on) { reactions = on; }
  bool GetOils() const { return oils; }
  void SetOils(bool on) { oils = on; }
  bool GetUserProps() const { return user_props; }
  void SetUserProps(bool on) { user_props = on; }
  bool GetCalcBys() const { return calc_bys; }
  void SetCalcBys(bool on) { calc_bys = on; }
  bool GetSimCaseData() const { return sim_case_data; }
  void SetSimCaseData(bool on) { sim_case_data = on; }
  bool GetUseEmpties() const { return use_empties; }
  void SetUseEmpties(bool on) { use_empties = on; }
  bool GetUseTabular() const { return use_tabular; }
  void SetUseTabular(bool on) { use_tabular = on; }
  bool GetIgnoreRemaining() const { return ignore_remaining; }
  void SetIgnoreRemaining(bool on) { ignore_remaining = on; }
  bool GetCreateNewObjects() const { return create_new_objects; }
  void SetCreateNewObjects(bool on) { create_new_objects = on; }
  bool GetOverlaySpecifications() const { return overlay_specifications; }
  void SetOverlaySpecifications(bool on) { overlay_specifications = on; }
  bool GetIncludeColumnEstimates() const { return include_column_estimates; }
  void SetIncludeColumnEstimates(bool on) { include_column_estimates = on; }
  bool GetWantDynamicsData() const { return want_dynamics_data; }
  void SetWantDynamicsData(bool on) { want_dynamics_data = on; }
  bool GetWriteMinCorrelationInfo() const { return write_min_correlation_info; }
  void SetWriteMinCorrelationInfo(bool on) { write_min_correlation_info = on; }
  bool GetCondenseDataOnly() const { return condense_data_only; }
  void SetCondenseDataOnly(bool on) { condense_data_only = on; }

  // ---- the flags, in their stored order
  bool specs_only = true;
  bool use_user_units = false;
  bool treat_defaults_as_specs = false;
  bool selected_unit_op_data = true;
  bool flow_sheet_hierarchy = true;
  bool attachments = true;
  bool monikers = false;
  bool basis_data = true;
  bool fp_interaction_data = false;
  bool fluid_packages = true;
  bool hypos = true;
  bool comp_lists = true;
  bool reactions = true;
  bool oils = true;
  bool user_props = true;
  bool calc_bys = false;
  bool sim_case_data = true;
  bool use_empties = false;
  bool use_tabular = true;
  bool ignore_remaining = false;
  bool create_new_objects = false;
  bool overlay_specifications = true;
  bool include_column_estimates = false;
  bool want_dynamics_data = false;
  bool write_min_correlation_info = true;
  bool condense_data_only = false;

 private:
  // The flag of option `number`, or null.
  bool* OptionFlag(int number);
  const bool* OptionFlag(int number) const;
  // The 26 flags in stored order.
  std::vector<const bool*> Flags() const;

  std::vector<Viewable*> active_objects_;
};

}  // namespace vexor
