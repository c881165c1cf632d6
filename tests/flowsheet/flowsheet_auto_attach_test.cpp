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

}  // namespace
}  // namespace vexor::testing
