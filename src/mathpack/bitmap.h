#pragma once

#include <array>
#include <cstdint>

namespace vexor {

namespace bitmap_detail {
constexpr std::array<std::uint32_t, 32> MakeMasks(bool inverted) {
  std::array<std::uint32_t, 32> masks{};
  for (int i = 0; i < 32; ++i) {
    const std::uint32_t bit = std::uint32_t{1} << i;
    masks[i] = inverted ? ~bit : bit;
  }
  return masks;
}
}  // namespace bitmap_detail

// A set of 32 flag bits (trace switches).
class Bitmap {
 public:
  using BitIndex = int;  // 0 to 31

  // Entry i is 1 shifted left by i, and its complement.
  static constexpr std::array<std::uint32_t, 32> bitMask =
      bitmap_detail::MakeMasks(false);  // NOLINT(readability-identifier-naming)
  static constexpr std::array<std::uint32_t, 32> notBitMask =
      bitmap_detail::MakeMasks(true);  // NOLINT(readability-identifier-naming)

  // Out-of-range indices are ignored (and test false).
  void set(BitIndex i) {  // NOLINT(readability-identifier-naming)
    if (Valid(i)) word_ |= bitMask[i];
  }
  void clear(BitIndex i) {  // NOLINT(readability-identifier-naming)
    if (Valid(i)) word_ &= notBitMask[i];
  }
  bool test(BitIndex i) const {
    return Valid(i) && (word_ & bitMask[i]) != 0;
  }                               // NOLINT(readability-identifier-naming)
  void clearAll() { word_ = 0; }  // NOLINT(readability-identifier-naming)
  std::uint32_t Word() const { return word_; }

 private:
  static constexpr bool Valid(BitIndex i) { return i >= 0 && i < 32; }
  std::uint32_t word_ = 0;
};

}  // namespace vexor
