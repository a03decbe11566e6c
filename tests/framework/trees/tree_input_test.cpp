// A tree view in a document window on the test display with real input (xdotool
// natively, SendInput under Wine): expanding and collapsing by the expander box and by the
// arrow keys, selecting ranges with Shift and single rows with Ctrl, renaming in place,
// dragging a row into another family, and resizing, moving and sorting by columns in the
// header. Each state is saved under QXM_SCREENSHOTS.
#include "ControlInput.h"
#include "DrawTestSupport.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GFolderView.h"
#include "GFolderViewer.h"
#include "Gesture.h"
#include "GTreeInformer.h"
#include "GTreeSelection.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "GTreeViewPopupSelector.h"
#include "TimerSteps.h"
#include "TreeTestSupport.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include "UController.h"
#include "UCursor.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "ShellInput.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using controltest::Gesture;
using controltest::Key;
using treetest::names;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// Named entries with three columns: the tree, the length of the name, and a kind.
class ColumnsInformer : public treetest::TestInformer {
public:
  ColumnsInformer(GTree* tree, uint32 flags) : TestInformer(tree, flags) {}
  bool initColumns(CmObject*, UColumnList* list, bool) override {
    // A folder view asks again for the list it keeps: its columns are there already.
    if (list->getCount() > 0) return false;
    list->setFlags(UColumnList::kMovable | UColumnList::kInteractive | UColumnList::kSortable);
    list->addColumn(150, "Name", 40);
    list->addColumn(70, "Length", 30);
    list->addColumn(80, "Kind", 30);
    return true;
  }
  bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                int32) override {
    if (entry == watched) ++watchedDraws;
    const char* name = getTree()->getEntryName(entry);
    const std::string text = column == 1 ? std::to_string(name ? std::string(name).size() : 0)
                                         : (entry->hasChildren() ? "folder" : "item");
    port.setFont(getDefaultFont());
    URect r = cell;
    r.left += 4;
    port.drawStringInRect(text.c_str(), r, 1, 3);
    return true;
  }
  // The cells drawn for one entry, counted.
  GTreeEntry* watched = nullptr;
  int watchedDraws = 0;
};

class TreeInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    UController::get().setDragDelay(0);
    tree = new GTree("Documents", nullptr, 0);
    informer = new ColumnsInformer(tree, 0);
    GTreeEntry* root = tree->getRoot();
    letters = tree->addNamedEntry(root, "Letters", -1);
    a = leaf(letters, "a");
    b = leaf(letters, "b");
    c = leaf(letters, "c");
    pictures = tree->addNamedEntry(root, "Pictures", -1);
    leaf(pictures, "p1");
    leaf(pictures, "p2");
    notes = leaf(root, "Notes");
    tree->setExpanded(letters, true);
    window = new UDocWindow(URect(100, 100, 480, 420), UWindow::kResizable, "tree");
    const uint32 flags = GTreeView::kColumnHeader | GTreeViewerBase::kMultiSelect |
                         GTreeViewerBase::kColumnSeparators;
    view = new GTreeView(URect(10, 10, 370, 300), informer, flags,
                         UScrollView::kHorizontalBar | UScrollView::kVerticalBar, 16);
    window->addView(view);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
    windowtest::activate(window);
    runLoopFor(100);
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    runLoopFor(50);
    UController::get().reset();
    // The standard cursors the header showed.
    UCursor::releaseCache();
    informer->dropReference();
    tree->dropReference();
  }
  GTreeEntry* leaf(GTreeEntry* parent, const char* name) {
    GTreeEntry* e = tree->addNamedEntry(parent, name, -1);
    e->setFlag(GTreeEntry::kMayHaveChildren, false);
    return e;
  }
  GTreeViewer* viewer() const { return view->getViewer(); }
  // A point of an entry's row on the screen: its label's middle, or (dx) right of its left.
  UPoint onLabel(GTreeEntry* entry, int32 dx = -1) {
    TreeRowRef row;
    row.entry = entry;
    EXPECT_TRUE(viewer()->findRow(row));
    URect r;
    viewer()->getRowRect(row, r);
    UPoint p(dx < 0 ? (r.left + viewer()->iconWidth(entry) + r.right) / 2 : r.left + dx, r.top + 8);
    viewer()->localToScreen(p);
    return p;
  }
  UPoint onExpander(GTreeEntry* entry) {
    TreeRowRef row;
    row.entry = entry;
    EXPECT_TRUE(viewer()->findRow(row));
    const URect box = viewer()->expanderRect(row);
    UPoint p((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    viewer()->localToScreen(p);
    return p;
  }
  UPoint onHeader(int32 x) {
    UPoint p(x, 8);
    view->getColumnView()->localToScreen(p);
    return p;
  }
  std::string selection() {
    std::string out;
    GTreeSelection* s = viewer()->getTreeSelection();
    for (int32 i = 0; i < s->countEntries(); ++i)
      out += (out.empty() ? "" : " ") + std::string(tree->getEntryName(s->entryAt(i)));
    return out;
  }
  void clickAt(const UPoint& p) { windowtest::click(p.h, p.v); }

  GTree* tree = nullptr;
  ColumnsInformer* informer = nullptr;
  GTreeEntry *letters, *a, *b, *c, *pictures, *notes;
  UDocWindow* window = nullptr;
  GTreeView* view = nullptr;
};

TEST_F(TreeInputTest, TheExpanderBoxAndTheArrowKeysExpandAndCollapse) {
  windowtest::screenshot(window, "tree_input_start");
  EXPECT_EQ(viewer()->countRows(), 7);
  clickAt(onExpander(pictures));
  ASSERT_TRUE(runLoopUntil([&] { return pictures->isExpanded(); }));
  EXPECT_EQ(viewer()->countRows(), 9);
  runLoopFor(100);
  windowtest::screenshot(window, "tree_input_expanded");
  clickAt(onExpander(pictures));
  ASSERT_TRUE(runLoopUntil([&] { return !pictures->isExpanded(); }));
  clickAt(onLabel(letters));
  ASSERT_TRUE(runLoopUntil([&] { return viewer()->getFocusEntry() == letters; }));
  windowtest::pressKey("Left");
  ASSERT_TRUE(runLoopUntil([&] { return !letters->isExpanded(); }));
  EXPECT_EQ(viewer()->countRows(), 4);
  windowtest::pressKey("Right");
  ASSERT_TRUE(runLoopUntil([&] { return letters->isExpanded(); }));
  windowtest::pressKey("Down");
  ASSERT_TRUE(runLoopUntil([&] { return viewer()->getFocusEntry() == a; }));
  EXPECT_EQ(selection(), "a");
}

// A double click on the focus row's "Kind" cell: with row clicks it counts as one in the
// tree column and folds the row; without them it does not.
TEST_F(TreeInputTest, WithRowClicksADoubleClickInAnotherColumnFoldsTheFocusRow) {
  clickAt(onLabel(pictures));
  ASSERT_TRUE(runLoopUntil([&] { return viewer()->getFocusEntry() == pictures; }));
  runLoopFor(600); // past the double-click time
  int32 left = 0, right = 0;
  ASSERT_TRUE(viewer()->getColumnList()->getColumnBounds(2, left, right));
  TreeRowRef row;
  row.entry = pictures;
  ASSERT_TRUE(viewer()->findRow(row));
  URect r;
  ASSERT_TRUE(viewer()->getRowRect(row, r));
  UPoint inKind(left + 10, r.top + 8);
  viewer()->localToScreen(inKind);
  struct Case {
    bool rowClicks;
    bool expanded;
  } const cases[] = {{false, false}, {true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rowClicks ? "row clicks" : "cell clicks");
    viewer()->setOption(GTreeViewerBase::kRowClicks, k.rowClicks);
    ASSERT_FALSE(pictures->isExpanded());
    shelltest::doubleClick(inKind.h, inKind.v);
    runLoopUntil([&] { return pictures->isExpanded(); }, 1500);
    EXPECT_EQ(pictures->isExpanded(), k.expanded);
    EXPECT_EQ(viewer()->getFocusEntry(), pictures);
    runLoopFor(600);
  }
}

TEST_F(TreeInputTest, ShiftSelectsARangeAndCtrlTogglesOneRow) {
  clickAt(onLabel(a));
  ASSERT_TRUE(runLoopUntil([&] { return selection() == "a"; }));
  runLoopFor(600);
  controltest::shiftClick(onLabel(c));
  ASSERT_TRUE(runLoopUntil([&] { return viewer()->getTreeSelection()->count() == 3; }))
      << selection();
  EXPECT_EQ(selection(), "a b c");
  runLoopFor(600);
  windowtest::screenshot(window, "tree_input_range");
  Gesture toggle;
  const UPoint pb = onLabel(b);
  toggle.move(pb.h, pb.v)
      .pause(100)
      .keyDown(Key::Ctrl)
      .pause(100)
      .press()
      .pause(80)
      .release()
      .pause(100)
      .keyUp(Key::Ctrl);
  ASSERT_TRUE(controltest::play(toggle, [&] { return viewer()->getTreeSelection()->count() == 2; }))
      << selection();
  EXPECT_EQ(selection(), "a c");
  windowtest::screenshot(window, "tree_input_selection");
}

// A Shift-drag from c back up to the anchor a: c, which the drag selected, leaves the range
// and is deselected; b, selected before the drag began, stays.
TEST_F(TreeInputTest, AShiftDragBackOverItsStartKeepsOnlyTheRowsSelectedBefore) {
  clickAt(onLabel(a));
  ASSERT_TRUE(runLoopUntil([&] { return selection() == "a"; }));
  runLoopFor(600);
  Gesture add;
  const UPoint pb = onLabel(b);
  add.move(pb.h, pb.v).pause(100).keyDown(Key::Ctrl).pause(100).press().pause(80).release();
  add.pause(100).keyUp(Key::Ctrl);
  ASSERT_TRUE(controltest::play(add, [&] { return selection() == "a b"; })) << selection();
  runLoopFor(600);
  Gesture back;
  const UPoint pc = onLabel(c), pa = onLabel(a);
  back.move(pc.h, pc.v).pause(100).keyDown(Key::Shift).pause(100).press().pause(150);
  back.keyUp(Key::Shift).pause(100);
  for (int i = 1; i <= 8; ++i) back.move(pc.h, pc.v + (pa.v - pc.v) * i / 8).pause(40);
  back.pause(150).release();
  ASSERT_TRUE(controltest::play(back, [&] { return viewer()->getTreeSelection()->count() == 2; }))
      << selection();
  EXPECT_EQ(selection(), "a b");
  EXPECT_FALSE(viewer()->getTreeSelection()->containsEntry(c));
}

// A Shift-drag along the focus row of a folder view moves its focus column with the pointer
// and draws the row again each time the column changes, though its selection stays.
TEST_F(TreeInputTest, AShiftDragAlongTheFocusRowRedrawsItWithTheNewFocusColumn) {
  auto* second = new UDocWindow(URect(520, 100, 900, 320), UWindow::kResizable, "folder");
  auto* folder = new GFolderView(URect(0, 0, 360, 200), view, UScrollView::kHeader, 16);
  second->addView(folder);
  clickAt(onLabel(letters));
  ASSERT_TRUE(runLoopUntil([&] { return selection() == "Letters"; }));
  second->show();
  ASSERT_TRUE(runLoopUntil([&] { return (second->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(second);
  GFolderViewer* f = folder->getFolderViewer();
  ASSERT_EQ(f->countRows(), 3) << "a, b and c";
  TreeRowRef row;
  row.entry = b;
  ASSERT_TRUE(f->findRow(row));
  URect r;
  ASSERT_TRUE(f->getRowRect(row, r));
  auto onCell = [&](int32 x) {
    UPoint p(x, r.top + 8);
    f->localToScreen(p);
    return p;
  };
  // The columns: Name 0 to 149, Length 150 to 219, Kind 220 to 299.
  clickAt(onCell(r.left + f->iconWidth(b) + 4));
  ASSERT_TRUE(runLoopUntil([&] { return f->getFocusEntry() == b; }));
  runLoopFor(600);
  const int32 columnAtStart = f->getEditColumn();
  informer->watched = b;
  informer->watchedDraws = 0;
  Gesture along;
  const UPoint start = onCell(40);
  along.move(start.h, start.v).pause(100).keyDown(Key::Shift).pause(100).press().pause(150);
  along.keyUp(Key::Shift).pause(100);
  // Into the Length column, rest there, then into the Kind column, rest, and let go.
  along.move(onCell(180).h, start.v).pause(300);
  along.move(onCell(260).h, start.v).pause(300).release().pause(150);
  ASSERT_TRUE(controltest::play(along, [&] { return f->getEditColumn() == 2; }))
      << f->getEditColumn();
  runLoopFor(200);
  EXPECT_NE(columnAtStart, 2);
  EXPECT_EQ(f->getTreeSelection()->countEntries(), 1);
  EXPECT_EQ(f->getFocusEntry(), b);
  EXPECT_GE(informer->watchedDraws, 2)
      << informer->watchedDraws << " b's row drawn again for each new focus column";
  informer->watched = nullptr;
  windowtest::screenshot(second, "tree_input_folder_focus_column");
  second->close();
  runLoopFor(50);
}

TEST_F(TreeInputTest, AClickOnTheSelectedNameRenamesItInPlace) {
  clickAt(onLabel(notes));
  ASSERT_TRUE(runLoopUntil([&] { return selection() == "Notes"; }));
  runLoopFor(800);
  clickAt(onLabel(notes));
  ASSERT_TRUE(runLoopUntil([&] { return viewer()->getEditControl() != nullptr; }));
  runLoopFor(300);
  windowtest::screenshot(window, "tree_input_editor");
  for (char k : std::string("memo")) windowtest::typeKey(k);
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return viewer()->getEditControl() == nullptr; }));
  EXPECT_STREQ(tree->getEntryName(notes), "memo");
  runLoopFor(100);
  windowtest::screenshot(window, "tree_input_renamed");
}

TEST_F(TreeInputTest, ARowDraggedOntoAnotherFamilyMovesThereUndoably) {
  GActionProcessor processor;
  viewer()->setActionContext(&processor);
  const UPoint from = onLabel(b);
  const UPoint to = onLabel(pictures);
  Gesture drag;
  drag.move(from.h, from.v).pause(150).press().pause(150);
  for (int i = 1; i <= 10; ++i)
    drag.move(from.h + (to.h - from.h) * i / 10, from.v + (to.v - from.v) * i / 10).pause(40);
  drag.pause(150).release().pause(150);
  ASSERT_TRUE(controltest::play(
      drag, [&] { return b->getParentEntry() == pictures; }, 20000))
      << names(*tree, letters);
  EXPECT_EQ(names(*tree, letters), "a c");
  EXPECT_EQ(names(*tree, pictures), "p1 p2 b");
  runLoopFor(100);
  windowtest::screenshot(window, "tree_input_dragged");
  // The move is one step of the viewer's processor: undo puts b back between a and c.
  ASSERT_NE(processor.getUndoAction(), nullptr);
  EXPECT_STREQ(processor.getUndoAction()->getTitle().text(), "Move");
  processor.undo();
  runLoopFor(100);
  EXPECT_EQ(names(*tree, letters), "a b c");
  EXPECT_EQ(names(*tree, pictures), "p1 p2");
  EXPECT_GE(viewer()->rowOfEntry(b), 0) << "the viewer shows b again";
  processor.redo();
  runLoopFor(100);
  EXPECT_EQ(names(*tree, pictures), "p1 p2 b");
  viewer()->setActionContext(nullptr);
}

// The drag of a row carries an image of it: its top-left corner at the mouse, the row's
// label as it shows selected, translucent over what lies under it where the system shows
// drag images, and gone after the drop.
TEST_F(TreeInputTest, TheDraggedRowsImageFollowsTheMouseAndGoesWithTheDrop) {
  TreeRowRef row;
  row.entry = a;
  ASSERT_TRUE(viewer()->findRow(row));
  URect label;
  ASSERT_TRUE(viewer()->getRowRect(row, label));
  const int32 icon = viewer()->iconWidth(a);
  const uint32 ref = informer->getStyle().selectionColor.getColorRef();
  const uint32 selection = ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
  const UPoint from = onLabel(a);
  const UPoint to = onLabel(pictures);
  // At rest below the rows, where nothing else changes during the drag.
  UPoint rest(60, 200);
  ASSERT_GT(viewer()->getHeight(), rest.v + label.getHeight() + 10);
  viewer()->localToScreen(rest);
  struct Probe {
    const char* what;
    int32 dx, dy; // from the mouse
    bool inside;  // the image's fill there, else beside the image
  };
  const Probe probes[] = {{"the row's selected fill", icon + 1, 1, true},
                          {"its fill's lower end", icon + 1, label.getHeight() - 1, true},
                          {"beside the image", label.getWidth() + 6, 4, false}};
  std::vector<uint32> before, seen;
  for (const Probe& p : probes)
    before.push_back(windowtest::screenPixel(rest.h + p.dx, rest.v + p.dy));
  const bool shows = controltest::dragsShowTheirImage();
  Gesture drag;
  drag.move(from.h, from.v).pause(150).press().pause(150);
  for (int i = 1; i <= 8; ++i)
    drag.move(from.h + (rest.h - from.h) * i / 8, from.v + (rest.v - from.v) * i / 8).pause(40);
  drag.pause(150).run([&] {
    // With the button held at rest: once the drag has begun (where the image shows, once it
    // shows), the pixels; the release cannot come before the drag on a busy machine. 10 s
    // at most, only a guard against hangs.
    for (int waited = 0; waited < 10000; waited += 10) {
      if (shows ? windowtest::screenPixel(rest.h + probes[0].dx, rest.v + probes[0].dy) != before[0]
                : controltest::systemDragBegun(window->getNativeHandle()))
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const Probe& p : probes)
      seen.push_back(windowtest::screenPixel(rest.h + p.dx, rest.v + p.dy));
    windowtest::screenshotScreen(URect(rest.h - 60, rest.v - 40, rest.h + 100, rest.v + 40),
                                 "tree_input_image_dragged");
  });
  for (int i = 1; i <= 6; ++i)
    drag.move(rest.h + (to.h - rest.h) * i / 6, rest.v + (to.v - rest.v) * i / 6).pause(40);
  drag.pause(150).release().pause(150);
  ASSERT_TRUE(controltest::play(
      drag, [&] { return a->getParentEntry() == pictures; }, 20000))
      << names(*tree, letters);
  ASSERT_EQ(seen.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(probes[i].what);
    EXPECT_EQ(seen[i], shows && probes[i].inside
                           ? controltest::translucentOver(selection, before[i])
                           : before[i]);
    EXPECT_EQ(windowtest::screenPixel(rest.h + probes[i].dx, rest.v + probes[i].dy), before[i])
        << "after the drop";
  }
  windowtest::screenshot(window, "tree_input_image_dropped");
}

TEST_F(TreeInputTest, TheHeaderResizesMovesAndSortsColumns) {
  UColumnList* list = viewer()->getColumnList();
  ASSERT_NE(list, nullptr);
  // The right edge of "Name" dragged 40 pixels right.
  Gesture widen;
  const UPoint edge = onHeader(150);
  widen.move(edge.h - 1, edge.v).pause(150).press().pause(100);
  for (int i = 1; i <= 8; ++i) widen.move(edge.h - 1 + 5 * i, edge.v).pause(40);
  widen.pause(100).release();
  ASSERT_TRUE(controltest::play(widen, [&] { return list->findColumn(0)->getWidth() == 190; }))
      << list->findColumn(0)->getWidth();
  windowtest::screenshot(window, "tree_input_resized");
  // "Kind" (190 + 70 .. + 80) dragged 80 pixels left, past the left edge of "Length".
  Gesture move;
  const UPoint kind = onHeader(190 + 70 + 40);
  move.move(kind.h, kind.v).pause(150).press().pause(100);
  for (int i = 1; i <= 10; ++i) move.move(kind.h - 8 * i, kind.v).pause(40);
  move.pause(100).release();
  ASSERT_TRUE(controltest::play(move, [&] { return list->columnAt(1)->getNumber() == 2; }));
  EXPECT_EQ(list->columnAt(2)->getNumber(), 1);
  runLoopFor(600);
  // A click on "Length" (now the last column) sorts by it.
  clickAt(onHeader(190 + 80 + 30));
  ASSERT_TRUE(runLoopUntil([&] { return list->getSortingColumn() == 1; }));
  EXPECT_EQ(tree->getRoot()->getRawSortColumn(), 2);
  runLoopFor(100);
  windowtest::screenshot(window, "tree_input_columns");
}
// A column widened by a drag in a header on a canvas window (no native window, so no system
// paint ends a suspension): each step suspends the window's drawing for the change and
// resumes it, the window drawable again when the drag ends.
TEST_F(TreeInputTest, AColumnDragLeavesTheWindowDrawable) {
  // A plain window under the header's place takes the real press, so that the system
  // reports the button held; the header on the canvas tracks the mouse over it.
  auto* under = new UDocWindow(URect(560, 460, 960, 620), 0, "under");
  under->show();
  ASSERT_TRUE(runLoopUntil([&] { return (under->getStateFlags() & UWindow::kPainted) != 0; }));
  TestCanvas canvas(300, 60, "header_drag");
  auto* offscreen = new UWindow(URect(600, 500, 900, 560), "header");
  offscreen->setDrawDevice(&canvas.device());
  offscreen->show();
  UColumnList list(UColumnList::kInteractive);
  list.addColumn(100, "Name");
  list.addColumn(80, "Size");
  auto* header = new UColumnView(URect(0, 0, 300, 16), &list, nullptr);
  offscreen->addView(header);
  ASSERT_FALSE(offscreen->isDrawingSuspended());
  header->onMouseMove(UPoint(99, 8));
  ASSERT_NE(header->getResizeColumn(), nullptr);
  const UPoint edge = controltest::screenOf(header, 99, 8);
  std::atomic<bool> pressed{false}, tracking{false};
  Gesture widen;
  widen.move(edge.h, edge.v).pause(100).press().pause(100).run([&] { pressed = true; });
  widen.waitFor(tracking);
  for (int i = 1; i <= 6; ++i) widen.move(edge.h + 5 * i, edge.v).pause(40);
  widen.pause(100).release().pause(100);
  widen.start();
  // The press reaches the program through its event loop.
  ASSERT_TRUE(runLoopUntil([&] { return pressed.load(); }));
  runLoopFor(100);
  tracking = true;
  header->onMouseDown(UPoint(99, 8));
  ASSERT_TRUE(runLoopUntil([&] { return widen.finished(); }));
  EXPECT_GT(list.findColumn(0)->getWidth(), 100);
  EXPECT_FALSE(offscreen->isDrawingSuspended());
  offscreen->setDrawDevice(nullptr);
  offscreen->dropReference();
  canvas.finish();
  under->close();
  runLoopFor(50);
}

TEST_F(TreeInputTest, APopupOfATreeViewChoosesTheRowClickedAndExpandsByItsBox) {
  auto* content = new GTreeView(URect(0, 0, 220, 150), informer, 0, 0, 16);
  GTreeViewPopupSelector selector(content);
  GTreeViewer* popupViewer = content->getViewer();
  // Pictures' expander first (the pop-up stays), then b's row (the pop-up ends with it).
  auto pointOf = [&](GTreeEntry* entry, bool expander) {
    TreeRowRef row;
    row.entry = entry;
    EXPECT_TRUE(popupViewer->findRow(row));
    URect r;
    if (expander)
      r = popupViewer->expanderRect(row);
    else
      popupViewer->getRowRect(row, r);
    UPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    popupViewer->localToScreen(p);
    return p;
  };
  TimerSteps steps({[&] { return UPopupSelector::isOpen() && content->getWindow() != nullptr; },
                    [&] {
                      const UPoint p = pointOf(pictures, true);
                      windowtest::click(p.h, p.v);
                      return true;
                    },
                    [&] { return pictures->isExpanded(); },
                    [&] {
                      windowtest::screenshot(content->getWindow(), "tree_popup");
                      const UPoint p = pointOf(b, false);
                      windowtest::click(p.h, p.v);
                      return true;
                    }});
  steps.start();
  int32 row = -1, column = -1;
  const bool chosen = selector.popup(UPoint(200, 200), row, column, 0);
  steps.stop();
  EXPECT_TRUE(steps.finished());
  EXPECT_TRUE(chosen);
  EXPECT_EQ(row, 3) << "b's row";
  EXPECT_EQ(column, 0);
  EXPECT_EQ(popupViewer->getFocusEntry(), b);
  runLoopFor(50);
  content->dropReference();
}
} // namespace
