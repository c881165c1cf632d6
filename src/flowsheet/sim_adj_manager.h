#pragma once

// The simultaneous-adjust manager of a case: the adjusts the user marked for simultaneous solution, the
// settings of the simultaneous solve, the per-adjust iteration counters and progress histories, and the
// status shown to the user. It sets up the simultaneous solution on the case's active flowsheet solver.

#include <array>
#include <cstdint>
#include <vector>

#include "flowsheet/simultaneous_operations.h"
#include "framework/object_type_info.h"
#include "framework/viewable.h"

namespace vexor {

class BinaryFile;
class ObjectManager;

// Status codes of the manager.
enum SimAdjStatus : int {
  kSAMSolverFailed = 0,
  kSAMSolverOK = 1,
  kSAMInJacobian = 2,
  kSAMInStep = 3,
  kSAMSolverNotSolved = 4,
  kSAMIsIgnored = 5,
  kSAMIsSolving = 6,
  kSAMsAdjChanged = 7,
  kSAMsUsrStop = 8,
  kSAMsAdjError = 9,
  kSAMIncomplete = 10,
  kSAMUnused = 11,
};

// The message key and status level of a status code; false for a code outside the table.
bool SimAdjStatusEntry(int code, Text& key, int& level);

// One progress point of an adjust: adjusted value, target-variable value, target value.
struct SimAdjHistoryPoint {
  double adjusted = 0.0;
  double target_variable = 0.0;
  double target = 0.0;
};

// The column of the progress matrix asked for with GenMessage (kind 3, text "DisplayAdjustInfo"; the
// MessageInfo's data points at this record): `column` in, the rest out.
struct SimAdjColumnInfo {
  int column = 0;
  Text label;
  Text moniker;       // with "%d" for the selected position where the column has one
  int position = -1;  // selected position (the k of the moniker), -1 for the "Iter" column
  Text number_format;
  Text empty_text;
};

class SimAdjManager : public Viewable {
 public:
  static const ObjectTypeInfo& Type();
  static constexpr int kGenMessageDisplayKind = 3;

  SimAdjManager(Viewable* owner, const ObjectTypeInfo& type);
  explicit SimAdjManager(Viewable* owner = nullptr);
  // Construction for recall from a case file.
  explicit SimAdjManager(ObjectInstanceInfo& info);
  ~SimAdjManager() override;

  // The case link (active solver, simultaneous recycles). Not owned; null until the case wires it.
  void SetCaseLink(SimAdjCaseLink* link) { case_link_ = link; }
  SimAdjCaseLink* CaseLink() const { return case_link_; }

  // ---- adjusts
  void AddAdjust(SimultaneousAdjust* adjust);
  void RemoveAdjust(SimultaneousAdjust* adjust);
  const std::vector<SimultaneousAdjust*>& Adjusts() const { return adjusts_; }
  std::uint32_t AdjustCount() const { return adjust_count_; }
  // Position of `adjust` in the list, or -1.
  int IndexOf(const SimultaneousAdjust* adjust) const;
  const std::vector<int>& ActiveIndices() const { return active_indices_; }
  bool IsActive(int index) const;
  const std::vector<int>& DisplaySelection() const { return display_selection_; }
  void SelectForDisplay(int index, bool selected);

  // ---- counters and histories (by list position; out-of-range positions are ignored)
  double IterationCounter(int index) const;
  void SetIterationCounter(int index, double value);
  double LargestIterationCounter() const;
  void ResetIterationCounters();
  // Newest first; point 0 is the oldest.
  const std::vector<SimAdjHistoryPoint>& History(int index) const;
  std::size_t HistoryPointCount(int index) const;
  const SimAdjHistoryPoint* HistoryPoint(int index, int point) const;
  void AppendHistory(int index, const SimAdjHistoryPoint& point);
  void ClearHistories();

  // ---- settings and marks
  int JacobianMode() const { return jacobian_mode_; }
  int ConvergenceMode() const { return convergence_mode_; }
  double Tolerance() const { return tolerance_; }
  double StepThreshold() const { return step_threshold_; }
  double PerturbationFraction() const { return perturbation_fraction_; }
  int MaxIterations() const { return max_iterations_; }
  bool Solving() const { return solving_; }
  void SetSolving(bool on) { solving_ = on; }
  bool Ignored() const { return ignored_; }
  bool Running() const { return running_; }
  void SetRunning(bool on) { running_ = on; }
  int StatusCode() const { return status_code_; }
  void SetStatusCode(int code) { status_code_ = code; }
  // Collects the status and updates the views.
  void RefreshStatus();

  // ---- solving
  // Sets up a simultaneous solution on the case's active solver (called by a simultaneous adjust after it
  // executed, when the manager is not solving).
  virtual void SetUpSimultaneousSolution();
  // Status upkeep: 11 without adjusts, else 1 (all converged) / 4 with more than one usable adjust, else 10.
  void UpdateStatus();
  // Every adjust HasBeenModified(true, true) and running set.
  void RestartAdjusts();
  // True (and status 1, solving cleared, running set) when the adjusts meet the convergence mode.
  bool AllConverged();
  // Clears running and gives way until a running solve has cleared solving.
  void StopAndWait();

  // ---- store and recall (this class's data; references to the adjusts go through `manager`, which may be
  // null only when there are no adjusts). A recall stops at the first failure, with a message on the file,
  // and keeps what was read before it.
  bool StoreClassData(BinaryFile& file, const ObjectManager* manager) const;
  bool RecallClassData(BinaryFile& file, const ObjectManager* manager);
  // After a recall: counters and histories sized to the adjusts, status updated, solving cleared and
  // running set.
  bool RecallFixUp();

  // ---- framework
  bool Message(const Text& command) override;
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  Text TextValue(const VarDescription& desc) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  bool AttachObject(const VarDescription& desc, Viewable* object) override;
  Text AttachedName(const Viewable* object) override;
  bool CanModifyVariable(const VarDescription& desc) override;
  VariableType GetEDVarType(const VarDescription& desc) override;
  bool GenMessage(MessageInfo& info) override;
  void CollectViewableStatus() override;
  void DisconnectDeadObject(Viewable* dead) override;

 private:
  void RemoveAdjustAt(int index);
  int CountUsableAdjusts() const;
  SimultaneousAdjust* AdjustAt(int index) const;
  SimultaneousAdjust* SelectedAdjust(int k) const;
  bool SelectedIsActive(int k) const;
  void ModifyAllAdjusts();

  std::vector<double> iteration_counters_;
  std::vector<std::vector<SimAdjHistoryPoint>> histories_;
  std::vector<int> display_selection_;
  std::uint32_t adjust_count_ = 0;
  std::vector<int> active_indices_;
  std::vector<SimultaneousAdjust*> adjusts_;
  std::vector<Viewable*> adjust_viewables_;  // each adjust as an object, kept for its death notice
  int jacobian_mode_ = 0;
  int convergence_mode_ = 0;
  int status_code_ = kSAMUnused;
  double tolerance_ = 0.0001;
  double step_threshold_ = 2.0;
  bool solving_ = false;
  bool ignored_ = false;
  bool running_ = true;
  double perturbation_fraction_ = 0.001;
  int max_iterations_ = 20;
  SimAdjCaseLink* case_link_ = nullptr;
};

}  // namespace vexor
