// Store and recall of solvable objects and their process variables through an object manager: solved
// values, calculated-by, the notification list, queue marks, fluid-package records and values-only files.

#include <gtest/gtest.h>

#include "core/core_type_names.h"
#include "core/cspec_info.h"
#include "core/recall_settings.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "framework/trace.h"
#include "persist_test_objects.h"

namespace vexor::testing {
namespace {

class SolvableObjectStoreTest : public PersistFixture {
 protected:
  // feed -> op -> product, solved with feed T = 100 and dT = 15.
  void BuildSolvedChain() {
    feed_ = Make<PersistStream>("Feed");
    product_ = Make<PersistStream>("Product");
    op_ = Make<PersistOp>("Op");
    op_->Connect(feed_, product_);
    case_.StartSpec();
    feed_->T().Specify(100.0);
    op_->DeltaT().Specify(15.0);
    case_.EndSpec();
  }
  PersistStream* feed_ = nullptr;
  PersistStream* product_ = nullptr;
  PersistOp* op_ = nullptr;
};

TEST_F(SolvableObjectStoreTest, SolvedValuesAndCalculatorsSurviveARoundTrip) {
  BuildSolvedChain();
  ASSERT_DOUBLE_EQ(product_->T().DynValue(), 85.0);
  ASSERT_EQ(product_->T().CalculatedBy(), op_);
  op_->CalcLevel(777);

  ASSERT_TRUE(Recall(Store())) << recall_error_;
  auto* feed = Recalled<PersistStream>("Feed");
  auto* product = Recalled<PersistStream>("Product");
  auto* op = Recalled<PersistOp>("Op");
  ASSERT_NE(feed, nullptr);
  ASSERT_NE(product, nullptr);
  ASSERT_NE(op, nullptr);

  EXPECT_DOUBLE_EQ(feed->T().DynValue(), 100.0);
  EXPECT_TRUE(feed->T().IsSpecified());
  EXPECT_EQ(feed->T().CalculatedBy(), nullptr);
  EXPECT_DOUBLE_EQ(product->T().DynValue(), 85.0);
  EXPECT_FALSE(product->T().IsSpecified());
  EXPECT_TRUE(product->T().IsKnown());
  EXPECT_EQ(product->T().CalculatedBy(), op);  // the recalled operation, not the stored one
  EXPECT_EQ(product->T().HowCalculated().initialised, 0);
  EXPECT_EQ(op->CalcLevel(), 777);
  EXPECT_EQ(op->Feed(), feed);
  EXPECT_EQ(op->Product(), product);
}

TEST_F(SolvableObjectStoreTest, NotificationListKeepsOrderPassiveFlagsAndCounts) {
  auto* a = Make<PersistStream>("A");
  auto* b = Make<PersistStream>("B");
  auto* c = Make<PersistStream>("C");
  a->NotifyOfChange(b, false);
  a->NotifyOfChange(b, false);
  a->NotifyOfChange(c, true);

  ASSERT_TRUE(Recall(Store())) << recall_error_;
  auto* ra = Recalled<PersistStream>("A");
  auto* rb = Recalled<PersistStream>("B");
  auto* rc = Recalled<PersistStream>("C");
  const std::vector<AttachedOper> entries = ra->GetAttachedOpers().Entries();
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries[0].object, rb);
  EXPECT_FALSE(entries[0].passive);
  EXPECT_EQ(entries[0].refs, 2U);
  EXPECT_EQ(entries[1].object, rc);
  EXPECT_TRUE(entries[1].passive);
  EXPECT_EQ(entries[1].refs, 1U);
  // The recalled entries follow their objects' death like any other.
  ASSERT_NE(recalled_->ReleaseObject(rc), nullptr);
  EXPECT_EQ(ra->GetAttachedOpers().Size(), 1U);
}

TEST_F(SolvableObjectStoreTest, AnObjectQueuedWhenStoredIsQueuedAgainAtFixUpNotDuringRecall) {
  BuildSolvedChain();
  case_.StartSpec();
  feed_->T().Specify(120.0);  // queued, not solved: the bracket stays open
  ASSERT_TRUE(feed_->OnCalcStack());
  const std::vector<std::uint8_t> bytes = Store();
  solver_->DeleteFromAllStacks(feed_);
  solver_->DeleteFromAllStacks(op_);
  solver_->DeleteFromAllStacks(product_);

  ASSERT_TRUE(Recall(bytes)) << recall_error_;
  auto* feed = Recalled<PersistStream>("Feed");
  EXPECT_FALSE(feed->OnCalcStackDuringRecall());
  EXPECT_TRUE(feed->OnCalcStack());
  EXPECT_FALSE(Recalled<PersistStream>("Product")->OnCalcStack());
  EXPECT_FALSE(feed->WasOnCalcStackWhenStored());  // used up by the fix-up
  case_.EndSpec();
}

TEST_F(SolvableObjectStoreTest, IgnoredAndBuildMarksComeBack) {
  auto* s = Make<PersistStream>("S");
  s->Ignore();
  s->MaterialTransferObject(false);
  ASSERT_TRUE(Recall(Store())) << recall_error_;
  auto* r = Recalled<PersistStream>("S");
  EXPECT_TRUE(r->IsIgnored());
  EXPECT_FALSE(r->MaterialTransferObject());
  EXPECT_TRUE(r->DoneBuilding());
  EXPECT_TRUE(r->DynamicReady());
}

TEST_F(SolvableObjectStoreTest, ValuesOnlyFileCarriesNoNotificationListAndNoStatus) {
  BuildSolvedChain();
  const std::vector<std::uint8_t> full = Store();
  const std::vector<std::uint8_t> values = Store(true);
  EXPECT_LT(values.size(), full.size());

  ASSERT_TRUE(Recall(values, true)) << recall_error_;
  auto* feed = Recalled<PersistStream>("Feed");
  auto* product = Recalled<PersistStream>("Product");
  EXPECT_TRUE(feed->GetAttachedOpers().IsEmpty());
  EXPECT_DOUBLE_EQ(product->T().DynValue(), 85.0);
  // Status and calculator are not in the file: the variable keeps what it had (the initial state).
  EXPECT_TRUE(product->T().IsSpecified());
  EXPECT_EQ(product->T().CalculatedBy(), nullptr);
}

TEST_F(SolvableObjectStoreTest, PackageRecordIsWrittenInTheBasisEnvironmentOnly) {
  auto* s = Make<PersistStream>("S");
  auto packet = std::make_unique<FluidPkgOwnerInfoPacket>();
  packet->first_ids = {3, 1, 2};
  packet->second_ids = {30, 10, 20};
  packet->type = &PersistStream::Type();
  s->SetMyFPkgOwnerInfoPkt(std::move(packet));
  s->SetModified(true);

  case_.SetEnvironment(1);
  const std::vector<std::uint8_t> other = Store();
  case_.SetEnvironment(2);
  const std::vector<std::uint8_t> basis = Store();
  // n, two arrays of three, the flag and the type name.
  EXPECT_GT(basis.size(), other.size() + 4 + 24 + 1);

  ASSERT_TRUE(Recall(other)) << recall_error_;
  EXPECT_EQ(Recalled<PersistStream>("S")->GetMyFPkgOwnerInfoPkt(), nullptr);
  ASSERT_TRUE(Recall(basis)) << recall_error_;
  auto* r = Recalled<PersistStream>("S");
  const FluidPkgOwnerInfoPacket* info = r->GetMyFPkgOwnerInfoPkt();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->first_ids, (std::vector<std::int32_t>{3, 1, 2}));
  EXPECT_EQ(info->second_ids, (std::vector<std::int32_t>{30, 10, 20}));
  EXPECT_EQ(info->type, &PersistStream::Type());
  EXPECT_TRUE(r->IsModified());
}

TEST_F(SolvableObjectStoreTest, FluidPackageReferenceIsRecalledAndAStreamWithoutOneTakesItsFlowsheets) {
  const ObjectTypeInfo& flowsheet_type =
      PersistObjectType("PersistTestFlowSheetObject", type_names::kFlowSheet);
  const ObjectTypeInfo& package_type = PersistObjectType("PersistTestFluidPkgObject", type_names::kFluidPkg);
  auto* package = Make<PersistObject>(package_type, "Basis-1");
  auto* flowsheet = Make<PersistObject>(flowsheet_type, "Main");
  flowsheet->SetFluidPkg(package);
  auto* s = Make<PersistStream>("S");
  ASSERT_EQ(s->GetFluidPkg(), nullptr);

  ASSERT_TRUE(Recall(Store())) << recall_error_;
  auto* rpackage = Recalled<PersistObject>("Basis-1");
  EXPECT_EQ(Recalled<PersistObject>("Main")->GetFluidPkg(), rpackage);
  // The stream is owned by the case, not by the flowsheet: it stays without a package.
  EXPECT_EQ(Recalled<PersistStream>("S")->GetFluidPkg(), nullptr);
  // The package's death clears the reference.
  ASSERT_NE(recalled_->ReleaseObject(rpackage), nullptr);
  EXPECT_EQ(Recalled<PersistObject>("Main")->GetFluidPkg(), nullptr);
}

TEST_F(SolvableObjectStoreTest, ReplaySettingMakesEveryRecalledObjectForgetAndCalculate) {
  BuildSolvedChain();
  const std::vector<std::uint8_t> bytes = Store();
  TheRecallSettings().replay_mode = 1;
  const bool ok = Recall(bytes);
  TheRecallSettings().replay_mode = 0;
  ASSERT_TRUE(ok) << recall_error_;
  EXPECT_TRUE(Recalled<PersistStream>("Product")->OnForgetStack());
  EXPECT_TRUE(Recalled<PersistOp>("Op")->OnCalcStack());
}

// Every truncation of a valid store is refused with a reason, and leaves nothing behind.
TEST_F(SolvableObjectStoreTest, TruncatedStoreIsRefusedWhole) {
  BuildSolvedChain();
  const std::vector<std::uint8_t> bytes = Store();
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(Recall(part)) << "cut at " << cut;
    EXPECT_FALSE(recall_error_.empty());
    EXPECT_EQ(recalled_->ObjectCount(), 0U);
  }
}

// ---------------------------------------------------------------- calculated-by checks

struct CalcByCase {
  const char* name;
  const char* parent;         // type of the calculator
  bool kept;                  // calcBy survives the recall
  bool with_hydraulic_owner;  // the calculator is owned by a COM hydraulic operation
};

class RecalledCalcByTest : public PersistFixture, public ::testing::WithParamInterface<CalcByCase> {};

TEST_P(RecalledCalcByTest, FlowsheetsAndAdjustsAreDroppedAsCalculators) {
  const CalcByCase& c = GetParam();
  const std::string type_name = std::string("PersistCalc") + c.name + "Object";
  const ObjectTypeInfo& calc_type = PersistObjectType(type_name.c_str(), c.parent);
  Viewable* calc_owner = &case_;
  if (c.with_hydraulic_owner) {
    calc_owner =
        Make<PersistObject>(PersistObjectType("PersistHydraulicObject", type_names::kComHydraulicOp), "Hyd");
  }
  auto calculator_ptr = std::make_unique<PersistObject>(calc_owner, calc_type, "Calc");
  auto* calculator = static_cast<PersistObject*>(stored_->AdoptObject(std::move(calculator_ptr)));
  auto* owner =
      Make<PersistObject>(PersistObjectType("PersistPlainObject", type_names::kSolvableObject), "Owner");
  owner->X().DeferredCalculate(5.0, calculator, true);
  ASSERT_EQ(owner->X().CalculatedBy(), calculator);

  SetReportSolverErrorsInProductBuild(true);
  ClearShown();
  const bool ok = Recall(Store());
  SetReportSolverErrorsInProductBuild(false);
  ASSERT_TRUE(ok) << recall_error_;
  auto* recalled_owner = Recalled<PersistObject>("Owner");
  auto* recalled_calc = Recalled<PersistObject>("Calc");
  EXPECT_DOUBLE_EQ(recalled_owner->X().DynValue(), 5.0);
  bool warned = false;
  for (const ShownItem& item : ShownItems()) {
    if (item.text == Text("SOLVER ERR - Recalling CalcBy as a Flowsheet or Adjust")) warned = true;
  }
  const bool told = std::find(recalled_owner->Received().begin(), recalled_owner->Received().end(),
                              Text("HBM")) != recalled_owner->Received().end();
  if (c.kept) {
    EXPECT_EQ(recalled_owner->X().CalculatedBy(), recalled_calc);
    EXPECT_FALSE(warned);
    EXPECT_FALSE(told);
  } else {
    EXPECT_EQ(recalled_owner->X().CalculatedBy(), nullptr);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(told);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calculators, RecalledCalcByTest,
    ::testing::Values(CalcByCase{"Operation", "UnitOpObject", true, false},
                      CalcByCase{"FlowSheet", type_names::kFlowSheet, false, false},
                      CalcByCase{"ColumnFlowSheet", type_names::kColumnFlowSheet, true, false},
                      CalcByCase{"HydraulicFlowSheet", type_names::kFlowSheet, true, true},
                      CalcByCase{"Adjust", type_names::kAdjust, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing
