/*
 * Tests the containers that keep a sequence: the two linked lists, stack, queue, array and ordered
 * array. Most tests put items living on the stack or in a vector into containers in mode 0, which
 * only list them, so one item can be in several containers at once; where items are made with new,
 * the container owns them or the test releases them. Where order matters among equal numbers, a
 * serial tells the items apart. The array tests follow the capacity and check that the slots
 * beyond the fill stay null, and the last ones show that a lookup asks the element, not the probe,
 * whether the two are equal.
 */
#include "CmArray.h"
#include "CmDLinkedList.h"
#include "CmLinkedList.h"
#include "CmOrderedArray.h"
#include "CmQueue.h"
#include "CmStack.h"
#include "ContainerTestItem.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
// (number, serial) pairs in iteration order.
std::vector<std::pair<int, int>> contents(const CmContainer& c) {
  std::vector<std::pair<int, int>> out;
  CmIterator* it = c.newIterator();
  while (!it->done()) {
    // The cast result is used unchecked, so this helper is only for containers of
    // ContainerTestItem.
    auto* item = dynamic_cast<ContainerTestItem*>(it->next());
    out.emplace_back(item->number(), item->serial());
  }
  delete it;
  return out;
}
using Pairs = std::vector<std::pair<int, int>>;
} // namespace

TEST(LinkedList, InsertSortedPlacesTiesAsDocumented) {
  // A tie with the first element goes before it, a tie with a later one after the last.
  struct Case {
    const char* name;
    int number;
    Pairs expected;
  };
  const Case cases[] = {
      {"tie with middle", 5, {{1, 0}, {5, 0}, {5, 1}, {9, 0}}},
      {"tie with head", 1, {{1, 1}, {1, 0}, {5, 0}, {9, 0}}},
      {"tie with tail", 9, {{1, 0}, {5, 0}, {9, 0}, {9, 1}}},
      {"between", 6, {{1, 0}, {5, 0}, {6, 1}, {9, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both containers are filled in each round, but only the one being tested receives the extra
    // element.
    for (int kind = 0; kind < 2; ++kind) {
      SCOPED_TRACE(kind == 0 ? "list" : "array");
      CmLinkedList list;
      CmArray array;
      list.setOwnership(1);
      array.setOwnership(1);
      // The base elements carry serial 0 and the new one serial 1, so the expected pairs show on
      // which side of a tie it went.
      for (int n : {1, 5, 9}) {
        list.insertSorted(new ContainerTestItem(n, 0));
        array.insertSorted(new ContainerTestItem(n, 0));
      }
      if (kind == 0) {
        list.insertSorted(new ContainerTestItem(c.number, 1));
        EXPECT_EQ(contents(list), c.expected);
      } else {
        array.insertSorted(new ContainerTestItem(c.number, 1));
        EXPECT_EQ(contents(array), c.expected);
      }
    }
  }
}

TEST(LinkedList, IndexedInsertionBoundsOnBothLists) {
  struct Case {
    const char* name;
    // Positions run from 0 to count, one more than the last element's index, since inserting at
    // count appends.
    int32 index;
    bool ok;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"front", 0, true, {7, 1, 2, 3}},         {"middle", 2, true, {1, 2, 7, 3}},
      {"count appends", 3, true, {1, 2, 3, 7}}, {"count plus one", 4, false, {1, 2, 3}},
      {"negative", -1, false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContainerTestItem items[] = {ContainerTestItem(1), ContainerTestItem(2), ContainerTestItem(3)};
    ContainerTestItem seven(7);
    CmLinkedList single;
    CmDLinkedList dbl;
    // The same local items go into both lists. That works because mode 0 leaves their references
    // alone.
    for (auto& i : items) {
      single.add(&i);
      dbl.add(&i);
    }
    EXPECT_EQ(single.insertAt(c.index, &seven), c.ok);
    EXPECT_EQ(dbl.insertAt(c.index, &seven), c.ok);
    std::vector<int> a, b;
    // Reads by index rather than by iterator, so counting through the links to a position is
    // tested too.
    for (int32 i = 0; i < single.count(); ++i) a.push_back(numberOf(single.at(i)));
    for (int32 i = 0; i < dbl.count(); ++i) b.push_back(numberOf(dbl.at(i)));
    EXPECT_EQ(a, c.expected);
    EXPECT_EQ(b, c.expected);
    // Backward walk of the doubly linked list agrees with the forward one.
    CmIterator* it = dbl.newIterator();
    it->last();
    std::vector<int> back;
    while (!it->done()) back.push_back(numberOf(it->previous()));
    delete it;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, c.expected);
  }
}

TEST(LinkedList, RemoveIsByIdentityFindIsByEquality) {
  ContainerTestItem a(1), b(2);
  // Equal to b but another object: find accepts it in place of b, while remove must refuse it.
  ContainerTestItem twin(2);
  CmLinkedList list;
  list.add(&a);
  list.add(&b);
  EXPECT_FALSE(list.remove(&twin));
  EXPECT_EQ(list.find(&twin), &b);
  EXPECT_EQ(list.indexOfEqual(&twin), 1);
  EXPECT_TRUE(list.remove(&b));
  EXPECT_EQ(list.getTail()->element, &a) << "tail follows the removal of the last node";
  // Appending starts from the tail. If that still named the removed node, b would hang off a node
  // outside the list and index 1 would not reach it.
  EXPECT_TRUE(list.append(&b));
  EXPECT_EQ(numberOf(list.at(1)), 2);
}

TEST(LinkedList, RemoveFirstAndReplaceAtInOwningMode) {
  int liveBefore = ContainerTestItem::live();
  auto* list = new CmLinkedList;
  list->setOwnership(1);
  list->add(new ContainerTestItem(1));
  list->add(new ContainerTestItem(2));
  // Takes the element out without releasing it: the list's reference passes to the caller, so the
  // count stays 1.
  CmObject* first = list->removeFirst();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getRefCount(), 1);
  // The list takes over the new element and releases the old one. One item is made and one
  // destroyed, so two stay alive: the 3 and the one handed out.
  EXPECT_TRUE(list->replaceAt(0, new ContainerTestItem(3)));
  EXPECT_EQ(ContainerTestItem::live(), liveBefore + 2) << "the replaced element was destroyed";
  // A refused element does not pass to the list, so the caller still has to release it.
  auto* refused = new ContainerTestItem(4);
  EXPECT_FALSE(list->replaceAt(1, refused)) << "index outside 0 to count-1";
  refused->release();
  list->release();
  EXPECT_EQ(ContainerTestItem::live(), liveBefore + 1) << "only the handed-out element is left";
  first->release();
  EXPECT_EQ(ContainerTestItem::live(), liveBefore);
}

TEST(StackAndQueue, OrderOfRetrieval) {
  ContainerTestItem items[] = {ContainerTestItem(1), ContainerTestItem(2), ContainerTestItem(3)};
  CmStack stack;
  CmQueue queue;
  for (auto& i : items) {
    stack.push(&i);
    queue.put(&i);
  }
  EXPECT_EQ(numberOf(stack.top()), 3);
  EXPECT_EQ(numberOf(queue.peek()), 1);
  // Both loops below end on the null that pop and get return once the container is empty.
  std::vector<int> popped, got;
  while (CmObject* o = stack.pop()) popped.push_back(numberOf(o));
  while (CmObject* o = queue.get()) got.push_back(numberOf(o));
  EXPECT_EQ(popped, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(stack.top(), nullptr);
  EXPECT_EQ(queue.peek(), nullptr);
}

TEST(Iterators, PreviousFromFirstEndsDone) {
  ContainerTestItem items[] = {ContainerTestItem(1), ContainerTestItem(2), ContainerTestItem(3)};
  CmLinkedList l;
  CmDLinkedList d;
  CmArray a;
  CmOrderedArray o;
  CmContainer* all[] = {&l, &d, &a, &o};
  const char* names[] = {"CmLinkedList", "CmDLinkedList", "CmArray", "CmOrderedArray"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    for (auto& i : items) all[k]->add(&i);
    CmIterator* it = all[k]->newIterator();
    it->first();
    // previous returns the element under the cursor and then steps back. From the first element
    // the cursor ends up before the beginning, which counts as done.
    EXPECT_EQ(it->previous(), &items[0]);
    EXPECT_TRUE(it->done());
    EXPECT_EQ(it->next(), nullptr) << "no step back in from before the first";
    // Only first or last brings the cursor back among the elements after it has run off an end.
    it->last();
    EXPECT_EQ(it->next(), &items[2]);
    EXPECT_TRUE(it->done());
    delete it;
  }
}

TEST(Iterators, RemoveAtIteratorThenRestart) {
  ContainerTestItem items[] = {ContainerTestItem(1), ContainerTestItem(2), ContainerTestItem(3)};
  CmLinkedList l;
  CmDLinkedList d;
  CmArray a;
  CmOrderedArray o;
  CmContainer* all[] = {&l, &d, &a, &o};
  const char* names[] = {"CmLinkedList", "CmDLinkedList", "CmArray", "CmOrderedArray"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    for (auto& i : items) all[k]->add(&i);
    CmIterator* it = all[k]->newIterator();
    // Returns the first element and moves on, so the cursor stands on the second, which is the one
    // removed below.
    it->next();
    EXPECT_EQ(it->current(), &items[1]);
    EXPECT_TRUE(all[k]->removeAtIterator(*it)) << "removes what next would return";
    EXPECT_EQ(all[k]->count(), 2);
    // The walk restarts here instead of going on from the position of the removed element.
    it->first();
    std::vector<int> rest;
    while (!it->done()) rest.push_back(numberOf(it->next()));
    EXPECT_EQ(rest, (std::vector<int>{1, 3}));
    delete it;
  }
}

TEST(Array, GrowthStepsAndFixedArrays) {
  CmArray array;
  EXPECT_EQ(array.size(), 0);
  std::vector<ContainerTestItem*> items;
  std::vector<int32> capacities;
  for (int i = 1; i <= 21; ++i) {
    items.push_back(new ContainerTestItem(i));
    ASSERT_TRUE(array.add(items.back()));
    // Samples the capacity around the growth steps: the 1st add takes it from 0 to 10, the 10th
    // still fits, and the 11th and 21st add 10 each.
    if (i == 1 || i == 10 || i == 11 || i == 21) capacities.push_back(array.size());
  }
  EXPECT_EQ(capacities, (std::vector<int32>{10, 10, 20, 30}));
  EXPECT_EQ(array.count(), 21);

  CmLinkedList three;
  for (int i = 0; i < 3; ++i) three.add(items[static_cast<size_t>(i)]);
  // Takes its capacity from the three elements and a growth step of 0, so it is full from the
  // start.
  CmArray fixed(three);
  EXPECT_EQ(fixed.getDelta(), 0);
  EXPECT_EQ(fixed.size(), 3);
  EXPECT_EQ(fixed.count(), 3);
  EXPECT_FALSE(fixed.add(items[3])) << "an array made from a container cannot grow";
  EXPECT_FALSE(fixed.insertAt(0, items[3]));
  EXPECT_EQ(fixed.count(), 3);
  // Both arrays and the list are in mode 0 and hold no references, so these releases destroy the
  // items; the containers must not be read after this.
  for (auto* i : items) i->release();
}

// The capacity an array reached by adding stays what every later operation sees: removal,
// a new growth step, copying, resizing and inserting start from it, and the growth steps
// go on from there.
TEST(Array, CapacityReachedByAddingHoldsForWhatFollows) {
  struct Case {
    const char* name;
    int added;                        // elements added first (steps of 10: capacity 20)
    std::function<void(CmArray&)> op; // then this
    int32 sizeAfterOp;
    int moreAdds;    // then this many more adds
    int32 sizeAtEnd; // and the capacity then
    int32 countAtEnd;
  };
  std::vector<ContainerTestItem> pool;
  // Reserving first keeps emplace_back from relocating the items while the pool is filled.
  pool.reserve(60);
  for (int i = 0; i < 60; ++i) pool.emplace_back(i);
  // Each row starts from a capacity rounded up to a step of 10. For a step of 3, 15 elements have
  // capacity 20, six more make 21, and the last of them grows it to 23. After resizing to 12 the
  // array is full with 12 elements, so one more grows it to 22.
  const Case cases[] = {
      {"removing ten", 15,
       [](CmArray& a) {
         for (int i = 0; i < 10; ++i) a.removeAt(0);
       },
       20, 16, 30, 21},
      {"removing all", 25, [](CmArray& a) { a.removeAll(); }, 30, 31, 40, 31},
      {"a smaller step", 15, [](CmArray& a) { a.setDelta(3); }, 20, 6, 23, 21},
      {"no more steps", 15, [](CmArray& a) { a.setDelta(0); }, 20, 6, 20, 20},
      {"resizing beyond", 15, [](CmArray& a) { a.resize(25); }, 25, 11, 35, 26},
      {"resizing below the fill", 15, [](CmArray& a) { a.resize(12); }, 12, 1, 22, 13},
      {"inserting", 15, [](CmArray& a) { a.insertAt(0, a.at(3)); }, 20, 5, 30, 21},
      {"emptying by resize", 15, [](CmArray& a) { a.resize(0); }, 0, 1, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmArray array;
    size_t next = 0;
    // Each add takes a fresh item from the pool, which must cover the largest row: 25 + 31 = 56 of
    // 60.
    for (int i = 0; i < c.added; ++i) ASSERT_TRUE(array.add(&pool[next++]));
    c.op(array);
    EXPECT_EQ(array.size(), c.sizeAfterOp);
    // The result is not asserted, because with a step of 0 the sixth add is refused: 15 elements
    // plus five fill the 20 slots.
    for (int i = 0; i < c.moreAdds; ++i) array.add(&pool[next++]);
    EXPECT_EQ(array.size(), c.sizeAtEnd);
    EXPECT_EQ(array.count(), c.countAtEnd);
    for (int32 i = array.count(); i < array.size(); ++i)
      ASSERT_EQ(array.getItems()[i], nullptr) << "slot " << i;
  }
  // Copies take the capacity reached, not the one last set.
  CmArray grown;
  for (int i = 0; i < 15; ++i) grown.add(&pool[static_cast<size_t>(i)]);
  // The capacity 20 came from adding in steps of 10, not from a constructor or resize. The copy
  // must start from that.
  CmArray copy(grown);
  EXPECT_EQ(copy.size(), 20);
  CmArray assigned;
  assigned = grown;
  EXPECT_EQ(assigned.size(), 20);
  EXPECT_EQ(assigned.count(), 15);
}

// Every slot from the fill up to the capacity is null, whichever way the array grew or
// emptied (growth may reuse memory that held elements before).
TEST(Array, SlotsBeyondTheFillStayNull) {
  std::vector<ContainerTestItem*> items;
  for (int i = 0; i < 60; ++i) items.push_back(new ContainerTestItem(i));
  CmArray array;
  // Looks at the raw block between count and capacity, which the normal access by index would not
  // show.
  auto nullBeyondFill = [&array] {
    for (int32 i = array.count(); i < array.size(); ++i)
      if (array.getItems()[i] != nullptr) return false;
    return true;
  };
  for (int i = 0; i < 35; ++i) ASSERT_TRUE(array.add(items[static_cast<size_t>(i)]));
  EXPECT_EQ(array.size(), 40);
  // Empties the array but keeps its 40 slots, so the adds that follow reuse slots that held
  // pointers before.
  array.removeAll();
  EXPECT_EQ(array.count(), 0);
  EXPECT_EQ(array.size(), 40);
  EXPECT_TRUE(nullBeyondFill());
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(array.add(items[static_cast<size_t>(i)]));
  // Removes item 4 from the middle and then the first one, leaving ten of twelve. The shift must
  // clear the slots freed at the end.
  EXPECT_TRUE(array.remove(items[4]));
  EXPECT_TRUE(array.removeAt(0));
  EXPECT_TRUE(nullBeyondFill());
  // From 15 slots with ten filled, 48 more elements make 58. The capacity passes 25, 35, 45 and 55
  // and ends at 65.
  EXPECT_TRUE(array.resize(15));
  for (int i = 12; i < 60; ++i) {
    ASSERT_TRUE(array.add(items[static_cast<size_t>(i)]));
    ASSERT_TRUE(nullBeyondFill()) << "after adding element " << i;
  }
  EXPECT_EQ(array.count(), 58);
  EXPECT_EQ(array.size(), 65);
  EXPECT_EQ(numberOf(array.at(0)), 1);
  EXPECT_EQ(numberOf(array.at(57)), 59);
  array.removeAll();
  for (auto* i : items) i->release();
}

// The same over long growth: the block's memory is extended well ahead of the capacity
// and cleared bit by bit, so the null slots must hold across many steps, after resizing
// beyond what was cleared, and after shrinking. Memory freed just before holds non-null
// bytes, so slots the array failed to clear would show.
TEST(Array, SlotsBeyondTheFillStayNullOverLongGrowth) {
  struct Case {
    const char* name;
    int32 delta;
    int firstFill;  // elements added first
    int32 resizeTo; // then resize to this capacity (0: no resize)
    int lastFill;   // then add until the array holds this many
    int32 capacity; // the capacity at the end
  };
  // The final capacity follows from the last explicit size plus whole steps. From 1005 in steps of
  // 10, 2000 elements need 2005; from 0 in steps of 700, 3001 elements need 3500.
  const Case cases[] = {
      {"steps of 10 far past the first block", 10, 3000, 0, 3005, 3010},
      {"steps of 300", 300, 2500, 0, 2501, 2700},
      {"steps of 700", 700, 3000, 0, 3001, 3500},
      {"resized far beyond the fill", 10, 700, 5000, 5201, 5210},
      {"resized a little beyond the fill", 10, 1000, 1005, 2000, 2005},
      {"shrunk, then grown again", 10, 2000, 100, 3000, 3000},
  };
  std::vector<ContainerTestItem> items;
  // Enough for the largest lastFill, 5201. A row that fills further needs a larger vector here.
  items.reserve(5201);
  for (int i = 0; i < 5201; ++i) items.emplace_back(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t bytes : {4096u, 30000u, 70000u}) {
      void* junk = std::malloc(bytes);
      ASSERT_NE(junk, nullptr);
      // Whether the array receives these bytes is up to the allocator, so this makes an uncleared
      // slot likely to show, not certain.
      std::memset(junk, 0xA5, bytes);
      std::free(junk);
    }
    CmArray array(0, c.delta);
    auto nullBeyondFill = [&array] {
      for (int32 i = array.count(); i < array.size(); ++i)
        if (array.getItems()[i] != nullptr) return false;
      return true;
    };
    int added = 0;
    // Adds items until n are held and checks the empty slots after each. On a failure it stops
    // with added at that element, which the assertion then prints.
    auto fillTo = [&](int n) {
      for (; added < n; ++added) {
        if (!array.add(&items[static_cast<size_t>(added)])) return false;
        if (!nullBeyondFill()) return false;
      }
      return true;
    };
    ASSERT_TRUE(fillTo(c.firstFill)) << "at element " << added;
    if (c.resizeTo > 0) {
      ASSERT_TRUE(array.resize(c.resizeTo));
      EXPECT_EQ(array.size(), c.resizeTo);
      // Shrinking dropped the items from resizeTo on, so filling goes on from there. This keeps
      // item i at index i, which the final loop relies on.
      if (c.resizeTo < added) added = c.resizeTo;
      EXPECT_EQ(array.count(), added);
      ASSERT_TRUE(nullBeyondFill()) << "after the resize";
    }
    ASSERT_TRUE(fillTo(c.lastFill)) << "at element " << added;
    EXPECT_EQ(array.count(), c.lastFill);
    EXPECT_EQ(array.size(), c.capacity);
    for (int i = 0; i < c.lastFill; ++i)
      ASSERT_EQ(array.at(i), &items[static_cast<size_t>(i)]) << "element " << i;
  }
}

TEST(Array, ResizeAndRemoveAtInOwningMode) {
  int liveBefore = ContainerTestItem::live();
  // Five slots and a growth step of 0, so capacity changes only through resize.
  CmArray array(5, 0);
  array.setOwnership(1);
  for (int i = 1; i <= 5; ++i) array.add(new ContainerTestItem(i));
  // Shrinking an owning array destroys the elements that no longer fit: 3, 4 and 5 go, 1 and 2
  // stay.
  EXPECT_TRUE(array.resize(2));
  EXPECT_EQ(ContainerTestItem::live(), liveBefore + 2);
  EXPECT_EQ(array.size(), 2);
  EXPECT_EQ(numberOf(array.at(1)), 2);
  // Without this resize the next add would be refused, as both slots are taken and the step is 0.
  EXPECT_TRUE(array.resize(3));
  array.add(new ContainerTestItem(3));
  EXPECT_TRUE(array.removeAt(0));
  EXPECT_EQ(numberOf(array.at(0)), 2);
  EXPECT_EQ(numberOf(array.at(1)), 3);
  EXPECT_EQ(array.getItems()[2], nullptr) << "the freed last slot is null";
  // The limit is the count, not the capacity: index 2 is a slot of the block but holds no element.
  // The swap below is refused for the same reason.
  EXPECT_FALSE(array.removeAt(2));
  EXPECT_FALSE(array.swap(0, 2));
  EXPECT_TRUE(array.swap(0, 1));
  EXPECT_EQ(numberOf(array.at(0)), 3);
  EXPECT_TRUE(array.resize(0));
  EXPECT_EQ(ContainerTestItem::live(), liveBefore);
}

TEST(Array, SortOrdersLikeTheStandardSort) {
  // The reference is std::stable_sort of the same numbers; the array's sort is unstable,
  // so only the numbers are compared, plus the multiset of serials per number.
  std::mt19937 rng(12345);
  for (int n : {0, 1, 2, 9, 10, 100, 1000}) {
    SCOPED_TRACE(n);
    CmArray array(n, 10);
    array.setOwnership(1);
    Pairs reference;
    for (int i = 0; i < n; ++i) {
      // Only 20 different numbers, so the longer runs contain many ties.
      int v = static_cast<int>(rng() % 20);
      array.add(new ContainerTestItem(v, i));
      reference.emplace_back(v, i);
    }
    array.sort();
    Pairs got = contents(array);
    std::sort(reference.begin(), reference.end());
    // Sorting the pairs removes the order among ties, so this comparison shows only that no
    // element was lost or doubled. The order made by the array is checked in the loop below.
    std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a < b; });
    EXPECT_EQ(got, reference);
    for (int32 i = 1; i < array.count(); ++i)
      EXPECT_LE(numberOf(array.at(i - 1)), numberOf(array.at(i)));
  }
}

TEST(OrderedArray, EqualElementsKeepInsertionOrder) {
  CmOrderedArray array;
  array.setOwnership(1);
  int serial = 0;
  // The serials follow the order of adding, so the two 5s carry 0 and 2 and must come out in that
  // order.
  for (int n : {5, 1, 5, 3}) array.add(new ContainerTestItem(n, serial++));
  EXPECT_EQ(contents(array), (Pairs{{1, 1}, {3, 3}, {5, 0}, {5, 2}}));
  // Against a stable sort on many random numbers with ties.
  std::mt19937 rng(7);
  CmOrderedArray big;
  big.setOwnership(1);
  Pairs reference;
  for (int i = 0; i < 500; ++i) {
    int v = static_cast<int>(rng() % 30);
    big.add(new ContainerTestItem(v, i));
    reference.emplace_back(v, i);
  }
  // Compares the numbers alone. Equal ones then keep their order of insertion, which is what the
  // ordered array has to match.
  std::stable_sort(reference.begin(), reference.end(),
                   [](auto& a, auto& b) { return a.first < b.first; });
  EXPECT_EQ(contents(big), reference);
}

TEST(OrderedArray, FindIndexAndRemove) {
  ContainerTestItem items[] = {ContainerTestItem(1), ContainerTestItem(5), ContainerTestItem(5),
                               ContainerTestItem(9)};
  CmOrderedArray array;
  for (auto& i : items) array.add(&i);
  ContainerTestItem five(5), four(4), nine(9);
  EXPECT_EQ(array.findIndex(&five), 1) << "first of the equal run";
  EXPECT_EQ(array.findIndex(&four), -1);
  EXPECT_EQ(array.findIndex(&nine), 3);
  EXPECT_EQ(array.findIndex(nullptr), -1);
  // removeObject goes by identity: the probe equals two elements but is neither of them, so
  // nothing is removed.
  EXPECT_FALSE(array.removeObject(&five)) << "equal but not the same object";
  // The search must go past items[1], which is equal and comes first, to reach this very object.
  EXPECT_TRUE(array.removeObject(&items[2]));
  EXPECT_EQ(array.at(1), &items[1]);
  EXPECT_FALSE(array.remove(&four));
  // remove accepts an equal element, so the remaining 5 goes and 1 and 9 are left.
  EXPECT_TRUE(array.remove(&five));
  EXPECT_EQ(array.count(), 2);
  // Two elements: the linear search by isEqual.
  EXPECT_EQ(array.findIndex(&nine), 1);
}

// Pins a cursor that kept the block's old address or count: elements added during a walk
// move the block (it grows by reallocation) and must still be met, in both arrays.
TEST(Iterators, ArrayWalkFollowsTheBlockAsItGrows) {
  std::vector<ContainerTestItem> items;
  items.reserve(200);
  for (int i = 0; i < 200; ++i) items.emplace_back(i);
  // Capacity 1 and step 1 make each add after the first enlarge the block, so a stale address or
  // count has many chances to show.
  CmArray a(1, 1);
  CmOrderedArray o(1, 1);
  CmContainer* all[] = {&a, &o};
  const char* names[] = {"CmArray", "CmOrderedArray"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    all[k]->add(&items[0]);
    CmIterator* it = all[k]->newIterator();
    std::vector<int> seen;
    size_t added = 1;
    while (!it->done()) {
      seen.push_back(numberOf(it->next()));
      // The first next takes the only element and leaves the cursor at the end; this add puts an
      // element there, and done must turn false again. The numbers ascend, so the ordered array
      // also places each new one behind the cursor's last element.
      if (added < items.size()) all[k]->add(&items[added++]);
    }
    EXPECT_EQ(seen.size(), items.size());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 199);
    // Once the items are used up the cursor is at the end: next and current answer null rather
    // than reading past the fill.
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(it->current(), nullptr);
    it->last();
    EXPECT_EQ(it->current(), &items[199]);
    delete it;
  }
}

namespace {
// An element that takes a probe within one of its number as equal, while the probe, a plain
// item, takes only its own number: shows which side a lookup asks.
class LenientItem : public ContainerTestItem {
public:
  explicit LenientItem(int number) : ContainerTestItem(number) {}
  // The relation is one-sided on purpose: a lenient 3 accepts a plain 4, since 4 - 3 is 1, but the
  // plain 4 does not accept the 3. A lookup that asks the probe therefore finds nothing.
  bool isEqual(const CmObject* other) const override {
    const int d = numberOf(other) - number();
    return d >= -1 && d <= 1;
  }
};
} // namespace

// The arrays ask each element whether the probe equals it, the ordered array's short linear
// search and its remove included.
TEST(OrderedArray, FewElementsAreAskedWhetherTheProbeEqualsThem) {
  LenientItem three(3), eight(8);
  ContainerTestItem four(4), nine(9), six(6);
  CmArray plain;
  CmOrderedArray ordered;
  CmContainer* all[] = {&plain, &ordered};
  for (CmContainer* c : all) {
    SCOPED_TRACE(c->getClassName());
    c->add(&three);
    c->add(&eight);
    // The 4 is accepted by the 3, and the 9 by the 8. The 6 is 3 away from one and 2 from the
    // other, so neither takes it.
    EXPECT_EQ(c->find(&four), &three);
    EXPECT_EQ(c->find(&nine), &eight);
    EXPECT_EQ(c->find(&six), nullptr);
    EXPECT_TRUE(c->contains(&nine));
    EXPECT_TRUE(c->remove(&eight));
  }
  EXPECT_EQ(ordered.findIndex(&four), 0);
  // Only the 3 is left by now, and remove takes it although the probe is a 4, because the element
  // is asked.
  EXPECT_TRUE(ordered.remove(&four));
  EXPECT_EQ(ordered.count(), 0);
}

// Inserting next to an equal element asks each element whether the probe equals it.
TEST(LinkedLists, InsertNextToTheElementThatTakesTheProbeAsEqual) {
  LenientItem three(3), eight(8);
  ContainerTestItem four(4), nine(9), six(6), added(1), before(2);
  CmLinkedList single;
  CmDLinkedList twin;
  struct Case {
    const char* name;
    // These wrap the insert calls of the two list classes, so both go through the same steps; the
    // rest uses the common container interface.
    std::function<bool(const CmObject*, CmObject*)> after, beforeOf;
    CmContainer* list;
  };
  const Case cases[] = {
      {"CmLinkedList", [&](const CmObject* p, CmObject* e) { return single.insertAfter(p, e); },
       [&](const CmObject* p, CmObject* e) { return single.insertBefore(p, e); }, &single},
      {"CmDLinkedList", [&](const CmObject* p, CmObject* e) { return twin.insertAfter(p, e); },
       [&](const CmObject* p, CmObject* e) { return twin.insertBefore(p, e); }, &twin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.list->add(&three);
    c.list->add(&eight);
    // No element accepts the 6, so nothing is inserted, and the same item can be used in the next
    // call.
    EXPECT_FALSE(c.after(&six, &added));
    // The 1 goes after the 3, which accepts the 4, giving 3, 1, 8. The 2 then goes before the 8,
    // which accepts the 9, giving 3, 1, 2, 8.
    EXPECT_TRUE(c.after(&four, &added));     // after the three
    EXPECT_TRUE(c.beforeOf(&nine, &before)); // before the eight
    std::vector<int> order;
    CmIterator* it = c.list->newIterator();
    while (!it->done()) order.push_back(numberOf(it->next()));
    delete it;
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 8}));
  }
}
