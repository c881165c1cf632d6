#include "mathpack/bitmap.h"

#include <gtest/gtest.h>

namespace vexor {
namespace {

TEST(BitmapTest, SetClearTestAndCopy) {
  Bitmap bits;
  EXPECT_EQ(bits.Word(), 0u);
  bits.set(0);
  bits.set(31);
  EXPECT_TRUE(bits.test(0));
  EXPECT_TRUE(bits.test(31));
  EXPECT_FALSE(bits.test(5));
  EXPECT_EQ(bits.Word(), 0x80000001u);
  Bitmap copy;
  copy = bits;
  bits.clear(31);
  EXPECT_FALSE(bits.test(31));
  EXPECT_TRUE(copy.test(31));
  bits.set(32);  // out of range: ignored
  bits.set(-1);
  EXPECT_EQ(bits.Word(), 1u);
  copy.clearAll();
  EXPECT_EQ(copy.Word(), 0u);
  EXPECT_EQ(Bitmap::bitMask[4], 16u);
  EXPECT_EQ(Bitmap::notBitMask[4], ~16u);
}

}  // namespace
}  // namespace vexor
