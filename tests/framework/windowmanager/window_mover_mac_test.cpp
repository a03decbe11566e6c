// The window mover under real input on the Mac: the event handler's dragged events reach
// the mover, so a window that drags to move follows the mouse.
#include "Gesture.h"
#include "MoverDisplayTest.h"
#include "UDocWindow.h"

namespace {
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
  const UPoint from(start.h + size.h / 2, start.v + size.v / 2);
  const UPoint delta(60, 40);
  controltest::Gesture g;
  g.move(from.h, from.v).pause(150).press().pause(150);
  for (int32 step = 1; step <= 4; ++step)
    g.move(from.h + delta.h * step / 4, from.v + delta.v * step / 4).pause(80);
  g.pause(150).release().pause(150);
  g.start();
  const UPoint expected(start.h + delta.h, start.v + delta.v);
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] {
        w->syncFrameFromNative();
        return g.finished() && w->getPosition() == expected;
      },
      8000))
      << "at " << w->getPosition().h << ", " << w->getPosition().v;
  EXPECT_FALSE(mover.isDragging()) << "the release ends the move";
  EXPECT_EQ(w->getSize(), size);
  windowtest::screenshotScreen(
      URect(start.h - 20, start.v - 20, expected.h + size.h + 20, expected.v + size.v + 20),
      "mover_moved_window");
}
} // namespace
