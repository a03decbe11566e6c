// Pop-up selectors on the test display with real input: a list of rows shown in a pop-up
// window, pointed at and chosen with a click, cancelled with Escape; a second pop-up while
// one is open; a pop-up asked for at the screen's right edge; and the grid pop-up of a
// grid option control, chosen by releasing the button over a cell; the colour-set popup's
// strip of cells, opened by a click and chosen with a click.
#include "DialogDriver.h"
#include "FMessage.h"
#include "Gesture.h"
#include "UColorSet.h"
#include "UColorSetPopup.h"
#include "UControl.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UPopupSelector.h"
#include "UPopupWindowControl.h"
#include "UScheme.h"
#include "UScrollView.h"
#include "USubRectView.h"
#include "UTimer.h"
#include "UWindowShape.h"
#include "ValueTestSupport.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using controltest::Gesture;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// Runs the steps one after the other from a timer (each returns true when done).
using Steps = controltest::DialogDriver;

constexpr int32 kRowHeight = 20;

// Five rows of 20 pixels; the highlighted row is drawn dark.
class RowsView : public UView {
public:
  RowsView() { setFrame(URect(0, 0, 80, 5 * kRowHeight), false); }
  bool draw(const URect&) override {
    UDrawPort port(this);
    for (int32 row = 0; row < 5; ++row) {
      port.setBrushColor(row == highlighted ? 0 : 1);
      port.fillRect(URect(0, row * kRowHeight, 80, (row + 1) * kRowHeight));
    }
    return true;
  }
  int32 highlighted = -1;
};

class RowsSelector : public UPopupSelector {
public:
  explicit RowsSelector(RowsView* view) : UPopupSelector(view), rows_(view) {}
  bool findItemAt(const UPoint& p, int32& row, int32& column) override {
    row = p.v / kRowHeight;
    column = 0;
    return row >= 0 && row < 5;
  }
  void setHighlight(int32 row, int32, bool on) override {
    log.push_back((on ? "on " : "off ") + std::to_string(row));
    rows_->highlighted = on ? row : -1;
    rows_->invalidate();
  }
  bool getSelected(int32& row, int32& column) override {
    row = rows_->highlighted;
    column = row >= 0 ? 0 : -1;
    return row >= 0;
  }
  std::vector<std::string> log;

private:
  RowsView* rows_;
};

// The rows with an outline: the pop-up without the rectangle (x 40..80, rows 1 and 2).
class ShapedSelector : public RowsSelector {
public:
  explicit ShapedSelector(RowsView* view) : RowsSelector(view) {
    shape_ = new UWindowShape(URect(0, 0, 80, 5 * kRowHeight));
    UWindowShape* hole = new UWindowShape(URect(40, kRowHeight, 80, 3 * kRowHeight));
    shape_->combine(*hole, UShapeRegion::kDifference);
    hole->release();
  }
  ~ShapedSelector() { shape_->release(); }
  UWindowShape* getShape() override { return shape_; }

private:
  UWindowShape* shape_;
};

class PopupSelectorInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(150, 150, 470, 390), UWindow::kResizable, "selectors");
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(50);
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    runLoopFor(30);
    UController::get().reset();
  }
  // Pops the rows up at the screen point while the steps run from a timer.
  bool run(const UPoint& where, std::vector<Steps::Step> steps, int32& row) {
    Steps driver(std::move(steps));
    UTimer* timer = UController::get().addTimer(&driver, 0, 50);
    int32 column = -1;
    const bool chosen = selector.popup(where, row, column, 0);
    UController::get().removeTimer(timer);
    runLoopFor(50);
    return chosen;
  }
  // The screen point of a point of the rows while they are shown.
  UPoint onRows(int32 x, int32 y) {
    UPoint p(x, y);
    rows->localToScreen(p);
    return p;
  }

  UWindow* window = nullptr;
  RowsView* rows = new RowsView;
  RowsSelector selector{rows};

public:
  ~PopupSelectorInputTest() override { rows->dropReference(); }
};

TEST_F(PopupSelectorInputTest, APointedRowIsHighlightedAndAClickChoosesIt) {
  int32 row = -1;
  bool shownDark = false;
  // The pointer leaves where an earlier test left it, which may lie over the rows: its late
  // motion would light a row before this test points at one.
  windowtest::moveMouse(5, 5);
  runLoopFor(100);
  const bool chosen = run(UPoint(300, 300),
                          {[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
                           [&] {
                             const UPoint p = onRows(40, 2 * kRowHeight + 10);
                             windowtest::moveMouse(p.h, p.v);
                             return true;
                           },
                           [&] { return rows->highlighted == 2; },
                           [&] {
                             const UPoint p = onRows(40, 2 * kRowHeight + 10);
                             shownDark = windowtest::screenPixel(p.h, p.v) == 0x000000;
                             windowtest::click(p.h, p.v);
                             return true;
                           }},
                          row);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(selector.log, (std::vector<std::string>{"on 2"}));
  EXPECT_TRUE(shownDark) << "the highlighted row is drawn";
  EXPECT_FALSE(UPopupSelector::isOpen());
  EXPECT_EQ(rows->getWindow(), nullptr) << "the rows leave the pop-up window";
  EXPECT_EQ(rows->getRefCount(), 1);
}

// The selector's shape is the pop-up window's outline: the window behind shows through the
// cut-out part and takes the points there; elsewhere the rows are on top.
TEST_F(PopupSelectorInputTest, TheSelectorsShapeCutsThePopupWindow) {
  ShapedSelector shaped(rows);
  UPopupWindow* popup = nullptr;
  UWindow* inHole = nullptr;
  UWindow* onRow = nullptr;
  uint32 holePixel = 0, rowPixel = 0;
  Steps driver({[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
                [&] {
                  popup = static_cast<UPopupWindow*>(rows->getWindow());
                  const UPoint hole = onRows(60, 2 * kRowHeight + 10);
                  const UPoint row = onRows(20, 2 * kRowHeight + 10);
                  inHole = UDesktop::get().findWindowAt(hole);
                  onRow = UDesktop::get().findWindowAt(row);
                  if (inHole == popup) return false; // the outline is not there yet
                  holePixel = windowtest::screenPixel(hole.h, hole.v);
                  rowPixel = windowtest::screenPixel(row.h, row.v);
                  windowtest::pressKey("Escape");
                  return true;
                }});
  UTimer* timer = UController::get().addTimer(&driver, 0, 50);
  int32 row = -1, column = -1;
  // Row 2 is drawn dark; the pointer stays away from the rows.
  rows->highlighted = 2;
  windowtest::moveMouse(5, 5);
  runLoopFor(50);
  // Over the test's window, so that it lies behind the cut-out part.
  UPoint where(40, 40);
  window->localToScreen(where);
  const bool chosen = shaped.popup(where, row, column, 0);
  UController::get().removeTimer(timer);
  runLoopFor(50);
  EXPECT_FALSE(chosen);
  ASSERT_TRUE(driver.finished()) << "steps done: " << driver.done();
  EXPECT_EQ(inHole, window);
  EXPECT_EQ(onRow, popup);
  EXPECT_EQ(rowPixel, 0x000000u) << "the highlighted row is drawn dark";
  EXPECT_NE(holePixel, 0x000000u) << "the window behind shows through";
}

TEST_F(PopupSelectorInputTest, EscapeCancelsAndASecondPopupIsRefused) {
  RowsView* other = new RowsView;
  RowsSelector second(other);
  bool secondAnswer = true;
  int32 row = -1;
  const bool chosen = run(UPoint(300, 300),
                          {[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
                           [&] {
                             int32 r = -1, c = -1;
                             secondAnswer = second.popup(UPoint(100, 100), r, c, 0);
                             return true;
                           },
                           [&] {
                             const UPoint p = onRows(40, 10);
                             windowtest::moveMouse(p.h, p.v);
                             return rows->highlighted == 0;
                           },
                           [&] {
                             windowtest::pressKey("Escape");
                             return true;
                           }},
                          row);
  EXPECT_FALSE(chosen);
  EXPECT_FALSE(secondAnswer);
  EXPECT_EQ(other->getWindow(), nullptr) << "the second pop-up shows nothing";
  other->dropReference();
}

// The pop-up's window closed from outside its loop (as closing every window of the desktop
// does) ends the pop-up, cancelled; its content is the caller's again. The loop that kept
// running over the closed window ended only when the pop-up ended itself (as Escape does),
// which closed the window a second time and freed it under the loop.
TEST_F(PopupSelectorInputTest, ClosingThePopupsWindowFromOutsideEndsItsLoop) {
  int32 row = -1;
  bool closed = false;
  const bool chosen =
      run(UPoint(300, 300),
          {[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
           [&] {
             closed = UPopupSelector::getOpenWindow()->close();
             return true;
           },
           [&] {
             if (auto* open = static_cast<UPopupSelectorWindow*>(UPopupSelector::getOpenWindow()))
               open->end(0);
             return true;
           }},
          row);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(chosen);
  EXPECT_FALSE(UPopupSelector::isOpen());
  EXPECT_EQ(rows->getParent(), nullptr);
  EXPECT_EQ(UDesktop::get().findWindowIf([](UWindow* w) { return w->isTypeOf("UPopupWindow"); }),
            nullptr);
}

// While it runs, the pop-up has the controller's mouse-over tracking off (it follows the
// pointer itself, as the highlight shows); afterwards the tracking is as it was before: on
// again, or still off when a press had switched it off.
TEST_F(PopupSelectorInputTest, ThePopupLeavesTheTrackingAsItFoundIt) {
  UController& c = UController::get();
  struct Case {
    const char* name;
    bool offBefore;
  };
  const Case cases[] = {{"on before", false}, {"off before", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.suspendMouseTracking(k.offBefore);
    rows->highlighted = -1;
    bool offWhileOpen = false;
    int32 row = -1;
    run(UPoint(300, 300),
        {[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
         [&] {
           offWhileOpen = c.isMouseTrackingSuspended();
           const UPoint p = onRows(40, 3 * kRowHeight + 10);
           windowtest::moveMouse(p.h, p.v);
           return true;
         },
         [&] { return rows->highlighted == 3; },
         [&] {
           windowtest::pressKey("Escape");
           return true;
         }},
        row);
    EXPECT_TRUE(offWhileOpen);
    EXPECT_EQ(rows->highlighted, 3) << "the pop-up followed the pointer";
    EXPECT_EQ(c.isMouseTrackingSuspended(), k.offBefore);
    c.suspendMouseTracking(false);
  }
}

namespace {
// Counts the presses that reach it.
class PressCounter : public UView {
public:
  PressCounter() : UView(URect(10, 10, 150, 110), "presses") {}
  bool onMouseDown(const UPoint&) override {
    ++presses;
    return true;
  }
  int32 presses = 0;
};
} // namespace

// A click on another window ends the pop-up with nothing chosen; the click only closes it
// and does not also act in the window (the tracking is off while the pop-up runs).
TEST_F(PopupSelectorInputTest, AClickOnAnotherWindowEndsThePopupAndActsNowhere) {
  auto* counter = new PressCounter;
  window->addView(counter);
  runLoopFor(50);
  UPoint onWindow(60, 50);
  counter->localToScreen(onWindow);
  int32 row = -1;
  // The pop-up lies beside the window, off the point clicked.
  const bool chosen = run(UPoint(700, 200),
                          {[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
                           [&] {
                             windowtest::click(onWindow.h, onWindow.v);
                             return true;
                           }},
                          row);
  EXPECT_FALSE(chosen);
  EXPECT_FALSE(UPopupSelector::isOpen());
  EXPECT_EQ(counter->presses, 0);
  // Afterwards the window takes clicks again.
  windowtest::click(onWindow.h, onWindow.v);
  EXPECT_TRUE(runLoopUntil([&] { return counter->presses == 1; }));
}

TEST_F(PopupSelectorInputTest, APopupAtTheRightEdgeMovesInside) {
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  int32 row = -1;
  UPoint topLeft, bottomRight;
  run(UPoint(desktop.right - 10, 300),
      {[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
       [&] {
         topLeft = onRows(0, 0);
         bottomRight = onRows(80, 5 * kRowHeight);
         windowtest::pressKey("Escape");
         return true;
       }},
      row);
  EXPECT_EQ(bottomRight.h, desktop.right - UPopupSelector::kMonitorMargin);
  EXPECT_EQ(topLeft.v, 300);
}

// Four cells of 20 x 20, two per row; a highlighted cell is drawn dark.
class Cells : public USubRectView {
public:
  Cells() : USubRectView(2, 4, 20, 20, 0) {}
  void drawCell(int32 index, bool highlighted) override {
    if (!getWindow()) return;
    URect r;
    getCellRect(r, index);
    invalidateRect(r);
    if (highlighted) {
      lit.push_back(index);
      if (index >= 0 && index < 4) reached[index] = true;
    }
  }
  std::vector<int32> lit;
  // Whether each cell has been lit (read by the gesture's thread).
  std::atomic<bool> reached[4] = {};
};

TEST_F(PopupSelectorInputTest, TheGridPopupSetsTheCellReleasedOver) {
  UIntValue* value = new UIntValue(0, 1);
  RecordingCommand command;
  value->setCommand(&command, 3, false);
  Cells* cells = new Cells;
  UPopupWindowControl* control = new UPopupWindowControl(URect(20, 20, 120, 40), value, cells, "");
  EXPECT_EQ(value->getMax(), 3) << "the range follows the cells";
  window->addView(control);
  runLoopFor(100);
  UPoint origin(0, 0);
  control->localToScreen(origin);
  Gesture g;
  // Press on the control and wait until the grid lights the cell under the pointer, move
  // over the third cell and then the last, each once the one before is lit, and let go
  // over the last once it is lit: a step that overtook the one before on a busy machine
  // would end the tracking before the grid had read it.
  g.move(origin.h + 5, origin.v + 5)
      .press()
      .waitFor(cells->reached[0])
      .move(origin.h + 15, origin.v + 25)
      .waitFor(cells->reached[2])
      .move(origin.h + 30, origin.v + 30)
      .waitFor(cells->reached[3])
      .release();
  g.start();
  ASSERT_TRUE(runLoopUntil([&] { return g.finished() && value->getValue() == 3; }, 6000));
  deliverDeferred();
  EXPECT_EQ(command.log, (std::vector<std::string>{"update 3 msg 1"}));
  ASSERT_FALSE(cells->lit.empty());
  EXPECT_EQ(cells->lit.back(), 3);
  EXPECT_EQ(cells->getWindow(), nullptr) << "the grid leaves its pop-up";
  value->setCommand(nullptr, 0, false);
  value->dropReference();
  cells->dropReference();
}

// A click opens the strip to the right of the control; a click on a cell sets the value to
// the cell minus 1 (the first cell, the default colour: -1).
TEST_F(PopupSelectorInputTest, AColorSetPopupsStripSetsTheValueFromTheClickedCell) {
  UColorSet* set = new UColorSet("Three");
  set->insertEntry("Navy", UColor(0x000080));
  set->insertEntry("Cream", UColor(0xFFFFC0));
  set->insertEntry("Grey", UColor(0x808080));
  UIntValue* value = new UIntValue(-1, 2);
  value->setValue(1);
  RecordingCommand command;
  value->setCommand(&command, 5, false);
  UColorSetPopup* popup = new UColorSetPopup(set, URect(20, 20, 40, 40), 0, value);
  window->addView(popup);
  runLoopFor(100);
  struct Case {
    const char* name;
    int32 cell;
    int32 expected;
  };
  const Case cases[] = {{"the default colour", 0, -1}, {"the last entry", 3, 2}};
  // The strip's cells are 22 wide from 2 pixels in, at the control's top-right corner.
  auto cellPoint = [&](int32 cell) {
    UPoint p(popup->getWidth() + 2 + 22 * cell + 11, 10);
    popup->localToScreen(p);
    return p;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    command.log.clear();
    Steps driver({[&] { return UPopupSelector::isOpen(); },
                  [&] {
                    const UPoint p = cellPoint(1);
                    return windowtest::screenPixel(p.h, p.v) == 0x000080;
                  },
                  [&] {
                    const UPoint p = cellPoint(c.cell);
                    windowtest::moveMouse(p.h, p.v);
                    windowtest::click(p.h, p.v);
                    return true;
                  }});
    UTimer* timer = UController::get().addTimer(&driver, 0, 50);
    UPoint on(10, 10);
    popup->localToScreen(on);
    windowtest::click(on.h, on.v);
    EXPECT_TRUE(runLoopUntil([&] { return driver.done() == 3 && !UPopupSelector::isOpen(); }, 6000))
        << "steps done: " << driver.done();
    UController::get().removeTimer(timer);
    runLoopFor(50);
    EXPECT_EQ(value->getValue(), c.expected);
    deliverDeferred();
    EXPECT_EQ(command.log,
              (std::vector<std::string>{"update " + std::to_string(c.expected) + " msg 1"}));
    runLoopFor(300); // no double click
  }
  value->setCommand(nullptr, 0, false);
  value->dropReference();
  set->dropReference();
}
} // namespace

namespace {
// A tall content inside a scroll view 60 pixels high: the pop-up's list.
class ScrolledRows : public UPopupSelector {
public:
  explicit ScrolledRows(UScrollView* scroll) : UPopupSelector(scroll) {}
  bool findItemAt(const UPoint& p, int32& row, int32& column) override {
    row = p.v / kRowHeight;
    column = 0;
    return p.v >= 0;
  }
  void setHighlight(int32, int32, bool) override {}
  bool getSelected(int32& row, int32& column) override {
    row = column = -1;
    return false;
  }
};
} // namespace

// Holding the button 50 pixels below a scrolled list scrolls it down, a line at a time for a
// list scrolled by lines and by the scheme's scroll step (metric 7) for one scrolled by
// pixels; released outside the list the pop-up stays open, and Escape ends it.
TEST_F(PopupSelectorInputTest, HoldingTheButtonBelowAScrolledListScrollsItDown) {
  struct Case {
    const char* name;
    int32 lineHeight;
    int32 unit;
  };
  const int32 schemeStep = UScheme::getCurrent()->getMetric(7);
  const Case cases[] = {{"by lines", kRowHeight, 1}, {"by pixels", 0, schemeStep}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* content = new UView(URect(0, 0, 80, 2000), "rows");
    auto* scroll = new UScrollView(URect(0, 0, 80, 60), 0, content, 0);
    ASSERT_TRUE(scroll->setScrollSteps(0, k.lineHeight));
    ScrolledRows list(scroll);
    Gesture g;
    int32 held = -1;
    bool openAfterRelease = false;
    Steps driver({[&] {
                    if (!UPopupSelector::isOpen() || !scroll->getWindow()) return false;
                    UPoint top(40, 10);
                    scroll->localToScreen(top);
                    g.move(top.h, top.v)
                        .pause(150)
                        .press()
                        .pause(150)
                        .move(top.h, top.v + 100)
                        .pause(600)
                        .release()
                        .pause(150);
                    g.start();
                    return true;
                  },
                  // Timers run inside the tracking loop too: the position is read there.
                  [&] {
                    held = std::max(held, scroll->getVerticalPosition());
                    return g.finished();
                  },
                  [&] {
                    openAfterRelease = UPopupSelector::isOpen();
                    windowtest::pressKey("Escape");
                    return true;
                  }});
    UTimer* timer = UController::get().addTimer(&driver, 0, 50);
    int32 row = -1, column = -1;
    EXPECT_FALSE(list.popup(UPoint(300, 300), row, column, 0));
    UController::get().removeTimer(timer);
    runLoopFor(50);
    ASSERT_TRUE(runLoopUntil([&] { return g.finished(); }, 6000));
    EXPECT_TRUE(openAfterRelease) << "released outside the list, the pop-up stays open";
    // 600 ms at a step every 30 ms or more: several steps, each of one unit.
    EXPECT_GE(held, 3 * k.unit) << "the list did not scroll down";
    EXPECT_EQ(held % k.unit, 0);
    EXPECT_LE(held, 21 * k.unit);
    scroll->dropReference();
  }
}

// Escape pressed while the button is held over the list cancels the pop-up at once: it ends
// with nothing chosen before the button is let go.
TEST_F(PopupSelectorInputTest, EscapeWhileTheButtonIsHeldCancels) {
  int32 row = -1;
  Gesture g;
  std::atomic<bool> closedWhileHeld{false};
  const bool chosen = run(UPoint(300, 300),
                          {[&] {
                             if (!UPopupSelector::isOpen() || !rows->getWindow()) return false;
                             const UPoint p = onRows(40, 2 * kRowHeight + 10);
                             g.move(p.h, p.v)
                                 .pause(150)
                                 .press()
                                 .pause(300)
                                 .keyDown(controltest::Key::Escape)
                                 .pause(100)
                                 .keyUp(controltest::Key::Escape)
                                 .pause(400)
                                 // The list leaves its pop-up as the pop-up ends; the native
                                 // window may take longer to go (without a window manager,
                                 // Wine waits for one on hiding it).
                                 .run([&] { closedWhileHeld = !rows->getWindow(); })
                                 .release()
                                 .pause(150);
                             g.start();
                             return true;
                           },
                           [&] { return g.finished(); }},
                          row);
  EXPECT_TRUE(runLoopUntil([&] { return g.finished(); }, 6000));
  EXPECT_FALSE(chosen);
  EXPECT_TRUE(closedWhileHeld) << "the pop-up stayed open until the button was let go";
  EXPECT_FALSE(UPopupSelector::isOpen());
}

// Pointing at another row takes the highlight from the row before.
TEST_F(PopupSelectorInputTest, MovingToAnotherRowUnhighlightsTheOneBefore) {
  int32 row = -1;
  auto pointAt = [&](int32 y) {
    return [this, y] {
      const UPoint p = onRows(40, y);
      windowtest::moveMouse(p.h, p.v);
      return true;
    };
  };
  run(UPoint(300, 300),
      {[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
       pointAt(1 * kRowHeight + 10),
       [&] {
         if (rows->highlighted != 1) return false;
         // Whatever the pointer lit on the way is left out.
         selector.log.clear();
         return true;
       },
       pointAt(3 * kRowHeight + 10), [&] { return rows->highlighted == 3; },
       [&] {
         windowtest::pressKey("Escape");
         return true;
       }},
      row);
  EXPECT_EQ(selector.log, (std::vector<std::string>{"off 1", "on 3"}));
}

namespace {
// A control inside the pop-up's rows: it counts the presses it gets.
class ControlPressCounter : public UControl {
public:
  ControlPressCounter() : UControl(URect(40, 0, 80, kRowHeight), "counter", 0, 0, 1) {}
  bool onMouseDown(const UPoint&) override {
    ++presses;
    return true;
  }
  int32 presses = 0;
};
} // namespace

// A click on a control inside the pop-up goes to the control as an ordinary press, and the
// pop-up goes on; a click on the rows beside it chooses a row.
TEST_F(PopupSelectorInputTest, AControlInsideThePopupTakesItsClick) {
  auto* counter = new ControlPressCounter;
  rows->addView(counter);
  int32 row = -1;
  int32 pressesWhileOpen = -1;
  const bool chosen = run(UPoint(300, 300),
                          {[&] { return UPopupSelector::isOpen() && rows->getWindow() != nullptr; },
                           [&] {
                             const UPoint p = onRows(60, 10);
                             windowtest::click(p.h, p.v);
                             return true;
                           },
                           [&] { return counter->presses > 0; },
                           [&] {
                             pressesWhileOpen = UPopupSelector::isOpen() ? counter->presses : -1;
                             const UPoint p = onRows(10, 3 * kRowHeight + 10);
                             windowtest::moveMouse(p.h, p.v);
                             return true;
                           },
                           [&] { return rows->highlighted == 3; },
                           [&] {
                             const UPoint p = onRows(10, 3 * kRowHeight + 10);
                             windowtest::click(p.h, p.v);
                             return true;
                           }},
                          row);
  EXPECT_EQ(pressesWhileOpen, 1) << "the control's press ended the pop-up or never came";
  EXPECT_TRUE(chosen);
  EXPECT_EQ(row, 3);
  rows->removeView(counter);
  counter->dropReference();
}
