#include "flowsheet/flowsheet_filters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/simulation_case.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_services.h"
#include "framework/var_description.h"

namespace vexor::testing {
namespace {

// A stream whose status level the test sets.
class StatusStream : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
  void SetLevel(int level) { level_ = level; }
  void CollectViewableStatus() override {
    if (level_ > 0) AddStatusInfo(level_, 100, 0, "test", "View", false, false);
  }

 private:
  int level_ = 0;
};

const FactoryTypeInfo kStatusStream({.name = "FsFilterTestStreamObject", .class_name = "StatusStream",
                                     .parent = "MaterialStreamObject", .factory_type = true,
                                     .create = &CreateWithOwner<StatusStream>});

class FlowSheetFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override { main_ = CreateMainFlowSheet(case_); }
  void TearDown() override { main_.reset(); }
  StatusStream* Stream(const char* name, int level) {
    auto* s = dynamic_cast<StatusStream*>(main_->CreateNewFlowObject(&kStatusStream, name));
    s->SetLevel(level);
    return s;
  }
  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
};

std::string NameOf(Viewable* object) { return object == nullptr ? "<none>" : object->GetName().str(); }

TEST_F(FlowSheetFiltersTest, NewFlowsheetHasEveryFilterInOrder) {
  ASSERT_EQ(main_->DocumentFilters().size(), 17U);
  ASSERT_EQ(main_->VariableFilters().size(), 11U);
  ASSERT_EQ(main_->StatusFilters().size(), 5U);
  EXPECT_EQ(main_->DocumentFilters().front()->FilterType(), FindObjectType("StreamObject"));
  EXPECT_EQ(main_->VariableFilters()[3]->GetName(), "MolarFlow");
  EXPECT_EQ(main_->StatusFilters()[3]->GetName(), "Under-Specified");
  // Status filter monikers count down from the error level.
  EXPECT_EQ(NameOf(main_->AttachedObject(VarDescription("StatusFilter.486.0:"))), "Error");
  EXPECT_EQ(NameOf(main_->AttachedObject(VarDescription("StatusFilter.486.4:"))), "OK");
  EXPECT_EQ(main_->AttachedObject(VarDescription("StatusFilter.486.5:")), nullptr);
  EXPECT_EQ(main_->AttachedName(main_->StatusFilters()[4].get()), "StatusFilter.486.0");
  EXPECT_EQ(NameOf(main_->AttachedObject(VarDescription("VariableFilter.400.1:"))), "Temperature");
  EXPECT_EQ(main_->AttachedObject(VarDescription("DocumentFilter.488.17:")), nullptr);
}

TEST_F(FlowSheetFiltersTest, StatusListsFollowTheObjectsStatus) {
  Stream("A", 0);
  Stream("B", 4);
  Stream("C", 4);
  StatusStream* d = Stream("D", 2);
  // Index 0 rebuilds the lists before answering.
  Viewable* error = main_->AttachedObject(VarDescription("StatusFilter.486.0:"));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(NameOf(error->AttachedObject(VarDescription("FlowSheetObject.487.1:"))), "C");
  EXPECT_EQ(NameOf(main_->AttachedObject(VarDescription("StatusFilter.486.0:FlowSheetObject.487.0"))), "B");
  EXPECT_EQ(main_->StatusFilters()[2]->Entries().size(), 1U);
  EXPECT_EQ(main_->StatusFilters()[0]->Entries().size(), 1U);
  // A deleted object leaves the lists.
  ASSERT_TRUE(d->Message("Delete"));
  EXPECT_TRUE(main_->StatusFilters()[2]->Entries().empty());
}

TEST_F(FlowSheetFiltersTest, DocumentFilterListsItsTypeAndItsWorstStatus) {
  Stream("A", 0);
  Stream("B", 3);
  DocumentFilter& streams = *main_->DocumentFilters().front();
  EXPECT_EQ(streams.Objects().size(), 2U);
  EXPECT_EQ(NameOf(streams.AttachedObject(VarDescription("FlowSheetObject.489.1:"))), "B");
  EXPECT_EQ(streams.AttachedName(main_->FindFlowObj("StreamObject", "B", false)), "FlowSheetObject.489.1");
  EXPECT_EQ(streams.Value(VarDescription(":ObjectStatus.400")), StatusIconNumber(3));
  EXPECT_EQ(main_->DocumentFilters()[1]->Value(VarDescription(":ObjectStatus.400")), StatusIconNumber(0));
}

}  // namespace
}  // namespace vexor::testing
