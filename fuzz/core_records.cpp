// Fuzz target: RecallObjects of arbitrary bytes into a case's object manager, where the stored objects are
// solvable objects carrying process variables, dual calculated-by variables, variable arrays and damping
// arrays, an operation referring to two of them, a utility and stream estimates. A recall either fails
// with a message and leaves no object behind, or succeeds with objects that store and recall again.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/core_records/.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/dual_calc_by_variable.h"
#include "core/flow_equation_damping.h"
#include "core/process_var_array.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "core/stream_estimate.h"
#include "core/util_object.h"
#include "framework/object_type_info.h"
#include "recall_fuzz_support.h"

namespace vexor {
namespace {

int g_live = 0;  // fuzz objects alive

bool StoreFuzzStream(Viewable& object, BinaryFile& file);
bool RecallFuzzStream(Viewable& object, BinaryFile& file);
bool StoreFuzzOp(Viewable& object, BinaryFile& file);
bool RecallFuzzOp(Viewable& object, BinaryFile& file);

// A stream-like object: a temperature, a dual enthalpy, per-component flows and flow-equation damping.
class FuzzStream : public SolvableObject {
 public:
  static const ObjectTypeInfo& Type() {
    static const ObjectTypeInfo type({.name = "FuzzCoreStreamObject",
                                      .class_name = "FuzzCoreStream",
                                      .parent = "SolvableObjectObject",
                                      .revision = 1,
                                      .create_for_recall = &CreateForRecall<FuzzStream>,
                                      .store = &StoreFuzzStream,
                                      .recall = &RecallFuzzStream});
    return type;
  }
  FuzzStream(Viewable* owner, const std::string& name) : SolvableObject(owner, Type()) {
    SetName(name);
    CalcLevel(500);
    Init();
  }
  explicit FuzzStream(ObjectInstanceInfo& info) : SolvableObject(info) { Init(); }
  ~FuzzStream() override {
    SetBeingRemoved(true);
    --g_live;
  }

  ProcessVariable& T() { return temperature_; }
  DualCalcByVariable& H() { return enthalpy_; }
  ProcessVarArray& Flows() { return flows_; }
  FlowEquationHelperArray& Damping() { return damping_; }
  void ApplyToVariables(VariableFunct funct) override {
    (this->*funct)(temperature_);
    (this->*funct)(enthalpy_);
    flows_.ApplyToVariables(funct);
  }

 private:
  void Init() {
    ++g_live;
    temperature_.Init(this, VarDescription(":Temperature.501"), 0);
    enthalpy_.Init(this, VarDescription(":MolarEnthalpy.503"), 0);
    damping_.SetOwner(this);
  }
  ProcessVariable temperature_;
  DualCalcByVariable enthalpy_;
  ProcessVarArray flows_{this, VarDescription(":ComponentMolarFlow.520.0"), 1};
  FlowEquationHelperArray damping_;
};

// An operation with a temperature difference and references to its feed and product.
class FuzzOp : public SolvableObject {
 public:
  static const ObjectTypeInfo& Type() {
    static const ObjectTypeInfo type({.name = "FuzzCoreOpObject",
                                      .class_name = "FuzzCoreOp",
                                      .parent = "SolvableObjectObject",
                                      .revision = 1,
                                      .create_for_recall = &CreateForRecall<FuzzOp>,
                                      .store = &StoreFuzzOp,
                                      .recall = &RecallFuzzOp});
    return type;
  }
  FuzzOp(Viewable* owner, const std::string& name) : SolvableObject(owner, Type()) {
    SetName(name);
    CalcLevel(500);
    Init();
  }
  explicit FuzzOp(ObjectInstanceInfo& info) : SolvableObject(info) { Init(); }
  ~FuzzOp() override {
    SetBeingRemoved(true);
    --g_live;
  }

  ProcessVariable& DeltaT() { return delta_t_; }
  FuzzStream* feed = nullptr;
  FuzzStream* product = nullptr;
  void ApplyToVariables(VariableFunct funct) override { (this->*funct)(delta_t_); }
  void DisconnectDeadObject(Viewable* dead) override {
    if (dead == feed) feed = nullptr;
    if (dead == product) product = nullptr;
    SolvableObject::DisconnectDeadObject(dead);
  }

 private:
  void Init() {
    ++g_live;
    delta_t_.Init(this, VarDescription(":DeltaTemp.600"), 0);
  }
  ProcessVariable delta_t_;
};

// A utility of its own type; its class data is the utility record alone.
class FuzzUtility : public UtilObject {
 public:
  static const ObjectTypeInfo& Type() {
    static const ObjectTypeInfo type({.name = "FuzzCoreUtilityObject",
                                      .class_name = "FuzzCoreUtility",
                                      .parent = "UtilityObject",
                                      .create_for_recall = &CreateForRecall<FuzzUtility>});
    return type;
  }
  explicit FuzzUtility(Viewable* the_case) : UtilObject(the_case, Type()) { ++g_live; }
  explicit FuzzUtility(ObjectInstanceInfo& info) : UtilObject(info) { ++g_live; }
  ~FuzzUtility() override { --g_live; }
};

bool StoreFuzzStream(Viewable& object, BinaryFile& file) {
  auto& s = static_cast<FuzzStream&>(object);
  return s.T().Store(file, nullptr) && s.H().Store(file, nullptr) && s.Flows().Store(file) &&
         s.Damping().Store(file);
}
bool RecallFuzzStream(Viewable& object, BinaryFile& file) {
  auto& s = static_cast<FuzzStream&>(object);
  return s.T().Recall(file, nullptr) && s.H().Recall(file, nullptr) && s.Flows().Recall(file) &&
         s.Damping().Recall(file);
}
bool StoreFuzzOp(Viewable& object, BinaryFile& file) {
  auto& op = static_cast<FuzzOp&>(object);
  const ObjectManager& manager = TheGlobalObjectManager();
  return op.DeltaT().Store(file, nullptr) && manager.StorePointerInternal(file, op.feed) &&
         manager.StorePointerInternal(file, op.product);
}
bool RecallFuzzOp(Viewable& object, BinaryFile& file) {
  auto& op = static_cast<FuzzOp&>(object);
  const ObjectManager& manager = TheGlobalObjectManager();
  FuzzStream* feed = nullptr;
  FuzzStream* product = nullptr;
  if (!op.DeltaT().Recall(file, nullptr) || !manager.RecallPointerInternal(file, feed, &FuzzStream::Type()) ||
      !manager.RecallPointerInternal(file, product, &FuzzStream::Type())) {
    return false;
  }
  op.feed = feed;
  op.product = product;
  return true;
}

// A seed must read back into a case with an active main solver, or it only exercises the refusal paths.
void WriteReadableSeed(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  {
    fuzz::CaseRoot c(true);
    BinaryFile file;
    if (bytes.empty() || !file.OpenBytes(bytes.data(), bytes.size()) || !c.root.RecallObjects(file)) {
      std::fprintf(stderr, "seed %s does not read back: %s\n", name, file.ErrorText().c_str());
      return;
    }
  }
  fuzz::WriteSeed(folder, name, bytes);
}

void WriteSeeds(const std::string& folder) {
  {
    fuzz::CaseRoot c(true);
    c.root.AdoptObject(std::make_unique<FuzzStream>(&c.the_case, "S-1"));
    WriteReadableSeed(folder, "one_stream", fuzz::StoreOf(c.root));
  }
  {
    fuzz::CaseRoot c(true);
    ObjectManager& root = c.root;
    auto* feed =
        static_cast<FuzzStream*>(root.AdoptObject(std::make_unique<FuzzStream>(&c.the_case, "Feed")));
    auto* product =
        static_cast<FuzzStream*>(root.AdoptObject(std::make_unique<FuzzStream>(&c.the_case, "Product")));
    auto* op = static_cast<FuzzOp*>(root.AdoptObject(std::make_unique<FuzzOp>(&c.the_case, "OP-1")));
    op->feed = feed;
    op->product = product;
    feed->T().Specify(300.0);
    op->DeltaT().Specify(25.0);
    feed->H().Specify(-1.5e5);
    feed->Flows().Add(3);
    feed->Flows().Specify(0, 1.0);
    feed->Flows().Specify(2, 0.25);
    product->Flows().Add(2);
    feed->Damping().Resize(2);
    feed->Damping().SetOldRho(0, 800.0);
    feed->Damping().SetReferenceFlow(12.0, 1);
    root.AdoptObject(std::make_unique<StreamFlowEstimate>(&c.the_case));
    root.AdoptObject(std::make_unique<StreamTempEstimate>(&c.the_case));
    auto* estimate =
        static_cast<BaseEstimate*>(root.AdoptObject(std::make_unique<StreamEnthEstimate>(&c.the_case)));
    estimate->SetEstimate(-2.0e5, true);
    auto* utility = static_cast<FuzzUtility*>(root.AdoptObject(std::make_unique<FuzzUtility>(&c.the_case)));
    utility->SetName("UT-1");
    utility->SetCalculationPeriod(4);
    utility->IsDynEnabled(true);
    WriteReadableSeed(folder, "operation_estimates_utility", fuzz::StoreOf(root));
  }
}

}  // namespace
}  // namespace vexor

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  return vexor::fuzz::StartRecallTarget(&vexor::WriteSeeds, true);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  {
    fuzz::CaseRoot c(true);
    if (fuzz::RecallObjectsOrRefuse(c.root, data, size)) {
      ObjectManager copy(&c.the_case);
      fuzz::RoundTripOrDie(c.root, copy);
      copy.DestroyObjects();
    } else if (g_live != 0) {
      std::abort();  // a refused file leaves no object behind
    }
    c.root.DestroyObjects();
  }
  if (g_live != 0) std::abort();
  return 0;
}
