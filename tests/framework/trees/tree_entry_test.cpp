// A new entry that cannot be made or placed: a tree that takes the references of its objects
// releases the handed object on each of those failures, so that its caller never has to
// guess.
#include "CmObject.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "failing_allocation.h"
#include <gtest/gtest.h>

namespace {
// Counts its own destruction.
struct CountedObject : CmObject {
  explicit CountedObject(int* destroyed) : destroyed_(destroyed) {}
  ~CountedObject() override { ++*destroyed_; }
  int* destroyed_;
};

// Adds an object to a fresh tree that takes references, with the n-th allocation failing
// (0: none) at the index given; answers whether the entry was made and counts the object's
// destruction. The object is released here when neither the tree nor its entry did.
struct AddOutcome {
  bool allocationFailed = false;
  bool made = false;
  int destroyed = 0;
};
AddOutcome addWithFailure(long failingAllocation, int32 index) {
  AddOutcome out;
  auto* tree = new GTree("Root", nullptr, GTree::kTakesReferences);
  auto* object = new CountedObject(&out.destroyed);
  if (failingAllocation) failing_allocation::failNth(failingAllocation);
  GTreeEntry* made = tree->addEntry(nullptr, object, "x", index);
  out.allocationFailed = failing_allocation::hasFailed();
  failing_allocation::failNth(0);
  out.made = made != nullptr;
  EXPECT_EQ(tree->getRoot()->firstChild(), made);
  if (!out.made) {
    EXPECT_EQ(out.destroyed, 1) << "object left taken";
    if (out.destroyed == 0) object->dropReference();
  }
  tree->dropReference();
  EXPECT_EQ(out.destroyed, 1);
  return out;
}
} // namespace

TEST(TreeEntry, AnEntryThatCannotBeMadeReleasesTheObjectItTook) {
  // Each allocation of the add fails in turn: the fresh root's child list and the entry among
  // them; every refusal releases the object once.
  int refused = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    const AddOutcome out = addWithFailure(n, -1);
    if (!out.allocationFailed) break;
    if (!out.made) ++refused;
  }
  EXPECT_GE(refused, 2);
}

TEST(TreeEntry, AnEntryThatCannotBePlacedReleasesTheObjectItTook) {
  EXPECT_FALSE(addWithFailure(0, 5).made);
}

TEST(TreeEntry, ATreeThatAddsReferencesLeavesTheCallersReferenceOnFailure) {
  int destroyed = 0;
  auto* object = new CountedObject(&destroyed);
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    auto* tree = new GTree("Root", nullptr, GTree::kAddsReferences);
    failing_allocation::failNth(n);
    tree->addEntry(nullptr, object, "x", -1);
    const bool failed = failing_allocation::hasFailed();
    failing_allocation::failNth(0);
    EXPECT_EQ(tree->addEntry(nullptr, object, "y", 5), nullptr);
    tree->dropReference();
    ASSERT_EQ(destroyed, 0);
    EXPECT_EQ(object->getRefCount(), 1);
    if (!failed) break;
  }
  object->dropReference();
  EXPECT_EQ(destroyed, 1);
}
