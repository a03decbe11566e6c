// The table and the string list in a real window on the test display, with real input:
// clicks, a Shift-click range and a drag over rows, the keys Home, End and Shift with the
// arrows, and a row edited in place by typing, committed by Return and left by Escape.
#include "ControlInput.h"
#include "Gesture.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UMatrixClient.h"
#include "UScheme.h"
#include "UStringList.h"
#include "UTextEdit.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class SelectionTarget : public CmObject {
public:
  void update(CmObject*, int32) override { ++notices; }
  int32 notices = 0;
};

class MatrixInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(160, 160, 500, 460), UWindow::kResizable, "table");
  }
  void TearDown() override {
    if (list) list->setSelectionTarget(nullptr, 0);
    if (window) window->close();
    runLoopFor(30);
    UController::get().reset();
  }
  UStringList* showList(uint32 flags, int32 style, int32 rows) {
    list = new UStringList(URect(10, 10, 260, 250), flags, style, nullptr);
    for (int32 i = 0; i < rows; ++i) list->addString(("row " + std::to_string(i)).c_str());
    list->setSelectionTarget(&target, 1000);
    window->addView(list);
    window->show();
    EXPECT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
    return list;
  }
  // The screen point in the middle of a row (its text's start).
  UPoint rowPoint(int32 row) const {
    UPoint p(20, row * list->getRowHeight() + list->getRowHeight() / 2);
    list->getMatrixClient()->localToScreen(p);
    return p;
  }
  std::vector<int32> selectedRows() const {
    std::vector<int32> out;
    for (int32 r = 0; r < list->getRowCount(); ++r)
      if (list->isRowSelected(r)) out.push_back(r);
    return out;
  }
  UWindow* window = nullptr;
  UStringList* list = nullptr;
  SelectionTarget target;
};

TEST_F(MatrixInputTest, ClicksShiftRangesAndDragsSelectRows) {
  showList(UMatrixView::kSelect, 0, 10);
  UPoint p = rowPoint(1);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return selectedRows() == std::vector<int32>{1}; }));
  EXPECT_EQ(list->getSelectedRow(), 1);
  // Shift and a click on row 4: the range from the anchor.
  controltest::shiftClick(rowPoint(4));
  EXPECT_TRUE(runLoopUntil([&] { return selectedRows() == std::vector<int32>{1, 2, 3, 4}; }));
  // Shift and a click above the anchor turns the range round.
  controltest::shiftClick(rowPoint(0));
  EXPECT_TRUE(runLoopUntil([&] { return selectedRows() == std::vector<int32>{0, 1}; }));
  // A drag from row 6 to row 8 selects what it passed, and only that.
  const UPoint from = rowPoint(6), to = rowPoint(8);
  controltest::Gesture drag;
  drag.move(from.h, from.v).pause(150).press().pause(150);
  for (int32 i = 1; i <= 8; ++i) drag.move(from.h, from.v + (to.v - from.v) * i / 8).pause(40);
  drag.pause(150).release().pause(150);
  EXPECT_TRUE(controltest::play(
      drag,
      [&] {
        return selectedRows() == std::vector<int32>{6, 7, 8};
      },
      20000))
      << selectedRows().size();
  windowtest::screenshot(window, "string_list_range");
  EXPECT_GE(target.notices, 3);
}

TEST_F(MatrixInputTest, HomeEndAndShiftWithTheArrows) {
  showList(UMatrixView::kSelect, 0, 30);
  UPoint p = rowPoint(3);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return selectedRows() == std::vector<int32>{3}; }));
  struct Step {
    const char* name;
    const char* key;
    bool shift;
    std::vector<int32> selected;
    bool atTop; // the list scrolled to its top, else away from it
  };
  const Step steps[] = {
      {"shift down", "Down", true, {3, 4}, true},
      {"shift down again", "Down", true, {3, 4, 5}, true},
      {"shift up shrinks", "Up", true, {3, 4}, true},
      {"end", "End", false, {29}, false},
      {"home", "Home", false, {0}, true},
      {"shift end: all from the anchor", "End", true, {}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.shift)
      controltest::pressShifted(s.key);
    else
      windowtest::pressKey(s.key);
    if (s.selected.empty()) {
      EXPECT_TRUE(runLoopUntil([&] { return selectedRows().size() == 30u; }));
    } else {
      EXPECT_TRUE(runLoopUntil([&] { return selectedRows() == s.selected; }));
    }
    // End scrolls the last row into view, Home the first (the old check, made after the
    // last End, passed only while the table could not scroll at all).
    EXPECT_EQ(list->getVerticalPosition() == 0, s.atTop) << list->getVerticalPosition();
  }
}

// A row edited in place: a click opens the editor over it (single-click style), the typed
// text replaces the row's with Return and the target hears of it; Escape leaves the row as
// it was.
TEST_F(MatrixInputTest, AnEditInPlaceIsCommittedByReturnAndLeftByEscape) {
  showList(UMatrixView::kSelect | UMatrixView::kExclusive, UStringList::kEditOnClick, 5);
  struct Case {
    const char* name;
    const char* key;
    const char* text;
  };
  const Case cases[] = {{"Return commits", "Return", "row 2xy"},
                        {"Escape leaves", "Escape", "row 2xy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UPoint p = rowPoint(2);
    windowtest::click(p.h, p.v);
    UTextEdit* editor = nullptr;
    ASSERT_TRUE(runLoopUntil([&] {
      editor = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", list->getEditView()));
      return editor && UController::get().getFocusView() == editor;
    }));
    EXPECT_EQ(list->getSelectedRow(), 2);
    const int32 before = target.notices;
    windowtest::pressKey("End");
    windowtest::typeKey(c.key[0] == 'R' ? 'x' : 'q');
    windowtest::typeKey(c.key[0] == 'R' ? 'y' : 'q');
    runLoopFor(100);
    windowtest::screenshot(
        window, std::string("string_list_edit_") + (c.key[0] == 'R' ? "typing" : "escape"));
    windowtest::pressKey(c.key);
    EXPECT_TRUE(runLoopUntil([&] { return list->getEditView() == nullptr; }));
    EXPECT_STREQ(list->getString(2).text(), c.text);
    if (c.key[0] == 'R') {
      EXPECT_GT(target.notices, before) << "the target hears of the edit";
    }
    runLoopFor(600); // the next click is no double click
  }
}
} // namespace
