#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/containers/hmatrix.h"
#include "framework/containers/hvector.h"
#include "framework/containers/linked_list.h"

namespace vexor {
namespace {

TEST(HVectorTest, EditsKeepOrder) {
  HVector<int> v{1, 2, 3};
  v.InsertAt(1, 9);
  EXPECT_EQ(v.Vector(), (std::vector<int>{1, 9, 2, 3}));
  v.RemoveAt(0, 2);
  EXPECT_EQ(v.Vector(), (std::vector<int>{2, 3}));
  v.RemoveAt(5);  // out of range: nothing
  v.Resize(4, -1);
  EXPECT_EQ(v.Vector(), (std::vector<int>{2, 3, -1, -1}));
  EXPECT_EQ(v.IndexOf(-1), 2);
  EXPECT_EQ(v.IndexOf(7), -1);
  EXPECT_TRUE(v.Remove(3));
  EXPECT_FALSE(v.Remove(3));
  EXPECT_EQ(v.At(10), nullptr);
  HVector<HVector<double>> nested(2, HVector<double>(3, 1.5));
  EXPECT_EQ(nested[1][2], 1.5);
}

TEST(HMatrixTest, ResizeKeepsTheOverlap) {
  HMatrix<double> m(2, 3, 0.0);
  for (std::size_t r = 0; r < 2; ++r)
    for (std::size_t c = 0; c < 3; ++c) m(r, c) = 10.0 * r + c;
  m.Resize(3, 2, -1.0);
  EXPECT_EQ(m.Rows(), 3u);
  EXPECT_EQ(m.Cols(), 2u);
  EXPECT_EQ(m(0, 1), 1.0);
  EXPECT_EQ(m(1, 0), 10.0);
  EXPECT_EQ(m(1, 1), 11.0);
  EXPECT_EQ(m(2, 0), -1.0);
  EXPECT_EQ(m[1][1], 11.0);
}

struct Counted {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() { ++*deaths_; }
  int* deaths_;
};

TEST(LinkedListTest, OwningListDeletesNonOwningDoesNot) {
  int deaths = 0;
  {
    LinkedList<Counted*> owning(true);
    Counted* kept = new Counted(&deaths);
    owning += new Counted(&deaths);
    owning += kept;
    owning += new Counted(&deaths);
    owning -= kept;  // taken out, not deleted
    EXPECT_EQ(owning.Count(), 2u);
    EXPECT_EQ(deaths, 0);
    owning.DeleteFromTo(0, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(owning.Count(), 1u);
    delete kept;
    EXPECT_EQ(deaths, 2);
  }
  EXPECT_EQ(deaths, 3);  // the destructor deleted the last entry
  Counted c(&deaths);
  {
    LinkedList<Counted*> borrowed;
    borrowed += &c;
    borrowed.DeleteContents();
    EXPECT_TRUE(borrowed.IsEmpty());
  }
  EXPECT_EQ(deaths, 3);
}

TEST(LinkedListTest, RangesAndPositions) {
  LinkedList<int> list;
  for (int i = 0; i < 6; ++i) list.AddAtEnd(i);
  list.AddAtStart(-1);
  list.Insert(2, 100);
  EXPECT_EQ(list[2], 100);
  EXPECT_EQ(list.IndexOf(100), 2);
  list.RemoveFromTo(1, 3);  // removes 0, 100, 1
  std::vector<int> rest(list.begin(), list.end());
  EXPECT_EQ(rest, (std::vector<int>{-1, 2, 3, 4, 5}));
  list.RemoveFromTo(3, 99);  // clipped
  rest.assign(list.begin(), list.end());
  EXPECT_EQ(rest, (std::vector<int>{-1, 2, 3}));
  list.RemoveFromTo(2, 1);  // empty range
  EXPECT_EQ(list.Count(), 3u);
}

TEST(LinkedListTest, IteratorSurvivesRemovingTheReturnedEntry) {
  int a = 1, b = 2, c = 3;
  LinkedList<int*> list;
  list += &a;
  list += &b;
  list += &c;
  LinkedListIterator<int*> it(list);
  std::vector<int> seen;
  while (int* p = it.Next()) {
    seen.push_back(*p);
    if (*p == 2) list -= p;  // the walk goes on to the next entry
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.Count(), 2u);
  it.Reset();
  EXPECT_EQ(it.Next(), &a);
  EXPECT_TRUE(it.RemoveCurrent());
  EXPECT_FALSE(it.RemoveCurrent());
  EXPECT_EQ(it.Next(), &c);
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(list.Count(), 1u);

  LinkedList<std::string> names;
  names += "x";
  LinkedListIterator<std::string> nit(names);
  std::string* first = nit.Next();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, "x");
  EXPECT_EQ(nit.Next(), nullptr);
}

}  // namespace
}  // namespace vexor
