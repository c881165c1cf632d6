#include "core/process_var_array.h"

#include <gtest/gtest.h>

#include "core/solvable_test_objects.h"
#include "framework/binary_file.h"

namespace vexor::testing {
namespace {

class ProcessVarArrayTest : public CaseFixture {
 protected:
  ProcessVarArrayTest() { owner_ = Object(TestOpType(), "Op"); }
  // Gives each member its position as value (specified), so that moves can be followed.
  static void Number(ProcessVarArray& a) {
    for (int i = 0; i < a.Count(); ++i) a.Specify(i, 100.0 + i);
  }
  TestObject* owner_ = nullptr;
};

TEST_F(ProcessVarArrayTest, AddAtAPositionPlacesTheNewMembersConsecutivelyAndRenamesAll) {
  ProcessVarArray a(owner_, VarDescription(":ComponentMolarFlow.520.0"), 1);
  a.Add(4);
  Number(a);
  a.Add(3, 1);
  ASSERT_EQ(a.Count(), 7);
  EXPECT_DOUBLE_EQ(a.Value(0), 100.0);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(IsEmpty(a.Value(i))) << i;
  EXPECT_DOUBLE_EQ(a.Value(4), 101.0);
  EXPECT_DOUBLE_EQ(a.Value(6), 103.0);
  for (int i = 0; i < a.Count(); ++i) EXPECT_EQ(a[i]->GetVarDesc().FirstIndex(), i);
  EXPECT_EQ(a[0]->ParentObject(), owner_);
}

TEST_F(ProcessVarArrayTest, OutOfRangeAccessIsHarmless) {
  ProcessVarArray a(owner_);
  a.Add(2);
  EXPECT_TRUE(IsEmpty(a.Value(-1)));
  EXPECT_EQ(a[2], nullptr);
  a.Specify(5, 1.0);
  a.MoveBefore(0, 9);
  a.MoveAfter(-3, 1);
  EXPECT_EQ(a.Remove(2), nullptr);
  EXPECT_EQ(a.Count(), 2);
}

TEST_F(ProcessVarArrayTest, MovesShiftTheEntriesBetween) {
  ProcessVarArray a(owner_, VarDescription(":ExtraData.520.0"), 1);
  a.Add(4);
  Number(a);
  a.MoveBefore(3, 1);  // 100 103 101 102
  EXPECT_DOUBLE_EQ(a.Value(1), 103.0);
  EXPECT_DOUBLE_EQ(a.Value(3), 102.0);
  a.MoveAfter(0, 2);  // 103 101 100 102
  EXPECT_DOUBLE_EQ(a.Value(0), 103.0);
  EXPECT_DOUBLE_EQ(a.Value(2), 100.0);
  EXPECT_EQ(a[2]->GetVarDesc().FirstIndex(), 2);
}

TEST_F(ProcessVarArrayTest, RemoveHandsTheVariableBackAndShortensTheList) {
  ProcessVarArray a(owner_);
  a.Add(3);
  Number(a);
  std::unique_ptr<ProcessVariable> removed = a.Remove(1);
  ASSERT_NE(removed, nullptr);
  EXPECT_DOUBLE_EQ(removed->DynValue(), 101.0);
  EXPECT_EQ(a.Count(), 2);
  EXPECT_DOUBLE_EQ(a.Value(1), 102.0);
}

TEST_F(ProcessVarArrayTest, StoredNullEntriesComeBackAsNullInPlace) {
  ProcessVarArray a(owner_, VarDescription(":ExtraData.520.0"), 1);
  a.Add(2);
  Number(a);
  auto extra = std::make_unique<ProcessVariable>();
  extra->Init(owner_, 0);
  extra->Specify(7.0);
  EXPECT_EQ(a.Assign(std::move(extra), 3), nullptr);  // entry 2 stays null
  BinaryFile out;
  out.Create();
  out.SetValuesOnly(true);  // values only: no references, so no object store is needed
  ASSERT_TRUE(a.Store(out));

  // A values-only record refreshes the members in place.
  a.Specify(0, 55.0);
  BinaryFile in;
  in.OpenBytes(out.Bytes());
  in.SetValuesOnly(true);
  ASSERT_TRUE(a.Recall(in)) << in.ErrorText();
  EXPECT_DOUBLE_EQ(a.Value(0), 100.0);
  EXPECT_EQ(a[2], nullptr);
  EXPECT_DOUBLE_EQ(a.Value(3), 7.0);
  EXPECT_EQ(a[3]->GetVarDesc().FirstIndex(), 3);

  // ... and is refused, changing nothing, when the members do not match.
  ProcessVarArray other(owner_);
  other.Add(1);
  BinaryFile bad;
  bad.OpenBytes(out.Bytes());
  bad.SetValuesOnly(true);
  EXPECT_FALSE(other.Recall(bad));
  EXPECT_FALSE(bad.ErrorText().empty());
  EXPECT_EQ(other.Count(), 1);
}

TEST_F(ProcessVarArrayTest, ApplyToVariablesVisitsEveryMember) {
  int visits = 0;
  struct Counter : TestObject {
    using TestObject::TestObject;
    void Count(ProcessVariable&) { ++*visits; }
    int* visits = nullptr;
  };
  auto* counter = holder_.Make<Counter>(&case_, TestOpType(), std::string("Counter"));
  counter->visits = &visits;
  ProcessVarArray b(counter);
  b.Add(3);
  b.Assign(nullptr, 1).reset();  // a null entry is skipped
  b.ApplyToVariables(static_cast<SolvableObject::VariableFunct>(&Counter::Count));
  EXPECT_EQ(visits, 2);
}

}  // namespace
}  // namespace vexor::testing
