// Per-component variable arrays following component changes, and their stored form.

#include <gtest/gtest.h>

#include "core/component_containers.h"
#include "core/solvable_test_objects.h"
#include "framework/binary_file.h"

namespace vexor::testing {
namespace {

class ComponentVariableArrayTest : public CaseFixture {
 protected:
  ComponentVariableArrayTest() { owner_ = Object(TestOpType(), "Reactor"); }
  TestObject* owner_ = nullptr;
};

TEST_F(ComponentVariableArrayTest, VariablesFollowTheirComponentsAndKeepTheirStatus) {
  ComponentVariableArray a(owner_, VarDescription(":ComponentMolarFlow.520.0"), 1, 3);
  a.Specify(0, 1.0);
  a[2]->DeferredCalculate(3.0, owner_, true);
  // New order: old 2, a new component, old 0 (old 1 is dropped).
  const ReferenceList list({2, static_cast<int>(kEmpty), 0});
  a.NewComponents(&list);
  ASSERT_EQ(a.Count(), 3);
  EXPECT_DOUBLE_EQ(a.Value(0), 3.0);
  EXPECT_EQ(a[0]->CalculatedBy(), owner_);
  EXPECT_FALSE(a[0]->IsSpecified());
  EXPECT_TRUE(IsEmpty(a.Value(1)));
  EXPECT_TRUE(a[1]->IsSpecified());
  EXPECT_DOUBLE_EQ(a.Value(2), 1.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i]->GetVarDesc().FirstIndex(), i);
  EXPECT_EQ(a[3], nullptr);
  EXPECT_TRUE(IsEmpty(a.Value(-1)));
}

struct DefaultCase {
  const char* name;
  bool first_specified;
  bool new_one_is_zero;
};

class DefaultedArrayTest : public ComponentVariableArrayTest,
                           public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultedArrayTest, NewComponentIsZeroOnlyForASpecifiedArray) {
  DefaultedComponentVariableArray a(owner_, VarDescription(":ExtraData.520.0"), 1, 2);
  if (GetParam().first_specified) {
    a.Specify(0, 0.25);
    a.Specify(1, 0.75);
  }
  const ReferenceList list({0, 1, static_cast<int>(kEmpty)});
  a.NewComponents(&list);
  ASSERT_EQ(a.Count(), 3);
  if (GetParam().new_one_is_zero) {
    EXPECT_DOUBLE_EQ(a.Value(2), 0.0);
    EXPECT_TRUE(a[2]->IsKnown());
  } else {
    EXPECT_TRUE(IsEmpty(a.Value(2)));
  }
}

INSTANTIATE_TEST_SUITE_P(Arrays, DefaultedArrayTest,
                         ::testing::Values(DefaultCase{"Specified", true, true},
                                           DefaultCase{"Empty", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentVariableArrayTest, DefaultedStoreRoundTripAndRefusals) {
  DefaultedComponentVariableArray a(owner_, VarDescription(":ExtraData.520.0"), 1, 2);
  a.Specify(0, 0.25);
  a.Specify(1, 0.75);
  BinaryFile out;
  out.Create();
  out.SetValuesOnly(true);
  ASSERT_TRUE(a.Store(out));
  const std::vector<std::uint8_t> bytes = out.TakeBytes();

  DefaultedComponentVariableArray b(VarDescription(":ExtraData.520.0"), 1);
  BinaryFile in;
  in.OpenBytes(bytes);
  in.SetValuesOnly(true);
  ASSERT_TRUE(b.Recall(in, owner_)) << in.ErrorText();
  ASSERT_EQ(b.Count(), 2);
  EXPECT_DOUBLE_EQ(b.Value(1), 0.75);
  EXPECT_EQ(b[1]->ParentObject(), owner_);
  EXPECT_EQ(b[1]->GetVarDesc().FirstIndex(), 1);

  // Reusing storage of another size is refused; so is a record cut short. The array stays as it was.
  DefaultedComponentVariableArray c(owner_, VarDescription(":ExtraData.520.0"), 1, 3);
  BinaryFile reuse;
  reuse.OpenBytes(bytes);
  reuse.SetValuesOnly(true);
  reuse.SetReuseExistingStorage(true);
  EXPECT_FALSE(c.Recall(reuse, owner_));
  EXPECT_EQ(c.Count(), 3);
  for (std::size_t cut = 0; cut < bytes.size(); cut += 5) {
    BinaryFile short_file;
    short_file.OpenBytes(
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    short_file.SetValuesOnly(true);
    EXPECT_FALSE(c.Recall(short_file, owner_)) << "cut at " << cut;
    EXPECT_EQ(c.Count(), 3);
  }
}

}  // namespace
}  // namespace vexor::testing
