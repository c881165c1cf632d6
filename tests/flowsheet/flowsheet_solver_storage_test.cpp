// The solver's stored record: its marks and its references to its case and to its own dynamic solver come
// back through a store and recall of the objects that hold it; a damaged record leaves nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"

namespace vexor {
namespace {

struct StoredMarks {
  const char* name;
  bool holding;
  bool active;
  int open_mode;
  bool holding_after_recall;
};

// A case's main solver and its dynamic solver held by an object manager of the case, stored and recalled
// into a second case.
class SolverStoreFixture : public ::testing::Test {
 protected:
  SolverStoreFixture() {
    solver_.SetName("Main_Solver");
    case_.SetMainSolver(&solver_);
    root_.AddObject(&solver_);
    root_.AddObject(solver_.GetOwnDynamicSolver());
  }
  ~SolverStoreFixture() override { FlowSheetSolver::SessionSwitches().open_mode = 0; }

  std::vector<std::uint8_t> Store() {
    BinaryFile file;
    EXPECT_TRUE(file.Create());
    EXPECT_TRUE(root_.StoreObjects(file)) << file.ErrorText();
    return file.Bytes();
  }
  bool Recall(const std::vector<std::uint8_t>& bytes) {
    BinaryFile file;
    if (!file.OpenBytes(bytes)) return false;
    return back_root_.RecallObjects(file);
  }
  FlowSheetSolver* Recalled() const {
    return dynamic_cast<FlowSheetSolver*>(back_root_.FindObjectOfType(&FlowSheetSolver::Type()));
  }

  SimulationCase case_;
  FlowSheetSolver solver_{&case_};
  ObjectManager root_{&case_};
  SimulationCase back_case_;
  ObjectManager back_root_{&back_case_};
};

class FlowSheetSolverStorageTest : public SolverStoreFixture,
                                   public ::testing::WithParamInterface<StoredMarks> {};

TEST_P(FlowSheetSolverStorageTest, MarksAndReferencesComeBack) {
  const StoredMarks& c = GetParam();
  solver_.Holding(c.holding);
  solver_.SetActiveFlag(c.active);
  const std::vector<std::uint8_t> bytes = Store();
  FlowSheetSolver::SessionSwitches().open_mode = c.open_mode;
  ASSERT_TRUE(Recall(bytes));
  FlowSheetSolver* recalled = Recalled();
  ASSERT_NE(recalled, nullptr);
  EXPECT_EQ(recalled->GetName(), Text("Main_Solver"));
  EXPECT_EQ(recalled->Holding(), c.holding_after_recall);
  EXPECT_EQ(recalled->IsActive(), c.active);
  EXPECT_FALSE(recalled->Forgetting());
  // The case outside the stored objects is the one recalled into; the solver is one of its solvers.
  EXPECT_EQ(recalled->Case(), &back_case_);
  const auto& solvers = back_case_.Solvers();
  EXPECT_NE(std::find(solvers.begin(), solvers.end(), recalled), solvers.end());
  // The own dynamic solver is the recalled one, kept by the object manager that recalled it.
  auto* dyn =
      dynamic_cast<DynamicFlowSheetSolver*>(back_root_.FindObjectOfType(&DynamicFlowSheetSolver::Type()));
  ASSERT_NE(dyn, nullptr);
  EXPECT_EQ(recalled->GetOwnDynamicSolver(), dyn);
  EXPECT_EQ(recalled->CreateOwnDynamicSolver(), dyn) << "no second dynamic solver is made";
}

INSTANTIATE_TEST_SUITE_P(Records, FlowSheetSolverStorageTest,
                         ::testing::Values(StoredMarks{"HeldAndActive", true, true, 0, true},
                                           StoredMarks{"IdleInactive", false, false, 0, false},
                                           StoredMarks{"OpenedOnHold", false, true, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class FlowSheetSolverStorageDamageTest : public SolverStoreFixture {};

TEST_F(FlowSheetSolverStorageDamageTest, DynamicSolverDeletedBeforeTheSolverIsForgotten) {
  ASSERT_TRUE(Recall(Store()));
  FlowSheetSolver* recalled = Recalled();
  ASSERT_NE(recalled, nullptr);
  Viewable* dyn = back_root_.FindObjectOfType(&DynamicFlowSheetSolver::Type());
  ASSERT_NE(dyn, nullptr);
  ASSERT_TRUE(back_root_.DestroyHeldObject(*dyn));
  EXPECT_EQ(recalled->GetOwnDynamicSolver(), nullptr);
}

TEST_F(FlowSheetSolverStorageDamageTest, EveryCutOfTheFileIsRefusedAndLeavesNothing) {
  const std::vector<std::uint8_t> bytes = Store();
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(Recall(cut)) << "cut at " << size;
    EXPECT_EQ(back_root_.ObjectCount(), 0U) << "cut at " << size;
    EXPECT_TRUE(back_case_.Solvers().empty()) << "cut at " << size;
  }
}

}  // namespace
}  // namespace vexor
