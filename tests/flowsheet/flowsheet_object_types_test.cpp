#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_filters.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_list.h"
#include "framework/questions.h"
#include "framework/trace.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor::testing {
namespace {

class KindOp : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
  bool IsComplete() override { return complete_; }
  void SetComplete(bool on) { complete_ = on; }

 private:
  bool complete_ = true;
};

ObjectTypeInfo MakeKindType(const char* name, const char* parent, std::vector<std::string> supports) {
  return ObjectTypeInfo({.name = name,
                         .class_name = "KindOp",
                         .parent = parent,
                         .supports = std::move(supports),
                         .create = &CreateWithOwner<KindOp>});
}

const ObjectTypeInfo kSeparator = MakeKindType("FsKindSeparatorObject", "UnitOpObject", {"VesselFilterType"});
const ObjectTypeInfo kPump = MakeKindType("FsKindPumpObject", "UnitOpObject", {"RotatingFilterType"});
const ObjectTypeInfo kDistillation = MakeKindType("FsKindDistillationObject", "UnitOpObject",
                                                  {"PrebuiltColumnFilterType", "ColumnFilterType"});
const ObjectTypeInfo kColumn = MakeKindType("FsKindColumnObject", "UnitOpObject", {"ColumnFilterType"});
const ObjectTypeInfo kPipeline =
    MakeKindType("FsKindPipelineObject", "UnitOpObject", {"PipingFilterType", "UpstreamOpFilterType"});
const ObjectTypeInfo kDelumper =
    MakeKindType("FsKindDelumperObject", "UnitOpObject", {"UpstreamOpFilterType"});
const ObjectTypeInfo kRecycle = MakeKindType("FsKindRecycleObject", "UnitOpObject", {"LogicalFilterType"});
const ObjectTypeInfo kStream = MakeKindType("FsKindStreamObject", "MaterialStreamObject", {});

struct FilterCase {
  const char* name;
  const ObjectTypeInfo* type;
  const char* filter;
};

class FlowSheetObjectFilterTypeTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FlowSheetObjectFilterTypeTest, TheFirstMatchOfTheLookupTableIsTheFilterType) {
  const FilterCase& c = GetParam();
  KindOp object(nullptr, *c.type);
  ASSERT_NE(object.GetFilterType(), nullptr);
  EXPECT_EQ(object.GetFilterType()->Name(), c.filter);
  EXPECT_EQ(object.TextValue(VarDescription(":FilterTypeName.400")), c.filter);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FlowSheetObjectFilterTypeTest,
    ::testing::Values(FilterCase{"SeparatorIsAVessel", &kSeparator, "VesselFilterType"},
                      FilterCase{"PumpIsRotating", &kPump, "RotatingFilterType"},
                      FilterCase{"PrebuiltColumnBeforeColumn", &kDistillation, "PrebuiltColumnFilterType"},
                      FilterCase{"ColumnBeforeSubFlowsheet", &kColumn, "ColumnFilterType"},
                      FilterCase{"PipelineLinkIsPiping", &kPipeline, "PipingFilterType"},
                      // Upstream operations are unit operations too, and that entry comes first.
                      FilterCase{"UpstreamOnlyIsAUnitOp", &kDelumper, "UnitOpFilterType"},
                      FilterCase{"RecycleIsLogical", &kRecycle, "LogicalFilterType"},
                      FilterCase{"StreamDeclaresNoFilter", &kStream, "UnitOpFilterType"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlowSheetObjectTypeRecordsTest, KindsAndTheUnitOperationRecordAreRegistered) {
  const ObjectTypeInfo* unit_op = FindObjectType("UnitOpObject");
  ASSERT_NE(unit_op, nullptr);
  EXPECT_FALSE(unit_op->IsPlaceholder());
  EXPECT_EQ(unit_op->Tag(), "unitop");
  EXPECT_TRUE(unit_op->IsA(&FlowSheetObject::Type()));
  EXPECT_EQ(FlowSheetObject::Type().Tag(), "flowobj");
  EXPECT_EQ(FlowSheetObject::Type().Revision(), 13);
  const ObjectTypeInfo* prebuilt = FindObjectType("PrebuiltColumnFilterType");
  ASSERT_NE(prebuilt, nullptr);
  EXPECT_TRUE(prebuilt->IsKind());
  EXPECT_TRUE(prebuilt->IsA("ColumnFilterType"));
  EXPECT_TRUE(prebuilt->IsA("SubFlowsheetFilterType"));
  EXPECT_TRUE(FindObjectType("LogicalOpObject")->IsA("LogicalFilterType"));
  EXPECT_FALSE(FindObjectType("OtherObjectFilterType")->IsA("UnitOpFilterType"));
  EXPECT_EQ(FilterTypeLookupTable().size(), 15U);
  EXPECT_EQ(FilterTypeLookupTable().front()->Name(), "ReactorFilterType");
  EXPECT_EQ(FindObjectTypeByCode(0x3100), unit_op);
  EXPECT_EQ(FindObjectTypeByCode(1136), &FlowSheetObjectStoredList::Type());
}

// ---------------------------------------------------------------- common variables and status

class FlowSheetObjectVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = CreateMainFlowSheet(case_);
    op_ = dynamic_cast<KindOp*>(main_->AddFlowObject(std::make_unique<KindOp>(main_.get(), kPump)));
    ASSERT_NE(op_, nullptr);
  }
  void TearDown() override { main_.reset(); }
  double Value(const char* moniker) { return op_->Value(VarDescription(moniker)); }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
  KindOp* op_ = nullptr;
};

TEST_F(FlowSheetObjectVariablesTest, FlagsReadAsBooleans) {
  EXPECT_EQ(Value(":Boolean.400"), 0.0);  // no reaction set
  EXPECT_EQ(Value(":Boolean.404"), 0.0);
  op_->SetFailedToInit(true);
  EXPECT_EQ(Value(":Boolean.404"), 1.0);
  EXPECT_EQ(Value(":Boolean.405"), 1.0);  // the integrator is not running
  EXPECT_EQ(Value(":Boolean.508"), 1.0);  // not on a column flowsheet
  EXPECT_EQ(Value(":ExtraData.222"), 1.0);
  op_->Specify(VarDescription(":Boolean.401"), 2.0);
  EXPECT_TRUE(op_->RxnShowStored());
  op_->SetComplete(false);
  EXPECT_EQ(Value(":Boolean.403"), 0.0);
}

TEST_F(FlowSheetObjectVariablesTest, TheNoteIsAChangeableText) {
  op_->SpecifyText(VarDescription(":Notes.400"), "Check the seals");
  EXPECT_EQ(op_->GetNote(), "Check the seals");
  EXPECT_EQ(op_->TextValue(VarDescription(":Notes.400")), "Check the seals");
  ModifyState state = kModifyCalculated;
  int extra = 7;
  op_->VariableStatus(VarDescription(":Notes.400"), state, extra);
  EXPECT_EQ(state, kModifySpecified);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(op_->TextValue(VarDescription(":ToolTip.200")), "ToolTipSteady");
}

struct StatusCase {
  const char* name;
  bool ignored;
  bool complete;
  bool failed_to_init;
  int status;
  const char* message;
};

class FlowSheetObjectStatusTest : public FlowSheetObjectVariablesTest,
                                  public ::testing::WithParamInterface<StatusCase> {};

TEST_P(FlowSheetObjectStatusTest, StatusTestsInSteadyState) {
  const StatusCase& c = GetParam();
  if (c.ignored) op_->Ignore();
  op_->SetComplete(c.complete);
  op_->SetFailedToInit(c.failed_to_init);
  EXPECT_EQ(op_->GetStatusOfObject(op_), c.status);
  EXPECT_EQ(Value(":ObjectStatus.400"), 2132 + c.status);
  const auto& entries = op_->StatusEntries();
  if (c.message[0] == '\0') {
    EXPECT_TRUE(entries.empty());
  } else {
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().message, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowSheetObjectStatusTest,
    ::testing::Values(StatusCase{"CompleteIsOk", false, true, false, 0, ""},
                      StatusCase{"IncompleteIsNotSolved", false, false, false, 1, "NotSolved"},
                      StatusCase{"IgnoredReportsOnlyIgnored", true, false, false, 1, "UnitOpIsIgnored"},
                      // A failed initialisation counts in dynamic mode only.
                      StatusCase{"FailedInitInSteadyStateIsOk", false, true, true, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetObjectVariablesTest, StatusListsSortObjectsByTheirStatus) {
  auto* incomplete =
      dynamic_cast<KindOp*>(main_->AddFlowObject(std::make_unique<KindOp>(main_.get(), kSeparator)));
  ASSERT_NE(incomplete, nullptr);
  incomplete->SetComplete(false);
  main_->BuildStatusObjectList();
  const auto& filters = main_->StatusFilters();
  EXPECT_EQ(filters[0]->Entries(), (std::vector<FlowSheetObject*>{op_}));
  EXPECT_EQ(filters[1]->Entries(), (std::vector<FlowSheetObject*>{incomplete}));
  // The lists keep what the rebuild found; a second rebuild lists nobody twice.
  incomplete->SetComplete(true);
  EXPECT_EQ(filters[1]->Entries().size(), 1U);
  main_->BuildStatusObjectList();
  EXPECT_EQ(filters[0]->Entries().size(), 2U);
  EXPECT_TRUE(filters[1]->Entries().empty());
}

TEST_F(FlowSheetObjectVariablesTest, ReactionDataHaveTheReactionAndComponentCounts) {
  op_->Reactions().count = 3;
  op_->Reactions().component_count = 5;
  DimInfo per_component;
  op_->Dimensions(VarDescription(":ExtraData.401"), per_component);
  ASSERT_EQ(per_component.NDims(), 1);
  EXPECT_EQ(per_component.Size(0), 5);
  DimInfo per_reaction;
  op_->Dimensions(VarDescription(":ExtraData.402"), per_reaction);
  ASSERT_EQ(per_reaction.NDims(), 1);
  EXPECT_EQ(per_reaction.Size(0), 3);
  DimInfo strip_items;
  op_->Dimensions(VarDescription(":ExtraData.404"), strip_items);
  EXPECT_EQ(strip_items.NDims(), 0);
}

TEST_F(FlowSheetObjectVariablesTest, AnErrorOffersToStopARunningIntegrator) {
  ASSERT_NE(op_->DynamicSolver(), nullptr);
  Dyn* integrator = op_->DynamicSolver()->Integrator();
  ASSERT_NE(integrator, nullptr);
  // Not running: nothing is asked.
  ClearShown();
  EXPECT_TRUE(op_->Message("ErrorMsgCheckStopIntegrator"));
  EXPECT_TRUE(ShownItems(ShownKind::kQuestion).empty());
  integrator->SetRunning(true);
  SetDefaultAnswer("ErrorAskStopIntegrator", kAnswerNo);
  EXPECT_TRUE(op_->Message("ErrorMsgCheckStopIntegrator"));
  EXPECT_EQ(ShownItems(ShownKind::kQuestion).size(), 1U);
  EXPECT_TRUE(integrator->IsRunning());
  SetDefaultAnswer("ErrorAskStopIntegrator", kAnswerYes);
  EXPECT_TRUE(op_->Message("ErrorMsgCheckStopIntegrator"));
  EXPECT_FALSE(integrator->IsRunning());
  EXPECT_TRUE(integrator->StopRequested());
  SetDefaultAnswer("ErrorAskStopIntegrator", kAnswerNo);
}

TEST_F(FlowSheetObjectVariablesTest, NeutralHooksPromiseWhatTheirCallersExpect) {
  EXPECT_FALSE(op_->AddColumnStages(nullptr, 0));
  EXPECT_TRUE(op_->ColumnStatus());
  bool flag = false;
  double derivative = 5.0;
  EXPECT_TRUE(op_->AddColumnPumpDutyDerivative(flag, derivative, 0, nullptr));
  EXPECT_TRUE(flag);
  EXPECT_EQ(derivative, 0.0);
  EXPECT_EQ(op_->ReadPressGauge(), kEmpty);
  EXPECT_TRUE(op_->IsSolutionComplete());
  op_->SetComplete(false);
  EXPECT_FALSE(op_->IsSolutionComplete());
}

}  // namespace
}  // namespace vexor::testing
