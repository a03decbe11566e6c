// The tree viewer in a window on a canvas, without a display: rows with and without the
// root, the reaction to changes of the tree, the column list's sort request, the keys, the
// edit commands, in-place renaming and the viewer's end.
#include "FDependencies.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GAction.h"
#include "GFolderView.h"
#include "GFolderViewer.h"
#include "GActionProcessor.h"
#include "GTreeSelection.h"
#include "IViewServices.h"
#include "TreeDrawSupport.h"
#include "UClipboard.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include "UFont.h"
#include "UKeyCode.h"
#include "UTextEdit.h"
#include "UValue.h"
#include <algorithm>
#include <string>
#include <vector>

using treetest::ModelPool;
using treetest::names;
using treetest::SampleTree;
using treetest::TestInformer;
using treetest::TreeCanvas;
using TreeViewer = treetest::TreeDrawTest;

namespace {
// The modifiers default to 0, so key(UKeyCode::kKeyDown) is the bare key and
// key(UKeyCode::kKeyDown, IViewServices::kShift) the shifted one. The result goes straight to
// onKeyDown, which takes key and modifiers packed in one value.
int32 key(int32 code, int32 modifiers = 0) { return UView::makeKey(code, modifiers); }

// The deferred changes, as the event loop delivers them after each message.
void deliverChanges() {
  // No event loop runs in these tests, so a test that expects a deferred effect, such as the focus
  // moving after a deletion, has to call this between the change and the check. Without a
  // dependency manager there is nothing to flush and the call does nothing.
  if (gDependencies) gDependencies->flushDeferred(nullptr);
}

// The names of the selected entries in selection order.
std::string selected(GTreeViewer* viewer) {
  // The names are joined by single blanks with none at either end, so an empty selection gives an
  // empty string. The order is that of selecting, not of the rows: selecting "two" and then its
  // family gives "two one plain".
  std::string out;
  GTreeSelection* s = viewer->getTreeSelection();
  for (int32 i = 0; i < s->countEntries(); ++i) {
    if (!out.empty()) out += " ";
    out += viewer->getTree()->getEntryName(s->entryAt(i));
  }
  return out;
}

// Selects the entry's row, alone or added to the selection; false when it is no row.
bool selectEntry(GTreeViewer* viewer, GTreeEntry* entry, bool exclusive) {
  // findRow works in both directions: here the entry is given and the rest of the row is filled
  // in, elsewhere the index is given and the entry comes back. An entry under a collapsed parent
  // has no row, and then nothing is selected.
  TreeRowRef row;
  row.entry = entry;
  if (!viewer->findRow(row)) return false;
  return viewer->selectRow(row, URect(), exclusive);
}

// Answers "-" instead of null when nothing has the focus, so the result can go to EXPECT_STREQ and
// the type-ahead cases can write "no focus" as an ordinary expected string.
const char* focusName(GTreeViewer* viewer) {
  return viewer->getFocusEntry() ? viewer->getTree()->getEntryName(viewer->getFocusEntry()) : "-";
}

// Runs an edit command: 2001 (check) or 2000 (run) with the action.
int32 command(GTreeViewer* viewer, const char* name, bool check) {
  // The test holds its own reference to the action for the whole call and drops it only after
  // handleMessage has answered. A test that wants to look at the action afterwards must build the
  // message itself, as the undo test does. In the checks below 1 means the command can run, 0 that
  // it has nothing to work on or is unknown, and -1 that copying or pasting is refused.
  GAction* action = new GAction("Edit", name);
  FMessage message(static_cast<int32>(check ? GViewer::kQueryCommand : GViewer::kPerformCommand));
  message.setObject("Action", action, false);
  const int32 answer = viewer->handleMessage(message);
  action->dropReference();
  return answer;
}

// An informer whose objects draw no icon (answer 2) and that offers two columns.
class ColumnsInformer : public TestInformer {
public:
  // Only the icon and column answers differ from TestInformer; the children map and the flags work
  // as in the base class, which the tests below use to give an object entry its children.
  ColumnsInformer(GTree* tree, uint32 flags) : TestInformer(tree, flags) {}
  int32 getObjectIcon(CmObject*, bool, UBitmap*& out) override {
    out = nullptr;
    return 2;
  }
  bool initColumns(CmObject*, UColumnList* list, bool) override {
    list->setFlags(UColumnList::kMovable | UColumnList::kInteractive | UColumnList::kSortable);
    list->addColumn(120, "Name");
    list->addColumn(60, "Size");
    return true;
  }
};
} // namespace

// The sample has six rows when the root shows: Root, Alpha, a1, a2, Beta, Gamma, with b1 out of
// sight under the collapsed Beta. Hiding the root moves each remaining row up by one, so Alpha
// goes from row 1 to row 0 and Gamma to row 4. Two viewers on one informer show the same tree at
// once, which proves the choice belongs to the viewer and not to the tree.
TEST_F(TreeViewer, WithTheRootHiddenTheFirstChildIsTheFirstRow) {
  SampleTree t;
  TreeCanvas shown(t.informer, 0, 200, 200, "rows_shown");
  TreeCanvas hidden(t.informer, GTreeViewerBase::kHideRoot, 200, 200, "rows_hidden");
  GTreeViewer* a = shown.viewer();
  GTreeViewer* b = hidden.viewer();
  EXPECT_EQ(a->rowOfEntry(t.alpha), 1);
  EXPECT_EQ(b->rowOfEntry(t.alpha), 0);
  EXPECT_EQ(b->rowOfEntry(t.tree->getRoot()), -1);
  EXPECT_EQ(b->rowTop(0), 6) << "at the top margin";
  EXPECT_EQ(a->countRows(), 6);
  EXPECT_EQ(b->countRows(), 5);
  URect ea, eb;
  a->computeExtent(ea);
  b->computeExtent(eb);
  // Each row is 16 high and the margins above and below take 6 each: six rows give 12 + 96 = 108,
  // five give 92.
  EXPECT_EQ(ea.getHeight(), 12 + 6 * 16);
  EXPECT_EQ(eb.getHeight(), ea.getHeight() - 16) << "one row shorter";
  TreeRowRef row;
  row.index = 4;
  ASSERT_TRUE(b->findRow(row));
  EXPECT_EQ(row.entry, t.gamma);
  // Hiding the root changes the row index but not the depth: Gamma still counts as one level below
  // the root, so indentation is the same in both viewers.
  EXPECT_EQ(row.depth, 1);
}

// The extent's width is the widest row measured name by name, whatever the names: repeated
// ones (measured once a pass), ones longer than a remembered name may be, ones that differ
// only at their end, and names outside ASCII.
TEST_F(TreeViewer, TheExtentIsTheWidestRowMeasuredNameByName) {
  const std::string longName(60, 'W');
  const std::vector<std::string> sets[] = {
      {"entry 1", "entry 2", "entry 1", "entry 1", "entry 22"},
      {"a", longName, longName + "i", "b"},
      {std::string(47, 'm'), std::string(47, 'm') + "m", std::string(46, 'm') + "i"},
      {"\xC3\x9Cnic\xC3\xB8"
       "de \xE2\x9C\x93",
       "Unicode", "\xE2\x80\x94\xE2\x80\x94"},
  };
  for (const std::vector<std::string>& set : sets) {
    // The same names are added at two depths, under "family" at depth 2 and under "deeper" at
    // depth 3. A width remembered for a name must therefore be the text alone; if the indentation
    // were kept with it, the repeated name would come out 25 too narrow or too wide at the other
    // depth.
    GTree* tree = new GTree("Root", nullptr, 0);
    auto* informer = new TestInformer(tree, 0);
    GTreeEntry* family = tree->addNamedEntry(tree->getRoot(), "family", -1);
    GTreeEntry* deeper = tree->addNamedEntry(family, "deeper", -1);
    for (const std::string& name : set) {
      tree->addNamedEntry(family, name.c_str(), -1);
      tree->addNamedEntry(deeper, name.c_str(), -1);
    }
    // Rows exist only under expanded parents, so without this the loop below would not reach the
    // names being measured.
    tree->expandAll(true);
    {
      // The canvas lives in its own block so that it and its viewer end before the informer and
      // the tree are released below. The other tests that build their own tree keep the same
      // order.
      TreeCanvas c(informer, 0, 200, 200, "extent_names");
      GTreeViewer* v = c.viewer();
      int32 widest = 0;
      for (int32 i = 0; i < v->countRows(); ++i) {
        TreeRowRef row;
        row.index = i;
        ASSERT_TRUE(v->findRow(row));
        // The expected width is rebuilt from its parts: icon cell, 25 for each level, left margin,
        // the text in the informer's font and 4 more. A name at depth 3 thus starts 75 further
        // right than one at depth 0, and a shorter name deeper down can be the widest row.
        const int32 w =
            v->iconWidth(row.entry) + row.depth * 25 + v->getLeftMargin() +
            UFont::getStringWidth(informer->getDefaultFont(), tree->getEntryName(row.entry)) + 4;
        widest = std::max(widest, w);
      }
      URect extent;
      ASSERT_TRUE(v->computeExtent(extent));
      // The second name of the set only labels a failure, so a new set needs at least two names.
      EXPECT_EQ(extent.getWidth(), widest) << set[1];
    }
    informer->dropReference();
    tree->dropReference();
  }
}

// The six sample rows need 6 * 16 + 12 = 108, less than the 200 of the clip view. updateExtent
// must then stretch the viewer to 200 rather than shrink it to its rows, or the area below the
// last row would not belong to the viewer.
TEST_F(TreeViewer, AnInformerWithoutColumnsLeavesTheViewerWithout) {
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 200, "no_columns");
  EXPECT_EQ(c.viewer()->getColumnList(), nullptr);
  URect extent;
  c.viewer()->computeExtent(extent);
  c.viewer()->updateExtent(false, false);
  EXPECT_EQ(c.viewer()->getHeight(), 200) << "at least the clip view's size";
}

// 40001 rows are more than a signed 16-bit counter can hold (32767), and 40001 * 16 + 12 = 640028
// is beyond it as a height too. A null parent adds under the root, so the root is row 0 and the
// n-th child is row n: row 39999 is the last child but one, row 40000 the last.
TEST_F(TreeViewer, RowsAreCountedInThirtyTwoBits) {
  GTree* tree = new GTree("Root", nullptr, 0);
  TestInformer* informer = new TestInformer(tree, 0);
  for (int i = 0; i < 40000; ++i) tree->addNamedEntry(nullptr, "n", -1);
  {
    TreeCanvas c(informer, 0, 200, 200, "many_rows");
    EXPECT_EQ(c.viewer()->countRows(), 40001);
    EXPECT_EQ(tree->getRoot()->getRowCount(), 40000);
    TreeRowRef row;
    row.index = 39999;
    ASSERT_TRUE(c.viewer()->findRow(row));
    EXPECT_EQ(row.entry, tree->getRoot()->lastChild()->previousSibling());
    EXPECT_EQ(c.viewer()->rowOfEntry(tree->getRoot()->lastChild()), 40000);
    EXPECT_GE(c.viewer()->getHeight(), 12 + 40001 * 16);
  }
  informer->dropReference();
  tree->dropReference();
}

// Collapsing Alpha takes the row of a1 away, and a focus on an entry without a row could not be
// drawn or moved by keys. The viewer reacts when changed() announces the collapse, not when the
// flag is set, and moves focus and selection together to the collapsed ancestor.
TEST_F(TreeViewer, CollapsingAnAncestorOfTheFocusMovesTheFocusThere) {
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 200, "collapse_focus");
  GTreeViewer* v = c.viewer();
  v->setFocusEntry(t.a1, false, false);
  EXPECT_STREQ(focusName(v), "a1");
  EXPECT_EQ(v->getOpenEntry(), t.alpha) << "the nearest ancestor that may have children";
  t.tree->setExpanded(t.alpha, false);
  t.tree->changed(1);
  EXPECT_STREQ(focusName(v), "Alpha");
  EXPECT_EQ(selected(v), "Alpha");
}

// Removing a1 also deselects a2, although a2 is still in the tree and has its row. The viewer does
// not try to keep the rest of a selection that has lost a member, and the focus ends as null
// rather than on a neighbour.
TEST_F(TreeViewer, ASelectedEntryLeavingTheTreeEmptiesTheWholeSelection) {
  SampleTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "selection_gone");
  GTreeViewer* v = c.viewer();
  v->setFocusEntry(t.a1, false, false);
  TreeRowRef row;
  row.entry = t.a2;
  ASSERT_TRUE(v->findRow(row));
  v->selectRow(row, URect(), false);
  EXPECT_EQ(selected(v), "a1 a2");
  ASSERT_TRUE(t.tree->removeEntry(t.a1));
  t.tree->changed(1);
  EXPECT_EQ(selected(v), "");
  EXPECT_EQ(v->getFocusEntry(), nullptr);
}

// The informer answers 2 with a null bitmap for entries that hold an object, which must give an
// icon cell of width 0 and not an empty one. The root holds no object, so that answer does not
// apply to it and it keeps the usual cell of 20.
TEST_F(TreeViewer, AnObjectIconAnswerOfTwoLeavesNoIconCell) {
  ModelPool pool;
  GTree* tree = new GTree("Root", nullptr, GTree::kAddsReferences);
  ColumnsInformer* informer = new ColumnsInformer(tree, 0);
  GModel* folder = pool.make("folder");
  informer->children[folder] = {pool.make("inside")};
  GTreeEntry* e = tree->addEntry(nullptr, folder, nullptr, -1);
  // Asks for the folder's children, which the informer supplies from its children map, before the
  // viewer measures the entry.
  ASSERT_TRUE(tree->hasSubEntries(e, false));
  {
    TreeCanvas c(informer, 0, 200, 200, "icon_answer");
    EXPECT_EQ(c.viewer()->iconWidth(e), 0);
    EXPECT_EQ(c.viewer()->iconWidth(tree->getRoot()), 20) << "an entry without object";
  }
  informer->dropReference();
  tree->dropReference();
}

// The sort request is stored as one signed number: the column counted from 1, negative when
// descending. Column 0 descending gives -1, column 0 ascending 1, column 1 descending -(1 + 1) =
// -2. Counting from 1 is needed because a zero could not carry a sign.
TEST_F(TreeViewer, ASortRequestOfTheHeaderStoresTheSignedColumnOnTheRoot) {
  GTree* tree = new GTree("Root", nullptr, GTree::kSortedEntries);
  ColumnsInformer* informer = new ColumnsInformer(tree, 0);
  for (const char* n : {"b", "c", "a"}) tree->addNamedEntry(nullptr, n, -1);
  {
    TreeCanvas c(informer, 0, 300, 200, "sort_request");
    UColumnList* list = c.viewer()->getColumnList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->columnAt(0)->hasFlag(UColumn::kMovable)) << "the tree column stays";
    struct Case {
      int32 column;
      bool descending;
      int32 stored;
      const char* order;
    };
    const Case cases[] = {{0, true, -1, "c b a"}, {0, false, 1, "a b c"}, {1, true, -2, "c b a"}};
    for (const Case& k : cases) {
      // Column and direction are set first and the notice is sent last, since the viewer reads
      // both from the list when the notice arrives. The root's children must be in the new order
      // right after notify, without a flush of deferred changes.
      list->setSortingColumn(k.column);
      list->setDescending(k.descending);
      list->notify(UColumnList::kLayoutChanged);
      EXPECT_EQ(tree->getRoot()->getRawSortColumn(), k.stored);
      EXPECT_EQ(names(*tree, tree->getRoot()), k.order);
    }
  }
  informer->dropReference();
  tree->dropReference();
}

// The canvas is 60 high and a row 16, so fewer than four rows fit and the six rows take more than
// one page. That is why Page Up is pressed three times from Gamma: the presses after the first row
// is reached must still be consumed and leave the focus there. Escape and Alt with Down are
// answered false so that whoever handles keys next can have them.
TEST_F(TreeViewer, KeysMoveTheFocusAndStopAtTheEnds) {
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 60, "keys");
  GTreeViewer* v = c.viewer();
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyDown)));
  EXPECT_STREQ(focusName(v), "Root") << "without a focus entry the first row";
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyEnd)));
  EXPECT_STREQ(focusName(v), "Gamma");
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyPageDown)));
  EXPECT_STREQ(focusName(v), "Gamma") << "Page Down on the last page stops at the last row";
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyPageUp)));
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyPageUp)));
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyPageUp)));
  EXPECT_STREQ(focusName(v), "Root") << "Page Up stops at the first";
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyHome)));
  EXPECT_FALSE(v->onKeyDown(key(UKeyCode::kKeyEscape))) << "outside a pop-up it goes on";
  EXPECT_FALSE(v->onKeyDown(key(UKeyCode::kKeyDown, IViewServices::kAlt)));
}

// Typing a row's first letters selects it; the search goes round the rows the viewer shows,
// so with the root hidden it never lands on the root.
TEST_F(TreeViewer, TypeAheadGoesRoundTheShownRowsOnly) {
  // The tree is shared by the cases while each makes its own viewer, so a case starts without a
  // focus entry whatever the case before did.
  SampleTree t;
  // A char may be signed, so it is widened through unsigned char; otherwise a letter above 127
  // would arrive as a negative key code.
  auto typed = [](char c) { return static_cast<int32>(static_cast<unsigned char>(c)); };
  struct Case {
    const char* name;
    uint32 flags;
    const char* from; // the focus row before the letter ("-" for none)
    char letter;
    bool consumed;
    const char* focus; // the focus row after it
  };
  // From Gamma, the last row, the search for "a" goes round to the top and meets Alpha before a1.
  // With the root hidden "r" finds no row, so the key is not consumed and the focus stays on
  // Gamma; with the root shown the same key lands on Root. Without a focus "b" finds Beta, since
  // b1 is not a row while Beta is collapsed.
  const Case cases[] = {
      {"hidden root, from the last row round to the first", GTreeViewerBase::kHideRoot, "Gamma",
       'a', true, "Alpha"},
      {"hidden root, its name is no row", GTreeViewerBase::kHideRoot, "Gamma", 'r', false, "Gamma"},
      {"hidden root, no focus yet", GTreeViewerBase::kHideRoot, "-", 'b', true, "Beta"},
      {"shown root, round to the root", 0, "Gamma", 'r', true, "Root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TreeCanvas canvas(t.informer, c.flags | GTreeViewerBase::kTypeAhead, 200, 200, "type_ahead");
    GTreeViewer* v = canvas.viewer();
    // Only "Gamma" is set up here; any other starting name but "-" would fail the assertion below
    // instead of testing the wrong start.
    if (std::string(c.from) == "Gamma") {
      TreeRowRef row;
      row.entry = t.gamma;
      v->activateRow(row, true);
    }
    ASSERT_STREQ(focusName(v), c.from);
    EXPECT_EQ(v->onKeyDown(typed(c.letter)), c.consumed);
    EXPECT_STREQ(focusName(v), c.focus);
  }
}

// Left and Right each do one of two things, depending on the entry's state. Left collapses an
// expanded entry and only the next Left goes to the parent; Right expands a collapsed one and only
// the next Right goes down to the first child. One key press never does both.
TEST_F(TreeViewer, LeftAndRightCollapseExpandAndWalk) {
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 200, "left_right");
  GTreeViewer* v = c.viewer();
  v->setFocusEntry(t.alpha, false, false);
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyLeft)));
  EXPECT_FALSE(t.alpha->isExpanded());
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyLeft)));
  EXPECT_STREQ(focusName(v), "Root") << "Left on a collapsed entry goes to its parent";
  v->setFocusEntry(t.beta, false, false);
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyRight)));
  EXPECT_TRUE(t.beta->isExpanded());
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyRight)));
  EXPECT_STREQ(focusName(v), "b1") << "Right on an expanded entry acts as Down";
}

// Beta is expanded so that there are rows further down for Page Down to reach. Shift with Down
// adds a2 to the selection that began at a1; Shift with Up goes back and takes a2 out again
// instead of adding the row above. Shift with Page Down is consumed but must leave the selection
// alone.
TEST_F(TreeViewer, ShiftWithUpAndDownGrowsAndShrinksTheSelection) {
  SampleTree t;
  t.tree->setExpanded(t.beta, true);
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "shift_keys");
  GTreeViewer* v = c.viewer();
  v->setFocusEntry(t.a1, false, false);
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyDown, IViewServices::kShift)));
  EXPECT_EQ(selected(v), "a1 a2");
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyUp, IViewServices::kShift)));
  EXPECT_EQ(selected(v), "a1");
  EXPECT_TRUE(v->onKeyDown(key(UKeyCode::kKeyPageDown, IViewServices::kShift)));
  EXPECT_EQ(selected(v), "a1") << "Shift with Page Down does not move";
}

// With Alpha in focus Select All takes Alpha's children and not Alpha itself or its siblings.
// Checking a command answers whether it can run, so Select None goes from 1 to 0 once the
// selection is empty.
TEST_F(TreeViewer, SelectAllSelectsTheFocusEntrysFamily) {
  SampleTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "select_all");
  GTreeViewer* v = c.viewer();
  v->setFocusEntry(t.alpha, false, false);
  EXPECT_EQ(command(v, "Select All", true), 1);
  EXPECT_EQ(command(v, "Select All", false), 2);
  EXPECT_EQ(selected(v), "a1 a2") << "a grouping entry's own children";
  EXPECT_EQ(command(v, "Select None", true), 1);
  EXPECT_EQ(command(v, "Select None", false), 1);
  EXPECT_EQ(selected(v), "");
  EXPECT_EQ(command(v, "Select None", true), 0);
  // With this flag selections may span parents, so Select All no longer stops at one family and
  // its count must equal the number of rows.
  t.informer->setFlag(GTreeInformer::kMixedParents, true);
  command(v, "Select All", false);
  EXPECT_EQ(v->getTreeSelection()->count(), v->countRows()) << "across parents: every row";
}

// The order of the tests decides the answer. Without the informer's flag both commands give -1;
// with it Copy gives 0 while nothing is selected, but Paste still gives -1 while no entry has the
// focus, although an object is waiting on the clipboard. The clipboard is shared by the whole
// process, so the test empties it before and after.
TEST_F(TreeViewer, CopyAndPasteAnswerByTheInformersFlagAndTheFocus) {
  ModelPool pool;
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 200, "copy_paste");
  GTreeViewer* v = c.viewer();
  TheClipboard().removeAll();
  TheClipboard().add(pool.make("pasted"));
  EXPECT_EQ(command(v, "Copy", true), -1) << "without flag 0x8";
  EXPECT_EQ(command(v, "Paste", true), -1);
  t.informer->setFlag(GTreeInformer::kCopyPaste, true);
  EXPECT_EQ(command(v, "Copy", true), 0) << "nothing selected";
  EXPECT_EQ(command(v, "Paste", true), -1) << "no focus entry, objects on the clipboard or not";
  v->setFocusEntry(t.beta, false, false);
  EXPECT_EQ(command(v, "Copy", true), 1);
  EXPECT_EQ(command(v, "Paste", true), 1);
  EXPECT_EQ(command(v, "Paste", false), 1);
  EXPECT_EQ(names(*t.tree, t.beta), "b1 pasted");
  EXPECT_EQ(command(v, "Frobnicate", true), 0);
  TheClipboard().removeAll();
}

// Before the deletion the rows are Root 0, Alpha 1, a1 2, a2 3, Beta 4, Gamma 5. The selection
// began at row 2, and once a1 and a2 are gone row 2 is Beta, which gets the focus. The focus is
// set in reaction to the tree's change, so it can be checked only after the deferred changes are
// delivered.
TEST_F(TreeViewer, DeletingTheSelectionFocusesTheRowWhereItBegan) {
  SampleTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "delete");
  GTreeViewer* v = c.viewer();
  EXPECT_EQ(command(v, "Delete", true), 0) << "nothing selected";
  v->setFocusEntry(t.a1, false, false);
  TreeRowRef row;
  row.entry = t.a2;
  ASSERT_TRUE(v->findRow(row));
  v->selectRow(row, URect(), false);
  EXPECT_EQ(command(v, "Delete", true), 1);
  EXPECT_EQ(command(v, "Delete", false), 1);
  deliverChanges();
  EXPECT_EQ(treetest::shape(*t.tree), "Alpha,Beta(b1),Gamma");
  EXPECT_STREQ(focusName(v), "Beta") << "the row index a1 had";
}

// The viewer's edits go to its action processor: each is one step to undo and redo. Under
// children the informer built the tree changes directly and nothing is kept.
TEST_F(TreeViewer, TheViewersEditsAreUndoneAndRedoneByItsProcessor) {
  // Locals go in reverse order of declaration: the pool comes first so that its models outlast the
  // tree and the viewer that refer to them.
  ModelPool pool;
  SampleTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "undo");
  GTreeViewer* v = c.viewer();
  GActionProcessor processor;
  // From here on the viewer submits its edits to this processor. The processor is declared after
  // the canvas and so ends before it, which is why the last line of the test takes it away from
  // the viewer again.
  v->setActionContext(&processor);
  // The shape before the first edit; the undo steps below must come back to exactly this text, so
  // an entry restored under the wrong parent or at the wrong place shows.
  const std::string start = treetest::shape(*t.tree);

  // Delete two selected rows: one undo brings both back in their places.
  v->setFocusEntry(t.a1, false, false);
  for (GTreeEntry* e : {t.a1, t.a2}) {
    TreeRowRef row;
    row.entry = e;
    ASSERT_TRUE(v->findRow(row));
    v->selectRow(row, URect(), false);
  }
  // The removal is submitted as the Edit command's own action.
  auto* deleteAction = new GAction("Edit", "Delete");
  // The message is built by hand because command() makes its own action and does not give it out,
  // while the test must compare the action in the undo list with the one it sent.
  FMessage deleteMessage(static_cast<int32>(GViewer::kPerformCommand));
  deleteMessage.setObject("Action", deleteAction, false);
  EXPECT_EQ(v->handleMessage(deleteMessage), 1);
  deliverChanges();
  EXPECT_EQ(treetest::shape(*t.tree), "Alpha,Beta(b1),Gamma");
  ASSERT_NE(processor.getUndoAction(), nullptr);
  EXPECT_EQ(processor.getUndoAction(), deleteAction);
  // The title comes from the kind of edit, not from the command: the action was created as
  // "Delete" and is listed as "Remove".
  EXPECT_STREQ(processor.getUndoAction()->getTitle().text(), "Remove");
  // The test's reference is dropped only after the comparisons. The undo and redo that follow rely
  // on the processor still holding the action.
  deleteAction->dropReference();
  processor.undo();
  deliverChanges();
  EXPECT_EQ(treetest::shape(*t.tree), start);
  EXPECT_EQ(v->rowOfEntry(t.a2), 3) << "the rows (root, Alpha, a1, a2) show the entries again";
  processor.redo();
  EXPECT_EQ(treetest::shape(*t.tree), "Alpha,Beta(b1),Gamma");
  // Undone once more so that the paste below starts from the full sample tree.
  processor.undo();

  // Paste (the same insert a drop from elsewhere makes).
  t.informer->setFlag(GTreeInformer::kCopyPaste, true);
  TheClipboard().removeAll();
  TheClipboard().add(pool.make("pasted"));
  v->setFocusEntry(t.beta, false, false);
  EXPECT_EQ(command(v, "Paste", false), 1);
  EXPECT_EQ(names(*t.tree, t.beta), "b1 pasted");
  EXPECT_STREQ(processor.getUndoAction()->getTitle().text(), "Insert");
  processor.undo();
  EXPECT_EQ(names(*t.tree, t.beta), "b1");
  TheClipboard().removeAll();

  // A new folder.
  v->createFolder(t.gamma->getParentEntry());
  deliverChanges();
  EXPECT_EQ(names(*t.tree, t.tree->getRoot()), "Alpha Beta Gamma New Folder");
  // Takes away any name editor on the new folder before undo removes the entry it would belong to.
  v->setEditControl(nullptr);
  EXPECT_STREQ(processor.getUndoAction()->getTitle().text(), "Create Folder");
  processor.undo();
  EXPECT_EQ(treetest::shape(*t.tree), start);

  // Children the informer built: removed directly, nothing kept.
  processor.clear();
  GModel* folder = pool.make("folder");
  GModel* child = pool.make("child");
  t.informer->children[folder] = {child};
  // The informer lists a child for this object, and expanding the entry makes the tree build it
  // and set kBuilt on the parent. The parents are expanded from the outside in, so that the built
  // child also has a row and can be selected.
  GTreeEntry* built = t.tree->addEntry(t.beta, folder, nullptr, -1);
  t.tree->setExpanded(t.beta, true);
  t.tree->setExpanded(built, true);
  deliverChanges();
  GTreeEntry* builtChild = built->firstChild();
  ASSERT_NE(builtChild, nullptr);
  ASSERT_TRUE(built->hasFlag(GTreeEntry::kBuilt));
  v->getTreeSelection()->removeAll();
  TreeRowRef row;
  row.entry = builtChild;
  ASSERT_TRUE(v->findRow(row));
  v->selectRow(row, URect(), true);
  EXPECT_EQ(command(v, "Delete", false), 1);
  EXPECT_EQ(built->countDirectChildren(), 0);
  EXPECT_EQ(processor.getUndoAction(), nullptr);
  // The processor is a local that ends before the canvas, so the viewer must not be left pointing
  // to it.
  v->setActionContext(nullptr);
}

// Tab from a cell editor: the next cell in the tree column opens the name editor on the
// cell with its left edge moved by the margin, not on the row's indented label.
TEST_F(TreeViewer, MovingTheEditCellOpensTheNameEditorOnTheCellPastTheMargin) {
  // The editor opened on a label has some offset from that label. The test measures it on a1 as
  // labelEditorLeft - label.left and expects the same offset from the cell's left edge plus the
  // margin, so the check does not depend on the editor's own border.
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 200, "edit_cell");
  GTreeViewer* v = c.viewer();
  v->setFocusEntry(t.alpha, false, false);
  // The label of a1 (one level down) for comparison: the editor opened on it.
  ASSERT_TRUE(v->editEntryName(t.a1));
  auto* onLabel = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", v->getEditControl()));
  ASSERT_NE(onLabel, nullptr);
  const int32 labelEditorLeft = onLabel->getFrame().left;
  v->setEditControl(nullptr);
  TreeRowRef row;
  row.entry = t.a1;
  ASSERT_TRUE(v->findRow(row));
  URect label;
  ASSERT_TRUE(v->getRowRect(row, label));
  const int32 cellLeft = 0; // without columns the cell spans the row
  // If the indented label happened to start where the cell does, both ways of placing the editor
  // would give the same position and the check below would prove nothing.
  ASSERT_NE(label.left, cellLeft + v->getLeftMargin()) << "the fixture tells them apart";

  v->moveEditCell(3);
  EXPECT_EQ(v->getFocusEntry(), t.a1) << "the row below";
  auto* edit = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", v->getEditControl()));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->getFrame().left, labelEditorLeft - label.left + cellLeft + v->getLeftMargin());
  v->setEditControl(nullptr);
}

// A reset carries the tag of the editor it was sent for. A reset with another tag belongs to an
// editor that is already gone: it is answered with 1 like any other, but the open editor stays.
// Only the matching tag closes it, and with "Canceled" set the entry keeps its name.
TEST_F(TreeViewer, AStaleResetOfTheNameEditorLeavesTheOpenOneAndACancelKeepsTheName) {
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 200, "rename_stale");
  GTreeViewer* v = c.viewer();
  ASSERT_TRUE(v->editEntryName(t.beta));
  auto* edit = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", v->getEditControl()));
  ASSERT_NE(edit, nullptr);
  FMessage stale("ResetEditControl");
  stale.setInt("Tag", edit->getTag() + 1);
  EXPECT_EQ(v->handleMessage(stale), 1);
  EXPECT_EQ(v->getEditControl(), edit);
  FMessage cancel("ResetEditControl");
  cancel.setInt("Tag", edit->getTag());
  cancel.setInt("Canceled", 1);
  EXPECT_EQ(v->handleMessage(cancel), 1);
  EXPECT_EQ(v->getEditControl(), nullptr);
  EXPECT_STREQ(t.tree->getEntryName(t.beta), "Beta");
}

// A viewer destroyed while its name editor holds typed text: the text is not applied and
// nothing of the going viewer is called.
TEST_F(TreeViewer, AViewerDestroyedWithItsNameEditorOpenLeavesTheName) {
  SampleTree t;
  {
    // The block ends the canvas with the editor still open and its text not committed. The tree
    // lives on outside, so the name can be read after the viewer is gone.
    TreeCanvas c(t.informer, 0, 200, 200, "rename_destroyed");
    GTreeViewer* v = c.viewer();
    ASSERT_TRUE(v->editEntryName(t.beta));
    auto* edit = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", v->getEditControl()));
    ASSERT_NE(edit, nullptr);
    edit->setText("Typed");
  }
  EXPECT_STREQ(t.tree->getEntryName(t.beta), "Beta");
}

// Renaming Alpha to Omega must also move the entry, since its place depended on the old name. The
// entry stays the same object, so t.alpha is still valid and now carries the new name.
TEST_F(TreeViewer, ACommittedNameIsSetAndResortedInASortedTree) {
  SampleTree t(GTree::kSortedEntries);
  t.tree->getRoot()->setSortColumn(1);
  t.tree->getRoot()->sortChildren(t.tree);
  TreeCanvas c(t.informer, 0, 200, 200, "rename_commit");
  GTreeViewer* v = c.viewer();
  ASSERT_TRUE(v->editEntryName(t.alpha));
  auto* edit = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", v->getEditControl()));
  ASSERT_NE(edit, nullptr);
  // The editor gets a width of at least 60 even for a short name, which leaves room to type a
  // longer one.
  EXPECT_GE(edit->getFrame().getWidth(), 60);
  // Setting the text with notice stands for the user finishing the edit: the viewer hears of it
  // through the value, and the new name and order are checked once the deferred changes are
  // through.
  edit->getValue()->setTextNotify("Omega", true);
  deliverChanges();
  EXPECT_STREQ(t.tree->getEntryName(t.alpha), "Omega");
  // Without the informer's order, the leaf first and the families by name.
  EXPECT_EQ(names(*t.tree, t.tree->getRoot()), "Gamma Beta Omega");
  v->setEditControl(nullptr);
  EXPECT_EQ(v->getEditControl(), nullptr);
}

// The entry shows the name of its object, and the informer has to agree to a rename. When it
// refuses, the commit runs through the same path as in the test above but the entry still answers
// "object".
TEST_F(TreeViewer, ARenameTheInformerRefusesLeavesTheName) {
  ModelPool pool;
  GTree* tree = new GTree("Root", nullptr, GTree::kAddsReferences);
  TestInformer* informer = new TestInformer(tree, 0);
  GTreeEntry* e = tree->addEntry(nullptr, pool.make("object"), nullptr, -1);
  {
    TreeCanvas c(informer, 0, 200, 200, "rename_refused");
    ASSERT_TRUE(c.viewer()->editEntryName(e));
    auto* edit = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", c.viewer()->getEditControl()));
    ASSERT_NE(edit, nullptr);
    edit->getValue()->setTextNotify("renamed", true);
    deliverChanges();
    EXPECT_STREQ(tree->getEntryName(e), "object");
    c.viewer()->setEditControl(nullptr);
  }
  informer->dropReference();
  tree->dropReference();
}

// A receiver of a posted message.
class Receiver : public CmObject {
public:
  // Answers each message with 1 and counts it, so the test can tell a delivered message from one
  // that was cancelled.
  int32 handleMessage(FMessage&) override {
    ++received;
    return 1;
  }
  int32 received = 0;
};

// Both messages are queued before the viewer ends and flushed after it. If the viewer left its own
// behind, flush would deliver it to a destroyed object; if it cleared the queue as a whole, the
// other receiver would count 0 instead of 1.
TEST_F(TreeViewer, AViewerThatEndsCancelsOnlyItsOwnQueuedMessages) {
  SampleTree t;
  auto* other = new Receiver;
  auto* viewer = new GTreeViewer(URect(0, 0, 100, 100), t.informer, 0);
  gMessenger->post(other, new FMessage("Someone's"));
  gMessenger->post(viewer, new FMessage("ResetEditControl"));
  viewer->dropReference();
  gMessenger->flush();
  EXPECT_EQ(other->received, 1);
  other->dropReference();
}

namespace {
// An informer that counts the selection changes its viewers report and hands out a
// stand-in for one object.
class SelectionInformer : public TestInformer {
public:
  // The counter grows once for each selectionChanged call, so the tests can tell one notice from
  // two. With replaced and standIn left null, selectionObject answers null for any object, which
  // leaves the entry's own object in use.
  SelectionInformer(GTree* tree, uint32 flags) : TestInformer(tree, flags) {}
  CmObject* selectionObject(CmObject* object) override {
    return object == replaced ? standIn : nullptr;
  }
  void selectionChanged(GTreeViewerBase*) override { ++changes; }
  CmObject* replaced = nullptr;
  CmObject* standIn = nullptr;
  int32 changes = 0;
};

// Root: "one" and "two" holding objects, "plain" holding none.
struct ObjectTree {
  // The pool is the first member and so is ready before the entries ask it for models. The entries
  // are marked as leaves, and the root is expanded so that the three have rows and can be selected
  // through the viewer.
  ObjectTree() : tree(new GTree("Root", nullptr, GTree::kAddsReferences)) {
    informer = new SelectionInformer(tree, 0);
    one = tree->addEntry(nullptr, pool.make("one"), "one", -1);
    two = tree->addEntry(nullptr, pool.make("two"), "two", -1);
    plain = tree->addNamedEntry(nullptr, "plain", -1);
    for (GTreeEntry* e : {one, two, plain}) e->setFlag(GTreeEntry::kMayHaveChildren, false);
    tree->setExpanded(tree->getRoot(), true);
  }
  ~ObjectTree() {
    // The destructor's body runs before the members are destroyed, so informer and tree are
    // released while the pool's models still exist.
    informer->dropReference();
    tree->dropReference();
  }
  // A copy would hold the same informer and tree pointers and release them a second time.
  ObjectTree(const ObjectTree&) = delete;
  ObjectTree& operator=(const ObjectTree&) = delete;
  ModelPool pool;
  GTree* tree;
  SelectionInformer* informer;
  GTreeEntry *one, *two, *plain;
};
} // namespace

// The informer's counter is followed step by step: the first add makes it 1, while a refused add,
// a failed remove and changes made with notices off leave it there. Switching notices on again
// makes it 2 whatever happened meanwhile. Membership can be asked with the entry or with its data
// object.
TEST_F(TreeViewer, TheSelectionRefusesNullAndRepeatsAndFindsEntriesByTheirObjects) {
  ObjectTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "selection_members");
  GTreeSelection* s = c.viewer()->getTreeSelection();
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->add(nullptr));
  EXPECT_TRUE(s->add(t.one));
  EXPECT_EQ(t.informer->changes, 1);
  EXPECT_FALSE(s->add(t.one)) << "already selected while notifying";
  EXPECT_EQ(s->count(), 1);
  EXPECT_EQ(t.informer->changes, 1) << "a refused add tells nobody";
  EXPECT_TRUE(s->contains(t.one));
  EXPECT_TRUE(s->contains(t.one->getDataObject())) << "by its data object";
  EXPECT_FALSE(s->contains(t.two));
  EXPECT_FALSE(s->contains(t.two->getDataObject()));
  EXPECT_FALSE(s->remove(t.two));
  EXPECT_EQ(t.informer->changes, 1);
  // Without notifying the callers have emptied the selection first: no duplicate test.
  s->setNotify(false);
  EXPECT_TRUE(s->add(t.one));
  EXPECT_EQ(s->count(), 2);
  s->removeAll();
  EXPECT_EQ(t.informer->changes, 1);
  s->setNotify(true);
  EXPECT_EQ(t.informer->changes, 2) << "switching notices on reports one change";
  s->removeAll();
  EXPECT_EQ(t.informer->changes, 2) << "emptying an empty selection tells nobody";
}

TEST_F(TreeViewer, IteratingTheSelectionHandsOutObjectsStandInsAndBareEntries) {
  ObjectTree t;
  GModel* standIn = t.pool.make("stand-in");
  t.informer->replaced = t.two->getDataObject();
  t.informer->standIn = standIn;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "selection_objects");
  GTreeSelection* s = c.viewer()->getTreeSelection();
  for (GTreeEntry* e : {t.plain, t.one, t.two}) ASSERT_TRUE(s->add(e));
  const CmObject* expected[] = {t.plain, t.one->getDataObject(), standIn};
  CmIterator* it = s->newIterator();
  ASSERT_NE(it, nullptr);
  for (const CmObject* e : expected) {
    ASSERT_FALSE(it->done());
    EXPECT_EQ(it->current(), e);
    EXPECT_EQ(it->next(), e) << "next hands out the current element, then moves";
  }
  EXPECT_TRUE(it->done());
  // last() puts the iterator on the last element, and previous() mirrors next(): it gives the
  // current element and then steps back, so current() is the object of one afterwards.
  it->last();
  EXPECT_EQ(it->previous(), standIn);
  EXPECT_EQ(it->current(), t.one->getDataObject());
  // The iterators belong to the caller, who has to delete them.
  delete it;
  EXPECT_EQ(s->at(1), t.one->getDataObject()) << "the container's own operations see the same";
  EXPECT_FALSE(s->contains(standIn)) << "membership is by entry and data object";
  // This iterator goes over the entries themselves, without turning them into objects or asking
  // the informer.
  CmIterator* entries = s->newSelectionIterator();
  ASSERT_NE(entries, nullptr);
  for (GTreeEntry* e : {t.plain, t.one, t.two}) EXPECT_EQ(entries->next(), e);
  delete entries;
  // A copy holds the same entries for the same viewer, with the same flags.
  s->setNotify(false);
  auto* copy = static_cast<GTreeSelection*>(s->clone());
  s->setNotify(true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getViewer(), c.viewer());
  EXPECT_FALSE(copy->isNotifying());
  ASSERT_EQ(copy->countEntries(), 3);
  for (int32 i = 0; i < 3; ++i) EXPECT_EQ(copy->entryAt(i), s->entryAt(i));
  copy->dropReference();
}

// The first selection gives one notice. Repeating it must give none, because the entry is already
// both the focus and the whole selection. The shortcut needs both conditions: with "two" selected
// as well, the same call still has to reduce the selection to "one".
TEST_F(TreeViewer, SelectingTheOnlySelectedFocusEntryAgainChangesNothing) {
  ObjectTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "select_again");
  GTreeViewer* v = c.viewer();
  ASSERT_TRUE(selectEntry(v, t.one, true));
  deliverChanges();
  const int32 before = t.informer->changes;
  EXPECT_EQ(before, 1);
  ASSERT_TRUE(selectEntry(v, t.one, true));
  deliverChanges();
  EXPECT_EQ(t.informer->changes, before);
  // With another entry selected as well, the focus entry is selected alone.
  ASSERT_TRUE(selectEntry(v, t.two, false));
  EXPECT_EQ(selected(v), "one two");
  ASSERT_TRUE(selectEntry(v, t.one, true));
  EXPECT_EQ(selected(v), "one");
  EXPECT_EQ(v->getFocusEntry(), t.one);
}

// Adding a row under another parent than the focus entry's replaces the selection unless
// the informer allows selections across parents.
TEST_F(TreeViewer, AnAddedRowUnderAnotherParentReplacesTheSelection) {
  // The focus is on a1 under Alpha and the added row is Gamma under the root. With one parent
  // only, the result is Gamma alone; across parents Gamma joins a1.
  struct Case {
    const char* name;
    bool acrossParents;
    const char* expected;
  };
  const Case cases[] = {{"within one parent only", false, "Gamma"},
                        {"across parents", true, "a1 Gamma"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SampleTree t;
    t.informer->setFlag(GTreeInformer::kMixedParents, k.acrossParents);
    TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "other_parent");
    GTreeViewer* v = c.viewer();
    v->setFocusEntry(t.a1, false, false);
    ASSERT_TRUE(v->setRowSelected(v->rowOfEntry(t.gamma), true));
    EXPECT_EQ(selected(v), k.expected);
    // Rows are counted from 0, so the row count itself is the first index past the end.
    EXPECT_FALSE(v->setRowSelected(v->countRows(), true)) << "no such row";
  }
}

// The construction flags choose the header and the scroll styles.
TEST_F(TreeViewer, TheTreeViewsFlagsChooseItsHeaderAndScrollStyles) {
  // The two masks are checked separately: the bits in styleOn must be set without exception, those
  // in styleOff must be clear. Bits in neither mask are left open.
  struct Case {
    const char* name;
    uint32 flags;
    bool header;
    uint32 styleOn, styleOff;
  };
  const Case cases[] = {
      {"plain", 0, false, UScrollView::kOpaqueContent,
       UScrollView::kHeader | UScrollView::kHeaderFollows | UScrollView::kInvalidateOnScroll},
      {"with header", GTreeView::kColumnHeader, true,
       UScrollView::kOpaqueContent | UScrollView::kHeader | UScrollView::kHeaderFollows,
       UScrollView::kInvalidateOnScroll},
      {"transparent", GTreeView::kTransparent, false,
       UScrollView::kOpaqueContent | UScrollView::kInvalidateOnScroll, UScrollView::kHeader},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SampleTree t;
    TreeCanvas c(t.informer, k.flags, 200, 200, "view_flags");
    GTreeView* view = c.view();
    EXPECT_EQ(view->getStyle() & k.styleOn, k.styleOn);
    EXPECT_EQ(view->getStyle() & k.styleOff, 0u);
    UColumnView* header = view->getColumnView();
    EXPECT_EQ(header != nullptr, k.header);
    EXPECT_EQ(c.viewer()->getColumnList() != nullptr, k.header) << "the informer gives none";
    if (header) {
      // A new empty list, movable and interactive, shared by the header and the viewer.
      EXPECT_EQ(header->getColumnList(), c.viewer()->getColumnList());
      EXPECT_EQ(header->getColumnList()->getCount(), 0);
      EXPECT_EQ(header->getColumnList()->getFlags(), 3);
      EXPECT_EQ(header->getHeight(), 16);
    }
    // A list given later must reach the viewer in each case, and the header as well where there is
    // one. The test drops its reference only after the last check that uses the list.
    auto* list = new UColumnList;
    list->addColumn(100, "Name");
    EXPECT_TRUE(view->setColumnList(list));
    EXPECT_EQ(c.viewer()->getColumnList(), list);
    if (header) {
      EXPECT_EQ(header->getColumnList(), list) << "the header takes it too";
    }
    EXPECT_EQ(view->getColumnView(), header) << "setting a list makes no header";
    list->dropReference();
  }
}

// Rows scrolled up lie under the header strip, the top 16 of the view, and a point there still
// falls on a row in the viewer's coordinates. The view must check the point against its content
// area first, or a click on the header would hit a hidden row or toggle its folder.
TEST_F(TreeViewer, TheTreeViewFindsEntriesAndExpandersOnlyInsideItsContent) {
  SampleTree t;
  // Folders at the end, so that scrolled down a folder's row lies under the header strip.
  for (int32 i = 0; i < 8; ++i)
    t.leaf(t.tree->addNamedEntry(t.tree->getRoot(), ("F" + std::to_string(i)).c_str(), -1), "f");
  TreeCanvas c(t.informer, GTreeView::kColumnHeader, 200, 60, "view_points");
  GTreeView* view = c.view();
  GTreeViewer* v = c.viewer();
  // Scrolled down, rows lie under the header strip too.
  view->addScrollBars(UScrollView::kVerticalBar);
  view->setVerticalPosition(1000);
  deliverChanges();
  // The last row in the view's coordinates: below the header.
  const int32 lastRow = v->countRows() - 1;
  URect last;
  TreeRowRef row;
  row.index = lastRow;
  ASSERT_TRUE(v->findRow(row));
  ASSERT_TRUE(v->getRowRect(row, last));
  UPoint inside(last.left + 2, last.top + 8);
  // A point goes from the viewer to the view in two steps, first into the client that clips the
  // viewer, then into the view. Leaving out either would lose the scroll offset or the height of
  // the header.
  v->localToParent(inside);
  view->getClient()->localToParent(inside);
  GTreeEntry* found = nullptr;
  int32 index = -1;
  ASSERT_TRUE(view->entryAt(inside, found, index));
  EXPECT_EQ(found, row.entry);
  EXPECT_EQ(index, lastRow);
  for (int32 y = 0; y < 16; ++y) {
    SCOPED_TRACE(y);
    // Same horizontal position as the row that was just found, so only the height decides. A miss
    // must also set found back to null, as it still holds the entry of the search before.
    const UPoint inHeader(inside.h, y);
    EXPECT_FALSE(view->entryAt(inHeader, found, index));
    EXPECT_EQ(found, nullptr);
  }
  // The expander of the folder row that lies under the header answers nothing there.
  UPoint under(0, 8);
  view->getClient()->parentToLocal(under);
  v->parentToLocal(under);
  TreeRowRef folder;
  ASSERT_TRUE(v->rowAtPoint(under, folder.entry, folder.index));
  ASSERT_TRUE(v->findRow(folder));
  // Only a folder has an expander to click. Without this check the refused click below could
  // simply mean that the row has none.
  ASSERT_TRUE(folder.entry->hasFlag(GTreeEntry::kMayHaveChildren));
  const URect box = v->expanderRect(folder);
  // The point is the middle of the expander across and the header's height down, built in the
  // viewer's coordinates and then taken back up to the view. It would toggle the folder if the
  // header did not cover it.
  UPoint onBox((box.left + box.right) / 2, under.v);
  v->localToParent(onBox);
  view->getClient()->localToParent(onBox);
  EXPECT_FALSE(view->clickExpanderAt(onBox));
  EXPECT_FALSE(folder.entry->isExpanded());
}

// Only a change of height recounts the rows: rows added behind the viewer's back show in
// the extent after a taller frame, not after a wider one.
TEST_F(TreeViewer, ATallerOrShorterTreeViewRecountsItsRowsAndAWiderOneDoesNot) {
  // Six rows give 6 * 16 + 12 = 108. The four leaves are added without announcing a change, so the
  // viewer still works with the old count until something makes it recount. The frame from 200 to
  // 250 wide leaves 108; the one from 60 to 70 high gives 10 * 16 + 12 = 172.
  SampleTree t;
  TreeCanvas c(t.informer, GTreeView::kColumnHeader, 200, 60, "view_resize");
  GTreeView* view = c.view();
  GTreeViewer* v = c.viewer();
  const int32 before = v->getHeight();
  EXPECT_EQ(before, 6 * 16 + 12);
  for (int32 i = 0; i < 4; ++i) t.leaf(t.tree->getRoot(), "more");
  ASSERT_TRUE(view->setFrame(URect(0, 0, 250, 60), false));
  EXPECT_EQ(v->getHeight(), before) << "a wider frame keeps the count";
  ASSERT_TRUE(view->setFrame(URect(0, 0, 250, 70), false));
  EXPECT_EQ(v->getHeight(), 10 * 16 + 12) << "a taller one recounts";
}

namespace {
// Two columns, made once.
class FolderColumnsInformer : public TestInformer {
public:
  FolderColumnsInformer(GTree* tree, uint32 flags) : TestInformer(tree, flags) {}
  bool initColumns(CmObject*, UColumnList* list, bool) override {
    // The list can be offered again once it is filled. Answering false then keeps it at two
    // columns; adding again would make four and break the wrapping test below, which takes column
    // 1 as the last.
    if (list->getCount() > 0) return false;
    list->addColumn(120, "Name");
    list->addColumn(60, "Size");
    return true;
  }
};
} // namespace

// Left and Right move the folder view's focus column; past either end the column wraps and
// the focus moves one row.
TEST_F(TreeViewer, LeftAndRightStepTheFolderViewsFocusColumnAndWrapToTheNextRow) {
  SampleTree t;
  // This informer works on the sample's tree beside the sample's own. It is released after the
  // canvas that uses it and before the sample, which goes last.
  auto* informer = new FolderColumnsInformer(t.tree, 0);
  {
    TreeCanvas c(informer, 0, 400, 200, "folder_keys");
    GTreeViewer* v = c.viewer();
    auto* folder = new GFolderView(URect(200, 0, 400, 200), c.view(), UScrollView::kHeader, 16);
    c.view()->getWindow()->addView(folder);
    GFolderViewer* f = folder->getFolderViewer();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(selectEntry(v, t.alpha, true));
    deliverChanges();
    ASSERT_EQ(f->countRows(), 2) << "a1 and a2";
    ASSERT_EQ(f->getColumnList()->getCount(), 2);
    EXPECT_EQ(f->getFocusEntry(), t.a1) << "the shown folder's first child";
    struct Step {
      const char* name;
      int32 code;
      int32 column;
      GTreeEntry* focus;
    };
    // The steps build on each other, starting at a1 in column 0. Right goes to column 1; Right
    // again has no column left, so it wraps to column 0 of a2; Left from there wraps back to
    // column 1 of a1; the last Left returns to the start.
    const Step steps[] = {
        {"right", UKeyCode::kKeyRight, 1, t.a1},
        {"right past the last column", UKeyCode::kKeyRight, 0, t.a2},
        {"left past the first column", UKeyCode::kKeyLeft, 1, t.a1},
        {"left", UKeyCode::kKeyLeft, 0, t.a1},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      EXPECT_TRUE(f->onKeyDown(key(s.code)));
      EXPECT_EQ(f->getEditColumn(), s.column);
      EXPECT_EQ(f->getFocusEntry(), s.focus);
    }
  }
  informer->dropReference();
}

// Select All from an entry that holds an object adds the other children of its parent, each
// once (the entry itself was listed twice).
TEST_F(TreeViewer, SelectAllFromAnObjectsEntryAddsItsFamily) {
  // "two" was selected first and keeps its place, then the rest of the family follows in tree
  // order, which gives "two one plain". The focus stays where it was, so Select All does not make
  // the view jump.
  ObjectTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "select_all_objects");
  GTreeViewer* v = c.viewer();
  ASSERT_TRUE(selectEntry(v, t.two, true));
  v->selectAll(true);
  EXPECT_EQ(selected(v), "two one plain") << "added after what was selected";
  EXPECT_EQ(v->getFocusEntry(), t.two);
}

// Objects given to the viewer become its selection: one object through the focus, several
// with the first as the focus entry, each entry once.
TEST_F(TreeViewer, SelectingObjectsMakesTheFirstTheFocus) {
  ObjectTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "select_objects");
  GTreeViewer* v = c.viewer();
  CmLinkedList one;
  one.add(t.two->getDataObject());
  v->selectObjects(one, false);
  EXPECT_EQ(selected(v), "two");
  EXPECT_EQ(v->getFocusEntry(), t.two);
  CmLinkedList several;
  // The list mixes entries and data objects: plain has no object and is named by its entry, "one"
  // is named first by its object and then by its entry. Both lead to the same entry, which must be
  // selected once.
  several.add(t.plain);
  several.add(t.one->getDataObject());
  several.add(t.one);
  v->selectObjects(several, true);
  EXPECT_EQ(selected(v), "plain one") << "an entry named by itself and its object, once";
  EXPECT_EQ(v->getFocusEntry(), t.plain);
  one.removeAll();
  several.removeAll();
}

// Selecting objects with scrolling brings their rows into view vertically only.
TEST_F(TreeViewer, SelectingObjectsWithScrollingShowsTheirRows) {
  // The 12 leaves make 18 rows, 18 * 16 + 12 = 300 high in a view of 80, so the last rows cannot
  // be seen without scrolling. The last row has index 17 and starts at 6 + 17 * 16 = 278, so the
  // visible part must reach at least 294.
  SampleTree t;
  for (int32 i = 0; i < 12; ++i) t.leaf(t.tree->getRoot(), ("z" + std::to_string(i)).c_str());
  GTreeEntry* last = t.tree->getRoot()->lastChild();
  GTreeEntry* before = last->previousSibling();
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 80, "select_objects_scroll");
  GTreeView* view = c.view();
  view->addScrollBars(UScrollView::kVerticalBar | UScrollView::kHorizontalBar);
  deliverChanges();
  // Remembered before the selection; a scroll that also moved sideways to a row's label would
  // change it.
  const int32 h = view->getHorizontalPosition();
  ASSERT_EQ(view->getVerticalPosition(), 0);
  CmLinkedList both;
  both.add(before);
  both.add(last);
  c.viewer()->selectObjects(both, true);
  deliverChanges();
  URect visible;
  ASSERT_TRUE(c.viewer()->getVisibleRect(visible));
  TreeRowRef row;
  row.entry = last;
  ASSERT_TRUE(c.viewer()->findRow(row));
  EXPECT_GT(view->getVerticalPosition(), 0);
  EXPECT_GE(visible.bottom, c.viewer()->rowTop(row.index) + 16) << "the last row shows";
  EXPECT_EQ(view->getHorizontalPosition(), h);
  both.removeAll();
}

// A folder view beside the tree view on one canvas: without columns a selected row is
// filled across the whole view and the focus entry's row framed, each row between the
// view's edges, the rows of the tree view drawn as before.
TEST_F(TreeViewer, AFolderViewOnTheCanvasFillsTheSelectedRowAndFramesTheFocusRow) {
  SampleTree t;
  {
    TreeCanvas c(t.informer, 0, 400, 120, "folder_row_look");
    auto* folder = new GFolderView(URect(200, 0, 400, 120), c.view(), 0, 0);
    c.view()->getWindow()->addView(folder);
    GFolderViewer* f = folder->getFolderViewer();
    UWindow* window = c.view()->getWindow();
    // Opening a folder in the tree viewer suspends the window's drawing for the change and
    // resumes it.
    ASSERT_TRUE(selectEntry(c.viewer(), t.alpha, true));
    deliverChanges();
    EXPECT_FALSE(window->isDrawingSuspended());
    ASSERT_EQ(f->countRows(), 2) << "a1 and a2";
    ASSERT_EQ(f->getColumnList(), nullptr);
    TreeRowRef row;
    row.entry = t.a2;
    ASSERT_TRUE(f->findRow(row));
    // a2 joins the selection; the focus stays on a1, the folder's first child.
    ASSERT_TRUE(f->selectRow(row, URect(), false));
    ASSERT_EQ(f->getFocusEntry(), t.a1);
    ASSERT_TRUE(UController::get().setFocusView(f));
    UPoint o;
    f->localToWindow(o);
    // The rows of this folder viewer start at its top edge without a margin: a1 covers y 0 to 15
    // and a2 y 16 to 31. The offsets 8 and 24 are thus the middles of the two rows, and 40 lies
    // below both.
    const int32 width = f->getWidth();
    c.paint();
    const uint32 back = rgbOf(t.informer->getBrush().getColor());
    const uint32 select = rgbOf(t.informer->getStyle().selectionColor);
    const uint32 focus = rgbOf(t.informer->getStyle().focusColor);
    // If both colours were the same, the filled row could not be told from the background.
    ASSERT_NE(select, back);
    // a2 (row 1, y 16..31): the selection colour from the view's left edge to its right.
    for (int32 x : {1, width / 2, width - 2})
      EXPECT_EQ(c.pixel(o.h + x, o.v + 24), select) << "x " << x;
    // a1 (row 0): framed in the focus colour around the whole row, unselected inside.
    EXPECT_EQ(c.pixel(o.h, o.v + 8), focus);
    EXPECT_EQ(c.pixel(o.h + width - 1, o.v + 8), focus);
    EXPECT_EQ(c.pixel(o.h + width / 2, o.v), focus);
    EXPECT_EQ(c.pixel(o.h + width / 2, o.v + 15), focus);
    EXPECT_EQ(c.pixel(o.h + width - 3, o.v + 8), back);
    // Below the rows the background.
    EXPECT_EQ(c.pixel(o.h + width / 2, o.v + 40), back);
  }
}

// A change of an entry's children redraws the viewers with the window's drawing suspended
// for the while: resumed afterwards, and left as it was when it was suspended before.
TEST_F(TreeViewer, AStructureChangeResumesTheDrawingItSuspendedOnly) {
  // The state before the refresh must come back after it. Simply resuming at the end would pass
  // the first half and fail the second, where the caller had suspended the drawing and still
  // counts on it.
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 120, "tree_structure_change");
  UWindow* window = c.view()->getWindow();
  ASSERT_FALSE(window->isDrawingSuspended());
  t.informer->refreshEntry(t.alpha, true, false);
  EXPECT_FALSE(window->isDrawingSuspended());
  window->setDrawingSuspended(true);
  t.informer->refreshEntry(t.alpha, true, false);
  EXPECT_TRUE(window->isDrawingSuspended()) << "the caller's suspension";
  window->setDrawingSuspended(false);
}

TEST_F(TreeViewer, TheFlagsWordAndTheOptionWordsSetTheOptions) {
  struct Case {
    const char* name;
    uint32 flags;
    uint32 options;
  };
  // The lowest bit is turned round: it is set in the options when the flag is absent. The header
  // bits are dropped and the rest is copied, so 0x2 | 0x10 | 0x2000 | 0x10000 is 0x12012 and
  // becomes 0x12013 with the leaves shown.
  const Case cases[] = {
      {"no flags: leaves are shown", 0, 0x1},
      {"flag 0x1 hides the leaves", 0x1, 0},
      {"the header and columns-to-end bits are not taken", 0x4 | 0x100, 0x1},
      {"other bits bit for bit", 0x2 | 0x10 | 0x2000 | 0x10000, 0x12013},
      {"type-ahead", 0x800, 0x801},
  };
  SampleTree t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* v = new GTreeViewer(URect(0, 0, 100, 100), t.informer, c.flags);
    EXPECT_EQ(v->getOptions(), c.options);
    v->dropReference();
  }
  struct Words {
    const char* text;
    uint32 flags;
    uint32 expected;
  };
  // The words are added to the flags passed in: 0x40 with the two words' 0x12 gives 0x52. Blanks
  // and commas both separate words, a word counts only as a whole, so "hiderooted" adds nothing,
  // and an empty or null text returns the flags unchanged.
  const Words words[] = {
      {"hideRoot multiSelect", 0x40, 0x52},
      {"transparent,hideLeaves,rubberSelect", 0, 0x4201},
      {"", 0x8, 0x8},
      {nullptr, 0x8, 0x8},
      {"hiderooted", 0, 0},
  };
  for (const Words& w : words) {
    SCOPED_TRACE(w.text ? w.text : "(none)");
    EXPECT_EQ(GTreeViewerBase::parseOptions(w.text, w.flags), w.expected);
  }
}

TEST_F(TreeViewer, RevealingAnEntryMakesItTheOpenFocusAndOnlySelectedEntry) {
  SampleTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "reveal");
  GTreeViewer* v = c.viewer();
  GTreeEntry* b1 = t.beta->firstChild();
  ASSERT_FALSE(t.beta->isExpanded());
  // The second argument says whether the entry opened before stays open. With false, revealing a1
  // next takes the mark from b1 and collapses Beta again, while the root, an ancestor of both,
  // stays expanded.
  EXPECT_EQ(v->revealEntry(b1, false), b1);
  EXPECT_TRUE(t.beta->isExpanded()) << "its ancestors are expanded";
  EXPECT_TRUE(b1->hasFlag(GTreeEntry::kOpen));
  EXPECT_STREQ(focusName(v), "b1");
  EXPECT_EQ(selected(v), "b1");
  EXPECT_GE(v->rowOfEntry(b1), 0);

  EXPECT_EQ(v->revealEntry(t.a1, false), t.a1);
  EXPECT_FALSE(b1->hasFlag(GTreeEntry::kOpen)) << "the old open entry loses its mark";
  EXPECT_FALSE(t.beta->isExpanded()) << "and its ancestors below the root collapse";
  EXPECT_TRUE(t.tree->getRoot()->isExpanded());
  EXPECT_EQ(selected(v), "a1");

  // A null entry opens nothing new and answers with the entry that is open already, here a1.
  EXPECT_EQ(v->revealEntry(nullptr, false), t.a1);
  EXPECT_EQ(v->revealEntry(b1, true), b1);
  EXPECT_TRUE(t.alpha->isExpanded()) << "keepOpen leaves the old one's ancestors expanded";
  EXPECT_TRUE(t.a1->hasFlag(GTreeEntry::kOpen));
}

TEST_F(TreeViewer, AFocusEntryDeepDownExpandsEveryAncestor) {
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 200, "deep_focus");
  GTreeViewer* v = c.viewer();
  // The chain of 300 levels hangs under Gamma, the last child of the root, with one child at each
  // level. The deepest entry is therefore the last row once its ancestors are expanded, and a
  // limit on the depth handled would leave some level collapsed.
  std::vector<GTreeEntry*> chain;
  GTreeEntry* parent = t.gamma;
  for (int32 i = 0; i < 300; ++i) {
    parent = t.tree->addNamedEntry(parent, "level", -1);
    chain.push_back(parent);
  }
  GTreeEntry* deepest = t.leaf(parent, "deepest");
  v->setFocusEntry(deepest, false, false);
  for (size_t i = 0; i < chain.size(); ++i) ASSERT_TRUE(chain[i]->isExpanded()) << "level " << i;
  EXPECT_TRUE(t.gamma->isExpanded());
  EXPECT_EQ(v->getOpenEntry(), parent) << "the nearest ancestor";
  EXPECT_EQ(v->rowOfEntry(deepest), v->countRows() - 1);

  // The direct parent of the deepest entry now says it may not have children, though it has one.
  // Revealing must go by the real ancestors and leave the whole chain expanded, this level
  // included.
  chain.back()->setFlag(GTreeEntry::kMayHaveChildren, false);
  v->setFocusEntry(t.a1, false, false);
  EXPECT_EQ(v->revealEntry(deepest, true), deepest);
  for (size_t i = 0; i < chain.size(); ++i) ASSERT_TRUE(chain[i]->isExpanded()) << "level " << i;
}

TEST_F(TreeViewer, TheFocusMovesToItsParentAndTogglesItsExpansion) {
  SampleTree t;
  TreeCanvas c(t.informer, 0, 200, 200, "focus_parent");
  GTreeViewer* v = c.viewer();
  v->setFocusEntry(t.a1, false, false);
  EXPECT_TRUE(v->focusParent());
  EXPECT_STREQ(focusName(v), "Alpha");
  EXPECT_EQ(selected(v), "Alpha");
  EXPECT_TRUE(v->toggleFocusExpanded());
  EXPECT_FALSE(t.alpha->isExpanded());
  EXPECT_TRUE(v->toggleFocusExpanded());
  EXPECT_TRUE(t.alpha->isExpanded());
  EXPECT_TRUE(v->focusParent());
  EXPECT_EQ(v->getFocusEntry(), t.tree->getRoot());
  EXPECT_FALSE(v->toggleFocusExpanded()) << "the root stays expanded";
  EXPECT_TRUE(t.tree->getRoot()->isExpanded());

  // Expansion is kept in the entries and shared by the viewers, so this second viewer on the same
  // tree sees Alpha expanded. With kExpandAll it must refuse to toggle, and Alpha is unchanged for
  // both.
  auto* all = new GTreeViewer(URect(0, 0, 100, 100), t.informer, GTreeViewerBase::kExpandAll);
  all->setFocusEntry(t.alpha, false, false);
  EXPECT_FALSE(all->toggleFocusExpanded()) << "everything stays expanded";
  EXPECT_TRUE(t.alpha->isExpanded());
  all->dropReference();
  v->setFocusEntry(nullptr, false, false);
  EXPECT_FALSE(v->focusParent()) << "without a focus entry";
}

namespace {
// The data pointer has to be the tree, as the entry's name is asked from it; selectMatching passes
// its second argument through to here. A missing name does not match, and neither does an empty
// one, whose first character is the terminator.
bool nameStartsWithB(GTreeEntry* entry, void* data) {
  const char* name = static_cast<GTree*>(data)->getEntryName(entry);
  return name && (name[0] == 'b' || name[0] == 'B');
}
bool noEntryMatches(GTreeEntry*, void*) { return false; }
} // namespace

TEST_F(TreeViewer, SelectingMatchingEntriesCollapsesTheRestAndShowsTheFound) {
  SampleTree t;
  TreeCanvas c(t.informer, GTreeViewerBase::kMultiSelect, 200, 200, "select_matching");
  GTreeViewer* v = c.viewer();
  GTreeEntry* b1 = t.beta->firstChild();
  v->setFocusEntry(t.a1, false, false);
  // The search must be finished before the tree is collapsed. If collapsing came first, a search
  // without result would already have closed Alpha and moved the focus away from a1.
  EXPECT_FALSE(v->selectMatching(noEntryMatches, t.tree));
  EXPECT_EQ(selected(v), "a1") << "nothing found changes nothing";
  EXPECT_TRUE(t.alpha->isExpanded());
  // Matches are found in collapsed families too: b1 is no row before the call, and Beta is
  // expanded so that it becomes one. The first match in tree order, Beta, gets the focus.
  ASSERT_TRUE(v->selectMatching(nameStartsWithB, t.tree));
  EXPECT_EQ(selected(v), "Beta b1");
  EXPECT_STREQ(focusName(v), "Beta");
  EXPECT_FALSE(t.alpha->isExpanded()) << "the tree was collapsed first";
  EXPECT_TRUE(t.beta->isExpanded()) << "the found entry's ancestors are expanded";
  EXPECT_GE(v->rowOfEntry(b1), 0);
}

TEST_F(TreeViewer, ACopyHasTheSameInformerOptionsMarginsAndSelection) {
  SampleTree t;
  auto* v = new GTreeViewer(URect(0, 0, 100, 100), t.informer,
                            GTreeViewerBase::kTypeAhead | GTreeViewerBase::kMultiSelect);
  // The margins are set to values other than the usual ones, so a copy that started from its own
  // defaults would show: its first row must start at 4, not at 6.
  v->setMargins(9, 4);
  v->setFocusEntry(t.a1, false, false);
  auto* copy = static_cast<GTreeViewer*>(v->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getInformer(), t.informer);
  EXPECT_EQ(copy->getOptions(), v->getOptions());
  EXPECT_EQ(copy->rowTop(0), 4);
  EXPECT_EQ(selected(copy), "a1");
  ASSERT_NE(copy->getKeySelector(), nullptr) << "type-ahead works in the copy too";
  // The copy needs a selector of its own; with a shared one the letters typed in one viewer would
  // mix with those of the other.
  EXPECT_NE(copy->getKeySelector(), v->getKeySelector());
  copy->dropReference();
  v->dropReference();
}
