// The ticker on the test display: its timer moves the text (the pixels under a fixed
// point change), a real click stops it and a second click starts it again, and a drag
// moves the text by hand.
#include "ControlWindowTest.h"
#include "ControlInput.h"
#include "UBitmap.h"
#include "UBitmapFont.h"
#include "UBitmapScrollDisplayDef.h"
#include "UBitmapTextDisplay.h"
#include "UColor.h"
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
    for (uint32 p : windowtest::clientArea(window, URect(20, 30, 220, 31)))
      out += p == back ? '.' : '#';
    return out;
  }
  // The ticker of a bitmap font: "A" a red cell, "B" a green one, 8 x 10 pixels each.
  void openBitmapTicker(const char* shown) {
    UBitmap* cells = new UBitmap(8, 20);
    UBitmap red(8, 10), green(8, 10);
    red.fill(UColor(0xFF0000));
    green.fill(UColor(0x00FF00));
    cells->copyFrom(red, red.getBounds(), URect(0, 0, 8, 10));
    cells->copyFrom(green, green.getBounds(), URect(0, 10, 8, 20));
    font = new UBitmapFont(cells, "AB");
    cells->dropReference();
    text = new UStringValue(shown);
    window = new UDocWindow(URect(100, 100, 400, 220), UWindow::kResizable, "bitmap ticker");
    ticker = new UScrollDisplay(URect(20, 20, 220, 40), text, 0, new UBitmapScrollDisplayDef(font),
                                nullptr, nullptr);
    ticker->setPeriod(1000);
    window->addView(ticker);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(50);
  }
  // The colours along the ticker's middle row: r red, g green, '.' anything else.
  std::string colours(int32 from, int32 to) {
    std::string out;
    for (uint32 c : windowtest::clientArea(window, URect(20 + from, 30, 20 + to, 31)))
      out += c == 0xFF0000 ? 'r' : c == 0x00FF00 ? 'g' : '.';
    return out;
  }
  UPoint screenOf(int32 x, int32 y) {
    UPoint p(x, y);
    ticker->localToScreen(p);
    return p;
  }
  UStringValue* text = nullptr;
  UScrollDisplay* ticker = nullptr;
  UBitmapFont* font = nullptr;

public:
  ~ScrollDisplayInputTest() override {
    if (font) font->dropReference();
  }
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

// A bitmap font's ticker lays out with the font's widths ("ABBA": 4 cells of 8 = 32, so the
// repetition starts at the view's width, 200) and draws the cells; a drag of 8 pixels moves
// the text on by one cell.
TEST_F(ScrollDisplayInputTest, ABitmapFontTickerMeasuresAndDrawsInTheFont) {
  openBitmapTicker("ABBA");
  ASSERT_TRUE(ticker->getFirstDisplay()->isTypeOf("UBitmapTextDisplay"));
  ASSERT_TRUE(ticker->getSecondDisplay()->isTypeOf("UBitmapTextDisplay"));
  EXPECT_EQ(ticker->getFirstDisplay()->getFrame(), URect(0, 0, 32, 20));
  EXPECT_EQ(ticker->repeatOffset(), 200);
  EXPECT_EQ(ticker->getSecondDisplay()->getFrame(), URect(200, 0, 232, 20));
  EXPECT_EQ(ticker->getPositionValue()->getMax(), 232);

  const UPoint p = screenOf(150, 10);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return !ticker->isRunning(); }));
  runLoopFor(600);
  ticker->getPositionValue()->setValue(0);
  const std::string start =
      std::string(8, 'r') + std::string(16, 'g') + std::string(8, 'r') + "...";
  EXPECT_TRUE(runLoopUntil([&] { return colours(0, 35) == start; })) << colours(0, 35);

  controltest::dragGesture(p, screenOf(146, 10), screenOf(142, 10));
  ASSERT_TRUE(runLoopUntil([&] { return ticker->getPosition() == 8; }))
      << "position " << ticker->getPosition();
  const std::string moved = std::string(16, 'g') + std::string(8, 'r') + "...";
  EXPECT_TRUE(runLoopUntil([&] { return colours(0, 27) == moved; })) << colours(0, 27);
  // The repetition comes in from the right: its first cell at 200 - 8.
  EXPECT_EQ(colours(190, 200), ".." + std::string(8, 'r'));
}

TEST_F(ScrollDisplayInputTest, TheBitmapDefinitionMeasuresOnlyBitmapTextDisplays) {
  openBitmapTicker("AB");
  UBitmapScrollDisplayDef def(font);
  UStringValue* v = new UStringValue("ABA");
  UView* bitmapText = def.createTextDisplay(URect(0, 0, 50, 20), v);
  UView* plain = new UFullTextDisplay(URect(0, 0, 50, 20), 0, v, nullptr, -1);
  struct Case {
    const char* name;
    UView* display;
    int32 expected;
  };
  const Case cases[] = {{"a bitmap text display: three cells", bitmapText, 24},
                        {"another display: 0", plain, 0},
                        {"no display: 0", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(def.measureText(c.display), c.expected);
  }
  EXPECT_EQ(static_cast<UBitmapTextDisplay*>(bitmapText)->getBitmapFont(), font);
  EXPECT_EQ(static_cast<UTextDisplay*>(bitmapText)->getStyle(), 0);
  bitmapText->dropReference();
  plain->dropReference();
  v->dropReference();
}
