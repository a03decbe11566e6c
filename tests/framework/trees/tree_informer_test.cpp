// The informer without a display: its default order, refreshing entries for its viewers,
// the style it resets from the scheme, the shared font, the informer of object infos, and
// the collection of what its viewers select.
#include "GTreeSelection.h"
#include "GTreeViewer.h"
#include "TreeTestSupport.h"
#include "UController.h"
#include "UScheme.h"
#include <gtest/gtest.h>

using treetest::ModelPool;
using treetest::names;
using treetest::shape;
using treetest::TestInformer;

namespace {
// Gives each test an empty tree with an informer on it. The tree adds its own references, so the
// models stay owned by the pool, which as a member outlives TearDown and thus the release of the
// tree.
class TreeInformerTest : public ::testing::Test {
protected:
  void SetUp() override {
    UController::get().reset();
    tree = new GTree("Root", nullptr, GTree::kAddsReferences);
    informer = new TestInformer(tree, 0);
  }
  // A test drops the viewers it made itself; only then do the informer and the tree it was made on
  // go, in that order.
  void TearDown() override {
    informer->dropReference();
    tree->dropReference();
    UController::get().reset();
  }
  GTree* tree = nullptr;
  TestInformer* informer = nullptr;
  ModelPool pool;
};

// An informer with a name and a child of its own, for the informer of infos.
class NamingInfo : public GTreeInformer {
public:
  // An empty prefix makes an info that gives no name and refuses renaming; a null child makes one
  // that adds no children.
  NamingInfo(const char* prefix, CmObject* child) : prefix_(prefix), child_(child) {}
  const char* getName(CmObject* object) override {
    // The text is kept in a member because the caller gets a bare pointer into it, good until the
    // next call on this info. A null default name becomes "", since a std::string cannot be made
    // from null.
    text_ =
        prefix_ + std::string(GTreeInformer::getName(object) ? GTreeInformer::getName(object) : "");
    return prefix_.empty() ? nullptr : text_.c_str();
  }
  bool getChildObjects(CmObject*, CmContainer& out, int32&) override {
    if (!child_) return false;
    out.add(child_);
    return true;
  }
  bool canRename(CmObject*) override { return !prefix_.empty(); }

private:
  std::string prefix_;
  CmObject* child_;
  std::string text_;
};
} // namespace

TEST_F(TreeInformerTest, EntriesWithChildrenComeFirstThenNamesIgnoringCase) {
  GModel* folder = pool.make("zeta");
  // The folder gets no child; this map alone makes the informer count it as one. Its name "zeta"
  // would sort after "Apple", so its coming first can only be due to the folder rule.
  informer->folders[folder] = true;
  GTreeEntry* a = tree->addEntry(nullptr, pool.make("Apple"), nullptr, -1);
  GTreeEntry* b = tree->addEntry(nullptr, pool.make("aPPLE"), nullptr, -1);
  GTreeEntry* f = tree->addEntry(nullptr, folder, nullptr, -1);
  EXPECT_EQ(informer->compareEntries(a, b), 0) << "names differing only in case are equal";
  EXPECT_LT(informer->compareEntries(f, a), 0) << "an entry that may have children first";
  EXPECT_GT(informer->compareEntries(a, f), 0);
  GTreeEntry* f2 = tree->addEntry(nullptr, pool.make("Yak"), nullptr, -1);
  // Here the entry's own flag makes the folder, not the informer's map. Both ways must rank alike,
  // or the names would not decide between f and f2.
  f2->setFlag(GTreeEntry::kMayHaveChildren, true);
  EXPECT_GT(informer->compareEntries(f, f2), 0) << "two folders by name: zeta after Yak";
}

TEST_F(TreeInformerTest, RefreshingAnObjectThatNoEntryHoldsDoesNothing) {
  tree->addEntry(nullptr, pool.make("x"), nullptr, -1);
  // The tree is written out as text before and after, so a change in its entries or their order
  // would show.
  const std::string before = shape(*tree);
  informer->refreshEntry(pool.make("stranger"), true, true);
  informer->refreshEntry(nullptr, true, true);
  EXPECT_EQ(shape(*tree), before);
}

TEST_F(TreeInformerTest, RefreshingTheBuiltRootRebuildsItAndLeavesItExpanded) {
  GModel* top = pool.make("top");
  GModel* x = pool.make("x");
  GModel* y = pool.make("y");
  informer->children[top] = {x};
  ASSERT_TRUE(tree->setRoot(top));
  GTreeViewer* viewer = new GTreeViewer(URect(0, 0, 100, 100), informer, 0);
  ASSERT_TRUE(tree->getRoot()->isExpanded());
  EXPECT_EQ(names(*tree, tree->getRoot()), "x");
  // Only the informer's map changes here; the entries still say "x" until the refresh asks for the
  // children again. The tree is unsorted, so y before x shows that the order given is kept.
  informer->children[top] = {y, x};
  informer->refreshEntry(tree->getRoot(), true, true);
  EXPECT_EQ(names(*tree, tree->getRoot()), "y x");
  EXPECT_TRUE(tree->getRoot()->isExpanded());
  viewer->dropReference();
}

TEST_F(TreeInformerTest, ARefreshReSortsAnEntryWhoseNameChanged) {
  GTree* sorted = new GTree("Root", nullptr, GTree::kSortedEntries | GTree::kAddsReferences);
  TestInformer sortedInformer(sorted, 0);
  GModel* b = pool.make("b");
  sorted->addEntry(nullptr, pool.make("a"), nullptr, -1);
  sorted->addEntry(nullptr, b, nullptr, -1);
  sorted->addEntry(nullptr, pool.make("c"), nullptr, -1);
  // Renaming the model does not move its entry: it stays between a and c until the refresh, which
  // takes it behind c.
  b->setName("z");
  sortedInformer.refreshEntry(b, false, false);
  EXPECT_EQ(names(*sorted, sorted->getRoot()), "a c z");
  EXPECT_FALSE(sorted->findEntry(b)->hasFlag(GTreeEntry::kResorted)) << "only while told";
  sorted->dropReference();
}

TEST_F(TreeInformerTest, TheStyleResetsFromTheScheme) {
  UScheme* scheme = UScheme::getCurrent();
  const GTreeInformer::Style& style = informer->getStyle();
  EXPECT_EQ(style.selectionColor, scheme->getColor(GTreeInformer::kSchemeListSelect));
  EXPECT_EQ(style.highlightTextColor, scheme->getColor(GTreeInformer::kSchemeListSelectText));
  EXPECT_EQ(style.expanderColor, UColor::standard(1));
  EXPECT_EQ(style.lineColor, UColor::standard(9));
  EXPECT_EQ(style.gridColor, UColor::standard(7));
  EXPECT_EQ(style.folderColor, UColor::standard(24));
  EXPECT_EQ(informer->getBrush().getColor(),
            scheme->getBrush(GTreeInformer::kSchemeListBack).getColor());
  // The number is an index into the standard colours, not a colour value.
  informer->setBrushColor(21);
  EXPECT_EQ(informer->getBrush().getColor(), UColor::standard(21));
  informer->resetStyle();
  EXPECT_EQ(informer->getStyle().background, nullptr);
}

TEST_F(TreeInformerTest, AFocusColourEqualToTheSelectionColourBecomesStandardTwelve) {
  // A copy of the current scheme is altered, so the shared one keeps its colours for the other
  // tests.
  auto* scheme = new UScheme(*UScheme::getCurrent());
  scheme->setColor(GTreeInformer::kSchemeFocus, scheme->getColor(GTreeInformer::kSchemeListSelect));
  UScheme* saved = UScheme::switchCurrent(scheme);
  // A new informer is needed, as the style is read from the scheme current when the informer is
  // made.
  auto* other = new GTreeInformer(tree, 0);
  EXPECT_EQ(other->getStyle().focusColor, UColor::standard(12));
  other->dropReference();
  // The saved scheme comes back before the copy is dropped, so that the current scheme is not a
  // released one.
  UScheme::restoreCurrent(saved);
  scheme->dropReference();
  // The fixture's informer was made before the switch and keeps its colour. The expected value
  // repeats the rule because the scheme in use may itself have two equal colours.
  EXPECT_EQ(informer->getStyle().focusColor,
            UScheme::getCurrent()->getColor(GTreeInformer::kSchemeFocus) ==
                    UScheme::getCurrent()->getColor(GTreeInformer::kSchemeListSelect)
                ? UColor::standard(12)
                : UScheme::getCurrent()->getColor(GTreeInformer::kSchemeFocus));
}

TEST_F(TreeInformerTest, TheSharedFontIsTheStylesOrTheSchemesAndTakesTheHighlight) {
  const UFont& plain = informer->getDefaultFont();
  EXPECT_EQ(plain.getSize(),
            UScheme::getCurrent()->getFont(GTreeInformer::kSchemeListFont).getSize());
  UFont big(0, 20, 0, 0);
  informer->setFont(big);
  EXPECT_EQ(informer->getDefaultFont().getSize(), 20);
  GTreeInformer::setDrawingHighlighted(true);
  EXPECT_EQ(informer->getDefaultFont().getColor(), informer->getStyle().highlightTextColor);
  // The highlight switch is static and holds for all informers, so leaving it on would colour the
  // fonts of later tests.
  GTreeInformer::setDrawingHighlighted(false);
}

// With no info to ask, each question falls back to a default: accept, no children, the object's
// own name, no renaming.
TEST_F(TreeInformerTest, WithoutInfosAnInformerOfInfosAcceptsAndHasNoChildren) {
  auto* infos = new GTreeObjectsInformer(tree, 0);
  GModel* x = pool.make("x");
  EXPECT_TRUE(infos->acceptEntry(tree->getRoot()));
  EXPECT_EQ(infos->hasChildObjects(x, false), 0);
  EXPECT_EQ(infos->hasChildObjects(nullptr, false), 0);
  EXPECT_STREQ(infos->getName(x), "x") << "the default name";
  EXPECT_FALSE(infos->canRename(x));
  infos->dropReference();
}

TEST_F(TreeInformerTest, AnInformerOfInfosAsksThemInOrder) {
  auto* infos = new GTreeObjectsInformer(tree, 0);
  GModel* x = pool.make("x");
  GModel* c1 = pool.make("c1");
  GModel* c2 = pool.make("c2");
  // This info answers null for the name and false for renaming, so the results below must come
  // from the second one.
  ASSERT_TRUE(infos->addObjectInfo(new NamingInfo("", c1)));
  ASSERT_TRUE(infos->addObjectInfo(new NamingInfo("second:", c2)));
  EXPECT_FALSE(infos->addObjectInfo(nullptr));
  EXPECT_EQ(infos->countObjectInfos(), 2);
  EXPECT_STREQ(infos->getName(x), "second:x") << "the first non-null name";
  // The second info would answer "second:" even for a null object, so null here shows that its
  // answer is not used.
  EXPECT_EQ(infos->getName(nullptr), nullptr);
  CmLinkedList children;
  int32 flags = 0;
  ASSERT_TRUE(infos->getChildObjects(x, children, flags));
  // Unlike the name, the children do not stop at the first info that answers: c1 comes from one,
  // c2 from the other.
  EXPECT_EQ(children.count(), 2) << "every info adds its children";
  EXPECT_TRUE(infos->canRename(x)) << "any info";
  infos->dropReference();
}

// The chain is root, group, named, leaf, where root and named hold no object. A search from named
// therefore passes it and ends at group, while one from the root finds nothing.
TEST_F(TreeInformerTest, ObjectsOfAClassAreFoundUpTheParents) {
  GModel* group = pool.make("group");
  GTreeEntry* g = tree->addEntry(nullptr, group, nullptr, -1);
  GTreeEntry* named = tree->addNamedEntry(g, "named", -1);
  GModel* leaf = pool.make("leaf");
  tree->addEntry(named, leaf, nullptr, -1);
  EXPECT_EQ(informer->findDataObjectOfClass(named, "GModel"), group);
  EXPECT_EQ(informer->findDataObjectOfClass(named, nullptr), nullptr);
  EXPECT_EQ(informer->findDataObjectOfClass(tree->getRoot(), "GModel"), nullptr);
  // The leaf is a GModel too, so getting group shows that this search starts above the object
  // given.
  EXPECT_EQ(informer->findParentObjectOfClass(leaf, "GModel"), group);
}

TEST_F(TreeInformerTest, TheViewersSelectionsAreCollectedOnce) {
  GModel* x = pool.make("x");
  GTreeEntry* ex = tree->addEntry(nullptr, x, nullptr, -1);
  GTreeEntry* named = tree->addNamedEntry(nullptr, "named", -1);
  GTreeViewer* first = new GTreeViewer(URect(0, 0, 100, 100), informer, 0);
  GTreeViewer* second = new GTreeViewer(URect(0, 0, 100, 100), informer, 0);
  EXPECT_EQ(informer->countViewers(), 2);
  first->getSelection()->add(ex);
  second->getSelection()->add(ex);
  // The entry ex is now selected in both viewers and named in one: three selections, but two
  // different entries.
  second->getSelection()->add(named);
  CmLinkedList entries;
  EXPECT_TRUE(informer->collectSelection(entries, false, nullptr));
  EXPECT_EQ(entries.count(), 2);
  CmLinkedList objects;
  EXPECT_TRUE(informer->collectSelection(objects, true, nullptr));
  EXPECT_EQ(objects.count(), 1) << "objects only: the entry without data object stays out";
  EXPECT_EQ(objects.at(0), x);
  CmLinkedList ofFirst;
  // Naming a viewer limits the collection to its selection, which holds ex alone.
  informer->collectSelection(ofFirst, false, first);
  EXPECT_EQ(ofFirst.count(), 1);
  CmLinkedList all;
  EXPECT_TRUE(tree->collectSelection(all));
  second->dropReference();
  first->dropReference();
  // A viewer leaves its informer's count when its last reference goes.
  EXPECT_EQ(informer->countViewers(), 0);
}
