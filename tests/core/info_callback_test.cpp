#include "core/info_callback.h"

#include <gtest/gtest.h>

#include "core/solvable_test_objects.h"
#include "framework/trace.h"

namespace vexor::testing {
namespace {

// A flowsheet object that answers parameter requests through its callback.
class CallbackObject : public TestObject, public CInfoCallback {
 public:
  CallbackObject(Viewable* owner, const ObjectTypeInfo& type, const std::string& name)
      : TestObject(owner, type, name), CInfoCallback(this) {}
  CInfoCallback* GetInfoCallback() override { return this; }
  bool InitFrom(CSpecInfo&) override { return true; }
  bool PostImportCleanUp() override { return true; }
  bool ConstructParams(CSpecInfo&) override { return true; }
  bool PublishVariablesInGlobal(bool publish) override {
    BasePublishVariablesInGlobal(publish);
    return true;
  }
  bool NotifyVariableChanging(BoundDataVariable*) override { return allow; }
  bool allow = true;
};

class InfoCallbackTest : public CaseFixture {};

TEST_F(InfoCallbackTest, PublishingIsNotAvailableAndLeavesNothingPublished) {
  auto* op = holder_.Make<CallbackObject>(&case_, TestOpType(), std::string("Op"));
  ClearShown();
  EXPECT_FALSE(op->BasePublishVariablesInGlobal(true));
  EXPECT_FALSE(op->IsPublished());
  const std::vector<ShownItem> errors = ShownItems(ShownKind::kError);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].key, Text("Could Not Create Bound Variables"));
  EXPECT_TRUE(op->BasePublishVariablesInGlobal(false));
  EXPECT_TRUE(op->BaseUpdateVariablesInGlobal());
}

TEST_F(InfoCallbackTest, ChangeNotificationsAreAnsweredForFlowsheetObjectsOnly) {
  auto* op = holder_.Make<CallbackObject>(&case_, TestOpType(), std::string("Op"));
  CBoundVariableNotification for_op(op);
  EXPECT_TRUE(for_op.VariableChanging(nullptr));
  op->allow = false;
  EXPECT_FALSE(for_op.VariableChanging(nullptr));
  EXPECT_FALSE(for_op.SecondNotification());

  auto* other = holder_.Make<CallbackObject>(&case_, TestLogicalOpType(), std::string("Logic"));
  CBoundVariableNotification for_other(other);
  EXPECT_EQ(for_other.GetOwner(), nullptr);
  EXPECT_FALSE(for_other.VariableChanging(nullptr));
}

}  // namespace
}  // namespace vexor::testing
