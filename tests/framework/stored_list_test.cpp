#include "framework/stored_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vexor {
namespace {

class Item : public Viewable {
 public:
  Item(std::string name, int* destroyed) : destroyed_(destroyed) { SetName(Text(std::move(name))); }
  ~Item() override {
    if (destroyed_ != nullptr) ++*destroyed_;
  }

 private:
  int* destroyed_;
};

TEST(StoredListTest, OwningListDestroysWhatItHolds) {
  int destroyed = 0;
  {
    TypedStoredList<Item> list(nullptr, nullptr, true);
    Item* a = list.Adopt(std::make_unique<Item>("A", &destroyed));
    list.Adopt(std::make_unique<Item>("B", &destroyed));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.FindByName("b"), list.At(1));
    EXPECT_FALSE(list.Append(a));  // references only go into non-owning lists
    EXPECT_TRUE(list.Remove(a));
    EXPECT_EQ(destroyed, 1);
    auto released = list.Release(list.At(0));
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->GetHolder(), nullptr);
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);  // the released one died with its unique_ptr
}

TEST(StoredListTest, DeleteCommandOnAnOwnedEntryGoesThroughTheList) {
  int destroyed = 0;
  StoredList list(nullptr, nullptr, true);
  Viewable* a = list.Adopt(std::make_unique<Item>("A", &destroyed));
  EXPECT_TRUE(a->Message("Delete"));
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(list.Empty());
}

TEST(StoredListTest, OwnedEntryDestroyedElsewhereLeavesTheList) {
  int destroyed = 0;
  StoredList list(nullptr, nullptr, true);
  Viewable* a = list.Adopt(std::make_unique<Item>("A", &destroyed));
  std::unique_ptr<Viewable> taken(a);  // a faulty second owner
  a->SetHolder(nullptr);
  taken.reset();
  EXPECT_TRUE(list.Empty());
}

TEST(StoredListTest, NonOwningListDropsEntriesThatDie) {
  int destroyed = 0;
  StoredList list(nullptr, nullptr, false);
  auto a = std::make_unique<Item>("A", &destroyed);
  auto b = std::make_unique<Item>("B", &destroyed);
  EXPECT_TRUE(list.Append(a.get()));
  EXPECT_TRUE(list.Insert(0, b.get()));
  EXPECT_FALSE(list.Append(a.get()));
  EXPECT_EQ(list.At(0), b.get());
  a.reset();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.At(0), b.get());
  EXPECT_TRUE(list.Remove(b.get()));
  EXPECT_EQ(destroyed, 1);  // removing a reference destroys nothing
  EXPECT_TRUE(b->GetDeathPosteeSubjects().empty());
}

TEST(StoredListTest, ListThatDiesFirstLeavesItsEntriesClean) {
  Item a("A", nullptr);
  {
    StoredList list(nullptr, nullptr, false);
    list.Append(&a);
    EXPECT_TRUE(a.IsDeathPostee(&list));
  }
  EXPECT_TRUE(a.GetAllDeathPosteeViewables().empty());
}

}  // namespace
}  // namespace vexor
