// The dynamic initialisation sweep of the main solver (InitVector): objects that wait for others are
// initialised by a later sweep, objects that cannot be initialised are listed and shown.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/questions.h"

namespace vexor {
namespace {

const ObjectTypeInfo kInitTestOpType({.name = "InitTestOpObject",
                                      .class_name = "InitTestOp",
                                      .parent = "UnitOpObject"});

// An operation with a state vector: its initialisation succeeds when `ready` says so.
class InitTestOp : public FlowSheetObject, public DynamicInitObject {
 public:
  explicit InitTestOp(FlowSheet* flowsheet) : FlowSheetObject(flowsheet, kInitTestOpType) {}
  bool InitVector() override {
    ++calls;
    return !ready || ready();
  }
  bool IsIgnored() const override { return ignored; }
  std::function<bool()> ready;
  int calls = 0;
  bool ignored = false;
};

class FlowSheetSolverInitVectorTest : public ::testing::Test {
 protected:
  FlowSheetSolverInitVectorTest() : main_(CreateMainFlowSheet(case_)) { ClearViewRequests(); }
  ~FlowSheetSolverInitVectorTest() override { main_.reset(); }

  InitTestOp* Add(const std::string& name) {
    auto op = std::make_unique<InitTestOp>(main_.get());
    op->SetName(Text(name));
    return static_cast<InitTestOp*>(main_->AddFlowObject(std::move(op)));
  }
  FlowSheetSolver& Solver() { return *main_->GetSolver(); }
  DynamicFlowSheetSolver& Dyn() { return *Solver().GetOwnDynamicSolver(); }
  bool InitDynErrorShown() const {
    for (const ViewRequest& request : ViewRequests()) {
      if (request.view_name == Text("InitDynError")) return true;
    }
    return false;
  }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
};

TEST_F(FlowSheetSolverInitVectorTest, ObjectWaitingForAnotherIsInitialisedByTheNextSweep) {
  InitTestOp* downstream = Add("Downstream");
  InitTestOp* upstream = Add("Upstream");
  downstream->ready = [&] { return Solver().DynInitialised(upstream); };
  Dyn().SetDynamicMode(true);
  EXPECT_TRUE(Solver().InitVector());
  EXPECT_EQ(downstream->calls, 2);
  EXPECT_EQ(upstream->calls, 1) << "an initialised object is not asked again";
  EXPECT_TRUE(Solver().DynInitialised(downstream));
  EXPECT_TRUE(Dyn().FailedInitObjects().empty());
  EXPECT_FALSE(InitDynErrorShown());
}

struct FailureCase {
  const char* name;
  int failing;   // objects that never initialise
  bool ignored;  // one more failing object, switched off
  bool view_shown;
};

class InitVectorFailureTest : public FlowSheetSolverInitVectorTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InitVectorFailureTest, UninitialisedObjectsAreListedAndMoreThanOneShown) {
  const FailureCase& c = GetParam();
  Add("Fine");
  std::vector<InitTestOp*> failing;
  for (int i = 0; i < c.failing; ++i) {
    failing.push_back(Add("Stuck" + std::to_string(i)));
    failing.back()->ready = [] { return false; };
  }
  InitTestOp* off = nullptr;
  if (c.ignored) {
    off = Add("Off");
    off->ready = [] { return false; };
    off->ignored = true;
  }
  Dyn().SetDynamicMode(true);
  EXPECT_FALSE(Solver().InitVector()) << "no integration starts with objects left uninitialised";
  ASSERT_EQ(Dyn().FailedInitObjects().size(), failing.size());
  for (std::size_t i = 0; i < failing.size(); ++i) {
    EXPECT_EQ(Dyn().FailedInitObjects()[i], failing[i]);
    // The first sweep made progress ("Fine"), so the stuck ones are asked again once; the second sweep
    // made none and ends the initialisation.
    EXPECT_EQ(failing[i]->calls, 2);
  }
  if (off != nullptr) {
    EXPECT_EQ(off->calls, 0);
  }
  EXPECT_EQ(InitDynErrorShown(), c.view_shown);
  EXPECT_EQ(Solver().InitDynErrorViewOpen(), c.view_shown);
  // Closing the view empties the list.
  EXPECT_TRUE(Solver().ViewNotification(1, Text("InitDynError")));
  EXPECT_TRUE(Dyn().FailedInitObjects().empty());
  EXPECT_FALSE(Solver().InitDynErrorViewOpen());
}

INSTANTIATE_TEST_SUITE_P(Sweeps, InitVectorFailureTest,
                         ::testing::Values(FailureCase{"OneStuck", 1, false, false},
                                           FailureCase{"TwoStuck", 2, false, true},
                                           FailureCase{"OneStuckOneIgnored", 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetSolverInitVectorTest, SteadyStateInitialisesNothing) {
  InitTestOp* op = Add("Op");
  EXPECT_FALSE(Solver().InitVector());
  EXPECT_EQ(op->calls, 0);
}

}  // namespace
}  // namespace vexor
