#include "core/util_object.h"

#include <gtest/gtest.h>

#include "core/cspec_info.h"
#include "core/solvable_test_objects.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"

namespace vexor::testing {
namespace {

const ObjectTypeInfo& TestUtilObjectType() {
  static const ObjectTypeInfo type({.name = "TestUtilObjectObject",
                                    .class_name = "TestUtilObject",
                                    .parent = "UtilityObject",
                                    .factory_type = true,
                                    .create = &CreateWithOwner<UtilObject>});
  return type;
}

class UtilObjectTest : public CaseFixture {
 protected:
  UtilObjectTest() { TheSequencerPeriods() = SequencerPeriods(); }
  ~UtilObjectTest() override { TheSequencerPeriods() = SequencerPeriods(); }
  UtilObject* NewUtility() {
    std::unique_ptr<Viewable> made = TheUtilityFactory().Create(&case_, &TestUtilObjectType());
    auto* utility = static_cast<UtilObject*>(made.get());
    if (utility != nullptr) {
      utility->SetName("Util");
      owned_.push_back(std::move(made));
    }
    return utility;
  }
  ModifyState StateOf(UtilObject* u, const char* moniker) {
    ModifyState state = kModifyState3;
    int extra = 0;
    u->VariableStatus(VarDescription(moniker), state, extra);
    return state;
  }
  void TearDown() override { owned_.clear(); }
  std::vector<std::unique_ptr<Viewable>> owned_;
};

TEST_F(UtilObjectTest, NewUtilityStartsAtLevelThousandWithTheDefaultPeriod) {
  UtilObject* u = NewUtility();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->CalcLevel(), 1000);
  EXPECT_TRUE(IsEmpty(u->CalculationPeriod()));
  EXPECT_EQ(u->Value(VarDescription(":Index.410")), SequencerPeriods::kDefaultUtilityPeriod);
  EXPECT_EQ(StateOf(u, ":Index.410"), kModifyDefault);
  EXPECT_FALSE(u->IsDynEnabled());
  EXPECT_EQ(u->PointerToSingleBead(), nullptr);
  EXPECT_EQ(u->GetInfoCallback(), static_cast<CInfoCallback*>(u));
}

struct PeriodCase {
  const char* name;
  double specified;
  int stored;
};

class UtilPeriodTest : public UtilObjectTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(UtilPeriodTest, OwnPeriodIsAtLeastOne) {
  UtilObject* u = NewUtility();
  u->Specify(VarDescription(":Index.410"), GetParam().specified);
  EXPECT_EQ(u->CalculationPeriod(), GetParam().stored);
  EXPECT_EQ(u->Value(VarDescription(":Index.410")), GetParam().stored);
  EXPECT_EQ(StateOf(u, ":Index.410"), kModifySpecified);
}

INSTANTIATE_TEST_SUITE_P(Periods, UtilPeriodTest,
                         ::testing::Values(PeriodCase{"Half", 0.5, 1}, PeriodCase{"Seven", 7.0, 7},
                                           PeriodCase{"Negative", -4.0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UtilObjectTest, WithDefaultPeriodsAnEmptyPeriodResetsTheSequencerDefault) {
  UtilObject* u = NewUtility();
  u->Specify(VarDescription(":Boolean.451"), 1.0);
  u->Specify(VarDescription(":Index.410"), 25.0);
  EXPECT_EQ(TheSequencerPeriods().default_utility_period, 25);
  EXPECT_TRUE(IsEmpty(u->CalculationPeriod()));
  u->Specify(VarDescription(":Index.410"), kEmpty);
  EXPECT_EQ(TheSequencerPeriods().default_utility_period, 10);
}

TEST_F(UtilObjectTest, ExecutionVariablesAreFixedWhileTheIntegratorRuns) {
  UtilObject* u = NewUtility();
  Solver().GetOwnDynamicSolver()->Integrator()->SetRunning(true);
  EXPECT_EQ(StateOf(u, ":Index.410"), kModifyCalculated);
  EXPECT_EQ(StateOf(u, ":Boolean.451"), kModifyCalculated);
  EXPECT_EQ(StateOf(u, ":Boolean.452"), kModifyCalculated);
  EXPECT_EQ(u->Value(VarDescription(":Boolean.405")), 1.0);
  Solver().GetOwnDynamicSolver()->Integrator()->SetRunning(false);
}

TEST_F(UtilObjectTest, EnabledInDynamicsGivesTheBead) {
  UtilObject* u = NewUtility();
  u->Specify(VarDescription(":Boolean.452"), 1.0);
  GeneralBead* bead = u->PointerToSingleBead();
  ASSERT_NE(bead, nullptr);
  EXPECT_EQ(bead->object, u);
  EXPECT_TRUE(bead->step(u, 0.5));
  EXPECT_TRUE(Solver().GetOwnDynamicSolver()->Integrator()->StructureChanged());
}

TEST_F(UtilObjectTest, ParameterTreeCarriesExecutionParametersAndNotesOnlyWhenSet) {
  UtilObject* u = NewUtility();
  CSpecInfo spec;
  ASSERT_TRUE(u->ConstructParams(spec));
  EXPECT_FALSE(spec.Find("Notes"));
  CSpecInfo* sub = spec.SubSpecInfo("ExecutionParameters");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->Find("ControlPeriod"));
  EXPECT_TRUE(sub->Find("UseDefaultPeriods"));
  EXPECT_TRUE(sub->Find("EnabledInDynamics"));

  u->SpecifyText(VarDescription(":Notes.400"), Text("check the feed"));
  CSpecInfo with_notes;
  u->ConstructParams(with_notes);
  EXPECT_TRUE(with_notes.Find("Notes"));
}

TEST_F(UtilObjectTest, RecallReadsWhatItsRevisionHolds) {
  UtilObject* u = NewUtility();
  BinaryFile out;
  out.Create();
  ChunkHeader chunk;
  ASSERT_TRUE(chunk.Create(out, 2));
  ASSERT_TRUE(out.Write(Text("old notes")));
  ASSERT_TRUE(chunk.Close());
  BinaryFile in;
  in.OpenBytes(out.TakeBytes());
  ChunkHeader open;
  ASSERT_TRUE(open.Open(in));
  ASSERT_TRUE(u->RecallUtilData(in)) << in.ErrorText();
  EXPECT_EQ(u->Notes(), Text("old notes"));
  EXPECT_TRUE(IsEmpty(u->CalculationPeriod()));
  EXPECT_FALSE(u->IsDynEnabled());
}

TEST_F(UtilObjectTest, OptimiserCollectionHoldsExactTypesOnly) {
  UtilObject* u = NewUtility();
  TestObject* op = Object(TestOpType(), "Op");
  u->NotifyOfChange(op, true);
  EXPECT_EQ(u->GetOptObjColl(&TestUtilObjectType()), nullptr);
  std::unique_ptr<StoredList> list = u->GetOptObjColl(&TestOpType());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->At(0), op);
  u->DoNotNotify(op);
}

}  // namespace
}  // namespace vexor::testing
