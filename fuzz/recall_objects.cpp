// Fuzz target: RecallObjects of arbitrary bytes over a small registered type set (plain nodes with values,
// texts, plot parameters and references; a node that is an object manager). A recall either fails with a
// message and leaves nothing behind, or succeeds with a graph that stores and recalls again.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/recall_objects/.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/plot_parameters.h"
#include "framework/root_object_manager.h"
#include "recall_fuzz_support.h"

namespace vexor {
namespace {

int g_live = 0;

class FuzzNode : public Viewable {
 public:
  FuzzNode(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) { ++g_live; }
  explicit FuzzNode(ObjectInstanceInfo& info) : Viewable(info) { ++g_live; }
  ~FuzzNode() override { --g_live; }
  std::int32_t value = 0;
  double weight = 0.0;
  Text label;
  bool flag = false;
  std::vector<double> series;
  std::unique_ptr<PlotParameters> plot;
  Viewable* next = nullptr;
  Viewable* other = nullptr;
};

bool StoreFuzzNode(Viewable& object, BinaryFile& file) {
  auto& n = static_cast<FuzzNode&>(object);
  const ObjectManager& m = TheGlobalObjectManager();
  return file.Write(n.value) && file.Write(n.weight) && file.Write(n.label) && file.WriteBit(n.flag) &&
         file.WriteDoubleVector(n.series) && StorePlotParameters(file, n.plot.get()) &&
         m.StorePointerInternal(file, n.next) && m.StorePointerInternal(file, n.other);
}

bool RecallFuzzNode(Viewable& object, BinaryFile& file) {
  auto& n = static_cast<FuzzNode&>(object);
  const ObjectManager& m = TheGlobalObjectManager();
  return file.Read(n.value) && file.Read(n.weight) && file.Read(n.label) && file.ReadBit(n.flag) &&
         file.ReadDoubleVector(n.series, 4096) && RecallPlotParameters(file, n.plot) &&
         m.RecallPointerInternal(file, n.next, "FuzzNodeObject") && m.RecallPointerInternal(file, n.other);
}

// A node whose value is -1 refuses its references, so that the undo of a late failure is exercised.
bool CheckFuzzNode(Viewable& object) { return static_cast<FuzzNode&>(object).value != -1; }

const ObjectTypeInfo kFuzzNodeType({.name = "FuzzNodeObject",
                                    .class_name = "FuzzNode",
                                    .parent = "ViewableObject",
                                    .revision = 2,
                                    .create = &CreateWithOwner<FuzzNode>,
                                    .create_for_recall = &CreateForRecall<FuzzNode>,
                                    .store = &StoreFuzzNode,
                                    .recall = &RecallFuzzNode,
                                    .check_recalled_pointers = &CheckFuzzNode});

class FuzzHolder : public FuzzNode, public ObjectManager {
 public:
  FuzzHolder(Viewable* owner, const ObjectTypeInfo& type) : FuzzNode(owner, type), ObjectManager(this) {}
  explicit FuzzHolder(ObjectInstanceInfo& info) : FuzzNode(info), ObjectManager(this) {}
  ~FuzzHolder() override { DestroyObjects(); }
  ObjectManager* ObjectManagerPtr() override { return this; }
};

bool StoreFuzzHolder(Viewable& object, BinaryFile& file) {
  return file.Write(static_cast<std::uint32_t>(static_cast<FuzzHolder&>(object).ObjectCount()));
}

bool RecallFuzzHolder(Viewable& object, BinaryFile& file) {
  std::uint32_t count = 0;
  return file.Read(count);
}

const ObjectTypeInfo kFuzzHolderType({.name = "FuzzHolderObject",
                                      .class_name = "FuzzHolder",
                                      .parent = "FuzzNodeObject",
                                      .revision = 1,
                                      .create = &CreateWithOwner<FuzzHolder>,
                                      .create_for_recall = &CreateForRecall<FuzzHolder>,
                                      .store = &StoreFuzzHolder,
                                      .recall = &RecallFuzzHolder});

template <class T = FuzzNode>
T* Make(ObjectManager& manager, const ObjectTypeInfo& type, const char* name, Viewable* owner = nullptr) {
  auto object = std::make_unique<T>(owner, type);
  object->SetName(Text(name));
  return static_cast<T*>(manager.AdoptObject(std::move(object)));
}

void WriteSeeds(const std::string& folder) {
  {
    RootObjectManager root;
    fuzz::WriteSeed(folder, "empty", fuzz::StoreOf(root));
  }
  {
    RootObjectManager root;
    FuzzNode* a = Make(root, kFuzzNodeType, "a");
    FuzzNode* b = Make(root, kFuzzNodeType, "b", a);
    a->next = b;
    b->next = a;
    a->other = a;
    a->label = Text("first");
    a->series = {1.0, 2.0, -32767.0};
    a->plot = std::make_unique<PlotParameters>(std::vector<std::uint8_t>{1, 2, 3});
    b->flag = true;
    fuzz::WriteSeed(folder, "cycle", fuzz::StoreOf(root));
  }
  {
    RootObjectManager root;
    auto* h = Make<FuzzHolder>(root, kFuzzHolderType, "holder");
    FuzzNode* inner = Make(*h, kFuzzNodeType, "inner", h);
    FuzzNode* outer = Make(root, kFuzzNodeType, "outer");
    inner->next = outer;
    outer->other = inner;
    h->next = inner;
    fuzz::WriteSeed(folder, "nested", fuzz::StoreOf(root));
  }
}

}  // namespace
}  // namespace vexor

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  return vexor::fuzz::StartRecallTarget(&vexor::WriteSeeds, false);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  {
    RootObjectManager root;
    if (fuzz::RecallObjectsOrRefuse(root, data, size)) {
      RootObjectManager copy;
      fuzz::RoundTripOrDie(root, copy);
    } else if (g_live != 0) {
      std::abort();  // a refused file leaves no object behind
    }
  }
  if (g_live != 0) std::abort();
  return 0;
}
