#pragma once

// Test doubles for the simultaneous-adjust solve: adjusts whose target variables a test "flowsheet"
// calculates from the adjusted values in each pass, recycles that converge after a number of steps, and a
// flowsheet solver that runs those passes.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flowsheet/sim_adj_manager.h"
#include "flowsheet/simultaneous_operations.h"
#include "flowsheet/simultaneous_solver.h"
#include "framework/empty.h"
#include "framework/viewable.h"

namespace vexor::testing {

class FakeAdjust : public Viewable, public SimultaneousAdjust {
 public:
  FakeAdjust(std::string name, double start, double target) : value(start), target(target) { SetName(name); }

  Viewable* AdjustViewable() override { return this; }
  SimAdjManager* CaseSimAdjManager() override { return manager; }
  double AdjustedValue() const override { return value; }
  void SetAdjustedValue(double v) override { value = v; }
  double TargetVariableValue() const override { return target_variable; }
  double TargetValue() const override { return has_target ? target : kEmpty; }
  bool HasTarget() const override { return has_target; }
  double Error() const override {
    if (!has_target || IsEmpty(target_variable)) return kEmpty;
    return target_variable - target;
  }
  bool IsConverged() const override {
    const double error = Error();
    return !IsEmpty(error) && std::fabs(error) < tolerance;
  }
  double StepSize() const override { return step_size; }
  double BoundCrossed(double trial) const override {
    if (trial <= lower) return lower;
    if (trial >= upper) return upper;
    return kEmpty;
  }
  double PerturbationSize(double fraction, int passes) override {
    last_passes = passes;
    return fraction * std::max(std::fabs(value), 1.0);
  }
  double LimitPerturbation(double perturbation) const override {
    return std::min(perturbation, (upper - lower) / 10.0);
  }
  int SolveStatus() const override { return solve_status; }
  bool IsIgnored() const override { return ignored; }
  int CalcLevel() const override { return level; }
  int IterationCount() const override { return iterations; }
  void CountIteration() override { ++iterations; }
  bool Restart() const override { return restart; }
  void SetRestart(bool on) override { restart = on; }
  void HasBeenModified(bool /*forget*/, bool /*calculate*/) override { ++modified; }
  bool Command(const Text& command) override {
    commands.push_back(command.str());
    if (command.EqualsNoCase("Continue")) restart = true;
    return true;
  }
  // The adjust's own variables answer their number so that forwarding can be seen.
  double Value(const VarDescription& desc) override { return 1000.0 + desc.Number(); }

  SimAdjManager* manager = nullptr;
  double value;
  double target;
  double target_variable = kEmpty;
  bool has_target = true;
  double tolerance = 1e-6;
  double step_size = 10.0;
  double lower = -1e6;
  double upper = 1e6;
  int solve_status = 1;
  bool ignored = false;
  int level = 500;
  int iterations = 0;
  bool restart = true;
  int modified = 0;
  int last_passes = 0;
  std::vector<std::string> commands;
};

class FakeRecycle : public SimultaneousRecycle {
 public:
  FakeRecycle(std::string name, int level, int steps_to_converge, std::vector<std::string>* log)
      : name(std::move(name)), level(level), steps_to_converge(steps_to_converge), log(log) {}
  bool IsConverged(bool /*flag*/) const override { return steps >= steps_to_converge; }
  bool AtIterationLimit() const override { return steps >= limit; }
  bool Step() override {
    if (steps >= limit) return false;
    ++steps;
    if (log != nullptr) log->push_back(name);
    return true;
  }
  void SetRestart() override { ++restarts; }
  int CalcLevel() const override { return level; }

  std::string name;
  int level;
  int steps_to_converge;
  std::vector<std::string>* log;
  int steps = 0;
  int limit = 100;
  int restarts = 0;
};

class FakeSolverHost : public SimultaneousSolverHost {
 public:
  bool Holding() const override { return holding; }
  void Hold() override { holding = true; }
  bool StopRequested() const override { return stop; }
  void RunPass() override {
    ++passes;
    if (pass) pass();
  }
  void DeleteSimSoln() override { attached.reset(); }
  SimultaneousSolver* AddSimultaneousSolution(std::unique_ptr<SimultaneousSolver> solution) override {
    attached = std::move(solution);
    return attached.get();
  }

  std::function<void()> pass;
  bool holding = false;
  bool stop = false;
  int passes = 0;
  std::unique_ptr<SimultaneousSolver> attached;
};

class FakeCaseLink : public SimAdjCaseLink {
 public:
  SimultaneousSolverHost* ActiveSolverHost() override { return host; }
  std::vector<SimultaneousRecycle*> SimultaneousRecycles() override { return recycles; }

  SimultaneousSolverHost* host = nullptr;
  std::vector<SimultaneousRecycle*> recycles;
};

}  // namespace vexor::testing
