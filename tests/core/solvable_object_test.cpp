#include "core/solvable_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/solvable_test_objects.h"
#include "core/stream_state_variable.h"
#include "framework/text_file.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/trace.h"

namespace vexor::testing {
namespace {

bool Contains(const std::vector<SolvableObject*>& list, const SolvableObject* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

std::vector<std::string> Names(const std::vector<SolvableObject*>& list) {
  std::vector<std::string> names;
  for (SolvableObject* object : list) names.push_back(object->GetName().str());
  return names;
}

// ---------------------------------------------------------------- the feed -> operation -> product chain

class SolvableObjectTest : public CaseFixture {
 protected:
  void BuildChain() {
    feed_ = Stream("Feed");
    op_ = Op("Op");
    product_ = Stream("Product");
    ASSERT_TRUE(op_->ConnectFeed(feed_));
    ASSERT_TRUE(op_->ConnectProduct(product_));
    op_->DeltaT().Specify(10.0);
    Solve();
  }

  TestStream* feed_ = nullptr;
  TestOp* op_ = nullptr;
  TestStream* product_ = nullptr;
};

TEST_F(SolvableObjectTest, SpecifyingTheFeedSolvesTheChain) {
  BuildChain();
  EXPECT_TRUE(IsEmpty(product_->T().Value()));
  feed_->T().Specify(300.0);
  Solve();
  EXPECT_DOUBLE_EQ(product_->T().Value(), 290.0);
  EXPECT_EQ(product_->T().CalculatedBy(), op_);
  EXPECT_FALSE(product_->T().IsSpecified());
  EXPECT_FALSE(product_->T().IsFresh()) << "the calc-status stack acknowledges the value after the pass";
  EXPECT_FALSE(Solver().NeedsToRun());
}

TEST_F(SolvableObjectTest, ReSpecifyingForgetsDownstreamAndValuesReadEmptyDuringTheForgetPass) {
  BuildChain();
  feed_->T().Specify(300.0);
  Solve();
  ASSERT_DOUBLE_EQ(product_->T().Value(), 290.0);

  feed_->T().Specify(310.0);
  // The feed and the operation it notifies are queued for forgetting; the product is not (yet).
  EXPECT_EQ(Names(Solver().ForgetStackContents()), (std::vector<std::string>{"Feed", "Op"}));

  // The forget pass alone: the operation, executed while it is forgotten, sees the value it calculated
  // and the value set in this step as empty; its erasure empties the product and queues it.
  ASSERT_TRUE(Solver().Forget(false, true));
  ASSERT_FALSE(op_->ProductTSeenInForget().empty());
  EXPECT_TRUE(IsEmpty(op_->ProductTSeenInForget().back()));
  EXPECT_TRUE(IsEmpty(op_->FeedTSeenInForget().back()));
  EXPECT_TRUE(IsEmpty(product_->T().DynValue()));
  EXPECT_EQ(product_->T().CalculatedBy(), nullptr);
  EXPECT_TRUE(product_->T().IsSpecified()) << "an erased variable is empty and specifiable again";
  // Outside the pass the stored values read as they are.
  EXPECT_DOUBLE_EQ(feed_->T().Value(), 310.0);

  Solve();
  EXPECT_DOUBLE_EQ(product_->T().Value(), 300.0);
  EXPECT_EQ(product_->T().CalculatedBy(), op_);
}

TEST_F(SolvableObjectTest, AChangeOfTheDropPropagatesThroughThePressureClosure) {
  BuildChain();
  feed_->P().Specify(500.0);
  op_->DeltaP().Specify(50.0);
  Solve();
  EXPECT_DOUBLE_EQ(product_->P().Value(), 450.0);
  op_->DeltaP().Specify(20.0);
  Solve();
  EXPECT_DOUBLE_EQ(product_->P().Value(), 480.0);
}

// ---------------------------------------------------------------- HasBeenModified

struct ModifiedCase {
  const char* name;
  bool forget;
  bool calculate;
  bool passive;
  bool self_forget;
  bool self_calculate;
  bool dependant_forget;
  bool dependant_calculate;
};

class HasBeenModifiedTest : public CaseFixture, public ::testing::WithParamInterface<ModifiedCase> {};

TEST_P(HasBeenModifiedTest, QueuesTheObjectAndItsActiveDependants) {
  const ModifiedCase& c = GetParam();
  TestStream* stream = Stream("S");
  TestObject* dependant = Object(TestOpType(), "D");
  stream->NotifyOfChange(dependant, c.passive);
  Solver().Forget(false, false);  // nothing queued yet
  stream->HasBeenModified(c.forget, c.calculate);
  EXPECT_EQ(Solver().ObjectOnForgetStack(stream), c.self_forget);
  EXPECT_EQ(Solver().ObjectOnCalcStack(stream), c.self_calculate);
  EXPECT_EQ(Solver().ObjectOnForgetStack(dependant), c.dependant_forget);
  EXPECT_EQ(Solver().ObjectOnCalcStack(dependant), c.dependant_calculate);
  EXPECT_TRUE(case_.IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Flags, HasBeenModifiedTest,
    ::testing::Values(ModifiedCase{"ForgetAndCalculate", true, true, false, true, true, true, true},
                      ModifiedCase{"ForgetOnly", true, false, false, false, false, true, true},
                      ModifiedCase{"CalculateOnly", false, true, false, false, true, false, true},
                      ModifiedCase{"Neither", false, false, false, false, false, false, true},
                      ModifiedCase{"PassiveDependantIsNeverQueued", true, true, true, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SolvableObjectTest, IgnoredObjectIsNotPutOnTheCalculateList) {
  TestStream* stream = Stream("S");
  stream->Ignore();
  stream->HasBeenModified(true, true);
  EXPECT_TRUE(Solver().ObjectOnForgetStack(stream));
  EXPECT_FALSE(Solver().ObjectOnCalcStack(stream));
}

TEST_F(SolvableObjectTest, UtilitiesOfADependantAreQueuedWhateverTheirPassiveFlag) {
  TestStream* stream = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  TestObject* utility = Object(TestUtilityType(), "U", 1000);
  TestObject* other = Object(TestOpType(), "Other");
  stream->NotifyOfChange(op, false);
  op->NotifyOfChange(utility, true);
  op->NotifyOfChange(other, false);
  stream->HasBeenModified(true, false);
  EXPECT_TRUE(Solver().ObjectOnCalcStack(utility));
  EXPECT_TRUE(Solver().ObjectOnForgetStack(utility));
  EXPECT_FALSE(Solver().ObjectOnCalcStack(other)) << "the walk goes no deeper than the second level";
}

TEST_F(SolvableObjectTest, ADependantThatTheSolverIsExecutingIsNotQueuedAgainOutsideASpecification) {
  TestStream* stream = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  stream->NotifyOfChange(op, false);
  Solver().SetCurrentOper(op);
  stream->HasBeenModified(false, true);
  EXPECT_FALSE(Solver().ObjectOnCalcStack(op));
  case_.StartSpec();
  stream->HasBeenModified(false, true);
  EXPECT_TRUE(Solver().ObjectOnCalcStack(op));
  Solver().SetCurrentOper(nullptr);
  Solver().DeleteFromAllStacks(op);
  Solver().DeleteFromAllStacks(stream);
}

TEST_F(SolvableObjectTest, InDynamicModeNothingIsQueued) {
  TestStream* stream = Stream("S");
  Solver().GetOwnDynamicSolver()->SetDynamicMode(true);
  stream->HasBeenModified(true, true);
  EXPECT_FALSE(Solver().ObjectOnCalcStack(stream));
  EXPECT_FALSE(Solver().ObjectOnForgetStack(stream));
  EXPECT_TRUE(case_.IsModified());
  Solver().GetOwnDynamicSolver()->SetDynamicMode(false);
}

// ---------------------------------------------------------------- the notification list

TEST_F(SolvableObjectTest, EachNotifyOfChangeNeedsItsOwnDoNotNotify) {
  TestStream* stream = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  stream->NotifyOfChange(op, false);
  stream->NotifyOfChange(op, false);
  EXPECT_EQ(stream->AttachedOpNRefs(op), 2u);
  EXPECT_TRUE(stream->DoNotNotify(op));
  EXPECT_TRUE(stream->WillBeNotified(op));
  EXPECT_TRUE(stream->DoNotNotify(op));
  EXPECT_FALSE(stream->WillBeNotified(op));
  EXPECT_EQ(stream->AttachedOpNRefs(op), 0u);
  EXPECT_FALSE(stream->DoNotNotify(op));
}

TEST_F(SolvableObjectTest, ConflictingPassiveFlagIsReportedAndTheFirstFlagStays) {
  ClearShown();
  TestStream* stream = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  stream->NotifyOfChange(op, true);
  stream->NotifyOfChange(op, false);
  const auto errors = ShownItems(ShownKind::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].key, "ConflictNotifyOfChange");
  EXPECT_TRUE(stream->GetAttachedOpers().Find(op)->passive);
  EXPECT_EQ(stream->AttachedOpNRefs(op), 2u);
}

TEST_F(SolvableObjectTest, PassiveEntryIsCountedDownAndErasesWhatItCalculated) {
  TestStream* stream = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  stream->NotifyOfChange(op, true);
  Solver().SetCurrentOper(op);
  stream->T().Calculate(350.0, kEmpty, kToleranceClassDefault);
  Solver().SetCurrentOper(nullptr);
  stream->T().ResetCalcStatus();
  ASSERT_EQ(stream->T().CalculatedBy(), op);
  EXPECT_TRUE(stream->DoNotNotify(op));
  EXPECT_TRUE(IsEmpty(stream->T().DynValue()));
  EXPECT_FALSE(stream->WillBeNotified(op));
}

TEST_F(SolvableObjectTest, DeathOfAnAttachedObjectDropsItsEntry) {
  TestStream* stream = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  stream->NotifyOfChange(op, false);
  stream->NotifyOfChange(op, false);
  ASSERT_TRUE(op->Message("Delete"));
  EXPECT_FALSE(holder_.Holds(op));
  EXPECT_TRUE(stream->GetAttachedOpers().IsEmpty());
}

// ---------------------------------------------------------------- ignore and restore

TEST_F(SolvableObjectTest, IgnoreAndRestoreQueueOnlyWhenTheyChangeSomething) {
  TestStream* stream = Stream("S");
  stream->Restore();
  EXPECT_FALSE(Solver().NeedsToRun());
  stream->Ignore();
  EXPECT_TRUE(stream->IsIgnored());
  EXPECT_TRUE(Solver().ObjectOnForgetStack(stream));
  Solver().DeleteFromAllStacks(stream);
  stream->Ignore();
  EXPECT_FALSE(Solver().NeedsToRun());
  stream->Restore();
  EXPECT_FALSE(stream->IsIgnored());
  EXPECT_TRUE(Solver().ObjectOnCalcStack(stream));
}

struct CommandCase {
  const char* name;
  const char* command;
  bool handled;
  bool ignored_after;
};

class SolvableCommandTest : public CaseFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SolvableCommandTest, CommandsMatchTheWholeTextWithoutRegardToCase) {
  const CommandCase& c = GetParam();
  TestStream* stream = Stream("S");
  EXPECT_EQ(stream->Message(c.command), c.handled);
  EXPECT_EQ(stream->IsIgnored(), c.ignored_after);
}

INSTANTIATE_TEST_SUITE_P(Commands, SolvableCommandTest,
                         ::testing::Values(CommandCase{"Ignore", "Ignore", true, true},
                                           CommandCase{"LowerCase", "ignore", true, true},
                                           CommandCase{"UpperCase", "IGNORE", true, true},
                                           CommandCase{"FurtherWords", "Ignore now", false, false},
                                           CommandCase{"Restore", "Restore", true, false},
                                           CommandCase{"HBM", "hbm", true, false},
                                           CommandCase{"Unknown", "Frobnicate", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct IgnoredVariableCase {
  const char* name;
  int number;
  double value;
  bool start_ignored;
  bool ignored_after;
};

class IgnoredVariableTest : public CaseFixture, public ::testing::WithParamInterface<IgnoredVariableCase> {};

TEST_P(IgnoredVariableTest, SpecifyingTheIgnoredVariablesIgnoresOrRestores) {
  const IgnoredVariableCase& c = GetParam();
  TestStream* stream = Stream("S");
  if (c.start_ignored) stream->Ignore();
  VarDescription desc(":Ignored." + std::to_string(c.number));
  stream->Specify(desc, c.value);
  EXPECT_EQ(stream->IsIgnored(), c.ignored_after);
  EXPECT_DOUBLE_EQ(stream->Value(VarDescription(":Ignored.300")), c.ignored_after ? 1.0 : 0.0);
  EXPECT_DOUBLE_EQ(stream->Value(VarDescription(":Ignored.301")), c.ignored_after ? 0.0 : 1.0);
}

INSTANTIATE_TEST_SUITE_P(Variables, IgnoredVariableTest,
                         ::testing::Values(IgnoredVariableCase{"Ignored300ZeroRestores", 300, 0.0, true, false},
                                           IgnoredVariableCase{"Ignored300OneIgnores", 300, 1.0, false, true},
                                           IgnoredVariableCase{"Ignored301ZeroIgnores", 301, 0.0, false, true},
                                           IgnoredVariableCase{"Ignored301OneRestores", 301, 1.0, true, false},
                                           IgnoredVariableCase{"Ignored301TwoIgnores", 301, 2.0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- calculation level

struct LevelCase {
  const char* name;
  double value;
  int level;
};

class CalcLevelTest : public CaseFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CalcLevelTest, SpecifiedLevelIsClampedAndTruncated) {
  const LevelCase& c = GetParam();
  TestStream* stream = Stream("S");
  const int count_before = stream->SpecificationCount();
  stream->Specify(VarDescription(":CalcLevel.300"), c.value);
  EXPECT_EQ(stream->CalcLevel(), c.level);
  EXPECT_DOUBLE_EQ(stream->Value(VarDescription(":CalcLevel.300")), c.level);
  EXPECT_EQ(stream->SpecificationCount(), count_before + 1) << "the base class records the specification";
}

INSTANTIATE_TEST_SUITE_P(Clamp, CalcLevelTest,
                         ::testing::Values(LevelCase{"ZeroBecomesOne", 0.0, 1}, LevelCase{"NegativeBecomesOne", -7.0, 1},
                                           LevelCase{"ThreeBillionIsTheMaximum", 3e9, 2147483647},
                                           LevelCase{"FractionIsTruncated", 7.9, 7},
                                           LevelCase{"JustBelowOneBecomesOne", 0.999, 1},
                                           LevelCase{"MaximumStays", 2147483647.0, 2147483647},
                                           LevelCase{"HalfAboveMaximum", 2147483647.5, 2147483647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SolvableObjectTest, CalcLevelSpecificationIsDroppedWhileSolving) {
  TestStream* stream = Stream("S");
  TestObject* busy = Object(TestOpType(), "Busy");
  // A specification made by an object that executes inside the solve.
  struct Specifier : TestObject {
    using TestObject::TestObject;
    TestStream* target = nullptr;
    int count_seen = 0;
    void Execute() override {
      count_seen = target->SpecificationCount();
      target->Specify(VarDescription(":CalcLevel.300"), 42.0);
    }
  };
  auto* specifier = holder_.Make<Specifier>(&case_, TestOpType(), "Specifier");
  specifier->target = stream;
  specifier->HasBeenModified(false, true);
  (void)busy;
  Solve();
  EXPECT_EQ(stream->CalcLevel(), 500);
  EXPECT_EQ(stream->SpecificationCount(), specifier->count_seen) << "not passed to the base class";
}

TEST_F(SolvableObjectTest, LevelOfAMaterialStreamIsGivenToItsUtilities) {
  TestStream* stream = Stream("S");
  TestObject* utility = Object(TestUtilityType(), "U", 1000);
  TestObject* op = Object(TestOpType(), "Op", 500);
  stream->NotifyOfChange(utility, true);
  stream->NotifyOfChange(op, false);
  stream->CalcLevel(700);
  EXPECT_EQ(utility->CalcLevel(), 700);
  EXPECT_EQ(op->CalcLevel(), 500);
}

// ---------------------------------------------------------------- own variables

TEST_F(SolvableObjectTest, ConnectionListingAndCorrelationIndexChangeNothingElse) {
  TestStream* stream = Stream("S");
  const int count = stream->SpecificationCount();
  stream->Specify(VarDescription(":Boolean.301"), 1.7);
  EXPECT_TRUE(SolvableObject::ConnectionListing());
  stream->Specify(VarDescription(":ExtraData.531"), 3.9);
  EXPECT_EQ(stream->SelectedCorrelationIndex(), 3);
  EXPECT_EQ(stream->SpecificationCount(), count);
  EXPECT_FALSE(Solver().NeedsToRun());
  stream->Specify(VarDescription(":Boolean.301"), 0.0);
  EXPECT_FALSE(SolvableObject::ConnectionListing());
}

TEST_F(SolvableObjectTest, ReadyToRunAndBoolean300SetDoneBuilding) {
  TestStream* stream = Stream("S");
  stream->Specify(VarDescription(":Boolean.300"), 0.0);
  EXPECT_FALSE(stream->DoneBuilding());
  EXPECT_TRUE(Solver().ObjectOnCalcStack(stream));
  EXPECT_TRUE(stream->Message("ReadyToRun"));
  EXPECT_TRUE(stream->DoneBuilding());
  EXPECT_DOUBLE_EQ(stream->Value(VarDescription(":Boolean.300")), 1.0);
}

TEST_F(SolvableObjectTest, ProcessVariablesAreReachedByMoniker) {
  TestStream* stream = Stream("S");
  stream->Specify(VarDescription(":Temperature.501"), 320.0);
  EXPECT_DOUBLE_EQ(stream->T().Value(), 320.0);
  EXPECT_TRUE(stream->T().IsSpecified());
  EXPECT_DOUBLE_EQ(stream->Value(VarDescription(":Temperature.501")), 320.0);
  EXPECT_TRUE(stream->CanModifyVariable(VarDescription(":Temperature.501")));
}

TEST_F(SolvableObjectTest, CalculateVariableWritesIntoTheAttachedObject) {
  TestStream* feed = Stream("F");
  TestStream* product = Stream("P");
  TestOp* op = Op("Op");
  op->ConnectFeed(feed);
  op->ConnectProduct(product);
  Solver().SetCurrentOper(op);
  EXPECT_TRUE(op->CalculateVariable(VarDescription("MaterialStream.501:Temperature.501"), 275.0));
  Solver().SetCurrentOper(nullptr);
  EXPECT_DOUBLE_EQ(product->T().Value(), 275.0);
  EXPECT_EQ(product->T().CalculatedBy(), op);
  EXPECT_FALSE(op->CalculateVariable(VarDescription("MaterialStream.777:Temperature.501"), 1.0));
  EXPECT_TRUE(op->DynamicCalculate(VarDescription("MaterialStream.500:Temperature.501"), 260.0));
}

// ---------------------------------------------------------------- attachment monikers

TEST_F(SolvableObjectTest, SolvableAttachmentMonikersResolveTheStreamLists) {
  TestStream* feed = Stream("F");
  TestStream* product = Stream("P");
  TestStream* energy = holder_.Make<TestStream>(&case_, "Q", TestEnergyStreamType());
  TestOp* op = Op("Op");
  op->ConnectFeed(feed);
  op->ConnectProduct(product);
  op->ConnectEnergy(energy);
  EXPECT_EQ(op->GetListOfMaterialFeeds(), (std::vector<SolvableObject*>{feed}));
  EXPECT_EQ(op->GetListOfEnergyFeeds(), (std::vector<SolvableObject*>{energy}));
  EXPECT_EQ(op->GetListOfStreams(), (std::vector<SolvableObject*>{feed, product, energy}));
  // 302 counts through the material feeds, then the energy feeds.
  EXPECT_EQ(op->AttachedObject(VarDescription("SolvableObject.302.0:")), feed);
  EXPECT_EQ(op->AttachedObject(VarDescription("SolvableObject.302.1:")), energy);
  EXPECT_EQ(op->AttachedObject(VarDescription("SolvableObject.302.2:")), nullptr);
  EXPECT_EQ(op->AttachedObject(VarDescription("SolvableObject.303.0:")), product);
  EXPECT_EQ(op->AttachedObject(VarDescription("SolvableObject.304.1:")), product);
  DimInfo dims;
  op->Dimensions(VarDescription("SolvableObject.300.[]:"), dims);
  EXPECT_EQ(dims.Size(0), 3);
  // From the stream, 300 names the operations it notifies, and the reverse name follows the list.
  EXPECT_EQ(feed->AttachedObject(VarDescription("SolvableObject.300.0:")), op);
  EXPECT_EQ(feed->AttachedName(op), "SolvableObject.300.0");
  EXPECT_EQ(feed->AttachedObject(VarDescription("SolvableObject.305.0:")), op);
  // A further attachment after the one resolved here is resolved by the found object.
  EXPECT_EQ(feed->AttachedObject(VarDescription("SolvableObject.300.0:MaterialStream.501:")), product);
}

TEST_F(SolvableObjectTest, StreamListedAsFeedAndProductIsListedOnce) {
  TestStream* stream = Stream("S");
  TestOp* op = Op("Op");
  op->ConnectFeed(stream);
  op->ConnectProduct(stream);
  EXPECT_EQ(op->GetListOfStreams(), (std::vector<SolvableObject*>{stream}));
}

TEST_F(SolvableObjectTest, ReplaceStreamSwapsEveryAttachmentHoldingTheOldStream) {
  TestStream* a = Stream("A");
  TestStream* b = Stream("B");
  TestStream* unrelated = Stream("U");
  TestOp* op = Op("Op");
  op->ConnectFeed(a);
  EXPECT_FALSE(op->ReplaceStream(unrelated, b, false));
  EXPECT_EQ(op->Feed(), a);
  EXPECT_TRUE(op->ReplaceStream(a, b, false));
  EXPECT_EQ(op->Feed(), b);
  EXPECT_FALSE(a->WillBeNotified(op));
  EXPECT_TRUE(b->WillBeNotified(op));
  EXPECT_FALSE(a->ReplaceStream(a, b, false)) << "a stream is not a flowsheet object with attachments";
}

struct ConnectionCase {
  const char* name;
  bool listing;
  int expected;
};

class ConnectionInfoTest : public CaseFixture, public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(ConnectionInfoTest, LogicalConnectionsOfAStream) {
  const ConnectionCase& c = GetParam();
  TestStream* stream = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  TestObject* logical = Object(TestLogicalOpType(), "L");
  stream->NotifyOfChange(op, false);
  stream->NotifyOfChange(logical, false);
  SolvableObject::SetConnectionListing(c.listing);
  int count = -1;
  Viewable* connection = nullptr;
  Viewable* owner = nullptr;
  EXPECT_EQ(stream->MGetConnectionInfo(0, &count, &connection, &owner, nullptr), 0);
  EXPECT_EQ(count, c.expected);
  EXPECT_EQ(owner, stream);
  EXPECT_EQ(stream->MGetConnectionInfo(c.expected, &count, &connection, &owner, nullptr), c.expected);
  EXPECT_EQ(connection, nullptr);
  SolvableObject::SetConnectionListing(false);
}

INSTANTIATE_TEST_SUITE_P(Listing, ConnectionInfoTest,
                         ::testing::Values(ConnectionCase{"LogicalOnly", false, 1}, ConnectionCase{"Everything", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- deletion

TEST_F(SolvableObjectTest, DeletingAnOperationLeavesNoPointerToIt) {
  BuildChain();
  feed_->T().Specify(300.0);
  Solve();
  ASSERT_EQ(product_->T().CalculatedBy(), op_);
  feed_->T().Specify(305.0);  // queues the operation
  ASSERT_TRUE(Solver().ObjectOnCalcStack(op_));
  TestOp* op = op_;
  ASSERT_TRUE(op->Message("Delete"));
  op_ = nullptr;
  EXPECT_FALSE(holder_.Holds(op));
  EXPECT_FALSE(feed_->WillBeNotified(op));
  EXPECT_FALSE(product_->WillBeNotified(op));
  EXPECT_FALSE(Contains(Solver().CalculateStackContents(), op));
  EXPECT_FALSE(Contains(Solver().ForgetStackContents(), op));
  // What the operation calculated is erased; the product is queued for recalculation.
  EXPECT_TRUE(IsEmpty(product_->T().DynValue()));
  EXPECT_EQ(product_->T().CalculatedBy(), nullptr);
  Solve();
  EXPECT_TRUE(IsEmpty(product_->T().Value()));
}

TEST_F(SolvableObjectTest, DeletingAStreamDisconnectsTheOperation) {
  BuildChain();
  TestStream* feed = feed_;
  ASSERT_TRUE(feed->Message("delete"));
  EXPECT_EQ(op_->Feed(), nullptr);
  EXPECT_TRUE(Solver().SolveTaskSignalled()) << "destroying a stream asks the active solver to solve";
  Solve();
}

TEST_F(SolvableObjectTest, DestroyingAFlowsheetDoesNotAskForASolve) {
  TestObject* flowsheet = Object(TestFlowSheetType(), "FS", 2500);
  ASSERT_TRUE(flowsheet->Message("Delete"));
  EXPECT_FALSE(Solver().SolveTaskSignalled());
}

TEST_F(SolvableObjectTest, RefusedDeletionReportsAndKeepsTheObject) {
  ClearShown();
  TestStream* stream = Stream("S");
  case_.SetAccessMode(1);
  EXPECT_TRUE(stream->Message("Delete"));
  EXPECT_TRUE(holder_.Holds(stream));
  const auto errors = ShownItems(ShownKind::kError);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().key, "NotAllowedInRuntimeVexor");
  case_.SetAccessMode(0);
}

struct AskDeleteCase {
  const char* name;
  bool multiple;
  int answer;
  bool asked;
  bool deleted;
};

class AskDeleteTest : public CaseFixture, public ::testing::WithParamInterface<AskDeleteCase> {
 protected:
  void SetUp() override {
    SetConfigData("AskDelete", true, false);
    SetDefaultAnswer("DeleteSO?", GetParam().answer);
    ClearShown();
  }
  void TearDown() override {
    SetConfigData("AskDelete", false, false);
    RemoveDefaultAnswer("DeleteSO?");
    SolvableObject* any = Stream("tmp");
    any->Message("EndMultipleDelete");
  }
};

TEST_P(AskDeleteTest, QuestionIsAskedOutsideAMultipleDelete) {
  const AskDeleteCase& c = GetParam();
  TestStream* stream = Stream("S");
  if (c.multiple) stream->Message("StartMultipleDelete");
  const bool result = stream->Message("Delete");
  EXPECT_EQ(!ShownItems(ShownKind::kQuestion).empty(), c.asked);
  EXPECT_EQ(!holder_.Holds(stream), c.deleted);
  EXPECT_EQ(result, c.deleted);
}

INSTANTIATE_TEST_SUITE_P(Answers, AskDeleteTest,
                         ::testing::Values(AskDeleteCase{"YesDeletes", false, kAnswerYes, true, true},
                                           AskDeleteCase{"NoKeeps", false, kAnswerNo, true, false},
                                           AskDeleteCase{"MultipleDeleteAsksNothing", true, kAnswerNo, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- further protocol cases

struct SecondLevelCase {
  const char* name;
  bool forget;
  bool calculate;
};

class SecondLevelTest : public CaseFixture, public ::testing::WithParamInterface<SecondLevelCase> {};

// The second-level walk over a dependant's utilities, cells and logical operations does not depend on the
// forget flag: they are queued for forgetting and calculating whenever the dependant is queued.
TEST_P(SecondLevelTest, UtilitiesOfADependantAreQueuedWhateverTheFlags) {
  const SecondLevelCase& c = GetParam();
  TestStream* stream = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  TestObject* utility = Object(TestUtilityType(), "U", 1000);
  TestObject* logical = Object(TestLogicalOpType(), "L", 500);
  stream->NotifyOfChange(op, false);
  op->NotifyOfChange(utility, true);
  op->NotifyOfChange(logical, false);
  stream->HasBeenModified(c.forget, c.calculate);
  for (TestObject* second : {utility, logical}) {
    EXPECT_TRUE(Solver().ObjectOnCalcStack(second)) << second->GetName().str();
    EXPECT_TRUE(Solver().ObjectOnForgetStack(second)) << second->GetName().str();
  }
  EXPECT_EQ(Solver().ObjectOnForgetStack(op), c.forget);
}

INSTANTIATE_TEST_SUITE_P(Flags, SecondLevelTest,
                         ::testing::Values(SecondLevelCase{"ForgetAndCalculate", true, true},
                                           SecondLevelCase{"CalculateOnly", false, true},
                                           SecondLevelCase{"ForgetOnly", true, false},
                                           SecondLevelCase{"Neither", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SolvableObjectNoSolverTest, WithoutASolverValuesReadAsStoredAndNothingIsQueued) {
  SimulationCase the_case;
  TestStream stream(&the_case, "S");
  stream.T().Specify(5.0);
  EXPECT_DOUBLE_EQ(stream.T().Value(), 5.0);
  stream.HasBeenModified(true, true);
  EXPECT_FALSE(stream.OnCalcStack());
  TestStream loose(nullptr, "Loose");
  loose.T().Specify(6.0);
  EXPECT_DOUBLE_EQ(loose.T().Value(), 6.0);
  EXPECT_EQ(loose.Solver(), nullptr);
}

TEST_F(SolvableObjectTest, CalcLevelThatIsNotANumberLeavesTheLevel) {
  TestStream* stream = Stream("S");
  stream->Specify(VarDescription(":CalcLevel.300"), std::nan(""));
  EXPECT_EQ(stream->CalcLevel(), 500);
}

struct TopologyCase {
  const char* name;
  const ObjectTypeInfo& (*type)();
  const char* message;
  bool sequenced;  // flowsheet objects are on the dynamic solver's list of objects
};

class DynamicDeletionTest : public CaseFixture, public ::testing::WithParamInterface<TopologyCase> {};

TEST_P(DynamicDeletionTest, DeletingWhileTheIntegratorRunsStopsIt) {
  const TopologyCase& c = GetParam();
  TestObject* object = Object(c.type(), "X");
  DynamicFlowSheetSolver* dyn = Solver().GetOwnDynamicSolver();
  if (c.sequenced) dyn->AddObject(object);
  dyn->Integrator()->SetRunning(true);
  ClearShown();
  ASSERT_TRUE(object->Message("Delete"));
  EXPECT_FALSE(dyn->IntegratorRunning());
  EXPECT_TRUE(dyn->Integrator()->StopRequested());
  EXPECT_TRUE(dyn->SequenceRebuildPending());
  EXPECT_EQ(dyn->PressureFlowEquationChanges(), 1);
  EXPECT_FALSE(dyn->HasObject(object));
  const auto errors = ShownItems(ShownKind::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].key, c.message);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DynamicDeletionTest,
                         ::testing::Values(TopologyCase{"FlowsheetObject", &TestOpType, "TopologyChangeDyn", true},
                                           TopologyCase{"Utility", &TestUtilityType, "TopologyChangeDynUtil", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SolvableObjectTest, DeletingAnAttachedStreamWhileTheOperationExecutesDoesNotWaitForever) {
  struct Deleter : TestOp {
    using TestOp::TestOp;
    bool deleted = false;
    void Execute() override {
      if (Solver()->Forgetting() || Feed() == nullptr) return;
      deleted = Feed()->Message("Delete");
    }
  };
  auto* op = holder_.Make<Deleter>(&case_, "Deleter");
  TestStream* feed = Stream("F");
  op->ConnectFeed(feed);
  Solve();
  EXPECT_TRUE(op->deleted);
  EXPECT_EQ(op->Feed(), nullptr);
  EXPECT_FALSE(holder_.Holds(feed));
  EXPECT_EQ(Solver().GetObjectsWaitingToDelete(), 0);
}

TEST_F(SolvableObjectTest, ForgetDeclinedByTheSolverRequestsAStop) {
  struct NestedForget : TestObject {
    using TestObject::TestObject;
    SolvableObject* other = nullptr;
    bool stop_seen = false;
    void Execute() override {
      if (Solver()->Forgetting()) return;
      other->Forget(false, false);
      stop_seen = Solver()->ShutDownSolver();
    }
  };
  TestStream* stream = Stream("S");
  auto* object = holder_.Make<NestedForget>(&case_, TestOpType(), "Nested");
  object->other = stream;
  object->HasBeenModified(false, true);
  Solve();
  EXPECT_TRUE(object->stop_seen);
  EXPECT_FALSE(stream->IsIgnored()) << "the object is restored after the declined pass";
}

TEST_F(SolvableObjectTest, InitObjectDefaultsAsksForASolveOrEntersDynamics) {
  TestStream* stream = Stream("S");
  stream->T().Specify(300.0);
  stream->InitObjectDefaults();
  EXPECT_TRUE(Solver().SolveTaskSignalled());
  Solve();
  TestStream* second = Stream("S2");
  second->T().Specify(310.0);
  Solver().GetOwnDynamicSolver()->SetDynamicMode(true);
  second->T().ResetSpecStatus();
  CalcStatus status = second->T().HowCalculated();
  status.ss_spec = 0;
  second->T().SetCalcStatus(status);
  second->InitObjectDefaults();
  EXPECT_EQ(second->T().HowCalculated().ss_spec, 1) << "DynamicMode(true) marks known specifications";
  Solver().GetOwnDynamicSolver()->SetDynamicMode(false);
}

TEST_F(SolvableObjectTest, DumpListsPublicAndPrivateAttachments) {
  TestStream* feed = Stream("Feed");
  TestStream* product = Stream("Product");
  TestOp* op = Op("Op");
  op->ConnectFeed(feed);
  op->ConnectProduct(product);
  TestObject* utility = Object(TestUtilityType(), "Util", 1000);
  op->NotifyOfChange(utility, true);
  const std::string path = std::string(VEXOR_BINARY_DIR) + "/solvable_dump_test.txt";
  {
    TextFile file(path, "txt");
    ASSERT_TRUE(file.Create());
    EXPECT_TRUE(op->DumpAttachedOpers(file));
    EXPECT_TRUE(SolvableObject::DumpAttachedOper(file, utility));
  }
  TextFile file(path, "txt");
  ASSERT_TRUE(file.OpenForReading());
  std::vector<std::string> lines;
  Text line;
  while (file.ReadLine(line)) lines.push_back(line.str());
  const std::vector<std::string> expected = {"\tSO::DumpAttachedOpers for Object \"Op\"",
                                             "\t    Public Attachments ( via AttachedOper )",
                                             "\t    Util",
                                             "",
                                             "\t    Private Attachments ( via ApplyToObjects )",
                                             "\t    Feed",
                                             "\t    Product",
                                             "",
                                             "\t\tAttached to SO:: -> Util"};
  EXPECT_EQ(lines, expected);
  std::remove(path.c_str());
}

struct StreamStateCase {
  const char* name;
  const ObjectTypeInfo& (*type)();
  bool fluid_marked;
};

class StreamStateVariableTest : public CaseFixture, public ::testing::WithParamInterface<StreamStateCase> {};

TEST_P(StreamStateVariableTest, MaterialStreamsMarkTheirFluidInsteadOfBeingTold) {
  const StreamStateCase& c = GetParam();
  struct Counting : TestStream {
    using TestStream::TestStream;
    int told = 0;
    void VariableChanged(ProcessVariable*) override { ++told; }
  };
  static int marked = 0;
  marked = 0;
  StreamStateVariable::SetFluidMarkHook([](SolvableObject*) { ++marked; });
  auto* stream = holder_.Make<Counting>(&case_, "S", c.type());
  StreamStateVariable variable;
  variable.Init(stream, VarDescription(":Temperature.501"), 0);
  variable.Specify(300.0);
  StreamStateVariable::SetFluidMarkHook(nullptr);
  EXPECT_EQ(marked, c.fluid_marked ? 1 : 0);
  EXPECT_EQ(stream->told, c.fluid_marked ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamStateVariableTest,
                         ::testing::Values(StreamStateCase{"MaterialStream", &TestStreamType, true},
                                           StreamStateCase{"EnergyStream", &TestEnergyStreamType, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CuttingCase {
  const char* type_name;
  bool excluded;
};

class CuttingTest : public ::testing::TestWithParam<CuttingCase> {};

TEST_P(CuttingTest, StreamCuttingLeavesLogicalAndUtilityTypesAlone) {
  EXPECT_EQ(SolvableObject::ExcludedObjectTypeForCutting(FindObjectType(GetParam().type_name)), GetParam().excluded);
}

INSTANTIATE_TEST_SUITE_P(Types, CuttingTest,
                         ::testing::Values(CuttingCase{"LogicalOpObject", true}, CuttingCase{"BalanceOpObject", true},
                                           CuttingCase{"UtilityObject", true}, CuttingCase{"SpreadSheetCellObject", true},
                                           CuttingCase{"OptObject", true}, CuttingCase{"UnitOpObject", false},
                                           CuttingCase{"MaterialStreamObject", false}),
                         [](const auto& info) { return std::string(info.param.type_name); });

}  // namespace
}  // namespace vexor::testing
