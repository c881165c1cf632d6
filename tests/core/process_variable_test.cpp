#include "core/process_variable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/solvable_test_objects.h"
#include "core/stream_state_variable.h"

namespace vexor::testing {
namespace {

class ProcessVariableTest : public CaseFixture {
 protected:
  ProcessVariableTest() {
    stream_ = Stream("S");
    first_ = Object(TestOpType(), "First");
    second_ = Object(TestOpType(), "Second");
  }
  // Calculates as `calculator` would while the solver executes it.
  void CalculateBy(SolvableObject* calculator, ProcessVariable& variable, double value, double tolerance,
                   int check) {
    Solver().SetCurrentOper(calculator);
    variable.Calculate(variable.GetVarDesc(), value, tolerance, check, 0);
    Solver().SetCurrentOper(nullptr);
  }
  void ClearLists() {
    for (SolvableObject* object : {static_cast<SolvableObject*>(stream_), static_cast<SolvableObject*>(first_),
                                   static_cast<SolvableObject*>(second_)}) {
      Solver().DeleteFromAllStacks(object);
    }
  }

  TestStream* stream_ = nullptr;
  TestObject* first_ = nullptr;
  TestObject* second_ = nullptr;
};

// ---------------------------------------------------------------- consistency

struct ConsistencyCase {
  const char* name;
  double stored;
  double second_value;
  double tolerance;
  int check;
  bool specified;  // the stored value is a specification instead of a calculation
  bool inconsistent;
  double value_after;
};

class ConsistencyTest : public ProcessVariableTest, public ::testing::WithParamInterface<ConsistencyCase> {};

TEST_P(ConsistencyTest, SecondCalculationIsTestedAgainstTheKnownValue) {
  const ConsistencyCase& c = GetParam();
  ProcessVariable& t = stream_->T();
  if (c.specified) {
    t.Specify(c.stored);
    t.ResetSpecStatus();
  } else {
    CalculateBy(first_, t, c.stored, kEmpty, kToleranceClassDefault);
    t.ResetCalcStatus();
  }
  ClearLists();
  const int reports_before = Solver().InconsistencyCount();
  CalculateBy(second_, t, c.second_value, c.tolerance, c.check);
  EXPECT_EQ(t.IsInconsistent(), c.inconsistent);
  EXPECT_EQ(Solver().InconsistencyCount() - reports_before, c.inconsistent ? 1 : 0);
  EXPECT_DOUBLE_EQ(t.DynValue(), c.value_after);
  // The owner, the executing object and the calculator are queued again on a failure only.
  EXPECT_EQ(Solver().ObjectOnForgetStack(stream_), c.inconsistent);
  EXPECT_EQ(Solver().ObjectOnForgetStack(second_), c.inconsistent);
  if (!c.specified) {
    EXPECT_EQ(Solver().ObjectOnForgetStack(first_), c.inconsistent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tolerances, ConsistencyTest,
    ::testing::Values(
        // Temperature: class default tolerance 1e-3, absolute.
        ConsistencyCase{"WithinClassDefault", 300.0, 300.0005, kEmpty, kToleranceClassDefault, false, false, 300.0005},
        ConsistencyCase{"BeyondClassDefault", 300.0, 300.01, kEmpty, kToleranceClassDefault, false, true, 300.0},
        ConsistencyCase{"AbsoluteWithin", 300.0, 300.4, 0.5, kToleranceAbsolute, false, false, 300.4},
        ConsistencyCase{"AbsoluteBeyond", 300.0, 300.6, 0.5, kToleranceAbsolute, false, true, 300.0},
        ConsistencyCase{"ZeroToleranceIsOneEMinus12Within", 300.0, 300.0 + 1e-13, 0.0, kToleranceAbsolute, false,
                        false, 300.0 + 1e-13},
        ConsistencyCase{"ZeroToleranceIsOneEMinus12Beyond", 300.0, 300.0 + 1e-9, 0.0, kToleranceAbsolute, false, true,
                        300.0},
        ConsistencyCase{"RelativeWithin", 100.0, 100.5, 1e-2, kToleranceRelative, false, false, 100.5},
        ConsistencyCase{"RelativeBeyond", 100.0, 102.0, 1e-2, kToleranceRelative, false, true, 100.0},
        // |stored| <= 1e-6: the test is absolute although relative was asked for.
        ConsistencyCase{"RelativeOnTinyValueIsAbsolute", 1e-7, 3e-7, 1e-6, kToleranceRelative, false, false, 3e-7},
        ConsistencyCase{"RelativeJustAboveFloor", 2e-6, 4e-6, 0.5, kToleranceRelative, false, true, 2e-6},
        ConsistencyCase{"SpecifiedKeepsItsOwnValue", 300.0, 300.0005, kEmpty, kToleranceClassDefault, true, false,
                        300.0},
        ConsistencyCase{"SpecifiedBeyond", 300.0, 301.0, kEmpty, kToleranceClassDefault, true, true, 300.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessVariableTest, RepeatedInconsistencyIsReportedEachTimeButQueuesOnce) {
  ProcessVariable& t = stream_->T();
  CalculateBy(first_, t, 300.0, kEmpty, kToleranceClassDefault);
  t.ResetCalcStatus();
  ClearLists();
  CalculateBy(second_, t, 310.0, kEmpty, kToleranceClassDefault);
  ASSERT_TRUE(t.IsInconsistent());
  EXPECT_EQ(Solver().InconsistencyCount(), 1);
  EXPECT_EQ(Solver().LastInconsistency().first, stream_);
  EXPECT_EQ(Solver().LastInconsistency().second, first_);
  EXPECT_EQ(Solver().LastInconsistency().executing, second_);
  EXPECT_DOUBLE_EQ(Solver().LastInconsistency().conflicting_value, 310.0);
  EXPECT_DOUBLE_EQ(Solver().LastInconsistency().stored_value, 300.0);
  ClearLists();
  CalculateBy(second_, t, 311.0, kEmpty, kToleranceClassDefault);
  EXPECT_EQ(Solver().InconsistencyCount(), 2);
  EXPECT_FALSE(Solver().NeedsToRun()) << "already inconsistent: nobody is queued again";
}

TEST_F(ProcessVariableTest, BypassedInconsistencyIsNotReported) {
  ProcessVariable& t = stream_->T();
  CalculateBy(first_, t, 300.0, kEmpty, kToleranceClassDefault);
  t.ResetCalcStatus();
  case_.SetByPassInconsistency(true);
  CalculateBy(second_, t, 310.0, kEmpty, kToleranceClassDefault);
  case_.SetByPassInconsistency(false);
  EXPECT_FALSE(t.IsInconsistent());
  EXPECT_EQ(Solver().InconsistencyCount(), 0);
  EXPECT_DOUBLE_EQ(t.DynValue(), 310.0);
}

// ---------------------------------------------------------------- first values

TEST_F(ProcessVariableTest, FirstValueTakesTheCurrentObjectAsCalculator) {
  ProcessVariable& t = stream_->T();
  CalculateBy(first_, t, 350.0, kEmpty, kToleranceClassDefault);
  EXPECT_DOUBLE_EQ(t.Value(), 350.0);
  EXPECT_EQ(t.CalculatedBy(), first_);
  EXPECT_FALSE(t.IsSpecified());
  EXPECT_TRUE(t.IsKnown());
  EXPECT_TRUE(t.IsFresh());
  EXPECT_TRUE(stream_->OnCalcStatusStack()) << "VariableCalculated puts the owner on the calc-status list";
  EXPECT_TRUE(Solver().ObjectOnCalcStack(stream_));
  EXPECT_FALSE(Solver().ObjectOnForgetStack(stream_));
}

TEST_F(ProcessVariableTest, FirstValueWithinTheDeadBandOfAStaleValueQueuesNobody) {
  // While an object is forgotten, what it calculated reads as empty, so its new result is a first value;
  // within 0.1 x tolerance of the stale stored value it replaces nothing and queues nobody.
  struct Recalculator : TestObject {
    using TestObject::TestObject;
    ProcessVariable* target = nullptr;
    double value = 0.0;
    bool ran = false, replaced = false, fresh = false, calculated = false, calc_status = false, queued = false;
    SolvableObject* calc_by = nullptr;
    void Execute() override {
      if (!Solver()->Forgetting()) return;
      ran = true;
      target->Calculate(target->GetVarDesc(), value, 1e-3, kToleranceAbsolute, 0);
      replaced = target->DynValue() == value;
      fresh = target->IsFresh();
      calculated = !target->IsSpecified();
      calc_by = target->CalculatedBy();
      calc_status = target->ParentObject()->OnCalcStatusStack();
      queued = Solver()->ObjectOnCalcStack(target->ParentObject());
    }
  };
  auto* op = holder_.Make<Recalculator>(&case_, TestOpType(), "Recalc");
  ProcessVariable& t = stream_->T();
  CalculateBy(op, t, 350.0, kEmpty, kToleranceClassDefault);
  t.ResetCalcStatus();
  ClearLists();
  Solver().DeleteFromAllStacks(op);
  op->target = &t;
  op->value = 350.00001;
  op->PushForgetStack();
  ASSERT_TRUE(Solver().Forget(false, false));
  ASSERT_TRUE(op->ran);
  EXPECT_FALSE(op->replaced);
  EXPECT_TRUE(op->fresh);
  EXPECT_TRUE(op->calculated);
  EXPECT_EQ(op->calc_by, op);
  EXPECT_TRUE(op->calc_status) << "the owner is told VariableCalculated";
  EXPECT_FALSE(op->queued) << "nobody is queued";
}

TEST_F(ProcessVariableTest, CalculationByTheOwnerQueuesOnlyItsDependants) {
  ProcessVariable& t = stream_->T();
  stream_->NotifyOfChange(first_, false);
  CalculateBy(stream_, t, 350.0, kEmpty, kToleranceClassDefault);
  EXPECT_FALSE(Solver().ObjectOnCalcStack(stream_));
  EXPECT_TRUE(Solver().ObjectOnCalcStack(first_));
}

TEST_F(ProcessVariableTest, EmptyValueIgnoredOwnerAndDynamicOnlyVariablesAreNotCalculated) {
  ProcessVariable& t = stream_->T();
  CalculateBy(first_, t, kEmpty, kEmpty, kToleranceClassDefault);
  EXPECT_EQ(t.CalculatedBy(), nullptr);
  stream_->Ignore();
  CalculateBy(first_, t, 350.0, kEmpty, kToleranceClassDefault);
  EXPECT_TRUE(IsEmpty(t.DynValue()));
  stream_->Restore();
  t.SetDynamicOnly(1);
  CalculateBy(first_, t, 350.0, kEmpty, kToleranceClassDefault);
  EXPECT_TRUE(IsEmpty(t.DynValue()));
}

// ---------------------------------------------------------------- specification

struct SpecifyCase {
  const char* name;
  double initial;   // specified first (kEmpty: left empty)
  double value;
  bool force;
  bool owner_told;
  double value_after;
};

class SpecifyTest : public ProcessVariableTest, public ::testing::WithParamInterface<SpecifyCase> {};

TEST_P(SpecifyTest, RepeatedSpecificationsWithinOneEMinus16ChangeNothing) {
  const SpecifyCase& c = GetParam();
  ProcessVariable& t = stream_->T();
  if (!IsEmpty(c.initial)) t.Specify(c.initial);
  t.ResetSpecStatus();
  ClearLists();
  Solver().RestartSolver(false);
  t.Specify(c.value, c.force);
  EXPECT_EQ(Solver().ObjectOnCalcStack(stream_), c.owner_told);
  EXPECT_EQ(Solver().RestartRequested(), c.owner_told);
  EXPECT_EQ(t.IsFresh(), c.owner_told);
  EXPECT_DOUBLE_EQ(t.DynValue(), c.value_after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SpecifyTest,
    ::testing::Values(SpecifyCase{"SameValue", 1.0, 1.0, false, false, 1.0},
                      SpecifyCase{"ChangeOf1e17", 1.0, 1.0 + 1e-17, false, false, 1.0},
                      SpecifyCase{"ChangeOf1e16AtZero", 0.0, 1e-16, false, false, 0.0},
                      SpecifyCase{"ChangeOf1e15AtZero", 0.0, 1e-15, false, true, 1e-15},
                      SpecifyCase{"SameValueForced", 1.0, 1.0, true, true, 1.0},
                      SpecifyCase{"NewValue", 1.0, 2.0, false, true, 2.0},
                      SpecifyCase{"EmptyToEmpty", kEmpty, kEmpty, false, false, kEmpty}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessVariableTest, SpecifyingEmptyClearsKnownAndSteadyStateSpec) {
  ProcessVariable& t = stream_->T();
  t.Specify(300.0);
  EXPECT_EQ(t.HowCalculated().ss_spec, 1);
  t.Specify(kEmpty);
  EXPECT_FALSE(t.IsKnown());
  EXPECT_EQ(t.HowCalculated().ss_spec, 0);
  EXPECT_TRUE(t.IsSpecified());
  EXPECT_TRUE(t.IsFresh());
}

TEST_F(ProcessVariableTest, CalculatedVariableGivenItsOwnValueBecomesSpecified) {
  ProcessVariable& t = stream_->T();
  CalculateBy(first_, t, 300.0, kEmpty, kToleranceClassDefault);
  t.Specify(300.0);
  EXPECT_TRUE(t.IsSpecified());
  EXPECT_EQ(t.CalculatedBy(), nullptr);
}

// ---------------------------------------------------------------- erasure

struct EraseCase {
  const char* name;
  bool calculated_by_first;  // else specified
  bool fresh;
  bool erase_by_first;       // else by second
  bool emptied;
};

class EraseTest : public ProcessVariableTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseTest, OnlyItsCalculatorErasesAValueThatIsNoLongerFresh) {
  const EraseCase& c = GetParam();
  ProcessVariable& t = stream_->T();
  if (c.calculated_by_first) {
    CalculateBy(first_, t, 300.0, kEmpty, kToleranceClassDefault);
    if (!c.fresh) t.ResetCalcStatus();
  } else {
    t.Specify(300.0);
    if (!c.fresh) t.ResetSpecStatus();
  }
  ClearLists();
  t.Erase(c.erase_by_first ? first_ : second_);
  EXPECT_EQ(IsEmpty(t.DynValue()), c.emptied);
  // Erasure by another object than the owner queues the owner.
  EXPECT_EQ(Solver().ObjectOnForgetStack(stream_), c.emptied);
  if (c.emptied) {
    EXPECT_TRUE(t.IsSpecified());
    EXPECT_EQ(t.CalculatedBy(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EraseTest,
                         ::testing::Values(EraseCase{"ByItsCalculator", true, false, true, true},
                                           EraseCase{"ByAnotherObject", true, false, false, false},
                                           EraseCase{"FreshIsKept", true, true, true, false},
                                           EraseCase{"SpecifiedIsKept", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessVariableTest, ErasureByTheOwnerQueuesNobody) {
  ProcessVariable& t = stream_->T();
  CalculateBy(stream_, t, 300.0, kEmpty, kToleranceClassDefault);
  t.ResetCalcStatus();
  ClearLists();
  t.Erase(stream_);
  EXPECT_TRUE(IsEmpty(t.DynValue()));
  EXPECT_FALSE(Solver().NeedsToRun());
}

TEST_F(ProcessVariableTest, IntegratedSpecificationIsErasedByItsCalculator) {
  ProcessVariable& t = stream_->T();
  t.Specify(300.0);
  CalcStatus status = t.HowCalculated();
  status.fresh = 0;
  status.integrated = 1;
  t.SetCalcStatus(status);
  ClearLists();
  t.Erase(second_);
  EXPECT_TRUE(IsEmpty(t.DynValue()));
  EXPECT_EQ(t.HowCalculated().integrated, 0);
  EXPECT_TRUE(Solver().ObjectOnForgetStack(stream_));
}

// ---------------------------------------------------------------- visible value

TEST_F(ProcessVariableTest, VisibleValueDuringAForgetPass) {
  // A forget pass in which `first_` is forgotten: it reads what it calculated as empty; a value calculated
  // by another object reads as stored; in dynamic mode everything reads as stored.
  struct Reader : TestObject {
    using TestObject::TestObject;
    ProcessVariable* mine = nullptr;
    ProcessVariable* other = nullptr;
    std::vector<double> seen;
    void Execute() override {
      if (Solver()->Forgetting()) {
        seen.push_back(mine->Value());
        seen.push_back(other->Value());
      }
    }
  };
  auto* reader = holder_.Make<Reader>(&case_, TestOpType(), "Reader");
  ProcessVariable& t = stream_->T();
  ProcessVariable& p = stream_->P();
  CalculateBy(reader, t, 300.0, kEmpty, kToleranceClassDefault);
  CalculateBy(second_, p, 500.0, kEmpty, kToleranceClassDefault);
  t.ResetCalcStatus();
  p.ResetCalcStatus();
  reader->mine = &t;
  reader->other = &p;
  ClearLists();
  Solver().DeleteFromAllStacks(reader);
  reader->PushForgetStack();
  ASSERT_TRUE(Solver().Forget(false, false));
  ASSERT_EQ(reader->seen.size(), 2u);
  EXPECT_TRUE(IsEmpty(reader->seen[0]));
  EXPECT_DOUBLE_EQ(reader->seen[1], 500.0);
}

TEST_F(ProcessVariableTest, ValueOfAVariableCalculatedByAnIgnoredObjectReadsEmptyWhileForgetting) {
  struct Reader : TestObject {
    using TestObject::TestObject;
    ProcessVariable* watched = nullptr;
    std::vector<double> seen;
    void Execute() override {
      if (Solver()->Forgetting()) seen.push_back(watched->Value());
    }
  };
  ProcessVariable& t = stream_->T();
  CalculateBy(second_, t, 300.0, kEmpty, kToleranceClassDefault);
  t.ResetCalcStatus();
  auto* reader = holder_.Make<Reader>(&case_, TestOpType(), "Reader");
  reader->watched = &t;
  second_->Ignore();
  ClearLists();
  reader->PushForgetStack();
  ASSERT_TRUE(Solver().Forget(false, false));
  ASSERT_FALSE(reader->seen.empty());
  EXPECT_TRUE(IsEmpty(reader->seen[0]));
  second_->Restore();
}

TEST_F(ProcessVariableTest, InDynamicModeCalculateStoresWithoutATest) {
  ProcessVariable& t = stream_->T();
  CalculateBy(first_, t, 300.0, kEmpty, kToleranceClassDefault);
  t.ResetCalcStatus();
  Solver().GetOwnDynamicSolver()->SetDynamicMode(true);
  t.Calculate(400.0);
  t.CalculateValue(410.0);
  Solver().GetOwnDynamicSolver()->SetDynamicMode(false);
  EXPECT_DOUBLE_EQ(t.DynValue(), 410.0);
  EXPECT_FALSE(t.IsInconsistent());
  EXPECT_EQ(t.HowCalculated().integrated, 1);
  EXPECT_EQ(Solver().InconsistencyCount(), 0);
}

// ---------------------------------------------------------------- modes and status

struct ModeCase {
  const char* name;
  bool specified_value;  // a known specification, else a calculated value
  bool dynamic_only;
  bool emptied_on_return;
};

class DynamicModeTest : public ProcessVariableTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DynamicModeTest, ReturningToSteadyStateKeepsSpecificationsOnly) {
  const ModeCase& c = GetParam();
  ProcessVariable& t = stream_->T();
  if (c.specified_value) {
    t.Specify(300.0);
  } else {
    CalculateBy(first_, t, 300.0, kEmpty, kToleranceClassDefault);
  }
  if (c.dynamic_only) t.SetDynamicOnly(1);
  t.DynamicMode(true);
  EXPECT_EQ(t.HowCalculated().ss_spec, c.specified_value ? 1 : 0);
  t.DynamicMode(false);
  EXPECT_EQ(IsEmpty(t.DynValue()), c.emptied_on_return);
  if (!c.emptied_on_return) {
    EXPECT_TRUE(t.IsSpecified());
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DynamicModeTest,
                         ::testing::Values(ModeCase{"SpecificationStays", true, false, false},
                                           ModeCase{"CalculatedValueIsReset", false, false, true},
                                           ModeCase{"DynamicOnlyStaysAsSpecification", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModifyStateCase {
  const char* name;
  bool calculated;
  int state;
  int state_after;
};

class ModifyStateTest : public ProcessVariableTest, public ::testing::WithParamInterface<ModifyStateCase> {};

TEST_P(ModifyStateTest, SetModifyStateActsOnlyOnSpecifiedVariables) {
  const ModifyStateCase& c = GetParam();
  ProcessVariable& t = stream_->T();
  if (c.calculated) CalculateBy(first_, t, 300.0, kEmpty, kToleranceClassDefault);
  t.SetModifyState(c.state);
  EXPECT_EQ(t.GetModifyState(), c.state_after);
}

INSTANTIATE_TEST_SUITE_P(States, ModifyStateTest,
                         ::testing::Values(ModifyStateCase{"ToCalculated", false, kModifyCalculated, kModifyCalculated},
                                           ModifyStateCase{"ToSpecified", false, kModifySpecified, kModifySpecified},
                                           ModifyStateCase{"ToDefault", false, kModifyDefault, kModifyDefault},
                                           ModifyStateCase{"EstimateIsDefault", false, kModifyEstimate, kModifyDefault},
                                           ModifyStateCase{"ThreeDoesNothing", false, kModifyState3, kModifySpecified},
                                           ModifyStateCase{"CalculatedStaysCalculated", true, kModifyDefault,
                                                           kModifyCalculated}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessVariableTest, AssignmentKeepsTheTargetsTypeAndInconsistentMark) {
  ProcessVariable target;
  target.Init(stream_, VarDescription(":Pressure.502"), 0, kVarPressure);
  CalculateBy(first_, stream_->T(), 300.0, kEmpty, kToleranceClassDefault);
  stream_->T().ResetCalcStatus();
  CalculateBy(second_, stream_->T(), 400.0, kEmpty, kToleranceClassDefault);
  ASSERT_TRUE(stream_->T().IsInconsistent());
  target = stream_->T();
  EXPECT_DOUBLE_EQ(target.DynValue(), 300.0);
  EXPECT_EQ(target.CalculatedBy(), first_);
  EXPECT_EQ(target.GetVarType(), kVarPressure);
  EXPECT_FALSE(target.IsInconsistent());
  ProcessVariable copy(stream_->T());
  EXPECT_TRUE(copy.IsInconsistent());
  EXPECT_EQ(copy.GetVarType(), kUnknownVariableType);
}

TEST_F(ProcessVariableTest, DeferredCalculateFillsOnlyAnEmptySpecifiableVariableWithoutForce) {
  ProcessVariable& t = stream_->T();
  t.DeferredCalculate(310.0, first_, false);
  EXPECT_DOUBLE_EQ(t.DynValue(), 310.0);
  EXPECT_EQ(t.CalculatedBy(), first_);
  EXPECT_FALSE(t.IsFresh());
  EXPECT_FALSE(Solver().NeedsToRun()) << "nobody is told";
  t.DeferredCalculate(320.0, first_, false);
  EXPECT_DOUBLE_EQ(t.DynValue(), 310.0);
  t.DeferredCalculate(320.0, first_, true);
  EXPECT_DOUBLE_EQ(t.DynValue(), 320.0);
  t.DeferredCalculate(330.0, second_, true);
  EXPECT_DOUBLE_EQ(t.DynValue(), 320.0);
}

TEST_F(ProcessVariableTest, CalculateAfterSpecifyResetsAKnownSpecification) {
  ProcessVariable& t = stream_->T();
  t.Specify(300.0);
  t.CalculateAfterSpecify(310.0, kEmpty, kToleranceClassDefault);
  EXPECT_TRUE(IsEmpty(t.DynValue()));
  EXPECT_TRUE(t.IsSpecified());
}

// ---------------------------------------------------------------- allocation

TEST(ProcessVariableAllocatorTest, FreedItemsAreReusedBeforeANewBlock) {
  std::vector<ProcessVariable*> variables;
  for (int i = 0; i < 1200; ++i) variables.push_back(new ProcessVariable());
  std::set<ProcessVariable*> first_addresses(variables.begin() + 100, variables.begin() + 200);
  for (int i = 100; i < 200; ++i) delete variables[i];
  for (int i = 100; i < 200; ++i) {
    variables[i] = new ProcessVariable();
    EXPECT_TRUE(first_addresses.count(variables[i])) << "item " << i << " not taken from the free list";
  }
  for (ProcessVariable* variable : variables) delete variable;
}

TEST(ProcessVariableAllocatorTest, ClassesHaveTheirOwnPools) {
  auto* plain = new ProcessVariable();
  auto* stream = new StreamStateVariable();
  struct Larger : ProcessVariable {
    double extra = 1.0;
  };
  ProcessVariable* larger = new Larger();  // another size: the general allocator
  EXPECT_GE((ClassPool<ProcessVariable, 500>().LiveCount()), 1u);
  EXPECT_GE((ClassPool<StreamStateVariable, 500>().LiveCount()), 1u);
  const std::size_t live = ClassPool<ProcessVariable, 500>().LiveCount();
  delete larger;
  EXPECT_EQ((ClassPool<ProcessVariable, 500>().LiveCount()), live);
  delete stream;
  delete plain;
}

TEST(BlockPoolTest, ReleasesAllButTheFirstBlockWhenEmpty) {
  BlockPool pool(24, 10);
  std::vector<void*> items;
  for (int i = 0; i < 35; ++i) items.push_back(pool.Allocate());
  EXPECT_EQ(pool.BlockCount(), 4u);
  EXPECT_EQ(pool.LiveCount(), 35u);
  for (void* item : items) pool.Free(item);
  EXPECT_EQ(pool.LiveCount(), 0u);
  EXPECT_EQ(pool.BlockCount(), 1u);
  void* again = pool.Allocate();
  EXPECT_NE(again, nullptr);
  pool.Free(again);
}

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

// Init gives the empty, specifiable state whatever the variable held; byte 1 keeps only the dynamic mark.
TEST_F(ProcessVariableTest, InitGivesTheEmptySpecifiableState) {
  ProcessVariable v;
  v.Init(first_, VarDescription(":ExtraData.600"), 0);
  v.DynCalc(5.0);  // integrated, calculated
  v.SetSSSpec(1);
  v.HasDefaultValue(1);
  v.Init(first_, 1);
  EXPECT_TRUE(IsEmpty(v.DynValue()));
  EXPECT_EQ(v.HowCalculated().specified, 1);
  EXPECT_EQ(v.HowCalculated().known, 0);
  EXPECT_EQ(v.HowCalculated().integrated, 0);
  EXPECT_EQ(v.HowCalculated().ss_spec, 0);
  EXPECT_EQ(v.HowCalculated().dynamic_only, 1);
  EXPECT_EQ(v.HowCalculated().default_value, 1);  // kept
  EXPECT_EQ(v.CalculatedBy(), nullptr);
}

}  // namespace
}  // namespace vexor::testing
