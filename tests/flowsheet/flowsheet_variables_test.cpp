#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/simulation_case.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_filters.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/var_description.h"

namespace vexor::testing {
namespace {

class MonikerObject : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

const FactoryTypeInfo kMonikerStream({.name = "FsMonikerStreamObject",
                                      .class_name = "MonikerObject",
                                      .parent = "MaterialStreamObject",
                                      .factory_type = true,
                                      .create = &CreateWithOwner<MonikerObject>});
const FactoryTypeInfo kMonikerPump({.name = "FsMonikerPumpObject",
                                    .class_name = "MonikerObject",
                                    .parent = "PumpOpObject",
                                    .supports = {"FlowsheetEnabledType", "RotatingFilterType"},
                                    .factory_type = true,
                                    .create = &CreateWithOwner<MonikerObject>});

class FlowSheetVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override { main_ = CreateMainFlowSheet(case_); }
  void TearDown() override { main_.reset(); }
  double Value(const char* moniker) { return main_->Value(VarDescription(moniker)); }
  void Specify(const char* moniker, double value) { main_->Specify(VarDescription(moniker), value); }
  std::string Text500(const char* name, int index) {
    VarDescription desc(std::string(":") + name + ".500." + std::to_string(index));
    return main_->TextValue(desc).str();
  }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
};

TEST_F(FlowSheetVariablesTest, BooleanSwitchesReadBackAsSet) {
  Specify(":Boolean.414", 1.0);
  EXPECT_EQ(Value(":Boolean.414"), 1.0);
  Specify(":Boolean.404", 1.0);
  EXPECT_EQ(Value(":Boolean.404"), 1.0);
  EXPECT_TRUE(main_->WithOilStreams());
  Specify(":Boolean.401", 1.0);
  EXPECT_EQ(Value(":Boolean.401"), 1.0);
  EXPECT_EQ(Value(":Boolean.402"), 0.0);
}

TEST_F(FlowSheetVariablesTest, AutomaticAttachmentAndInsertDirection) {
  Specify(":Boolean.416", 1.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kAttachDownstream);
  // A value other than 0 or 1 changes nothing.
  Specify(":Boolean.416", 0.5);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kAttachDownstream);
  Specify(":Boolean.416", 0.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kNoAutoCreate);
  Specify(":Boolean.417", 0.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kInsertDownstream);
  EXPECT_EQ(Value(":Boolean.417"), 0.0);
  Specify(":Boolean.417", 1.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kInsertUpstream);
}

TEST_F(FlowSheetVariablesTest, StatusListOptionOneRebuildsTheLists) {
  Specify(":Selection.452", 1.0);
  EXPECT_EQ(Value(":Selection.452"), 1.0);
  EXPECT_EQ(main_->StatusListOption(), 1);
  EXPECT_EQ(Value(":Selection.499"), kEmpty);
}

struct TextCase {
  const char* name;
  const char* variable;
  int index;
  const char* text;
};

class FlowSheetTextTableTest : public FlowSheetVariablesTest,
                               public ::testing::WithParamInterface<TextCase> {};

TEST_P(FlowSheetTextTableTest, FixedTexts) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Text500(c.variable, c.index), c.text);
}

INSTANTIATE_TEST_SUITE_P(Entries, FlowSheetTextTableTest,
                         ::testing::Values(TextCase{"FirstCutPoint", "CutPoint", 0, "Cut Pt-0.0%"},
                                           TextCase{"ThreeAndAHalf", "CutPoint", 3, "Cut Pt-3.50%"},
                                           TextCase{"LastCutPoint", "CutPoint", 30, "Cut Pt-100.00%"},
                                           TextCase{"PastTheLastCutPoint", "CutPoint", 31, ""},
                                           TextCase{"NegativeCutPoint", "CutPoint", -1, ""},
                                           TextCase{"PastTheLastPhase", "Phasenames", 8, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetVariablesTest, FixedTextListsHaveTheirSizes) {
  DimInfo cut;
  main_->Dimensions(VarDescription(":CutPoint.500"), cut);
  ASSERT_EQ(cut.NDims(), 1);
  EXPECT_EQ(cut.Size(0), 31);
  DimInfo phases;
  main_->Dimensions(VarDescription(":Phasenames.500"), phases);
  ASSERT_EQ(phases.NDims(), 1);
  EXPECT_EQ(phases.Size(0), 8);
  EXPECT_FALSE(Text500("Phasenames", 1).empty());
}

TEST_F(FlowSheetVariablesTest, MonikersResolveMembersSolverAndPreferredStreams) {
  FlowSheetObject* s1 = main_->CreateNewFlowObject(&kMonikerStream, "1");
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, "P-100");
  FlowSheetObject* s2 = main_->CreateNewFlowObject(&kMonikerStream, "2");
  ASSERT_NE(s2, nullptr);
  auto at = [&](const char* moniker) { return main_->AttachedObject(VarDescription(moniker)); };
  EXPECT_EQ(at("StreamObject.400.1"), s2);
  EXPECT_EQ(at("StreamObject.701.0"), s1);
  EXPECT_EQ(at("StreamObject.400.2"), nullptr);
  // Unit operations are found through their palette kind.
  EXPECT_EQ(at("UnitOpObject.400.0"), pump);
  EXPECT_EQ(at("FlowSheetObject.401"), s2);
  EXPECT_EQ(at("SolverObject.400"), main_->GetSolver());
  EXPECT_EQ(at("FlowShtObject.0"), main_.get());
  EXPECT_EQ(at("FlowShtObject.400.0"), nullptr);
  EXPECT_TRUE(main_->AttachObject(VarDescription(":Selection.433"), s1));
  EXPECT_TRUE(main_->AttachObject(VarDescription(":Selection.468"), s2));
  EXPECT_EQ(main_->PreferredFeed(), s1);
  EXPECT_EQ(main_->PreferredProduct(), s2);
  EXPECT_EQ(at(":Selection.433"), s1);
  EXPECT_EQ(at(":Selection.468"), s2);
}

TEST_F(FlowSheetVariablesTest, TheThirdStatusFilterIsNamedByIndexTwo) {
  EXPECT_EQ(main_->AttachedName(main_->StatusFilters()[2].get()), "StatusFilter.486.2");
}

}  // namespace
}  // namespace vexor::testing
