// The window mover's tests on the test display: a controller with its platform, the mover
// set for the test, and every window closed afterwards.
#pragma once
#include "Gesture.h"
#include "UController.h"
#include "UDesktop.h"
#include "UWindowMover.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

class MoverDisplayTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    IWindowMover::set(&mover);
  }
  void TearDown() override {
    IWindowMover::set(nullptr);
    const std::vector<UWindow*> open = UDesktop::get().getWindows();
    for (UWindow* w : open) w->close();
    UController::get().exitPlatform();
    UController::get().reset();
  }
  // Presses the real mouse at the screen point `from` of the window, moves it by `delta` in
  // four steps and releases it; true once the window has moved by `delta`.
  static bool dragBy(UWindow* w, const UPoint& from, const UPoint& delta) {
    w->syncFrameFromNative();
    const UPoint start = w->getPosition();
    controltest::Gesture g;
    g.move(from.h, from.v).pause(150).press().pause(150);
    for (int32 step = 1; step <= 4; ++step)
      g.move(from.h + delta.h * step / 4, from.v + delta.v * step / 4).pause(80);
    g.pause(150).release().pause(150);
    g.start();
    const UPoint expected(start.h + delta.h, start.v + delta.v);
    const bool moved = windowtest::runLoopUntil(
        [&] {
          w->syncFrameFromNative();
          return g.finished() && w->getPosition() == expected;
        },
        8000);
    if (!moved)
      ADD_FAILURE() << "at " << w->getPosition().h << ", " << w->getPosition().v << " from "
                    << start.h << ", " << start.v;
    return moved;
  }
  UWindowMover mover;
};
