#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"

namespace vexor::testing {
namespace {

// An operation that records the attachment hooks called on it, in order.
class HookRecorder : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
  bool AutoAttachFeed(FlowSheetObject* stream, FlowSheetObject*) override { return Record("Feed", stream); }
  bool AutoAttachProd1(FlowSheetObject* stream, FlowSheetObject*) override { return Record("Prod1", stream); }
  bool AutoAttachProd2(FlowSheetObject* stream, FlowSheetObject*) override { return Record("Prod2", stream); }
  bool AutoAttachEnergy(FlowSheetObject* stream, FlowSheetObject*) override {
    return Record("Energy", stream);
  }
  void AutoAttachFinal() override { calls.push_back("Final"); }
  std::vector<std::string> calls;

 private:
  bool Record(const char* hook, FlowSheetObject* stream) {
    calls.push_back(std::string(hook) + "(" + (stream != nullptr ? stream->GetName().str() : "-") + ")");
    return stream != nullptr;
  }
};

class PlainStream : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
};

const FactoryTypeInfo kRecorder({.name = "FsAutoRecorderObject",
                                 .class_name = "HookRecorder",
                                 .parent = "UnitOpObject",
                                 .supports = {"FlowsheetEnabledType"},
                                 .factory_type = true,
                                 .create = &CreateWithOwner<HookRecorder>});
const FactoryTypeInfo kStream({.name = "FsAutoStreamObject",
                               .class_name = "PlainStream",
                               .parent = "MaterialStreamObject",
                               .factory_type = true,
                               .create = &CreateWithOwner<PlainStream>});

class FlowSheetAutoAttachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = CreateMainFlowSheet(case_);
    feed_ = main_->CreateNewFlowObject(&kStream, "1");
    product_ = main_->CreateNewFlowObject(&kStream, "2");
    ASSERT_NE(feed_, nullptr);
    ASSERT_NE(product_, nullptr);
  }
  void TearDown() override { main_.reset(); }
  HookRecorder* NewOp() { return dynamic_cast<HookRecorder*>(main_->CreateNewFlowObject(&kRecorder, "OP")); }

  SimulationCase case_;
  std::unique_ptr<FlowSheet> main_;
  FlowSheetObject* feed_ = nullptr;
  FlowSheetObject* product_ = nullptr;
};

TEST_F(FlowSheetAutoAttachTest, PreferredStreamsAreRememberedAndHandedOn) {
  EXPECT_TRUE(main_->SetPreferredFeed(feed_));
  EXPECT_TRUE(main_->SetPreferredFeed(nullptr));
  EXPECT_EQ(main_->IsPreferredFeed(), nullptr);
  EXPECT_EQ(main_->LastPreferredFeed(), feed_);
  // Taking the preferred feed makes it the preferred product of the next operation.
  main_->SetPreferredFeed(feed_);
  EXPECT_EQ(main_->GetPreferredFeed(), feed_);
  EXPECT_EQ(main_->IsPreferredFeed(), nullptr);
  EXPECT_EQ(main_->IsPreferredProduct(), feed_);
  EXPECT_EQ(main_->GetPreferredProduct(), feed_);
  EXPECT_EQ(main_->IsPreferredFeed(), feed_);
  EXPECT_EQ(main_->IsPreferredProduct(), nullptr);
  // An energy stream turns automatic creation off.
  main_->SetACMode(FlowSheet::kAttachDownstream);
  main_->SetPreferredEnergy(product_);
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kNoAutoCreate);
  EXPECT_EQ(main_->GetPreferredEnergy(), product_);
  EXPECT_EQ(main_->IsPreferredEnergy(), nullptr);
}

TEST_F(FlowSheetAutoAttachTest, ADeletedStreamLeavesEveryPreferredSlot) {
  main_->SetPreferredFeed(feed_);
  main_->SetPreferredProduct(feed_);
  main_->SetPreferredEnergy(feed_);
  ASSERT_TRUE(main_->DestroyHeldObject(*feed_));
  EXPECT_EQ(main_->IsPreferredFeed(), nullptr);
  EXPECT_EQ(main_->IsPreferredProduct(), nullptr);
  EXPECT_EQ(main_->IsPreferredEnergy(), nullptr);
  EXPECT_EQ(main_->LastPreferredFeed(), nullptr);
  EXPECT_EQ(main_->LastPreferredProduct(), nullptr);
}

TEST_F(FlowSheetAutoAttachTest, AttachDownTakesTheFeedAndPassesTheProductOn) {
  main_->SetPreferredFeed(feed_);
  main_->SetPreferredProduct(product_);
  HookRecorder* op = NewOp();
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(main_->AutoAttachDown());
  EXPECT_EQ(op->calls, (std::vector<std::string>{"Feed(1)", "Prod1(2)", "Prod2(-)", "Energy(-)", "Final"}));
  EXPECT_TRUE(main_->AutoAttachAllowed());
  // The product is the next operation's feed.
  EXPECT_EQ(main_->IsPreferredFeed(), product_);
  EXPECT_EQ(main_->IsPreferredProduct(), nullptr);
}

TEST_F(FlowSheetAutoAttachTest, AttachUpTakesTheProductAndPassesTheFeedOn) {
  main_->SetPreferredFeed(feed_);
  main_->SetPreferredProduct(product_);
  HookRecorder* op = NewOp();
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(main_->AutoAttachUp());
  EXPECT_EQ(op->calls, (std::vector<std::string>{"Prod1(2)", "Prod2(-)", "Feed(1)", "Energy(-)", "Final"}));
  EXPECT_EQ(main_->IsPreferredProduct(), feed_);
  EXPECT_EQ(main_->IsPreferredFeed(), nullptr);
}

TEST_F(FlowSheetAutoAttachTest, ACancelStopsAfterTheFirstHookAndIsCleared) {
  main_->SetPreferredFeed(feed_);
  main_->SetPreferredProduct(product_);
  HookRecorder* op = NewOp();
  ASSERT_NE(op, nullptr);
  ASSERT_TRUE(main_->Message("CancelAutoAttach"));
  EXPECT_FALSE(main_->AutoAttachDown());
  EXPECT_EQ(op->calls, (std::vector<std::string>{"Feed(1)"}));
  EXPECT_FALSE(main_->CancelAutoAttachRequested());
  // The preferred streams are untouched.
  EXPECT_EQ(main_->IsPreferredFeed(), feed_);
  EXPECT_EQ(main_->IsPreferredProduct(), product_);
}

// The creation commands and automatic attachment: "CreateAndView" attaches the new operation at once while
// automatic attachment is on, "Create" leaves that to a later "DoAutoConnect".
TEST_F(FlowSheetAutoAttachTest, CreateAndViewAttachesTheNewOperationAtOnce) {
  struct Case {
    const char* command;
    bool attached;
    bool viewed;
  };
  for (const Case& c : {Case{"CreateAndView FsAutoRecorderObject OP", true, true},
                        Case{"Create FsAutoRecorderObject OP", false, false}}) {
    SCOPED_TRACE(c.command);
    main_->SetACMode(FlowSheet::kAttachDownstream);
    main_->SetPreferredFeed(feed_);
    ASSERT_TRUE(main_->Message(c.command));
    auto* op = dynamic_cast<HookRecorder*>(main_->LastObjectCreated());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(!op->calls.empty(), c.attached);
    EXPECT_EQ(!op->ViewCalls().empty(), c.viewed);
    if (!c.attached) {
      ASSERT_TRUE(main_->Message("DoAutoConnect"));
      EXPECT_FALSE(op->calls.empty());
    }
    ASSERT_TRUE(main_->DestroyHeldObject(*op));
  }
}

TEST_F(FlowSheetAutoAttachTest, ANewStreamIsNotViewedUnlessNewStreamsAreShown) {
  ASSERT_TRUE(main_->Message("CreateAndView FsAutoStreamObject S"));
  FlowSheetObject* stream = main_->LastObjectCreated();
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->ViewCalls().empty());
}

TEST_F(FlowSheetAutoAttachTest, DoAutoConnectWithAttachmentOffDoesNothing) {
  main_->SetACMode(FlowSheet::kNoAutoCreate);
  ASSERT_TRUE(main_->Message("Create FsAutoRecorderObject OP"));
  auto* op = dynamic_cast<HookRecorder*>(main_->LastObjectCreated());
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(main_->Message("DoAutoConnect"));
  EXPECT_TRUE(op->calls.empty());
  EXPECT_EQ(main_->GetACMode(), FlowSheet::kNoAutoCreate);
}

}  // namespace
}  // namespace vexor::testing

namespace vexor::testing {
namespace {

// An operation whose single feed and single product are replaced through its attachment hooks, as real
// operations do; it registers on the streams' attach lists.
class ChainOp : public FlowSheetObject {
 public:
  using FlowSheetObject::FlowSheetObject;
  bool IsFeed(SolvableObject* stream) override { return stream != nullptr && stream == feed_; }
  bool IsProduct(SolvableObject* stream) override { return stream != nullptr && stream == product_; }
  bool AutoAttachFeed(FlowSheetObject* stream, FlowSheetObject*) override { return Set(feed_, stream); }
  bool AutoAttachProd1(FlowSheetObject* stream, FlowSheetObject*) override { return Set(product_, stream); }
  SolvableObject* Feed() const { return feed_; }
  SolvableObject* Product() const { return product_; }

 private:
  bool Set(SolvableObject*& slot, FlowSheetObject* stream) {
    if (stream == nullptr) return false;
    slot = stream;
    stream->NotifyOfChange(this, false);
    return true;
  }
  SolvableObject* feed_ = nullptr;
  SolvableObject* product_ = nullptr;
};

const FactoryTypeInfo kChainOp({.name = "FsAutoChainOpObject",
                                .class_name = "ChainOp",
                                .parent = "UnitOpObject",
                                .supports = {"FlowsheetEnabledType"},
                                .factory_type = true,
                                .create = &CreateWithOwner<ChainOp>});

// A flowsheet whose new connecting streams are the tests' streams.
class ChainFlowSheet : public FlowSheet {
 public:
  using FlowSheet::FlowSheet;
  FlowSheetObject* CreatePreferredFeed() override { return CreateNewFlowObject(&kStream, ""); }
  FlowSheetObject* CreatePreferredProduct() override { return CreateNewFlowObject(&kStream, ""); }
};

class FlowSheetInsertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs_ = std::make_unique<ChainFlowSheet>(&case_, "Main");
    s_ = fs_->CreateNewFlowObject(&kStream, "S");
    ASSERT_NE(s_, nullptr);
  }
  void TearDown() override { fs_.reset(); }
  ChainOp* NewOp(const char* name) {
    auto* op = dynamic_cast<ChainOp*>(fs_->CreateNewFlowObject(&kChainOp, name));
    if (op != nullptr) op->MaterialTransferObject(true);
    return op;
  }

  SimulationCase case_;
  std::unique_ptr<ChainFlowSheet> fs_;
  FlowSheetObject* s_ = nullptr;
};

TEST_F(FlowSheetInsertTest, InsertingDownstreamPutsTheOperationBetweenAStreamAndItsConsumer) {
  ChainOp* consumer = NewOp("D");
  ASSERT_NE(consumer, nullptr);
  consumer->AutoAttachFeed(s_, nullptr);
  ChainOp* inserted = NewOp("N");
  ASSERT_NE(inserted, nullptr);
  fs_->SetPreferredFeed(s_);
  fs_->SetACMode(FlowSheet::kInsertDownstream);
  EXPECT_TRUE(fs_->InsertDownstream());
  // S feeds the new operation; its new product P feeds what S fed before.
  EXPECT_EQ(inserted->Feed(), s_);
  ASSERT_NE(inserted->Product(), nullptr);
  EXPECT_NE(inserted->Product(), s_);
  EXPECT_EQ(consumer->Feed(), inserted->Product());
  EXPECT_EQ(fs_->LastObjectCreated(), inserted);
  EXPECT_TRUE(fs_->PFDFixPending());
}

TEST_F(FlowSheetInsertTest, InsertingUpstreamPutsTheOperationBetweenAProducerAndItsStream) {
  ChainOp* producer = NewOp("U");
  ASSERT_NE(producer, nullptr);
  producer->AutoAttachProd1(s_, nullptr);
  ChainOp* inserted = NewOp("N");
  ASSERT_NE(inserted, nullptr);
  fs_->SetPreferredProduct(s_);
  EXPECT_TRUE(fs_->InsertUpstream());
  EXPECT_EQ(inserted->Product(), s_);
  ASSERT_NE(inserted->Feed(), nullptr);
  EXPECT_EQ(producer->Product(), inserted->Feed());
}

TEST_F(FlowSheetInsertTest, AnOperationThatMovesNoMaterialReconnectsNothing) {
  ChainOp* consumer = NewOp("D");
  ASSERT_NE(consumer, nullptr);
  consumer->AutoAttachFeed(s_, nullptr);
  auto* inserted = dynamic_cast<ChainOp*>(fs_->CreateNewFlowObject(&kChainOp, "N"));
  ASSERT_NE(inserted, nullptr);
  inserted->MaterialTransferObject(false);
  fs_->SetPreferredFeed(s_);
  fs_->InsertDownstream();
  EXPECT_EQ(consumer->Feed(), s_);
}

}  // namespace
}  // namespace vexor::testing
