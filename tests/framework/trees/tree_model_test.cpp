// The tree model without a display: ids, lazy building through the informer, the order of
// entries, removing and moving with and without the informer's consent, the walk's
// filters, searches and paths, and the binary and attribute forms.
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "GActionProcessor.h"
#include "GTreeCommand.h"
#include "TreeTestSupport.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using treetest::ModelPool;
using treetest::names;
using treetest::shape;
using treetest::TestInformer;

namespace {
// A tree that each test releases at its end, with its informer first.
struct TreeFixture {
  explicit TreeFixture(uint32 flags = 0, const char* name = "Root")
      : tree(new GTree(name, nullptr, flags)) {}
  // The informer pointer stays null when a test never calls attachInformer, so only the tree is
  // dropped then. Each object starts with one reference, which belongs to the fixture.
  ~TreeFixture() {
    if (informer) informer->dropReference();
    tree->dropReference();
  }
  // Call it at most once per fixture: a second call would overwrite the pointer, and the
  // destructor would release only the later informer. The returned reference is good until the
  // fixture ends.
  TestInformer& attachInformer(uint32 flags = 0) {
    informer = new TestInformer(tree, flags);
    return *informer;
  }
  GTree* tree;
  TestInformer* informer = nullptr;
};

std::string bytesOf(FMemoryStream& s) {
  // The length is passed explicitly, so zero bytes inside the binary form are copied too and a
  // later search covers the whole stream.
  return std::string(static_cast<const char*>(s.getData()), static_cast<size_t>(s.getSize()));
}

// Writes the tree into a memory stream through the binary object archive.
void writeTree(GTree* tree, FMemoryStream& s) {
  // The archive's second argument selects the direction: true writes, false reads, as in readTree.
  FNewArchive archive(&s, true);
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper. The
  // calling test goes on with whatever the stream holds.
  ASSERT_TRUE(archive.writeObject(tree));
}

// Returns the tree with a reference that the caller must drop, or null when nothing could be read.
// The cast is unchecked.
GTree* readTree(FMemoryStream& s) {
  // Writing left the stream position behind the last byte, so it is set back to the start before
  // anything is read.
  s.seek(0, 0);
  FNewArchive archive(&s, false);
  return static_cast<GTree*>(archive.readObject("GTree"));
}
} // namespace

TEST(GTree, ANewTreeHasARootWithIdZeroAndChildrenCountFromOne) {
  TreeFixture f;
  ASSERT_NE(f.tree->getRoot(), nullptr);
  EXPECT_EQ(f.tree->getRoot()->getId(), 0);
  EXPECT_STREQ(f.tree->getEntryName(f.tree->getRoot()), "Root");
  // A null parent stands for the root, and the index -1 puts the new entry behind its siblings.
  GTreeEntry* a = f.tree->addNamedEntry(nullptr, "a", -1);
  GTreeEntry* b = f.tree->addNamedEntry(a, "b", -1);
  EXPECT_EQ(a->getId(), 1);
  // Ids count through the whole tree and not per parent: a takes 1, and its child b takes 2 rather
  // than starting again at 1.
  EXPECT_EQ(b->getId(), 2);
  EXPECT_EQ(b->getTree(), f.tree);
  EXPECT_EQ(b->getDepth(), 2);
  EXPECT_EQ(b->getParentEntry(), a);
  EXPECT_TRUE(f.tree->hasFlag(GTree::kModified));
}

TEST(GTree, AfterReadingTheNextChildTakesTheLargestStoredIdPlusOne) {
  TreeFixture f;
  GTreeEntry* a = f.tree->addNamedEntry(nullptr, "a", -1);
  f.tree->addNamedEntry(a, "b", -1);
  GTreeEntry* c = f.tree->addNamedEntry(nullptr, "c", -1);
  // The ids are now 1, 2 and 41. A counter restored from the number of entries would go on with 4;
  // one restored from the largest id gives 42.
  c->setId(41);
  FMemoryStream s;
  writeTree(f.tree, s);
  EXPECT_FALSE(f.tree->hasFlag(GTree::kModified)) << "writing clears the modified flag";
  GTree* read = readTree(s);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(shape(*read), "a(b),c");
  EXPECT_EQ(read->addNamedEntry(nullptr, "d", -1)->getId(), 42);
  // The root's parent is the tree itself, and this link must be set up again for a tree that came
  // out of a stream.
  EXPECT_EQ(read->getRoot()->getParent(), read);
  read->dropReference();
}

TEST(GTree, ExpandingAnEntryWhoseInformerGivesNoChildrenFailsOnceAndAsksOnce) {
  ModelPool pool;
  TreeFixture f;
  TestInformer& informer = f.attachInformer();
  GModel* folder = pool.make("empty folder");
  // The object is marked as a folder but gets no child list, so its entry claims possible children
  // until the informer is really asked.
  informer.folders[folder] = true;
  GTreeEntry* e = f.tree->addEntry(nullptr, folder, nullptr, -1);
  ASSERT_TRUE(e->hasFlag(GTreeEntry::kMayHaveChildren));
  // Expanding asks the informer for the children. With none to show the entry stays collapsed, but
  // it is marked as built, and that mark keeps the second attempt below from asking again.
  EXPECT_FALSE(f.tree->setExpanded(e, true));
  EXPECT_FALSE(e->isExpanded());
  EXPECT_TRUE(e->hasFlag(GTreeEntry::kBuilt));
  EXPECT_FALSE(e->hasSubEntries());
  EXPECT_EQ(e->firstChild(), nullptr);
  EXPECT_EQ(informer.childQueries, 1);
  EXPECT_FALSE(f.tree->setExpanded(e, true));
  EXPECT_EQ(informer.childQueries, 1) << "built children are not asked for again";
}

TEST(GTree, ChildrenAreBuiltOnDemandAndRebuiltFromTheModel) {
  ModelPool pool;
  TreeFixture f(GTree::kAddsReferences);
  TestInformer& informer = f.attachInformer();
  GModel* top = pool.make("top");
  GModel* x = pool.make("x");
  GModel* y = pool.make("y");
  informer.children[top] = {x, y};
  GTreeEntry* e = f.tree->addEntry(nullptr, top, nullptr, -1);
  // The entry knows only children that already exist and says no. The tree's own question on the
  // next line takes the informer into account and says yes.
  EXPECT_FALSE(e->hasSubEntries());
  EXPECT_TRUE(f.tree->hasSubEntries(e, false));
  EXPECT_EQ(names(*f.tree, e), "x y");
  EXPECT_TRUE(e->firstChild()->hasFlag(GTreeEntry::kHoldsObject));
  // One reference belongs to the pool and one to the entry, because the tree was made with
  // kAddsReferences.
  EXPECT_EQ(x->getRefCount(), 2) << "the entry holds its own reference";
  // Changing the informer's list does not touch entries already built; the difference shows only
  // after rebuildChildren.
  informer.children[top] = {y};
  ASSERT_TRUE(f.tree->setExpanded(e, true));
  ASSERT_TRUE(f.tree->rebuildChildren(e));
  EXPECT_EQ(names(*f.tree, e), "y");
  EXPECT_TRUE(e->isExpanded());
  // Rebuilding dropped the entry of x and with it the entry's reference, which leaves the pool's.
  EXPECT_EQ(x->getRefCount(), 1);
}

TEST(GTree, ExpandAllAndBuildAllWalkIntoWhatTheyBuild) {
  ModelPool pool;
  TreeFixture f(GTree::kAddsReferences);
  TestInformer& informer = f.attachInformer();
  GModel* a = pool.make("a");
  GModel* b = pool.make("b");
  GModel* c = pool.make("c");
  informer.children[a] = {b};
  informer.children[b] = {c};
  GTreeEntry* ea = f.tree->addEntry(nullptr, a, nullptr, -1);
  // Only a exists at this point. Entries for b and c come into being during the walk, so the walk
  // has to go on into children it has just built to reach c.
  f.tree->expandAll(true);
  EXPECT_EQ(shape(*f.tree), "a(b(c))");
  EXPECT_TRUE(ea->isExpanded());
  EXPECT_TRUE(ea->firstChild()->isExpanded());
  f.tree->expandAll(false);
  EXPECT_TRUE(f.tree->getRoot()->isExpanded()) << "the root stays expanded";
  EXPECT_FALSE(ea->isExpanded());
  // Only children that came from the informer are discarded. The entry a was added by hand and
  // stays, so buildAll has something to start from.
  f.tree->discardBuiltChildren();
  EXPECT_EQ(shape(*f.tree), "a");
  f.tree->buildAll();
  EXPECT_EQ(shape(*f.tree), "a(b(c))");
}

// The order of entries: insertion keeps equal entries in order; without the informer's
// ordering (no informer, or an entry without data object) entries that may have children
// go after leaves and editable ones after the others; the informer's default puts entries
// with children first; a negative sort column reverses names and the informer's answer.
TEST(GTree, EntriesAreOrderedByTheRulesOfTheirKinds) {
  // Each case builds the same five entries and differs only in whether an informer is attached and
  // in the sign of the sort column.
  struct Case {
    const char* name;
    bool informer;
    bool descending;
    const char* expected;
  };
  // Both descending cases expect the same text for different reasons. Without an informer the
  // folder is last because the rule about children is not reversed; with one it is last because
  // the informer's "folders first" is. In both, beta stays before beta/2, since reversing the
  // comparison leaves equal entries equal.
  const Case cases[] = {
      {"named entries by name, equal names in insertion order", false, false,
       "alpha beta beta/2 gamma folder"},
      {"descending reverses the names, not the rule of children", false, true,
       "gamma beta beta/2 alpha folder"},
      {"with an informer, objects with children first", true, false,
       "folder alpha beta beta/2 gamma"},
      {"with an informer descending, the informer's answer reversed", true, true,
       "gamma beta beta/2 alpha folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelPool pool;
    TreeFixture f(GTree::kSortedEntries);
    TestInformer* informer = c.informer ? &f.attachInformer() : nullptr;
    GTreeEntry* root = f.tree->getRoot();
    // Only the sign of the column matters to this test: negative means descending.
    root->setSortColumn(c.descending ? -1 : 1);
    // Leaves: entries that cannot have children.
    auto leaf = [&](const char* name) {
      GTreeEntry* e = c.informer ? f.tree->addEntry(root, pool.make(name), nullptr, -1)
                                 : f.tree->addNamedEntry(root, name, -1);
      // A named entry starts out as one that may have children, so a leaf has to have the flag
      // taken away. The folder below relies on that same default.
      if (!c.informer) e->setFlag(GTreeEntry::kMayHaveChildren, false);
      return e;
    };
    // The insertion order is gamma, beta, folder, alpha, beta, which is none of the expected
    // orders, so an unsorted family cannot pass.
    leaf("gamma");
    leaf("beta");
    GModel* folderObject = pool.make("folder");
    if (informer) informer->folders[folderObject] = true;
    GTreeEntry* folder = c.informer ? f.tree->addEntry(root, folderObject, nullptr, -1)
                                    : f.tree->addNamedEntry(root, "folder", -1);
    ASSERT_TRUE(folder->hasFlag(GTreeEntry::kMayHaveChildren));
    leaf("alpha");
    // A second "beta": the second of two equal entries.
    GTreeEntry* beta2 = leaf("beta");
    // Without an informer the leaves lost their flag only after they had been inserted, so their
    // places may rest on the old flag. Sorting again applies the final flags.
    root->sortChildren(f.tree);
    // Mark which beta came second, for the expectation's readability.
    std::string marked;
    for (GTreeEntry* e = root->firstChild(); e; e = e->nextSibling()) {
      if (!marked.empty()) marked += " ";
      marked += f.tree->getEntryName(e);
      // The two betas have the same name and are told apart by pointer, which makes a swap of
      // equal entries visible in the text.
      if (e == beta2) marked += "/2";
    }
    EXPECT_EQ(marked, c.expected);
  }
}

TEST(GTree, AnEditableEntrySortsAfterTheOthersWithoutTheInformer) {
  TreeFixture f(GTree::kSortedEntries);
  GTreeEntry* root = f.tree->getRoot();
  GTreeEntry* fixed = f.tree->addNamedEntry(root, "b", -1);
  GTreeEntry* editable = f.tree->addNamedEntry(root, "a", -1);
  // By name a would come before b. The two entries differ otherwise only in kEditable, so the
  // result "b a" shows that this flag is compared before the name.
  fixed->setFlag(GTreeEntry::kEditable, false);
  editable->setFlag(GTreeEntry::kEditable, true);
  root->sortChildren(f.tree);
  EXPECT_EQ(names(*f.tree, root), "b a");
}

// Families of more than 40 are sorted by a quick sort over an array; the result is the
// order that inserting one by one gives.
TEST(GTree, LargeFamiliesSortToTheSameOrderAsSmallOnes) {
  // 40 is the largest family sorted without the array, 41 the smallest that uses it, and 200 lies
  // well beyond the limit.
  for (int n : {40, 41, 200}) {
    SCOPED_TRACE(n);
    ModelPool pool;
    // The tree is made without kSortedEntries, so the entries keep their scrambled insertion order
    // until the root is told to sort below.
    TreeFixture unsorted;
    unsorted.attachInformer();
    GTreeEntry* root = unsorted.tree->getRoot();
    std::vector<std::string> keys;
    // The factor 37 shares no divisor with 40, 41 or 200, so k takes each value from 0 to n - 1
    // once. For n = 40 the first values are 11, 8 and 5.
    for (int i = 0; i < n; ++i) {
      // A scrambled order of distinct keys with mixed case.
      const int k = (i * 37 + 11) % n;
      // Adding 1000 gives every key four digits, so text order equals number order. Odd k get a
      // capital: 11 becomes "Item1011" and 8 becomes "item1008". A comparison that minds case
      // would put all capitals first and fail.
      std::string key = (k % 2 ? "Item" : "item") + std::to_string(1000 + k);
      keys.push_back(key);
      unsorted.tree->addEntry(root, pool.make(key), nullptr, -1);
    }
    root->setSortedChildren(true);
    root->sortChildren(unsorted.tree);
    // The expected order is computed apart from the tree, ignoring case as the tree does. The keys
    // are distinct, so it does not matter that std::sort is not stable.
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(
          a.begin(), a.end(), b.begin(), b.end(),
          [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    });
    std::string expected;
    for (const std::string& k : keys) expected += (expected.empty() ? "" : " ") + k;
    EXPECT_EQ(names(*unsorted.tree, root), expected);
    EXPECT_EQ(root->countDirectChildren(), n);
  }
}

TEST(GTree, RemovingTheLastChildReleasesTheChildList) {
  TreeFixture f;
  GTreeEntry* a = f.tree->addNamedEntry(nullptr, "a", -1);
  GTreeEntry* b = f.tree->addNamedEntry(a, "b", -1);
  // Without this extra reference b would be gone after its removal, and its parent and count could
  // not be looked at. The count of 1 below is this reference alone.
  b->addReference();
  ASSERT_TRUE(f.tree->removeEntry(b));
  EXPECT_FALSE(a->hasSubEntries());
  EXPECT_EQ(a->firstChild(), nullptr);
  EXPECT_EQ(b->getParent(), nullptr) << "a removed entry keeps no parent";
  EXPECT_EQ(b->getRefCount(), 1);
  b->dropReference();
  // The root cannot be removed, whatever else the tree holds.
  EXPECT_FALSE(f.tree->removeEntry(f.tree->getRoot()));
}

// A move whose insertion fails puts the entry back at its old place, not at the end.
TEST(GTree, AFailedMovePutsTheEntryBackWhereItWas) {
  TreeFixture f;
  GTreeEntry* root = f.tree->getRoot();
  GTreeEntry* p = f.tree->addNamedEntry(root, "p", -1);
  GTreeEntry* q = f.tree->addNamedEntry(root, "q", -1);
  GTreeEntry* first = f.tree->addNamedEntry(p, "first", -1);
  GTreeEntry* middle = f.tree->addNamedEntry(p, "middle", -1);
  f.tree->addNamedEntry(p, "last", -1);
  const std::string before = shape(*f.tree);
  // The first child has no sibling before it and the middle one has, so both ways of finding the
  // old place again are tried.
  for (GTreeEntry* e : {first, middle}) {
    SCOPED_TRACE(e->getName().text());
    EXPECT_FALSE(f.tree->moveEntry(e, q, 5)) << "no place 5 among no children";
    EXPECT_EQ(shape(*f.tree), before);
    EXPECT_EQ(e->getParentEntry(), p);
    // The entry is taken out and put back during the failed move; a count of 1 shows that no
    // reference was lost or left over.
    EXPECT_EQ(e->getRefCount(), 1);
  }
}

TEST(GTree, MovesOntoADescendantOrFromTwoParentsChangeNothing) {
  TreeFixture f;
  GTreeEntry* root = f.tree->getRoot();
  GTreeEntry* a = f.tree->addNamedEntry(root, "a", -1);
  GTreeEntry* a1 = f.tree->addNamedEntry(a, "a1", -1);
  GTreeEntry* b = f.tree->addNamedEntry(root, "b", -1);
  GTreeEntry* b1 = f.tree->addNamedEntry(b, "b1", -1);
  const std::string before = shape(*f.tree);
  CmLinkedList onDescendant;
  onDescendant.add(a);
  // The target a1 is a child of the moved entry a, so accepting the move would cut both off from
  // the root.
  EXPECT_FALSE(f.tree->moveEntries(onDescendant, a1));
  CmLinkedList twoParents;
  twoParents.add(a1);
  twoParents.add(b1);
  // The entries of one list must share a parent. Here a1 lies under a and b1 under b, so the whole
  // list is refused and neither is moved.
  EXPECT_FALSE(f.tree->moveEntries(twoParents, root));
  EXPECT_FALSE(f.tree->moveEntry(a, a1)) << "a single move into its own subtree is refused too";
  EXPECT_EQ(shape(*f.tree), before);
  CmLinkedList both;
  both.add(a1);
  // With a1 alone in the list the rule of one parent holds, and a1 goes behind b1, at the end of
  // b's children.
  EXPECT_TRUE(f.tree->moveEntries(both, b));
  EXPECT_EQ(shape(*f.tree), "a,b(b1,a1)");
}

TEST(GTree, TheInformerMayRefuseRemovalsAndMovesOfObjects) {
  ModelPool pool;
  TreeFixture f(GTree::kAddsReferences);
  TestInformer& informer = f.attachInformer();
  GModel* p = pool.make("p");
  GModel* q = pool.make("q");
  GModel* x = pool.make("x");
  informer.folders[p] = true;
  informer.folders[q] = true;
  GTreeEntry* ep = f.tree->addEntry(nullptr, p, nullptr, -1);
  GTreeEntry* eq = f.tree->addEntry(nullptr, q, nullptr, -1);
  GTreeEntry* ex = f.tree->addEntry(ep, x, nullptr, -1);
  informer.allowRemove = false;
  informer.allowMove = false;
  EXPECT_FALSE(f.tree->removeEntry(ex));
  EXPECT_FALSE(f.tree->moveEntry(ex, eq));
  EXPECT_EQ(shape(*f.tree), "p(x),q");
  informer.allowMove = true;
  EXPECT_TRUE(f.tree->moveEntry(ex, eq));
  EXPECT_EQ(shape(*f.tree), "p,q(x)");
  informer.allowRemove = true;
  EXPECT_TRUE(f.tree->removeEntry(ex));
  EXPECT_EQ(shape(*f.tree), "p,q");
  // The informer is asked before each change and logs refused requests as well as granted ones:
  // removal and move refused, then move and removal granted. Adding entries leaves no line.
  EXPECT_EQ(informer.log, (std::vector<std::string>{"remove 1", "move 1", "move 1", "remove 1"}));
}

TEST(GTree, AnObjectThatAsksToBeRemovedLeavesItsEntry) {
  ModelPool pool;
  TreeFixture f(GTree::kObservesObjects | GTree::kAddsReferences);
  f.attachInformer();
  GModel* x = pool.make("x");
  GModel* y = pool.make("y");
  f.tree->addEntry(nullptr, x, nullptr, -1);
  f.tree->addEntry(nullptr, y, nullptr, -1);
  // The object sends its observers the change kRemoveEntry. The tree hears it because it was made
  // with kObservesObjects, and removes the entry of x only.
  x->changed(GTreeEntry::kRemoveEntry);
  EXPECT_EQ(shape(*f.tree), "y");
  // The removed entry gave back its reference to x, so only the pool's remains.
  EXPECT_EQ(x->getRefCount(), 1);
}

// The walk's filters over one tree: a(b,c(d)) with c collapsed, e without data object.
TEST(GTreeIterator, FiltersChooseTheEntriesOfAWalk) {
  ModelPool pool;
  TreeFixture f;
  f.attachInformer();
  GTreeEntry* root = f.tree->getRoot();
  GTreeEntry* a = f.tree->addEntry(root, pool.make("a"), nullptr, -1);
  f.tree->addEntry(a, pool.make("b"), nullptr, -1);
  GTreeEntry* c = f.tree->addEntry(a, pool.make("c"), nullptr, -1);
  f.tree->addEntry(c, pool.make("d"), nullptr, -1);
  f.tree->addNamedEntry(root, "e", -1);
  // The flags are set directly and not through setExpanded, so the informer is not asked and the
  // hand-made children stay as they are.
  root->setFlag(GTreeEntry::kExpanded, true);
  a->setFlag(GTreeEntry::kExpanded, true);
  c->setFlag(GTreeEntry::kMayHaveChildren, true);
  struct Case {
    uint32 flags;
    const char* expected;
  };
  // Each expected text lists names with their depths. The object walk leaves out Root and e, which
  // have no data object, and 0x39 leaves out d, which lies under the collapsed c.
  const Case cases[] = {
      {GTreeIterator::kAll, "Root/0 a/1 b/2 c/2 d/3 e/1"},
      {GTreeIterator::kAllObjects, "a/1 b/2 c/2 d/3"},
      {0x39, "Root/0 a/1 b/2 c/2 e/1"},
      {0x3A, "Root/0 c/2 e/1"},
      {0x1, "Root/0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    std::string forward, backward;
    for (GTreeIterator it(f.tree, k.flags); !it.isDone();) {
      // The depth belongs to the current entry and must be read first, because next returns that
      // entry and already steps on.
      const int32 depth = it.getDepth();
      GTreeEntry* e = it.next();
      forward += (forward.empty() ? "" : " ") + std::string(f.tree->getEntryName(e)) + "/" +
                 std::to_string(depth);
    }
    EXPECT_EQ(forward, k.expected);
    GTreeIterator back(f.tree, k.flags);
    // After last the walk stands on its final entry, and previous returns the current entry before
    // stepping back. Each entry is put in front of the text, so both directions can be held
    // against the same expectation.
    for (back.last(); !back.isDone();) {
      const int32 depth = back.getDepth();
      GTreeEntry* e = back.previous();
      backward = std::string(f.tree->getEntryName(e)) + "/" + std::to_string(depth) +
                 (backward.empty() ? "" : " ") + backward;
    }
    EXPECT_EQ(backward, k.expected) << "the backward walk is the forward one reversed";
  }
  std::string children;
  // Started from an entry, the walk covers neither a itself nor the grandchild d.
  for (GTreeIterator it(f.tree, a, 0x1); !it.isDone();)
    children += std::string(f.tree->getEntryName(it.next())) + " ";
  EXPECT_EQ(children, "b c ") << "a walk of the start's children only";
}

TEST(GTree, CountsIndexesAndEntriesAtIndexesAgree) {
  TreeFixture f;
  GTreeEntry* root = f.tree->getRoot();
  for (int i = 0; i < 5; ++i) {
    GTreeEntry* e = f.tree->addNamedEntry(root, ("n" + std::to_string(i)).c_str(), -1);
    // Entry number i gets i children, so the second level has 0 + 1 + 2 + 3 + 4 = 10 entries, and
    // with the five parents and the root the walk has 16.
    for (int k = 0; k < i; ++k) f.tree->addNamedEntry(e, ("m" + std::to_string(k)).c_str(), -1);
  }
  const int32 n = f.tree->countEntries(GTreeIterator::kAll);
  EXPECT_EQ(n, 1 + 5 + 10);
  // Going from index to entry and back must give the same index under the same filter; mixing
  // filters would shift the numbers.
  for (int32 i = 0; i < n; ++i) EXPECT_EQ(f.tree->indexOfEntry(f.tree->entryAt(i, 9), 9), i);
  EXPECT_EQ(f.tree->entryAt(n, 9), nullptr);
  // The root is passed here as a data object, not as an entry. No entry carries it as its object,
  // so the answer is -1.
  EXPECT_EQ(f.tree->indexOfObject(root, 9), -1);
  // The root does not count itself: 5 + 10 below it, or 5 on the first level.
  EXPECT_EQ(root->countSubEntries(true), 15);
  EXPECT_EQ(root->countSubEntries(false), 5);
  // All five count as folders, even n0, which has no children: what counts is that it may have
  // some.
  EXPECT_EQ(root->countFolders(false), 5);
}

// A plain model of an unsorted tree: each node's children in order, the entries alongside.
namespace {
// Nodes refer to each other by index into one vector. A removed node is only marked as not alive
// and keeps its slot, so the indexes held by other nodes stay valid.
struct ReferenceTree {
  struct Node {
    std::string name;
    // Valid only while the node is alive in the test with direct edits, since the tree releases an
    // entry that it removes.
    GTreeEntry* entry;
    // Index of the parent node; -1 for the root, which is always node 0.
    int parent;
    std::vector<int> children;
    bool alive;
  };
  std::vector<Node> nodes;
  // Gives the text form that treetest::shape gives for a tree: children parted by commas,
  // grandchildren in brackets, the start node left out, as in "a(b),c".
  std::string shape(int at) const {
    std::string out;
    for (int c : nodes[static_cast<size_t>(at)].children) {
      if (!out.empty()) out += ",";
      out += nodes[static_cast<size_t>(c)].name;
      if (!nodes[static_cast<size_t>(c)].children.empty()) out += "(" + shape(c) + ")";
    }
    return out;
  }
  // Lists a node before its children and these from left to right, which is the order of the
  // tree's own walk with kAll.
  void walk(int at, std::vector<GTreeEntry*>& out) const {
    out.push_back(nodes[static_cast<size_t>(at)].entry);
    for (int c : nodes[static_cast<size_t>(at)].children) walk(c, out);
  }
  // A node counts as its own ancestor here, so a move of an entry onto itself is expected to be
  // refused too. The climb ends at the root's parent, -1.
  bool isAncestor(int a, int b) const {
    for (; b >= 0; b = nodes[static_cast<size_t>(b)].parent)
      if (a == b) return true;
    return false;
  }
  // Marks the whole subtree, because removing an entry takes its descendants along. The caller
  // unlinks the top node itself; links inside the dead subtree are left alone.
  void kill(int at) {
    nodes[static_cast<size_t>(at)].alive = false;
    for (int c : nodes[static_cast<size_t>(at)].children) kill(c);
  }
  // Must not be called for the root, whose parent index is -1. The node's own parent index is left
  // as it was, so a move has to set it afterwards.
  void unlink(int at) {
    std::vector<int>& siblings =
        nodes[static_cast<size_t>(nodes[static_cast<size_t>(at)].parent)].children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), at));
  }
  // The root is never killed, so the result is never empty, and the callers may take a random
  // number modulo its size.
  std::vector<int> living() const {
    std::vector<int> out;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].alive) out.push_back(static_cast<int>(i));
    return out;
  }
};
} // namespace

// Random inserts at random places, moves (refused into the entry's own subtree) and removals
// of whole subtrees, held against the plain model after every step: the shape, the walk's
// order and count, and every entry's index in it.
TEST(GTree, RandomEditsFollowAPlainModel) {
  TreeFixture f;
  ReferenceTree ref;
  ref.nodes.push_back({"Root", f.tree->getRoot(), -1, {}, true});
  // The fixed seed makes every run perform the same edits, so the step printed on a failure can be
  // reached again.
  std::mt19937 rng(4601u);
  int made = 0;
  for (int step = 0; step < 3000; ++step) {
    const std::vector<int> alive = ref.living();
    const int pick = alive[rng() % alive.size()];
    ReferenceTree::Node& node = ref.nodes[static_cast<size_t>(pick)];
    const unsigned op = rng() % 10;
    // About half the steps insert, three in ten move and two in ten remove. With fewer than three
    // living nodes the step always inserts, so the tree cannot stay bare.
    if (op < 5 || alive.size() < 3) {
      const int32 count = static_cast<int32>(node.children.size());
      // One time in four the entry is appended with -1. Otherwise the index runs from 0 to count
      // inclusive, so appending by an explicit index is covered as well.
      const int32 index = rng() % 4 == 0 ? -1 : static_cast<int32>(rng() % (count + 1));
      const std::string name = "n" + std::to_string(++made);
      GTreeEntry* e = f.tree->addNamedEntry(node.entry, name.c_str(), index);
      ASSERT_NE(e, nullptr) << step;
      const int id = static_cast<int>(ref.nodes.size());
      ref.nodes.push_back({name, e, pick, {}, true});
      // The push_back above may have moved the nodes and left the reference node dangling, so the
      // parent is looked up again by its index.
      std::vector<int>& kids = ref.nodes[static_cast<size_t>(pick)].children;
      kids.insert(index < 0 ? kids.end() : kids.begin() + index, id);
    } else if (op < 8) {
      const int target = alive[rng() % alive.size()];
      // The root never moves, and no entry moves onto itself or below itself. Moving onto the
      // present parent is allowed and makes the entry the last child.
      const bool allowed = pick != 0 && !ref.isAncestor(pick, target);
      ASSERT_EQ(f.tree->moveEntry(node.entry, ref.nodes[static_cast<size_t>(target)].entry),
                allowed)
          << step;
      if (allowed) {
        ref.unlink(pick);
        ref.nodes[static_cast<size_t>(pick)].parent = target;
        ref.nodes[static_cast<size_t>(target)].children.push_back(pick);
      }
    } else {
      // Every entry but the root can be removed, with all that is below it.
      ASSERT_EQ(f.tree->removeEntry(node.entry), pick != 0) << step;
      if (pick != 0) {
        ref.unlink(pick);
        ref.kill(pick);
      }
    }
    ASSERT_EQ(shape(*f.tree), ref.shape(0)) << step;
    std::vector<GTreeEntry*> order;
    ref.walk(0, order);
    ASSERT_EQ(f.tree->countEntries(GTreeIterator::kAll), static_cast<int32>(order.size()));
    // These checks make two lookups for every entry in the tree, so they run only at every
    // fiftieth step, while shape and count are compared at each one.
    if (step % 50 == 0) {
      for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(f.tree->entryAt(static_cast<int32>(i), GTreeIterator::kAll), order[i]) << step;
        ASSERT_EQ(f.tree->indexOfEntry(order[i], GTreeIterator::kAll), static_cast<int32>(i));
      }
    }
  }
}

namespace {
// What a step leaves: the shape by names and the walk's entries themselves.
struct TreeState {
  std::string shape;
  std::vector<GTreeEntry*> walk;
  // The walks are compared by pointer. An undo that made a new entry of the same name would give
  // the same shape but still count as a different state.
  bool operator==(const TreeState& other) const {
    return shape == other.shape && walk == other.walk;
  }
};

TreeState stateOf(GTree& tree) {
  TreeState state{shape(tree), {}};
  for (GTreeIterator it(&tree, GTreeIterator::kAll); !it.isDone(); it.next())
    state.walk.push_back(it.current());
  return state;
}
} // namespace

// The same random edits made as tree commands through an action processor: every edit the
// tree accepts is kept for undo (a refused one is not), and undoing to the start and redoing
// to the end passes through every state the edits passed through, with the same entries in
// the same places.
TEST(GTree, RandomEditCommandsUndoAndRedoThroughEveryState) {
  TreeFixture f;
  // Declared after the fixture, so it is destroyed first, and the commands on its stacks go while
  // their tree still exists.
  GActionProcessor processor;
  ReferenceTree ref;
  ref.nodes.push_back({"Root", f.tree->getRoot(), -1, {}, true});
  // states[0] is the tree before any edit, so states[k] is what the k-th accepted edit left.
  std::vector<TreeState> states{stateOf(*f.tree)};
  std::mt19937 rng(4702u);
  int made = 0;
  for (int step = 0; step < 1500; ++step) {
    const std::vector<int> alive = ref.living();
    const int pick = alive[rng() % alive.size()];
    const unsigned op = rng() % 10;
    GTreeCommand* command = nullptr;
    bool allowed = true;
    std::string name;
    if (op < 5 || alive.size() < 3) {
      name = "n" + std::to_string(++made);
      // The model cannot be brought up to date yet, because the new entry exists only once the
      // command has been submitted.
      command = new GTreeInsertCommand(f.tree, ref.nodes[static_cast<size_t>(pick)].entry, nullptr,
                                       name.c_str(), false);
    } else if (op < 8) {
      const int target = alive[rng() % alive.size()];
      allowed = pick != 0 && !ref.isAncestor(pick, target);
      command = new GTreeMoveCommand(f.tree, ref.nodes[static_cast<size_t>(pick)].entry,
                                     ref.nodes[static_cast<size_t>(target)].entry, false);
      // For moves and removals the model is changed before the command runs. That touches only the
      // model, and the command already has its entries.
      if (allowed) {
        ref.unlink(pick);
        ref.nodes[static_cast<size_t>(pick)].parent = target;
        ref.nodes[static_cast<size_t>(target)].children.push_back(pick);
      }
    } else {
      allowed = pick != 0;
      command = new GTreeRemoveCommand(f.tree, ref.nodes[static_cast<size_t>(pick)].entry, false);
      if (allowed) {
        ref.unlink(pick);
        ref.kill(pick);
      }
    }
    const int32 kept = processor.getUndoStack().count();
    // Submitting gives true even when the tree refuses the edit. Whether it was accepted shows in
    // the undo stack, which grows by one or not at all.
    EXPECT_EQ(command->submit("Edit", &processor), true) << step;
    // The list alive was copied before the edit, so this condition has the same outcome as the one
    // above and the cast fits the command that was made.
    if (op < 5 || alive.size() < 3) {
      auto* insert = static_cast<GTreeInsertCommand*>(command);
      ASSERT_NE(insert->getInsertedEntry(), nullptr) << step;
      const int id = static_cast<int>(ref.nodes.size());
      ref.nodes.push_back({name, insert->getInsertedEntry(), pick, {}, true});
      ref.nodes[static_cast<size_t>(pick)].children.push_back(id);
    }
    // The inserted entry had to be fetched before this, since a command that was not kept may end
    // here. Kept ones live on through the undo stack.
    command->dropReference();
    ASSERT_EQ(processor.getUndoStack().count(), kept + (allowed ? 1 : 0)) << step;
    ASSERT_EQ(shape(*f.tree), ref.shape(0)) << step;
    // A refused edit adds no state, which keeps the states in step with the undo stack: one
    // command between each two neighbours.
    if (allowed) states.push_back(stateOf(*f.tree));
  }
  ASSERT_EQ(static_cast<size_t>(processor.getUndoStack().count()), states.size() - 1);
  // Undoing the k-th command must lead back to states[k - 1], and the loop ends at the untouched
  // tree with an empty undo stack.
  for (size_t k = states.size() - 1; k > 0; --k) {
    processor.undo();
    ASSERT_TRUE(stateOf(*f.tree) == states[k - 1]) << "undo to state " << k - 1;
  }
  EXPECT_EQ(processor.getUndoStack().count(), 0);
  // A command that is redone must bring back the same entries, also those inserted by commands
  // that were undone, as the later states hold their pointers.
  for (size_t k = 1; k < states.size(); ++k) {
    processor.redo();
    ASSERT_TRUE(stateOf(*f.tree) == states[k]) << "redo to state " << k;
  }
  EXPECT_EQ(processor.getRedoStack().count(), 0);
}

TEST(GTree, PathsNameTheEntriesFromTheRootDown) {
  TreeFixture f;
  GTreeEntry* a = f.tree->addNamedEntry(nullptr, "a", -1);
  GTreeEntry* b = f.tree->addNamedEntry(a, "b", -1);
  FString path;
  // Without a start entry the path begins with the root's name. With one, the start itself is left
  // out, so from a the path to b is just "b". Each call replaces the earlier text.
  ASSERT_TRUE(f.tree->getEntryPath(b, path, '-', nullptr));
  EXPECT_STREQ(path.text(), "Root-a-b");
  ASSERT_TRUE(f.tree->getEntryPath(b, path, '/', a));
  EXPECT_STREQ(path.text(), "b");
  ASSERT_TRUE(f.tree->getEntryPath(b, path, '/', f.tree->getRoot()));
  EXPECT_STREQ(path.text(), "a/b");
  // A path from the root finds its entry again, and so does one below a start entry.
  for (GTreeEntry* e : {f.tree->getRoot(), a, b}) {
    ASSERT_TRUE(f.tree->getEntryPath(e, path, '/', nullptr));
    EXPECT_EQ(f.tree->findEntryByPath(path.text(), '/', nullptr, true), e) << path.text();
  }
  ASSERT_TRUE(f.tree->getEntryPath(b, path, '/', a));
  EXPECT_EQ(f.tree->findEntryByPath(path.text(), '/', a, true), b);
  EXPECT_EQ(f.tree->findEntryByPath("Root/a/b", '/', nullptr, true), b);
  EXPECT_EQ(f.tree->findEntryByPath("Root/a", '/', nullptr, true), a);
  EXPECT_EQ(f.tree->findEntryByPath("Root", '/', nullptr, true), f.tree->getRoot());
  // The first name of a path without a start entry must be the root's own. A wrong root, an
  // unknown child and an empty path all give null.
  EXPECT_EQ(f.tree->findEntryByPath("Other/a", '/', nullptr, true), nullptr);
  EXPECT_EQ(f.tree->findEntryByPath("Root/x", '/', nullptr, true), nullptr);
  EXPECT_EQ(f.tree->findEntryByPath("", '/', nullptr, true), nullptr);
}

TEST(GTree, SearchesFindEntriesByObjectEqualityAndId) {
  ModelPool pool;
  TreeFixture f;
  f.attachInformer();
  GModel* x = pool.make("x");
  GTreeEntry* ex = f.tree->addEntry(nullptr, x, nullptr, -1);
  // This entry has no data object, so it can be found by its id but not by an object.
  GTreeEntry* child = f.tree->addNamedEntry(ex, "child", -1);
  EXPECT_EQ(f.tree->findEntry(x), ex);
  EXPECT_EQ(f.tree->findEntryEqual(x), ex);
  EXPECT_EQ(f.tree->findEntryById(child->getId()), child);
  EXPECT_EQ(f.tree->findParentEntry(x), f.tree->getRoot());
  EXPECT_TRUE(f.tree->containsObject(x));
  // This object comes from the same pool but was never added to the tree.
  EXPECT_EQ(f.tree->findEntry(pool.make("y")), nullptr);
}

TEST(GTree, QuestionsOfMovingDroppingAndRemovingFollowTheFlags) {
  ModelPool pool;
  TreeFixture f;
  TestInformer& informer = f.attachInformer();
  GTreeEntry* root = f.tree->getRoot();
  GTreeEntry* a = f.tree->addNamedEntry(root, "a", -1);
  GTreeEntry* b = f.tree->addNamedEntry(root, "b", -1);
  GTreeEntry* a1 = f.tree->addNamedEntry(a, "a1", -1);
  // Mind the order of arguments: canMove takes the moved entry first and the target second, while
  // canDrop takes the target first.
  EXPECT_TRUE(f.tree->canMove(a1, b));
  EXPECT_FALSE(f.tree->canMove(a1, a)) << "onto its own parent";
  EXPECT_FALSE(f.tree->canMove(a, a1)) << "into its own subtree";
  EXPECT_FALSE(f.tree->canMove(root, b)) << "the root";
  // A target that takes no drops refuses both questions. The flag is set again below, so that the
  // next refusals can come only from the informer.
  b->setFlag(GTreeEntry::kDropTarget, false);
  EXPECT_FALSE(f.tree->canMove(a1, b));
  EXPECT_FALSE(f.tree->canDrop(b, a1));
  b->setFlag(GTreeEntry::kDropTarget, true);
  informer.setFlag(GTreeInformer::kNoDragging, true);
  EXPECT_FALSE(f.tree->canMove(a1, b));
  informer.setFlag(GTreeInformer::kNoDragging, false);
  // From here on the informer refuses b as a target, although dragging is allowed again and b
  // takes drops.
  informer.refusedTarget = b;
  EXPECT_FALSE(f.tree->canMove(a1, b));
  EXPECT_FALSE(f.tree->canDrop(b, a1));
  EXPECT_TRUE(f.tree->canRemove(a, false));
  // An entry that is not editable cannot be removed, and it also holds back its parent a, which
  // was removable a moment ago.
  a1->setFlag(GTreeEntry::kEditable, false);
  EXPECT_FALSE(f.tree->canRemove(a1, false));
  EXPECT_FALSE(f.tree->canRemove(a, false)) << "every child must be removable too";
  EXPECT_FALSE(f.tree->canRemove(root, false));
}

TEST(GTree, WritingATreeWhoseRootChildrenWereBuiltStoresNoRoot) {
  ModelPool pool;
  TreeFixture f(GTree::kAddsReferences);
  TestInformer& informer = f.attachInformer();
  GModel* top = pool.make("top");
  GModel* x = pool.make("x");
  informer.children[top] = {x};
  ASSERT_TRUE(f.tree->setRoot(top));
  // This makes the informer build the root's children, the condition under which the tree is
  // written without its root.
  ASSERT_TRUE(f.tree->setExpanded(f.tree->getRoot(), true));
  FMemoryStream s;
  writeTree(f.tree, s);
  // The bytes are searched for the entries' class name; not finding it shows that no entry was
  // written.
  EXPECT_EQ(bytesOf(s).find("GTreeEntry"), std::string::npos);
  GTree* read = readTree(s);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->getRoot(), nullptr) << "a tree read without a stored root gets an empty one";
  EXPECT_FALSE(read->getRoot()->hasSubEntries());
  read->dropReference();
}

TEST(GTree, EntriesKeepTheirShapeFlagsAndNamesThroughTheBinaryForm) {
  TreeFixture f(GTree::kSortedEntries);
  GTreeEntry* a = f.tree->addNamedEntry(nullptr, "a", -1);
  GTreeEntry* b = f.tree->addNamedEntry(a, "b", -1);
  f.tree->addNamedEntry(a, "c", -1);
  a->setFlag(GTreeEntry::kExpanded, true);
  a->setFlag(GTreeEntry::kOpen, true);
  b->setFlag(GTreeEntry::kMarked, true);
  FMemoryStream s;
  writeTree(f.tree, s);
  GTree* read = readTree(s);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(shape(*read), "a(b,c)");
  // The flags are compared as a whole, so a flag added by reading, and not only a lost
  // kSortedEntries, fails here.
  EXPECT_EQ(read->getFlags(), static_cast<uint32>(GTree::kSortedEntries));
  GTreeEntry* ra = read->getRoot()->firstChild();
  EXPECT_TRUE(ra->isExpanded());
  EXPECT_FALSE(ra->hasFlag(GTreeEntry::kOpen)) << "the open mark is never read";
  EXPECT_TRUE(ra->firstChild()->hasFlag(GTreeEntry::kMarked));
  EXPECT_EQ(ra->firstChild()->getId(), b->getId());
  read->dropReference();
}

TEST(GTree, TruncatedBinaryFormsAreRefused) {
  TreeFixture f;
  GTreeEntry* a = f.tree->addNamedEntry(nullptr, "a", -1);
  f.tree->addNamedEntry(a, "b", -1);
  FMemoryStream s;
  writeTree(f.tree, s);
  const std::string whole = bytesOf(s);
  // The cut stays below the full size, so every part lacks at least its last byte. It starts with
  // an empty stream and grows by three bytes.
  for (size_t cut = 0; cut < whole.size(); cut += 3) {
    SCOPED_TRACE(cut);
    // Kept in a variable that outlives the stream and the archive, so the bytes remain in place
    // while they are read.
    std::string part = whole.substr(0, cut);
    FMemoryStream t(part.data(), static_cast<int64>(part.size()));
    FNewArchive archive(&t, false);
    CmObject* o = archive.readObject("GTree");
    // Reading may still hand out an object for a damaged form, and the reference has to be
    // dropped. The check below only compares the pointer and no longer uses the object.
    if (o) o->dropReference();
    // A refusal is either no object at all or an error status in the archive.
    EXPECT_TRUE(o == nullptr || archive.getStatus() != FArchive::kNoError || cut == whole.size());
  }
}

TEST(GTree, TheAttributeFormKeepsDataObjectsNamesAndIds) {
  ModelPool pool;
  TreeFixture f(GTree::kAddsReferences);
  f.attachInformer();
  GTreeEntry* group = f.tree->addNamedEntry(nullptr, "group", -1);
  GTreeEntry* x = f.tree->addEntry(group, pool.make("x"), nullptr, -1);
  FAttributes a;
  ASSERT_TRUE(f.tree->storeAttributes(a));
  GTree* loaded = new GTree;
  TestInformer informer(loaded, 0);
  ASSERT_TRUE(loaded->loadAttributes(a));
  EXPECT_EQ(shape(*loaded), "group(x)");
  GTreeEntry* lx = loaded->getRoot()->firstChild()->firstChild();
  EXPECT_EQ(lx->getId(), x->getId());
  EXPECT_TRUE(lx->hasFlag(GTreeEntry::kHoldsObject));
  // The stored ids are 1 for group and 2 for x, so the next entry must get 3: loading has to set
  // the counter as reading the binary form does.
  EXPECT_EQ(loaded->addNamedEntry(nullptr, "next", -1)->getId(), x->getId() + 1);
  FAttributes empty;
  // The refusal must come before the tree is changed: the loaded entries and the one added since
  // are still there afterwards.
  EXPECT_FALSE(loaded->loadAttributes(empty)) << "a set without a root is refused";
  EXPECT_EQ(shape(*loaded), "group(x),next");
  loaded->dropReference();
}

TEST(GTree, TheTreeClassesAreMadeByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  // A row holds the registered name, a class the object must count as, which may be the class
  // itself, and the version its class reports. Raising a version means changing its row.
  struct Case {
    const char* name;
    const char* kind;
    int16 version;
  };
  const Case cases[] = {{"GTree", "GTree", 2},
                        {"GContainerTree", "GTree", 0},
                        {"GTreeEntry", "CmIDLink", 3},
                        {"GTreeInformer", "GTreeInformer", 0},
                        {"GTreeObjectsInformer", "GTreeInformer", 0},
                        {"GTreeObjectInfo", "GTreeInformer", 0},
                        {"GTreeSelection", "GSelection", 0},
                        {"GSelectionList", "GSelection", 0},
                        {"UColumn", "CmObject", 1},
                        {"UColumnList", "CmObject", 1},
                        {"URubberBand", "CmObject", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The registry hands over a new object with a reference that the test drops at the end of each
    // round.
    CmObject* o = registry->createObject(c.name);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isTypeOf(c.kind));
    EXPECT_STREQ(o->getClassName(), c.name);
    EXPECT_EQ(o->getClass()->getVersion(), c.version);
    o->dropReference();
  }
  // GSelection serves above only as the kind of two other classes; asking for it by name gives
  // null and not an object.
  EXPECT_EQ(registry->createObject("GSelection"), nullptr) << "abstract";
}
