// The stored form of one process variable: the status byte, values-only records, the recalled-status
// rules, unit conversions and the refusal of damaged records.

#include <gtest/gtest.h>

#include "core/process_variable.h"
#include "core/solvable_test_objects.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"
#include "framework/trace.h"
#include "persist_test_objects.h"

namespace vexor::testing {
namespace {

struct StatusByteCase {
  const char* name;
  CalcStatus status;
  std::uint8_t byte;
};

class StatusByteTest : public ::testing::TestWithParam<StatusByteCase> {};

CalcStatus Status(std::uint8_t default_value, std::uint8_t specified, std::uint8_t known, std::uint8_t fresh,
                  std::uint8_t initialised, std::uint8_t integrated, std::uint8_t ss_spec,
                  std::uint8_t dynamic_only, std::uint8_t inconsistent) {
  CalcStatus s;
  s.default_value = default_value;
  s.specified = specified;
  s.known = known;
  s.fresh = fresh;
  s.initialised = initialised;
  s.integrated = integrated;
  s.ss_spec = ss_spec;
  s.dynamic_only = dynamic_only;
  s.inconsistent = inconsistent;
  return s;
}

TEST_P(StatusByteTest, FieldsMapToTheirBits) {
  const StatusByteCase& c = GetParam();
  EXPECT_EQ(ProcessVariable::PackStatus(c.status), c.byte);
  CalcStatus back;
  ProcessVariable::UnpackStatus(c.byte, back);
  EXPECT_EQ(back.default_value, c.status.default_value != 0 ? 1 : 0);
  EXPECT_EQ(back.specified, c.status.specified != 0 ? 1 : 0);
  EXPECT_EQ(back.known, c.status.known != 0 ? 1 : 0);
  EXPECT_EQ(back.fresh, c.status.fresh != 0 ? 1 : 0);
  EXPECT_EQ(back.integrated, c.status.integrated != 0 ? 1 : 0);
  EXPECT_EQ(back.ss_spec, c.status.ss_spec != 0 ? 1 : 0);
  EXPECT_EQ(back.dynamic_only, c.status.dynamic_only != 0 ? 1 : 0);
  EXPECT_EQ(back.initialised, 0);
  EXPECT_EQ(back.inconsistent, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StatusByteTest,
    ::testing::Values(StatusByteCase{"Nothing", Status(0, 0, 0, 0, 0, 0, 0, 0, 0), 0x00},
                      StatusByteCase{"SsSpec", Status(0, 0, 0, 0, 0, 0, 1, 0, 0), 0x01},
                      StatusByteCase{"Integrated", Status(0, 0, 0, 0, 0, 1, 0, 0, 0), 0x02},
                      StatusByteCase{"Fresh", Status(0, 0, 0, 1, 0, 0, 0, 0, 0), 0x04},
                      StatusByteCase{"Specified", Status(0, 1, 0, 0, 0, 0, 0, 0, 0), 0x08},
                      StatusByteCase{"SpecifiedTwoIsOne", Status(0, 2, 0, 0, 0, 0, 0, 0, 0), 0x08},
                      StatusByteCase{"Known", Status(0, 0, 1, 0, 0, 0, 0, 0, 0), 0x10},
                      StatusByteCase{"DynamicOnly", Status(0, 0, 0, 0, 0, 0, 0, 1, 0), 0x20},
                      StatusByteCase{"Default", Status(1, 0, 0, 0, 0, 0, 0, 0, 0), 0x40},
                      StatusByteCase{"InitialisedAndInconsistentAreNotStored",
                                     Status(0, 0, 0, 0, 1, 0, 0, 0, 1), 0x00},
                      StatusByteCase{"Everything", Status(3, 3, 3, 3, 3, 3, 3, 3, 3), 0x7F}),
    [](const auto& info) { return std::string(info.param.name); });

class ProcessVariableStoreTest : public CaseFixture {};

TEST_F(ProcessVariableStoreTest, ValuesOnlyRecordRestoresTheValueAndKeepsStatusAndCalculator) {
  TestStream* s = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  s->T().Specify(300.0);
  BinaryFile out;
  out.Create();
  out.SetValuesOnly(true);
  ASSERT_TRUE(s->T().Store(out, nullptr));  // no reference is written, so no object store is needed

  s->P().DeferredCalculate(5.0, op, true);
  BinaryFile in;
  in.OpenBytes(out.TakeBytes());
  in.SetValuesOnly(true);
  ASSERT_TRUE(s->P().Recall(in, nullptr)) << in.ErrorText();
  EXPECT_DOUBLE_EQ(s->P().DynValue(), 300.0);
  EXPECT_EQ(s->P().CalculatedBy(), op);
  EXPECT_FALSE(s->P().IsSpecified());
}

TEST_F(ProcessVariableStoreTest, RecordOfANewerRevisionIsRefused) {
  BinaryFile out;
  out.Create();
  ChunkHeader chunk;
  ASSERT_TRUE(chunk.Create(out, ProcessVariable::kStoreRevision + 1));
  ASSERT_TRUE(out.Write(1.0));
  ASSERT_TRUE(chunk.Close());
  TestStream* s = Stream("S");
  BinaryFile in;
  in.OpenBytes(out.TakeBytes());
  in.SetValuesOnly(true);
  EXPECT_FALSE(s->T().Recall(in, nullptr));
  EXPECT_FALSE(in.ErrorText().empty());
  EXPECT_TRUE(IsEmpty(s->T().DynValue()));
}

TEST_F(ProcessVariableStoreTest, ReferenceOutsideAnObjectStoreIsAnError) {
  TestStream* s = Stream("S");
  BinaryFile out;
  out.Create();
  EXPECT_FALSE(s->T().Store(out, nullptr));
  EXPECT_FALSE(out.ErrorText().empty());
}

TEST_F(ProcessVariableStoreTest, UnitFormsConvertAtTheEdges) {
  TestStream* s = Stream("S");  // ":Temperature.501": internal degrees C
  s->T().UnitSpecify(212.0, kUnitSetField);
  EXPECT_NEAR(s->T().DynValue(), 100.0, 1e-9);
  EXPECT_NEAR(s->T().UnitValue(kUnitSetField), 212.0, 1e-9);
  EXPECT_NEAR(s->T().ConvToOUnit(32.0, kUnitSetField), 0.0, 1e-9);
  s->T().UnitChangeValue(kEmpty, kUnitSetField);
  EXPECT_TRUE(IsEmpty(s->T().DynValue()));
  EXPECT_TRUE(IsEmpty(s->T().UnitValue(kUnitSetField)));
}

class DynamicStoreTest : public PersistFixture {};

TEST_F(DynamicStoreTest, VariableStoredInDynamicModeComesBackWithoutCalculator) {
  auto* a = Make<PersistStream>("A");
  auto* b = Make<PersistStream>("B");
  a->T().DeferredCalculate(7.0, b, true);
  solver_->GetOwnDynamicSolver()->SetDynamicMode(true);
  const std::vector<std::uint8_t> bytes = Store();
  solver_->GetOwnDynamicSolver()->SetDynamicMode(false);
  ASSERT_TRUE(Recall(bytes)) << recall_error_;
  auto* ra = Recalled<PersistStream>("A");
  EXPECT_DOUBLE_EQ(ra->T().DynValue(), 7.0);
  EXPECT_EQ(ra->T().CalculatedBy(), nullptr);
  EXPECT_TRUE(ra->T().IsKnown());
}

TEST_F(DynamicStoreTest, DualVariableKeepsBothChannels) {
  auto* a = Make<PersistStream>("A");
  auto* op = Make<PersistOp>("Op");
  auto* flash = Make<PersistOp>("Flash");
  solver_->SetCurrentOper(op);
  a->H().Calculate(a->H().GetVarDesc(), -10.0, kEmpty, kToleranceClassDefault, 0);
  solver_->SetCurrentOper(flash);
  a->H().CalculateFlashValue(-20.0);
  solver_->SetCurrentOper(nullptr);
  ASSERT_TRUE(Recall(Store())) << recall_error_;
  auto* ra = Recalled<PersistStream>("A");
  EXPECT_DOUBLE_EQ(ra->H().DynValue(), -10.0);
  EXPECT_DOUBLE_EQ(ra->H().Value2(), -20.0);
  EXPECT_EQ(ra->H().CalculatedBy(), Recalled<PersistOp>("Op"));
  EXPECT_EQ(ra->H().CalculatedBy2(), Recalled<PersistOp>("Flash"));
  EXPECT_EQ(ra->H().HowCalculated2().specified, 0);
  EXPECT_EQ(ra->H().HowCalculated2().known, 1);
}

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

struct TraceCase {
  const char* name;
  const char* calculator_parent;
  bool traced;
};

const ObjectTypeInfo& TraceType(const char* name, const char* parent) {
  static std::vector<std::unique_ptr<ObjectTypeInfo>> records;
  if (const ObjectTypeInfo* found = FindObjectType(name)) return *found;
  records.push_back(std::make_unique<ObjectTypeInfo>(
      ObjectTypeSetup{.name = name, .class_name = std::string(name) + "Class", .parent = parent}));
  return *records.back();
}

class CalcByTraceTest : public CaseFixture, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(CalcByTraceTest, FlowsheetCalculatorsAreReported) {
  const TraceCase& c = GetParam();
  const std::string type_name = std::string("TraceCalc") + c.name + "Object";
  TestObject* calculator = Object(TraceType(type_name.c_str(), c.calculator_parent), "Calc");
  TestStream* s = Stream("S");
  SetReportSolverErrorsInProductBuild(true);
  Solver().SetCurrentOper(calculator);
  s->T().Calculate(s->T().GetVarDesc(), 10.0, kEmpty, kToleranceClassDefault, 0);
  ClearShown();
  // The consistency test of a second calculation.
  s->T().Calculate(s->T().GetVarDesc(), 10.0, kEmpty, kToleranceClassDefault, 0);
  Solver().SetCurrentOper(nullptr);
  SetReportSolverErrorsInProductBuild(false);
  bool traced = false;
  for (const ShownItem& item : ShownItems()) {
    if (item.text == Text("SOLVER ERR - CalcBy Set To Flowsheet")) traced = true;
  }
  EXPECT_EQ(traced, c.traced);
}

INSTANTIATE_TEST_SUITE_P(Calculators, CalcByTraceTest,
                         ::testing::Values(TraceCase{"Operation", "UnitOpObject", false},
                                           TraceCase{"FlowSheet", "FlowShtObject", true},
                                           TraceCase{"ColumnFlowSheet", "ColumnFlowSheetObject", false},
                                           TraceCase{"Adjust", "AdjustObject", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessVariableStoreTest, FirstValueByAFlowsheetIsTracedWithItsNames) {
  TestObject* flowsheet = Object(TestFlowSheetType(), "Main");
  TestStream* s = Stream("Feed");
  SetReportSolverErrorsInProductBuild(true);
  ClearShown();
  Solver().SetCurrentOper(flowsheet);
  s->T().Calculate(s->T().GetVarDesc(), 10.0, kEmpty, kToleranceClassDefault, 0);
  Solver().SetCurrentOper(nullptr);
  SetReportSolverErrorsInProductBuild(false);
  const std::vector<ShownItem> shown = ShownItems();
  ASSERT_GE(shown.size(), 4U);
  EXPECT_EQ(shown[0].text, Text("SOLVER ERR - CalcBy Set To Flowsheet"));
  EXPECT_EQ(shown[2].text, Text("   - Owned By: Feed"));
  EXPECT_EQ(shown[3].text, Text("   - Calc By: Main"));
}

ProcessVariable* IndexedOfTestStream(SolvableObject* stream, int index) {
  auto* s = static_cast<TestStream*>(stream);
  return index == 0 ? &s->P() : index == 1 ? &s->T() : nullptr;
}
int RangeOfTestStream(SolvableObject* /*stream*/) { return 2; }

TEST_F(ProcessVariableStoreTest, IndexInStreamFindsTheVariableInItsStream) {
  TestStream* s = Stream("S");
  TestObject* op = Object(TestOpType(), "Op");
  EXPECT_EQ(s->T().IndexInStream(), -1);  // no stream answers yet
  ProcessVariable::SetStreamIndexHooks(&IndexedOfTestStream, &RangeOfTestStream);
  EXPECT_EQ(s->T().IndexInStream(), 1);
  EXPECT_EQ(s->P().IndexInStream(), 0);
  EXPECT_EQ(op->X().IndexInStream(), -1);  // not a stream
  ProcessVariable::SetStreamIndexHooks(nullptr, nullptr);
}

}  // namespace
}  // namespace vexor::testing
