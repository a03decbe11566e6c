// The standard drag feedback on the test display: a label per line in the scheme's drag
// brush and pen, its lower left at the mouse plus (2, -2), first drawn by a move, the old
// label painted over at the next move, nothing left after hide; no text, no label.
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UFont.h"
#include "UScheme.h"
#include "UStandardDragFeedback.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
constexpr uint32 kBack = 0xFFFFFF, kFill = 0x30A050, kFrame = 0xC02040;
constexpr int32 kDragBrush = 30, kDragPen = 31, kDragFont = 2;

class TwoLines : public UStandardDragFeedback {
public:
  void prepareText(UDragPack*, UView*, const UPoint& position) override {
    ++prepared;
    at = position;
    setText("one\ntwo");
  }
  int prepared = 0;
  UPoint at;
};

class StandardDragFeedbackTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    UScheme* scheme = UScheme::getCurrent();
    savedFill = scheme->getColor(kDragBrush);
    savedFrame = scheme->getColor(kDragPen);
    scheme->setColor(kDragBrush, UColor(static_cast<int32>(kFill)));
    scheme->setColor(kDragPen, UColor(static_cast<int32>(kFrame)));
    window = new UDocWindow(URect(150, 150, 450, 350), 0, "drag");
    view = new ProbeView(URect(0, 0, 300, 200), "target", &log, static_cast<int32>(kBack));
    window->addView(view);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  }
  void TearDown() override {
    window->close();
    runLoopFor(30);
    UScheme::getCurrent()->setColor(kDragBrush, savedFill);
    UScheme::getCurrent()->setColor(kDragPen, savedFrame);
    UController::get().reset();
  }
  // Puts the mouse at the view's point and lets the controller see it.
  void mouseAt(int32 x, int32 y) {
    const UPoint o = window->getClientOrigin();
    windowtest::moveMouse(o.h + x, o.v + y);
    ASSERT_TRUE(runLoopUntil([&] {
      const UPoint p = view->getMouseLocation();
      return p.h == x && p.v == y;
    }));
  }
  int32 count(const URect& r, uint32 colour) {
    int32 n = 0;
    for (uint32 p : windowtest::clientArea(window, r)) n += p == colour ? 1 : 0;
    return n;
  }
  UColor savedFill, savedFrame;
  UWindow* window = nullptr;
  ProbeView* view = nullptr;
  EventLog log;
};

TEST_F(StandardDragFeedbackTest, TheLabelFollowsTheMouseAndGoesWhenHidden) {
  TwoLines feedback;
  mouseAt(60, 120);
  feedback.show(nullptr, view);
  EXPECT_EQ(feedback.prepared, 1);
  EXPECT_EQ(feedback.at, UPoint(60, 120));
  EXPECT_TRUE(feedback.getDrawnRect().isEmpty()) << "show draws nothing yet";

  feedback.move(nullptr, view, UPoint());
  EXPECT_EQ(feedback.prepared, 2);
  UFont::Metrics metrics;
  UFont::getFontMetrics(UScheme::getCurrent()->getFont(kDragFont), metrics);
  URect one, two;
  UFont::measureText(UScheme::getCurrent()->getFont(kDragFont), "one", one);
  UFont::measureText(UScheme::getCurrent()->getFont(kDragFont), "two", two);
  const URect first = feedback.getDrawnRect();
  EXPECT_EQ(first.left, 62);
  EXPECT_EQ(first.top, 118 - 2 * metrics.height);
  EXPECT_EQ(first.getHeight(), 2 * metrics.height);
  EXPECT_EQ(first.getWidth(), one.getWidth() > two.getWidth() ? one.getWidth() : two.getWidth());
  ASSERT_TRUE(runLoopUntil(
      [&] { return windowtest::clientPixel(window, first.left, first.top) == kFrame; }));
  EXPECT_GT(count(first, kFill), first.getWidth() * first.getHeight() / 4) << "filled";
  windowtest::screenshot(window, "standard_drag_feedback");

  // The next move paints the old place over and draws at the new mouse.
  mouseAt(200, 160);
  feedback.move(nullptr, view, UPoint());
  const URect second = feedback.getDrawnRect();
  EXPECT_EQ(second.left, 202);
  EXPECT_EQ(second.top, 158 - 2 * metrics.height);
  ASSERT_TRUE(
      runLoopUntil([&] { return count(first, kBack) == first.getWidth() * first.getHeight(); }));
  EXPECT_EQ(windowtest::clientPixel(window, second.left, second.top), kFrame);

  feedback.hide(nullptr, view);
  EXPECT_TRUE(feedback.getDrawnRect().isEmpty());
  ASSERT_TRUE(
      runLoopUntil([&] { return count(second, kBack) == second.getWidth() * second.getHeight(); }));
}

// Near the top left the label is kept inside the view; without text nothing is drawn.
TEST_F(StandardDragFeedbackTest, TheLabelStaysInsideAtTheTopLeftAndNoTextDrawsNothing) {
  TwoLines feedback;
  mouseAt(3, 5);
  feedback.move(nullptr, view, UPoint());
  EXPECT_EQ(feedback.getDrawnRect().left, 5);
  EXPECT_EQ(feedback.getDrawnRect().top, 0);

  UStandardDragFeedback plain;
  mouseAt(100, 100);
  plain.show(nullptr, view);
  plain.move(nullptr, view, UPoint());
  EXPECT_TRUE(plain.getDrawnRect().isEmpty());
  runLoopFor(50);
  EXPECT_EQ(count(URect(60, 40, 160, 110), kBack), 100 * 70);
}
} // namespace
