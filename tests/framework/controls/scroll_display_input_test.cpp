// The ticker on the test display: its timer moves the text (the pixels under a fixed
// point change), a real click stops it and a second click starts it again, and a drag
// moves the text by hand.
#include "ControlWindowTest.h"
#include "ControlInput.h"
#include "UDocWindow.h"
#include "UScrollDisplay.h"
#include "UStringValue.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class ScrollDisplayInputTest : public controltest::ControlWindowTest {
protected:
  ScrollDisplayInputTest() : ControlWindowTest(3) {}
  void open() {
    text = new UStringValue("Ticker text: the quick brown fox jumps over the lazy dog");
    window = new UDocWindow(URect(100, 100, 400, 220), UWindow::kResizable, "ticker");
    ticker = new UScrollDisplay(URect(20, 20, 220, 40), text, 0, nullptr, nullptr, nullptr);
    ticker->setPeriod(20);
    window->addView(ticker);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(50);
  }
  void TearDown() override {
    ControlWindowTest::TearDown();
    if (text) text->dropReference();
  }
  // The row of pixels through the text, as read back from the window.
  std::string row() {
    // The window's background shows beside the ticker.
    const uint32 back = windowtest::clientPixel(window, 5, 5);
    std::string out;
    for (int32 x = 20; x < 220; ++x)
      out += windowtest::clientPixel(window, x, 30) == back ? '.' : '#';
    return out;
  }
  UPoint screenOf(int32 x, int32 y) {
    UPoint p(x, y);
    ticker->localToScreen(p);
    return p;
  }
  UStringValue* text = nullptr;
  UScrollDisplay* ticker = nullptr;
};

TEST_F(ScrollDisplayInputTest, TheTimerMovesTheTextAndClicksStopAndStartIt) {
  open();
  ASSERT_TRUE(runLoopUntil([&] { return ticker->getPosition() > 20; }))
      << "the timer advances the position";
  const std::string before = row();
  EXPECT_NE(before.find('#'), std::string::npos) << "the text is shown";
  ASSERT_TRUE(runLoopUntil([&] { return row() != before; })) << "the window shows the move";
  windowtest::screenshot(window, "ticker");

  const UPoint p = screenOf(50, 10);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return !ticker->isRunning(); })) << "a click stops it";
  runLoopFor(100);
  const int32 stopped = ticker->getPosition();
  runLoopFor(300);
  EXPECT_EQ(ticker->getPosition(), stopped);
  runLoopFor(600); // no double click
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return ticker->isRunning(); })) << "a second click starts it";
  EXPECT_TRUE(runLoopUntil([&] { return ticker->getPosition() != stopped; }));
}

TEST_F(ScrollDisplayInputTest, ADragMovesTheTextByHand) {
  open();
  // Stop the ticker first, so that only the drag moves the text.
  const UPoint p = screenOf(150, 10);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return !ticker->isRunning(); }));
  runLoopFor(600);
  ticker->getPositionValue()->setValue(100);
  runLoopFor(50);
  controltest::dragGesture(p, screenOf(120, 10), screenOf(90, 10));
  ASSERT_TRUE(runLoopUntil([&] { return ticker->getPosition() == 160; }))
      << "60 pixels to the left move the text on by 60; position " << ticker->getPosition();
  runLoopFor(300);
  EXPECT_FALSE(ticker->isRunning()) << "a ticker stopped before the drag stays stopped";
}
} // namespace
