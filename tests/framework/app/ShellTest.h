// The shell tests' fixture: document windows opened on the test display, closed afterwards,
// and a log of what the probe views saw.
#pragma once
#include "UController.h"
#include "UDocWindow.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace apptest {
// True when an entry of the log begins with the text.
inline bool logged(const EventLog& log, const std::string& entry) {
  for (const std::string& e : log)
    if (e.rfind(entry, 0) == 0) return true;
  return false;
}

class ShellTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    for (UWindow* w : windows) w->close();
    windows.clear();
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
  UDocWindow* open(const URect& frame, const char* title) {
    auto* w = new UDocWindow(frame, UWindow::kResizable, title);
    w->show();
    EXPECT_TRUE(
        windowtest::runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
    windows.push_back(w);
    return w;
  }
  UPoint screenOf(const UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToScreen(p);
    return p;
  }
  // Moves the real pointer there and waits until the controller has seen it arrive.
  static void movePointerTo(const UPoint& screen) {
    windowtest::moveMouse(screen.h, screen.v);
    ASSERT_TRUE(windowtest::runLoopUntil([&] {
      UPoint at;
      UController::get().getMousePosition(at);
      return at == screen;
    }));
  }
  std::vector<UWindow*> windows;
  EventLog log;
};
} // namespace apptest
