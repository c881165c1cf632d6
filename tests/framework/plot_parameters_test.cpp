#include "framework/plot_parameters.h"

#include <gtest/gtest.h>

#include "framework/quick_binary_file.h"

namespace vexor {
namespace {

TEST(PlotParametersTest, OpaqueBlockAndAbsenceRoundTrip) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  PlotParameters params({1, 2, 3, 0, 255});
  ASSERT_TRUE(StorePlotParameters(file, &params));
  ASSERT_TRUE(StorePlotParameters(file, nullptr));
  ASSERT_TRUE(file.Rewind());
  std::unique_ptr<PlotParameters> first;
  std::unique_ptr<PlotParameters> second = std::make_unique<PlotParameters>();
  ASSERT_TRUE(RecallPlotParameters(file, first));
  ASSERT_TRUE(RecallPlotParameters(file, second));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Data(), (std::vector<std::uint8_t>{1, 2, 3, 0, 255}));
  EXPECT_EQ(second, nullptr);
}

TEST(PlotParametersTest, BlockLongerThanItsChunkIsRefusedAndLeavesTheTargetAlone) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  PlotParameters params({9, 9});
  ASSERT_TRUE(StorePlotParameters(file, &params));
  std::vector<std::uint8_t> bytes = file.Bytes();
  bytes[18 + 1] = 200;  // the byte count
  QuickBinaryFile damaged;
  ASSERT_TRUE(damaged.OpenBytes(bytes));
  auto kept = std::make_unique<PlotParameters>(std::vector<std::uint8_t>{7});
  EXPECT_FALSE(RecallPlotParameters(damaged, kept));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Data(), std::vector<std::uint8_t>{7});
}

}  // namespace
}  // namespace vexor
