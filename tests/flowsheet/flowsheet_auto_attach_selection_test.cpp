#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "flowsheet/auto_attach_state.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "framework/questions.h"
#include "framework/trace.h"
#include "framework/var_description.h"

namespace vexor::testing {
namespace {

bool Holds(const std::vector<SolvableObject*>& slots, const SolvableObject* stream) {
  return stream != nullptr && std::find(slots.begin(), slots.end(), stream) != slots.end();
}

// An operation with feed and product slots that its attachment hooks and its multi-port monikers fill, as
// real operations do: a stream it takes hears of it (the operation joins the stream's attach list). What
// it accepts follows its type: a mixer takes feeds by ":Stream.501.i", a separator by
// ":MaterialStream.502.i", a tee takes products by ":MaterialStream.501.i"; an exchanger has two sides
// (":MaterialStream.400.i" feeds, ".401.i" products) and asks its flowsheet which side to use. The hooks
// called are recorded in order.
class PortOp : public FlowSheetObject {
 public:
  PortOp(Viewable* owner, const ObjectTypeInfo& type) : FlowSheetObject(owner, type) {
    MaterialTransferObject(true);
    if (IsA("MixerOpObject")) {
      feed_port_ = 501;
      max_feeds_ = 4;
    } else if (IsA("TeeOpObject")) {
      product_port_ = 501;
      max_products_ = 4;
    } else if (IsA("BasicSepOpObject")) {
      feed_port_ = 502;
      max_feeds_ = 4;
      max_products_ = 2;
    } else if (IsA("HeatExOpObject")) {
      exchanger_ = true;
      feeds.resize(2, nullptr);
      products.resize(2, nullptr);
    }
  }

  bool IsFeed(SolvableObject* stream) override { return Holds(feeds, stream); }
  bool IsProduct(SolvableObject* stream) override {
    return Holds(products, stream) || (stream != nullptr && stream == reflux);
  }
  bool AutoAttachFeed(FlowSheetObject* stream, FlowSheetObject* replaced) override {
    Record("Feed", stream);
    if (exchanger_) return AttachToSide(feeds, stream);
    return Put(feeds, max_feeds_, stream, replaced);
  }
  bool AutoAttachProd1(FlowSheetObject* stream, FlowSheetObject* replaced) override {
    Record("Prod1", stream);
    if (exchanger_) return AttachToSide(products, stream);
    return Put(products, max_products_, stream, replaced);
  }
  bool AutoAttachProd2(FlowSheetObject* stream, FlowSheetObject*) override { return Record("Prod2", stream); }
  bool AutoAttachReflux(FlowSheetObject* stream, FlowSheetObject*) override {
    Record("Reflux", stream);
    if (stream == nullptr) return false;
    reflux = stream;
    Watch(stream);
    return true;
  }
  bool AutoAttachEnergy(FlowSheetObject* stream, FlowSheetObject*) override {
    return Record("Energy", stream);
  }
  void AutoAttachFinal() override { calls.push_back("Final"); }

  bool AttachObject(const VarDescription& desc, Viewable* object) override {
    auto* stream = dynamic_cast<SolvableObject*>(object);
    if (!desc.HasObjectPart() && (desc.VariableIs("Stream") || desc.VariableIs("MaterialStream")) &&
        stream != nullptr && desc.FirstIndex() >= 0) {
      if (desc.Number() == feed_port_) return PutAt(feeds, desc.FirstIndex(), stream);
      if (desc.Number() == product_port_) return PutAt(products, desc.FirstIndex(), stream);
    }
    return FlowSheetObject::AttachObject(desc, object);
  }
  Viewable* AttachedObject(const VarDescription& desc) override {
    if (exchanger_ && !desc.HasObjectPart() && desc.VariableIs("MaterialStream")) {
      const std::vector<SolvableObject*>& side = desc.Number() == 400 ? feeds : products;
      const int i = desc.FirstIndex();
      return i >= 0 && i < static_cast<int>(side.size()) ? side[static_cast<std::size_t>(i)] : nullptr;
    }
    return FlowSheetObject::AttachedObject(desc);
  }
  // The stream lists are read through the ports of the type's attachment variables.
  Viewable* GetVariableAttachment(const VarDescription& desc) override {
    if (!desc.VariableIs("Port")) return FlowSheetObject::GetVariableAttachment(desc);
    if (desc.Number() == 502) return reflux;
    const std::vector<SolvableObject*>& slots = desc.Number() == 500 ? feeds : products;
    const int i = desc.FirstIndex();
    return i >= 0 && i < static_cast<int>(slots.size()) ? slots[static_cast<std::size_t>(i)] : nullptr;
  }
  void Specify(const VarDescription& desc, double value) override {
    if (!desc.HasObjectPart() && desc.VariableIs("Boolean") &&
        (desc.Number() == 580 || desc.Number() == 531)) {
      side_choice = {desc.Number(), value};
      return;
    }
    FlowSheetObject::Specify(desc, value);
  }

  std::vector<SolvableObject*> feeds;
  std::vector<SolvableObject*> products;
  SolvableObject* reflux = nullptr;
  std::vector<std::string> calls;
  // The side variable an exchanger was given (number and value).
  std::pair<int, double> side_choice{0, -1.0};

 protected:
  bool Put(std::vector<SolvableObject*>& slots, std::size_t max, SolvableObject* stream,
           SolvableObject* replaced) {
    if (stream == nullptr || Holds(slots, stream)) return false;
    if (replaced != nullptr) {
      for (SolvableObject*& slot : slots) {
        if (slot == replaced) {
          slot = stream;
          Unwatch(replaced);
          Watch(stream);
          return true;
        }
      }
      return false;
    }
    for (SolvableObject*& slot : slots) {
      if (slot == nullptr) {
        slot = stream;
        Watch(stream);
        return true;
      }
    }
    if (slots.size() >= max) return false;
    slots.push_back(stream);
    Watch(stream);
    return true;
  }

 private:
  bool Record(const char* hook, FlowSheetObject* stream) {
    calls.push_back(std::string(hook) + "(" + (stream != nullptr ? stream->GetName().str() : "-") + ")");
    return false;
  }
  bool PutAt(std::vector<SolvableObject*>& slots, int index, SolvableObject* stream) {
    if (slots.size() <= static_cast<std::size_t>(index))
      slots.resize(static_cast<std::size_t>(index) + 1, nullptr);
    slots[static_cast<std::size_t>(index)] = stream;
    Watch(stream);
    return true;
  }
  // Exchangers ask their flowsheet which side takes the stream (side 0 the tube side).
  bool AttachToSide(std::vector<SolvableObject*>& sides, FlowSheetObject* stream) {
    if (FlowSheet* flowsheet = GetFlowSheet()) {
      flowsheet->AutoAttachWhichHXSide(this);
      if (flowsheet->CancelAutoAttachRequested()) return false;
    }
    if (stream == nullptr) return false;
    const std::size_t side = side_choice.first == 580 && side_choice.second == 0.0 ? 1 : 0;
    if (sides[side] != nullptr) return false;
    sides[side] = stream;
    Watch(stream);
    return true;
  }
  void Watch(SolvableObject* stream) {
    stream->NotifyOfChange(this, false);
    AttachmentsChanged();
  }
  void Unwatch(SolvableObject* stream) {
    stream->DoNotNotify(this);
    AttachmentsChanged();
  }

  int feed_port_ = 0;
  int product_port_ = 0;
  std::size_t max_feeds_ = 1;
  std::size_t max_products_ = 1;
  bool exchanger_ = false;
};

// A separator also takes a vapour product.
class SepOp : public PortOp, public SeparatorAttachHooks {
 public:
  using PortOp::PortOp;
  bool AutoAttachVapProd(FlowSheetObject* stream, FlowSheetObject* replaced) override {
    calls.push_back(std::string("VapProd(") + (stream != nullptr ? stream->GetName().str() : "-") + ")");
    return Put(products, 2, stream, replaced);
  }
};

// A column operation with its template information: its boundary records take external streams.
class ColumnTpl : public PortOp, public TemplateAttachHooks {
 public:
  using PortOp::PortOp;
  bool HasTemplateInfo() const override { return true; }
  bool AttachExternalProcessStream(SolvableObject* stream, SolvableObject* boundary) override {
    external = stream;
    record = boundary;
    return true;
  }
  SolvableObject* external = nullptr;
  SolvableObject* record = nullptr;
};

class PlainStream : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

// The record that joins a stream of this flowsheet to a template operation's sub-flowsheet; its owner is
// the operation.
class BoundaryRecord : public SolvableObject {
 public:
  using SolvableObject::SolvableObject;
};

std::vector<VariableDefinition> PortVariables() {
  std::vector<VariableDefinition> variables;
  for (int i = 0; i < 4; ++i) {
    variables.push_back(
        {Text(":Port.500." + std::to_string(i)), kVariableKindAttachment, kDirectionFeed, {}});
    variables.push_back(
        {Text(":Port.501." + std::to_string(i)), kVariableKindAttachment, kDirectionProduct, {}});
  }
  variables.push_back({Text(":Port.502"), kVariableKindAttachment, kDirectionProduct, {}});
  return variables;
}

ObjectTypeSetup OpSetup(const char* name, const char* parent) {
  return {.name = name,
          .class_name = "PortOp",
          .parent = parent,
          .supports = {"FlowsheetEnabledType"},
          .variables = PortVariables(),
          .factory_type = true,
          .create = &CreateWithOwner<PortOp>};
}

const FactoryTypeInfo kHeater(OpSetup("FsAaHeaterObject", "UnitOpObject"));
const FactoryTypeInfo kMixer(OpSetup("FsAaMixerObject", "MixerOpObject"));
const FactoryTypeInfo kTee(OpSetup("FsAaTeeObject", "TeeOpObject"));
const FactoryTypeInfo kHeatEx(OpSetup("FsAaHeatExObject", "HeatExOpObject"));
const FactoryTypeInfo kRecycle(OpSetup("FsAaRecycleObject", "RecycleObject"));
const FactoryTypeInfo kValve(OpSetup("FsAaValveObject", "ValveOpObject"));
const FactoryTypeInfo kController(OpSetup("FsAaControllerObject", "FBControlOpObject"));
const FactoryTypeInfo kTemplate(OpSetup("FsAaTemplateObject", "TemplateOpObject"));
const FactoryTypeInfo kSeparator([] {
  ObjectTypeSetup setup = OpSetup("FsAaSeparatorObject", "SepOpObject");
  setup.class_name = "SepOp";
  setup.create = &CreateWithOwner<SepOp>;
  return setup;
}());
const FactoryTypeInfo kColumn([] {
  ObjectTypeSetup setup = OpSetup("FsAaColumnObject", "ColumnOpObject");
  setup.class_name = "ColumnTpl";
  setup.create = &CreateWithOwner<ColumnTpl>;
  return setup;
}());
const ObjectTypeInfo kBoundary({.name = "FsAaBoundaryObject",
                                .class_name = "BoundaryRecord",
                                .parent = "BoundaryStreamInfoObject"});
const FactoryTypeInfo kMaterial({.name = "FsAaMaterialStreamObject",
                                 .class_name = "PlainStream",
                                 .parent = "MaterialStreamObject",
                                 .factory_type = true,
                                 .create = &CreateWithOwner<PlainStream>});
const FactoryTypeInfo kEnergy({.name = "FsAaEnergyStreamObject",
                               .class_name = "PlainStream",
                               .parent = "EnergyStreamObject",
                               .factory_type = true,
                               .create = &CreateWithOwner<PlainStream>});

// A flowsheet whose new connecting streams are the tests' streams.
class AutoAttachFlowSheet : public FlowSheet {
 public:
  using FlowSheet::FlowSheet;
  FlowSheetObject* CreatePreferredFeed() override { return CreateNewFlowObject(&kMaterial, ""); }
  FlowSheetObject* CreatePreferredProduct() override { return CreateNewFlowObject(&kMaterial, ""); }
  FlowSheetObject* CreatePreferredEnergy() override { return CreateNewFlowObject(&kEnergy, ""); }
};

class AutoAttachFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDefaultAnswers();
    ClearViewOutcomes();
    ClearViewRequests();
    ClearShown();
    fs_ = std::make_unique<AutoAttachFlowSheet>(&case_, "Main");
  }
  void TearDown() override {
    fs_.reset();
    ResetDefaultAnswers();
    ClearViewOutcomes();
  }

  FlowSheetObject* Stream(const char* name, const ObjectTypeInfo& type = kMaterial) {
    return fs_->CreateNewFlowObject(&type, name);
  }
  PortOp* Op(const ObjectTypeInfo& type, const char* name) {
    return dynamic_cast<PortOp*>(fs_->CreateNewFlowObject(&type, name));
  }
  // An existing operation between `feed` and `product` (either may be null).
  PortOp* Between(const ObjectTypeInfo& type, const char* name, FlowSheetObject* feed,
                  FlowSheetObject* product) {
    PortOp* op = Op(type, name);
    if (op == nullptr) return nullptr;
    if (feed != nullptr) op->AutoAttachFeed(feed, nullptr);
    if (product != nullptr) op->AutoAttachProd1(product, nullptr);
    op->calls.clear();
    return op;
  }
  // Creates an operation as the user does and lets the flowsheet connect it.
  PortOp* Create(const ObjectTypeInfo& type, const char* name, bool* result = nullptr) {
    PortOp* op = Op(type, name);
    const bool connected = fs_->DoAutoConnect();
    if (result != nullptr) *result = connected;
    return op;
  }
  void Select(std::initializer_list<Viewable*> items) {
    PfdSelection& selection = fs_->CreatePfdSelection();
    selection.ClearSelects();
    for (Viewable* item : items) selection.AddToSelected(item);
  }
  int ViewsAsked(const char* view) const {
    const std::vector<ViewRequest> requests = ViewRequests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [view](const ViewRequest& r) { return r.view_name == view; }));
  }
  int QuestionsAsked(const char* key) const {
    const std::vector<ShownItem> items = ShownItems(ShownKind::kQuestion);
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [key](const ShownItem& item) { return item.key == key; }));
  }

  SimulationCase case_;
  std::unique_ptr<AutoAttachFlowSheet> fs_;
};

// ---------------------------------------------------------------- attachment to the preferred streams

using FlowSheetAutoConnectTest = AutoAttachFixture;

TEST_F(FlowSheetAutoConnectTest, OperationsCreatedInARowChainBelowThePreferredFeed) {
  FlowSheetObject* s = Stream("S");
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  fs_->SetPreferredFeed(s);
  PortOp* first = Create(kHeater, "H1");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->feeds, (std::vector<SolvableObject*>{s}));
  ASSERT_EQ(first->products.size(), 1u);
  SolvableObject* between = first->products[0];
  EXPECT_EQ(fs_->IsPreferredFeed(), between);
  PortOp* second = Create(kHeater, "H2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->feeds, (std::vector<SolvableObject*>{between}));
  ASSERT_EQ(second->products.size(), 1u);
  EXPECT_EQ(fs_->IsPreferredFeed(), second->products[0]);
}

TEST_F(FlowSheetAutoConnectTest, TakingAMissingPreferredFeedMakesANewStreamTheNextProduct) {
  SolvableObject* made = fs_->GetPreferredFeed();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsA(&kMaterial));
  EXPECT_EQ(fs_->IsPreferredProduct(), made);
  EXPECT_EQ(fs_->IsPreferredFeed(), nullptr);
  // Making a stream alone changes no preferred stream.
  EXPECT_NE(fs_->CreatePreferredProduct(), nullptr);
  EXPECT_EQ(fs_->IsPreferredProduct(), made);
  EXPECT_EQ(fs_->IsPreferredFeed(), nullptr);
}

TEST_F(FlowSheetAutoConnectTest, WithAutomaticAttachmentOffNothingIsConnected) {
  FlowSheetObject* s = Stream("S");
  fs_->SetPreferredFeed(s);
  bool result = false;
  PortOp* op = Create(kHeater, "H1", &result);
  EXPECT_TRUE(result);
  EXPECT_TRUE(op->calls.empty());
}

TEST_F(FlowSheetAutoConnectTest, AnOperationThatMovesNoMaterialIsOnlyOfferedNothing) {
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  fs_->SetPreferredFeed(Stream("S"));
  PortOp* op = Op(kHeater, "H1");
  op->MaterialTransferObject(false);
  EXPECT_TRUE(fs_->DoAutoConnect());
  EXPECT_EQ(op->calls, (std::vector<std::string>{"Feed(-)", "Prod1(-)", "Prod2(-)"}));
}

TEST_F(FlowSheetAutoConnectTest, ATemplateWithoutItsTemplateInformationIsNotAttached) {
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  fs_->SetPreferredFeed(Stream("S"));
  bool result = true;
  PortOp* op = Create(kTemplate, "T1", &result);
  EXPECT_FALSE(result);
  EXPECT_TRUE(op->calls.empty());
}

// ---------------------------------------------------------------- streams selected on the diagram

using FlowSheetSelectedStreamsTest = AutoAttachFixture;

TEST_F(FlowSheetSelectedStreamsTest, AMixerTakesTheSelectedStreamsAsItsFeedsInOrder) {
  FlowSheetObject* a = Stream("A");
  FlowSheetObject* b = Stream("B");
  FlowSheetObject* c = Stream("C");
  Between(kHeater, "U", nullptr, b);  // B has a producer, but nothing takes it yet
  fs_->SetACMode(FlowSheet::kAttachUpstream);
  Select({a, b, c});
  PortOp* mixer = Create(kMixer, "MIX");
  EXPECT_EQ(mixer->feeds, (std::vector<SolvableObject*>{a, b, c}));
  EXPECT_EQ(fs_->GetACMode(), FlowSheet::kAttachDownstream);
  // Only feeds were attached: the mixer still gets a product of its own.
  EXPECT_FALSE(fs_->SelectionAttached());
  ASSERT_EQ(mixer->products.size(), 1u);
  EXPECT_EQ(fs_->IsPreferredFeed(), mixer->products[0]);
}

TEST_F(FlowSheetSelectedStreamsTest, ATeeTakesTheSelectedStreamsAsItsProducts) {
  FlowSheetObject* a = Stream("A");
  FlowSheetObject* b = Stream("B");
  Between(kHeater, "D1", a, nullptr);  // A is taken by an operation, nothing makes it
  Between(kHeater, "D2", b, nullptr);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  Select({a, b});
  PortOp* tee = Create(kTee, "TEE");
  EXPECT_EQ(tee->products, (std::vector<SolvableObject*>{a, b}));
  EXPECT_EQ(fs_->GetACMode(), FlowSheet::kAttachUpstream);
}

struct EnergyCase {
  const char* name;
  const FactoryTypeInfo* type;
  bool energy_taken;
};

class FlowSheetSelectedEnergyTest : public AutoAttachFixture,
                                    public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(FlowSheetSelectedEnergyTest, OnlyAMixerTakesASelectedEnergyStream) {
  FlowSheetObject* m = Stream("M");
  FlowSheetObject* q = Stream("Q", kEnergy);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  Select({q, m});
  PortOp* op = Create(*GetParam().type, "OP");
  std::vector<SolvableObject*> expected{m};
  if (GetParam().energy_taken) expected = {q, m};
  EXPECT_EQ(op->feeds, expected);
}

INSTANTIATE_TEST_SUITE_P(Operations, FlowSheetSelectedEnergyTest,
                         ::testing::Values(EnergyCase{"Mixer", &kMixer, true},
                                           EnergyCase{"Separator", &kSeparator, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetSelectedStreamsTest, AnOperationWithoutMultiPortsTakesTheOneStreamThatCanFeedIt) {
  FlowSheetObject* s = Stream("S");
  Between(kHeater, "U", nullptr, s);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  Select({s});
  PortOp* op = Create(kHeater, "H");
  EXPECT_EQ(op->feeds, (std::vector<SolvableObject*>{s}));
  ASSERT_EQ(op->products.size(), 1u);
  // The new product is the next operation's feed, and the diagram shows it selected.
  EXPECT_EQ(fs_->IsPreferredFeed(), op->products[0]);
  EXPECT_EQ(fs_->GetPfdSelection()->Items(), (std::vector<Viewable*>{op->products[0]}));
}

TEST_F(FlowSheetSelectedStreamsTest, AStreamThatCanFeedAndOneThatCanLeaveAreBothTaken) {
  FlowSheetObject* in = Stream("IN");
  FlowSheetObject* out = Stream("OUT");
  Between(kHeater, "U", nullptr, in);
  Between(kHeater, "D", out, nullptr);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  Select({in, out});
  bool result = false;
  PortOp* op = Create(kHeater, "H", &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(op->feeds, (std::vector<SolvableObject*>{in}));
  EXPECT_EQ(op->products, (std::vector<SolvableObject*>{out}));
  EXPECT_TRUE(fs_->SelectionAttached());
  EXPECT_TRUE(fs_->PFDFixPending());
  EXPECT_EQ(op->calls.back(), "Final");
}

TEST_F(FlowSheetSelectedStreamsTest, SeveralStreamsThatCouldLeaveGiveANewProduct) {
  FlowSheetObject* a = Stream("A");
  FlowSheetObject* b = Stream("B");
  FlowSheetObject* c = Stream("C");
  Between(kHeater, "D1", b, nullptr);
  Between(kHeater, "D2", c, nullptr);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  Select({a, b, c});
  PortOp* mixer = Create(kMixer, "MIX");
  EXPECT_EQ(mixer->feeds, (std::vector<SolvableObject*>{a}));
  ASSERT_EQ(mixer->products.size(), 1u);
  EXPECT_NE(mixer->products[0], b);
  EXPECT_NE(mixer->products[0], c);
  EXPECT_TRUE(fs_->SelectionAttached());
}

TEST_F(FlowSheetSelectedStreamsTest, AnExchangerTakesNoSelectedStreamAndAsksForTheSide) {
  FlowSheetObject* s = Stream("S");
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  fs_->SetPreferredFeed(s);
  Select({s});
  PortOp* hx = Create(kHeatEx, "E");
  EXPECT_EQ(QuestionsAsked("AutoAttachSide"), 1);
  // "No" (the default answer) puts the stream on the tube side.
  EXPECT_EQ(hx->side_choice, (std::pair<int, double>{580, 1.0}));
  EXPECT_EQ(hx->feeds[0], s);
}

TEST_F(FlowSheetSelectedStreamsTest, TwoSelectedOperationsClearThePreferredStreamsAndAskNothing) {
  FlowSheetObject* s = Stream("S");
  Between(kHeater, "X1", Stream("F1"), Stream("P1"));
  Between(kHeater, "X2", Stream("F2"), Stream("P2"));
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  fs_->SetPreferredFeed(s);
  Select({fs_->FindFlowObj(&kHeater, "X1", false), fs_->FindFlowObj(&kHeater, "X2", false), s});
  PortOp* op = Create(kHeater, "H");
  EXPECT_FALSE(fs_->QuestionAsked());
  EXPECT_EQ(ViewsAsked("SelectUnitOpStream") + ViewsAsked("UpDownStreamOfUnitOp"), 0);
  // S was not taken: the new operation got new streams only.
  ASSERT_EQ(op->feeds.size(), 0u);
  EXPECT_FALSE(Holds(op->products, s));
}

TEST_F(FlowSheetSelectedStreamsTest, AStreamSelectedWithNothingFreeIsLeftAlone) {
  FlowSheetObject* s = Stream("S");
  Between(kHeater, "U", nullptr, s);
  Between(kHeater, "D", s, nullptr);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  Select({s});
  PortOp* mixer = Create(kMixer, "MIX");
  EXPECT_FALSE(Holds(mixer->feeds, s));
  EXPECT_FALSE(Holds(mixer->products, s));
}

TEST_F(FlowSheetSelectedStreamsTest, AnEmptySelectionClearsThePreferredStreams) {
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  FlowSheetObject* s = Stream("S");
  fs_->SetPreferredFeed(s);
  Select({});
  PortOp* op = Create(kHeater, "H");
  EXPECT_TRUE(op->feeds.empty());
}

TEST_F(FlowSheetSelectedStreamsTest, ASelectedStreamThatGoesLeavesTheSelection) {
  FlowSheetObject* s = Stream("S");
  FlowSheetObject* t = Stream("T");
  Select({s, t});
  ASSERT_TRUE(fs_->DestroyHeldObject(*s));
  EXPECT_EQ(fs_->GetPfdSelection()->Items(), (std::vector<Viewable*>{t}));
}

// ---------------------------------------------------------------- one selected operation: the question

struct QuestionCase {
  const char* name;
  int outcome;              // the view's outcome: the insert-upstream flag it leaves
  bool consumer_below;      // the operation's product already feeds another operation
  bool producer_above;      // the operation's feed is already made by another operation
  const char* expect_link;  // "feed=P": the new operation takes X's product; "product=F": makes X's feed;
                            // "between-product": it sits between X and its product
};

class FlowSheetUnitOpQuestionTest : public AutoAttachFixture,
                                    public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(FlowSheetUnitOpQuestionTest, TheAnswerPutsTheNewOperationOnTheChosenSide) {
  const QuestionCase& c = GetParam();
  FlowSheetObject* f = Stream("F");
  FlowSheetObject* p = Stream("P");
  PortOp* x = Between(kHeater, "X", f, p);
  PortOp* below = c.consumer_below ? Between(kHeater, "D", p, nullptr) : nullptr;
  if (c.producer_above) Between(kHeater, "U", nullptr, f);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  Select({x});
  SetViewOutcome("UpDownStreamOfUnitOp", c.outcome);
  PortOp* op = Create(kHeater, "N");
  EXPECT_EQ(ViewsAsked("UpDownStreamOfUnitOp"), 1);
  EXPECT_TRUE(fs_->QuestionAsked());
  const std::string link = c.expect_link;
  if (link == "feed=P") {
    EXPECT_EQ(op->feeds, (std::vector<SolvableObject*>{p}));
    EXPECT_EQ(x->products, (std::vector<SolvableObject*>{p}));
  } else if (link == "between-product") {
    // X -> new stream -> N -> P -> D
    ASSERT_EQ(op->feeds.size(), 1u);
    EXPECT_EQ(op->products, (std::vector<SolvableObject*>{p}));
    EXPECT_EQ(x->products, op->feeds);
    EXPECT_EQ(below->feeds, (std::vector<SolvableObject*>{p}));
  } else if (link == "product=F") {
    EXPECT_EQ(op->products, (std::vector<SolvableObject*>{f}));
    EXPECT_EQ(x->feeds, (std::vector<SolvableObject*>{f}));
  } else if (link == "between-feed") {
    // U -> F -> N -> new stream -> X
    EXPECT_EQ(op->feeds, (std::vector<SolvableObject*>{f}));
    ASSERT_EQ(op->products.size(), 1u);
    EXPECT_EQ(x->feeds, op->products);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FlowSheetUnitOpQuestionTest,
    ::testing::Values(QuestionCase{"DownstreamOntoAFreeProduct", 0, false, false, "feed=P"},
                      QuestionCase{"DownstreamIntoATakenProduct", 0, true, false, "between-product"},
                      QuestionCase{"UpstreamOntoAFreeFeed", 1, false, false, "product=F"},
                      QuestionCase{"UpstreamIntoAMadeFeed", 1, false, true, "between-feed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetSelectedStreamsTest, AnOperationWithTwoProductsAsksForTheStream) {
  FlowSheetObject* f = Stream("F");
  PortOp* x = Between(kSeparator, "X", f, Stream("V"));
  FlowSheetObject* l = Stream("L");
  x->AutoAttachProd1(l, nullptr);
  ASSERT_TRUE(fs_->AnswerStreamSelection(x, l));
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  Select({x});
  SetViewOutcome("SelectUnitOpStream", 1);
  PortOp* op = Create(kHeater, "N");
  EXPECT_EQ(ViewsAsked("SelectUnitOpStream"), 1);
  EXPECT_EQ(op->feeds, (std::vector<SolvableObject*>{l}));
  // The pair lives only around the question.
  EXPECT_EQ(fs_->ChosenUnitOp(), nullptr);
}

TEST_F(FlowSheetSelectedStreamsTest, AStreamThatIsNotTheOperationsCannotBeChosen) {
  PortOp* x = Between(kHeater, "X", Stream("F"), Stream("P"));
  EXPECT_FALSE(fs_->AnswerStreamSelection(x, Stream("OTHER")));
  EXPECT_FALSE(fs_->AnswerStreamSelection(nullptr, nullptr));
}

// ---------------------------------------------------------------- the exchanger's side question

struct SideCase {
  const char* name;
  int answer;
  bool cancelled;
  double tube_side;  // Boolean 580
};

class FlowSheetExchangerSideTest : public AutoAttachFixture,
                                   public ::testing::WithParamInterface<SideCase> {};

TEST_P(FlowSheetExchangerSideTest, TheAnswerPicksTheSideOrCancels) {
  const SideCase& c = GetParam();
  SetDefaultAnswer("AutoAttachSide", c.answer);
  FlowSheetObject* s = Stream("S");
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  fs_->SetPreferredFeed(s);
  bool result = true;
  PortOp* hx = Create(kHeatEx, "E", &result);
  EXPECT_EQ(QuestionsAsked("AutoAttachSide"), 1);
  if (c.cancelled) {
    EXPECT_FALSE(result);
    EXPECT_EQ(hx->calls, (std::vector<std::string>{"Feed(S)"}));
    EXPECT_FALSE(fs_->CancelAutoAttachRequested());
    EXPECT_EQ(hx->feeds, (std::vector<SolvableObject*>{nullptr, nullptr}));
  } else {
    EXPECT_TRUE(result);
    EXPECT_EQ(hx->side_choice, (std::pair<int, double>{580, c.tube_side}));
    EXPECT_EQ(hx->feeds[c.tube_side == 1.0 ? 0 : 1], s);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, FlowSheetExchangerSideTest,
                         ::testing::Values(SideCase{"NoTakesTheTubeSide", kAnswerNo, false, 1.0},
                                           SideCase{"YesTakesTheShellSide", kAnswerYes, false, 0.0},
                                           SideCase{"CancelStops", kAnswerCancel, true, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowSheetSelectedStreamsTest, AnExchangerWithASideAttachedOrNoPreferredStreamIsNotAsked) {
  PortOp* hx = Op(kHeatEx, "E");
  fs_->AutoAttachWhichHXSide(hx);  // no preferred stream
  EXPECT_EQ(QuestionsAsked("AutoAttachSide"), 0);
  fs_->SetPreferredFeed(Stream("R"));
  hx->feeds[1] = Stream("S");  // the shell side has its feed
  fs_->AutoAttachWhichHXSide(hx);
  EXPECT_EQ(QuestionsAsked("AutoAttachSide"), 0);
  hx->feeds[1] = nullptr;
  fs_->AutoAttachWhichHXSide(hx);
  EXPECT_EQ(QuestionsAsked("AutoAttachSide"), 1);
}

// ---------------------------------------------------------------- valves inserted by operations

using FlowSheetAutoInsertValveTest = AutoAttachFixture;

TEST_F(FlowSheetAutoInsertValveTest, AVapourValveGoesBetweenTheOperationAndItsStream) {
  FlowSheetObject* s = Stream("S");
  PortOp* x = Between(kHeater, "X", Stream("F"), s);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  SolvableObject* out = nullptr;
  auto* valve = dynamic_cast<PortOp*>(fs_->AutoInsertVaporValve(&kValve, &out, s, x));
  ASSERT_NE(valve, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(fs_->LastObjectCreated(), valve);
  // X -> out -> valve -> S
  EXPECT_EQ(x->products, (std::vector<SolvableObject*>{out}));
  EXPECT_EQ(valve->feeds, (std::vector<SolvableObject*>{out}));
  EXPECT_EQ(valve->products, (std::vector<SolvableObject*>{s}));
  EXPECT_EQ(fs_->IsPreferredFeed(), nullptr);
  EXPECT_EQ(fs_->IsPreferredProduct(), nullptr);
  EXPECT_EQ(fs_->GetACMode(), FlowSheet::kNoAutoCreate);
}

TEST_F(FlowSheetAutoInsertValveTest, ASeparatorGivesItsVapourProduct) {
  FlowSheetObject* v = Stream("V");
  PortOp* x = Op(kSeparator, "X");
  dynamic_cast<SepOp*>(x)->AutoAttachVapProd(v, nullptr);
  SolvableObject* out = nullptr;
  auto* valve = dynamic_cast<PortOp*>(fs_->AutoInsertVaporValve(&kValve, &out, v, x));
  ASSERT_NE(valve, nullptr);
  EXPECT_EQ(x->products, (std::vector<SolvableObject*>{out}));
  EXPECT_EQ(x->calls[1], "VapProd(" + dynamic_cast<FlowSheetObject*>(out)->GetName().str() + ")");
  EXPECT_EQ(valve->products, (std::vector<SolvableObject*>{v}));
}

TEST_F(FlowSheetAutoInsertValveTest, ARefluxValveTakesTheRefluxPort) {
  FlowSheetObject* s = Stream("S");
  PortOp* x = Op(kHeater, "COL");
  SolvableObject* out = nullptr;
  auto* valve = dynamic_cast<PortOp*>(fs_->AutoInsertRefluxValve(&kValve, &out, s, x));
  ASSERT_NE(valve, nullptr);
  EXPECT_EQ(x->reflux, out);
  EXPECT_EQ(valve->feeds, (std::vector<SolvableObject*>{out}));
  EXPECT_EQ(valve->products, (std::vector<SolvableObject*>{s}));
}

TEST_F(FlowSheetAutoInsertValveTest, AControllerIsCreatedAndConnectsNothing) {
  FlowSheetObject* s = Stream("S");
  PortOp* x = Between(kHeater, "X", nullptr, s);
  SolvableObject* out = x;
  FlowSheetObject* made = fs_->AutoInsertVaporValve(&kController, &out, s, x);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(fs_->LastObjectCreated(), made);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(x->products, (std::vector<SolvableObject*>{s}));
  EXPECT_TRUE(dynamic_cast<PortOp*>(made)->calls.empty());
}

TEST_F(FlowSheetAutoInsertValveTest, AValveTypeThatCannotBeMadeChangesNothing) {
  FlowSheetObject* s = Stream("S");
  PortOp* x = Between(kHeater, "X", nullptr, s);
  const std::size_t members = fs_->GetFlowObjectColn().size();
  SolvableObject* out = x;
  // The plain valve type has no class yet.
  EXPECT_EQ(fs_->AutoInsertVaporValve(FindObjectType("ValveOpObject"), &out, s, x), nullptr);
  EXPECT_EQ(fs_->AutoInsertVaporValve(nullptr, &out, s, x), nullptr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(x->products, (std::vector<SolvableObject*>{s}));
  EXPECT_EQ(fs_->GetFlowObjectColn().size(), members);
}

// ---------------------------------------------------------------- recycles

struct RecycleCase {
  const char* name;
  bool producer;
  bool consumer;
  int outcome;    // the "InsertUpDownStream" view's outcome; -1 when the view must not be asked
  bool upstream;  // the recycle makes the stream (else it takes it)
};

class FlowSheetInsertRecycleTest : public AutoAttachFixture,
                                   public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(FlowSheetInsertRecycleTest, TheRecycleGoesWhereTheStreamHasRoom) {
  const RecycleCase& c = GetParam();
  FlowSheetObject* s = Stream("S");
  PortOp* u = c.producer ? Between(kHeater, "U", nullptr, s) : nullptr;
  PortOp* d = c.consumer ? Between(kHeater, "D", s, nullptr) : nullptr;
  if (c.outcome >= 0) SetViewOutcome("InsertUpDownStream", c.outcome);
  fs_->SetACMode(FlowSheet::kAttachDownstream);
  fs_->SetPreferredFeed(s);
  PortOp* recycle = Op(kRecycle, "RCY");
  EXPECT_TRUE(fs_->InsertRecycleOp());
  EXPECT_EQ(ViewsAsked("InsertUpDownStream"), c.outcome >= 0 ? 1 : 0);
  EXPECT_EQ(fs_->GetACMode(), FlowSheet::kNoAutoCreate);
  EXPECT_TRUE(fs_->PFDFixPending());
  ASSERT_EQ(recycle->feeds.size(), 1u);
  ASSERT_EQ(recycle->products.size(), 1u);
  if (c.upstream) {
    // U -> new stream -> RCY -> S
    EXPECT_EQ(recycle->products[0], s);
    if (u != nullptr) {
      EXPECT_EQ(u->products, recycle->feeds);
    }
    if (d != nullptr) {
      EXPECT_EQ(d->feeds, (std::vector<SolvableObject*>{s}));
    }
  } else {
    // S -> RCY -> new stream -> D
    EXPECT_EQ(recycle->feeds[0], s);
    if (d != nullptr) {
      EXPECT_EQ(d->feeds, recycle->products);
    }
    if (u != nullptr) {
      EXPECT_EQ(u->products, (std::vector<SolvableObject*>{s}));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, FlowSheetInsertRecycleTest,
                         ::testing::Values(RecycleCase{"NothingTakesTheStream", true, false, -1, true},
                                           RecycleCase{"AFreeStream", false, false, -1, true},
                                           RecycleCase{"NothingMakesTheStream", false, true, -1, false},
                                           RecycleCase{"BothEndsTakenUpstreamAnswer", true, true, 1, true},
                                           RecycleCase{"BothEndsTakenDownstreamAnswer", true, true, 0,
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

using FlowSheetTemplateBoundaryTest = AutoAttachFixture;

TEST_F(FlowSheetTemplateBoundaryTest, AStreamThatFeedsATemplateGetsTheRecycleAboveWithoutAQuestion) {
  FlowSheetObject* s = Stream("S");
  PortOp* u = Between(kHeater, "U", nullptr, s);
  PortOp* tpl = Op(kTemplate, "TPL");
  tpl->feeds.push_back(s);  // the template takes S through its boundary record only
  auto record = std::make_unique<BoundaryRecord>(tpl, kBoundary);
  s->NotifyOfChange(record.get(), false);
  fs_->SetPreferredFeed(s);
  PortOp* recycle = Op(kRecycle, "RCY");
  EXPECT_TRUE(fs_->InsertRecycleOp());
  EXPECT_EQ(ViewsAsked("InsertUpDownStream"), 0);
  EXPECT_TRUE(fs_->InsertUpstreamFlag());
  EXPECT_EQ(recycle->products, (std::vector<SolvableObject*>{s}));
  EXPECT_EQ(u->products, recycle->feeds);
  EXPECT_EQ(tpl->feeds, (std::vector<SolvableObject*>{s}));
  s->DoNotNotify(record.get());
}

TEST_F(FlowSheetTemplateBoundaryTest, AColumnProductTakesTheNewStreamThroughItsBoundaryRecord) {
  FlowSheetObject* s = Stream("S");
  auto* column = dynamic_cast<ColumnTpl*>(fs_->CreateNewFlowObject(&kColumn, "COL"));
  ASSERT_NE(column, nullptr);
  column->products.push_back(s);
  auto record = std::make_unique<BoundaryRecord>(column, kBoundary);
  s->NotifyOfChange(record.get(), false);
  fs_->SetPreferredFeed(s);
  PortOp* recycle = Op(kRecycle, "RCY");
  EXPECT_TRUE(fs_->InsertRecycleOp());
  // Nothing takes S: the recycle makes it, and the column's record gets the recycle's feed as its external
  // stream instead of the column's own hook.
  EXPECT_EQ(recycle->products, (std::vector<SolvableObject*>{s}));
  ASSERT_EQ(recycle->feeds.size(), 1u);
  EXPECT_EQ(column->external, recycle->feeds[0]);
  EXPECT_EQ(column->record, record.get());
  EXPECT_TRUE(column->calls.empty());
  s->DoNotNotify(record.get());
}

TEST_F(FlowSheetSelectedStreamsTest, ARecycleNeedsAnOperationAndAPreferredFeed) {
  EXPECT_FALSE(fs_->InsertRecycleOp());
  Op(kRecycle, "RCY");
  EXPECT_FALSE(fs_->InsertRecycleOp());
}

}  // namespace
}  // namespace vexor::testing
