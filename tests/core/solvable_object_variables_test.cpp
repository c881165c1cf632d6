// The "View" variable, the fluid-package attachment status and the object-inspector items of solvable
// objects.

#include <gtest/gtest.h>

#include "core/object_inspector.h"
#include "core/solvable_test_objects.h"
#include "framework/messages.h"

namespace vexor::testing {
namespace {

const ObjectTypeInfo& TestColumnFlowSheetType() {
  static const ObjectTypeInfo type({.name = "TestColumnFlowSheetObject",
                                    .class_name = "TestColumnFlowSheet",
                                    .parent = "ColumnFlowSheetObject"});
  return type;
}

class SolvableObjectVariablesTest : public CaseFixture {};

struct ViewCase {
  const char* name;
  int environment;
  bool modifiable;
};

class ViewVariableTest : public SolvableObjectVariablesTest,
                         public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewVariableTest, ViewsChangeInTheBuildEnvironmentsOnly) {
  case_.SetEnvironment(GetParam().environment);
  TestObject* op = Object(TestOpType(), "Op");
  EXPECT_EQ(op->CanModifyVariable(VarDescription(":View.300")), GetParam().modifiable);
}

INSTANTIATE_TEST_SUITE_P(Environments, ViewVariableTest,
                         ::testing::Values(ViewCase{"None", 0, false}, ViewCase{"FlowsheetBuild", 1, true},
                                           ViewCase{"Basis", 2, false}, ViewCase{"ColumnBuild", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SolvableObjectVariablesTest, FluidPackageStatusFollowsTheVariable) {
  TestObject* op = Object(TestOpType(), "Op");
  ModifyState state = kModifyState3;
  int extra = 0;
  op->VariableStatus(VarDescription(":FluidPkg.300"), state, extra);
  EXPECT_EQ(state, kModifySpecified);
  op->GetFluidPkgVar().HasDefaultValue(1);
  op->VariableStatus(VarDescription(":FluidPkg.400"), state, extra);
  EXPECT_EQ(state, kModifyDefault);
}

TEST_F(SolvableObjectVariablesTest, FluidPackageInsideAColumnIsInherited) {
  TestObject* column = Object(TestColumnFlowSheetType(), "Column");
  auto* op = holder_.Make<TestObject>(column, TestOpType(), std::string("Tray"));
  ModifyState state = kModifyState3;
  int extra = 0;
  op->VariableStatus(VarDescription(":FluidPkg.300"), state, extra);
  EXPECT_EQ(state, kModifyCalculated);
}

TEST_F(SolvableObjectVariablesTest, InspectorOffersConnectionsExceptForFlowsheets) {
  TestObject* op = Object(TestOpType(), "Op");
  ObjectInspector inspector;
  MessageInfo info;
  info.kind = kGenMessageObjectInspector;
  info.data = &inspector;
  EXPECT_TRUE(op->GenMessage(info));
  ASSERT_EQ(inspector.Items().size(), 1U);
  EXPECT_EQ(inspector.Items()[0].text, FindString("OI_Connections"));
  EXPECT_EQ(inspector.Items()[0].command, Text("View LogicalConnectionsView"));
  EXPECT_EQ(inspector.Items()[0].separator, Text(":"));

  TestObject* flowsheet = Object(TestFlowSheetType(), "FS");
  ObjectInspector none;
  info.data = &none;
  flowsheet->GenMessage(info);
  EXPECT_TRUE(none.Items().empty());
}

}  // namespace
}  // namespace vexor::testing
