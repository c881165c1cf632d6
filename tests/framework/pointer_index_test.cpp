#include "framework/pointer_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace vexor {
namespace {

// Random inserts, assignments and erasures over a small pool of addresses (so that probe runs form, wrap
// around the table's end and are cut by erasures) must always agree with std::map.
TEST(PointerIndexTest, AgreesWithAMapUnderRandomInsertsAndErasures) {
  std::vector<char> pool(600);
  std::mt19937 rng(12345);
  PointerIndex<int> index;
  std::map<const void*, int> model;
  for (int step = 0; step < 40000; ++step) {
    const void* key = &pool[rng() % pool.size()];
    switch (rng() % 3) {
      case 0:
        EXPECT_EQ(index.Insert(key, step), model.emplace(key, step).second);
        break;
      case 1:
        index.Assign(key, step);
        model[key] = step;
        break;
      default:
        EXPECT_EQ(index.Erase(key), model.erase(key) == 1);
        break;
    }
    ASSERT_EQ(index.Size(), model.size()) << "step " << step;
    if (step % 97 == 0) {
      for (char& c : pool) {
        auto it = model.find(&c);
        const int* v = index.Find(&c);
        ASSERT_EQ(v != nullptr, it != model.end()) << "step " << step;
        if (v != nullptr) {
          ASSERT_EQ(*v, it->second);
        }
      }
    }
  }
}

TEST(PointerIndexTest, NullKeyIsNeverStored) {
  PointerIndex<int> index;
  EXPECT_FALSE(index.Insert(nullptr, 1));
  EXPECT_EQ(index.Find(nullptr), nullptr);
  EXPECT_FALSE(index.Erase(nullptr));
  EXPECT_TRUE(index.Empty());
}

}  // namespace
}  // namespace vexor
