#include "core/dual_calc_by_variable.h"

#include <gtest/gtest.h>

#include "core/solvable_test_objects.h"
#include "framework/trace.h"

namespace vexor::testing {
namespace {

// An owner that counts what its variables tell it.
class CountingObject : public TestObject {
 public:
  using TestObject::TestObject;
  void HasBeenModified(bool forget, bool calculate) override {
    if (forget && calculate) ++modified_;
    TestObject::HasBeenModified(forget, calculate);
  }
  void VariableChanged(ProcessVariable* variable) override { ++changed_; }
  int modified_ = 0;
  int changed_ = 0;
};

class DualCalcByVariableTest : public CaseFixture {
 protected:
  DualCalcByVariableTest() {
    owner_ = holder_.Make<CountingObject>(&case_, TestOpType(), std::string("Stream"));
    op_ = Object(TestOpType(), "Op");
    flash_ = Object(TestOpType(), "Flash");
    h_.Init(owner_, VarDescription(":MolarEnthalpy.503"), 0);
  }
  void CalculateAs(SolvableObject* calculator, double value, std::uint8_t channel) {
    Solver().SetCurrentOper(calculator);
    h_.Calculate(h_.GetVarDesc(), value, kEmpty, kToleranceClassDefault, channel);
    Solver().SetCurrentOper(nullptr);
  }

  CountingObject* owner_ = nullptr;
  TestObject* op_ = nullptr;
  TestObject* flash_ = nullptr;
  DualCalcByVariable h_;
};

TEST_F(DualCalcByVariableTest, FlashAndOperationValuesCoexist) {
  CalculateAs(op_, -1000.0, 0);
  Solver().SetCurrentOper(flash_);
  h_.CalculateFlashValue(-2000.0);
  Solver().SetCurrentOper(nullptr);

  EXPECT_FALSE(h_.IsInconsistent());
  EXPECT_DOUBLE_EQ(h_.DynValue(), -1000.0);
  EXPECT_DOUBLE_EQ(h_.Value2(), -2000.0);
  EXPECT_EQ(h_.CalculatedBy(), op_);
  EXPECT_EQ(h_.CalculatedBy2(), flash_);
  EXPECT_DOUBLE_EQ(h_.GetValue(), -2000.0);                   // the second channel
  EXPECT_DOUBLE_EQ(h_.UnitValue(kUnitSetInternal), -1000.0);  // the primary one
}

TEST_F(DualCalcByVariableTest, EachChannelIsTestedOnItsOwn) {
  CalculateAs(op_, 100.0, 0);
  CalculateAs(flash_, 500.0, 1);
  CalculateAs(flash_, 500.0, 1);
  EXPECT_FALSE(h_.IsInconsistent());
  EXPECT_EQ(h_.HowCalculated2().inconsistent, 0);
  CalculateAs(flash_, 900.0, 1);
  EXPECT_EQ(h_.HowCalculated2().inconsistent, 1);
  EXPECT_FALSE(h_.IsInconsistent());
  EXPECT_DOUBLE_EQ(h_.DynValue(), 100.0);
}

TEST_F(DualCalcByVariableTest, ErasureByOneCalculatorEmptiesOnlyItsChannel) {
  CalculateAs(op_, 100.0, 0);
  CalculateAs(flash_, 200.0, 1);
  h_.ResetCalcStatus();
  h_.Erase(flash_);
  EXPECT_DOUBLE_EQ(h_.DynValue(), 100.0);
  EXPECT_TRUE(IsEmpty(h_.Value2()));
  EXPECT_EQ(h_.CalculatedBy2(), nullptr);
  EXPECT_EQ(h_.CalculatedBy(), op_);
}

TEST_F(DualCalcByVariableTest, ResetWithNotificationTellsTheOwnerTwice) {
  CalculateAs(op_, 100.0, 0);
  CalculateAs(flash_, 200.0, 1);
  owner_->modified_ = 0;
  owner_->changed_ = 0;
  h_.Reset(true);
  EXPECT_EQ(owner_->modified_, 2);
  EXPECT_EQ(owner_->changed_, 2);
  EXPECT_TRUE(IsEmpty(h_.DynValue()));
  EXPECT_TRUE(IsEmpty(h_.Value2()));
  EXPECT_EQ(h_.HowCalculated2().specified, 1);
}

TEST_F(DualCalcByVariableTest, FlowsheetAsSecondCalculatorIsTraced) {
  TestObject* flowsheet = Object(TestFlowSheetType(), "FS");
  SetReportSolverErrorsInProductBuild(true);
  ClearShown();
  CalculateAs(flowsheet, 200.0, 1);
  SetReportSolverErrorsInProductBuild(false);
  const std::vector<ShownItem> shown = ShownItems();
  ASSERT_GE(shown.size(), 4U);
  EXPECT_EQ(shown[0].text, Text("SOLVER ERR - DualCalcBy Set To Flowsheet"));
  EXPECT_EQ(shown[2].text, Text("   - Owned By: Stream"));
  EXPECT_EQ(shown[3].text, Text("   - Calc By: FS"));
}

TEST_F(DualCalcByVariableTest, StreamFormReadsEitherStoredValue) {
  DualCalcByStreamVariable v;
  v.Init(owner_, VarDescription(":Temperature.501"), 0);
  Solver().SetCurrentOper(op_);
  v.Calculate(v.GetVarDesc(), 10.0, kEmpty, kToleranceClassDefault, 0);
  v.CalculateFlashValue(20.0);
  Solver().SetCurrentOper(nullptr);
  EXPECT_DOUBLE_EQ(v.ChannelValue(1), 10.0);
  EXPECT_DOUBLE_EQ(v.ChannelValue(0), 20.0);
}

}  // namespace
}  // namespace vexor::testing
