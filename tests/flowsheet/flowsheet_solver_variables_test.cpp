// The solver's attached objects and names, the type of its consistency values, and the completion sound
// of a long solve.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/solvable_test_objects.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "flowsheet/solver_sound.h"
#include "framework/settings.h"
#include "framework/variable_types.h"

namespace vexor::testing {
namespace {

class FlowSheetSolverAttachmentTest : public CaseFixture {
 protected:
  DynamicFlowSheetSolver& Dyn() { return *Solver().GetOwnDynamicSolver(); }
};

TEST_F(FlowSheetSolverAttachmentTest, DynamicSolverIntegratorAndCaseAreAttachedBothWays) {
  EXPECT_EQ(Solver().AttachedObject(VarDescription(":DynamicSolver.300")), &Dyn());
  EXPECT_EQ(Solver().AttachedObject(VarDescription(":Integrator.300")), Dyn().Integrator());
  EXPECT_EQ(Solver().AttachedObject(VarDescription(":SimCase.300")), &case_);
  EXPECT_EQ(Solver().AttachedName(&Dyn()), Text("DynamicSolver.300"));
  EXPECT_EQ(Solver().AttachedName(Dyn().Integrator()), Text("Integrator.300"));
  EXPECT_NE(Solver().AttachedObject(VarDescription(":Integrator.301")), Dyn().Integrator())
      << "only number 300";
}

TEST_F(FlowSheetSolverAttachmentTest, ObjectsThatFailedDynamicInitialisationAreListed) {
  TestObject* first = Object(TestOpType(), "First");
  TestObject* second = Object(TestOpType(), "Second");
  Dyn().AddFailedInitObject(first);
  Dyn().AddFailedInitObject(second);
  DimInfo dims;
  Solver().Dimensions(VarDescription(":FlowSheetObject.300.[]"), dims);
  ASSERT_EQ(dims.NDims(), 1);
  EXPECT_EQ(dims.Size(0), 2);
  EXPECT_EQ(Solver().AttachedObject(VarDescription(":FlowSheetObject.300.0")), first);
  EXPECT_EQ(Solver().AttachedObject(VarDescription(":FlowSheetObject.300.1")), second);
  EXPECT_EQ(Solver().AttachedObject(VarDescription(":FlowSheetObject.300.2")), nullptr) << "past the end";
}

TEST_F(FlowSheetSolverAttachmentTest, ConsistencyValuesHaveTheTypeOfTheInconsistentVariable) {
  TestStream* stream = Stream("S");
  Solver().Inconsistency(VarDescription(":Temperature.501"), stream, nullptr, 300.0, &stream->T());
  EXPECT_EQ(Solver().GetEDVarType(VarDescription(kVarExtraData, 300)), kVarTemperature);
  EXPECT_EQ(Solver().GetEDVarType(VarDescription(kVarExtraData, 301)), kVarTemperature);
  EXPECT_EQ(Solver().AttachedObject(VarDescription(":SolvableObject.300")), stream);
}

// The completion sound: only a solve longer than "SolverAudiblationLatency" seconds, with "PlaySound" on,
// is announced; with "SolverSound" empty by the standard beep.
struct SoundCase {
  const char* name;
  double latency;
  int play;
  const char* file;
  bool beep;
  bool file_played;
};

class FlowSheetSolverSoundTest : public CaseFixture, public ::testing::WithParamInterface<SoundCase> {
 protected:
  ~FlowSheetSolverSoundTest() override {
    SetConfigData("SolverAudiblationLatency", 120, false);
    SetConfigData("PlaySound", 0, false);
    SetConfigString("SolverSound", "", false);
  }
};

class SlowOp : public TestObject {
 public:
  using TestObject::TestObject;
  void Execute() override { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }
};

TEST_P(FlowSheetSolverSoundTest, LongSolveIsAnnounced) {
  const SoundCase& c = GetParam();
  FlowSheetSolver::SetLogFileName(Text());
  SetConfigData("SolverAudiblationLatency", c.latency, false);
  SetConfigData("PlaySound", c.play, false);
  SetConfigString("SolverSound", c.file, false);
  ClearSoundRequests();
  Solver().PushCalculateStack(holder_.Make<SlowOp>(&case_, TestOpType(), "Slow"));
  Solve();
  const auto requests = SoundRequests();
  bool beep = false;
  bool file = false;
  for (const SoundRequest& request : requests) {
    if (request.file.IsEmpty() && request.beep == 1) beep = true;
    if (request.file == Text(c.file) && !request.file.IsEmpty()) file = true;
  }
  EXPECT_EQ(beep, c.beep);
  EXPECT_EQ(file, c.file_played);
  EXPECT_LE(requests.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Settings, FlowSheetSolverSoundTest,
                         ::testing::Values(SoundCase{"Beep", 0.001, 1, "", true, false},
                                           SoundCase{"SoundFile", 0.001, 1, "done.wav", false, true},
                                           SoundCase{"ShortSolve", 120.0, 1, "", false, false},
                                           SoundCase{"SoundOff", 0.001, 0, "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing
