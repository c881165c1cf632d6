#include "case/simulation_case_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"

namespace vexor {
namespace {

// A record holder stored at the case record's revision, and objects of every type the record refers to.
CaseRecord g_stored;
CaseRecord g_recalled;

class RecordProbe : public Viewable {
 public:
  RecordProbe(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) {}
  explicit RecordProbe(ObjectInstanceInfo& info) : Viewable(info) {}
};

bool StoreProbe(Viewable&, BinaryFile& file) { return WriteCaseRecord(file, g_stored); }
bool RecallProbe(Viewable&, BinaryFile& file) { return ReadCaseRecord(file, g_recalled); }

const ObjectTypeInfo kRecordProbeType({.name = "CaseRecordProbeObject",
                                       .class_name = "RecordProbe",
                                       .parent = "ViewableObject",
                                       .revision = kCaseRecordRevision,
                                       .create = &CreateWithOwner<RecordProbe>,
                                       .create_for_recall = &CreateForRecall<RecordProbe>,
                                       .store = &StoreProbe,
                                       .recall = &RecallProbe});
const ObjectTypeInfo kRecordTargetType({.name = "CaseRecordTargetObject",
                                        .class_name = "RecordTarget",
                                        .parent = "ViewableObject",
                                        .supports = {"FlowShtObject",
                                                     "UtilityListObject",
                                                     "OptimizerObject",
                                                     "BugReportManagerObject",
                                                     "TemplateInfoObject",
                                                     "DCSObject",
                                                     "FluidPkgMgrObject",
                                                     "DataBookObject",
                                                     "ProcessDataTableListObject",
                                                     "EventScheduleManagerObject",
                                                     "DataLoggerManagerObject",
                                                     "ControlManagerObject",
                                                     "VelgrinInterfaceObject",
                                                     "ComponentListObject",
                                                     "SimAdjMgrObject",
                                                     "VexorCorrelationManagerObject",
                                                     "VariableManagerObject",
                                                     "PropertyBalanceObject",
                                                     "NNManagerObject",
                                                     "DravomintUtilityManagerObject",
                                                     "PVTEnvironmentObject",
                                                     "RecycleWizardObject",
                                                     "OnlineConnectivityManagerObject"},
                                        .create = &CreateWithOwner<RecordProbe>,
                                        .create_for_recall = &CreateForRecall<RecordProbe>});

// The reference members of the record, in stored order, with a name for each.
struct RefField {
  const char* name;
  Viewable* CaseRecord::*member;
};
const RefField kRefFields[] = {
    {"main_flowsheet", &CaseRecord::main_flowsheet},
    {"utilities", &CaseRecord::utilities},
    {"optimizer", &CaseRecord::optimizer},
    {"bug_report_manager", &CaseRecord::bug_report_manager},
    {"template_info", &CaseRecord::template_info},
    {"dcs_link", &CaseRecord::dcs_link},
    {"basis_manager", &CaseRecord::basis_manager},
    {"active_flowsheet", &CaseRecord::active_flowsheet},
    {"data_book", &CaseRecord::data_book},
    {"data_tables", &CaseRecord::data_tables},
    {"event_scheduler", &CaseRecord::event_scheduler},
    {"data_logger_manager", &CaseRecord::data_logger_manager},
    {"control_manager", &CaseRecord::control_manager},
    {"cost_tool_interface", &CaseRecord::cost_tool_interface},
    {"master_component_list", &CaseRecord::master_component_list},
    {"sim_adj_manager", &CaseRecord::sim_adj_manager},
    {"attached_object", &CaseRecord::attached_object},
    {"correlation_manager", &CaseRecord::correlation_manager},
    {"variable_manager", &CaseRecord::variable_manager},
    {"notes_manager", &CaseRecord::notes_manager},
    {"special_function_manager", &CaseRecord::special_function_manager},
    {"access_control", &CaseRecord::access_control},
    {"snapshot_manager", &CaseRecord::snapshot_manager},
    {"property_balance", &CaseRecord::property_balance},
    {"nn_manager", &CaseRecord::nn_manager},
    {"thermo_utility_manager", &CaseRecord::thermo_utility_manager},
    {"pvt_environment", &CaseRecord::pvt_environment},
    {"recycle_wizard", &CaseRecord::recycle_wizard},
    {"online_manager", &CaseRecord::online_manager},
};

class SimulationCaseRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_stored = CaseRecord{};
    g_recalled = CaseRecord{};
    manager_.AdoptObject(std::make_unique<RecordProbe>(nullptr, kRecordProbeType))->SetName("probe");
    for (const RefField& f : kRefFields) {
      Viewable* target = manager_.AdoptObject(std::make_unique<RecordProbe>(nullptr, kRecordTargetType));
      target->SetName(f.name);
      g_stored.*f.member = target;
    }
  }

  // Stores the manager's objects and recalls them into another manager.
  bool RoundTrip(std::string* error = nullptr) {
    BinaryFile file;
    if (!file.Create() || !manager_.StoreObjects(file)) return false;
    BinaryFile in;
    in.OpenBytes(file.TakeBytes());
    bool ok = recalled_.RecallObjects(in);
    if (error != nullptr) *error = in.ErrorText();
    return ok;
  }

  ObjectManager manager_;
  ObjectManager recalled_;
};

TEST_F(SimulationCaseRecordTest, EveryFieldComesBackInOrder) {
  g_stored.save_count = 17;
  g_stored.dynamic_mode = 1;
  for (int i = 0; i < kCaseToleranceCount; ++i)
    g_stored.error_tolerances[static_cast<std::size_t>(i)] = 0.5 + i;
  g_stored.print_spec_refresh = 0;
  g_stored.pushed_nothing = 1;
  g_stored.reset_all_calculated_by = 1;
  g_stored.web_model_name = "model";
  g_stored.web_model_description = "a model of the plant";
  g_stored.web_model_server = "server";
  g_stored.web_model_project = "/project";
  std::string error;
  ASSERT_TRUE(RoundTrip(&error)) << error;

  EXPECT_EQ(g_recalled.save_count, 17);
  EXPECT_EQ(g_recalled.dynamic_mode, 1);
  EXPECT_EQ(g_recalled.error_tolerances, g_stored.error_tolerances);
  EXPECT_EQ(g_recalled.print_spec_refresh, 0);
  EXPECT_EQ(g_recalled.pushed_nothing, 1);
  EXPECT_EQ(g_recalled.reset_all_calculated_by, 1);
  EXPECT_EQ(g_recalled.web_model_name, "model");
  EXPECT_EQ(g_recalled.web_model_description, "a model of the plant");
  EXPECT_EQ(g_recalled.web_model_server, "server");
  EXPECT_EQ(g_recalled.web_model_project, "/project");
  for (const RefField& f : kRefFields) {
    SCOPED_TRACE(f.name);
    Viewable* got = g_recalled.*f.member;
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetName(), f.name);
    EXPECT_TRUE(recalled_.HoldsObject(got));
  }
}

TEST_F(SimulationCaseRecordTest, NullReferencesStayNull) {
  for (const RefField& f : kRefFields) g_stored.*f.member = nullptr;
  ASSERT_TRUE(RoundTrip());
  for (const RefField& f : kRefFields) EXPECT_EQ(g_recalled.*f.member, nullptr) << f.name;
}

TEST_F(SimulationCaseRecordTest, ReferenceToAnObjectOfAnotherTypeIsRefused) {
  g_stored.main_flowsheet = manager_.Objects().front();  // the probe: no flowsheet
  std::string error;
  EXPECT_FALSE(RoundTrip(&error));
  EXPECT_NE(error.find("FlowShtObject"), std::string::npos) << error;
  EXPECT_EQ(recalled_.ObjectCount(), 0U);
}

struct DamageCase {
  const char* name;
  void (*damage)(CaseRecord&);
  const char* reason;
};

class SimulationCaseRecordDamageTest : public SimulationCaseRecordTest,
                                       public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SimulationCaseRecordDamageTest, DamagedFieldIsRefused) {
  GetParam().damage(g_stored);
  std::string error;
  EXPECT_FALSE(RoundTrip(&error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimulationCaseRecordDamageTest,
    ::testing::Values(
        DamageCase{"DynamicFlagOfTwo", [](CaseRecord& r) { r.dynamic_mode = 2; }, "dynamic-mode"},
        DamageCase{"PushedNothingOf255", [](CaseRecord& r) { r.pushed_nothing = 255; }, "pushed-nothing"},
        DamageCase{"ToleranceNotANumber", [](CaseRecord& r) { r.error_tolerances[3] = std::nan(""); },
                   "tolerance 3"},
        DamageCase{"ToleranceInfinite",
                   [](CaseRecord& r) { r.error_tolerances[9] = std::numeric_limits<double>::infinity(); },
                   "tolerance 9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimulationCaseRecordGatherTest, CountedStoreClearsTheModifiedMarkAndUncountedKeepsIt) {
  SimulationCase sim_case;
  sim_case.SetDynamicFlag(true);
  BinaryFile counted;
  sim_case.HasBeenModified();
  CaseRecord record = GatherCaseRecord(sim_case, counted);
  EXPECT_FALSE(sim_case.IsModified());
  EXPECT_EQ(record.dynamic_mode, 1);
  EXPECT_EQ(record.error_tolerances, kDefaultCaseTolerances);
  EXPECT_EQ(record.print_spec_refresh, sim_case.KeepPrintSpecCurrent() ? 1 : 0);

  BinaryFile uncounted;
  uncounted.SetUncountedStore(true);
  sim_case.HasBeenModified();
  GatherCaseRecord(sim_case, uncounted);
  EXPECT_TRUE(sim_case.IsModified());
}

}  // namespace
}  // namespace vexor
