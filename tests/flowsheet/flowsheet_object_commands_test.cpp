#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/cspec_info.h"
#include "core/info_callback.h"
#include "core/object_inspector.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_object_services.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/questions.h"
#include "framework/trace.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor::testing {
namespace {

class CommandOp : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
  bool IsComplete() override { return complete_; }
  void SetComplete(bool on) { complete_ = on; }
  // Column-like objects report their state through "Attribute.500.1".
  double Value(const VarDescription& desc) override {
    if (desc.VariableIs("Attribute") && desc.Number() == 500 && desc.Offset(1) == 1) return attribute_;
    return FlowSheetObject::Value(desc);
  }
  void SetAttribute(double value) { attribute_ = value; }

 private:
  bool complete_ = true;
  double attribute_ = kEmpty;
};

// An operation that publishes its parameters through its own information callback.
class CallbackOp : public FlowSheetObject, public CInfoCallback {
 public:
  CallbackOp(Viewable* owner, const ObjectTypeInfo& type)
      : FlowSheetObject(owner, type), CInfoCallback(this) {}
  CInfoCallback* GetInfoCallback() override { return this; }
  bool InitFrom(CSpecInfo& spec) override { return FlowSheetObject::InitFrom(spec); }
  bool ConstructParams(CSpecInfo& spec) override { return FlowSheetObject::ConstructParams(spec); }
  bool PostImportCleanUp() override { return true; }
  bool PublishVariablesInGlobal(bool publish) override { return BasePublishVariablesInGlobal(publish); }
  bool NotifyVariableChanging(BoundDataVariable* /*variable*/) override { return true; }
};

// An operation that owns a sub-flowsheet, as template operations do.
class SubSheetOp : public FlowSheetObject {
 public:
  SubSheetOp(Viewable* owner, const ObjectTypeInfo& type) : FlowSheetObject(owner, type) {
    sub_ = std::make_unique<FlowSheet>(this, "SUB");
  }
  ~SubSheetOp() override { sub_.reset(); }
  FlowSheet* GetSubFlowSheet() const override { return sub_.get(); }

 private:
  std::unique_ptr<FlowSheet> sub_;
};

constexpr int kListed = 20;
constexpr int kHidden = 5;

const ObjectTypeInfo kStripOp({.name = "FsoStripOpObject",
                               .class_name = "CommandOp",
                               .parent = "UnitOpObject",
                               .supports = {"RotatingFilterType"},
                               .variables = {{":Temperature.500", kListed, 0, {}},
                                             {":Pressure.500", kListed, 0, {}},
                                             {":Boolean.700", kHidden, 0, {}},
                                             {":ExtraData.700.[]", kListed, 0, {-1}}},
                               .create = &CreateWithOwner<CommandOp>});
const ObjectTypeInfo kColumnLike({.name = "FsoColumnLikeObject",
                                  .class_name = "CommandOp",
                                  .parent = "ColumnOpObject",
                                  .create = &CreateWithOwner<CommandOp>});
const ObjectTypeInfo kCallbackOp({.name = "FsoCallbackOpObject",
                                  .class_name = "CallbackOp",
                                  .parent = "UnitOpObject",
                                  .create = &CreateWithOwner<CallbackOp>});
const ObjectTypeInfo kSubSheetOp({.name = "FsoSubSheetOpObject",
                                  .class_name = "SubSheetOp",
                                  .parent = "UnitOpObject",
                                  .create = &CreateWithOwner<SubSheetOp>});

// The sets of the strip-chart test type: the second has only a variable of a low kind, the fourth names a
// variable the type does not have.
const bool kStripSetsRegistered = [] {
  RegisterVariableSets(&kStripOp, {{"Conditions", {":Temperature.500", ":MolarFlow.500", ":Pressure.500"}},
                                   {"Switches", {":Boolean.700"}},
                                   {"Profile", {":ExtraData.700.[]"}},
                                   {"Missing", {":MolarFlow.500"}}});
  return true;
}();

std::vector<std::string> ErrorKeys() {
  std::vector<std::string> keys;
  for (const ShownItem& item : ShownItems(ShownKind::kError)) keys.push_back(item.key.str());
  return keys;
}

class FlowSheetObjectCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kStripSetsRegistered);
    main_ = CreateMainFlowSheet(case_);
    op_ = Add<CommandOp>(kStripOp);
    ClearShown();
  }
  void TearDown() override {
    SetPfdViewLookup(nullptr);
    SetAddInBroadcaster(nullptr);
    SetFsoXmlImportExport(nullptr);
    main_.reset();
  }
  template <class T>
  T* Add(const ObjectTypeInfo& type) {
    return dynamic_cast<T*>(main_->AddFlowObject(std::make_unique<T>(main_.get(), type)));
  }
  double Value(const char* moniker) { return op_->Value(VarDescription(moniker)); }
  std::string TextOf(const char* moniker) { return op_->TextValue(VarDescription(moniker)).str(); }
  std::vector<std::string> StripItemTexts() {
    std::vector<std::string> texts;
    for (const VarDescription& item : op_->StripItems()) texts.push_back(item.GetMoniker().str());
    return texts;
  }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
  CommandOp* op_ = nullptr;
};

// ---------------------------------------------------------------- variable sets and strip items

TEST_F(FlowSheetObjectCommandsTest, TheSelectionListsSetsWithAVisibleVariableByTheirPosition) {
  std::vector<EnumEntry> entries;
  ASSERT_TRUE(op_->GetEnumInfo(VarDescription(":Selection.400"), entries));
  std::vector<std::pair<int, std::string>> got;
  for (const EnumEntry& entry : entries) got.emplace_back(entry.value, entry.label.str());
  const std::vector<std::pair<int, std::string>> expected = {
      {-32767, "None"}, {0, "Conditions"}, {2, "Profile"}};
  EXPECT_EQ(got, expected);
  // Another variable, or a type without variable sets, has no enumeration of this class.
  EXPECT_FALSE(op_->GetEnumInfo(VarDescription(":Selection.401"), entries));
  CommandOp* column = Add<CommandOp>(kColumnLike);
  EXPECT_FALSE(column->GetEnumInfo(VarDescription(":Selection.400"), entries));
}

TEST_F(FlowSheetObjectCommandsTest, ChoosingASetTakesItsVariablesThatExistOnTheType) {
  op_->Specify(VarDescription(":Selection.400"), 0.0);
  EXPECT_EQ(Value(":Selection.400"), 0.0);
  EXPECT_EQ(StripItemTexts(), (std::vector<std::string>{":Temperature.500", ":Pressure.500"}));
  DimInfo dims;
  op_->Dimensions(VarDescription(":ExtraData.404"), dims);
  ASSERT_EQ(dims.NDims(), 1);
  EXPECT_EQ(dims.Size(0), 2);
  EXPECT_EQ(TextOf(":ExtraData.404.1"), ":Pressure.500");
  EXPECT_EQ(TextOf(":ExtraData.404.2"), "");
  // A set none of whose variables exists leaves no items; so does a position past the list.
  op_->Specify(VarDescription(":Selection.400"), 3.0);
  EXPECT_TRUE(op_->StripItems().empty());
  op_->Specify(VarDescription(":Selection.400"), 9.0);
  EXPECT_TRUE(op_->StripItems().empty());
}

TEST_F(FlowSheetObjectCommandsTest, StripItemsCanOnlyBeRemoved) {
  op_->Specify(VarDescription(":Selection.400"), 0.0);
  op_->SpecifyText(VarDescription(":ExtraData.404.0"), "Pressure");
  EXPECT_EQ(ErrorKeys(), (std::vector<std::string>{"StripItemsRemoveOnly"}));
  EXPECT_EQ(op_->StripItems().size(), 2U);
  op_->SpecifyText(VarDescription(":ExtraData.404.0"), "");
  EXPECT_EQ(StripItemTexts(), (std::vector<std::string>{":Pressure.500"}));
  op_->SpecifyText(VarDescription(":ExtraData.404.5"), "");
  EXPECT_EQ(op_->StripItems().size(), 1U);
}

TEST_F(FlowSheetObjectCommandsTest, NoSetChosenMeansNoStripChart) {
  op_->Specify(VarDescription(":Selection.400"), 0.0);
  op_->Specify(VarDescription(":Selection.400"), kEmpty);
  EXPECT_EQ(Value(":Selection.400"), -32767.0);
  EXPECT_TRUE(op_->StripItems().empty());
  EXPECT_FALSE(op_->CreateStripChart());
  EXPECT_FALSE(op_->Message("CreateStripChart"));
}

TEST_F(FlowSheetObjectCommandsTest, AStripChartNeedsTheDataLoggerManager) {
  op_->Specify(VarDescription(":Selection.400"), 2.0);
  ASSERT_EQ(op_->StripItems().size(), 1U);
  EXPECT_FALSE(op_->Message("CreateStripChart"));
}

// ---------------------------------------------------------------- values and texts

struct ValueCase {
  const char* name;
  const char* moniker;
  double value;
};

class FlowSheetObjectValueTableTest : public FlowSheetObjectCommandsTest,
                                      public ::testing::WithParamInterface<ValueCase> {};

TEST_P(FlowSheetObjectValueTableTest, WithoutReactionsOrCorrelations) {
  EXPECT_EQ(Value(GetParam().moniker), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Variables, FlowSheetObjectValueTableTest,
                         ::testing::Values(ValueCase{"InflowIsEmpty", ":ExtraData.401.1.0", kEmpty},
                                           ValueCase{"GibbsEnergyIsEmpty", ":ExtraData.401.4.0", kEmpty},
                                           ValueCase{"ReactionResultIsEmpty", ":ExtraData.401.7.0", kEmpty},
                                           ValueCase{"UnlistedComponentEntryIsOne", ":ExtraData.401.20.0",
                                                     1.0},
                                           ValueCase{"EstimatedExtentIsEmpty", ":ExtraData.402.3.0", kEmpty},
                                           ValueCase{"UnlistedReactionEntryIsOne", ":ExtraData.402.9.0", 1.0},
                                           ValueCase{"ResultRealIsEmpty", ":ExtraData.403.2", kEmpty},
                                           ValueCase{"CorrelationOnNoStream", ":ExtraData.460.0.0", -32768.0},
                                           ValueCase{"NotPublished", ":Boolean.406", 0.0},
                                           ValueCase{"NotAnElectrolyteOperation", ":Boolean.409", 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetObjectCommandsTest, ShowingStoredReactionValuesTakesAnyNonZeroValue) {
  op_->Specify(VarDescription(":Boolean.401"), 0.0);
  EXPECT_EQ(Value(":Boolean.401"), 0.0);
  op_->Specify(VarDescription(":Boolean.401"), 0.5);
  EXPECT_EQ(Value(":Boolean.401"), 1.0);
}

TEST_F(FlowSheetObjectCommandsTest, EstimatedExtentWithoutAReactionSetChangesNothing) {
  op_->Specify(VarDescription(":ExtraData.402.3.0"), 4.0);
  EXPECT_EQ(Value(":ExtraData.402.3.0"), kEmpty);
}

TEST_F(FlowSheetObjectCommandsTest, PublishingIsRefusedAndTheFlagKept) {
  auto* op = Add<CallbackOp>(kCallbackOp);
  ASSERT_NE(op, nullptr);
  op->Specify(VarDescription(":Boolean.406"), 1.0);
  EXPECT_TRUE(op->GetPublishInGlobal());
  EXPECT_EQ(op->Value(VarDescription(":Boolean.406")), 1.0);
  // Nothing can be published here: the framework says so.
  EXPECT_FALSE(ErrorKeys().empty());
  op->Specify(VarDescription(":Boolean.406"), 0.0);
  EXPECT_EQ(op->Value(VarDescription(":Boolean.406")), 0.0);
}

struct TextCase {
  const char* name;
  const char* moniker;
  const char* text;
};

class FlowSheetObjectTextTableTest : public FlowSheetObjectCommandsTest,
                                     public ::testing::WithParamInterface<TextCase> {};

TEST_P(FlowSheetObjectTextTableTest, Texts) { EXPECT_EQ(TextOf(GetParam().moniker), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Variables, FlowSheetObjectTextTableTest,
                         ::testing::Values(TextCase{"GibbsEnergyIsAnEnthalpy", ":Unit.401.4", "Enthalpy"},
                                           TextCase{"InflowIsAMolarFlow", ":Unit.401.1", "MolarFlow"},
                                           TextCase{"ResultRealsArePressures", ":Unit.403", "Pressure"},
                                           TextCase{"NoCorrelationName", ":Name.460.0", ""},
                                           TextCase{"NoStripItem", ":ExtraData.404.0", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetObjectCommandsTest, CorrelationsOfAnObjectWithoutMaterialStreams) {
  DimInfo dims;
  op_->Dimensions(VarDescription(":ExtraData.460"), dims);
  ASSERT_EQ(dims.NDims(), 1);
  EXPECT_EQ(dims.Size(0), 0);
  EXPECT_TRUE(op_->CorrList().empty());
  EXPECT_EQ(op_->GetEDVarType(VarDescription(":ExtraData.460.0")), kUnknownVariableType);
}

TEST_F(FlowSheetObjectCommandsTest, NotesAreStampedByTheCase) {
  op_->SpecifyText(VarDescription(":Notes.400"), "Check the seals");
  EXPECT_NE(op_->GetNote().str().find("Check the seals"), std::string::npos);
  EXPECT_EQ(TextOf(":Notes.400"), op_->GetNote().str());
}

// ---------------------------------------------------------------- status

TEST_F(FlowSheetObjectCommandsTest, AnIncompleteObjectInDynamicModeIsReadyToRun) {
  ASSERT_NE(op_->DynamicSolver(), nullptr);
  op_->SetComplete(false);
  // In steady state the status text is the base's.
  EXPECT_NE(TextOf(":Status.1"), "Ready to run");
  op_->DynamicSolver()->SetDynamicMode(true);
  EXPECT_EQ(TextOf(":Status.1"), "Ready to run");
  EXPECT_EQ(TextOf(":ToolTip.200"), "ToolTipDyn");
  op_->SetComplete(true);
  EXPECT_NE(TextOf(":Status.1"), "Ready to run");
  op_->DynamicSolver()->SetDynamicMode(false);
}

struct ColumnStatusCase {
  const char* name;
  double attribute;
  int icon;
};

class FlowSheetObjectColumnStatusTest : public FlowSheetObjectCommandsTest,
                                        public ::testing::WithParamInterface<ColumnStatusCase> {};

TEST_P(FlowSheetObjectColumnStatusTest, AColumnShowsItsAttribute) {
  CommandOp* column = Add<CommandOp>(kColumnLike);
  ASSERT_NE(column, nullptr);
  column->SetAttribute(GetParam().attribute);
  // The column's own completeness does not count.
  column->SetComplete(false);
  EXPECT_EQ(column->Value(VarDescription(":ObjectStatus.400")), GetParam().icon);
}

INSTANTIATE_TEST_SUITE_P(Attributes, FlowSheetObjectColumnStatusTest,
                         ::testing::Values(ColumnStatusCase{"NotReadyMissesRequiredInfo", 0.0, 2135},
                                           ColumnStatusCase{"ThreeMissesOptionalInfo", 3.0, 2133},
                                           ColumnStatusCase{"ConvergedIsOk", 1.0, 2132},
                                           ColumnStatusCase{"EmptyIsOk", kEmpty, 2132}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetObjectCommandsTest, AnIgnoredIncompleteObjectShowsOnlyThatItIsIgnored) {
  op_->SetComplete(false);
  op_->Ignore();
  EXPECT_EQ(Value(":ObjectStatus.400"), 2133);
  op_->GetViewableStatus();
  ASSERT_EQ(op_->StatusEntries().size(), 1U);
  EXPECT_EQ(op_->StatusEntries().front().message, "UnitOpIsIgnored");
}

TEST(FlowSheetObjectStatusIconsTest, OneIconPerStatusNumber) {
  const std::vector<ApplicationIcon>& icons = StatusIcons();
  ASSERT_EQ(icons.size(), 5U);
  const char* names[] = {"statusOK", "statusMisOptInfo", "statusWarning", "statusMissReqInfo", "statusError"};
  for (int status = 0; status < 5; ++status) {
    EXPECT_EQ(icons[status].number, 2132 + status);
    EXPECT_STREQ(icons[status].name, names[status]);
    EXPECT_EQ(StatusIconNumber(status), 2132 + status);
  }
  EXPECT_EQ(StatusIconNumber(9), 2136);
}

TEST(FlowSheetObjectAddInEventsTest, DoubleClickEventIsRegistered) {
  const AddInEvent* event = FindAddInEvent("OnFlowSheetDblClk");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->identifier, "IID_OnFlowSheetDblClk");
  EXPECT_EQ(event->interface_id, "{96D95A52-1AB0-11D3-9DB8-00A0C9B45E4D}");
  EXPECT_EQ(event->parameters, "()");
  EXPECT_FALSE(event->description.IsEmpty());
}

// ---------------------------------------------------------------- commands

struct CommandCase {
  const char* name;
  const char* command;
  bool answer;
};

class FlowSheetObjectCommandTableTest : public FlowSheetObjectCommandsTest,
                                        public ::testing::WithParamInterface<CommandCase> {};

TEST_P(FlowSheetObjectCommandTableTest, AnswersWithoutTheServices) {
  ClearViewRequests();
  EXPECT_EQ(op_->Message(GetParam().command), GetParam().answer);
  EXPECT_TRUE(ViewRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, FlowSheetObjectCommandTableTest,
                         ::testing::Values(CommandCase{"ViewCompOfNoNumber", "ViewComp x", false},
                                           CommandCase{"ViewCompWithoutAFluidPackage", "ViewComp 2", false},
                                           CommandCase{"ViewRxnWithoutAReactionSet", "ViewRxn 0", false},
                                           CommandCase{"ViewRxnOfNoNumber", "ViewRxn x", false},
                                           CommandCase{"ImportExportWithoutAHandler", "ImportExportFSOXML",
                                                       true},
                                           CommandCase{"FindInPfdWithoutAPfd", "FindObjInPFD", true},
                                           CommandCase{"UnknownCommand", "NoSuchCommand", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetObjectCommandsTest, FindInPfdGivesUpAfterTwentyFiveTurns) {
  int asked = 0;
  SetPfdViewLookup([&](FlowSheet* sheet) -> PfdView* {
    EXPECT_EQ(sheet, main_.get());
    ++asked;
    return nullptr;
  });
  EXPECT_TRUE(op_->Message("FindObjInPFD"));
  EXPECT_EQ(asked, 26);
}

class RecordingPfd : public PfdView {
 public:
  void ClearSelection() override { selected.clear(); }
  Viewable* FindIcon(Viewable* object) override {
    ++icon_lookups;
    return icon_lookups > icon_after ? object : nullptr;
  }
  void SelectIcon(Viewable* icon) override { selected.push_back(icon); }
  void ShowFullPFD() override { shown = true; }

  int icon_after = 0;
  int icon_lookups = 0;
  std::vector<Viewable*> selected{nullptr};
  bool shown = false;
};

TEST_F(FlowSheetObjectCommandsTest, FindInPfdSelectsTheIconAlone) {
  RecordingPfd pfd;
  pfd.icon_after = 3;
  int asked = 0;
  SetPfdViewLookup([&](FlowSheet*) -> PfdView* { return ++asked > 2 ? &pfd : nullptr; });
  EXPECT_TRUE(op_->Message("FindObjInPFD"));
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(pfd.icon_lookups, 4);
  EXPECT_EQ(pfd.selected, (std::vector<Viewable*>{op_}));
  EXPECT_TRUE(pfd.shown);
}

TEST_F(FlowSheetObjectCommandsTest, FindInPfdWithoutTheIconShowsNothing) {
  RecordingPfd pfd;
  pfd.icon_after = 1000;
  SetPfdViewLookup([&](FlowSheet*) -> PfdView* { return &pfd; });
  EXPECT_TRUE(op_->Message("FindObjInPFD"));
  EXPECT_EQ(pfd.icon_lookups, 26);
  EXPECT_TRUE(pfd.selected.empty());
  EXPECT_FALSE(pfd.shown);
}

class RecordingAddIns : public AddInBroadcaster {
 public:
  void Broadcast(const Text& event_identifier, const std::vector<Text>& arguments,
                 Viewable* /*document*/) override {
    identifiers.push_back(event_identifier.str());
    last_arguments = arguments;
  }
  std::vector<std::string> identifiers;
  std::vector<Text> last_arguments;
};

TEST_F(FlowSheetObjectCommandsTest, ViewTellsTheAddInsFirst) {
  RecordingAddIns add_ins;
  SetAddInBroadcaster(&add_ins);
  op_->Message("View");
  EXPECT_EQ(add_ins.identifiers, (std::vector<std::string>{"IID_OnFlowSheetDblClk"}));
  ASSERT_EQ(add_ins.last_arguments.size(), 6U);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(add_ins.last_arguments[i], "FsoStripOpObject");
  EXPECT_TRUE(add_ins.last_arguments[5].IsEmpty());
  // Other commands are not told.
  op_->Message("ViewComp 1");
  EXPECT_EQ(add_ins.identifiers.size(), 1U);
}

TEST_F(FlowSheetObjectCommandsTest, ImportExportGoesToTheCaseHandler) {
  Viewable* handled = nullptr;
  SetFsoXmlImportExport([&](Viewable* object, bool flag) {
    EXPECT_TRUE(flag);
    handled = object;
    return false;
  });
  EXPECT_TRUE(op_->Message("ImportExportFSOXML"));
  EXPECT_EQ(handled, op_);
}

// ---------------------------------------------------------------- inspector and matrix views

TEST_F(FlowSheetObjectCommandsTest, TheInspectorOffersFindInPfd) {
  ObjectInspector inspector;
  MessageInfo info;
  info.kind = kGenMessageObjectInspector;
  info.data = &inspector;
  EXPECT_TRUE(op_->GenMessage(info));
  std::vector<std::string> commands;
  for (const ObjectInspectorItem& item : inspector.Items()) commands.push_back(item.command.str());
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), "FindObjInPFD");
  EXPECT_EQ(inspector.Items().front().separator, ":");
}

struct ColumnCase {
  const char* name;
  int column;
  MatrixViewColumn::Kind kind;
  const char* label;
  const char* moniker;
};

class FlowSheetObjectMatrixColumnTest : public FlowSheetObjectCommandsTest,
                                        public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(FlowSheetObjectMatrixColumnTest, AqueousPropertyColumns) {
  const ColumnCase& c = GetParam();
  MatrixColumnRequest request;
  request.column = c.column;
  // A column of the other kind is replaced.
  request.column_object = std::make_unique<MatrixViewColumn>();
  request.column_object->kind = c.kind == MatrixViewColumn::Kind::kText ? MatrixViewColumn::Kind::kNumeric
                                                                        : MatrixViewColumn::Kind::kText;
  MessageInfo info;
  info.kind = kGenMessageMatrixColumn;
  info.text = "ElectrolyteAqueousProperty";
  info.data = &request;
  ASSERT_TRUE(op_->GenMessage(info));
  ASSERT_NE(request.column_object, nullptr);
  EXPECT_EQ(request.column_object->kind, c.kind);
  EXPECT_EQ(request.column_object->label, c.label);
  EXPECT_EQ(request.column_object->moniker, c.moniker);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, FlowSheetObjectMatrixColumnTest,
    ::testing::Values(
        ColumnCase{"StreamName", 0, MatrixViewColumn::Kind::kText, "Stream Name",
                   "SolvableObject.304.[]:Name"},
        ColumnCase{"Ph", 1, MatrixViewColumn::Kind::kNumeric, "PH",
                   "SolvableObject.304.[]/FluidPhase.503/Substance.100:Ratio.300"},
        ColumnCase{"MolarConductivity", 7, MatrixViewColumn::Kind::kNumeric, "Molar Electrical Conductivity",
                   "SolvableObject.304.[]/FluidPhase.503/Substance.100:MolarElecConductivity.300"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetObjectCommandsTest, CompositionColumnsNeedTrueSpecies) {
  MatrixColumnRequest request;
  MessageInfo info;
  info.kind = kGenMessageMatrixColumn;
  info.text = "ElectrolyteAqueousComposition";
  info.data = &request;
  EXPECT_FALSE(op_->GenMessage(info));
  EXPECT_EQ(request.column_object, nullptr);
  request.column = 8;
  info.text = "ElectrolyteAqueousProperty";
  EXPECT_FALSE(op_->GenMessage(info));
}

// A fluid package of an electrolyte property package with its true species and components that record
// the commands they are sent.
class ElectrolytePackage : public Viewable, public ElectrolyteSpeciesSource {
 public:
  class Component : public Viewable {
   public:
    bool Message(const Text& command) override {
      commands.push_back(command.str());
      return true;
    }
    std::vector<std::string> commands;
  };

  bool HasElectrolytePropertyPackage() const override { return true; }
  const std::vector<Text>* TrueSpecies() const override { return &species_; }
  Viewable* AttachedObject(const VarDescription& desc) override {
    const MonikerPart& part = desc.HasObjectPart() ? desc.ObjectPath().front() : desc.VariablePart();
    if (part.Name() == "Comp" && part.Offset(0) == 400 && part.Offset(1) == 1) return &water;
    return Viewable::AttachedObject(desc);
  }

  Component water;

 private:
  std::vector<Text> species_{Text("H2O"), Text("Na+"), Text("Cl-")};
};

class FlowSheetObjectElectrolyteTest : public FlowSheetObjectCommandsTest {
 protected:
  void SetUp() override {
    FlowSheetObjectCommandsTest::SetUp();
    main_->SetFluidPkg(&package_);
    op_->SetFluidPkg(&package_);
  }
  void TearDown() override {
    op_->SetFluidPkg(nullptr);
    main_->SetFluidPkg(nullptr);
    FlowSheetObjectCommandsTest::TearDown();
  }
  ElectrolytePackage package_;
};

TEST_F(FlowSheetObjectElectrolyteTest, AnOperationOnAnElectrolyteFlowsheetSaysSo) {
  EXPECT_TRUE(op_->IsElectrolyteOp());
  EXPECT_EQ(Value(":Boolean.409"), 1.0);
  // The flowsheet says so too.
  EXPECT_EQ(main_->Value(VarDescription(":Boolean.415")), 1.0);
  main_->SetFluidPkg(nullptr);
  EXPECT_EQ(main_->Value(VarDescription(":Boolean.415")), 0.0);
  EXPECT_FALSE(op_->IsElectrolyteOp());
  main_->SetFluidPkg(&package_);
}

TEST_F(FlowSheetObjectElectrolyteTest, ViewCompViewsTheComponentOfTheFlowsheetsPackage) {
  EXPECT_TRUE(op_->Message("ViewComp 1"));
  EXPECT_EQ(package_.water.commands, (std::vector<std::string>{"View"}));
  EXPECT_FALSE(op_->Message("ViewComp 2"));
  EXPECT_FALSE(op_->Message("ViewComp x"));
  EXPECT_EQ(package_.water.commands.size(), 1U);
}

TEST_F(FlowSheetObjectElectrolyteTest, CompositionColumnsFollowTheTrueSpecies) {
  MatrixColumnRequest request;
  MessageInfo info;
  info.kind = kGenMessageMatrixColumn;
  info.text = "ElectrolyteAqueousComposition";
  info.data = &request;
  ASSERT_TRUE(op_->GenMessage(info));
  EXPECT_EQ(request.column_object->kind, MatrixViewColumn::Kind::kText);
  EXPECT_EQ(request.column_object->label, "True Species");
  EXPECT_TRUE(request.column_object->bold);
  request.column = 3;
  ASSERT_TRUE(op_->GenMessage(info));
  EXPECT_EQ(request.column_object->kind, MatrixViewColumn::Kind::kNumeric);
  EXPECT_EQ(request.column_object->label, "Cl-");
  EXPECT_EQ(request.column_object->moniker,
            "SolvableObject.304.[]/FluidPhase.503/Substance.100:MoleFraction.300.2");
  request.column = 4;
  EXPECT_FALSE(op_->GenMessage(info));
}

// ---------------------------------------------------------------- parameter trees

TEST_F(FlowSheetObjectCommandsTest, InitialisationFlagsTravelThroughTheParameterTree) {
  op_->SetPfDynInitialized(true);
  op_->SetFailedToInit(true);
  CSpecInfo tree;
  ASSERT_TRUE(op_->ConstructParams(tree));
  EXPECT_EQ(tree.BooleanValue("isDynInitialized"), 1.0);
  EXPECT_EQ(tree.BooleanValue("failedToInit"), 1.0);
  CommandOp* copy = Add<CommandOp>(kStripOp);
  ASSERT_TRUE(copy->InitFrom(tree));
  EXPECT_TRUE(copy->PfDynInitialized());
  EXPECT_TRUE(copy->FailedToInit());
  // A tree without the entries leaves the flags alone.
  CSpecInfo empty;
  EXPECT_TRUE(copy->InitFrom(empty));
  EXPECT_TRUE(copy->FailedToInit());
}

// ---------------------------------------------------------------- lifetime on flowsheets without a case

TEST(FlowSheetObjectLifetimeTest, ADestroyedObjectLeavesTheSolverOfAFlowsheetWithoutACase) {
  FlowSheet sheet(nullptr, "Free");
  FlowSheetSolver* solver = sheet.GetSolver();
  ASSERT_NE(solver, nullptr);
  FlowSheetObject* op = sheet.AddFlowObject(std::make_unique<CommandOp>(&sheet, kStripOp));
  ASSERT_NE(op, nullptr);
  solver->PushCalculateStack(op);
  solver->PushForgetStack(op);
  ASSERT_TRUE(solver->ObjectOnCalcStack(op));
  ASSERT_TRUE(op->DeleteObject());
  EXPECT_EQ(solver->CalculateStackSize(), 0U);
  // The solver runs and goes without meeting the object again.
  solver->SolveOnce();
}

TEST(FlowSheetObjectLifetimeTest, AnObjectInASubFlowsheetLeavesTheParentSolverToo) {
  FlowSheet sheet(nullptr, "Free");
  auto* owner =
      dynamic_cast<SubSheetOp*>(sheet.AddFlowObject(std::make_unique<SubSheetOp>(&sheet, kSubSheetOp)));
  ASSERT_NE(owner, nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  FlowSheetObject* inner = sub->AddFlowObject(std::make_unique<CommandOp>(sub, kStripOp));
  ASSERT_NE(inner, nullptr);
  sheet.GetSolver()->PushCalculateStack(inner);
  ASSERT_TRUE(sheet.GetSolver()->ObjectOnCalcStack(inner));
  ASSERT_TRUE(inner->DeleteObject());
  EXPECT_EQ(sheet.GetSolver()->CalculateStackSize(), 0U);
  sheet.GetSolver()->SolveOnce();
}

TEST_F(FlowSheetObjectCommandsTest, AnObjectQueuedOnTwoSolversOfTheCaseLeavesBoth) {
  auto* owner = Add<SubSheetOp>(kSubSheetOp);
  ASSERT_NE(owner, nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  FlowSheetObject* inner = sub->AddFlowObject(std::make_unique<CommandOp>(sub, kStripOp));
  ASSERT_NE(inner, nullptr);
  FlowSheetSolver* outer_solver = main_->GetSolver();
  FlowSheetSolver* inner_solver = sub->GetSolver();
  // One list mark per kind is shared by all solvers: the object waits to be calculated by one solver and
  // to be forgotten by the other.
  outer_solver->PushCalculateStack(inner);
  inner_solver->PushForgetStack(inner);
  ASSERT_TRUE(outer_solver->ObjectOnCalcStack(inner));
  ASSERT_TRUE(inner_solver->ObjectOnForgetStack(inner));
  ASSERT_TRUE(inner->DeleteObject());
  // Both solvers let it go, whichever of them comes first in the case's list.
  EXPECT_FALSE(outer_solver->ObjectOnCalcStack(inner));
  EXPECT_FALSE(inner_solver->ObjectOnForgetStack(inner));
  outer_solver->SolveOnce();
}

}  // namespace
}  // namespace vexor::testing
