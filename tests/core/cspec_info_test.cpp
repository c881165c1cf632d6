#include "core/cspec_info.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/process_variable.h"
#include "framework/attachable_objects.h"
#include "framework/empty.h"
#include "framework/trace.h"
#include "framework/var_description.h"
#include "framework/viewable.h"

namespace vexor {
namespace {

// An object with a few named real variables, their modify states and one attachment slot.
class FakeObject : public Viewable {
 public:
  explicit FakeObject(const char* name) { SetName(name); }

  double Value(const VarDescription& desc) override {
    auto it = values_.find(Key(desc));
    return it == values_.end() ? kEmpty : it->second;
  }
  void Specify(const VarDescription& desc, double value) override {
    values_[Key(desc)] = value;
    ++specify_calls_;
  }
  void SpecifyText(const VarDescription& desc, const Text& text) override { texts_[Key(desc)] = text.str(); }
  void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) override {
    auto it = states_.find(Key(desc));
    state = it == states_.end() ? kModifyCalculated : it->second;
    extra = 0;
  }
  Viewable* AttachedObject(const VarDescription& desc) override {
    if (desc.HasObjectPart()) return attached_stream_;
    auto it = attachments_.find(Key(desc));
    return it == attachments_.end() ? nullptr : it->second;
  }
  bool AttachObject(const VarDescription& desc, Viewable* object) override {
    attachments_[Key(desc)] = object;
    return true;
  }
  bool GetAttachableObjects(const VarDescription&, AttachableObjects& objects) override {
    for (Viewable* object : attachable_) objects.Add(object);
    objects.SetAcceptAny(accept_any_);
    return true;
  }

  static std::string Key(const VarDescription& desc) { return desc.GetMoniker().Lower().str(); }

  std::map<std::string, double> values_;
  std::map<std::string, ModifyState> states_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, Viewable*> attachments_;
  std::vector<Viewable*> attachable_;
  bool accept_any_ = false;
  Viewable* attached_stream_ = nullptr;
  int specify_calls_ = 0;
};

// ------------------------------------------------------------------------------------------ look-up

enum class Op { kFind, kFindNext, kLastSub };

struct LookupStep {
  Op op;
  const char* name;
  bool expected;
  int expected_current;  // index of the current entry afterwards, -1 for none
};

struct LookupCase {
  const char* label;
  std::vector<const char*> entries;
  std::vector<LookupStep> steps;
};

class CSpecInfoLookupTest : public ::testing::TestWithParam<LookupCase> {};

int CurrentIndex(CSpecInfo& tree) {
  CSpecList& list = tree.GetSpecList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == tree.Current()) return static_cast<int>(i);
  }
  return -1;
}

TEST_P(CSpecInfoLookupTest, VisitsEntriesInOrder) {
  const LookupCase& c = GetParam();
  CSpecInfo tree;
  for (const char* name : c.entries) tree.AddReal(name, 1.0);
  EXPECT_EQ(tree.Current(), nullptr) << "building leaves no current entry";
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const LookupStep& step = c.steps[i];
    bool result = false;
    switch (step.op) {
      case Op::kFind:
        result = tree.Find(step.name);
        break;
      case Op::kFindNext:
        result = tree.FindNext(step.name);
        break;
      case Op::kLastSub:
        result = tree.LastSubSpecInfo() != nullptr;
        break;
    }
    EXPECT_EQ(result, step.expected) << "step " << i;
    EXPECT_EQ(CurrentIndex(tree), step.expected_current) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CSpecInfoLookupTest,
    ::testing::Values(
        LookupCase{"EmptyTree", {}, {{Op::kFind, "A", false, -1}, {Op::kFindNext, "A", false, -1}}},
        LookupCase{"FastPathMissScansFromStart",
                   {"A", "B"},
                   {{Op::kFind, "B", true, 1}, {Op::kFind, "A", true, 0}, {Op::kFind, "b", true, 1}}},
        LookupCase{"InWrittenOrder",
                   {"A", "B", "C"},
                   {{Op::kFind, "a", true, 0}, {Op::kFind, "B", true, 1}, {Op::kFind, "C", true, 2}}},
        LookupCase{"DuplicatesVisitedByFindNext",
                   {"X", "Dup", "Y", "Dup", "Dup"},
                   {{Op::kFind, "Dup", true, 1},
                    {Op::kFindNext, "dup", true, 3},
                    {Op::kFindNext, "Dup", true, 4},
                    {Op::kFindNext, "Dup", false, -1},
                    {Op::kFindNext, "Dup", false, -1}}},
        LookupCase{"FindOfRepeatedNameAfterLastFindsFirst",
                   {"Dup", "Dup"},
                   {{Op::kFind, "Dup", true, 0}, {Op::kFind, "Dup", true, 1}, {Op::kFind, "Dup", true, 0}}},
        LookupCase{
            "MissingNameClearsCurrent", {"A"}, {{Op::kFind, "A", true, 0}, {Op::kFind, "Q", false, -1}}},
        LookupCase{"LastSubSpecInfoOnEmptyTree", {}, {{Op::kLastSub, nullptr, false, -1}}},
        LookupCase{"LastSubSpecInfoWithoutSubTree", {"A", "B"}, {{Op::kLastSub, nullptr, false, 1}}}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.label); });

TEST(CSpecInfoIterTest, VisitsOnlyEntriesOfItsName) {
  CSpecInfo tree;
  tree.AddReal("Stage", 1.0);
  tree.AddReal("Other", 2.0);
  tree.AddReal("stage", 3.0);
  CSpecInfoIter iter(&tree, "STAGE");
  std::vector<double> seen;
  while (iter.FindNext()) seen.push_back(tree.Current()->real_value_);
  EXPECT_EQ(seen, (std::vector<double>{1.0, 3.0}));
  iter.Reset();
  EXPECT_TRUE(iter.FindNext());
  EXPECT_EQ(tree.Current()->real_value_, 1.0);
  CSpecInfoIter none(nullptr, "Stage");
  EXPECT_FALSE(none.FindNext());
}

// ------------------------------------------------------------------------------------------ reading

TEST(CSpecInfoTest, MissingNamesGiveTheDefaults) {
  CSpecInfo tree;
  tree.AddText("Present", "x");
  EXPECT_TRUE(tree.Specified("Missing"));
  EXPECT_FALSE(tree.Adjustable("Missing"));
  EXPECT_EQ(tree.RealValue("Missing"), kEmpty);
  EXPECT_EQ(tree.EnumValue("Missing"), -32767);
  EXPECT_EQ(tree.BooleanValue("Missing"), 0.0);
  EXPECT_EQ(tree.TextValue("Missing"), Text());
  EXPECT_EQ(tree.Attachment("Missing"), nullptr);
  Text xml("stale");
  EXPECT_FALSE(tree.GetXML("Missing", xml));
  EXPECT_TRUE(xml.IsEmpty());
  double untouched = 7.0;
  EXPECT_FALSE(tree.GetReal("Missing", untouched));
  EXPECT_EQ(untouched, 7.0);
}

struct RealCase {
  const char* label;
  double value;
  bool with_options;
  bool use_empties;
  const char* expected_text;
};

class CSpecInfoAddRealTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(CSpecInfoAddRealTest, KeepsTheRealAndReadsTheText) {
  const RealCase& c = GetParam();
  CaseReaderOptions options;
  options.use_empties = c.use_empties;
  CSpecInfo tree;
  if (c.with_options) tree.SetOptions(&options);
  tree.AddReal("R", c.value, ":Temperature.501.0", kModifyDefault);
  CSpec* spec = tree.getSpecPtr("R");
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->real_value_, c.value);
  EXPECT_EQ(spec->value_text_, c.expected_text);
  EXPECT_EQ(spec->moniker_, ":Temperature.501.0");
  EXPECT_TRUE(tree.Adjustable(nullptr));
  // The read side only sees the value text, so a real written in memory reads as empty.
  EXPECT_EQ(tree.RealValue("R"), kEmpty);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CSpecInfoAddRealTest,
    ::testing::Values(RealCase{"EmptyWithEmptiesWanted", -32767.0, true, true, "FEMPTY"},
                      RealCase{"NearlyEmptyWithEmptiesWanted", -32767.0 + 5e-11, true, true, "FEMPTY"},
                      RealCase{"EmptyWithoutEmptiesWanted", -32767.0, true, false, ""},
                      RealCase{"EmptyWithoutOptions", -32767.0, false, false, ""},
                      RealCase{"OrdinaryValue", 350.25, true, true, ""}),
    [](const ::testing::TestParamInfo<RealCase>& info) { return std::string(info.param.label); });

TEST(CSpecInfoTest, ValueTextReadsAsNumber) {
  CSpecInfo tree;
  tree.WriteElement("T", Text("350.5"));
  tree.WriteElement("E", Text("FEMPTY"));
  EXPECT_EQ(tree.RealValue("T"), 350.5);
  EXPECT_EQ(tree.RealValue("E"), kEmpty);
  EXPECT_EQ(tree.getSpecPtr("T")->element_, 1);
  int truncated = 0;
  EXPECT_TRUE(tree.GetInt("T", truncated));
  EXPECT_EQ(truncated, 350);
}

struct BooleanCase {
  const char* label;
  double value;
  const char* expected_text;
  double expected_real;
  double expected_read;
};

class CSpecInfoAddBooleanTest : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(CSpecInfoAddBooleanTest, StoresTextOrReal) {
  const BooleanCase& c = GetParam();
  CSpecInfo tree;
  tree.AddBoolean("B", c.value, ":Flag.1", kModifyDefault);
  CSpec* spec = tree.getSpecPtr("B");
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->value_text_, c.expected_text);
  EXPECT_EQ(spec->real_value_, c.expected_real);
  EXPECT_EQ(tree.BooleanValue(nullptr), c.expected_read);
  if (c.expected_text[0] == '\0') {
    EXPECT_TRUE(spec->moniker_.IsEmpty());
    EXPECT_EQ(spec->modify_state_, kModifySpecified);
  } else {
    EXPECT_EQ(spec->moniker_, ":Flag.1");
    EXPECT_EQ(spec->modify_state_, kModifyDefault);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CSpecInfoAddBooleanTest,
                         ::testing::Values(BooleanCase{"Zero", 0.0, "False", kEmpty, 0.0},
                                           BooleanCase{"TinyIsFalse", 1e-31, "False", kEmpty, 0.0},
                                           BooleanCase{"One", 1.0, "True", kEmpty, 1.0},
                                           BooleanCase{"HalfIsReal", 0.5, "", 0.5, kEmpty}),
                         [](const ::testing::TestParamInfo<BooleanCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(CSpecInfoTest, AddTextEscapesAndAddXmlDoesNot) {
  CSpecInfo tree;
  tree.AddText("T", "say \"hi\" & <go>");
  tree.AddXML("X", "<a b=\"1\"/>");
  EXPECT_EQ(tree.TextValue("T"), "say &quot;hi&quot; &amp; &lt;go&gt;");
  Text xml;
  EXPECT_TRUE(tree.GetXML("X", xml));
  EXPECT_EQ(xml, "<a b=\"1\"/>");
}

TEST(CSpecInfoTest, SubTreeTakesOwnerAndOptionsAndParentTakesMoniker) {
  FakeObject owner("Owner");
  CaseReaderOptions options;
  CSpecInfo tree;
  tree.SetOptions(&options);
  tree.SetOwner(&owner);
  CSpecInfo* sub = tree.AddSubSpecInfo("Optimizer", ":Optimizer.300");
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->GetObjectMoniker().IsEmpty());
  EXPECT_EQ(tree.GetObjectMoniker(), ":Optimizer.300");
  EXPECT_EQ(sub->GetOwner(), &owner);
  EXPECT_EQ(sub->GetOptions(), &options);
  EXPECT_EQ(tree.SubSpecInfo("optimizer"), sub);
  EXPECT_EQ(tree.LastSubSpecInfo(), sub);
  FakeObject other("Other");
  tree.SetOwner(&other);
  EXPECT_EQ(sub->GetOwner(), &other);
}

TEST(CSpecInfoTest, ArraySetVectorsByName) {
  CSpecInfo tree;
  tree.AddHVector("Lost");  // no array set yet: nothing happens
  tree.AddArraySet("Arrays");
  tree.AddHVector("Flows", HVector<double>{1.5, -32767.0, 3.0});
  tree.AddHVector("Counts", HVector<int>{4, 5});
  HVector<double>* reals = tree.AddRealHVector("Hidden");
  ASSERT_NE(reals, nullptr);
  reals->Add(9.0);
  ASSERT_TRUE(tree.Find("Arrays"));
  HVector<Text>* texts = tree.FindHVectorText("flows");
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ((*texts)[1], "FEMPTY");
  EXPECT_EQ(tree.FindHVectorReal("Hidden"), nullptr) << "real vectors are not found by name";

  HVector<double> sized;
  EXPECT_FALSE(tree.GetHVectorReal("Arrays", sized)) << "the name of the entry is not a vector name";
  EXPECT_EQ(sized.Size(), 0u);
  ASSERT_TRUE(tree.Find("Arrays"));
  HVector<double>* flows = tree.FindHVectorReal("Flows");
  ASSERT_NE(flows, nullptr);
  EXPECT_EQ((*flows)[0], 1.5);
  EXPECT_EQ((*flows)[1], kEmpty);
}

TEST(CSpecInfoTest, GetHVectorRealSizesAnEmptyDestination) {
  CSpecInfo tree;
  tree.AddArraySet("V");
  tree.AddHVector("V", HVector<double>{1.0, 2.0, 3.0});
  HVector<double> empty;
  EXPECT_TRUE(tree.GetHVectorReal("V", empty));
  EXPECT_EQ(empty.Size(), 3u);
  EXPECT_EQ(empty[2], 3.0);
  HVector<double> wrong(2, 0.0);
  EXPECT_FALSE(tree.GetHVectorReal("V", wrong));
  HVector<int> ints;
  EXPECT_TRUE(tree.GetHVectorInt("V", ints));
  EXPECT_EQ(ints[1], 2);
  double array[3] = {};
  EXPECT_TRUE(tree.GetRealArray("V", array, 3));
  EXPECT_EQ(array[0], 1.0);
  EXPECT_FALSE(tree.GetRealArray("V", array, 2));
}

// ------------------------------------------------------------------------------------------ applying

struct OverlayCase {
  const char* label;
  bool with_options;
  bool overlay;
  double present;     // owner's present value of :Temperature.501.0
  ModifyState state;  // owner's modify state of it
  double expected;    // value afterwards
};

class CSpecInfoOverlayTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(CSpecInfoOverlayTest, MissingEntryErasesOnlyWithOverlayOff) {
  const OverlayCase& c = GetParam();
  FakeObject owner("Owner");
  owner.values_[":temperature.501.0"] = c.present;
  owner.states_[":temperature.501.0"] = c.state;
  CaseReaderOptions options;
  options.overlay_specifications = c.overlay;
  CSpecInfo tree;
  tree.SetOwner(&owner);
  if (c.with_options) tree.SetOptions(&options);
  tree.SpecifyFor("Temperature", ":Temperature.501.0", 0, nullptr);
  EXPECT_EQ(owner.values_[":temperature.501.0"], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CSpecInfoOverlayTest,
    ::testing::Values(OverlayCase{"OverlayOnKeeps", true, true, 300.0, kModifySpecified, 300.0},
                      OverlayCase{"NoOptionsKeeps", false, false, 300.0, kModifySpecified, 300.0},
                      OverlayCase{"OverlayOffErasesSpecified", true, false, 300.0, kModifySpecified, kEmpty},
                      OverlayCase{"OverlayOffErasesAdjustable", true, false, 300.0, kModifyDefault, kEmpty},
                      OverlayCase{"OverlayOffKeepsCalculated", true, false, 300.0, kModifyCalculated, 300.0},
                      OverlayCase{"OverlayOffKeepsEmpty", true, false, kEmpty, kModifySpecified, kEmpty}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.label); });

struct ForceCase {
  const char* label;
  double present;
  unsigned char force;
  int expected_calls;
};

class CSpecInfoForceTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(CSpecInfoForceTest, EqualValueIsSpecifiedOnlyWhenForced) {
  const ForceCase& c = GetParam();
  FakeObject owner("Owner");
  owner.values_[":temperature.501.0"] = c.present;
  CSpecInfo tree;
  tree.SetOwner(&owner);
  tree.WriteElement("Temperature", Text("350"));
  tree.SpecifyFor("Temperature", ":Temperature.501.0", c.force, nullptr);
  EXPECT_EQ(owner.specify_calls_, c.expected_calls);
  EXPECT_EQ(owner.values_[":temperature.501.0"], 350.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CSpecInfoForceTest,
                         ::testing::Values(ForceCase{"SameNotForced", 350.0, 0, 0},
                                           ForceCase{"SameForced", 350.0, 1, 1},
                                           ForceCase{"Different", 300.0, 0, 1}),
                         [](const ::testing::TestParamInfo<ForceCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(CSpecInfoApplyTest, ColonMonikerTargetsOwnerEvenWithAttachments) {
  FakeObject owner("Owner");
  FakeObject stream("Stream");
  owner.attached_stream_ = &stream;
  CSpecInfo tree;
  tree.SetOwner(&owner);
  EXPECT_EQ(tree.Target(":Temperature.501.0"), &owner);
  EXPECT_EQ(tree.Target("MaterialStream.500:Pressure.501.0"), &stream);
  tree.WriteElement("P", Text("101.3"));
  tree.SpecifyFor("P", "MaterialStream.500:Pressure.501.0", 0, nullptr);
  EXPECT_EQ(stream.values_[":pressure.501.0"], 101.3);
  EXPECT_EQ(owner.specify_calls_, 0);
}

TEST(CSpecInfoApplyTest, UnspecifiedEntryWithDynamicsDataGoesToDynCalc) {
  FakeObject owner("Owner");
  CaseReaderOptions options;
  options.want_dynamics_data = true;
  CSpecInfo tree;
  tree.SetOwner(&owner);
  tree.SetOptions(&options);
  tree.AddText("Level", "42", ":Level.1", kModifyCalculated);
  ProcessVariable variable;
  tree.SpecifyFor("Level", nullptr, 0, &variable);
  EXPECT_EQ(variable.Value(), 42.0);
  EXPECT_FALSE(variable.IsSpecified());
  EXPECT_EQ(owner.specify_calls_, 0);
}

struct AttachCase {
  const char* label;
  bool attach_null;
  bool allowed;
  bool accept_any;
  bool expect_attached;  // the entry's object is attached afterwards
  bool expect_warning;
};

class CSpecInfoAttachTest : public ::testing::TestWithParam<AttachCase> {};

TEST_P(CSpecInfoAttachTest, AttachesOnlyAllowedObjects) {
  const AttachCase& c = GetParam();
  FakeObject owner("Mixer");
  FakeObject previous("Old");
  FakeObject feed("Feed1");
  owner.attachments_[":materialstream.500"] = &previous;
  if (c.allowed) owner.attachable_.push_back(&feed);
  owner.accept_any_ = c.accept_any;
  CSpecInfo tree;
  tree.SetOwner(&owner);
  tree.AddAttachment("Feed", c.attach_null ? nullptr : &feed, ":MaterialStream.500");
  ClearShown();
  tree.AttachFor("Feed");
  Viewable* now = owner.attachments_[":materialstream.500"];
  if (c.attach_null) {
    EXPECT_EQ(now, nullptr);
  } else {
    EXPECT_EQ(now, c.expect_attached ? static_cast<Viewable*>(&feed) : static_cast<Viewable*>(&previous));
  }
  std::vector<ShownItem> warnings = ShownItems(ShownKind::kWarning);
  std::vector<ShownItem> traces = ShownItems(ShownKind::kTrace);
  warnings.insert(warnings.end(), traces.begin(), traces.end());
  bool found = false;
  for (const ShownItem& item : warnings) {
    if (item.text.Contains("Attaching Feed1, to Mixer, is not allowed. (Check preferences?)")) found = true;
  }
  EXPECT_EQ(found, c.expect_warning);
}

INSTANTIATE_TEST_SUITE_P(Cases, CSpecInfoAttachTest,
                         ::testing::Values(AttachCase{"Allowed", false, true, false, true, false},
                                           AttachCase{"AcceptAny", false, false, true, true, false},
                                           AttachCase{"NotAllowed", false, false, false, false, true},
                                           AttachCase{"NullDetaches", true, false, false, false, false}),
                         [](const ::testing::TestParamInfo<AttachCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(CSpecInfoApplyTest, OverlayOffDetachesMissingAttachment) {
  FakeObject owner("Mixer");
  FakeObject previous("Old");
  owner.attachments_[":materialstream.500"] = &previous;
  CaseReaderOptions options;
  options.overlay_specifications = false;
  options.attachments = true;
  CSpecInfo tree;
  tree.SetOwner(&owner);
  tree.SetOptions(&options);
  tree.AttachFor("Feed", ":MaterialStream.500");
  EXPECT_EQ(owner.attachments_[":materialstream.500"], nullptr);
}

}  // namespace
}  // namespace vexor
