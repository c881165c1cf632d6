#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/revision_branches.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_filters.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_list.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"

namespace vexor::testing {
namespace {

class StoredOp : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

FactoryTypeInfo MakeStoredType(const char* name, const char* parent) {
  return FactoryTypeInfo({.name = name,
                          .class_name = "StoredOp",
                          .parent = parent,
                          .supports = {"FlowsheetEnabledType"},
                          .factory_type = true,
                          .create = &CreateWithOwner<StoredOp>,
                          .create_for_recall = &CreateForRecall<StoredOp>});
}

const FactoryTypeInfo kStoredPump = MakeStoredType("FsStoreTestPumpObject", "PumpOpObject");
const FactoryTypeInfo kStoredValve = MakeStoredType("FsStoreTestValveObject", "ValveOpObject");
const FactoryTypeInfo kStoredStream = MakeStoredType("FsStoreTestStreamObject", "MaterialStreamObject");

// Records the topology notices of a flowsheet.
class NoticeRecorder : public TopologyMonitor {
 public:
  void NotifyAddedObject(Viewable* object) override { added.push_back(object); }
  void NotifyRemovedObject(Viewable* object) override { removed.push_back(object); }
  std::vector<Viewable*> added;
  std::vector<Viewable*> removed;
};

std::vector<std::string> Names(const FlowSheet& fs) {
  std::vector<std::string> names;
  for (const FlowSheetObject* object : fs.GetFlowObjectColn()) names.push_back(object->GetName().str());
  return names;
}

// A case with its main flowsheet held by the case's object manager, stored whole and recalled into a second
// case.
class FlowSheetStoreTest : public ::testing::Test {
 protected:
  // The engine's revision branches, as the session allocates them when it starts.
  static void SetUpTestSuite() { AllocateRevisionBranches(); }
  void SetUp() override { main_ = static_cast<FlowSheet*>(root_.AdoptObject(CreateMainFlowSheet(case_))); }

  FlowSheetObject* Create(const ObjectTypeInfo& type, const char* name) {
    return main_->CreateNewFlowObject(&type, name);
  }

  std::vector<std::uint8_t> Store(ObjectManager& manager) {
    BinaryFile file;
    EXPECT_TRUE(file.Create());
    EXPECT_TRUE(manager.StoreObjects(file)) << file.ErrorText();
    return file.Bytes();
  }

  // Recalls `bytes` into the second case; the recalled main flowsheet, or null.
  FlowSheet* Recall(const std::vector<std::uint8_t>& bytes) {
    BinaryFile file;
    EXPECT_TRUE(file.OpenBytes(bytes));
    if (!back_root_.RecallObjects(file)) {
      error_ = file.ErrorText();
      return nullptr;
    }
    return dynamic_cast<FlowSheet*>(back_root_.FindObjectOfType(&FlowSheet::Type()));
  }

  SimulationCase case_;
  ObjectManager root_{&case_};
  FlowSheet* main_ = nullptr;
  SimulationCase back_case_;
  ObjectManager back_root_{&back_case_};
  std::string error_;
};

TEST_F(FlowSheetStoreTest, TheFlowsheetAnswersItselfAsObjectManagerAndHoldsItsMembers) {
  FlowSheetObject* pump = Create(kStoredPump, "P-100");
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(main_->ObjectManagerPtr(), main_);
  EXPECT_TRUE(main_->OwnsObject(pump));
  EXPECT_EQ(pump->GetObjectManager(), main_);
  ASSERT_NE(main_->ObjectCollection(), nullptr);
  EXPECT_TRUE(main_->ObjectCollection()->Contains(pump));
  // Deleted through its holder, the member leaves the flowsheet, its manager and its collection.
  ASSERT_NE(pump->GetHolder(), nullptr);
  EXPECT_TRUE(pump->GetHolder()->DestroyHeldObject(*pump));
  EXPECT_TRUE(main_->GetFlowObjectColn().empty());
  EXPECT_EQ(main_->ObjectCount(), 1U + 1U + 17U + 11U);  // the solver, the collection and the filters
  EXPECT_EQ(main_->ObjectCollection()->Count(), 0);
  std::unique_ptr<FlowSheetObject> valve = main_->RemoveFlowObject(Create(kStoredValve, "VLV-100"));
  ASSERT_NE(valve, nullptr);
  EXPECT_FALSE(main_->HoldsObject(valve.get()));
  EXPECT_EQ(main_->ObjectCollection()->Count(), 0);
}

TEST_F(FlowSheetStoreTest, MembersJoiningAndLeavingAreBroadcast) {
  NoticeRecorder monitor;
  ASSERT_TRUE(main_->AddTopologyMonitor(&monitor));
  FlowSheetObject* pump = Create(kStoredPump, "P-100");
  ASSERT_NE(pump, nullptr);
  EXPECT_EQ(monitor.added, (std::vector<Viewable*>{pump}));
  std::unique_ptr<FlowSheetObject> taken = main_->RemoveFlowObject(pump);
  EXPECT_EQ(monitor.removed, (std::vector<Viewable*>{pump}));
  main_->RemoveTopologyMonitor(&monitor);
}

TEST_F(FlowSheetStoreTest, RoundTripKeepsMembersRecordsSettingsAndFilters) {
  FlowSheetObject* pump = Create(kStoredPump, "P-100");
  Create(kStoredStream, "Feed");
  Create(kStoredValve, "VLV-100");
  ASSERT_NE(pump, nullptr);
  pump->SetNote("Spare pump; check seals");
  pump->SetDynInitialized(true);
  pump->SetColumnStatus(true);
  main_->SetLocalSolve(true);
  main_->SetStatusListOption(3);
  main_->SetWithOilStreams(true);
  main_->VariableFilters()[1]->Add(pump);
  main_->GetSolver()->Holding(true);

  const std::vector<std::uint8_t> bytes = Store(root_);
  FlowSheet* back = Recall(bytes);
  ASSERT_NE(back, nullptr) << error_;

  EXPECT_EQ(back->GetName(), "Main");
  EXPECT_EQ(Names(*back), (std::vector<std::string>{"P-100", "Feed", "VLV-100"}));
  const FlowSheetObject* pump_back = back->FindFlowObj(&kStoredPump, "P-100", false);
  ASSERT_NE(pump_back, nullptr);
  EXPECT_EQ(pump_back->GetFlowSheet(), back);
  EXPECT_EQ(pump_back->GetObjectManager(), back);
  EXPECT_EQ(pump_back->GetNote(), "Spare pump; check seals");
  EXPECT_TRUE(pump_back->DynInitialized());
  EXPECT_TRUE(pump_back->ColumnStatus());
  EXPECT_FALSE(pump_back->PfDynInitialized());
  EXPECT_EQ(back->ObjectCollection()->Count(), 3);
  EXPECT_TRUE(back->LocalSolve());
  EXPECT_EQ(back->StatusListOption(), 3);
  EXPECT_TRUE(back->WithOilStreams());
  EXPECT_EQ(back->PersistedInt(), 1);

  // Filters: the same kinds in the same order, with the picked objects.
  ASSERT_EQ(back->DocumentFilters().size(), main_->DocumentFilters().size());
  for (std::size_t i = 0; i < back->DocumentFilters().size(); ++i) {
    EXPECT_EQ(back->DocumentFilters()[i]->FilterType(), main_->DocumentFilters()[i]->FilterType()) << i;
  }
  ASSERT_EQ(back->VariableFilters().size(), 11U);
  EXPECT_EQ(back->VariableFilters()[1]->GetName(), "Temperature");
  ASSERT_EQ(back->VariableFilters()[1]->Entries().size(), 1U);
  EXPECT_EQ(back->VariableFilters()[1]->Entries()[0], pump_back);

  // A solver of its own, named after the flowsheet, made the second case's main and active solver.
  ASSERT_NE(back->GetSolver(), nullptr);
  EXPECT_EQ(back->GetSolver()->GetName(), "Main_Solver");
  EXPECT_TRUE(back->HoldsObject(back->GetSolver()));
  EXPECT_TRUE(back->GetSolver()->Holding());
  EXPECT_EQ(pump_back->Solver(), back->GetSolver());
  EXPECT_EQ(back_case_.MainSolver(), back->GetSolver());
  EXPECT_EQ(back_case_.ActiveSolver(), back->GetSolver());
  EXPECT_TRUE(back_case_.IsFPO(back));
  EXPECT_EQ(back->CalcLevel(), FlowSheet::kDefaultCalcLevel);
  // Listed once among the second case's flowsheets, also when the case lists it again itself.
  EXPECT_EQ(back_case_.FlowSheets(), std::vector<FlowSheet*>{back});
  back_case_.AddFlowSheetToList(back);
  EXPECT_EQ(back_case_.FlowSheets(), std::vector<FlowSheet*>{back});

  // Stored again, the recalled case gives the same bytes.
  EXPECT_EQ(Store(back_root_), bytes);
}

TEST_F(FlowSheetStoreTest, AReadThatSkipsTheCaseBookkeepingLeavesTheFlowsheetUnlisted) {
  Create(kStoredPump, "P-100");
  const std::vector<std::uint8_t> bytes = Store(root_);
  BinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  file.SetSkipFlag(true);
  ASSERT_TRUE(back_root_.RecallObjects(file)) << file.ErrorText();
  auto* back = dynamic_cast<FlowSheet*>(back_root_.FindObjectOfType(&FlowSheet::Type()));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back_case_.FlowSheets().empty());
}

TEST_F(FlowSheetStoreTest, ALockedFlowsheetStaysLockedAndUnlocksWithItsPassword) {
  ASSERT_TRUE(main_->Lock("Sesame-42"));
  FlowSheet* back = Recall(Store(root_));
  ASSERT_NE(back, nullptr) << error_;
  EXPECT_TRUE(back->IsLocked());
  EXPECT_EQ(back->LockDigest(), main_->LockDigest());
  EXPECT_EQ(back->LockDigest().str().find("Sesame"), std::string::npos);
  EXPECT_FALSE(back->AllowCreateDelete(&kStoredPump));
  EXPECT_FALSE(back->Unlock("sesame-42"));
  EXPECT_TRUE(back->IsLocked());
  EXPECT_TRUE(back->Unlock("Sesame-42"));
  EXPECT_FALSE(back->IsLocked());
}

TEST_F(FlowSheetStoreTest, AnEmptyFlowsheetRoundTrips) {
  FlowSheet* back = Recall(Store(root_));
  ASSERT_NE(back, nullptr) << error_;
  EXPECT_TRUE(back->GetFlowObjectColn().empty());
  EXPECT_EQ(back->DocumentFilters().size(), 17U);
  EXPECT_FALSE(back->IsLocked());
  // The recalled flowsheet creates objects as a new one does.
  EXPECT_NE(back->CreateNewFlowObject(&kStoredPump, "P-100"), nullptr);
  EXPECT_EQ(back->FindFlowObj(&kStoredPump, "P-100", false)->GetFlowSheet(), back);
}

// Every cut of a stored case is refused with a message, and the second case keeps nothing of it.
TEST_F(FlowSheetStoreTest, ATruncatedStoreIsRefusedWhole) {
  Create(kStoredPump, "P-100");
  Create(kStoredStream, "Feed");
  main_->Lock("pw");
  const std::vector<std::uint8_t> bytes = Store(root_);
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    BinaryFile file;
    ASSERT_TRUE(file.OpenBytes(part));
    EXPECT_FALSE(back_root_.RecallObjects(file)) << cut;
    EXPECT_FALSE(file.ErrorText().empty()) << cut;
    EXPECT_EQ(back_root_.ObjectCount(), 0U) << cut;
    EXPECT_EQ(back_case_.MainSolver(), nullptr) << cut;
  }
}

// ---------------------------------------------------------------- the reaction block of the object record

struct ReactionCase {
  const char* name;
  int reactions;
  int components;
  int reaction_capacity;
  int component_capacity;
};

class FlowSheetObjectReactionStoreTest : public FlowSheetStoreTest,
                                         public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(FlowSheetObjectReactionStoreTest, TheReactionBlockRoundTrips) {
  const ReactionCase& c = GetParam();
  FlowSheetObject* pump = Create(kStoredPump, "R-100");
  ASSERT_NE(pump, nullptr);
  FlowSheetObjectReactions& r = pump->Reactions();
  r.count = c.reactions;
  r.component_count = c.components;
  r.AllocateReactionArrays(c.reactions);
  r.AllocateComponentArrays(c.components);
  for (int i = 0; i < c.reactions; ++i) {
    r.extents[i] = 0.5 + i;
    r.percent_conversions[i] = 10.0 * i;
    r.equilibrium_constants[i] = 1e-3 * (i + 1);
    r.estimated_extents[i] = -1.0 - i;
    r.actual_extents[i] = 0.25 * i;
  }
  for (int k = 0; k < c.components; ++k) {
    r.inflows[k] = 100.0 + k;
    r.total_rates[k] = -2.0 * k;
    r.outflows[k] = 98.0 + k;
    r.gibbs_free_energies[k] = -1000.0 * k;
  }
  r.stored_real = 3.5;
  r.stored_int = 7;
  r.last_adiabatic_temperature = 412.25;

  FlowSheet* back = Recall(Store(root_));
  ASSERT_NE(back, nullptr) << error_;
  FlowSheetObject* again = back->FindFlowObj(&kStoredPump, "R-100", false);
  ASSERT_NE(again, nullptr);
  const FlowSheetObjectReactions& b = again->Reactions();
  EXPECT_EQ(b.count, c.reactions);
  EXPECT_EQ(b.previous_count, c.reactions);
  EXPECT_EQ(b.component_count, c.components);
  EXPECT_EQ(b.stored_real, 3.5);
  EXPECT_EQ(b.stored_int, 7);
  EXPECT_EQ(b.last_adiabatic_temperature, 412.25);
  if (c.reactions > 0) {
    EXPECT_EQ(b.reaction_capacity, c.reaction_capacity);
    ASSERT_EQ(static_cast<int>(b.extents.size()), c.reaction_capacity);
    for (int i = 0; i < c.reactions; ++i) {
      EXPECT_EQ(b.extents[i], r.extents[i]);
      EXPECT_EQ(b.percent_conversions[i], r.percent_conversions[i]);
      EXPECT_EQ(b.equilibrium_constants[i], r.equilibrium_constants[i]);
      EXPECT_EQ(b.estimated_extents[i], r.estimated_extents[i]);
      EXPECT_EQ(b.actual_extents[i], r.actual_extents[i]);
    }
    // Entries past the count are empty.
    EXPECT_EQ(b.extents[c.reaction_capacity - 1], kEmpty);
    EXPECT_EQ(b.component_capacity, c.component_capacity);
    for (int k = 0; k < c.components; ++k) {
      EXPECT_EQ(b.inflows[k], r.inflows[k]);
      EXPECT_EQ(b.total_rates[k], r.total_rates[k]);
      EXPECT_EQ(b.outflows[k], r.outflows[k]);
      EXPECT_EQ(b.gibbs_free_energies[k], r.gibbs_free_energies[k]);
    }
  } else {
    EXPECT_TRUE(b.extents.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, FlowSheetObjectReactionStoreTest,
                         ::testing::Values(ReactionCase{"NoReactions", 0, 0, 0, 0},
                                           ReactionCase{"NoReactionsWithComponents", 0, 5, 0, 0},
                                           ReactionCase{"ThreeReactionsTwoComponents", 3, 2, 8, 8},
                                           ReactionCase{"EightReactionsGrowToSixteen", 8, 8, 16, 16},
                                           ReactionCase{"ReactionsWithoutComponents", 2, 0, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor::testing
