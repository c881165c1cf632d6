#include "flowsheet/sim_adj_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flowsheet/sim_adj_test_doubles.h"
#include "framework/binary_file.h"
#include "framework/empty.h"
#include "framework/object_type_info.h"

namespace vexor::testing {
namespace {

// ---------------------------------------------------------------- status table

struct StatusCase {
  const char* name;
  int code;
  bool ignored;
  const char* key;  // null: no entry
  int level;
};

class SimAdjManagerStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SimAdjManagerStatusTest, CodeShowsKeyAndLevel) {
  const StatusCase& c = GetParam();
  SimAdjManager manager;
  if (c.ignored) manager.Specify(VarDescription(kVarBoolean, 500), 1.0);
  manager.SetStatusCode(c.code);
  manager.RefreshStatus();
  if (c.key == nullptr) {
    EXPECT_TRUE(manager.StatusEntries().empty());
    return;
  }
  ASSERT_EQ(manager.StatusEntries().size(), 1u);
  EXPECT_EQ(manager.StatusEntries()[0].message.str(), c.key);
  EXPECT_EQ(manager.StatusEntries()[0].level, c.level);
  EXPECT_EQ(manager.StatusEntries()[0].view_name.str(), "View");
}

INSTANTIATE_TEST_SUITE_P(Codes, SimAdjManagerStatusTest,
                         ::testing::Values(StatusCase{"Failed", 0, false, "SAMSolverFailed", 4},
                                           StatusCase{"OK", 1, false, "SAMSolverOK", 0},
                                           StatusCase{"InJacobian", 2, false, "SAMInJacobian", 2},
                                           StatusCase{"InStep", 3, false, "SAMInStep", 2},
                                           StatusCase{"NotSolved", 4, false, "SAMSolverNotSolved", 1},
                                           StatusCase{"Ignored", 5, false, "SAMIsIgnored", 2},
                                           StatusCase{"Solving", 6, false, "SAMIsSolving", 2},
                                           StatusCase{"AdjChanged", 7, false, "SAMsAdjChanged", 2},
                                           StatusCase{"UserStop", 8, false, "SAMsUsrStop", 2},
                                           StatusCase{"AdjError", 9, false, "SAMsAdjError", 2},
                                           StatusCase{"Incomplete", 10, false, "SAMIncomplete", 3},
                                           StatusCase{"Unused", 11, false, "SAMUnused", 0},
                                           StatusCase{"UnknownCodeHasNoEntry", 12, false, nullptr, 0},
                                           StatusCase{"NegativeCodeHasNoEntry", -1, false, nullptr, 0},
                                           StatusCase{"IgnoredWinsOverFailed", 0, true, "SAMIsIgnored", 2},
                                           StatusCase{"IgnoredWinsOverUnknown", 12, true, "SAMIsIgnored", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimAdjManagerTypeTest, RecordAndName) {
  const ObjectTypeInfo& type = SimAdjManager::Type();
  EXPECT_EQ(type.ClassName().str(), "SimAdjManager");
  EXPECT_TRUE(type.IsA("ViewableObject"));
  SimAdjManager manager;
  EXPECT_EQ(manager.GetName().str(), "SimultManager");
  EXPECT_TRUE(manager.IsA("SimAdjMgrObject"));
  EXPECT_EQ(manager.StatusCode(), kSAMUnused);
  EXPECT_TRUE(manager.Running());
  EXPECT_FALSE(manager.Solving());
}

// ---------------------------------------------------------------- adjusts and upkeep

class SimAdjManagerTest : public ::testing::Test {
 protected:
  FakeAdjust* Make(const char* name, double start, double target) {
    adjusts.push_back(std::make_unique<FakeAdjust>(name, start, target));
    FakeAdjust* adjust = adjusts.back().get();
    adjust->manager = &manager;
    adjust->target_variable = start;
    return adjust;
  }
  FakeAdjust* Add(const char* name, double start = 0.0, double target = 1.0) {
    FakeAdjust* adjust = Make(name, start, target);
    manager.AddAdjust(adjust);
    return adjust;
  }

  std::vector<std::unique_ptr<FakeAdjust>> adjusts;
  SimAdjManager manager;
};

struct UpkeepCase {
  const char* name;
  int adjusts;
  bool converged;
  int unusable;  // how many of them have no solve status
  int expected;
};

class SimAdjManagerUpkeepTest : public SimAdjManagerTest, public ::testing::WithParamInterface<UpkeepCase> {};

TEST_P(SimAdjManagerUpkeepTest, StatusFollowsTheAdjusts) {
  const UpkeepCase& c = GetParam();
  for (int i = 0; i < c.adjusts; ++i) {
    FakeAdjust* adjust = Make("ADJ", c.converged ? 1.0 : 0.0, 1.0);
    adjust->solve_status = i < c.unusable ? 0 : 1;
    manager.AddAdjust(adjust);
  }
  manager.UpdateStatus();
  EXPECT_EQ(manager.StatusCode(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimAdjManagerUpkeepTest,
    ::testing::Values(UpkeepCase{"NoneIsUnused", 0, false, 0, kSAMUnused},
                      UpkeepCase{"OneIsIncomplete", 1, false, 0, kSAMIncomplete},
                      UpkeepCase{"TwoUnconvergedNotSolved", 2, false, 0, kSAMSolverNotSolved},
                      UpkeepCase{"TwoConvergedOK", 2, true, 0, kSAMSolverOK},
                      UpkeepCase{"OneUsableOfTwoIncomplete", 2, false, 1, kSAMIncomplete}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimAdjManagerTest, AddingTwiceKeepsOneEntryAndDeathRemovesIt) {
  FakeAdjust* a = Add("A");
  manager.AddAdjust(a);
  EXPECT_EQ(manager.AdjustCount(), 1u);
  EXPECT_TRUE(a->IsDeathPostee(&manager));
  Add("B");
  adjusts.front().reset();  // A dies
  ASSERT_EQ(manager.AdjustCount(), 1u);
  EXPECT_EQ(manager.Adjusts().front()->AdjustViewable()->GetName().str(), "B");
  EXPECT_FALSE(manager.Running());
}

TEST_F(SimAdjManagerTest, DisplaySelectionStaysSortedAndRenumbers) {
  Add("A");
  Add("B");
  Add("C");
  for (int i : {2, 1, 0, 2}) manager.Specify(VarDescription(kVarExtraData, 550, i), 1.0);
  EXPECT_EQ(manager.DisplaySelection(), (std::vector<int>{0, 1, 2}));
  manager.Specify(VarDescription(kVarExtraData, 550, 1), 0.0);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 550, 1)), 0.0);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 550, 2)), 1.0);
  manager.RemoveAdjust(manager.Adjusts()[0]);
  EXPECT_EQ(manager.DisplaySelection(), (std::vector<int>{1}));  // C moved from 2 to 1
}

TEST_F(SimAdjManagerTest, IgnoringQueuesAdjustsAndShowsIgnored) {
  FakeAdjust* a = Add("A");
  FakeAdjust* b = Add("B");
  manager.Specify(VarDescription(kVarBoolean, 500), 1.0);
  EXPECT_EQ(manager.Value(VarDescription(kVarBoolean, 500)), 1.0);
  EXPECT_EQ(manager.StatusCode(), kSAMIsIgnored);
  EXPECT_EQ(manager.StatusEntries().at(0).message.str(), "SAMIsIgnored");
  EXPECT_EQ(a->modified, 1);
  EXPECT_EQ(b->modified, 1);
  manager.SetRunning(false);
  manager.Specify(VarDescription(kVarBoolean, 500), 0.0);
  EXPECT_EQ(manager.StatusEntries().at(0).message.str(), "SAMIsSolving");
  EXPECT_TRUE(manager.Running());
}

TEST_F(SimAdjManagerTest, StartAndStopCommands) {
  FakeAdjust* a = Add("A");
  manager.SetRunning(false);
  EXPECT_TRUE(manager.Message("startsolver"));
  EXPECT_TRUE(manager.Running());
  EXPECT_EQ(a->modified, 1);
  EXPECT_TRUE(manager.Message("StopSolver"));
  EXPECT_FALSE(manager.Running());
  EXPECT_EQ(manager.StatusCode(), kSAMsUsrStop);
}

// ---------------------------------------------------------------- variables

struct SettingCase {
  const char* name;
  VariableType type;
  int number;
  double specified;
  double expected;
};

class SimAdjManagerSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(SimAdjManagerSettingTest, SpecifyThenValue) {
  const SettingCase& c = GetParam();
  SimAdjManager manager;
  manager.Specify(VarDescription(c.type, c.number), c.specified);
  EXPECT_EQ(manager.Value(VarDescription(c.type, c.number)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SimAdjManagerSettingTest,
    ::testing::Values(SettingCase{"JacobianMode", kVarEnum, 500, 2.0, 2.0},
                      SettingCase{"ConvergenceMode", kVarEnum, 501, 1.7, 1.0},
                      SettingCase{"StepThreshold", kVarExtraData, 538, 3.5, 3.5},
                      SettingCase{"Tolerance", kVarExtraData, 539, 1e-6, 1e-6},
                      SettingCase{"PerturbationFraction", kVarExtraData, 540, 0.01, 0.01},
                      SettingCase{"MaxIterationsWholePart", kVarExtraData, 541, 7.9, 7.0},
                      SettingCase{"EmptyLeavesTolerance", kVarExtraData, 539, kEmpty, 0.0001}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimAdjManagerTest, AdjustVariablesGoToTheAdjust) {
  Add("A");
  Add("B");
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 511, 1)), 1511.0);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 511, 5)), kEmpty);
  DimInfo dims;
  manager.Dimensions(VarDescription(kVarExtraData, 550), dims);
  ASSERT_EQ(dims.NDims(), 1);
  EXPECT_EQ(dims.Size(0), 2);
}

// ---------------------------------------------------------------- set-up and progress

class SimAdjManagerSetUpTest : public SimAdjManagerTest {
 protected:
  void SetUp() override {
    link.host = &host;
    link.recycles = {&recycle};
    manager.SetCaseLink(&link);
  }
  FakeSolverHost host;
  FakeRecycle recycle{"R", 500, 1, nullptr};
  FakeCaseLink link;
};

TEST_F(SimAdjManagerSetUpTest, AttachesTheUsableAdjustsAndRecycles) {
  Add("A");
  FakeAdjust* b = Add("B");
  Add("C");
  b->ignored = true;
  manager.SetIterationCounter(0, 5.0);
  manager.SetUpSimultaneousSolution();
  ASSERT_NE(host.attached, nullptr);
  EXPECT_TRUE(manager.Solving());
  EXPECT_TRUE(manager.Running());
  EXPECT_EQ(manager.ActiveIndices(), (std::vector<int>{0, 2}));
  EXPECT_EQ(host.attached->AdjustSolution().adjusts.size(), 2u);
  EXPECT_EQ(host.attached->Recycles().size(), 1u);
  EXPECT_EQ(manager.IterationCounter(0), 0.0);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 530, 1)), kEmpty);  // not active
}

TEST_F(SimAdjManagerSetUpTest, OneAdjustIsIncompleteAndSetsNothingUp) {
  Add("A");
  manager.SetUpSimultaneousSolution();
  EXPECT_EQ(host.attached, nullptr);
  EXPECT_EQ(manager.StatusCode(), kSAMIncomplete);
  EXPECT_EQ(manager.StatusEntries().at(0).message.str(), "SAMIncomplete");
}

TEST_F(SimAdjManagerSetUpTest, ResidualOfAnAdjustIgnoredAtSetUpIsEmpty) {
  FakeAdjust* a = Add("A");
  FakeAdjust* b = Add("B");
  Add("C");
  b->ignored = true;
  manager.SetUpSimultaneousSolution();
  b->ignored = false;
  manager.AppendHistory(0, {2.0, 5.0, 1.0});
  manager.AppendHistory(1, {3.0, 6.0, 1.0});
  manager.SelectForDisplay(0, true);
  manager.SelectForDisplay(1, true);
  // Point 0 of selected adjust k (second index).
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 532, 0, 0)), 2.0);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 534, 0, 0)), 4.0);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 533, 0, 1)), 6.0);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 534, 0, 1)), kEmpty);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 532, 0, 2)), kEmpty);
  EXPECT_EQ(manager.Value(VarDescription(kVarExtraData, 531, 3)), 4.0);
  (void)a;
}

TEST_F(SimAdjManagerSetUpTest, SolutionSetUpByTheManagerConverges) {
  FakeAdjust* a = Add("A", 1.0, 11.0);
  FakeAdjust* b = Add("B", 1.0, 7.0);
  host.pass = [&] {
    a->target_variable = a->value * a->value + b->value;
    b->target_variable = a->value + b->value * b->value;
  };
  host.pass();
  manager.SetUpSimultaneousSolution();
  ASSERT_NE(host.attached, nullptr);
  recycle.steps = 1;  // converged recycle
  EXPECT_TRUE(host.attached->Solve());
  EXPECT_EQ(manager.StatusCode(), kSAMSolverOK);
  EXPECT_EQ(manager.StatusEntries().at(0).message.str(), "SAMSolverOK");
  EXPECT_FALSE(manager.Solving());
  EXPECT_NEAR(a->value, 3.0, 1e-4);
  EXPECT_NEAR(b->value, 2.0, 1e-4);
}

struct ColumnCase {
  const char* name;
  int column;
  bool accepted;
  const char* label;
  const char* moniker;
  const char* format;
};

class SimAdjManagerColumnTest : public SimAdjManagerTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(SimAdjManagerColumnTest, ProgressMatrixWithTwoSelected) {
  const ColumnCase& c = GetParam();
  Add("A");
  Add("B");
  Add("C");
  manager.SelectForDisplay(0, true);
  manager.SelectForDisplay(2, true);
  SimAdjColumnInfo column;
  column.column = c.column;
  MessageInfo info;
  info.kind = SimAdjManager::kGenMessageDisplayKind;
  info.text = "DisplayAdjustInfo";
  info.data = &column;
  EXPECT_EQ(manager.GenMessage(info), c.accepted);
  if (!c.accepted) return;
  EXPECT_EQ(column.label.str(), c.label);
  EXPECT_EQ(column.moniker.str(), c.moniker);
  EXPECT_EQ(column.number_format.str(), c.format);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SimAdjManagerColumnTest,
    ::testing::Values(ColumnCase{"Iter", 0, true, "Iter", ":ExtraData.531.[]", "%4.0f"},
                      ColumnCase{"FirstAdjusted", 1, true, "Adjusted Value", ":ExtraData.532.[].0", "%8.4f"},
                      ColumnCase{"FirstTarget", 2, true, "Target Value", ":ExtraData.533.[].0", "%8.4f"},
                      ColumnCase{"SecondResidual", 6, true, "Residual", ":ExtraData.534.[].1", "%8.4f"},
                      ColumnCase{"PastTheEndRefused", 7, false, "", "", ""},
                      ColumnCase{"NegativeRefused", -1, false, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

// ---------------------------------------------------------------- store and recall

std::vector<std::uint8_t> Stored(const SimAdjManager& manager) {
  BinaryFile file;
  EXPECT_TRUE(file.Create());
  EXPECT_TRUE(manager.StoreClassData(file, nullptr));
  return file.TakeBytes();
}

TEST(SimAdjManagerRecallTest, SettingsComeBackAndTheFixUpResets) {
  SimAdjManager original;
  original.Specify(VarDescription(kVarEnum, 500), 2.0);
  original.Specify(VarDescription(kVarEnum, 501), 1.0);
  original.Specify(VarDescription(kVarExtraData, 538), 3.0);
  original.Specify(VarDescription(kVarExtraData, 539), 1e-5);
  original.Specify(VarDescription(kVarExtraData, 540), 0.02);
  original.Specify(VarDescription(kVarExtraData, 541), 40.0);
  original.SetSolving(true);
  original.SetStatusCode(kSAMInStep);
  const std::vector<std::uint8_t> bytes = Stored(original);
  // 3 doubles, 3 flag bytes, 6 whole numbers and two empty index lists: the layout readers rely on.
  EXPECT_EQ(bytes.size(), 3 * 8 + 3 + 6 * 4 + 4 + 4 + 4);

  SimAdjManager recalled;
  BinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(recalled.RecallClassData(file, nullptr)) << file.ErrorText();
  EXPECT_EQ(recalled.JacobianMode(), 2);
  EXPECT_EQ(recalled.ConvergenceMode(), 1);
  EXPECT_EQ(recalled.StepThreshold(), 3.0);
  EXPECT_EQ(recalled.Tolerance(), 1e-5);
  EXPECT_EQ(recalled.PerturbationFraction(), 0.02);
  EXPECT_EQ(recalled.MaxIterations(), 40);
  EXPECT_TRUE(recalled.Solving());
  EXPECT_TRUE(recalled.RecallFixUp());
  EXPECT_FALSE(recalled.Solving());
  EXPECT_TRUE(recalled.Running());
  EXPECT_EQ(recalled.StatusCode(), kSAMUnused);
}

struct BadRecallCase {
  const char* name;
  std::size_t keep;                // bytes of a good record kept
  std::vector<std::uint8_t> tail;  // appended after them
};

class SimAdjManagerBadRecallTest : public ::testing::TestWithParam<BadRecallCase> {};

TEST_P(SimAdjManagerBadRecallTest, RefusedWithAMessageKeepingWhatWasRead) {
  const BadRecallCase& c = GetParam();
  SimAdjManager original;
  original.Specify(VarDescription(kVarExtraData, 538), 4.0);
  std::vector<std::uint8_t> bytes = Stored(original);
  bytes.resize(c.keep);
  bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
  SimAdjManager recalled;
  BinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  EXPECT_FALSE(recalled.RecallClassData(file, nullptr));
  EXPECT_FALSE(file.ErrorText().empty());
  if (c.keep >= 16) {
    EXPECT_EQ(recalled.StepThreshold(), 4.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Records, SimAdjManagerBadRecallTest,
    ::testing::Values(BadRecallCase{"Empty", 0, {}}, BadRecallCase{"CutInTheFlags", 25, {}},
                      BadRecallCase{"NegativeCounterCount", 47, {0xff, 0xff, 0xff, 0xff}},
                      BadRecallCase{"HugeSelection", 51, {0xff, 0xff, 0xff, 0x0f}},
                      BadRecallCase{"AdjustsWithoutAnObjectManager", 59, {1, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing
