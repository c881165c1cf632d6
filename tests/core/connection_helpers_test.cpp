#include "core/connection_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "core/solvable_test_objects.h"
#include "framework/questions.h"
#include "framework/trace.h"

namespace vexor::testing {
namespace {

class ConnectionHelpersTest : public CaseFixture {
 protected:
  ConnectionHelpersTest() {
    op_ = Op("Op");
    a_ = Stream("A");
    b_ = Stream("B");
  }
  void ClearLists() {
    for (SolvableObject* object : {static_cast<SolvableObject*>(op_), static_cast<SolvableObject*>(a_),
                                   static_cast<SolvableObject*>(b_)}) {
      Solver().DeleteFromAllStacks(object);
    }
  }

  TestOp* op_ = nullptr;
  TestStream* a_ = nullptr;
  TestStream* b_ = nullptr;
};

// ---------------------------------------------------------------- ReplaceProcessStream

TEST_F(ConnectionHelpersTest, ReplacingAStreamByItselfWithoutForceDoesNothing) {
  ASSERT_TRUE(op_->ConnectFeed(a_));
  ClearLists();
  const int executions = op_->Executions();
  EXPECT_FALSE(op_->ConnectFeed(a_));
  EXPECT_EQ(a_->ResetCompStatusCalls(), 0);
  EXPECT_EQ(op_->Executions(), executions) << "the owner is not forgotten";
  EXPECT_FALSE(Solver().NeedsToRun());
  EXPECT_EQ(a_->AttachedOpNRefs(op_), 1u);
}

TEST_F(ConnectionHelpersTest, ForcedReplacementBySameStreamReconnectsAndForgetsTheOwner) {
  ASSERT_TRUE(op_->ConnectFeed(a_));
  ClearLists();
  const int executions = op_->Executions();
  EXPECT_TRUE(op_->ConnectFeed(a_, nullptr, true));
  EXPECT_EQ(a_->ResetCompStatusCalls(), 0);
  EXPECT_GT(op_->Executions(), executions) << "the forget pass executed the owner";
  EXPECT_EQ(op_->Feed(), a_);
  EXPECT_EQ(a_->AttachedOpNRefs(op_), 1u);
  EXPECT_TRUE(Solver().ObjectOnCalcStack(op_));
}

TEST_F(ConnectionHelpersTest, ReplacingByAnotherStreamMovesTheNotification) {
  ASSERT_TRUE(op_->ConnectFeed(a_));
  EXPECT_TRUE(op_->ConnectFeed(b_));
  EXPECT_EQ(a_->ResetCompStatusCalls(), 1);
  EXPECT_FALSE(a_->WillBeNotified(op_));
  EXPECT_TRUE(b_->WillBeNotified(op_));
  EXPECT_EQ(op_->Feed(), b_);
}

TEST_F(ConnectionHelpersTest, NullStreamDisconnectsAndOnlyQueuesTheOwner) {
  ASSERT_TRUE(op_->ConnectFeed(a_));
  ClearLists();
  const int executions = op_->Executions();
  EXPECT_TRUE(op_->ConnectFeed(nullptr));
  EXPECT_EQ(op_->Feed(), nullptr);
  EXPECT_FALSE(a_->WillBeNotified(op_));
  EXPECT_EQ(op_->Executions(), executions) << "without a forgetting flag the owner is not forgotten";
  EXPECT_TRUE(Solver().ObjectOnCalcStack(op_));
}

TEST_F(ConnectionHelpersTest, ForgettingFlagIsSetOnlyWhileTheOwnerIsForgotten) {
  struct FlagWatcher : TestOp {
    using TestOp::TestOp;
    bool* flag = nullptr;
    std::vector<bool> seen;
    void Execute() override {
      if (flag != nullptr) seen.push_back(*flag);
      TestOp::Execute();
    }
  };
  auto* op = holder_.Make<FlagWatcher>(&case_, "Watcher");
  bool forgetting = false;
  op->flag = &forgetting;
  EXPECT_TRUE(op->ConnectFeed(nullptr, &forgetting, true));
  EXPECT_FALSE(forgetting);
  ASSERT_FALSE(op->seen.empty());
  EXPECT_TRUE(op->seen.front());
}

TEST_F(ConnectionHelpersTest, RefusedConnectivityChangeLeavesTheSlot) {
  ASSERT_TRUE(op_->ConnectFeed(a_));
  case_.SetAccessMode(2);
  EXPECT_FALSE(op_->ConnectFeed(b_));
  case_.SetAccessMode(0);
  EXPECT_EQ(op_->Feed(), a_);
  EXPECT_TRUE(a_->WillBeNotified(op_));
  EXPECT_FALSE(b_->WillBeNotified(op_));
}

TEST_F(ConnectionHelpersTest, DisconnectingAnEmptySlotStillQueuesTheOwner) {
  ClearLists();
  DisconnectStream(op_->FeedSlot(), op_);
  EXPECT_TRUE(Solver().ObjectOnCalcStack(op_));
  EXPECT_TRUE(Solver().ObjectOnForgetStack(op_));
}

// ---------------------------------------------------------------- CheckForAttachedUtility

TEST_F(ConnectionHelpersTest, AttachedUtilityOfExactlyTheTypeIsShownInstead) {
  TestObject* utility = Object(TestUtilityType(), "U", 1000);
  TestObject* derived = Object(TestDerivedUtilityType(), "D", 1000);
  op_->NotifyOfChange(derived, true);
  ClearViewRequests();
  EXPECT_FALSE(CheckForAttachedUtility(&TestUtilityType(), op_)) << "a derived type does not count";
  op_->NotifyOfChange(utility, true);
  EXPECT_TRUE(CheckForAttachedUtility(&TestUtilityType(), op_));
  EXPECT_EQ(utility->OpenViewCount(), 1);
  EXPECT_FALSE(CheckForAttachedUtility(&TestUtilityType(), nullptr));
}

TEST_F(ConnectionHelpersTest, EnergyStreamNeverTakesAUtility) {
  auto* energy = holder_.Make<TestStream>(&case_, "Q", TestEnergyStreamType());
  EXPECT_TRUE(CheckForAttachedUtility(&TestUtilityType(), energy));
  EXPECT_EQ(energy->OpenViewCount(), 0);
}

// ---------------------------------------------------------------- attachment descriptions and users

TEST_F(ConnectionHelpersTest, ScalarStreamAttachmentIsPreferredOverAnArrayHoldingTheSameStream) {
  op_->AddExtraFeed(a_);
  op_->AddExtraFeed(b_);
  op_->ConnectFeed(a_);
  std::unique_ptr<VarDescription> found = FindAttachmentVarDescription(op_, a_);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetMoniker(), ":MaterialStream.500");
  found = FindAttachmentVarDescription(op_, b_);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetFilledMoniker(), ":MaterialStream.503.1");
  EXPECT_EQ(FindAttachmentVarDescription(op_, Stream("Loose")), nullptr);
  EXPECT_EQ(FindAttachmentVarDescription(nullptr, a_), nullptr);
}

TEST_F(ConnectionHelpersTest, CommandReachesEveryUserOnce) {
  op_->ConnectFeed(a_);
  TestObject* other = Object(TestOpType(), "Other");
  a_->NotifyOfChange(other, false);
  a_->NotifyOfChange(other, false);
  ClearLists();
  Solver().DeleteFromAllStacks(other);
  SendMessageToUsers(a_, "Ignore");
  EXPECT_TRUE(op_->IsIgnored());
  EXPECT_TRUE(other->IsIgnored());
}

// ---------------------------------------------------------------- pressure-drop closures

struct DropCase {
  const char* name;
  double up;
  double down;
  double drop;
  bool up_valid;
  bool default_description;
  bool result;
  double up_after;
  double down_after;
  double drop_after;
};

class PressureDropTest : public CaseFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(PressureDropTest, ClosesTheRelationInTheDirectionTheKnownValuesAllow) {
  const DropCase& c = GetParam();
  TestStream* up = Stream("Up");
  TestStream* down = Stream("Down");
  up->SetValidPressureInForget(c.up_valid);
  if (!IsEmpty(c.up)) up->P().Specify(c.up);
  if (!IsEmpty(c.down)) down->P().Specify(c.down);
  ProcessVariable drop;
  if (c.default_description) {
    drop.Init(up, 0);
  } else {
    drop.Init(up, VarDescription(":PressureDrop.500"), 0);
  }
  if (!IsEmpty(c.drop)) drop.Specify(c.drop);
  EXPECT_EQ(SolvePressureDrop(up, down, &drop), c.result);
  EXPECT_DOUBLE_EQ(up->P().DynValue(), c.up_after);
  EXPECT_DOUBLE_EQ(down->P().DynValue(), c.down_after);
  EXPECT_DOUBLE_EQ(drop.DynValue(), c.drop_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PressureDropTest,
    ::testing::Values(DropCase{"DownstreamFromUpstream", 500, kEmpty, 50, true, false, true, 500, 450, 50},
                      DropCase{"UpstreamFromDownstream", kEmpty, 450, 50, true, false, true, 500, 450, 50},
                      DropCase{"DropLargerThanUpstream", 40, kEmpty, 50, true, false, false, 40, kEmpty, 50},
                      DropCase{"ZeroPressureRefused", 50, kEmpty, 50, true, false, false, 50, kEmpty, 50},
                      DropCase{"NeitherPressureKnown", kEmpty, kEmpty, 50, true, false, true, kEmpty, kEmpty, 50},
                      DropCase{"UpstreamNotUsableInForget", 500, kEmpty, 50, false, false, true, 500, kEmpty, 50},
                      DropCase{"DropFromBothPressures", 500, 480, kEmpty, true, false, true, 500, 480, 20},
                      DropCase{"DropWithDefaultDescription", 500, 480, kEmpty, true, true, true, 500, 480, 20},
                      DropCase{"NegativeDropRaisesPressure", 500, kEmpty, -20, true, false, true, 500, 520, -20}),
    [](const auto& info) { return std::string(info.param.name); });

struct DropValuesCase {
  const char* name;
  double up;
  double down;
  double drop;
  bool result;
  double up_after;
  double down_after;
  double drop_after;
};

class PressureDropValuesTest : public CaseFixture, public ::testing::WithParamInterface<DropValuesCase> {};

TEST_P(PressureDropValuesTest, ValueIsStoredFirstAndNegativeIsRefused) {
  const DropValuesCase& c = GetParam();
  TestStream* owner = Stream("Owner");
  ProcessVariable drop;
  drop.Init(owner, VarDescription(":PressureDrop.500"), 0);
  if (!IsEmpty(c.drop)) drop.Specify(c.drop);
  double up = c.up;
  double down = c.down;
  EXPECT_EQ(SolvePressureDropValues(up, down, &drop), c.result);
  EXPECT_DOUBLE_EQ(up, c.up_after);
  EXPECT_DOUBLE_EQ(down, c.down_after);
  EXPECT_DOUBLE_EQ(drop.DynValue(), c.drop_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PressureDropValuesTest,
    ::testing::Values(DropValuesCase{"DownstreamFromUpstream", 300, kEmpty, 100, true, 300, 200, 100},
                      DropValuesCase{"UpstreamFromDownstream", kEmpty, 200, 100, true, 300, 200, 100},
                      DropValuesCase{"ZeroIsAccepted", 100, kEmpty, 100, true, 100, 0, 100},
                      DropValuesCase{"NegativeIsStoredAndRefused", 50, kEmpty, 100, false, 50, -50, 100},
                      DropValuesCase{"NothingKnown", kEmpty, kEmpty, 100, true, kEmpty, kEmpty, 100},
                      DropValuesCase{"DropFromBoth", 300, 250, kEmpty, true, 300, 250, 50}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing
