// Cost per object of the solver's lists and passes.
//
//   BM_PushPop        queue N objects (levels spread over 7 values) on the calculate list and take them off
//   BM_ChainPass      a chain of N objects, each calculating the next: specify the head, then one solve
//                     (the forget pass spreads down the chain by erasure, the calculate pass back up it)
//   BM_FanPass        one source notifying N objects: specify the source, then one solve
//
// The time per object (counter "per_object") should stay flat from 1k to 100k objects.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "case/simulation_case.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/object_type_info.h"
#include "framework/var_description.h"

namespace vexor {
namespace {

const ObjectTypeInfo& NodeType() {
  static const ObjectTypeInfo type({.name = "BenchNodeObject", .class_name = "BenchNode", .parent = "UnitOpObject"});
  return type;
}

// An object with one value; it calculates the value of each object it feeds as its own value plus one.
class Node : public SolvableObject {
 public:
  explicit Node(Viewable* owner, int level) : SolvableObject(owner, NodeType()) {
    CalcLevel(level);
    value_.Init(this, VarDescription(":ExtraData.600"), 0);
  }
  ~Node() override { SetBeingRemoved(true); }

  ProcessVariable& Var() { return value_; }
  void Feed(Node* next) {
    targets_.push_back(next);
    NotifyOfChange(next, false);
  }
  void Execute() override {
    const double v = value_.Value();
    if (IsEmpty(v)) return;
    for (Node* next : targets_) next->value_.Calculate(v + 1.0, kEmpty, kToleranceClassDefault);
  }
  void ApplyToVariables(VariableFunct funct) override { (this->*funct)(value_); }
  void ApplyToObjects(ObjectFunct funct) override {
    for (Node* next : targets_) (this->*funct)(*next);
  }
  void DisconnectDeadObject(Viewable* dead) override {
    for (Node*& next : targets_) {
      if (next == dead) next = nullptr;
    }
    std::erase(targets_, nullptr);
    SolvableObject::DisconnectDeadObject(dead);
  }

 private:
  ProcessVariable value_;
  std::vector<Node*> targets_;
};

struct Bench {
  SimulationCase the_case;
  std::unique_ptr<FlowSheetSolver> solver;
  std::vector<std::unique_ptr<Node>> nodes;

  Bench() {
    solver = std::make_unique<FlowSheetSolver>(&the_case);
    the_case.SetMainSolver(solver.get());
    the_case.SetActiveSolver(solver.get());
    solver->SetActiveFlag(true);
  }
  ~Bench() {
    while (!nodes.empty()) nodes.pop_back();
    solver.reset();
  }
  void Solve() {
    the_case.StartSpec();
    the_case.EndSpec();
  }
};

// "per_object": seconds per object and iteration (objects per second, inverted).
void SetCounters(benchmark::State& state, int n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_object"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PushPop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Bench bench;
  for (int i = 0; i < n; ++i) bench.nodes.push_back(std::make_unique<Node>(&bench.the_case, 500 + (i * 37) % 7));
  for (auto _ : state) {
    for (auto& node : bench.nodes) bench.solver->PushCalculateStack(node.get());
    while (bench.solver->PopCalculateStack() != nullptr) {
    }
  }
  SetCounters(state, n);
}

void BM_ChainPass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Bench bench;
  for (int i = 0; i < n; ++i) bench.nodes.push_back(std::make_unique<Node>(&bench.the_case, 500));
  for (int i = 0; i + 1 < n; ++i) bench.nodes[i]->Feed(bench.nodes[i + 1].get());
  bench.nodes.front()->Var().Specify(0.0);
  bench.Solve();
  double head = 0.0;
  for (auto _ : state) {
    head += 1.0;
    bench.nodes.front()->Var().Specify(head);
    bench.Solve();
  }
  if (bench.nodes.back()->Var().Value() != head + n - 1) state.SkipWithError("the chain was not solved");
  SetCounters(state, n);
}

void BM_FanPass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Bench bench;
  bench.nodes.push_back(std::make_unique<Node>(&bench.the_case, 500));
  for (int i = 0; i < n; ++i) {
    bench.nodes.push_back(std::make_unique<Node>(&bench.the_case, 500));
    bench.nodes.front()->Feed(bench.nodes.back().get());
  }
  bench.nodes.front()->Var().Specify(0.0);
  bench.Solve();
  double head = 0.0;
  for (auto _ : state) {
    head += 1.0;
    bench.nodes.front()->Var().Specify(head);
    bench.Solve();
  }
  if (bench.nodes.back()->Var().Value() != head + 1) state.SkipWithError("the fan was not solved");
  SetCounters(state, n);
}

BENCHMARK(BM_PushPop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainPass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanPass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexor
