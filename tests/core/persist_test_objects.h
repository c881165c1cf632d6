#pragma once

// Solvable objects that can be stored and recalled through an object manager: a stream with a temperature
// and a dual (flash) enthalpy, an operation product T = feed T - dT that stores its connections, and a
// plain object of any type with one variable. A case fixture stores a set of them and recalls the copy.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/dual_calc_by_variable.h"
#include "core/process_variable.h"
#include "core/revision_branches.h"
#include "core/solvable_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"
#include "framework/object_type_info.h"

namespace vexor::testing {

class PersistStream;
class PersistOp;
class PersistObject;

bool StorePersistStream(Viewable& object, BinaryFile& file);
bool RecallPersistStream(Viewable& object, BinaryFile& file);
bool StorePersistOp(Viewable& object, BinaryFile& file);
bool RecallPersistOp(Viewable& object, BinaryFile& file);
bool StorePersistObject(Viewable& object, BinaryFile& file);
bool RecallPersistObject(Viewable& object, BinaryFile& file);

class PersistStream : public SolvableObject {
 public:
  static const ObjectTypeInfo& Type() {
    static const ObjectTypeInfo type({.name = "PersistTestStreamObject",
                                      .class_name = "PersistTestStream",
                                      .parent = "SolvableObjectObject",
                                      .revision = 1,
                                      .create_for_recall = &CreateForRecall<PersistStream>,
                                      .store = &StorePersistStream,
                                      .recall = &RecallPersistStream});
    return type;
  }
  PersistStream(Viewable* owner, const std::string& name) : SolvableObject(owner, Type()) {
    SetName(name);
    CalcLevel(500);
    Init();
  }
  explicit PersistStream(ObjectInstanceInfo& info) : SolvableObject(info) { Init(); }
  ~PersistStream() override { SetBeingRemoved(true); }

  ProcessVariable& T() { return temperature_; }
  DualCalcByVariable& H() { return enthalpy_; }
  void ApplyToVariables(VariableFunct funct) override {
    (this->*funct)(temperature_);
    (this->*funct)(enthalpy_);
  }
  // What the solver's lists held when this level's class data was read.
  bool OnCalcStackDuringRecall() const { return on_calc_during_recall_; }
  void NoteRecall() { on_calc_during_recall_ = OnCalcStack(); }

 private:
  void Init() {
    temperature_.Init(this, VarDescription(":Temperature.501"), 0);
    enthalpy_.Init(this, VarDescription(":MolarEnthalpy.503"), 0);
  }
  ProcessVariable temperature_;
  DualCalcByVariable enthalpy_;
  bool on_calc_during_recall_ = false;
};

class PersistOp : public SolvableObject {
 public:
  static const ObjectTypeInfo& Type() {
    static const ObjectTypeInfo type({.name = "PersistTestOpObject",
                                      .class_name = "PersistTestOp",
                                      .parent = "SolvableObjectObject",
                                      .revision = 1,
                                      .create_for_recall = &CreateForRecall<PersistOp>,
                                      .store = &StorePersistOp,
                                      .recall = &RecallPersistOp});
    return type;
  }
  PersistOp(Viewable* owner, const std::string& name) : SolvableObject(owner, Type()) {
    SetName(name);
    CalcLevel(500);
    delta_t_.Init(this, VarDescription(":DeltaTemp.600"), 0);
  }
  explicit PersistOp(ObjectInstanceInfo& info) : SolvableObject(info) {
    delta_t_.Init(this, VarDescription(":DeltaTemp.600"), 0);
  }
  ~PersistOp() override {
    SetBeingRemoved(true);
    if (feed_ != nullptr) feed_->DoNotNotify(this);
    if (product_ != nullptr) DoNotNotify(product_);
  }

  void Connect(PersistStream* feed, PersistStream* product) {
    feed_ = feed;
    product_ = product;
    feed->NotifyOfChange(this, false);
    NotifyOfChange(product, false);
  }
  ProcessVariable& DeltaT() { return delta_t_; }
  PersistStream* Feed() const { return feed_; }
  PersistStream* Product() const { return product_; }
  void SetConnections(PersistStream* feed, PersistStream* product) {
    feed_ = feed;
    product_ = product;
  }
  void Execute() override {
    if (feed_ == nullptr || product_ == nullptr) return;
    const double t_in = feed_->T().Value();
    const double dt = delta_t_.Value();
    if (!IsEmpty(t_in) && !IsEmpty(dt)) product_->T().Calculate(t_in - dt, kEmpty, kToleranceClassDefault);
  }
  void ApplyToVariables(VariableFunct funct) override { (this->*funct)(delta_t_); }
  void ApplyToObjects(ObjectFunct funct) override {
    if (feed_ != nullptr) (this->*funct)(*feed_);
    if (product_ != nullptr) (this->*funct)(*product_);
  }
  void DisconnectDeadObject(Viewable* dead) override {
    if (dead == feed_) feed_ = nullptr;
    if (dead == product_) product_ = nullptr;
    SolvableObject::DisconnectDeadObject(dead);
  }

 private:
  ProcessVariable delta_t_;
  PersistStream* feed_ = nullptr;
  PersistStream* product_ = nullptr;
};

// A solvable object of a type chosen by the test (flowsheets, column flowsheets, adjusts, ...).
class PersistObject : public SolvableObject {
 public:
  PersistObject(Viewable* owner, const ObjectTypeInfo& type, const std::string& name)
      : SolvableObject(owner, type) {
    SetName(name);
    x_.Init(this, VarDescription(":ExtraData.600"), 0);
  }
  explicit PersistObject(ObjectInstanceInfo& info) : SolvableObject(info) {
    x_.Init(this, VarDescription(":ExtraData.600"), 0);
  }
  ~PersistObject() override { SetBeingRemoved(true); }
  ProcessVariable& X() { return x_; }
  void ApplyToVariables(VariableFunct funct) override { (this->*funct)(x_); }
  bool Message(const Text& command) override {
    received_.push_back(command);
    return SolvableObject::Message(command);
  }
  const std::vector<Text>& Received() const { return received_; }

 private:
  ProcessVariable x_;
  std::vector<Text> received_;
};

// A type that IsA `kind` by declaring support for it: its class levels are SolvableObject's only, so the
// records of the kind (which expect objects of their own classes) never read or write these objects.
inline const ObjectTypeInfo& PersistObjectType(const char* name, const char* kind) {
  // Records live as long as the process; one per name.
  static std::vector<std::unique_ptr<ObjectTypeInfo>> records;
  if (const ObjectTypeInfo* found = FindObjectType(name)) return *found;
  records.push_back(
      std::make_unique<ObjectTypeInfo>(ObjectTypeSetup{.name = name,
                                                       .class_name = std::string(name) + "Class",
                                                       .parent = "SolvableObjectObject",
                                                       .revision = 1,
                                                       .supports = {kind},
                                                       .create_for_recall = &CreateForRecall<PersistObject>,
                                                       .store = &StorePersistObject,
                                                       .recall = &RecallPersistObject}));
  return *records.back();
}

inline bool StorePersistStream(Viewable& object, BinaryFile& file) {
  auto& stream = static_cast<PersistStream&>(object);
  return stream.T().Store(file, nullptr) && stream.H().Store(file, nullptr);
}
inline bool RecallPersistStream(Viewable& object, BinaryFile& file) {
  auto& stream = static_cast<PersistStream&>(object);
  stream.NoteRecall();
  return stream.T().Recall(file, nullptr) && stream.H().Recall(file, nullptr);
}
inline bool StorePersistOp(Viewable& object, BinaryFile& file) {
  auto& op = static_cast<PersistOp&>(object);
  const ObjectManager& manager = *op.GetObjectManager();
  return op.DeltaT().Store(file, nullptr) && manager.StorePointerInternal(file, op.Feed()) &&
         manager.StorePointerInternal(file, op.Product());
}
inline bool RecallPersistOp(Viewable& object, BinaryFile& file) {
  auto& op = static_cast<PersistOp&>(object);
  const ObjectManager& manager = TheGlobalObjectManager();
  PersistStream* feed = nullptr;
  PersistStream* product = nullptr;
  if (!op.DeltaT().Recall(file, nullptr) ||
      !manager.RecallPointerInternal(file, feed, &PersistStream::Type()) ||
      !manager.RecallPointerInternal(file, product, &PersistStream::Type())) {
    return false;
  }
  op.SetConnections(feed, product);
  return true;
}
inline bool StorePersistObject(Viewable& object, BinaryFile& file) {
  return static_cast<PersistObject&>(object).X().Store(file, nullptr);
}
inline bool RecallPersistObject(Viewable& object, BinaryFile& file) {
  return static_cast<PersistObject&>(object).X().Recall(file, nullptr);
}

// A case with an active main solver whose objects can be stored and recalled into a second manager.
class PersistFixture : public ::testing::Test {
 protected:
  PersistFixture() {
    AllocateRevisionBranches();  // done once by the session
    solver_ = std::make_unique<FlowSheetSolver>(&case_);
    solver_->SetName("Main_Solver");
    case_.SetMainSolver(solver_.get());
    case_.SetActiveSolver(solver_.get());
    solver_->SetActiveFlag(true);
  }
  ~PersistFixture() override {
    recalled_.reset();
    stored_.reset();
    solver_.reset();
  }

  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto object = std::make_unique<T>(&case_, std::forward<Args>(args)...);
    return static_cast<T*>(stored_->AdoptObject(std::move(object)));
  }
  // Stores every object made so far; the bytes of the store, empty when it failed.
  std::vector<std::uint8_t> Store(bool values_only = false) {
    BinaryFile file;
    file.Create();
    file.SetValuesOnly(values_only);
    if (!stored_->StoreObjects(file)) {
      ADD_FAILURE() << "store failed: " << file.ErrorText();
      return {};
    }
    return file.TakeBytes();
  }
  // Recalls `bytes` into a new manager of the same case; false (with the reason) when the recall fails.
  bool Recall(const std::vector<std::uint8_t>& bytes, bool values_only = false) {
    recalled_ = std::make_unique<ObjectManager>(&case_);
    BinaryFile file;
    file.OpenBytes(bytes);
    file.SetValuesOnly(values_only);
    const bool ok = recalled_->RecallObjects(file);
    recall_error_ = file.ErrorText();
    return ok;
  }
  template <class T>
  T* Recalled(const std::string& name) const {
    for (Viewable* object : recalled_->Objects()) {
      if (object->GetName() == Text(name)) return dynamic_cast<T*>(object);
    }
    return nullptr;
  }
  void Solve() {
    case_.StartSpec();
    case_.EndSpec();
  }

  SimulationCase case_;
  std::unique_ptr<FlowSheetSolver> solver_;
  std::unique_ptr<ObjectManager> stored_ = std::make_unique<ObjectManager>(&case_);
  std::unique_ptr<ObjectManager> recalled_;
  std::string recall_error_;
};

}  // namespace vexor::testing
