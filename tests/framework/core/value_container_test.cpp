/*
 * Runs arrays, lists, hash containers and a lock-free pointer queue through small fixed cases and
 * longer random ones. The random cases apply the same operations to a standard container and
 * compare the results; their seeds are fixed, so a failure repeats. Contents are mostly read
 * through values(), which walks an iterator over the common base class. The queue is tested first
 * on one thread for capacity and null handling, then with one writer and one reader thread.
 */
#include "CmSimpleAssociation.h"
#include "CmTArray.h"
#include "CmTDLinkedList.h"
#include "CmTHashDictionary.h"
#include "CmTHashTable.h"
#include "CmTLinkedList.h"
#include "CmTOrderedArray.h"
#include "CmTStack.h"
#include "FLockFreeQueue.h"
#include "FString.h"
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
// Works through the base class, so one helper serves each container type. The caller owns the
// iterator and deletes it; done() is asked before each next(), which returns a value and moves on.
template <typename T>
std::vector<T> values(const CmTContainer<T>& c) {
  std::vector<T> out;
  CmTIterator<T>* it = c.newIterator();
  while (!it->done()) out.push_back(it->next());
  delete it;
  return out;
}
// The unsigned casts let the product wrap without overflow and keep the result between 0 and n -
// 1, even for a negative v. For v = 1 and n = 7 the bucket is 2654435761 % 7 = 5. n must not be
// zero.
int32 intHash(const int& v, int32 n) {
  return static_cast<int32>(static_cast<unsigned>(v) * 2654435761u % static_cast<unsigned>(n));
}
// Hashes the key alone, so a lookup that does not know the value reaches the same bucket.
int32 keyHash(const CmTAssociation<int, int>& a, int32 n) { return intHash(a.key, n); }
} // namespace

TEST(ValueContainers, OutOfRangeGivesTheDefaultValueEverywhere) {
  // The names further down are matched by index, so a container added here needs its name at the
  // same place.
  std::vector<std::unique_ptr<CmTContainer<void*>>> all;
  all.emplace_back(new CmTArray<void*>);
  all.emplace_back(new CmTLinkedList<void*>);
  all.emplace_back(new CmTDLinkedList<void*>);
  all.emplace_back(new CmTOrderedArray<void*>);
  // Shifting by four puts addresses of one 16-byte block together. Three adjacent ints span at
  // most two such blocks, so at least two of the cells below share a bucket and the chain is
  // tested too.
  all.emplace_back(new CmTHashTable<void*>(10, [](void* const& p, int32 n) {
    return static_cast<int32>((reinterpret_cast<uintptr_t>(p) >> 4) % static_cast<uintptr_t>(n));
  }));
  const char* names[] = {"CmTArray", "CmTLinkedList", "CmTDLinkedList", "CmTOrderedArray",
                         "CmTHashTable"};
  int cells[3];
  for (size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(names[k]);
    for (int& c : cells) ASSERT_TRUE(all[k]->add(&c));
    EXPECT_EQ(all[k]->at(5), nullptr);
    EXPECT_EQ(all[k]->at(-1), nullptr);
    EXPECT_EQ(all[k]->count(), 3);
    int other = 0;
    EXPECT_EQ(all[k]->find(&other), nullptr);
    EXPECT_TRUE(all[k]->contains(&cells[1]));
    // Writing through the default reference does not change what a miss answers later.
    all[k]->at(9) = &other;
    EXPECT_EQ(all[k]->at(9), nullptr);
    // The caller owns what create() returns. It must be empty even though the container it came
    // from holds three values.
    std::unique_ptr<CmTContainer<void*>> fresh(all[k]->create());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isEmpty());
  }
}

TEST(ValueContainers, RemoveAtIteratorRemovesTheFirstEqualValue) {
  int a = 0, b = 0;
  CmTLinkedList<int*> list;
  list.add(&a);
  list.add(&b);
  list.add(&a);
  CmTIterator<int*>* it = list.newIterator();
  it->next();
  it->next(); // stands on the second &a
  EXPECT_TRUE(list.removeAtIterator(*it));
  delete it;
  // The order shows which element went: removing the one under the iterator would have left &a, &b
  // instead.
  EXPECT_EQ(values(list), (std::vector<int*>{&b, &a}));
}

TEST(ValueContainers, ArrayGrowthAndRemoval) {
  struct Case {
    const char* name;
    int32 delta;
    int32 adds;
    int32 accepted;
    int32 capacity;
  };
  // From capacity 0, eleven adds grow the array to 10 and then to 20. With a step of 0 the initial
  // capacity of 3 is final, so two of the five adds are refused.
  const Case cases[] = {{"default grows by ten", 10, 11, 11, 20},
                        {"delta zero is fixed", 0, 5, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmTArray<int> array(c.delta == 0 ? 3 : 0, c.delta);
    int32 accepted = 0;
    for (int i = 0; i < c.adds; ++i) accepted += array.add(i) ? 1 : 0;
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(array.size(), c.capacity);
  }
  CmTArray<int> array;
  for (int v : {4, 8, 15, 16}) array.add(v);
  EXPECT_TRUE(array.remove(8));
  EXPECT_EQ(values(array), (std::vector<int>{4, 15, 16}));
  EXPECT_TRUE(array.insertAt(0, 1));
  EXPECT_EQ(values(array), (std::vector<int>{1, 4, 15, 16}));
  // A capacity below the count cuts the array: of the four values only the first two stay.
  EXPECT_TRUE(array.setCapacity(2));
  EXPECT_EQ(values(array), (std::vector<int>{1, 4}));
  CmTArray<int> copy(array);
  EXPECT_EQ(values(copy), (std::vector<int>{1, 4}));
  // Inserting a value that lives in the array itself while it grows.
  CmTArray<FString> texts(1, 1);
  // This add fills the single slot, so the next one has to grow the array while its argument comes
  // from the old storage.
  texts.add(FString("abc"));
  EXPECT_TRUE(texts.add(texts.at(0)));
  EXPECT_STREQ(texts.at(1).text(), "abc");
}

TEST(ValueContainers, OrderedArrayAgainstStableSort) {
  std::mt19937 rng(99);
  CmTOrderedArray<CmSimpleAssociation> array;
  std::vector<CmSimpleAssociation> reference;
  for (int i = 0; i < 400; ++i) {
    // 400 entries share 25 keys, so equal keys are frequent. The value is the insertion number,
    // which tells them apart when the order is checked.
    CmSimpleAssociation a{static_cast<int32>(rng() % 25), i};
    array.add(a);
    reference.push_back(a);
  }
  std::stable_sort(reference.begin(), reference.end());
  std::vector<CmSimpleAssociation> got = values(array);
  ASSERT_EQ(got.size(), reference.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].key, reference[i].key);
    EXPECT_EQ(got[i].value, reference[i].value) << "equal keys keep insertion order";
  }
  // No entry has the value -1, so the probe can match by key only. Among equal keys the search
  // must answer the first one, as lower_bound does.
  CmSimpleAssociation probe{7, -1};
  int32 first = array.findIndex(probe);
  auto lower = std::lower_bound(reference.begin(), reference.end(), probe);
  EXPECT_EQ(first, static_cast<int32>(lower - reference.begin()));
  EXPECT_EQ(array.find(probe).value, lower->value);
}

TEST(ValueContainers, ListsStackAndDoubleEnds) {
  CmTDLinkedList<int> d;
  for (int v : {2, 3}) d.add(v);
  d.prepend(1);
  int v = 0;
  EXPECT_TRUE(d.removeLast(v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(d.removeFirst(v));
  EXPECT_EQ(v, 1);
  EXPECT_EQ(values(d), (std::vector<int>{2}));
  CmTStack<int> stack;
  for (int i : {1, 2, 3}) stack.push(i);
  EXPECT_EQ(stack.pop(), 3);
  EXPECT_EQ(stack.pop(), 2);
  EXPECT_EQ(stack.pop(), 1);
  // A stored 0 would give the same answer, so the return value alone cannot tell that the stack is
  // empty.
  EXPECT_EQ(stack.pop(), 0) << "default value when empty";
  CmTLinkedList<int> list;
  for (int i : {1, 2, 3}) list.add(i);
  // Index 2 is the last element. If the list kept its tail on the removed node, the 4 added next
  // would be linked behind it and lost.
  EXPECT_TRUE(list.removeAt(2));
  EXPECT_TRUE(list.add(4));
  EXPECT_EQ(values(list), (std::vector<int>{1, 2, 4})) << "tail follows removal of the last";
}

TEST(ValueContainers, HashTableAndDictionary) {
  CmTHashTable<int> unhashed;
  EXPECT_FALSE(unhashed.add(1)) << "no hash function set";
  // Up to 60 different values in 7 buckets force long chains. The reference is a multiset because
  // the table keeps duplicates.
  CmTHashTable<int> table(7, intHash);
  std::multiset<int> reference;
  std::mt19937 rng(5);
  for (int i = 0; i < 500; ++i) {
    int v = static_cast<int>(rng() % 60);
    if (rng() % 3) {
      table.add(v);
      reference.insert(v);
    } else {
      bool expected = reference.count(v) > 0;
      ASSERT_EQ(table.remove(v), expected);
      // Erasing by iterator drops one copy, as remove() does; erasing by value would drop all
      // equal ones.
      if (expected) reference.erase(reference.find(v));
    }
    ASSERT_EQ(table.count(), static_cast<int32>(reference.size()));
  }
  std::vector<int> got = values(table);
  // The table's order depends on the hash, so the values are sorted before they are compared.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, std::vector<int>(reference.begin(), reference.end()));

  CmTHashDictionary<int, int> dict(16, keyHash);
  std::map<int, int> ref;
  for (int i = 0; i < 300; ++i) {
    int k = static_cast<int>(rng() % 40);
    // 300 writes to at most 40 keys mostly hit a key already present; setAt must replace the value
    // there, which the count check below confirms.
    dict.setAt(k, i);
    ref[k] = i;
  }
  for (auto& kv : ref) {
    int value = -1;
    ASSERT_TRUE(dict.lookup(kv.first, value));
    EXPECT_EQ(value, kv.second);
  }
  EXPECT_EQ(dict.count(), static_cast<int32>(ref.size()));
  int unused = 0;
  EXPECT_FALSE(dict.lookup(1000, unused));
}

TEST(LockFreeQueue, CapacityAndProcess) {
  int p = 1, q = 2, r = 3;
  FLockFreeQueue queue(4, nullptr);
  EXPECT_TRUE(queue.push(&p));
  EXPECT_TRUE(queue.push(&q));
  EXPECT_TRUE(queue.push(&r));
  // One slot stays unused, so the third push fills the queue. The pop below frees a place, and the
  // next push succeeds again.
  EXPECT_FALSE(queue.push(&p)) << "capacity 4 holds three";
  EXPECT_EQ(queue.peek(), &p);
  EXPECT_EQ(queue.pop(), &p);
  EXPECT_TRUE(queue.push(&p));

  // Static storage lets the callback use the vector without a capture. It outlives the test, hence
  // the clear() before use.
  static std::vector<void*> seen;
  seen.clear();
  FLockFreeQueue calls(8, [](void* x) { seen.push_back(x); });
  calls.push(&p);
  calls.push(nullptr);
  calls.push(&q);
  calls.process();
  EXPECT_EQ(seen, (std::vector<void*>{&p})) << "stops after the null";
  EXPECT_EQ(calls.peek(), &q);
  EXPECT_EQ(calls.pop(), &q);
  // An empty queue also answers null, so a popped null does not tell an empty queue from a pushed
  // null.
  EXPECT_EQ(calls.pop(), nullptr);
}

TEST(LockFreeQueue, OneWriterOneReaderSeeEverySlotComplete) {
  // Each pushed pointer points at a record filled just before the push; the reader checks
  // the record, so a slot published before its contents would show up.
  struct Record {
    int sequence = 0;
    int check = 0;
  };
  constexpr int kCount = 200000;
  // Sized once and not resized afterwards, so the pointers passed through the queue stay valid.
  std::vector<Record> records(kCount);
  // A small ring for 200000 records makes the indexes wrap many times and lets the writer meet a
  // full queue.
  FLockFreeQueue queue(64, nullptr);
  std::thread writer([&] {
    for (int i = 0; i < kCount; ++i) {
      records[static_cast<size_t>(i)].sequence = i;
      records[static_cast<size_t>(i)].check = i * 7 + 1;
      while (!queue.push(&records[static_cast<size_t>(i)])) std::this_thread::yield();
    }
  });
  int expected = 0;
  bool ordered = true;
  while (expected < kCount) {
    auto* rec = static_cast<Record*>(queue.pop());
    // Null here means empty for the moment; the count of records ends the loop, not the queue.
    if (!rec) {
      std::this_thread::yield();
      continue;
    }
    // Only a flag is set, because an ASSERT would leave the function before join(), and destroying
    // a running std::thread ends the process.
    if (rec->sequence != expected || rec->check != expected * 7 + 1) ordered = false;
    ++expected;
  }
  writer.join();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(queue.pop(), nullptr);
}

TEST(ValueContainers, InsertAtBoundsOnAFixedArray) {
  struct Case {
    const char* name;
    int32 index;
    bool ok;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"at the count appends", 2, true, {1, 2, 9}},
      {"count plus one fails", 3, false, {1, 2}},
      {"negative fails", -1, false, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmTArray<int> growing;
    growing.add(1);
    growing.add(2);
    EXPECT_EQ(growing.insertAt(c.index, 9), c.ok);
    EXPECT_EQ(values(growing), c.expected);
  }
  CmTArray<int> full(2, 0);
  full.add(1);
  full.add(2);
  // With growth step 0 a full array must refuse even a valid index and leave its contents alone.
  EXPECT_FALSE(full.insertAt(0, 9)) << "full with growth step 0";
  EXPECT_EQ(values(full), (std::vector<int>{1, 2}));
}
