#include "framework/crc32.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vexor {
namespace {

// Test cases print as their names.
template <class T>
requires requires(const T& t) { t.name; }
void PrintTo(const T& c, std::ostream* os) { *os << c.name; }

struct CrcCase {
  const char* name;
  std::string input;
  std::uint32_t expected;  // published CRC-32 check values
};

class Crc32Test : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc32Test, MatchesPublishedValueWholeAndInPieces) {
  const CrcCase& c = GetParam();
  EXPECT_EQ(Crc32(c.input.data(), c.input.size()), c.expected);
  for (std::size_t split = 0; split <= c.input.size(); ++split) {
    std::uint32_t running = Crc32Update(0, c.input.data(), split);
    running = Crc32Update(running, c.input.data() + split, c.input.size() - split);
    ASSERT_EQ(running, c.expected) << "split at " << split;
  }
}

INSTANTIATE_TEST_SUITE_P(
    KnownVectors, Crc32Test,
    ::testing::Values(CrcCase{"Empty", "", 0x00000000U}, CrcCase{"OneLetter", "a", 0xE8B7BE43U},
                      CrcCase{"Abc", "abc", 0x352441C2U}, CrcCase{"CheckValue", "123456789", 0xCBF43926U},
                      CrcCase{"QuickBrownFox", "The quick brown fox jumps over the lazy dog", 0x414FA339U}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexor
