// Scroll bars in a real window on the test display: the native bar follows its value, and
// real clicks on its arrows and track, a thumb drag and wheel notches move the value, tell
// its command and the window, and redraw the bar (pixels read back from the window system).
#include "FMessage.h"
#include "UDocWindow.h"
#include "UScrollBar.h"
#include "UScrollValue.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// A window that records the scroll messages its bars send.
class ScrollBarRecordingWindow : public UDocWindow {
public:
  ScrollBarRecordingWindow()
      : UDocWindow(URect(120, 120, 420, 420), UWindow::kResizable, "scroll bars") {}
  int32 handleMessage(FMessage& m) override {
    for (const char* name : {"VerticalScroll", "HorizontalScroll", "ScrollDone"})
      if (m.isMessage(name)) messages.push_back(name);
    return UDocWindow::handleMessage(m);
  }
  std::vector<std::string> messages;
};

// Counts the command notifications of a value.
class CountingCommand : public CmObject {
public:
  void update(CmObject*, int32) override { ++calls; }
  int32 calls = 0;
};

class ScrollBarWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new ScrollBarRecordingWindow;
    value = new UScrollValue;
    value->setMax(100);
    value->setVisibleSize(10);
    value->setLineStep(1);
    value->setPageStep(10);
    value->setCommand(&command, 7, false);
    bar = new UScrollBar(URect(40, 20, 56, 260), UScrollBar::kVertical, value);
    window->addView(bar);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
  }
  void TearDown() override {
    value->setCommand(nullptr, 0, false);
    if (window) window->close();
    runLoopFor(30);
    value->dropReference();
    UController::get().reset();
  }
  UPoint screenOf(int32 x, int32 y) {
    UPoint p(x, y);
    bar->localToScreen(p);
    return p;
  }
  void clickBar(int32 x, int32 y) {
    const UPoint p = screenOf(x, y);
    windowtest::click(p.h, p.v);
  }
  // The bar's middle column, top to bottom, as the window system shows it.
  std::vector<uint32> column() {
    UPoint at;
    bar->getOffsetInWindow(at);
    const int32 x = at.h + bar->getWidth() / 2;
    return windowtest::clientArea(window, URect(x, at.v, x + 1, at.v + bar->getHeight()));
  }

  ScrollBarRecordingWindow* window = nullptr;
  UScrollValue* value = nullptr;
  UScrollBar* bar = nullptr;
  CountingCommand command;
};

TEST_F(ScrollBarWindowTest, ArrowClicksStepByTheLineStepAndFrameTheGesture) {
  ASSERT_NE(bar->getNativeBar(), nullptr);
  const std::vector<uint32> before = column();
  // Bottom arrow: one line step down.
  clickBar(8, bar->getHeight() - 4);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 1; }));
  EXPECT_GE(command.calls, 1);
  ASSERT_TRUE(runLoopUntil(
      [&] { return !window->messages.empty() && window->messages.back() == "ScrollDone"; }));
  EXPECT_EQ(window->messages.front(), "VerticalScroll");
  // The thumb moved: the bar shows other pixels than before.
  runLoopFor(100);
  EXPECT_NE(column(), before);
  clickBar(8, 4);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 0; }));
  windowtest::screenshot(window, "scroll_bar_arrows");
}

TEST_F(ScrollBarWindowTest, TrackClicksPageAndStopAtTheEnds) {
  // Below the thumb (which sits at the top): one page step per click.
  clickBar(8, bar->getHeight() - 30);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 10; }));
  runLoopFor(50);
  EXPECT_EQ(value->getValue(), 10);
  value->setValue(100);
  runLoopFor(50);
  // At the bottom end, the arrow keeps the value at its maximum.
  clickBar(8, bar->getHeight() - 4);
  runLoopFor(300);
  EXPECT_EQ(value->getValue(), 100);
}

TEST_F(ScrollBarWindowTest, DraggingTheThumbFollowsThePointer) {
  const UPoint from = screenOf(8, 24);
  const UPoint to = screenOf(8, bar->getHeight() - 5);
  windowtest::moveMouse(from.h, from.v);
  runLoopFor(50);
  windowtest::drag(from.h, from.v, to.h, to.v);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 100; }));
}

TEST_F(ScrollBarWindowTest, WheelNotchesOverTheBarMoveTheValue) {
  value->setValue(50);
  runLoopFor(50);
  const UPoint p = screenOf(8, bar->getHeight() / 2);
  // Away from the user: up, towards smaller values on a vertical bar.
  windowtest::wheel(p.h, p.v, 1);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 49; }));
  windowtest::wheel(p.h, p.v, -1);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 50; }));
}

TEST_F(ScrollBarWindowTest, AValueWithoutRangeLeavesTheBarWithoutAThumb) {
  const std::vector<uint32> withThumb = column();
  value->setMax(0);
  runLoopFor(100);
  const std::vector<uint32> without = column();
  EXPECT_NE(without, withThumb);
  clickBar(8, bar->getHeight() - 30);
  runLoopFor(200);
  EXPECT_EQ(value->getValue(), 0);
}
} // namespace
