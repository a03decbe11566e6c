/*
 * Tests of the keyed containers: the B-tree, the hash table and the pointer map. After nearly each
 * change a structural checker walks the container's nodes and answers with an empty string or the
 * text of a fault, so a broken link shows at the step that caused it. The random tests carry out
 * the same operations on a standard container and compare results, counts and contents; their
 * seeds are fixed, so a failing step can be repeated. Two tests arm failing_allocation before a
 * call and disarm it with 0 straight after, so that the checks which follow can allocate.
 */
#include "CmBTree.h"
#include "CmHashTable.h"
#include "CmLinkedList.h"
#include "CmPointerMap.h"
#include "ContainerTestItem.h"
#include "failing_allocation.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// Structural check of a B-tree, written from the tree's definition: key counts within
// bounds, keys ascending within a node and between separators, parent links, one leaf
// depth, element count.
struct TreeCheck {
  const CmBTree& tree;
  // Depth of the first leaf reached; -1 means none was reached yet. Later leaves are compared with
  // it.
  int leafDepth = -1;
  int32 elements = 0;
  // Empty while the tree is sound. The tests within one node overwrite each other, so the text
  // names the last fault noticed there.
  std::string fault;

  // Checks one node, then its children. low and high are the separators around this subtree, and
  // null leaves that side open, as at the root.
  void node(const CmBTree::Node* n, const CmBTree::Node* parent, int depth, const CmObject* low,
            const CmObject* high) {
    // A fault cuts the rest of the walk short, which leaves elements incomplete; run therefore
    // compares the count only when there is no fault.
    if (!fault.empty()) return;
    if (n->parent != parent) fault = "parent link";
    // A node of order m has up to m children and so m - 1 keys: two keys for order 3.
    int32 maxKeys = tree.getOrder() - 1;
    if (n->keyCount > maxKeys) fault = "too many keys";
    // The root is exempt from the minimum and needs just one key. An empty tree has a null root,
    // not a root without keys.
    if (parent && n->keyCount < tree.minimumKeys()) fault = "too few keys";
    if (!parent && n->keyCount < 1) fault = "empty root";
    for (int32 i = 0; i < n->keyCount; ++i) {
      const CmObject* k = n->keys[i];
      // Only a strict comparison is a fault: equal elements may lie on both sides of a separator
      // that equals them.
      if (low && k->compare(low) < 0) fault = "key below its range";
      if (high && k->compare(high) > 0) fault = "key above its range";
      if (i > 0 && k->compare(n->keys[i - 1]) < 0) fault = "keys out of order";
    }
    elements += n->keyCount;
    bool leaf = n->children[0] == nullptr;
    if (leaf) {
      // The bound is inclusive because a node with keyCount keys has keyCount + 1 child slots.
      for (int32 i = 0; i <= n->keyCount; ++i)
        if (n->children[i]) fault = "leaf with a child";
      if (leafDepth < 0)
        leafDepth = depth;
      else if (leafDepth != depth)
        fault = "leaves at different depths";
      return;
    }
    for (int32 i = 0; i <= n->keyCount; ++i) {
      if (!n->children[i]) {
        fault = "missing child";
        return;
      }
      // Child i lies between keys i - 1 and i, and the outer children inherit the bounds of this
      // node. With keys 4 and 8, child 0 gets low to 4, child 1 gets 4 to 8 and child 2 gets 8 to
      // high.
      node(n->children[i], n, depth + 1, i == 0 ? low : n->keys[i - 1],
           i == n->keyCount ? high : n->keys[i]);
    }
  }
  std::string run() {
    // The root counts as depth 1, so a tree of a single leaf must report depth 1. Without a root
    // leafDepth stays -1, and the depth comparison below is skipped.
    if (tree.getRoot()) node(tree.getRoot(), nullptr, 1, nullptr, nullptr);
    if (fault.empty() && elements != tree.count()) fault = "count differs from the nodes";
    if (fault.empty() && tree.getRoot() && tree.depth() != leafDepth) fault = "depth";
    return fault;
  }
};

std::string checkTree(const CmBTree& tree) {
  // The braces fill the fields in the order of their declaration, so reordering TreeCheck's fields
  // breaks this line.
  TreeCheck check{tree, -1, 0, {}};
  return check.run();
}

std::vector<int> walk(const CmContainer& c) {
  std::vector<int> out;
  CmIterator* it = c.newIterator();
  while (!it->done()) out.push_back(numberOf(it->next()));
  delete it;
  return out;
}

std::vector<int> walkBack(const CmContainer& c) {
  std::vector<int> out;
  CmIterator* it = c.newIterator();
  // A new iterator stands at the front, so it has to be moved to the last element before walking
  // back.
  it->last();
  while (!it->done()) out.push_back(numberOf(it->previous()));
  delete it;
  return out;
}

// Follows each bucket's chain and returns the text of the first mismatch, or an empty string for a
// sound table.
std::string checkTable(const CmHashTable& table) {
  int32 total = 0;
  for (int32 b = 0; b < table.bucketCount(); ++b) {
    const CmHashTable::Bucket& bucket = table.getBuckets()[b];
    int32 n = 0;
    const CmHashTable::Node* last = nullptr;
    for (const CmHashTable::Node* node = bucket.first; node; node = node->next) {
      ++n;
      last = node;
      // The hash is taken for the present number of buckets, so an element that a rehash left in
      // its old chain is caught here.
      if (node->element->hash(table.bucketCount()) != b) return "element in a foreign bucket";
    }
    if (n != bucket.entries) return "entries differ from the chain";
    // For an empty chain the local last is still null, so an empty bucket must hold a null last as
    // well.
    if (last != bucket.last) return "last is not the chain's end";
    total += n;
  }
  return total == table.count() ? "" : "element count differs";
}
} // namespace

TEST(BTree, OrderThreeSevenInOrder) {
  CmBTree tree;
  tree.setOwnership(1);
  for (int i = 1; i <= 7; ++i) {
    ASSERT_TRUE(tree.add(new ContainerTestItem(i)));
    ASSERT_EQ(checkTree(tree), "");
  }
  // The nodes split upwards: 3 makes root 2, 5 makes root 2 and 4, and 7 sends 6 up, which splits
  // the root again. The result is 4 over 2 and 6 over the leaves 1, 3, 5 and 7.
  EXPECT_EQ(tree.depth(), 3) << "seven keys in a 2-3 tree, filled in order";
  EXPECT_EQ(walk(tree), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(walkBack(tree), (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
  // Removing a separator moves its in-order successor up.
  ContainerTestItem four(4);
  const CmObject* rootKey = tree.getRoot()->keys[0];
  // Makes sure that 4 really is the root's separator; otherwise the removal below would test an
  // ordinary leaf key.
  ASSERT_EQ(numberOf(rootKey), 4);
  EXPECT_TRUE(tree.remove(&four));
  EXPECT_EQ(checkTree(tree), "");
  EXPECT_EQ(walk(tree), (std::vector<int>{1, 2, 3, 5, 6, 7}));
}

TEST(BTree, OrderBelowThreeBecomesThreeAndRemovalsEmptyIt) {
  struct Case {
    const char* name;
    int32 order;
    int32 expected;
  };
  const Case cases[] = {
      {"one", 1, 3}, {"two", 2, 3}, {"three", 3, 3}, {"four", 4, 4}, {"seven", 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmBTree tree(c.order);
    EXPECT_EQ(tree.getOrder(), c.expected);
    tree.setOwnership(1);
    std::vector<int> order(40);
    for (int i = 0; i < 40; ++i) order[static_cast<size_t>(i)] = i;
    // Seeding with the order gives each case its own sequence, the same on each run.
    std::mt19937 rng(static_cast<unsigned>(c.order));
    std::shuffle(order.begin(), order.end(), rng);
    for (int v : order) tree.add(new ContainerTestItem(v));
    // The second shuffle makes the removal order independent of the insertion order, so keys are
    // taken from leaves and inner nodes alike.
    std::shuffle(order.begin(), order.end(), rng);
    for (int v : order) {
      ContainerTestItem probe(v);
      ASSERT_TRUE(tree.remove(&probe));
      ASSERT_EQ(checkTree(tree), "");
    }
    // The last removal must drop the root node itself, not leave one without keys.
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.count(), 0);
  }
}

TEST(BTree, DuplicatesAreKeptAndRemovableByIdentity) {
  CmBTree tree(3);
  std::vector<ContainerTestItem*> fives;
  // Adds twelve 5s with serials 0 to 11 between four 2s (i = 0, 3, 6, 9) and eight 8s, enough for
  // the 5s to spread over several nodes.
  for (int i = 0; i < 12; ++i) {
    fives.push_back(new ContainerTestItem(5, i));
    tree.add(fives.back());
    tree.add(new ContainerTestItem(i % 3 == 0 ? 2 : 8));
  }
  ContainerTestItem five(5);
  EXPECT_EQ(tree.countEqual(&five), 12);
  EXPECT_EQ(numberOf(tree.find(&five)), 5);
  // Regression: the identity search followed one path only and missed equal elements
  // lying in a sibling subtree, so removeAtIterator of such an element failed.
  for (ContainerTestItem* f : fives) {
    // The walk looks for the pointer, since the twelve 5s are equal to each other. Each removal
    // changes the tree, so each round takes a new iterator.
    CmIterator* it = tree.newIterator();
    while (!it->done() && it->current() != f) it->next();
    ASSERT_FALSE(it->done());
    ASSERT_TRUE(tree.removeAtIterator(*it));
    delete it;
    ASSERT_EQ(checkTree(tree), "");
    // The tree is still in mode 0 and released nothing on removal, so the test drops its own
    // reference.
    f->release();
  }
  EXPECT_EQ(tree.countEqual(&five), 0);
  EXPECT_EQ(tree.count(), 12);
  // Switching to mode 1 only now lets the tree's destructor release the remaining 2s and 8s, which
  // nobody else points to.
  tree.setOwnership(1);
}

// Every node an insertion needs is made before the tree changes: whichever of those
// allocations fails, add returns false and the tree is as it was.
TEST(BTree, AFailedAllocationLeavesTheTreeAsItWas) {
  struct Case {
    const char* name;
    int32 before; // elements 1..before in the order-3 tree when before + 1 is added
    int nodes;    // nodes the insertion makes (each of three allocations)
  };
  // With 1 to 4 added the root is 2 over 1 and 3,4: adding 5 splits one leaf, one new node. With 1
  // to 6 it is 2,4 over 1, 3 and 5,6: adding 7 splits a leaf and the root and makes a new root,
  // three nodes.
  const Case cases[] = {{"first node of an empty tree", 0, 1},
                        {"leaf with room", 1, 0},
                        {"full root leaf: split and new root", 2, 2},
                        {"full leaf under a root with room", 4, 1},
                        {"splits up to a new root", 6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int failures = 0;
    // Each round fails a later allocation until add no longer reaches the n-th one. Three new
    // nodes give nine failures, and round ten succeeds.
    for (long n = 1;; ++n) {
      CmBTree tree(3);
      tree.setOwnership(CmContainer::kOwning);
      for (int32 v = 1; v <= c.before; ++v) ASSERT_TRUE(tree.add(new ContainerTestItem(v)));
      const std::vector<int> was = walk(tree);
      // The element is made before the failure is armed, so its own allocation is not among those
      // counted.
      auto* added = new ContainerTestItem(c.before + 1);
      failing_allocation::failNth(n);
      const bool ok = tree.add(added);
      const bool failed = failing_allocation::hasFailed();
      // Disarmed before the checks, because checkTree and walk allocate too.
      failing_allocation::failNth(0);
      ASSERT_EQ(ok, !failed) << "allocation " << n;
      ASSERT_EQ(checkTree(tree), "");
      if (ok) break; // the n-th allocation was not needed: every earlier one was tried
      ++failures;
      EXPECT_EQ(tree.count(), c.before);
      EXPECT_EQ(walk(tree), was);
      EXPECT_FALSE(tree.containsObject(added));
      // A refused element still belongs to the caller. Adding it again shows the tree still works
      // and hands the element over, so it is freed with the tree.
      ASSERT_TRUE(tree.add(added)); // and with memory it goes in
      EXPECT_EQ(checkTree(tree), "");
    }
    EXPECT_EQ(failures, 3 * c.nodes);
  }
}

TEST(BTree, OwningTreeDropsOnlyItsReference) {
  auto* tree = new CmBTree;
  tree->setOwnership(1);
  auto* kept = new ContainerTestItem(1);
  tree->add(kept);
  // Two references now: the tree's own and the other holder's. Releasing the tree must take away
  // exactly one.
  kept->addReference(); // another holder
  tree->release();
  EXPECT_EQ(kept->getRefCount(), 1);
  kept->release();
}

TEST(BTree, RandomAgainstMultiset) {
  for (int32 order : {3, 4, 5, 8}) {
    SCOPED_TRACE(order);
    std::mt19937 rng(static_cast<unsigned>(order) * 977u);
    CmBTree tree(order);
    tree.setOwnership(1);
    std::multiset<int> reference;
    for (int step = 0; step < 3000; ++step) {
      int v = static_cast<int>(rng() % 200);
      unsigned op = rng() % 10;
      // Of ten draws five add, three remove by value, one removes by index and one only asks. On
      // an empty tree the draw for an index falls through to the questions.
      if (op < 5) {
        ASSERT_TRUE(tree.add(new ContainerTestItem(v)));
        reference.insert(v);
      } else if (op < 8) {
        ContainerTestItem probe(v);
        bool expected = reference.count(v) > 0;
        ASSERT_EQ(tree.remove(&probe), expected);
        // Erasing through an iterator takes out one element; erasing by value would drop the equal
        // ones too.
        if (expected) reference.erase(reference.find(v));
      } else if (op < 9 && tree.count() > 0) {
        int32 index = static_cast<int32>(rng() % static_cast<unsigned>(tree.count()));
        auto it = reference.begin();
        // The multiset is sorted like the tree, so index i means the i-th smallest in both.
        std::advance(it, index);
        ASSERT_TRUE(tree.removeAt(index));
        reference.erase(it);
      } else {
        ContainerTestItem probe(v);
        ASSERT_EQ(tree.countEqual(&probe), static_cast<int32>(reference.count(v)));
        ASSERT_EQ(tree.contains(&probe), reference.count(v) > 0);
      }
      ASSERT_EQ(checkTree(tree), "") << "step " << step;
      ASSERT_EQ(tree.count(), static_cast<int32>(reference.size()));
    }
    EXPECT_EQ(walk(tree), std::vector<int>(reference.begin(), reference.end()));
    EXPECT_EQ(walkBack(tree), std::vector<int>(reference.rbegin(), reference.rend()));
  }
}

TEST(HashTable, RandomAgainstUnorderedMultimap) {
  for (int32 buckets : {1, 7, 64}) {
    SCOPED_TRACE(buckets);
    std::mt19937 rng(static_cast<unsigned>(buckets) * 31u);
    CmHashTable table(buckets);
    table.setOwnership(1);
    // The serial is the step number, so among equal numbers the smallest serial is the oldest
    // element.
    std::unordered_multimap<int, int> reference; // number -> serial
    for (int step = 0; step < 3000; ++step) {
      int v = static_cast<int>(rng() % 150);
      unsigned op = rng() % 12;
      if (op < 6) {
        ASSERT_TRUE(table.add(new ContainerTestItem(v, step)));
        reference.emplace(v, step);
      } else if (op < 9) {
        ContainerTestItem probe(v);
        bool expected = reference.count(v) > 0;
        // The table removes the oldest equal element of the bucket.
        CmObject* found = table.find(&probe);
        ASSERT_EQ(found != nullptr, expected);
        // The reference has no order among equal numbers, so the oldest is found by its smallest
        // serial. The entry erased is the one find returned, which remove must then take.
        if (expected) {
          int serial = dynamic_cast<ContainerTestItem*>(found)->serial();
          int oldest = reference.equal_range(v).first->second;
          for (auto r = reference.equal_range(v); r.first != r.second; ++r.first)
            oldest = std::min(oldest, r.first->second);
          ASSERT_EQ(serial, oldest);
          for (auto r = reference.equal_range(v); r.first != r.second; ++r.first)
            if (r.first->second == serial) {
              reference.erase(r.first);
              break;
            }
        }
        ASSERT_EQ(table.remove(&probe), expected);
      } else if (op < 10) {
        ContainerTestItem probe(v);
        ASSERT_EQ(table.countEqual(&probe), static_cast<int32>(reference.count(v)));
      } else if (op < 11 && table.count() > 0) {
        int32 index = static_cast<int32>(rng() % static_cast<unsigned>(table.count()));
        auto* e = dynamic_cast<ContainerTestItem*>(table.at(index));
        ASSERT_NE(e, nullptr);
        // The reference is updated before removeAt, because the owning table may destroy e when it
        // removes it.
        for (auto r = reference.equal_range(e->number()); r.first != r.second; ++r.first)
          if (r.first->second == e->serial()) {
            reference.erase(r.first);
            break;
          }
        ASSERT_TRUE(table.removeAt(index));
      } else {
        ASSERT_TRUE(table.rehash(static_cast<int32>(rng() % 40)));
      }
      ASSERT_EQ(checkTable(table), "") << "step " << step;
      ASSERT_EQ(table.count(), static_cast<int32>(reference.size()));
    }
    // Both sides are sorted first, since neither the bucket order nor the order of the unordered
    // map means anything here.
    std::vector<int> got = walk(table), want;
    for (auto& kv : reference) want.push_back(kv.first);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST(HashTable, AtBucketOrderAndRehash) {
  CmHashTable table(10);
  table.setOwnership(1);
  for (int i = 0; i < 15; ++i) table.add(new ContainerTestItem(i));
  // The size is the number of buckets, not of elements: 15 elements lie in 10 buckets.
  EXPECT_EQ(table.size(), 10);
  std::vector<int> byIndex;
  for (int32 i = 0; i < 15; ++i) {
    ASSERT_NE(table.at(i), nullptr) << i;
    byIndex.push_back(numberOf(table.at(i)));
  }
  EXPECT_EQ(table.at(15), nullptr);
  EXPECT_EQ(byIndex, walk(table));
  std::vector<int> back = walkBack(table);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, byIndex);
  // A request for 0 buckets is raised to 1, so the whole table becomes one chain.
  EXPECT_TRUE(table.rehash(0));
  EXPECT_EQ(table.size(), 1);
  EXPECT_EQ(table.getBuckets()[0].entries, 15);
  std::vector<int> one = walk(table);
  EXPECT_EQ(one, byIndex) << "rehash moves the elements in iteration order";
}

TEST(HashTable, RemovingWithinOneBucket) {
  CmHashTable table(1);
  ContainerTestItem a(1), b(2), c(3);
  table.add(&a);
  table.add(&b);
  table.add(&c);
  // Removes the middle and then the first node, leaving c as both ends of the chain. If last still
  // named a removed node, the next add would attach to that.
  EXPECT_TRUE(table.remove(&b));
  EXPECT_TRUE(table.remove(&a));
  EXPECT_EQ(walk(table), (std::vector<int>{3}));
  EXPECT_EQ(checkTable(table), "");
  EXPECT_TRUE(table.add(&a));
  EXPECT_EQ(walk(table), (std::vector<int>{3, 1})) << "last follows the removals";
}

TEST(HashTable, NoBucketsRefusesAndFindsNothing) {
  // A table made from an empty container gets no buckets. It must refuse and find nothing until
  // rehash gives it some.
  CmLinkedList empty;
  CmHashTable table(empty);
  ContainerTestItem a(1);
  EXPECT_EQ(table.size(), 0);
  EXPECT_FALSE(table.add(&a));
  EXPECT_EQ(table.find(&a), nullptr);
  EXPECT_FALSE(table.remove(&a));
  CmIterator* it = table.newIterator();
  EXPECT_TRUE(it->done());
  delete it;
  EXPECT_TRUE(table.rehash(4));
  EXPECT_TRUE(table.add(&a));
}

// Keys as objects lie: neighbours 16 bytes apart in blocks, and blocks far apart (so that
// both the low and the high address bits vary).
static std::vector<const void*> pointerKeys(int count) {
  // Static, so the addresses stay valid after the return and repeated calls give the same keys.
  // Key 5 lies at offset 16777216 + 16 + 16, in the second of four 16 MiB regions.
  static std::vector<char> blocks(1 << 26);
  std::vector<const void*> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back(blocks.data() + (i % 4) * (1 << 24) + (i / 4) * 16 + 16);
  return keys;
}

TEST(PointerMap, RandomAgainstCounts) {
  const std::vector<const void*> keys = pointerKeys(4000);
  std::mt19937 rng(4211u);
  CmPointerMap map;
  std::unordered_map<const void*, int32> reference;
  int32 present = 0;
  for (int step = 0; step < 200000; ++step) {
    // Phases that grow the table and phases that empty it, so tombstones pile up and are swept.
    const bool growing = (step / 20000) % 2 == 0;
    // The second half draws from 300 keys only, so the same keys are added and removed again and
    // again and their counts climb.
    const void* key = keys[rng() % (step < 100000 ? keys.size() : 300)];
    const unsigned op = rng() % 10;
    // Adds are six draws in ten while growing and three while emptying; the other draws below 9
    // remove.
    if (op < (growing ? 6u : 3u)) {
      ASSERT_TRUE(map.add(key));
      // The map counts distinct keys, so present moves only when a key's count leaves or reaches
      // zero. The size of reference would not do, as reading an absent key inserts a zero.
      if (reference[key]++ == 0) ++present;
    } else if (op < 9) {
      const bool had = reference[key] > 0;
      ASSERT_EQ(map.remove(key), had) << step;
      if (had && --reference[key] == 0) --present;
    } else if (op == 9 && step % 1000 == 9) {
      ASSERT_TRUE(map.reserve(present + static_cast<int32>(rng() % 2000)));
    }
    ASSERT_EQ(map.count(), present) << step;
    if (step % 997 == 0) {
      for (const void* k : keys) ASSERT_EQ(map.get(k), reference[k]) << step;
    }
  }
  EXPECT_FALSE(map.add(nullptr));
  EXPECT_EQ(map.get(nullptr), 0);
  EXPECT_FALSE(map.remove(nullptr));
  map.clear();
  EXPECT_EQ(map.count(), 0);
  for (const void* k : keys) ASSERT_FALSE(map.contains(k));
}

TEST(PointerMap, FailedGrowthLeavesTheTableAsItWas) {
  const std::vector<const void*> keys = pointerKeys(100);
  CmPointerMap map;
  int32 added = 0;
  int failures = 0;
  bool retry = false;
  while (added < 100) {
    // Each key is tried first with its allocation failing; after a failure, again without.
    if (!retry) failing_allocation::failNth(1);
    // An add that needs no memory succeeds even while the failure is armed, so only adds that
    // allocate go through a second round.
    const bool ok = map.add(keys[static_cast<size_t>(added)]);
    const bool failed = failing_allocation::hasFailed();
    failing_allocation::failNth(0);
    ASSERT_EQ(ok, !failed);
    retry = failed;
    if (ok) {
      ++added;
      continue;
    }
    ++failures;
    ASSERT_EQ(map.count(), added);
    // Keys are added in order, so exactly those below added must be found after the failure.
    for (int32 i = 0; i < 100; ++i)
      ASSERT_EQ(map.contains(keys[static_cast<size_t>(i)]), i < added);
  }
  EXPECT_EQ(failures, 3) << "the first table, and growths at 9 and 33 keys";
  failing_allocation::failNth(1);
  EXPECT_FALSE(map.reserve(5000));
  failing_allocation::failNth(0);
  for (const void* k : keys) ASSERT_TRUE(map.contains(k));
}
