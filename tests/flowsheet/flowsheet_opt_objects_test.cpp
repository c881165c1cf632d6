#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_list.h"

namespace vexor::testing {
namespace {

// An optimiser object hooked to the objects the test names; it records the death notices it gets.
class HookOptObject : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
  void Hook(const Viewable* object) { hooked_.push_back(object); }
  bool IsTheObjectHooked(const Viewable* object, bool) const override {
    return std::find(hooked_.begin(), hooked_.end(), object) != hooked_.end();
  }
  void DisconnectDeadObject(Viewable* dead) override {
    told_.push_back(dead);
    FlowSheetObject::DisconnectDeadObject(dead);
  }
  const std::vector<Viewable*>& Told() const { return told_; }

 private:
  std::vector<const Viewable*> hooked_;
  std::vector<Viewable*> told_;
};

class PlainOp : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

// An operation owning a sub-flowsheet, as template operations do.
class SubOwnerOp : public FlowSheetObject {
 public:
  SubOwnerOp(Viewable* owner, const ObjectTypeInfo& type) : FlowSheetObject(owner, type) {
    sub_ = std::make_unique<FlowSheet>(this, "SUB");
  }
  ~SubOwnerOp() override { sub_.reset(); }
  FlowSheet* GetSubFlowSheet() const override { return sub_.get(); }

 private:
  std::unique_ptr<FlowSheet> sub_;
};

const ObjectTypeInfo kConstraint({.name = "FsOptConstraintObject",
                                  .class_name = "HookOptObject",
                                  .parent = "OptObject"});
const ObjectTypeInfo kSpecialConstraint({.name = "FsOptSpecialConstraintObject",
                                         .class_name = "HookOptObject",
                                         .parent = "FsOptConstraintObject"});
const ObjectTypeInfo kOp({.name = "FsOptPlainOpObject", .class_name = "PlainOp", .parent = "UnitOpObject"});
const ObjectTypeInfo kTemplate({.name = "FsOptTemplateObject",
                                .class_name = "SubOwnerOp",
                                .parent = "TemplateOpObject",
                                .supports = {"FlowShtOwnerObject"}});

std::vector<Viewable*> Members(const std::unique_ptr<FlowSheetObjectStoredList>& list) {
  return list ? list->Entries() : std::vector<Viewable*>{};
}

class FlowSheetOptObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { main_ = CreateMainFlowSheet(case_); }
  void TearDown() override { main_.reset(); }

  template <class T>
  T* Add(FlowSheet& fs, const ObjectTypeInfo& type, const char* name) {
    auto object = std::make_unique<T>(&fs, type);
    object->SetName(name);
    return dynamic_cast<T*>(fs.AddFlowObject(std::move(object)));
  }
  const ObjectTypeInfo* Opt() const { return FindObjectType("OptObject"); }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
};

TEST_F(FlowSheetOptObjectsTest, NoOptimiserObjectsGiveNoList) {
  Add<PlainOp>(*main_, kOp, "OP-1");
  EXPECT_EQ(main_->GetOptObjColl(Opt(), nullptr, true), nullptr);
  EXPECT_EQ(main_->GetAllOptObjColl(Opt(), true, true), nullptr);
  EXPECT_EQ(main_->GetHookedOptObjColl(Opt(), true), nullptr);
}

TEST_F(FlowSheetOptObjectsTest, AnExactTypeLeavesDerivedTypesOut) {
  auto* c1 = Add<HookOptObject>(*main_, kConstraint, "C1");
  auto* c2 = Add<HookOptObject>(*main_, kSpecialConstraint, "C2");
  EXPECT_EQ(Members(main_->GetOptObjColl(&kConstraint, nullptr, true)), (std::vector<Viewable*>{c1}));
  EXPECT_EQ(Members(main_->GetOptObjColl(Opt(), nullptr, true)), (std::vector<Viewable*>{c1, c2}));
}

TEST_F(FlowSheetOptObjectsTest, HookedToAnObjectAndDisconnectedWhenItGoes) {
  auto* op = Add<PlainOp>(*main_, kOp, "OP-1");
  auto* other = Add<PlainOp>(*main_, kOp, "OP-2");
  auto* c1 = Add<HookOptObject>(*main_, kConstraint, "C1");
  auto* c2 = Add<HookOptObject>(*main_, kConstraint, "C2");
  auto* c3 = Add<HookOptObject>(*main_, kConstraint, "C3");
  c1->Hook(op);
  c2->Hook(op);
  c2->Hook(other);
  c3->Hook(other);
  EXPECT_EQ(Members(main_->GetOptObjColl(Opt(), op, true)), (std::vector<Viewable*>{c1, c2}));
  // Destroying the operation tells both optimiser objects hooked to it, and only them.
  ASSERT_TRUE(main_->DestroyHeldObject(*op));
  EXPECT_EQ(c1->Told(), (std::vector<Viewable*>{op}));
  EXPECT_EQ(c2->Told(), (std::vector<Viewable*>{op}));
  EXPECT_TRUE(c3->Told().empty());
}

TEST_F(FlowSheetOptObjectsTest, AllObjectsListTheSubFlowsheetsFirst) {
  auto* own = Add<HookOptObject>(*main_, kConstraint, "C-MAIN");
  auto* tpl = Add<SubOwnerOp>(*main_, kTemplate, "TPL1");
  ASSERT_NE(tpl, nullptr);
  auto* inner = Add<HookOptObject>(*tpl->GetSubFlowSheet(), kConstraint, "C-SUB");
  EXPECT_EQ(Members(main_->GetAllOptObjColl(&kConstraint, true, true)), (std::vector<Viewable*>{inner, own}));
  EXPECT_EQ(Members(main_->GetAllOptObjColl(&kConstraint, false, true)), (std::vector<Viewable*>{own}));
}

}  // namespace
}  // namespace vexor::testing
