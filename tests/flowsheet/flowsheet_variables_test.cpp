#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "core/util_object.h"
#include "flowsheet/auto_attach_state.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_filters.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/questions.h"
#include "framework/trace.h"
#include "framework/var_description.h"

namespace vexor::testing {
namespace {

class MonikerObject : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

const FactoryTypeInfo kMonikerStream({.name = "FsMonikerStreamObject",
                                      .class_name = "MonikerObject",
                                      .parent = "MaterialStreamObject",
                                      .factory_type = true,
                                      .create = &CreateWithOwner<MonikerObject>});
const FactoryTypeInfo kMonikerPump({.name = "FsMonikerPumpObject",
                                    .class_name = "MonikerObject",
                                    .parent = "PumpOpObject",
                                    .supports = {"FlowsheetEnabledType", "RotatingFilterType"},
                                    .factory_type = true,
                                    .create = &CreateWithOwner<MonikerObject>});

// A stream that records the commands it is sent.
class RecordingStream : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
  bool Message(const Text& command) override {
    commands.push_back(command.str());
    return true;
  }
  std::vector<std::string> commands;
};

// An operation that owns a sub-flowsheet.
class SubOwner : public FlowSheetObject {
 public:
  SubOwner(Viewable* owner, const ObjectTypeInfo& type) : FlowSheetObject(owner, type) {
    sub_ = std::make_unique<FlowSheet>(this, "SUB");
  }
  ~SubOwner() override { sub_.reset(); }
  FlowSheet* GetSubFlowSheet() const override { return sub_.get(); }

 private:
  std::unique_ptr<FlowSheet> sub_;
};

const FactoryTypeInfo kRecordingStream({.name = "FsVarRecordingStreamObject",
                                        .class_name = "RecordingStream",
                                        .parent = "MaterialStreamObject",
                                        .factory_type = true,
                                        .create = &CreateWithOwner<RecordingStream>});
const FactoryTypeInfo kCodedValve({.name = "FsVarValveObject",
                                   .class_name = "MonikerObject",
                                   .parent = "ValveOpObject",
                                   .type_code = 0xF1A1,
                                   .display_name = "Test Valve",
                                   .supports = {"FlowsheetEnabledType", "PipingFilterType"},
                                   .factory_type = true,
                                   .create = &CreateWithOwner<MonikerObject>});
const FactoryTypeInfo kCodedCondenser({.name = "FsVarCondenserObject",
                                       .class_name = "MonikerObject",
                                       .parent = "TotalCondenserObject",
                                       .type_code = 0xF1A2,
                                       .supports = {"FlowsheetEnabledType"},
                                       .factory_type = true,
                                       .create = &CreateWithOwner<MonikerObject>});
const FactoryTypeInfo kSubOwner({.name = "FsVarTemplateObject",
                                 .class_name = "SubOwner",
                                 .parent = "TemplateOpObject",
                                 .supports = {"FlowsheetEnabledType", "FlowShtOwnerObject"},
                                 .factory_type = true,
                                 .create = &CreateWithOwner<SubOwner>});
const FactoryTypeInfo kIndependentVar({.name = "FsVarIndependentObject",
                                       .class_name = "MonikerObject",
                                       .parent = "IndependentVarObject",
                                       .factory_type = true,
                                       .create = &CreateWithOwner<MonikerObject>});
const FactoryTypeInfo kOptVar({.name = "FsVarOptVarObject",
                               .class_name = "MonikerObject",
                               .parent = "OptObject",
                               .type_code = 0xF1A3,
                               .factory_type = true,
                               .create = &CreateWithOwner<MonikerObject>});
const ObjectTypeInfo kOlgaLink({.name = "VEXOROLGALinkObject",
                                .class_name = "MonikerObject",
                                .parent = "UnitOpObject",
                                .type_code = 0xF1A4,
                                .display_name = "OLGA Link"});

const ObjectTypeInfo kEnvelopeUtility({.name = "FsVarEnvelopeObject",
                                       .class_name = "UtilObject",
                                       .parent = "UtilityObject",
                                       .display_name = "Envelope",
                                       .factory_type = true,
                                       .create = &CreateWithOwner<UtilObject>});
const ObjectTypeInfo kTableUtility({.name = "FsVarTableObject",
                                    .class_name = "UtilObject",
                                    .parent = "UtilityObject",
                                    .display_name = "Table",
                                    .factory_type = true,
                                    .create = &CreateWithOwner<UtilObject>});

class FlowSheetVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearShown();
    main_ = CreateMainFlowSheet(case_);
  }
  std::vector<std::string> ErrorKeys() {
    std::vector<std::string> keys;
    for (const ShownItem& item : ShownItems(ShownKind::kError)) keys.push_back(item.key.str());
    return keys;
  }
  bool OpenedView(const char* name) {
    const auto& calls = main_->ViewCalls();
    return std::any_of(calls.begin(), calls.end(), [&](const Viewable::ViewCall& call) {
      return call.kind == Viewable::ViewCall::Kind::kOpen && call.view_name == name;
    });
  }
  int Count(const char* moniker) {
    DimInfo dims;
    main_->Dimensions(VarDescription(moniker), dims);
    return dims.NDims() == 1 ? dims.Size(0) : dims.NDims() == 0 ? 0 : -1;
  }
  Viewable* At(const char* moniker) { return main_->AttachedObject(VarDescription(moniker)); }
  void TearDown() override { main_.reset(); }
  double Value(const char* moniker) { return main_->Value(VarDescription(moniker)); }
  void Specify(const char* moniker, double value) { main_->Specify(VarDescription(moniker), value); }
  std::string Text500(const char* name, int index) {
    VarDescription desc(std::string(":") + name + ".500." + std::to_string(index));
    return main_->TextValue(desc).str();
  }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
};

TEST_F(FlowSheetVariablesTest, BooleanSwitchesReadBackAsSet) {
  Specify(":Boolean.414", 1.0);
  EXPECT_EQ(Value(":Boolean.414"), 1.0);
  Specify(":Boolean.404", 1.0);
  EXPECT_EQ(Value(":Boolean.404"), 1.0);
  EXPECT_TRUE(main_->WithOilStreams());
  Specify(":Boolean.401", 1.0);
  EXPECT_EQ(Value(":Boolean.401"), 1.0);
  EXPECT_EQ(Value(":Boolean.402"), 0.0);
}

TEST_F(FlowSheetVariablesTest, AutomaticAttachmentAndInsertDirection) {
  Specify(":Boolean.416", 1.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kAttachDownstream);
  // A value other than 0 or 1 changes nothing.
  Specify(":Boolean.416", 0.5);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kAttachDownstream);
  Specify(":Boolean.416", 0.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kNoAutoCreate);
  Specify(":Boolean.417", 0.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kInsertDownstream);
  EXPECT_EQ(Value(":Boolean.417"), 0.0);
  Specify(":Boolean.417", 1.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kInsertUpstream);
}

TEST_F(FlowSheetVariablesTest, StatusListOptionOneRebuildsTheLists) {
  Specify(":Selection.452", 1.0);
  EXPECT_EQ(Value(":Selection.452"), 1.0);
  EXPECT_EQ(main_->StatusListOption(), 1);
  EXPECT_EQ(Value(":Selection.499"), kEmpty);
}

struct TextCase {
  const char* name;
  const char* variable;
  int index;
  const char* text;
};

class FlowSheetTextTableTest : public FlowSheetVariablesTest,
                               public ::testing::WithParamInterface<TextCase> {};

TEST_P(FlowSheetTextTableTest, FixedTexts) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Text500(c.variable, c.index), c.text);
}

INSTANTIATE_TEST_SUITE_P(Entries, FlowSheetTextTableTest,
                         ::testing::Values(TextCase{"FirstCutPoint", "CutPoint", 0, "Cut Pt-0.0%"},
                                           TextCase{"ThreeAndAHalf", "CutPoint", 3, "Cut Pt-3.50%"},
                                           TextCase{"LastCutPoint", "CutPoint", 30, "Cut Pt-100.00%"},
                                           TextCase{"PastTheLastCutPoint", "CutPoint", 31, ""},
                                           TextCase{"NegativeCutPoint", "CutPoint", -1, ""},
                                           TextCase{"PastTheLastPhase", "Phasenames", 8, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetVariablesTest, FixedTextListsHaveTheirSizes) {
  DimInfo cut;
  main_->Dimensions(VarDescription(":CutPoint.500"), cut);
  ASSERT_EQ(cut.NDims(), 1);
  EXPECT_EQ(cut.Size(0), 31);
  DimInfo phases;
  main_->Dimensions(VarDescription(":Phasenames.500"), phases);
  ASSERT_EQ(phases.NDims(), 1);
  EXPECT_EQ(phases.Size(0), 8);
  EXPECT_FALSE(Text500("Phasenames", 1).empty());
}

TEST_F(FlowSheetVariablesTest, MonikersResolveMembersSolverAndPreferredStreams) {
  FlowSheetObject* s1 = main_->CreateNewFlowObject(&kMonikerStream, "1");
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, "P-100");
  FlowSheetObject* s2 = main_->CreateNewFlowObject(&kMonikerStream, "2");
  ASSERT_NE(s2, nullptr);
  auto at = [&](const char* moniker) { return main_->AttachedObject(VarDescription(moniker)); };
  EXPECT_EQ(at("StreamObject.400.1"), s2);
  EXPECT_EQ(at("StreamObject.701.0"), s1);
  EXPECT_EQ(at("StreamObject.400.2"), nullptr);
  // Unit operations are found through their palette kind.
  EXPECT_EQ(at("UnitOpObject.400.0"), pump);
  EXPECT_EQ(at("FlowSheetObject.401"), s2);
  EXPECT_EQ(at("SolverObject.400"), main_->GetSolver());
  EXPECT_EQ(at("FlowShtObject.0"), main_.get());
  EXPECT_EQ(at("FlowShtObject.400.0"), nullptr);
  EXPECT_TRUE(main_->AttachObject(VarDescription(":Selection.433"), s1));
  EXPECT_TRUE(main_->AttachObject(VarDescription(":Selection.468"), s2));
  EXPECT_EQ(main_->PreferredFeed(), s1);
  EXPECT_EQ(main_->PreferredProduct(), s2);
  EXPECT_EQ(at(":Selection.433"), s1);
  EXPECT_EQ(at(":Selection.468"), s2);
}

TEST_F(FlowSheetVariablesTest, TheThirdStatusFilterIsNamedByIndexTwo) {
  EXPECT_EQ(main_->AttachedName(main_->StatusFilters()[2].get()), "StatusFilter.486.2");
}

// ---------------------------------------------------------------- palettes

struct PaletteCase {
  const char* name;
  const char* moniker;
  const char* palette;
};

class FlowSheetPaletteTest : public FlowSheetVariablesTest,
                             public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(FlowSheetPaletteTest, OneOpensZeroClosesAndOtherValuesDoNothing) {
  const PaletteCase& c = GetParam();
  Specify(c.moniker, 0.5);
  EXPECT_FALSE(OpenedView(c.palette));
  EXPECT_EQ(Value(c.moniker), 0.0);
  Specify(c.moniker, 1.0);
  EXPECT_TRUE(OpenedView(c.palette));
  EXPECT_EQ(Value(c.moniker), 1.0);
  Specify(c.moniker, 0.5);
  EXPECT_EQ(Value(c.moniker), 1.0);
  Specify(c.moniker, 0.0);
  EXPECT_EQ(Value(c.moniker), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Palettes, FlowSheetPaletteTest,
                         ::testing::Values(PaletteCase{"Reactors", ":Boolean.406", "ReactorsPalette"},
                                           PaletteCase{"Solids", ":Boolean.407", "SolidsPalette"},
                                           PaletteCase{"Boolean", ":Boolean.410", "BooleanPalette"},
                                           PaletteCase{"Electrolyte", ":Boolean.418", "ElectrolytePalette"},
                                           PaletteCase{"Control", ":Boolean.419", "ControlPalette"},
                                           PaletteCase{"UserOps", ":Boolean.421", "UserOpsPalette"},
                                           PaletteCase{"UpstreamOps", ":Boolean.425", "UpstreamOpsPalette"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- creation state and selections

TEST_F(FlowSheetVariablesTest, NewFlowsheetSelectionsAndUnknownSelectionNumbers) {
  EXPECT_EQ(main_->FirstPaletteType(), FindObjectType("UnitOpFilterType"));
  EXPECT_EQ(main_->SecondPaletteType(), nullptr);
  EXPECT_EQ(main_->OptObjectType(), FindObjectType("OptObject"));
  EXPECT_EQ(Value(":Selection.400"), kEmpty);
  EXPECT_EQ(Value(":Selection.402"), kEmpty);
  EXPECT_EQ(Value(":Selection.403"), 0.0);
  EXPECT_EQ(Value(":Selection.404"), 0.0);
  EXPECT_EQ(Value(":Boolean.413"), 0.0);
  EXPECT_EQ(Value(":Selection.405"), kEmpty);
  EXPECT_EQ(Value(":Enum.401"), kEmpty);
}

TEST_F(FlowSheetVariablesTest, PickedTypeGoesToEveryFlowsheetThatSupportsIt) {
  FlowSheetObject* owner = main_->CreateNewFlowObject(&kSubOwner, "");
  ASSERT_NE(owner, nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  // The case lists the sub-flowsheet; this main flowsheet is not the case's own.
  Specify(":Selection.400", 0xF1A1);
  EXPECT_EQ(main_->PickedObjectType(), &kCodedValve);
  EXPECT_EQ(sub->PickedObjectType(), &kCodedValve);
  EXPECT_EQ(Value(":Selection.400"), 0xF1A1);
  EXPECT_EQ(Value(":Boolean.402"), 1.0);
  // A column-only type is not supported by an ordinary flowsheet.
  Specify(":Selection.400", 0xF1A2);
  EXPECT_EQ(main_->PickedObjectType(), nullptr);
  EXPECT_EQ(sub->PickedObjectType(), nullptr);
  Specify(":Selection.400", 0xF1A1);
  Specify(":Selection.400", 12.5);  // names no type
  EXPECT_EQ(main_->PickedObjectType(), nullptr);
  EXPECT_EQ(sub->PickedObjectType(), nullptr);
}

TEST_F(FlowSheetVariablesTest, KeepSelectionIsCopiedToEveryFlowsheet) {
  FlowSheetObject* owner = main_->CreateNewFlowObject(&kSubOwner, "");
  ASSERT_NE(owner, nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  Specify(":Selection.400", 0xF1A1);
  Specify(":Boolean.401", 1.0);
  EXPECT_TRUE(sub->KeepSelection());
  EXPECT_EQ(sub->PickedObjectType(), &kCodedValve);
  Specify(":Boolean.401", 0.0);
  EXPECT_FALSE(sub->KeepSelection());
  EXPECT_EQ(sub->PickedObjectType(), nullptr);
  EXPECT_EQ(main_->PickedObjectType(), nullptr);
}

TEST_F(FlowSheetVariablesTest, LinkTypeWithoutItsExtensionIsRefused) {
  Specify(":Selection.400", 0xF1A1);
  Specify(":Selection.400", 0xF1A4);
  EXPECT_EQ(main_->PickedObjectType(), nullptr);
  EXPECT_EQ(ErrorKeys(), std::vector<std::string>{"VEXOROLGALink-ExtNotFound"});
  // Once a creation has found the extension, the link type picks it.
  FlowSheet::SetLinkExtensionType(&kOlgaLink, &kCodedValve);
  Specify(":Selection.400", 0xF1A4);
  EXPECT_EQ(main_->PickedObjectType(), &kCodedValve);
  FlowSheet::SetLinkExtensionType(&kOlgaLink, nullptr);
}

TEST_F(FlowSheetVariablesTest, PaletteAndOptimiserTypes) {
  Specify(":Selection.402", 0xF1A1);
  EXPECT_EQ(main_->SecondPaletteType(), &kCodedValve);
  EXPECT_EQ(Value(":Selection.402"), 0xF1A1);
  EXPECT_EQ(main_->TextValue(VarDescription(":SelectedTypeDisplayName")), "Test Valve");
  EXPECT_NE(main_->TextValue(VarDescription(":ExplainNoDeleteMLEType")).str().find("Test Valve"),
            std::string::npos);
  main_->SetPaletteType(1, FindObjectType("MLEUnitOpObject"));
  EXPECT_EQ(Value(":Selection.403"), 1.0);
  EXPECT_EQ(Value(":Selection.404"), 0.0);
  Specify(":Selection.402", kEmpty);
  EXPECT_EQ(main_->TextValue(VarDescription(":SelectedTypeDisplayName")), "");
  EXPECT_EQ(main_->TextValue(VarDescription(":ExplainNoDeleteMLEType")), "");
  Specify(":Selection.413", 0xF1A3);
  EXPECT_EQ(Value(":Selection.413"), 0xF1A3);
  EXPECT_EQ(Value(":Boolean.413"), 1.0);
}

TEST_F(FlowSheetVariablesTest, NewUserOperationTypeNameIsKept) {
  main_->SpecifyText(VarDescription(":NewMLETypeName"), "MyOp");
  EXPECT_EQ(main_->TextValue(VarDescription(":NewMLETypeName")), "MyOp");
}

TEST_F(FlowSheetVariablesTest, TransferBasisRefusesThreeFourAndSix) {
  EXPECT_EQ(FlowSheet::GetTransferBasisForFPChange(), 6);
  Specify(":Enum.400", 2.0);
  EXPECT_EQ(Value(":Enum.400"), 2.0);
  for (double refused : {3.0, 4.0, 6.0}) {
    Specify(":Enum.400", refused);
    EXPECT_EQ(Value(":Enum.400"), 2.0) << refused;
  }
  Specify(":Enum.400", 5.0);
  EXPECT_EQ(FlowSheet::GetTransferBasisForFPChange(), 5);
}

TEST_F(FlowSheetVariablesTest, EnumerationOfTheFirstPaletteType) {
  std::vector<EnumEntry> entries;
  main_->SetPaletteType(0, FindObjectType("PipingFilterType"));
  ASSERT_TRUE(main_->GetEnumInfo(VarDescription(":Enum.400"), entries));
  auto has = [&](int code, const char* label) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const EnumEntry& e) { return e.value == code && e.label == label; });
  };
  EXPECT_TRUE(has(0xF1A1, "Test Valve"));
  EXPECT_FALSE(
      std::any_of(entries.begin(), entries.end(), [](const EnumEntry& e) { return e.value == 0xF1A2; }));
  // No local user-operation types exist.
  main_->SetPaletteType(0, FindObjectType("MLEUnitOpObject"));
  ASSERT_TRUE(main_->GetEnumInfo(VarDescription(":Enum.400"), entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(main_->GetEnumInfo(VarDescription(":Enum.401"), entries));
  DimInfo dims;
  main_->Dimensions(VarDescription(":Enum.523"), dims);
  ASSERT_EQ(dims.NDims(), 1);
  EXPECT_EQ(dims.Size(0), 6);
}

// ---------------------------------------------------------------- tag name

struct TagCase {
  const char* name;
  const char* tag;
  const char* expected_name;
  const char* message;
};

class FlowSheetTagNameTest : public FlowSheetVariablesTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(FlowSheetTagNameTest, NewTagName) {
  const TagCase& c = GetParam();
  main_->SpecifyText(VarDescription(":TagName"), c.tag);
  EXPECT_EQ(main_->TextValue(VarDescription(":TagName")), c.expected_name);
  const std::vector<std::string> expected =
      *c.message != 0 ? std::vector<std::string>{c.message} : std::vector<std::string>{};
  EXPECT_EQ(ErrorKeys(), expected);
}

INSTANTIATE_TEST_SUITE_P(Tags, FlowSheetTagNameTest,
                         ::testing::Values(TagCase{"Empty", "", "Main", "MissingTagName"},
                                           TagCase{"SixCharacters", "Plant1", "Plant1", ""},
                                           TagCase{"SevenCharacters", "Plant12", "Plant12", "LongTagName"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- automatic attachment from the selection

struct SelectionCase {
  const char* name;
  std::vector<int> items;  // index into {stream, pump, other stream}; -1 an item that shows no object
  int told;                // which stream is told (0 the first, 2 the other), -1 none
};

class FlowSheetAutoSelectionTest : public FlowSheetVariablesTest,
                                   public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(FlowSheetAutoSelectionTest, AttachmentOnTellsTheSelectedStream) {
  const SelectionCase& c = GetParam();
  auto* first = dynamic_cast<RecordingStream*>(main_->CreateNewFlowObject(&kRecordingStream, "A"));
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, "P-1");
  auto* other = dynamic_cast<RecordingStream*>(main_->CreateNewFlowObject(&kRecordingStream, "B"));
  ASSERT_TRUE(first != nullptr && pump != nullptr && other != nullptr);
  Viewable* objects[] = {first, pump, other};
  PfdSelection& selection = main_->CreatePfdSelection();
  for (int i : c.items) selection.AddToSelected(i < 0 ? nullptr : objects[i]);
  Specify(":Boolean.416", 1.0);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kAttachDownstream);
  const std::vector<std::string> told{"SetPreferredStream"};
  EXPECT_EQ(first->commands == told, c.told == 0);
  EXPECT_EQ(other->commands == told, c.told == 2);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, FlowSheetAutoSelectionTest,
    ::testing::Values(SelectionCase{"Nothing", {}, -1}, SelectionCase{"OneStream", {0}, 0},
                      SelectionCase{"StreamThenPump", {0, 1}, 0},
                      SelectionCase{"FirstNotAnIcon", {-1, 2}, 2},  // the second item is taken
                      SelectionCase{"PumpFirst", {1, 2}, -1}, SelectionCase{"ThreeItems", {0, 1, 2}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetVariablesTest, StreamChosenForTheOperationUnderAttachment) {
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, "P-1");
  FlowSheetObject* stream = main_->CreateNewFlowObject(&kMonikerStream, "1");
  ASSERT_TRUE(pump != nullptr && stream != nullptr);
  // Without an operation under attachment nothing can be chosen.
  EXPECT_FALSE(main_->AttachObject(VarDescription(":Selection.422"), stream));
  ASSERT_TRUE(main_->AnswerStreamSelection(pump, nullptr));
  EXPECT_EQ(At("FlowShtObject.422"), pump);
  EXPECT_EQ(At(":Selection.422"), nullptr);
  // A stream that is not the operation's is refused.
  EXPECT_FALSE(main_->AttachObject(VarDescription(":Selection.422"), stream));
  EXPECT_EQ(At(":Selection.422"), nullptr);
}

// ---------------------------------------------------------------- objects by moniker

TEST_F(FlowSheetVariablesTest, FreeAttachmentsAreKeptUntilTheirObjectsGo) {
  FlowSheetObject* s1 = main_->CreateNewFlowObject(&kMonikerStream, "1");
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, "P-1");
  ASSERT_TRUE(main_->AttachObject(VarDescription(":Selection.410"), s1));
  ASSERT_TRUE(main_->AttachObject(VarDescription(":Selection.411"), pump));
  // The stream is also the preferred feed for a while; the feed's bookkeeping keeps the attachment watched.
  main_->SetPreferredFeed(dynamic_cast<SolvableObject*>(s1));
  main_->SetPreferredFeed(nullptr);
  EXPECT_EQ(At(":Selection.410"), s1);
  EXPECT_EQ(At(":Selection.411"), pump);
  ASSERT_TRUE(main_->DestroyHeldObject(*s1));
  EXPECT_EQ(At(":Selection.410"), nullptr);
  EXPECT_EQ(At(":Selection.411"), pump);
}

TEST_F(FlowSheetVariablesTest, RecordedPreferredStreamsOutliveTheirClearing) {
  FlowSheetObject* s1 = main_->CreateNewFlowObject(&kMonikerStream, "1");
  ASSERT_TRUE(main_->AttachObject(VarDescription(":Selection.433"), s1));
  ASSERT_TRUE(main_->AttachObject(VarDescription(":Selection.433"), nullptr));
  EXPECT_EQ(main_->PreferredFeed(), nullptr);
  EXPECT_EQ(At(":Selection.433"), s1);
}

TEST_F(FlowSheetVariablesTest, ObjectsOfTheSecondPaletteTypeByIndex) {
  FlowSheetObject* owner = main_->CreateNewFlowObject(&kSubOwner, "");
  ASSERT_NE(owner, nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  FlowSheetObject* outer = main_->CreateNewFlowObject(&kCodedValve, "V-1");
  FlowSheetObject* inner = sub->CreateNewFlowObject(&kCodedValve, "V-2");
  ASSERT_TRUE(outer != nullptr && inner != nullptr);
  Specify(":Selection.402", 0xF1A1);
  EXPECT_EQ(At(":Selection.499.0"), outer);
  EXPECT_EQ(At(":Selection.499.1"), inner);
  EXPECT_EQ(At(":Selection.499.2"), nullptr);
  EXPECT_EQ(Count(":Selection.499"), 2);
  // Seen from the sub-flowsheet (with its own palette selection): only what is there and below.
  sub->SetPaletteType(1, &kCodedValve);
  EXPECT_EQ(sub->AttachedObject(VarDescription(":Selection.499.0")), inner);
  EXPECT_EQ(sub->AttachedObject(VarDescription(":Selection.499.1")), nullptr);
}

TEST_F(FlowSheetVariablesTest, SubFlowsheetsAndUnitOperationsOfTheFlowsheet) {
  FlowSheetObject* owner = main_->CreateNewFlowObject(&kSubOwner, "");
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, "P-1");
  main_->CreateNewFlowObject(&kMonikerStream, "1");
  ASSERT_TRUE(owner != nullptr && pump != nullptr);
  EXPECT_EQ(At("FlowShtObject.400.0"), owner->GetSubFlowSheet());
  EXPECT_EQ(At("FlowShtObject.700.0"), owner->GetSubFlowSheet());
  EXPECT_EQ(Count("FlowShtObject.400"), 1);
  // The short name of the type reaches them too.
  EXPECT_EQ(At("FlowSht.400.0"), owner->GetSubFlowSheet());
  EXPECT_EQ(At("FlowSht.700.0"), owner->GetSubFlowSheet());
  EXPECT_EQ(Count("FlowSht.400"), 1);
  // The template operation is no unit operation of the palettes.
  EXPECT_EQ(At("FlowShtObject.402.0"), pump);
  EXPECT_EQ(Count("FlowShtObject.402"), 1);
  EXPECT_EQ(Count("StreamObject.400"), 1);
  EXPECT_EQ(Count("UnitOpObject.400"), 1);
}

TEST_F(FlowSheetVariablesTest, OptimiserObjectsSkipIndependentVariables) {
  FlowSheetObject* independent =
      main_->AddFlowObject(std::make_unique<MonikerObject>(main_.get(), kIndependentVar));
  FlowSheetObject* opt = main_->AddFlowObject(std::make_unique<MonikerObject>(main_.get(), kOptVar));
  ASSERT_TRUE(independent != nullptr && opt != nullptr);
  EXPECT_EQ(At("OptObject.400.0"), opt);
  EXPECT_EQ(At("OptObject.400.1"), nullptr);
  EXPECT_EQ(Count("OptObject.400"), 1);
  // Searched as the flowsheet's optimisation-object type.
  Specify(":Selection.413", 0xF1A1);
  EXPECT_EQ(At("OptObject.400.0"), nullptr);
}

TEST_F(FlowSheetVariablesTest, TargetFluidPackageOfASelectionChange) {
  const ObjectTypeInfo* list_type = FindObjectType("CompListObject");
  ASSERT_NE(list_type, nullptr);
  auto package = std::make_unique<Viewable>(nullptr, list_type);
  auto not_a_package = std::make_unique<Viewable>(nullptr, &kCodedValve);
  EXPECT_FALSE(main_->AttachObject(VarDescription(":CompListObject.401"), not_a_package.get()));
  ASSERT_TRUE(main_->AttachObject(VarDescription(":CompListObject.401"), package.get()));
  EXPECT_EQ(FlowSheet::FPForSelectedObjs(), package.get());
  EXPECT_EQ(At("CompListObject.401"), package.get());
  package.reset();
  EXPECT_EQ(FlowSheet::FPForSelectedObjs(), nullptr);
  // Neither a fluid package nor a master component list exists yet.
  EXPECT_EQ(At("CompListObject.400"), nullptr);
  EXPECT_EQ(Count(":CompListObject.6666"), 0);
}

TEST_F(FlowSheetVariablesTest, UtilitiesOfTheCaseByIndex) {
  Viewable* first = case_.CreateUtility(&kEnvelopeUtility);
  Viewable* table = case_.CreateUtility(&kTableUtility);
  Viewable* second = case_.CreateUtility(&kEnvelopeUtility);
  ASSERT_TRUE(first != nullptr && table != nullptr && second != nullptr);
  // The plain utility type indexes the case's list; a special type only its own utilities.
  EXPECT_EQ(At("UtilityObject.400.1"), table);
  EXPECT_EQ(At("UtilityObject.499.2"), second);
  EXPECT_EQ(Count("UtilityObject.400"), 3);
  EXPECT_EQ(At("FsVarEnvelopeObject.400.1"), second);
  EXPECT_EQ(At("FsVarEnvelopeObject.400.2"), nullptr);
  EXPECT_EQ(Count("FsVarTableObject.400"), 1);
}

TEST_F(FlowSheetVariablesTest, NamesOfHeldObjectsResolveBackToThem) {
  const std::vector<Viewable*> held = {main_->GetSolver(), main_->StatusFilters()[0].get(),
                                       main_->StatusFilters()[4].get(), main_->DocumentFilters()[3]};
  for (Viewable* object : held) {
    const Text name = main_->AttachedName(object);
    EXPECT_EQ(main_->AttachedObject(VarDescription(name.str())), object) << name.str();
  }
  FlowSheetObject* stream = main_->CreateNewFlowObject(&kMonikerStream, "Feed");
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, "P-1");
  EXPECT_EQ(main_->AttachedName(stream), "StreamObject.400(Feed)");
  EXPECT_EQ(main_->AttachedName(pump), "UnitOpObject.400(P-1)");
}

// Members, whatever their names, are named by monikers that resolve back to them; a name in another case
// finds them too, and a name nobody has finds nothing.
struct MemberNameCase {
  const char* label;
  const char* name;
  const char* stream_moniker;  // the moniker the flowsheet names the stream by
};

class FlowSheetMemberNameTest : public FlowSheetVariablesTest,
                                public ::testing::WithParamInterface<MemberNameCase> {};

TEST_P(FlowSheetMemberNameTest, AttachedNameResolvesBack) {
  const MemberNameCase& c = GetParam();
  main_->CreateNewFlowObject(&kMonikerStream, "Other");
  FlowSheetObject* stream = main_->CreateNewFlowObject(&kMonikerStream, c.name);
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, c.name);
  ASSERT_TRUE(stream != nullptr && pump != nullptr);
  ASSERT_EQ(stream->GetName().str(), c.name);
  const Text stream_moniker = main_->AttachedName(stream);
  EXPECT_EQ(stream_moniker.str(), c.stream_moniker);
  EXPECT_EQ(At(stream_moniker.c_str()), stream);
  EXPECT_EQ(At(main_->AttachedName(pump).c_str()), pump);
  EXPECT_EQ(Count(stream_moniker.c_str()), 1);
  // The name without regard to case.
  std::string upper = c.name;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::string upper_moniker = "StreamObject.400(" + MonikerPart::EscapeObjectName(upper).str() + ")";
  EXPECT_EQ(At(upper_moniker.c_str()), stream) << upper_moniker;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FlowSheetMemberNameTest,
    ::testing::Values(MemberNameCase{"Plain", "Feed", "StreamObject.400(Feed)"},
                      MemberNameCase{"Blanks", "Feed to column 2", "StreamObject.400(Feed to column 2)"},
                      MemberNameCase{"DotsColonsSlashes", "a.b:c/d::1", "StreamObject.400(a.b:c/d::1)"},
                      MemberNameCase{"BalancedParentheses", "Feed (2)", "StreamObject.400(Feed (2))"},
                      MemberNameCase{"UnbalancedParentheses", "x)y(", "StreamObject.400(x\\)y\\()"},
                      MemberNameCase{"OpeningOnly", "Tee(A", "StreamObject.400(Tee\\(A)"},
                      MemberNameCase{"Backslash", "C:\\temp\\", "StreamObject.400(C:\\\\temp\\\\)"},
                      MemberNameCase{"LooksLikeAnIndex", "400.1", "StreamObject.400(400.1)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FlowSheetVariablesTest, NamesThatNoMemberHasFindNothing) {
  main_->CreateNewFlowObject(&kMonikerStream, "Feed");
  EXPECT_EQ(At("StreamObject.400(Feed2)"), nullptr);
  EXPECT_EQ(Count("StreamObject.400(Feed2)"), 0);
  EXPECT_EQ(At("UnitOpObject.400(Feed)"), nullptr);
  EXPECT_EQ(At("StreamObject.400()"), nullptr);
}

TEST_F(FlowSheetVariablesTest, SubFlowsheetsAndFilterObjectsByName) {
  FlowSheetObject* owner = main_->CreateNewFlowObject(&kSubOwner, "");
  FlowSheetObject* pump = main_->CreateNewFlowObject(&kMonikerPump, "P-1");
  ASSERT_TRUE(owner != nullptr && pump != nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  sub->SpecifyText(VarDescription(":TagName"), Text("Sub 1/A:b"));
  FlowSheetObject* inner = sub->CreateNewFlowObject(&kMonikerStream, "In (x:y)");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(At("FlowShtObject.400(sub 1/a:B)"), sub);
  EXPECT_EQ(At("FlowShtObject.700(Sub 1/A:b)"), sub);
  EXPECT_EQ(At("FlowShtObject.400(Sub 2)"), nullptr);
  EXPECT_EQ(Count("FlowShtObject.400(Sub 1/A:b)"), 1);
  EXPECT_EQ(At("FlowShtObject.402(p-1)"), pump);
  // Through the sub-flowsheet to its member, by the name the sub-flowsheet gives it.
  const std::string path = "FlowShtObject.400(Sub 1/A:b)/" + sub->AttachedName(inner).str();
  EXPECT_EQ(At(path.c_str()), inner) << path;
}

TEST(FlowSheetWorkingFlowsheetTest, OnlyTheFlowsheetTheCaseWorksInIsItsTopologyManager) {
  SimulationCase the_case;
  FlowSheet* main = the_case.SetMainFlowSheet(CreateMainFlowSheet(the_case));
  ASSERT_NE(main, nullptr);
  FlowSheetObject* owner = main->CreateNewFlowObject(&kSubOwner, "");
  ASSERT_NE(owner, nullptr);
  FlowSheet* sub = owner->GetSubFlowSheet();
  const VarDescription working(":Boolean.403");
  EXPECT_EQ(main->Value(working), 1.0);
  EXPECT_EQ(sub->Value(working), 0.0);
  ASSERT_TRUE(the_case.EnterBuildEnvironment(sub));
  EXPECT_EQ(main->Value(working), 0.0);
  EXPECT_EQ(sub->Value(working), 1.0);
}

}  // namespace
}  // namespace vexor::testing
