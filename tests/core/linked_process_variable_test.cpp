#include "core/linked_process_variable.h"

#include <gtest/gtest.h>

#include "core/solvable_test_objects.h"
#include "framework/binary_file.h"

namespace vexor::testing {
namespace {

class LinkedProcessVariableTest : public CaseFixture {
 protected:
  LinkedProcessVariableTest() {
    reaction_ = Object(TestOpType(), "Reaction");
    reactor_a_ = Object(TestOpType(), "ReactorA");
    reactor_b_ = Object(TestOpType(), "ReactorB");
    shared_.Init(reaction_, VarDescription(":ExtraData.600"), 0);
    a_.Init(reactor_a_, VarDescription(":ExtraData.600"), 0);
    b_.Init(reactor_b_, VarDescription(":ExtraData.600"), 0);
    shared_.Specify(2.0);
    Solver().DeleteFromAllStacks(reaction_);
  }
  void ClearLists() {
    for (SolvableObject* o :
         {static_cast<SolvableObject*>(reaction_), static_cast<SolvableObject*>(reactor_a_),
          static_cast<SolvableObject*>(reactor_b_)}) {
      Solver().DeleteFromAllStacks(o);
    }
  }

  TestObject* reaction_ = nullptr;
  TestObject* reactor_a_ = nullptr;
  TestObject* reactor_b_ = nullptr;
  LinkedProcessVariable shared_;
  LinkedVariableCopy a_{&shared_};
  LinkedVariableCopy b_{&shared_};
};

TEST_F(LinkedProcessVariableTest, CopiesFollowUntilTheyGetALocalValue) {
  EXPECT_DOUBLE_EQ(a_.CurrentValue(), 2.0);
  a_.Specify(5.0);
  EXPECT_FALSE(a_.IsLinked());
  EXPECT_DOUBLE_EQ(a_.CurrentValue(), 5.0);
  EXPECT_DOUBLE_EQ(b_.CurrentValue(), 2.0);
  shared_.Specify(3.0);
  EXPECT_DOUBLE_EQ(a_.CurrentValue(), 5.0);
  EXPECT_DOUBLE_EQ(b_.CurrentValue(), 3.0);
}

TEST_F(LinkedProcessVariableTest, NewSharedValueQueuesTheLinkedUsersOnly) {
  a_.Specify(5.0);
  ClearLists();
  shared_.Specify(4.0);
  EXPECT_FALSE(reactor_a_->OnCalcStack());
  EXPECT_TRUE(reactor_b_->OnCalcStack());
}

TEST_F(LinkedProcessVariableTest, DelegatingSharedVariableSpecifiesItsSourceWithoutNotifyingOthers) {
  a_.Specify(5.0);
  a_.UpdateMasterSource();  // unlinked: the copy becomes the source
  ASSERT_EQ(shared_.Source(), &a_);
  EXPECT_DOUBLE_EQ(shared_.CurrentValue(), 5.0);
  EXPECT_DOUBLE_EQ(b_.CurrentValue(), 5.0);
  ClearLists();
  shared_.Specify(6.0);
  EXPECT_DOUBLE_EQ(a_.DynValue(), 6.0);
  EXPECT_DOUBLE_EQ(shared_.DynValue(), 2.0);
  EXPECT_FALSE(reactor_b_->OnCalcStack());
}

TEST_F(LinkedProcessVariableTest, RemovingTheSourceReturnsTheSharedVariableToItsOwnValue) {
  {
    LinkedVariableCopy c(&shared_);
    c.Specify(9.0);
    c.UpdateMasterSource();
    EXPECT_DOUBLE_EQ(shared_.CurrentValue(), 9.0);
  }
  EXPECT_TRUE(shared_.OwnValue());
  EXPECT_EQ(shared_.Source(), nullptr);
  EXPECT_DOUBLE_EQ(shared_.CurrentValue(), 2.0);
}

TEST_F(LinkedProcessVariableTest, CalculationOfALinkedCopyEmptiesItFirstThenTakesAFirstValue) {
  Solver().SetCurrentOper(reactor_a_);
  a_.Calculate(a_.GetVarDesc(), 8.0, kEmpty, kToleranceClassDefault, 0);
  Solver().SetCurrentOper(nullptr);
  EXPECT_FALSE(a_.IsLinked());
  EXPECT_DOUBLE_EQ(a_.DynValue(), 8.0);
  EXPECT_FALSE(a_.IsSpecified());
  EXPECT_EQ(a_.CalculatedBy(), reactor_a_);
}

TEST_F(LinkedProcessVariableTest, RelinkFollowsTheMasterAgain) {
  a_.Specify(5.0);
  EXPECT_FALSE(a_.Relink());  // it has a value of its own
  a_.SetLinked(true);         // empties the local value
  EXPECT_TRUE(IsEmpty(a_.DynValue()));
  a_.SetLinked(false);
  EXPECT_TRUE(a_.Relink());
  EXPECT_TRUE(a_.IsLinked());
  EXPECT_DOUBLE_EQ(a_.DynValue(), 2.0);
  EXPECT_EQ(a_.ParentObject(), reactor_a_);
}

TEST_F(LinkedProcessVariableTest, MasterGoingAwayDetachesItsCopies) {
  auto master = std::make_unique<LinkedProcessVariable>();
  LinkedVariableCopy c(master.get());
  EXPECT_TRUE(c.IsLinked());
  master.reset();
  EXPECT_EQ(c.Master(), nullptr);
  EXPECT_FALSE(c.IsLinked());
}

TEST_F(LinkedProcessVariableTest, LinkedFlagIsStoredAfterTheBaseRecord) {
  a_.Specify(5.0);
  BinaryFile out;
  out.Create();
  out.SetValuesOnly(true);
  ASSERT_TRUE(a_.Store(out, nullptr));
  LinkedVariableCopy back(&shared_);
  BinaryFile in;
  in.OpenBytes(out.TakeBytes());
  in.SetValuesOnly(true);
  ASSERT_TRUE(back.Recall(in, nullptr)) << in.ErrorText();
  EXPECT_FALSE(back.IsLinked());
  EXPECT_DOUBLE_EQ(back.DynValue(), 5.0);
}

}  // namespace
}  // namespace vexor::testing
