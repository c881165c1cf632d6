// Storing and recalling graphs of small objects through the object manager: objects/s and MB/s for 10k,
// 100k and 1M objects. Cost should grow linearly with the number of objects.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/object_manager.h"
#include "framework/quick_binary_file.h"
#include "framework/root_object_manager.h"

namespace vexor {
namespace {

class BenchNode : public Viewable {
 public:
  BenchNode(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) {}
  explicit BenchNode(ObjectInstanceInfo& info) : Viewable(info) {}
  std::int32_t value = 0;
  double weight = 0.0;
  Viewable* next = nullptr;
};

bool StoreBenchNode(Viewable& object, BinaryFile& file) {
  auto& n = static_cast<BenchNode&>(object);
  return file.Write(n.value) && file.Write(n.weight) &&
         TheGlobalObjectManager().StorePointerInternal(file, n.next);
}

bool RecallBenchNode(Viewable& object, BinaryFile& file) {
  auto& n = static_cast<BenchNode&>(object);
  return file.Read(n.value) && file.Read(n.weight) &&
         TheGlobalObjectManager().RecallPointerInternal(file, n.next);
}

const ObjectTypeInfo kBenchNodeType({.name = "BenchNodeObject",
                                     .class_name = "BenchNode",
                                     .parent = "ViewableObject",
                                     .revision = 1,
                                     .create = &CreateWithOwner<BenchNode>,
                                     .create_for_recall = &CreateForRecall<BenchNode>,
                                     .store = &StoreBenchNode,
                                     .recall = &RecallBenchNode});

// n nodes; node i refers to node (i * 7919 + 1) mod n, so references jump across the whole graph.
void BuildGraph(ObjectManager& manager, std::size_t n) {
  std::vector<BenchNode*> nodes;
  nodes.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto node = std::make_unique<BenchNode>(nullptr, kBenchNodeType);
    node->value = static_cast<std::int32_t>(i);
    node->weight = 0.5 * static_cast<double>(i);
    nodes.push_back(static_cast<BenchNode*>(manager.AdoptObject(std::move(node))));
  }
  for (std::size_t i = 0; i < n; ++i) nodes[i]->next = nodes[(i * 7919 + 1) % n];
}

void BM_StoreObjects(benchmark::State& state) {
  auto n = static_cast<std::size_t>(state.range(0));
  RootObjectManager manager;
  BuildGraph(manager, n);
  std::size_t bytes = 0;
  for (auto _ : state) {
    QuickBinaryFile file;
    file.Create();
    if (!manager.StoreObjects(file)) state.SkipWithError(file.ErrorText().c_str());
    bytes = file.Bytes().size();
    benchmark::DoNotOptimize(file.Bytes().data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["bytes_per_object"] = static_cast<double>(bytes) / static_cast<double>(n);
}

void BM_RecallObjects(benchmark::State& state) {
  auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> bytes;
  {
    RootObjectManager manager;
    BuildGraph(manager, n);
    QuickBinaryFile file;
    file.Create();
    manager.StoreObjects(file);
    bytes = file.Bytes();
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<RootObjectManager>();
    QuickBinaryFile file;
    file.OpenBytes(bytes);
    state.ResumeTiming();
    if (!manager->RecallObjects(file)) state.SkipWithError(file.ErrorText().c_str());
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_StoreObjects)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecallObjects)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexor
