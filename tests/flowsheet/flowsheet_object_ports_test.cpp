#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_services.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/name_compare.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor::testing {
namespace {

// An operation whose feeds and products are set by the test.
class PortOp : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
  bool IsFeed(SolvableObject* stream) override { return Has(feeds_, stream); }
  bool IsProduct(SolvableObject* stream) override { return Has(products_, stream); }
  void AddFeed(SolvableObject* stream) { Attach(feeds_, stream); }
  void AddProduct(SolvableObject* stream) { Attach(products_, stream); }

 private:
  static bool Has(const std::vector<SolvableObject*>& list, SolvableObject* s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
  void Attach(std::vector<SolvableObject*>& list, SolvableObject* stream) {
    list.push_back(stream);
    stream->NotifyOfChange(this, false);
  }
  std::vector<SolvableObject*> feeds_;
  std::vector<SolvableObject*> products_;
};

class PortStream : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

const FactoryTypeInfo kPortOp({.name = "FsPortTestOpObject",
                               .class_name = "PortOp",
                               .parent = "UnitOpObject",
                               .supports = {"FlowsheetEnabledType"},
                               .factory_type = true,
                               .create = &CreateWithOwner<PortOp>});
const FactoryTypeInfo kPortStream({.name = "FsPortTestStreamObject",
                                   .class_name = "PortStream",
                                   .parent = "MaterialStreamObject",
                                   .factory_type = true,
                                   .create = &CreateWithOwner<PortStream>});

class FlowSheetObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { main_ = CreateMainFlowSheet(case_); }
  void TearDown() override { main_.reset(); }
  PortOp* Op(const char* name) { return dynamic_cast<PortOp*>(main_->CreateNewFlowObject(&kPortOp, name)); }
  FlowSheetObject* Stream(const char* name) { return main_->CreateNewFlowObject(&kPortStream, name); }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
};

std::string NameOf(Viewable* object) { return object == nullptr ? "<none>" : object->GetName().str(); }

struct PortCase {
  const char* name;
  const char* moniker;
  const char* expected;
};

class FlowSheetObjectPortTest : public FlowSheetObjectTest, public ::testing::WithParamInterface<PortCase> {};

// S is produced by P and feeds C1 and C2.
TEST_P(FlowSheetObjectPortTest, PortsNameProducersAndConsumers) {
  FlowSheetObject* s = Stream("S");
  PortOp* p = Op("P");
  PortOp* c1 = Op("C1");
  PortOp* c2 = Op("C2");
  PortOp* other = Op("X");
  ASSERT_TRUE(s && p && c1 && c2 && other);
  c1->AddFeed(s);
  p->AddProduct(s);
  other->AddFeed(Stream("T"));
  c2->AddFeed(s);
  const PortCase& c = GetParam();
  EXPECT_EQ(NameOf(s->AttachedObject(VarDescription(c.moniker))), c.expected) << c.moniker;
}

INSTANTIATE_TEST_SUITE_P(
    Monikers, FlowSheetObjectPortTest,
    ::testing::Values(PortCase{"ProducerIndex0", "FlowSheetObject.400.0:", "P"},
                      PortCase{"ProducerBeyondLastGivesLast", "FlowSheetObject.400.3:", "P"},
                      PortCase{"FirstConsumer", "FlowSheetObject.401.0:", "C1"},
                      PortCase{"SecondConsumer", "FlowSheetObject.401.1:", "C2"},
                      PortCase{"ConsumerBeyondLastGivesLast", "FlowSheetObject.401.7:", "C2"},
                      PortCase{"EitherGivesFirstHit", "FlowSheetObject.402:", "C1"},
                      PortCase{"VariableFormProducer", ":FlowSheetObject.400.0", "P"},
                      PortCase{"Flowsheet", "FlowSht.0:", "Main"},
                      PortCase{"FlowsheetOfTheConsumer", "FlowSheetObject.401.0:FlowSht.0", "Main"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetObjectTest, PortDimensionsCountTheHits) {
  FlowSheetObject* s = Stream("S");
  PortOp* p = Op("P");
  PortOp* c1 = Op("C1");
  PortOp* c2 = Op("C2");
  p->AddProduct(s);
  c1->AddFeed(s);
  c2->AddFeed(s);
  DimInfo producers;
  s->Dimensions(VarDescription("FlowSheetObject.400.[]:"), producers);
  ASSERT_EQ(producers.NDims(), 1);
  EXPECT_EQ(producers.Upper(0) - producers.Lower(0) + 1, 1);
  DimInfo consumers;
  s->Dimensions(VarDescription("FlowSheetObject.401.[]:"), consumers);
  ASSERT_EQ(consumers.NDims(), 1);
  EXPECT_EQ(consumers.Upper(0) - consumers.Lower(0) + 1, 2);
}

TEST_F(FlowSheetObjectTest, UnconnectedStreamHasNoProducer) {
  FlowSheetObject* s = Stream("S");
  EXPECT_EQ(s->AttachedObject(VarDescription("FlowSheetObject.400.0:")), nullptr);
  DimInfo dims;
  s->Dimensions(VarDescription("FlowSheetObject.400.[]:"), dims);
  EXPECT_EQ(dims.NDims(), 0);
}

TEST_F(FlowSheetObjectTest, FlowsheetNamesItsMembersAndTheMemberNamesItsFlowsheet) {
  FlowSheetObject* s = Stream("Feed");
  PortOp* p = Op("P-1");
  EXPECT_EQ(main_->AttachedName(s), "StreamObject.400(Feed)");
  EXPECT_EQ(main_->AttachedName(p), "UnitOpObject.400(P-1)");
  EXPECT_EQ(main_->AttachedName(main_->GetSolver()), "SolverObject.400");
  EXPECT_EQ(s->AttachedName(main_.get()), "FlowSht.0");
  EXPECT_EQ(s->CastToClassType("flowsheetobject"), s);
  EXPECT_EQ(main_->CastToClassType("FLOWSHEET"), main_.get());
}

TEST_F(FlowSheetObjectTest, DeletedOperationLeavesThePorts) {
  FlowSheetObject* s = Stream("S");
  PortOp* p = Op("P");
  p->AddProduct(s);
  ASSERT_EQ(s->AttachedObject(VarDescription("FlowSheetObject.400.0:")), p);
  ASSERT_TRUE(p->Message("Delete"));
  EXPECT_EQ(s->AttachedObject(VarDescription("FlowSheetObject.400.0:")), nullptr);
  EXPECT_EQ(main_->NOpers(), 0U);
}

// "FixUpNamedOffset.99" followed by a description: the component tag of a variable of number 6666 becomes
// the component's position in the case's master component list; a description that reaches through a port
// is repaired by the object there; an empty answer leaves the holder's description as it is.
struct FixUpCase {
  const char* name;
  const char* moniker;
  const char* expected;
};

class FlowSheetObjectFixUpTest : public FlowSheetObjectTest, public ::testing::WithParamInterface<FixUpCase> {
 protected:
  void SetUp() override {
    FlowSheetObjectTest::SetUp();
    SetMasterComponentIndexLookup([](Viewable*, const Text& tag) {
      static const char* const kTags[] = {"Methane", "Ethane", "Propane"};
      for (int i = 0; i < 3; ++i) {
        if (SameNameNoCase(tag.str(), kTags[i])) return i;
      }
      return -1;
    });
  }
  void TearDown() override {
    SetMasterComponentIndexLookup(nullptr);
    FlowSheetObjectTest::TearDown();
  }
};

TEST_P(FlowSheetObjectFixUpTest, ComponentTagsBecomePositions) {
  FlowSheetObject* s = Stream("S");
  PortOp* c1 = Op("C1");
  ASSERT_TRUE(s && c1);
  c1->AddFeed(s);
  const FixUpCase& c = GetParam();
  EXPECT_EQ(s->TextValue(VarDescription(c.moniker)).str(), c.expected) << c.moniker;
}

INSTANTIATE_TEST_SUITE_P(
    Monikers, FlowSheetObjectFixUpTest,
    ::testing::Values(
        FixUpCase{"TagBecomesPosition", "FixUpNamedOffset.99:ExtraData.6666(Propane)", ":ExtraData.6666.2"},
        FixUpCase{"TagWithoutRegardToCase", "fixupnamedoffset.99:ExtraData.6666(METHANE)",
                  ":ExtraData.6666.0"},
        FixUpCase{"IndexesAreKept", "FixUpNamedOffset.99:ExtraData.6666.4(Ethane)", ":ExtraData.6666.4.1"},
        FixUpCase{"TagNotInTheList", "FixUpNamedOffset.99:ExtraData.6666(Water)", ":ExtraData.6666.32767"},
        FixUpCase{"OtherNumber", "FixUpNamedOffset.99:ExtraData.501(Methane)", ""},
        FixUpCase{"NoTag", "FixUpNamedOffset.99:ExtraData.6666.1", ""},
        FixUpCase{"EmptyTag", "FixUpNamedOffset.99:ExtraData.6666()", ""},
        FixUpCase{"NoRoomForThePosition", "FixUpNamedOffset.99:ExtraData.6666.1.2.3(Methane)", ""},
        FixUpCase{"ThroughAPort", "FixUpNamedOffset.99:FlowSheetObject.401.0:ExtraData.6666(Ethane)",
                  ":ExtraData.6666.1"},
        FixUpCase{"MissingAttachment", "FixUpNamedOffset.99:FlowSheetObject.400.0:ExtraData.6666(Ethane)",
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetObjectTest, WithoutAMasterComponentListTagsAreKept) {
  FlowSheetObject* s = Stream("S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->TextValue(VarDescription("FixUpNamedOffset.99:ExtraData.6666(Methane)")).str(), "");
}

}  // namespace
}  // namespace vexor::testing
