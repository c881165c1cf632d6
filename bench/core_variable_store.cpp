// Store and recall of process variables in values-only records (the form a dynamic snapshot refreshes
// in place), and of a variable array: bytes per variable and variables per second.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/process_var_array.h"
#include "core/process_variable.h"
#include "framework/binary_file.h"

namespace vexor {
namespace {

void BM_StoreProcessVariables(benchmark::State& state) {
  std::vector<ProcessVariable> variables(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < variables.size(); ++i) variables[i].ChangeValue(static_cast<double>(i));
  std::size_t bytes = 0;
  for (auto _ : state) {
    BinaryFile file;
    file.Create();
    file.SetValuesOnly(true);
    for (ProcessVariable& v : variables) v.Store(file, nullptr);
    bytes = file.Size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes_per_variable"] = static_cast<double>(bytes) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_StoreProcessVariables)->Arg(1000)->Arg(100000);

void BM_RecallProcessVariables(benchmark::State& state) {
  std::vector<ProcessVariable> variables(static_cast<std::size_t>(state.range(0)));
  BinaryFile out;
  out.Create();
  out.SetValuesOnly(true);
  for (ProcessVariable& v : variables) v.Store(out, nullptr);
  const std::vector<std::uint8_t> bytes = out.TakeBytes();
  for (auto _ : state) {
    BinaryFile in;
    in.OpenBytes(bytes);
    in.SetValuesOnly(true);
    for (ProcessVariable& v : variables) v.Recall(in, nullptr);
    benchmark::DoNotOptimize(variables.back().DynValue());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecallProcessVariables)->Arg(1000)->Arg(100000);

void BM_VariableArrayAddAtFront(benchmark::State& state) {
  for (auto _ : state) {
    ProcessVarArray array(nullptr, VarDescription(":ExtraData.520.0"), 1);
    array.Add(static_cast<unsigned>(state.range(0)));
    array.Add(1, 0);  // every description is renamed
    benchmark::DoNotOptimize(array.Count());
  }
}
BENCHMARK(BM_VariableArrayAddAtFront)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace vexor
