// Empty attachment entries of a parameter tree read with empties allowed take streams from the active
// flowsheet.

#include <gtest/gtest.h>

#include <vector>

#include "core/attachment_stream_supplier.h"
#include "core/cspec_info.h"
#include "framework/viewable.h"

namespace vexor {
namespace {

// Stands in for the active flowsheet: hands out its preferred feed or new streams, and records the asks.
struct FakeFlowsheet {
  Viewable preferred_feed;
  std::vector<std::unique_ptr<Viewable>> made;
  std::vector<SuppliedStream> asked;
};
FakeFlowsheet* active = nullptr;

Viewable* Supply(SuppliedStream kind) {
  if (active == nullptr) return nullptr;
  active->asked.push_back(kind);
  if (kind == SuppliedStream::kPreferredFeed) return &active->preferred_feed;
  active->made.push_back(std::make_unique<Viewable>());
  return active->made.back().get();
}

class CSpecAttachmentTest : public ::testing::Test {
 protected:
  CSpecAttachmentTest() {
    active = &flowsheet_;
    SetAttachmentStreamSupplier(&Supply);
    options_.use_empties = true;
    tree_.SetOptions(&options_);
  }
  ~CSpecAttachmentTest() override {
    SetAttachmentStreamSupplier(nullptr);
    active = nullptr;
  }
  FakeFlowsheet flowsheet_;
  CaseReaderOptions options_;
  CSpecInfo tree_;
};

TEST_F(CSpecAttachmentTest, ProductNamesGetANewStreamThatTheEntryKeeps) {
  tree_.AddAttachment("VapourProduct", nullptr, ":MaterialStream.501");
  tree_.AddAttachment("EnergyStream", nullptr, ":EnergyStream.502");
  Viewable* vapour = tree_.Attachment("VapourProduct");
  ASSERT_NE(vapour, nullptr);
  EXPECT_EQ(tree_.Attachment("VapourProduct"), vapour);  // kept: no second stream
  EXPECT_NE(tree_.Attachment("EnergyStream"), nullptr);
  ASSERT_EQ(flowsheet_.asked.size(), 2U);
  EXPECT_EQ(flowsheet_.asked[0], SuppliedStream::kNewMaterial);
  EXPECT_EQ(flowsheet_.asked[1], SuppliedStream::kNewEnergy);
}

TEST_F(CSpecAttachmentTest, FeedStreamIsThePreferredFeedAndLeavesTheEntry) {
  tree_.AddAttachment("FeedStream", nullptr, ":MaterialStream.500");
  EXPECT_EQ(tree_.Attachment("FeedStream"), &flowsheet_.preferred_feed);
  EXPECT_EQ(tree_.Attachment("FeedStream"), &flowsheet_.preferred_feed);
  EXPECT_EQ(flowsheet_.asked.size(), 2U);  // asked each time: the entry stays empty
}

TEST_F(CSpecAttachmentTest, OtherNamesAndTreesWithoutEmptiesGetNothing) {
  tree_.AddAttachment("Outlet", nullptr, ":MaterialStream.501");
  EXPECT_EQ(tree_.Attachment("Outlet"), nullptr);
  options_.use_empties = false;
  tree_.AddAttachment("ProductStream", nullptr, ":MaterialStream.501");
  EXPECT_EQ(tree_.Attachment("ProductStream"), nullptr);
  EXPECT_TRUE(flowsheet_.asked.empty());
}

TEST_F(CSpecAttachmentTest, WithoutAnActiveFlowsheetNothingIsSupplied) {
  active = nullptr;
  tree_.AddAttachment("LiquidProduct", nullptr, ":MaterialStream.501");
  EXPECT_EQ(tree_.Attachment("LiquidProduct"), nullptr);
}

}  // namespace
}  // namespace vexor
