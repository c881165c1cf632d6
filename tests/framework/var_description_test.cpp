#include "framework/var_description.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/binary_file.h"
#include "framework/viewable.h"

namespace vexor {
namespace {

// ---------------------------------------------------------------------------------------------------------
// Round trip and structure of the moniker forms the engine uses.

struct MonikerCase {
  const char* label;
  const char* moniker;
  int path_length;         // attachments before the variable part
  const char* class_name;  // "" for an empty variable part
  int n_offsets;
  int number;       // VarDescription::kNoOffset when absent
  int first_index;  // VarDescription::kNoOffset when absent
  int flex;         // NFlexDimensions
  int kind;         // VarDescType
  VariableType type;
};

constexpr int kNo = VarDescription::kNoOffset;
constexpr int kRun = VarDescription::kRunningOffset;

const MonikerCase kMonikerCases[] = {
    {"OwnTemperature", ":Temperature.501.0", 0, "Temperature", 2, 501, 0, 0, 1, kVarTemperature},
    {"OwnTemperatureNoIndex", ":Temperature.500", 0, "Temperature", 1, 500, kNo, 0, 1, kVarTemperature},
    {"AttachedPressure", "MaterialStream.500:Pressure.501.0", 1, "Pressure", 2, 501, 0, 0, 3, kVarPressure},
    {"FlexibleAttachments", ":MaterialStream.300.[]", 0, "MaterialStream", 2, 300, kRun, 1, 3,
     GetVarTypeFromVarName("MaterialStream")},
    {"EnergyStreamArray", ":EnergyStream.503.[]", 0, "EnergyStream", 2, 503, kRun, 1, 3,
     GetVarTypeFromVarName("EnergyStream")},
    {"ObjectPath", "VexorCorrelation.305.3:ExtraData.550.1", 1, "ExtraData", 2, 550, 1, 0, 3, kVarExtraData},
    {"AttachedObjectItself", "StreamEstimate.500:", 1, "", 0, kNo, kNo, 0, 3, kUnknownVariableType},
    {"NameOnly", "MwvEstFlowUnit", 0, "MwvEstFlowUnit", 0, kNo, kNo, 0, 2,
     GetVarTypeFromVarName("MwvEstFlowUnit")},
    {"NameOnlyUnknown", "View", 0, "View", 0, kNo, kNo, 0, 1, kUnknownVariableType},
    {"Any", ":Any", 0, "Any", 0, kNo, kNo, 0, 3, GetVarTypeFromVarName("Any")},
    {"WithoutColon", "ExtraData.501", 0, "ExtraData", 1, 501, kNo, 0, 1, kVarExtraData},
    {"ThreeOffsets", ":MassDensity.530.1.[]", 0, "MassDensity", 3, 530, 1, 1, 1,
     GetVarTypeFromVarName("MassDensity")},
    {"TwoFlexible", ":MultiplierVar.701.[].[]", 0, "MultiplierVar", 3, 701, kRun, 2, 1,
     GetVarTypeFromVarName("MultiplierVar")},
    {"NumberAndThreeIndexes", ":CellValue.500.1.15.2", 0, "CellValue", 4, 500, 1, 0, 1,
     GetVarTypeFromVarName("CellValue")},
    {"Absolute", "/FlowSheetObject.200:Temperature.500", 1, "Temperature", 1, 500, kNo, 0, 3,
     kVarTemperature},
    {"TwoLevelPath", "FlowSheetObject.501/SolvableObject.304.[]:MoleWeight.501.0", 2, "MoleWeight", 2, 501, 0,
     1, 3, GetVarTypeFromVarName("MoleWeight")},
    {"ThreeLevelPathNameOnly", "RxnSet.400/Rxn.402.[]/Comp.500:Name", 3, "Name", 0, kNo, kNo, 1, 3,
     GetVarTypeFromVarName("Name")},
    {"PathFromCase", "/SepStage.300/Fluid.300:Temperature.300", 2, "Temperature", 1, 300, kNo, 0, 3,
     kVarTemperature},
    {"PathWithoutVariable", "SepStage.300/Fluid.300", 2, "", 0, kNo, kNo, 0, 3, kUnknownVariableType},
    {"NameOnlyAttachments", "Simcase.200/Flowsht.301/MyOwner/MyOwner:EnterBuild", 4, "EnterBuild", 0, kNo,
     kNo, 0, 3, kUnknownVariableType},
    {"ColonBeforePath", ":ControlValve.500:Percent.200", 1, "Percent", 1, 200, kNo, 0, 3, kVarPercent},
    {"ColonBetweenAttachments", "FlowSheetObject.200:MaterialStream.500:Pressure.501.0", 2, "Pressure", 2,
     501, 0, 0, 3, kVarPressure},
    {"DoubledColon", "SequenceEvent.100::Boolean.316", 1, "Boolean", 1, 316, kNo, 0, 3, kVarBoolean},
    {"CaseRootUnits", "/ConfigMgr.100:Units.100.[]", 1, "Units", 2, 100, kRun, 1, 3,
     GetVarTypeFromVarName("Units")},
    {"OnlySlash", "/", 0, "", 0, kNo, kNo, 0, 1, kUnknownVariableType},
    {"FlexibleAttachmentInPath", "SolvableObject.302.[]:Temperature.500", 1, "Temperature", 1, 500, kNo, 1, 3,
     kVarTemperature},
    {"BigNumber", ":ProcessDataTable.300.99999", 0, "ProcessDataTable", 2, 300, 99999, 0, 3,
     GetVarTypeFromVarName("ProcessDataTable")},
    {"CaseOfNameKept", ":Extradata.303", 0, "Extradata", 1, 303, kNo, 0, 1, kVarExtraData},
    {"TextVariable", ":Text.500", 0, "Text", 1, 500, kNo, 0, 2, GetVarTypeFromVarName("Text")},
    {"Boolean", ":Boolean.405", 0, "Boolean", 1, 405, kNo, 0, 1, kVarBoolean},
    {"PressureDropIndexed", ":PressureDrop.610.0", 0, "PressureDrop", 2, 610, 0, 0, 1, kVarPressureDrop},
    {"NegativeIndex", ":Index.303.-1", 0, "Index", 2, 303, -1, 0, 1, kVarIndex},
    {"OnlyColon", ":", 0, "", 0, kNo, kNo, 0, 1, kUnknownVariableType},
    {"Empty", "", 0, "", 0, kNo, kNo, 0, 1, kUnknownVariableType},
};

void PrintTo(const MonikerCase& c, std::ostream* os) { *os << '"' << c.moniker << '"'; }

class VarDescriptionMonikerTest : public ::testing::TestWithParam<MonikerCase> {};

TEST_P(VarDescriptionMonikerTest, ParsesAndRebuildsUnchanged) {
  const MonikerCase& c = GetParam();
  VarDescription d;
  ASSERT_TRUE(d.Parse(c.moniker)) << d.ParseError().str();
  EXPECT_EQ(d.GetMoniker().str(), c.moniker);
  EXPECT_EQ(static_cast<int>(d.ObjectPath().size()), c.path_length);
  EXPECT_EQ(d.ClassName().str(), c.class_name);
  EXPECT_EQ(d.VariablePart().NOffsets(), c.n_offsets);
  EXPECT_EQ(d.Number(), c.number);
  EXPECT_EQ(d.Offset(1), c.first_index);
  EXPECT_EQ(d.NFlexDimensions(), c.flex);
  EXPECT_EQ(d.VarDescType(), c.kind);
  EXPECT_EQ(d.Type(), c.type);
  // Parsing the rebuilt text gives an equal description.
  VarDescription again(d.GetMoniker().str());
  EXPECT_TRUE(again.IsEqual(d));
  // A copy is equal and independent.
  VarDescription copy = d;
  EXPECT_TRUE(copy.IsEqual(d));
  copy.SetOffset(0, 777);
  EXPECT_EQ(d.GetMoniker().str(), c.moniker);
}

INSTANTIATE_TEST_SUITE_P(Forms, VarDescriptionMonikerTest, ::testing::ValuesIn(kMonikerCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------
// Texts that are not monikers fail with a message and leave the description empty.

struct BadCase {
  const char* label;
  const char* moniker;
  const char* message_part;
};

const BadCase kBadCases[] = {
    {"EmptyPathElement", "MaterialStream.500//Fluid.300:Pressure.501", "empty attachment"},
    {"EmptyPathAfterColon", "A.1:/B.2:Pressure.501", "empty attachment"},
    {"DoubleColonAtStart", "::Pressure.501", "doubled colon"},
    {"SlashInVariablePart", "Fluid.300:Pressure/Temperature", "may not contain '/'"},
    {"DoubleSlash", "//", "empty attachment"},
    {"SlashAtEndOfPath", "SepStage.300/", "empty attachment"},
    {"NameStartsWithDigit", ":5Temperature.500", "start with a letter"},
    {"EmptyIndex", ":Temperature..0", "empty number or index"},
    {"TrailingDot", ":Temperature.500.", "empty number or index"},
    {"LetterIndex", ":Temperature.5a0", "neither an integer"},
    {"HalfBracket", ":MaterialStream.300.[", "neither an integer"},
    {"TooManyIndexes", ":CellValue.500.1.2.3.4", "three indexes"},
    {"Overflow", ":Temperature.99999999999", "out of range"},
    {"ReservedValue", ":Temperature.-32767", "reserved"},
    {"Space", ":Temperature .500", "unexpected character"},
    {"ControlByte", ":Temp\x01.500", "control character"},
    {"LoneMinus", ":Index.-", "not a number"},
    {"PathWithoutName", ".500:Temperature", "start with a letter"},
    {"UnterminatedName", "X.400(", "unterminated object name"},
    {"TextAfterName", "X.400(a)b", "after the object name"},
    {"OffsetAfterName", "X.400(a).1", "after the object name"},
    {"UnbalancedOpening", "X.400(a(b)", "unterminated object name"},
    {"UnbalancedClosing", "X.400(a))", "after the object name"},
    {"BackslashAtEnd", "X.400(a\\", "unterminated object name"},
    {"NameWithoutNumber", "X.(a)", "empty number or index"},
    {"LoneClosing", ":Temperature.500)", "neither an integer"},
    {"NamedPathEndsInSlash", "X.400(a)/", "empty attachment"},
    {"NameBeforeClass", "(a):Pressure.501", "start with a letter"},
    {"UnterminatedInPath", "A.1(x/B.2:Pressure.501", "unterminated object name"},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << '"' << c.moniker << '"'; }

class VarDescriptionBadMonikerTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(VarDescriptionBadMonikerTest, FailsWithMessage) {
  const BadCase& c = GetParam();
  VarDescription d(":Pressure.501");
  EXPECT_FALSE(d.Parse(c.moniker));
  EXPECT_NE(d.ParseError().str().find(c.message_part), std::string::npos) << d.ParseError().str();
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(d.VarDescType(), VarDescription::kKindReal);
}

INSTANTIATE_TEST_SUITE_P(Errors, VarDescriptionBadMonikerTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------
// Object names in parentheses after the offsets.

struct ObjectNameCase {
  const char* label;
  const char* moniker;
  int path_length;
  const char* object_name;  // of the first object part, else of the variable part
  const char* rebuilt;      // the moniker as written back
};

const ObjectNameCase kObjectNameCases[] = {
    {"Member", "StreamObject.400(Feed)", 0, "Feed", "StreamObject.400(Feed)"},
    {"MemberWithVariable", "UnitOpObject.400(Mixer 1):Temperature.500", 1, "Mixer 1",
     "UnitOpObject.400(Mixer 1):Temperature.500"},
    {"SeparatorsInNames", "FlowShtObject.400(Sub/A:B.c)/StreamObject.400(x:y):Pressure.501", 2, "Sub/A:B.c",
     "FlowShtObject.400(Sub/A:B.c)/StreamObject.400(x:y):Pressure.501"},
    {"BalancedParentheses", "WorkSheetObject.400(Page (2))", 0, "Page (2)", "WorkSheetObject.400(Page (2))"},
    {"EscapedOpening", "StreamObject.400(Tee\\(A)", 0, "Tee(A", "StreamObject.400(Tee\\(A)"},
    {"EscapedBackslash", "StreamObject.400(a\\\\b)", 0, "a\\b", "StreamObject.400(a\\\\b)"},
    {"NeedlessEscapeDropped", "StreamObject.400(\\F\\(x\\))", 0, "F(x)", "StreamObject.400(F(x))"},
    {"EmptyName", "StreamObject.400()", 0, "", "StreamObject.400()"},
    {"WithoutNumber", "StreamObject(Feed)", 0, "Feed", "StreamObject(Feed)"},
    {"AfterIndex", "FlowShtObject.402.1(Filter 2)", 0, "Filter 2", "FlowShtObject.402.1(Filter 2)"},
    {"AbsoluteWithDoubledColon", "/FlowSht.400(a::b)::Boolean.316", 1, "a::b",
     "/FlowSht.400(a::b)::Boolean.316"},
};

void PrintTo(const ObjectNameCase& c, std::ostream* os) { *os << '"' << c.moniker << '"'; }

class VarDescriptionObjectNameTest : public ::testing::TestWithParam<ObjectNameCase> {};

TEST_P(VarDescriptionObjectNameTest, ReadsAndWritesTheName) {
  const ObjectNameCase& c = GetParam();
  VarDescription d;
  ASSERT_TRUE(d.Parse(c.moniker)) << d.ParseError().str();
  EXPECT_EQ(static_cast<int>(d.ObjectPath().size()), c.path_length);
  const MonikerPart& part = d.HasObjectPart() ? d.ObjectPath().front() : d.VariablePart();
  EXPECT_TRUE(part.HasObjectName());
  EXPECT_EQ(part.ObjectName().str(), c.object_name);
  EXPECT_EQ(d.GetMoniker().str(), c.rebuilt);
  VarDescription again(d.GetMoniker().str());
  EXPECT_TRUE(again.IsEqual(d));
  EXPECT_EQ(again.GetMoniker().str(), c.rebuilt);
}

INSTANTIATE_TEST_SUITE_P(Forms, VarDescriptionObjectNameTest, ::testing::ValuesIn(kObjectNameCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Any name, written by the part, reads back byte for byte, alone and inside a path.
class VarDescriptionObjectNameRoundTripTest : public ::testing::TestWithParam<const char*> {};

TEST_P(VarDescriptionObjectNameRoundTripTest, NameComesBackUnchanged) {
  const std::string name = GetParam();
  MonikerPart part(Text("StreamObject"));
  part.SetOffset(0, 400);
  part.SetObjectName(Text(name));
  VarDescription alone;
  ASSERT_TRUE(alone.Parse(part.ToText().str())) << alone.ParseError().str();
  EXPECT_EQ(alone.VariablePart().ObjectName().str(), name);
  const std::string path = "FlowShtObject.400(" + MonikerPart::EscapeObjectName(name).str() + ")/" +
                           part.ToText().str() + ":Pressure.501";
  VarDescription nested;
  ASSERT_TRUE(nested.Parse(path)) << nested.ParseError().str();
  ASSERT_EQ(nested.ObjectPath().size(), 2u);
  EXPECT_EQ(nested.ObjectPath()[0].ObjectName().str(), name);
  EXPECT_EQ(nested.ObjectPath()[1].ObjectName().str(), name);
  EXPECT_EQ(nested.ClassName().str(), "Pressure");
  EXPECT_EQ(nested.GetMoniker().str(), path);
}

INSTANTIATE_TEST_SUITE_P(Names, VarDescriptionObjectNameRoundTripTest,
                         ::testing::Values("Feed", "Mixer 1", "a.b:c/d", "(", ")", ")(", "a(b)c", "((x)",
                                           "\\", "a\\(", "", "x)y(z", "trailing\\", " blanks ", "1.5",
                                           "::", "//", "[]", "a)b"));

TEST(VarDescriptionTest, NamesCompareWithoutRegardToCase) {
  EXPECT_TRUE(VarDescription("StreamObject.400(Feed)").IsEqual(VarDescription("streamobject.400(FEED)")));
  EXPECT_FALSE(VarDescription("StreamObject.400(Feed)").IsEqual(VarDescription("StreamObject.400(Feed2)")));
  EXPECT_FALSE(VarDescription("StreamObject.400(Feed)").IsEqual(VarDescription("StreamObject.400")));
  EXPECT_FALSE(VarDescription("StreamObject.400()").IsEqual(VarDescription("StreamObject.400")));
  EXPECT_FALSE(VarDescription("A.1(x):Pressure.501").IsEqual(VarDescription("A.1(y):Pressure.501")));
}

TEST(VarDescriptionTest, RestOfPathKeepsNames) {
  const VarDescription d("A.1(x:y)/B.2(z/w):Pressure.501");
  const VarDescription rest = d.GetRestOfPath();
  EXPECT_EQ(rest.GetMoniker().str(), "B.2(z/w):Pressure.501");
  EXPECT_EQ(rest.GetRestOfPath().GetMoniker().str(), ":Pressure.501");
  EXPECT_EQ(VarDescription("A/B/C").GetRestOfPath().GetMoniker().str(), "B/C:");
  EXPECT_EQ(VarDescription(":Pressure.501").GetRestOfPath().GetMoniker().str(), ":Pressure.501");
  EXPECT_EQ(VarDescription("A.1:B.2:Pressure.501").GetRestOfPath().GetMoniker().str(), "B.2:Pressure.501");
}

// ---------------------------------------------------------------------------------------------------------
// Offsets, types and running indexes.

TEST(VarDescriptionTest, FromTypeNumberAndIndexes) {
  VarDescription d(kVarPressure, 501, 0);
  EXPECT_EQ(d.GetMoniker().str(), ":Pressure.501.0");
  EXPECT_EQ(VarDescription(kVarPressureDrop, 500).GetMoniker().str(), ":PressureDrop.500");
  EXPECT_EQ(VarDescription(kVarBoolean).GetMoniker().str(), ":Boolean");
  // A type the table does not know gives the empty description, never an unreadable moniker.
  VarDescription unknown(123456, 500);
  EXPECT_EQ(unknown.Type(), kUnknownVariableType);
  EXPECT_TRUE(unknown.IsEmpty());
  EXPECT_EQ(unknown.GetMoniker().str(), "");
}

TEST(VarDescriptionTest, OffsetsNeedAClass) {
  VarDescription empty;
  EXPECT_FALSE(empty.SetOffset(0, 500));
  EXPECT_TRUE(empty.IsEmpty());
  VarDescription object_only("StreamEstimate.500:");
  EXPECT_FALSE(object_only.SetOffset(1, 2));
  EXPECT_EQ(object_only.GetMoniker().str(), "StreamEstimate.500:");
  EXPECT_TRUE(VarDescription(object_only.GetMoniker().str()).IsEqual(object_only));
}

TEST(VarDescriptionTest, NumberMovesIntoFirstIndex) {
  // An old-style number becomes the first index and the number becomes 501.
  VarDescription d(":Temperature.300");
  const int old_number = d.Number();
  EXPECT_TRUE(d.SetOffset(1, old_number, false));
  EXPECT_TRUE(d.SetOffset(0, 501, false));
  d.RebuildVarName();
  EXPECT_EQ(d.GetMoniker().str(), ":Temperature.501.300");
}

TEST(VarDescriptionTest, SetOffsetFillsGapsAndTruncates) {
  VarDescription d(":Temperature.500");
  EXPECT_TRUE(d.SetOffset(3, 7));
  EXPECT_EQ(d.GetMoniker().str(), ":Temperature.500.0.0.7");
  EXPECT_TRUE(d.SetOffset(2, VarDescription::kNoOffset));
  EXPECT_EQ(d.GetMoniker().str(), ":Temperature.500.0");
  EXPECT_FALSE(d.SetOffset(4, 1));
  EXPECT_FALSE(d.SetOffset(-1, 1));
  EXPECT_EQ(d.Offset(9), VarDescription::kNoOffset);
}

TEST(VarDescriptionTest, SetVarTypeKeepsOrClearsOffsets) {
  VarDescription d("MaterialStream.500:Temperature.501.0");
  EXPECT_TRUE(d.SetVarType(kVarPressure, 1));
  EXPECT_EQ(d.GetMoniker().str(), "MaterialStream.500:Pressure.501.0");
  EXPECT_EQ(d.Type(), kVarPressure);
  EXPECT_TRUE(d.SetVarType(kVarMolarFlow, 0));
  EXPECT_EQ(d.GetMoniker().str(), "MaterialStream.500:MolarFlow");
  EXPECT_FALSE(d.SetVarType(987654, 1));
  EXPECT_EQ(d.Type(), kVarMolarFlow);
}

TEST(VarDescriptionTest, RunningIndexesFillAndClear) {
  VarDescription d(":MultiplierVar.701.[].[]");
  d.FillRunning(2, 5);
  EXPECT_EQ(d.GetFilledMoniker().str(), ":MultiplierVar.701.2.5");
  EXPECT_EQ(d.GetMoniker().str(), ":MultiplierVar.701.[].[]");
  EXPECT_EQ(d.Offset(1), 2);
  d.ClearRunningOffset();
  EXPECT_EQ(d.Offset(1), VarDescription::kRunningOffset);
  EXPECT_EQ(d.GetFilledMoniker().str(), ":MultiplierVar.701.[].[]");
  // A filled description still equals the unfilled one.
  VarDescription filled = d;
  filled.FillRunning(1);
  EXPECT_TRUE(filled.IsEqual(d));
}

TEST(VarDescriptionTest, PathRunningIndexFilledFirst) {
  VarDescription d("SolvableObject.302.[]:Temperature.500.[]");
  d.FillRunning(3, 4);
  EXPECT_EQ(d.GetFilledMoniker().str(), "SolvableObject.302.3:Temperature.500.4");
}

TEST(VarDescriptionTest, VariableAndObjectParts) {
  VarDescription d("/VexorCorrelation.305.3:ExtraData.550.1");
  EXPECT_TRUE(d.IsAbsolute());
  EXPECT_FALSE(d.AddressesSelf());
  EXPECT_EQ(d.GetVariablePart().GetMoniker().str(), ":ExtraData.550.1");
  EXPECT_EQ(d.GetObjectPart().GetMoniker().str(), "/VexorCorrelation.305.3:");
  EXPECT_EQ(d.GetObjectPart().VarDescType(), VarDescription::kKindObject);
  // A variable reached through an attachment is an object description; its own variable part is not.
  VarDescription behind("MaterialStream.500:Pressure.501.0");
  EXPECT_EQ(behind.VarDescType(), VarDescription::kKindObject);
  EXPECT_EQ(behind.GetVariablePart().VarDescType(), VarDescription::kKindReal);
  EXPECT_EQ(VarDescription("FlowSheetObject.200:Notes.400").GetVariablePart().VarDescType(),
            VarDescription::kKindText);
}

struct EqualCase {
  const char* label;
  const char* a;
  const char* b;
  int mode;
  bool equal;
};

const EqualCase kEqualCases[] = {
    {"Same", ":Temperature.501.0", ":Temperature.501.0", 0, true},
    {"NameCase", ":extradata.303", ":ExtraData.303", 0, true},
    {"OtherIndex", ":Temperature.501.0", ":Temperature.501.1", 0, false},
    {"OtherIndexMode1", ":Temperature.501.0", ":Temperature.501.1", 1, true},
    {"OtherNumberMode1", ":Temperature.501.0", ":Temperature.502.0", 1, false},
    {"MissingIndex", ":Temperature.501", ":Temperature.501.0", 0, false},
    {"OtherPath", "MaterialStream.500:Pressure.501", "MaterialStream.501:Pressure.501", 0, false},
    {"PathVsSelf", "MaterialStream.500:Pressure.501", ":Pressure.501", 0, false},
    {"ColonOrNot", "ExtraData.501", ":ExtraData.501", 0, true},
    {"SeparatorsAgree", "A.1:B.2:Pressure.501", "A.1/B.2:Pressure.501", 0, true},
    {"DoubledColonAgrees", "SequenceEvent.100::Boolean.316", "SequenceEvent.100:Boolean.316", 0, true},
    {"AbsoluteOrNot", "/SepStage.300:Temperature.300", "SepStage.300:Temperature.300", 0, false},
    {"FlexVsFixed", ":MaterialStream.300.[]", ":MaterialStream.300.0", 0, false},
    {"FlexNumberMode1", ":Any.[]", ":Any.[].4", 1, true},
    {"NumberVsNoneMode1", ":Any.500", ":Any", 1, false},
};

void PrintTo(const EqualCase& c, std::ostream* os) { *os << '"' << c.a << "\" vs \"" << c.b << '"'; }

class VarDescriptionEqualTest : public ::testing::TestWithParam<EqualCase> {};

TEST_P(VarDescriptionEqualTest, Compares) {
  const EqualCase& c = GetParam();
  EXPECT_EQ(VarDescription(c.a).IsEqual(VarDescription(c.b), c.mode), c.equal);
  EXPECT_EQ(VarDescription(c.b).IsEqual(VarDescription(c.a), c.mode), c.equal);
}

INSTANTIATE_TEST_SUITE_P(Pairs, VarDescriptionEqualTest, ::testing::ValuesIn(kEqualCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(VarDescriptionTest, VarNames) {
  VarDescription d(":extradata.550.1");
  EXPECT_EQ(d.GetVarName().str(), "extradata");
  EXPECT_EQ(d.GetVarName(1, 0).str(), "ExtraData");
  EXPECT_EQ(d.GetVarName(1, 1).str(), "ExtraData.550.1");
  EXPECT_TRUE(d.VariableIs("EXTRADATA"));
  EXPECT_FALSE(d.VariableIs("Extra"));
  EXPECT_FALSE(VarDescription().VariableIs(""));
}

TEST(VarDescriptionTest, DefaultIsEmpty) {
  VarDescription d;
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(d.VarDescType(), VarDescription::kKindReal);
  EXPECT_EQ(d.Type(), kUnknownVariableType);
  EXPECT_EQ(d.GetMoniker().str(), "");
  EXPECT_FALSE(VarDescription(":Any").IsEmpty());
  EXPECT_TRUE(VarDescription(":Any").IsAny());
  EXPECT_FALSE(VarDescription(":Any.500").IsAny());
}

// ---------------------------------------------------------------------------------------------------------
// Path dimensions: a reaction set holds reactions (attachment Rxn.402, 3 of them); each reaction holds
// components (Comp.500, 4 of them) with a flexible Temperature.300 array of 6.

class PathNode : public Viewable {
 public:
  PathNode(const char* child_class, int child_count, PathNode* child, int own_array)
      : child_class_(child_class), child_count_(child_count), child_(child), own_array_(own_array) {}
  Viewable* AttachedObject(const VarDescription& desc) override {
    return desc.VariableIs(child_class_) ? child_ : nullptr;
  }
  void Dimensions(const VarDescription& desc, DimInfo& dims) override {
    if (desc.VariableIs(child_class_)) dims.AddDim(child_count_);
    if (desc.VariableIs("Temperature")) dims.AddDim(own_array_);
  }

 private:
  const char* child_class_;
  int child_count_;
  PathNode* child_;
  int own_array_;
};

struct PathDimCase {
  const char* label;
  const char* moniker;
  bool found;
  int size;
};

const PathDimCase kPathDimCases[] = {
    {"FlexibleFirstAttachment", "Rxn.402.[]:Name", true, 3},
    {"FlexibleSecondAttachment", "Rxn.402/Comp.500.[]:Name", true, 4},
    {"FlexibleVariablePart", "Rxn.402/Comp.500:Temperature.300.[]", true, 6},
    {"FirstFlexibleWins", "Rxn.402.[]/Comp.500.[]:Name", true, 3},
    {"NoFlexibleIndex", "Rxn.402/Comp.500:Temperature.300", false, 0},
    {"MissingAttachment", "Stream.402/Comp.500.[]:Name", false, 0},
    {"OwnArray", ":Temperature.300.[]", true, 2},
};

void PrintTo(const PathDimCase& c, std::ostream* os) { *os << '"' << c.moniker << '"'; }

class VarDescriptionPathDimTest : public ::testing::TestWithParam<PathDimCase> {};

TEST_P(VarDescriptionPathDimTest, AsksTheHoldingObject) {
  const PathDimCase& c = GetParam();
  PathNode comp("None", 0, nullptr, 6);
  PathNode rxn("Comp", 4, &comp, 0);
  PathNode set("Rxn", 3, &rxn, 2);
  DimInfo dims;
  EXPECT_EQ(VarDescription(c.moniker).GetPathDimensions(&set, dims), c.found);
  EXPECT_EQ(dims.NDims(), c.found ? 1 : 0);
  if (c.found) {
    EXPECT_EQ(dims.Size(0), c.size);
  }
  DimInfo none;
  EXPECT_FALSE(VarDescription(c.moniker).GetPathDimensions(nullptr, none));
}

INSTANTIATE_TEST_SUITE_P(Paths, VarDescriptionPathDimTest, ::testing::ValuesIn(kPathDimCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------
// Store and recall.

TEST(VarDescriptionTest, StoreRecallRoundTrip) {
  BinaryFile out;
  ASSERT_TRUE(out.Create());
  const char* monikers[] = {":Temperature.501.0", "RxnSet.400/Rxn.402.[]/Comp.500:Name",
                            "StreamEstimate.500:", "", "/"};
  for (const char* m : monikers) ASSERT_TRUE(VarDescription(m).Store(out));
  VarDescription filled(":MultiplierVar.701.[].[]");
  filled.FillRunning(1, 2);
  ASSERT_TRUE(filled.Store(out));  // running indexes are stored open

  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(out.Bytes()));
  for (const char* m : monikers) {
    VarDescription d(":Pressure.1");
    ASSERT_TRUE(d.Recall(in)) << in.ErrorText();
    EXPECT_EQ(d.GetMoniker().str(), m);
  }
  VarDescription d;
  ASSERT_TRUE(d.Recall(in));
  EXPECT_EQ(d.GetMoniker().str(), ":MultiplierVar.701.[].[]");
  EXPECT_EQ(d.GetFilledMoniker().str(), ":MultiplierVar.701.[].[]");
}

struct BadStoreCase {
  const char* label;
  std::vector<std::uint8_t> bytes;
  const char* message_part;  // nullptr: any message
};

const BadStoreCase kBadStores[] = {
    {"NotAMoniker", {6, 0, 0, 0, ':', ':', 'X', '.', '1', '?'}, "invalid moniker"},
    {"TextLongerThanFile", {50, 0, 0, 0, ':', 'A'}, nullptr},
    {"Truncated", {1, 0}, nullptr},
    {"Nothing", {}, nullptr},
};

void PrintTo(const BadStoreCase& c, std::ostream* os) { *os << c.label; }

class VarDescriptionBadStoreTest : public ::testing::TestWithParam<BadStoreCase> {};

TEST_P(VarDescriptionBadStoreTest, RecallFailsTheFile) {
  const BadStoreCase& c = GetParam();
  BinaryFile in;
  ASSERT_TRUE(in.OpenBytes(c.bytes));
  VarDescription d(":Pressure.501");
  EXPECT_FALSE(d.Recall(in));
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_TRUE(in.Failed());
  EXPECT_FALSE(in.ErrorText().empty());
  if (c.message_part) {
    EXPECT_NE(in.ErrorText().find(c.message_part), std::string::npos) << in.ErrorText();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, VarDescriptionBadStoreTest, ::testing::ValuesIn(kBadStores),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vexor
