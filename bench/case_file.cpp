// Saving and opening binary case files: a case holding one sheet of 10k or 100k small objects, each with a
// number, three reals, a text and a reference to the object before it. Save covers the header, the object
// tree with the case record and the completion mark into memory; open covers the header check (stamp and
// checksum) and the recall of the whole tree. Bytes/s and objects/s are reported.
#include "case/case_file.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "case/simulation_case_file_header.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"
#include "framework/root_object_manager.h"

namespace vexor {
namespace {

extern const ObjectTypeInfo kBenchCaseType;
extern const ObjectTypeInfo kBenchSheetType;
extern const ObjectTypeInfo kBenchItemType;

class BenchCase : public SimulationCase {
 public:
  BenchCase() : SimulationCase(Text("SIM"), nullptr) { SetObjectType(&kBenchCaseType); }
  explicit BenchCase(ObjectInstanceInfo& info) : SimulationCase(info) { SetObjectType(&kBenchCaseType); }
};

class BenchSheet : public Viewable, public ObjectManager {
 public:
  BenchSheet(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type), ObjectManager(this) {}
  explicit BenchSheet(ObjectInstanceInfo& info) : Viewable(info), ObjectManager(this) {}
  ~BenchSheet() override { DestroyObjects(); }
  ObjectManager* ObjectManagerPtr() override { return this; }
};

class BenchItem : public Viewable {
 public:
  BenchItem(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) {}
  explicit BenchItem(ObjectInstanceInfo& info) : Viewable(info) {}
  std::int32_t count = 0;
  double values[3] = {0.0, 0.0, 0.0};
  Text label;
  Viewable* peer = nullptr;
};

bool StoreItem(Viewable& o, BinaryFile& f) {
  auto& i = static_cast<BenchItem&>(o);
  return f.Write(i.count) && f.WriteDoubleArray(i.values, 3) && f.Write(i.label) &&
         TheGlobalObjectManager().StorePointerInternal(f, i.peer);
}
bool RecallItem(Viewable& o, BinaryFile& f) {
  auto& i = static_cast<BenchItem&>(o);
  return f.Read(i.count) && f.ReadDoubleArray(i.values, 3) && f.Read(i.label) &&
         TheGlobalObjectManager().RecallPointerInternal(f, i.peer, &kBenchItemType);
}

const ObjectTypeInfo kBenchCaseType({.name = "CaseFileBenchCaseObject",
                                     .class_name = "BenchCase",
                                     .parent = "SimCaseObject",
                                     .create_for_recall = &CreateForRecall<BenchCase>});
const ObjectTypeInfo kBenchSheetType({.name = "CaseFileBenchSheetObject",
                                      .class_name = "BenchSheet",
                                      .parent = "ViewableObject",
                                      .create_for_recall = &CreateForRecall<BenchSheet>});
const ObjectTypeInfo kBenchItemType({.name = "CaseFileBenchItemObject",
                                     .class_name = "BenchItem",
                                     .parent = "ViewableObject",
                                     .revision = 1,
                                     .create_for_recall = &CreateForRecall<BenchItem>,
                                     .store = &StoreItem,
                                     .recall = &RecallItem});

std::unique_ptr<BenchCase> MakeCase(std::int64_t items) {
  auto sim_case = std::make_unique<BenchCase>();
  auto sheet = std::make_unique<BenchSheet>(sim_case.get(), kBenchSheetType);
  sheet->SetName("FS1");
  Viewable* previous = nullptr;
  for (std::int64_t k = 0; k < items; ++k) {
    auto item = std::make_unique<BenchItem>(sheet.get(), kBenchItemType);
    item->SetName(Text("I" + std::to_string(k)));
    item->count = static_cast<std::int32_t>(k);
    item->values[0] = static_cast<double>(k) / 2.0;
    item->values[1] = static_cast<double>(k) / 3.0;
    item->values[2] = -static_cast<double>(k);
    item->label = Text("item");
    item->peer = previous;
    previous = sheet->AdoptObject(std::move(item));
  }
  sim_case->ObjectManagerPtr()->AdoptObject(std::move(sheet));
  return sim_case;
}

std::vector<std::uint8_t> Save(SimulationCase& sim_case) {
  BinaryFile file;
  SimulationCaseFileHeader header;
  if (!file.Create() || !StoreCase(sim_case, header, file)) return {};
  return file.TakeBytes();
}

void BM_SaveCase(benchmark::State& state) {
  std::unique_ptr<BenchCase> sim_case = MakeCase(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> saved = Save(*sim_case);
    if (saved.empty()) state.SkipWithError("the case could not be saved");
    bytes = saved.size();
    benchmark::DoNotOptimize(saved.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_OpenCase(benchmark::State& state) {
  std::vector<std::uint8_t> saved;
  {
    std::unique_ptr<BenchCase> sim_case = MakeCase(state.range(0));
    saved = Save(*sim_case);
  }
  for (auto _ : state) {
    BinaryFile file;
    file.OpenBytes(saved);
    SimulationCaseFileHeader header;
    Text error;
    if (!header.Recall(file, true)) state.SkipWithError("the header was refused");
    std::unique_ptr<SimulationCase> opened = RecallCase(file, nullptr, header, error);
    if (opened == nullptr) state.SkipWithError("the case was refused");
    benchmark::DoNotOptimize(opened.get());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * saved.size()));
}

BENCHMARK(BM_SaveCase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexor
