// The object base's hot paths: type tests (IsA through parents and supported kinds, exact type) and death
// notices (one subject with many postees, many subjects with one postee). Death-notice cost should grow
// linearly with the number of links.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/object_type_info.h"
#include "framework/viewable.h"

namespace vexor {
namespace {

const ObjectTypeInfo kBenchKind({.name = "BenchKindType"});
const ObjectTypeInfo kBenchBase({.name = "BenchBaseObject",
                                 .class_name = "BenchBase",
                                 .parent = "ViewableObject"});
const ObjectTypeInfo kBenchMid({.name = "BenchMidObject",
                                .class_name = "BenchMid",
                                .parent = "BenchBaseObject"});
const ObjectTypeInfo kBenchLeaf({.name = "BenchLeafObject",
                                 .class_name = "BenchLeaf",
                                 .parent = "BenchMidObject",
                                 .supports = {"BenchKindType"}});

void BM_IsAAncestor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kBenchLeaf.IsA(&kBenchBase));
}
BENCHMARK(BM_IsAAncestor);

void BM_IsASupportedKind(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kBenchLeaf.IsA(&kBenchKind));
}
BENCHMARK(BM_IsASupportedKind);

void BM_IsANotRelated(benchmark::State& state) {
  const ObjectTypeInfo* other = FindObjectType("UnknownObjectInstanceObject");
  for (auto _ : state) benchmark::DoNotOptimize(kBenchLeaf.IsA(other));
}
BENCHMARK(BM_IsANotRelated);

void BM_FindObjectType(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindObjectType("BenchLeafObject"));
}
BENCHMARK(BM_FindObjectType);

// One subject dies with N postees.
void BM_DeathOfSubjectWithManyPostees(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<Viewable>> postees;
  for (std::size_t i = 0; i < n; ++i) postees.push_back(std::make_unique<Viewable>());
  for (auto _ : state) {
    auto subject = std::make_unique<Viewable>();
    for (auto& p : postees) subject->AddDeathPostee(p.get());
    subject.reset();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_DeathOfSubjectWithManyPostees)->Range(8, 1 << 16);

// One postee (a flowsheet) watching N objects that all die, in creation order.
void BM_DeathOfManySubjectsOfOnePostee(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Viewable watcher;
  for (auto _ : state) {
    std::vector<std::unique_ptr<Viewable>> subjects;
    for (std::size_t i = 0; i < n; ++i) {
      subjects.push_back(std::make_unique<Viewable>());
      subjects.back()->AddDeathPostee(&watcher);
    }
    subjects.clear();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_DeathOfManySubjectsOfOnePostee)->Range(8, 1 << 16);

}  // namespace
}  // namespace vexor
