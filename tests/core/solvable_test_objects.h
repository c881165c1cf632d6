#pragma once

// Test doubles for the solve-and-notify tests: a material stream with a temperature and a pressure, an
// operation that writes product temperature = feed temperature - dT (and pressure through a pressure drop),
// a utility, a flowsheet, and a case fixture with an active main solver.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/connection_helpers.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/name_compare.h"
#include "framework/object_type_info.h"
#include "framework/var_description.h"

namespace vexor::testing {

inline const ObjectTypeInfo& TestStreamType() {
  static const ObjectTypeInfo type({.name = "TestMaterialStreamObject",
                                    .class_name = "TestMaterialStream",
                                    .parent = "MaterialStreamObject"});
  return type;
}

inline const ObjectTypeInfo& TestEnergyStreamType() {
  static const ObjectTypeInfo type({.name = "TestEnergyStreamObject",
                                    .class_name = "TestEnergyStream",
                                    .parent = "EnergyStreamObject"});
  return type;
}

inline const ObjectTypeInfo& TestOpType() {
  static const ObjectTypeInfo type(
      {.name = "TestOpObject",
       .class_name = "TestOp",
       .parent = "UnitOpObject",
       .variables = {{.moniker = ":MaterialStream.500", .kind = kVariableKindAttachment, .direction = 1},
                     {.moniker = ":MaterialStream.501", .kind = kVariableKindAttachment, .direction = 2},
                     {.moniker = ":EnergyStream.502", .kind = kVariableKindAttachment, .direction = 1},
                     {.moniker = ":MaterialStream.503.[]",
                      .kind = kVariableKindAttachment,
                      .direction = 1,
                      .dimensions = {-1}}}});
  return type;
}

inline const ObjectTypeInfo& TestHeatExType() {
  static const ObjectTypeInfo type({.name = "TestHeatExObject", .class_name = "TestHeatEx", .parent = "HeatExOpObject"});
  return type;
}

inline const ObjectTypeInfo& TestUtilityType() {
  static const ObjectTypeInfo type({.name = "TestUtilityObject", .class_name = "TestUtility", .parent = "UtilityObject"});
  return type;
}

inline const ObjectTypeInfo& TestDerivedUtilityType() {
  static const ObjectTypeInfo type(
      {.name = "TestDerivedUtilityObject", .class_name = "TestDerivedUtility", .parent = "TestUtilityObject"});
  return type;
}

inline const ObjectTypeInfo& TestFlowSheetType() {
  static const ObjectTypeInfo type({.name = "TestFlowSheetObject", .class_name = "TestFlowSheet", .parent = "FlowShtObject"});
  return type;
}

inline const ObjectTypeInfo& TestMassBalOpType() {
  static const ObjectTypeInfo type(
      {.name = "TestMassBalOpObject", .class_name = "TestMassBalOp", .parent = "MassBalOpObject"});
  return type;
}

inline const ObjectTypeInfo& TestTemplateOpType() {
  static const ObjectTypeInfo type(
      {.name = "TestTemplateOpObject", .class_name = "TestTemplateOp", .parent = "TemplateBaseOpObject"});
  return type;
}

inline const ObjectTypeInfo& TestLogicalOpType() {
  static const ObjectTypeInfo type({.name = "TestLogicalOpObject",
                                    .class_name = "TestLogicalOp",
                                    .parent = "SolvableObjectObject",
                                    .supports = {"LogicalOpObject"}});
  return type;
}

// A plain solvable object of any type (operations, flowsheets, utilities) with one variable of its own.
class TestObject : public SolvableObject {
 public:
  TestObject(Viewable* owner, const ObjectTypeInfo& type, const std::string& name, int level = 500)
      : SolvableObject(owner, type) {
    SetName(name);
    CalcLevel(level);
    x_.Init(this, VarDescription(":ExtraData.600"), 0);
  }
  ~TestObject() override { SetBeingRemoved(true); }

  ProcessVariable& X() { return x_; }
  void ApplyToVariables(VariableFunct funct) override { (this->*funct)(x_); }
  ProcessVariable* Variable(const VarDescription& desc) override {
    if (!desc.HasObjectPart() && desc.VariableIs("ExtraData") && desc.Number() == 600) return &x_;
    return SolvableObject::Variable(desc);
  }
  Viewable* CastToClassType(std::string_view class_name) override {
    if (IsA("MassBalOpObject") && SameNameNoCase(class_name, "MassBalOp")) return this;
    return SolvableObject::CastToClassType(class_name);
  }
  void Execute() override { ++executions_; }
  int Executions() const { return executions_; }

 private:
  ProcessVariable x_;
  int executions_ = 0;
};

class TestStream : public SolvableObject {
 public:
  TestStream(Viewable* owner, const std::string& name, const ObjectTypeInfo& type = TestStreamType())
      : SolvableObject(owner, type) {
    SetName(name);
    CalcLevel(500);
    temperature_.Init(this, VarDescription(":Temperature.501"), 0);
    pressure_.Init(this, VarDescription(":Pressure.502"), 0);
  }
  ~TestStream() override { SetBeingRemoved(true); }

  ProcessVariable& T() { return temperature_; }
  ProcessVariable& P() { return pressure_; }
  ProcessVariable* PressureVariable() { return &pressure_; }
  bool ValidPressureInForget() const { return valid_pressure_in_forget_; }
  void SetValidPressureInForget(bool on) { valid_pressure_in_forget_ = on; }
  void ResetCompStatus() { ++reset_comp_status_calls_; }
  int ResetCompStatusCalls() const { return reset_comp_status_calls_; }

  void ApplyToVariables(VariableFunct funct) override {
    (this->*funct)(temperature_);
    (this->*funct)(pressure_);
  }
  ProcessVariable* Variable(const VarDescription& desc) override {
    if (!desc.HasObjectPart() && desc.VariableIs("Temperature")) return &temperature_;
    if (!desc.HasObjectPart() && desc.VariableIs("Pressure")) return &pressure_;
    return SolvableObject::Variable(desc);
  }
  bool AreYouCalcedByThisOp(SolvableObject* op) const override {
    return op != nullptr && (temperature_.CalculatedBy() == op || pressure_.CalculatedBy() == op);
  }
  void Execute() override { ++executions_; }
  int Executions() const { return executions_; }

 private:
  ProcessVariable temperature_;
  ProcessVariable pressure_;
  bool valid_pressure_in_forget_ = true;
  int reset_comp_status_calls_ = 0;
  int executions_ = 0;
};

// product T = feed T - dT; product P = feed P - dP. Records what it reads while it is being forgotten.
class TestOp : public SolvableObject {
 public:
  TestOp(Viewable* owner, const std::string& name, const ObjectTypeInfo& type = TestOpType())
      : SolvableObject(owner, type) {
    SetName(name);
    CalcLevel(500);
    delta_t_.Init(this, VarDescription(":DeltaTemp.600"), 0);
    delta_p_.Init(this, VarDescription(":PressureDrop.601"), 0);
  }
  ~TestOp() override {
    SetBeingRemoved(true);
    DisconnectStream(feed_, this);
    DisconnectStream(product_, this);
    DisconnectStream(energy_, this);
    for (TestStream*& slot : extra_feeds_) DisconnectStream(slot, this);
  }

  ProcessVariable& DeltaT() { return delta_t_; }
  ProcessVariable& DeltaP() { return delta_p_; }
  TestStream* Feed() const { return feed_; }
  TestStream* Product() const { return product_; }
  bool ConnectFeed(TestStream* stream, bool* forgetting = nullptr, bool force = false) {
    return ReplaceProcessStream(feed_, stream, this, forgetting, force);
  }
  bool ConnectProduct(TestStream* stream, bool* forgetting = nullptr, bool force = false) {
    return ReplaceProcessStream(product_, stream, this, forgetting, force);
  }
  bool ConnectEnergy(TestStream* stream) { return ReplaceProcessStream(energy_, stream, this, nullptr, false); }
  void AddExtraFeed(TestStream* stream) {
    extra_feeds_.push_back(nullptr);
    ReplaceProcessStream(extra_feeds_.back(), stream, this, nullptr, false);
  }
  TestStream*& FeedSlot() { return feed_; }
  TestStream*& ProductSlot() { return product_; }

  void Execute() override {
    ++executions_;
    if (feed_ == nullptr || product_ == nullptr) return;
    SolvableObject* current = Solver() ? Solver()->CurrentOper() : nullptr;
    const bool forgetting = Solver() != nullptr && Solver()->Forgetting() && current == this;
    if (forgetting) {
      seen_in_forget_.push_back(product_->T().Value());
      seen_feed_in_forget_.push_back(feed_->T().Value());
    }
    const double t_in = feed_->T().Value();
    const double dt = delta_t_.Value();
    if (!IsEmpty(t_in) && !IsEmpty(dt)) product_->T().Calculate(t_in - dt, kEmpty, kToleranceClassDefault);
    SolvePressureDrop(feed_, product_, &delta_p_);
  }
  int Executions() const { return executions_; }
  const std::vector<double>& ProductTSeenInForget() const { return seen_in_forget_; }
  const std::vector<double>& FeedTSeenInForget() const { return seen_feed_in_forget_; }

  void ApplyToVariables(VariableFunct funct) override {
    (this->*funct)(delta_t_);
    (this->*funct)(delta_p_);
  }
  void ApplyToObjects(ObjectFunct funct) override {
    for (TestStream* stream : {feed_, product_, energy_}) {
      if (stream != nullptr) (this->*funct)(*stream);
    }
    for (TestStream* stream : extra_feeds_) {
      if (stream != nullptr) (this->*funct)(*stream);
    }
  }
  ProcessVariable* Variable(const VarDescription& desc) override {
    if (!desc.HasObjectPart() && desc.VariableIs("DeltaTemp")) return &delta_t_;
    if (!desc.HasObjectPart() && desc.VariableIs("PressureDrop")) return &delta_p_;
    return SolvableObject::Variable(desc);
  }
  void DisconnectDeadObject(Viewable* dead) override {
    if (dead == feed_) feed_ = nullptr;
    if (dead == product_) product_ = nullptr;
    if (dead == energy_) energy_ = nullptr;
    for (TestStream*& slot : extra_feeds_) {
      if (dead == slot) slot = nullptr;
    }
    SolvableObject::DisconnectDeadObject(dead);
  }
  bool IsFeed(SolvableObject* stream) override {
    return stream != nullptr && (stream == feed_ || stream == energy_ ||
                                 std::find(extra_feeds_.begin(), extra_feeds_.end(), stream) != extra_feeds_.end());
  }
  bool IsProduct(SolvableObject* stream) override { return stream != nullptr && stream == product_; }

  // Attachment points: ":MaterialStream.500" feed, ".501" product, ":EnergyStream.502", ":MaterialStream.503.n".
  TestStream** Slot(const MonikerPart& part) {
    const int number = part.Offset(0);
    if (SameNameNoCase(part.Name().str(), "MaterialStream")) {
      if (number == 500) return &feed_;
      if (number == 501) return &product_;
      if (number == 503) {
        const int index = part.Offset(1);
        if (index >= 0 && index < static_cast<int>(extra_feeds_.size())) return &extra_feeds_[index];
        return nullptr;
      }
    }
    if (SameNameNoCase(part.Name().str(), "EnergyStream") && number == 502) return &energy_;
    return nullptr;
  }
  Viewable* GetVariableAttachment(const VarDescription& desc) override {
    TestStream** slot = Slot(desc.VariablePart());
    return slot ? *slot : nullptr;
  }
  Viewable* AttachedObject(const VarDescription& desc) override {
    if (desc.HasObjectPart()) {
      if (TestStream** slot = Slot(desc.ObjectPath().front())) return *slot;
    }
    return SolvableObject::AttachedObject(desc);
  }
  bool AttachObject(const VarDescription& desc, Viewable* object) override {
    const MonikerPart& part = desc.HasObjectPart() ? desc.ObjectPath().front() : desc.VariablePart();
    TestStream** slot = Slot(part);
    if (slot == nullptr) return false;
    auto* stream = static_cast<TestStream*>(object ? object->CastToClassType("SolvableObject") : nullptr);
    return ReplaceProcessStream(*slot, stream, this, nullptr, false);
  }
  void Dimensions(const VarDescription& desc, DimInfo& dims) override {
    const MonikerPart& part = desc.HasObjectPart() ? desc.ObjectPath().front() : desc.VariablePart();
    if (SameNameNoCase(part.Name().str(), "MaterialStream") && part.Offset(0) == 503) {
      dims.AddDim(static_cast<int>(extra_feeds_.size()));
      return;
    }
    SolvableObject::Dimensions(desc, dims);
  }

 private:
  ProcessVariable delta_t_;
  ProcessVariable delta_p_;
  TestStream* feed_ = nullptr;
  TestStream* product_ = nullptr;
  TestStream* energy_ = nullptr;
  std::vector<TestStream*> extra_feeds_;
  int executions_ = 0;
  std::vector<double> seen_in_forget_;
  std::vector<double> seen_feed_in_forget_;
};

// Owns the objects of a test and destroys them on "Delete".
class TestHolder : public ObjectHolder {
 public:
  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    raw->SetHolder(this);
    objects_.push_back(std::move(object));
    return raw;
  }
  bool DestroyHeldObject(Viewable& object) override {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == objects_.end()) return false;
    std::unique_ptr<Viewable> doomed = std::move(*it);
    objects_.erase(it);
    doomed.reset();
    return true;
  }
  bool Holds(const Viewable* object) const {
    return std::any_of(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == object; });
  }
  // Destroys every object, last made first.
  void Clear() {
    while (!objects_.empty()) {
      std::unique_ptr<Viewable> doomed = std::move(objects_.back());
      objects_.pop_back();
      doomed.reset();
    }
  }
  ~TestHolder() override { Clear(); }

 private:
  std::vector<std::unique_ptr<Viewable>> objects_;
};

// A case with an active main solver; objects are made through the holder and destroyed before the case.
class CaseFixture : public ::testing::Test {
 protected:
  CaseFixture() {
    solver_ = std::make_unique<FlowSheetSolver>(&case_);
    solver_->SetName("Main_Solver");
    case_.SetMainSolver(solver_.get());
    case_.SetActiveSolver(solver_.get());
    solver_->SetActiveFlag(true);
  }
  ~CaseFixture() override {
    holder_.Clear();
    solver_.reset();
  }

  TestStream* Stream(const std::string& name) { return holder_.Make<TestStream>(&case_, name); }
  TestOp* Op(const std::string& name) { return holder_.Make<TestOp>(&case_, name); }
  TestObject* Object(const ObjectTypeInfo& type, const std::string& name, int level = 500) {
    return holder_.Make<TestObject>(&case_, type, name, level);
  }
  FlowSheetSolver& Solver() { return *solver_; }
  // Runs the requested solve to completion, as the top-level pump does.
  void Solve() {
    case_.StartSpec();
    case_.EndSpec();
  }

  SimulationCase case_;
  std::unique_ptr<FlowSheetSolver> solver_;
  TestHolder holder_;
};

}  // namespace vexor::testing
