/*
 * Tests who holds an element in each ownership mode: mode 0 only lists it, mode 1 takes over the
 * caller's reference, and mode 2 keeps a reference of its own. The tree differs in mode 2: adding
 * takes no reference, so the caller owes it one. The first tests run the same steps over the table
 * from kinds and judge them by reference counts and by the number of live test items. The rest
 * cover assignment, generic searches, the class registry, and the ways an array's mode can change
 * before elements are added.
 */
#include "CmArray.h"
#include "CmBTree.h"
#include "CmDLinkedList.h"
#include "CmHashTable.h"
#include "CmLinkedList.h"
#include "CmOrderedArray.h"
#include "CmQueue.h"
#include "CmString.h"
#include "CmStack.h"
#include "ContainerTestItem.h"
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
using Maker = std::function<CmContainer*()>;
struct Kind {
  const char* name;
  // Makes a container in mode 0 holding one reference, which the caller has to release.
  Maker make;
  bool referencesOnInsert; // false for the tree, which never adds one
};

std::vector<Kind> kinds() {
  return {
      {"CmLinkedList", [] { return new CmLinkedList; }, true},
      {"CmStack", [] { return new CmStack; }, true},
      {"CmQueue", [] { return new CmQueue; }, true},
      {"CmDLinkedList", [] { return new CmDLinkedList; }, true},
      {"CmArray", [] { return new CmArray; }, true},
      {"CmOrderedArray", [] { return new CmOrderedArray; }, true},
      {"CmBTree", [] { return new CmBTree; }, false},
      {"CmHashTable", [] { return new CmHashTable; }, true},
  };
}

// Collects the numbers in iteration order, so that containers can be compared by value even when
// one holds clones.
std::vector<int> numbersOf(const CmContainer& c) {
  std::vector<int> out;
  CmIterator* it = c.newIterator();
  while (!it->done()) out.push_back(numberOf(it->next()));
  delete it;
  return out;
}
} // namespace

TEST(ContainerOwnership, LifetimeOfThreeElementsPerMode) {
  for (const Kind& k : kinds()) {
    for (int16 mode = 0; mode <= 2; ++mode) {
      SCOPED_TRACE(std::string(k.name) + " mode " + std::to_string(mode));
      // Taken before the items are made, so the later checks speak only of this round's three.
      int liveBefore = ContainerTestItem::live();
      ContainerTestItem* items[3] = {new ContainerTestItem(1), new ContainerTestItem(2),
                                     new ContainerTestItem(3)};
      // Keep a reference of our own in modes 0 and 2, hand it over in mode 1.
      CmContainer* c = k.make();
      c->setOwnership(mode);
      for (auto* item : items) ASSERT_TRUE(c->add(item));
      EXPECT_EQ(c->count(), 3);
      // In mode 2 the count is the caller's reference plus the container's, 2 in all. The tree
      // adds none, so it stays at 1 there, as in mode 0.
      int expectedRef = (mode == 2 && k.referencesOnInsert) ? 2 : 1;
      if (mode != 1) {
        for (auto* item : items) EXPECT_EQ(item->getRefCount(), expectedRef);
      }
      // Without this extra reference, releasing the tree would drop the test's only one, and the
      // items would be gone before their counts are read.
      if (mode == 2 && !k.referencesOnInsert) {
        for (auto* item : items) item->addReference(); // the tree's share, owed by the caller
      }
      // Drops the container's only reference and so destroys it: the items go along in mode 1 and
      // survive with one reference in modes 0 and 2.
      c->release();
      if (mode == 1) {
        EXPECT_EQ(ContainerTestItem::live(), liveBefore);
      } else {
        EXPECT_EQ(ContainerTestItem::live(), liveBefore + 3);
        for (auto* item : items) {
          EXPECT_EQ(item->getRefCount(), 1);
          item->release();
        }
      }
    }
  }
}

TEST(ContainerOwnership, RemoveReleasesByMode) {
  for (const Kind& k : kinds()) {
    for (int16 mode = 0; mode <= 2; ++mode) {
      SCOPED_TRACE(std::string(k.name) + " mode " + std::to_string(mode));
      auto* keep = new ContainerTestItem(7);
      keep->addReference(); // our second reference survives any removal
      CmContainer* c = k.make();
      c->setOwnership(mode);
      ASSERT_TRUE(c->add(keep));
      if (mode == 2 && !k.referencesOnInsert) keep->addReference();
      // Read after the tree's share is paid, so removal costs one reference in modes 1 and 2 for
      // each kind: 2 to 1 in mode 1, 3 to 2 in mode 2. In mode 0 it stays 2.
      int before = keep->getRefCount();
      ASSERT_TRUE(c->remove(keep));
      EXPECT_EQ(keep->getRefCount(), mode == 0 ? before : before - 1);
      EXPECT_EQ(c->count(), 0);
      // The number of references left depends on the mode, so the loop below drops them down to
      // one and the last release destroys the item. Stopping at one keeps the loop from reading
      // the count of a destroyed object.
      c->release();
      while (keep->getRefCount() > 1) keep->release();
      keep->release();
    }
  }
}

TEST(ContainerOwnership, CopyFromClonesInModeOneAndSharesInModeTwo) {
  for (const Kind& k : kinds()) {
    for (int16 mode = 0; mode <= 2; ++mode) {
      SCOPED_TRACE(std::string(k.name) + " mode " + std::to_string(mode));
      int liveBefore = ContainerTestItem::live();
      CmContainer* source = k.make();
      source->setOwnership(mode);
      std::vector<ContainerTestItem*> items;
      for (int i = 1; i <= 3; ++i) {
        items.push_back(new ContainerTestItem(i));
        source->add(items.back());
        // In mode 2 the container's share keeps it alive; the tree took ours instead.
        if (mode == 2 && k.referencesOnInsert) items.back()->release();
      }
      CmContainer* copy = k.make();
      // The copy was made in mode 0 and takes the mode of the source along with the elements.
      copy->copyFrom(*source);
      EXPECT_EQ(copy->getOwnership(), mode);
      EXPECT_EQ(numbersOf(*copy), numbersOf(*source));
      CmIterator* it = copy->newIterator();
      while (!it->done()) {
        CmObject* e = it->next();
        // containsObject goes by identity, so a clone with an equal number is not found in the
        // source.
        EXPECT_EQ(source->containsObject(e), mode != 1) << "clones only in mode 1";
      }
      delete it;
      // Regression: a shared tree copy dropped references it never took (use after free).
      copy->release();
      EXPECT_EQ(ContainerTestItem::live(), liveBefore + 3) << "the source keeps its own elements";
      source->release();
      // In mode 0 neither container held a reference, so the items are still the test's to
      // release.
      if (mode == 0)
        for (auto* item : items) item->release();
      EXPECT_EQ(ContainerTestItem::live(), liveBefore);
    }
  }
}

TEST(ContainerOwnership, CloneAndAssignmentKeepModeAndElements) {
  CmLinkedList list;
  list.setOwnership(1);
  for (int i = 1; i <= 3; ++i) list.add(new ContainerTestItem(i));
  CmObject* copy = list.clone();
  auto* copied = dynamic_cast<CmLinkedList*>(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_STREQ(copy->getClassName(), "CmLinkedList");
  EXPECT_EQ(copied->getOwnership(), 1);
  EXPECT_EQ(numbersOf(*copied), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(copied->at(0), list.at(0));
  CmLinkedList assigned;
  // The target starts with an element it only lists. Assignment has to replace it, so 1 appears
  // once in the result and not twice.
  assigned.add(list.at(0));
  assigned = *copied;
  EXPECT_EQ(numbersOf(assigned), (std::vector<int>{1, 2, 3}));
  // An assignment that emptied its target before reading the source would lose the elements here.
  assigned = assigned; // self-assignment keeps the elements
  EXPECT_EQ(assigned.count(), 3);
  copy->release();
}

TEST(ContainerOwnership, GenericSearchesAndSelection) {
  CmArray array;
  array.setOwnership(1);
  for (int n : {4, 8, 4, 15}) array.add(new ContainerTestItem(n));
  ContainerTestItem four(4), sixteen(16);
  // The qualified calls bypass the array's own overrides, so the searches written for containers
  // in general are the ones tested.
  EXPECT_EQ(array.CmContainer::indexOf(nullptr), -1);
  EXPECT_EQ(array.CmContainer::indexOf(&four), 0);
  EXPECT_EQ(array.CmContainer::indexOf(&sixteen), -1);
  EXPECT_EQ(array.CmContainer::countEqual(&four), 2);
  EXPECT_EQ(array.CmContainer::at(4), nullptr);
  EXPECT_EQ(array.CmContainer::at(-1), nullptr);
  EXPECT_EQ(numberOf(array.CmContainer::at(3)), 15);
  // Returns a new list in mode 0 with one reference, which the caller releases. The elements stay
  // the array's, and without a match the list is empty rather than null.
  CmLinkedList* sel = array.selectEqual(&four);
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(sel->count(), 2);
  EXPECT_EQ(sel->getOwnership(), 0);
  EXPECT_EQ(sel->getRefCount(), 1);
  sel->release();
  CmLinkedList empty;
  CmLinkedList* none = empty.selectEqual(&four);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->isEmpty());
  none->release();
  auto above5 = [](CmObject* e, void*) { return numberOf(e) > 5; };
  // Of 4, 8, 4 and 15 the first above 5 is 8 and the last is 15, so the two searches cannot be
  // confused.
  EXPECT_EQ(numberOf(array.findFirst(above5, nullptr)), 8);
  EXPECT_EQ(numberOf(array.findLast(above5, nullptr)), 15);
  int visited = 0;
  array.forEach(
      [](CmObject*, void* u) {
        ++*static_cast<int*>(u);
        return *static_cast<int*>(u) < 2;
      },
      &visited);
  EXPECT_EQ(visited, 2) << "forEach stops when the function answers false";
}

TEST(ContainerRegistration, FactoriesMakeEmptyContainersOfTheirClass) {
  struct Case {
    const char* name;
    const char* parent;
    // Capacity of a container fresh from the factory. The hash table reports its 10 buckets here
    // although it holds no elements.
    int32 size;
  };
  const Case cases[] = {
      {"CmLinkedList", "CmContainer", 0}, {"CmStack", "CmLinkedList", 0},
      {"CmQueue", "CmLinkedList", 0},     {"CmDLinkedList", "CmContainer", 0},
      {"CmArray", "CmContainer", 0},      {"CmOrderedArray", "CmContainer", 0},
      {"CmBTree", "CmContainer", 0},      {"CmHashTable", "CmContainer", 10},
  };
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FClass* record = registry->find(c.name);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getParent(), nullptr);
    EXPECT_STREQ(record->getParent()->getName(), c.parent);
    EXPECT_EQ(record->getVersion(), 0);
    CmObject* made = registry->createObject(c.name);
    ASSERT_NE(made, nullptr);
    // Checks the class by its registered name and then through its base classes, so a wrong parent
    // link in the registry shows.
    EXPECT_TRUE(made->isA(c.name));
    EXPECT_TRUE(made->isTypeOf("CmContainer"));
    EXPECT_TRUE(made->isTypeOf("CmObject"));
    auto* container = dynamic_cast<CmContainer*>(made);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->size(), c.size);
    EXPECT_EQ(container->count(), 0);
    EXPECT_EQ(container->getOwnership(), 0);
    made->release();
  }
  EXPECT_NE(registry->find("CmContainer"), nullptr);
  // The class is registered, so find knows it, but no object can be made of it.
  EXPECT_EQ(registry->createObject("CmContainer"), nullptr) << "abstract";
}

// An array decides its common add without looking at the mode, so every way the mode can
// change must reach that decision: after each one, an add takes a reference exactly in the
// sharing mode, whether the element fits the block, fits its cleared slots or makes it grow.
TEST(ContainerOwnership, ArrayAddAfterEachChangeOfModeTakesTheModesReference) {
  using Setup = std::function<CmArray*()>;
  // Builds a sharing array whose elements belong to it alone: each has two references after add
  // and one after the release. Destroying the array then frees them.
  auto sharingWith = [](int32 capacity, int32 delta, int elements) {
    auto* a = new CmArray(capacity, delta);
    a->setOwnership(CmContainer::kSharing);
    for (int i = 0; i < elements; ++i) a->add(new ContainerTestItem(i));
    for (int i = 0; i < elements; ++i) a->at(i)->release(); // the array's share remains
    return a;
  };
  // Writes an array of one string to memory and reads it into a fresh one. The new array starts in
  // mode 0, so the sharing mode can only come from the stream.
  auto throughStream = [](int16 mode) {
    CmArray source(0, 10);
    source.setOwnership(mode);
    auto* element = new CmString("s");
    source.add(element);
    if (mode == CmContainer::kSharing) element->release(); // the array's share remains
    FMemoryStream stream;
    {
      // The writing archive ends with this block, before the stream is rewound and a second
      // archive reads it.
      FNewArchive out(&stream, true);
      EXPECT_TRUE(source.writeTo(out));
    }
    if (mode == CmContainer::kListOnly) element->release(); // listed only: ours to drop
    stream.rewind();
    auto* back = new CmArray;
    FNewArchive in(&stream, false);
    EXPECT_TRUE(back->readFrom(in));
    return back;
  };
  // The same round trip through a set of attributes instead of a stream; again the mode has to
  // arrive with the data.
  auto throughAttributes = [](int16 mode) {
    CmArray source(0, 10);
    source.setOwnership(mode);
    source.add(new CmString("s"));
    if (mode == CmContainer::kSharing) source.at(0)->release(); // the array's share remains
    FAttributes set;
    EXPECT_TRUE(source.storeAttributes(set));
    auto* back = new CmArray;
    EXPECT_TRUE(back->loadAttributes(set));
    return back;
  };
  struct Case {
    const char* name;
    Setup make;
    bool sharing;
  };
  const Case cases[] = {
      {"sharing set on an empty default array", [&] { return sharingWith(0, 10, 0); }, true},
      {"sharing set with room in the block", [&] { return sharingWith(4, 10, 0); }, true},
      {"sharing set on a full block", [&] { return sharingWith(2, 10, 2); }, true},
      {"sharing set after growing in mode 0",
       [] {
         auto* a = new CmArray(0, 3);
         ContainerTestItem listed(1);
         // Lists the same item seven times in steps of 3, which takes the capacity to 9. The array
         // is emptied before the local item goes out of scope, and the mode changes with the grown
         // block still in place.
         for (int i = 0; i < 7; ++i) a->add(&listed);
         a->removeAll();
         a->setOwnership(CmContainer::kSharing);
         return a;
       },
       true},
      {"sharing left for list only",
       [&] {
         CmArray* a = sharingWith(2, 10, 2);
         // The array is emptied while it still shares, so its references are dropped under the
         // mode that took them. Changed first, mode 0 would let the elements go without a release.
         a->removeAll();
         a->setOwnership(CmContainer::kListOnly);
         return a;
       },
       false},
      {"sharing left for owning",
       [&] {
         CmArray* a = sharingWith(2, 10, 2);
         a->removeAll();
         a->setOwnership(CmContainer::kOwning);
         return a;
       },
       false},
      {"copy of a sharing array",
       [&] {
         // The source is destroyed when the function returns. The copy must therefore hold
         // references of its own, or its elements would go with the source.
         std::unique_ptr<CmArray> source(sharingWith(3, 10, 3));
         return new CmArray(*source);
       },
       true},
      {"assigned from a sharing array",
       [&] {
         std::unique_ptr<CmArray> source(sharingWith(0, 10, 3));
         // Starts with capacity 8 and mode 0, so the assignment changes both the block and the
         // mode of an existing array.
         auto* a = new CmArray(8, 10);
         *a = *source;
         return a;
       },
       true},
      {"copyFrom a sharing array",
       [&] {
         std::unique_ptr<CmArray> source(sharingWith(0, 10, 1));
         auto* a = new CmArray(5, 10);
         a->copyFrom(*source);
         return a;
       },
       true},
      {"read in the sharing mode", [&] { return throughStream(CmContainer::kSharing); }, true},
      {"read in mode 0 into an array", [&] { return throughStream(CmContainer::kListOnly); },
       false},
      {"loaded in the sharing mode", [&] { return throughAttributes(CmContainer::kSharing); },
       true},
      {"loaded in the owning mode", [&] { return throughAttributes(CmContainer::kOwning); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the array is built, so elements that a setup leaves behind count in the last
    // check too.
    const int liveBefore = ContainerTestItem::live();
    CmArray* array = c.make();
    ASSERT_NE(array, nullptr);
    // An owning array has the only reference to the items, so they must not be touched after its
    // release.
    const bool owning = array->getOwnership() == CmContainer::kOwning;
    // Enough adds to fill the block, grow inside its cleared slots and grow the memory.
    std::vector<ContainerTestItem*> added;
    for (int i = 0; i < 40; ++i) {
      added.push_back(new ContainerTestItem(100 + i));
      ASSERT_TRUE(array->add(added.back()));
      if (!owning) {
        // The test keeps one reference and a sharing array adds one, which makes 2. Checking each
        // add shows at which fill or growth step the reference was missed.
        EXPECT_EQ(added.back()->getRefCount(), c.sharing ? 2 : 1) << "add " << i;
      }
    }
    EXPECT_EQ(array->getOwnership() == CmContainer::kSharing, c.sharing);
    // Frees the elements from the setup as well as dropping the array's share of the added ones,
    // which must leave them at one reference.
    array->release();
    if (!owning) {
      for (ContainerTestItem* item : added) {
        EXPECT_EQ(item->getRefCount(), 1);
        item->release();
      }
    }
    EXPECT_EQ(ContainerTestItem::live(), liveBefore);
  }
}

// addAll takes the target's mode: its own elements (mode 0), clones (mode 1), or the same
// elements with a reference each (mode 2); removeAllOf lets them go by that mode. The
// source lists its elements only and keeps them.
TEST(ContainerOwnership, AddAllAndRemoveAllOfFollowTheTargetsMode) {
  struct Case {
    int16 mode;
    bool clones;
    int32 refsWhileHeld; // of each source element while the target holds it
  };
  const Case cases[] = {{0, false, 1}, {1, true, 1}, {2, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const int liveBefore = ContainerTestItem::live();
    // Local objects with one reference each. A container may only list or share them; one that
    // released that first reference would destroy an object on the stack.
    ContainerTestItem a(1), b(2), d(3);
    CmLinkedList source;
    source.append(&a);
    source.append(&b);
    source.append(&d);
    CmLinkedList target;
    target.setOwnership(c.mode);
    EXPECT_TRUE(target.addAll(source));
    EXPECT_EQ(target.getOwnership(), c.mode); // the target's mode, not the source's
    EXPECT_EQ(numbersOf(target), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(target.containsObject(&a), !c.clones);
    // The three local items exist in each mode. Mode 1 adds three clones, making six.
    EXPECT_EQ(ContainerTestItem::live(), liveBefore + (c.clones ? 6 : 3));
    EXPECT_EQ(a.getRefCount(), c.refsWhileHeld);
    // A list removes by identity: the source's objects take out what they are in the target.
    EXPECT_TRUE(target.removeAllOf(source));
    // The clones are other objects than those in the source, so nothing leaves the target in mode
    // 1; the call still answers true.
    EXPECT_EQ(target.count(), c.clones ? 3 : 0);
    CmLinkedList held; // lists the target's own elements
    EXPECT_TRUE(held.addAll(target));
    // In modes 0 and 2 both lists are already empty, and this must succeed as well. In mode 1 it
    // destroys the clones that held still lists, so held must not be walked afterwards.
    EXPECT_TRUE(target.removeAllOf(held));
    EXPECT_EQ(target.count(), 0);
    EXPECT_EQ(ContainerTestItem::live(), liveBefore + 3);
    EXPECT_EQ(a.getRefCount(), 1);
    EXPECT_EQ(source.count(), 3);
  }
}
