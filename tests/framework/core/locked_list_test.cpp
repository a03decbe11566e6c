/*
 * Drives a list of raw pointers that takes and gives at both ends, first through scripted
 * operations on one thread, then with four threads that add and take at once. The tests own the
 * memory behind the pointers and recognise entries by address.
 */
#include "FLockedList.h"
#include "FThread.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

TEST(LockedList, TakesFromBothEnds) {
  // Only the addresses matter and the ints are never read, so they need no values; subtracting v
  // from a taken pointer gives its index.
  int v[4];
  struct Case {
    const char* name;
    std::vector<char> ops;  // a: append, p: prepend (the next value); f: takeFirst, l: takeLast
    std::vector<int> taken; // index into v, -1 for null
  } cases[] = {
      {"empty first", {'f'}, {-1}},
      {"empty last", {'l'}, {-1}},
      {"append keeps order", {'a', 'a', 'a', 'f', 'f', 'f', 'f'}, {0, 1, 2, -1}},
      {"last of appends", {'a', 'a', 'l', 'l', 'l'}, {1, 0, -1}},
      {"prepend goes first", {'a', 'p', 'f', 'f'}, {1, 0}},
      {"mixed", {'a', 'p', 'a', 'p', 'l', 'f', 'l', 'f', 'f'}, {2, 3, 0, 1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FLockedList list;
    int next = 0;
    std::vector<int> taken;
    // For the mixed case a, p, a, p builds 3, 1, 0, 2; then l, f, l, f take 2, 3, 0, 1 and the
    // last f finds nothing.
    for (char op : c.ops) {
      if (op == 'a') {
        ASSERT_TRUE(list.append(&v[next++]));
      }
      if (op == 'p') {
        ASSERT_TRUE(list.prepend(&v[next++]));
      }
      if (op == 'f' || op == 'l') {
        void* p = op == 'f' ? list.takeFirst() : list.takeLast();
        taken.push_back(p ? static_cast<int>(static_cast<int*>(p) - v) : -1);
      }
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(list.count(), 0);
  }
}

TEST(LockedList, ManyThreadsAddAndTakeWithoutLoss) {
  constexpr int kThreads = 4, kEach = 2000;
  FLockedList list;
  std::vector<int> cells(kThreads * kEach);
  struct Adder : FThread {
    Adder(FLockedList& l, int* first, int n) : list(l), cells(first), count(n) {}
    int32 run() override {
      for (int i = 0; i < count; ++i) {
        if (i % 2)
          list.append(&cells[i]);
        else
          list.prepend(&cells[i]);
        if (i % 3 == 0) {
          // Takes an entry, perhaps another thread's, and puts it back, so the total stays the
          // same.
          void* p = list.takeLast();
          if (p) list.append(p);
        }
      }
      return 0;
    }
    FLockedList& list;
    int* cells;
    int count;
  };
  std::vector<std::unique_ptr<Adder>> adders;
  for (int t = 0; t < kThreads; ++t) adders.emplace_back(new Adder(list, &cells[t * kEach], kEach));
  for (auto& a : adders) a->start();
  for (auto& a : adders) ASSERT_TRUE(a->waitForEnd(60000));
  EXPECT_EQ(list.count(), kThreads * kEach);
  std::set<void*> seen;
  while (void* p = list.takeFirst()) seen.insert(p);
  // The set drops duplicates, so 8000 different addresses, with the count above, mean that no
  // entry was lost or handed out twice.
  EXPECT_EQ(seen.size(), cells.size());
}
