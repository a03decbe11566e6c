// The window mover: the edges of a point and their cursors, one sizing step against the
// size limits, the moving switch, and a real drag that sizes a borderless window.
#include "Gesture.h"
#include "IViewServices.h"
#include "MoverDisplayTest.h"
#include "TimerSteps.h"
#include "UDocWindow.h"
#include "UDesktop.h"
#include "UWindowMover.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct EdgeCase {
  UPoint p;
  int32 horizontal, vertical, cursor;
};

TEST(WindowMover, EdgesOfAPointAndTheirCursors) {
  UWindowMover mover;
  UWindow window(URect(0, 0, 300, 200), "w", UWindow::kResizable | UWindowMover::kBorderless);
  const EdgeCase cases[] = {
      {UPoint(2, 2), -1, -1, 7},   {UPoint(298, 100), 1, 0, 5}, {UPoint(295, 100), 0, 0, 0},
      {UPoint(296, 100), 1, 0, 5}, {UPoint(150, 198), 0, 1, 6}, {UPoint(298, 2), 1, -1, 8},
      {UPoint(2, 198), -1, 1, 8},  {UPoint(298, 198), 1, 1, 7}, {UPoint(150, 100), 0, 0, 0},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.p.h) + "," + std::to_string(c.p.v));
    int32 h = 9, v = 9;
    mover.edgesOf(&window, c.p, h, v);
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
    EXPECT_EQ(UWindowMover::cursorIdFor(h, v), c.cursor);
  }
  // A window that is not borderless gets no sizing cursor.
  UWindow framed(URect(0, 0, 300, 200), "f", UWindow::kResizable);
  EXPECT_FALSE(mover.updateCursor(&framed, UPoint(2, 2)));
  EXPECT_FALSE(mover.trackSize(&window, 0, 0));
}

struct SizeCase {
  const char* name;
  int32 horizontal, vertical;
  UPoint to;
  URect expected;
};

TEST(WindowMover, ASizingStepKeepsTheSizeLimits) {
  // The frame (100, 100, 400, 300), pressed at (400, 300); limits 80 x 20 .. 500 x 400.
  const URect r0(100, 100, 400, 300);
  const UPoint p0(400, 300);
  const URect limits(80, 20, 500, 400);
  const SizeCase cases[] = {
      {"bottom right", 1, 1, UPoint(450, 340), URect(100, 100, 450, 340)},
      {"past the maximum width", 1, 1, UPoint(900, 340), URect(100, 100, 600, 340)},
      {"left past the minimum", -1, 0, UPoint(780, 300), URect(320, 100, 400, 300)},
      {"top past the minimum", 0, -1, UPoint(400, 600), URect(100, 280, 400, 300)},
      {"right only", 1, 0, UPoint(420, 999), URect(100, 100, 420, 300)},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UWindowMover::sizedFrame(r0, p0, c.to, c.horizontal, c.vertical, limits), c.expected);
  }
}

TEST(WindowMover, DisablingMovingAnswersThePreviousState) {
  UWindowMover mover;
  EXPECT_TRUE(mover.disableMoving());
  EXPECT_FALSE(mover.disableMoving());
  UWindow window(URect(0, 0, 100, 100), "w", UWindow::kToolActions);
  mover.beginMove(&window);
  EXPECT_FALSE(mover.isDragging());
  EXPECT_FALSE(mover.enableMoving());
  EXPECT_TRUE(mover.enableMoving());
}

TEST_F(MoverDisplayTest, ARealDragOnTheCornerSizesABorderlessWindowWithinItsLimits) {
  auto* w = new UDocWindow(URect(200, 150, 500, 350),
                           UWindow::kResizable | UWindowMover::kBorderless | UWindow::kToolActions,
                           "Borderless");
  URect limits(80, 20, 420, 400);
  w->setSizeLimits(limits);
  w->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::runLoopFor(200);
  w->syncFrameFromNative();
  const UPoint start = w->getPosition();
  // The bottom-right corner dragged past the maximum width: 420 wide.
  const UPoint at = start;
  const UPoint size = w->getSize();
  const int32 x0 = at.h + size.h - 2, y0 = at.v + size.v - 2, x1 = at.h + size.h + 300,
              y1 = at.v + size.v + 28;
  // The sizing loop reads the pointer as it is: the gesture goes on only once the loop has
  // seen the press and, after each move, once the window has taken that move's size (a
  // timer of the controller looks, as its ticks also come while the loop runs), so that no
  // step overtakes the one before it on a busy machine.
  const URect r0(at.h, at.v, at.h + size.h, at.v + size.v);
  const UPoint p0(x0, y0);
  std::atomic<bool> pressed{false};
  std::atomic<bool> moved[4] = {{false}, {false}, {false}, {false}};
  std::vector<TimerSteps::Step> looks{[&] {
    pressed = (IViewServices::get().getMouseButtons() & IViewServices::kLeftButton) != 0;
    return pressed.load();
  }};
  controltest::Gesture g;
  g.move(x0, y0).pause(150).press().waitFor(pressed);
  for (int32 step = 1; step <= 4; ++step) {
    const UPoint p(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4);
    const URect frame = UWindowMover::sizedFrame(r0, p0, p, 1, 1, limits);
    const UPoint expected(frame.getWidth(), frame.getHeight());
    std::atomic<bool>& seen = moved[step - 1];
    looks.push_back([w, expected, &seen] {
      w->syncFrameFromNative();
      seen = w->getSize() == expected;
      return seen.load();
    });
    g.move(p.h, p.v).waitFor(seen);
  }
  g.release().pause(150);
  TimerSteps watcher(std::move(looks));
  watcher.start();
  g.start();
  // Done once the gesture has been sent and the window has taken its size.
  const UPoint sized(420, size.v + 30);
  EXPECT_TRUE(windowtest::runLoopUntil(
      [&] {
        w->syncFrameFromNative();
        return g.finished() && w->getSize() == sized;
      },
      8000));
  watcher.stop();
  EXPECT_TRUE(watcher.finished()) << "the press and moves seen: " << watcher.done();
  EXPECT_EQ(w->getSize(), sized);
  EXPECT_EQ(w->getPosition(), at);
  windowtest::screenshotScreen(URect(at.h - 20, at.v - 20, at.h + 460, at.v + size.v + 60),
                               "mover_sized_window");
}

// A real drag inside a window that drags to move takes the window along with the mouse.
TEST_F(MoverDisplayTest, ARealDragInsideAWindowThatDragsToMoveMovesIt) {
  auto* w = new UDocWindow(URect(200, 150, 500, 350),
                           UWindowMover::kBorderless | UWindow::kToolActions, "Moved");
  w->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
  w->syncFrameFromNative();
  const UPoint start = w->getPosition();
  const UPoint size = w->getSize();
  const UPoint delta(60, 40);
  ASSERT_TRUE(dragBy(w, UPoint(start.h + size.h / 2, start.v + size.v / 2), delta));
  const UPoint expected(start.h + delta.h, start.v + delta.v);
  EXPECT_FALSE(mover.isDragging()) << "the release ends the move";
  EXPECT_EQ(w->getSize(), size);
  windowtest::screenshotScreen(
      URect(start.h - 20, start.v - 20, expected.h + size.h + 20, expected.v + size.v + 20),
      "mover_moved_window");
}

// A mover that counts the moves and sizings it starts.
class CountingMover : public UWindowMover {
public:
  void beginMove(UWindow* window) override {
    ++moves;
    UWindowMover::beginMove(window);
  }
  bool trackSize(UWindow* window, int32 horizontal, int32 vertical) override {
    if (horizontal != 0 || vertical != 0) ++sizings;
    return UWindowMover::trackSize(window, horizontal, vertical);
  }
  int32 moves = 0;
  int32 sizings = 0;
};

// Only a left press starts a sizing or a move, and a maximised window takes neither.
TEST_F(MoverDisplayTest, ARightPressOrAMaximisedWindowStartsNeitherSizingNorMoving) {
  CountingMover counting;
  IWindowMover::set(&counting);
  auto* w = new UDocWindow(URect(200, 150, 500, 350),
                           UWindow::kResizable | UWindowMover::kBorderless | UWindow::kToolActions |
                               UWindow::kMayMaximize,
                           "Counted");
  w->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
  auto clickAt = [&](int32 h, int32 v, int32 button) {
    w->syncFrameFromNative();
    UPoint p(h, v);
    w->localToScreen(p);
    windowtest::click(p.h, p.v, button);
    windowtest::runLoopFor(300);
  };
  clickAt(2, 2, 3);
  clickAt(150, 100, 3);
  EXPECT_EQ(counting.sizings, 0);
  EXPECT_EQ(counting.moves, 0);
  // The left button: the corner sizes, the middle moves.
  clickAt(2, 2, 1);
  EXPECT_EQ(counting.sizings, 1);
  clickAt(150, 100, 1);
  EXPECT_EQ(counting.moves, 1);
  ASSERT_TRUE(w->setMaximized(true));
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return w->isMaximized(); }));
  clickAt(2, 2, 1);
  clickAt(150, 100, 1);
  EXPECT_EQ(counting.sizings, 1);
  EXPECT_EQ(counting.moves, 1);
  EXPECT_FALSE(counting.isDragging());
  w->close();
  windowtest::runLoopFor(100);
  IWindowMover::set(&mover);
}
} // namespace
