// Moving pixels with scrollRect: on a bitmap's offscreen, and on the screen of a real window,
// read back from the window system.
#include "DrawTestSupport.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UOffscreen.h"
#include "UScreen.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace scrollrecttest {
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

constexpr uint32 kWhite = 0xFFFFFF;

// Red left half and blue right half of (10, 20, 110, 70), a green square at its top-left.
void paintPattern(UDrawDevice& d) {
  d.setBrush(UBrush(UColor(static_cast<int32>(kRed))));
  d.fillRect(URect(10, 20, 60, 70));
  d.setBrush(UBrush(UColor(static_cast<int32>(kBlue))));
  d.fillRect(URect(60, 20, 110, 70));
  d.setBrush(UBrush(UColor(static_cast<int32>(kGreen))));
  d.fillRect(URect(10, 20, 20, 30));
}

struct Probe {
  int32 x, y;
  uint32 colour;
};
struct Case {
  const char* name;
  UPoint delta;
  std::vector<Probe> probes;
};

// The pattern moved inside its rectangle; uncovered pixels keep what they had.
std::vector<Case> cases() {
  return {
      {"left by 20",
       UPoint(-20, 0),
       {{15, 25, kRed},
        {39, 45, kRed},
        {40, 45, kBlue},
        {89, 45, kBlue},
        {105, 45, kBlue},
        {5, 45, kWhite},
        {112, 45, kWhite}}},
      {"right by 30 and down by 10",
       UPoint(30, 10),
       {{45, 35, kGreen},
        {40, 30, kGreen},
        {49, 39, kGreen},
        {50, 40, kRed},
        {89, 45, kRed},
        {90, 45, kBlue},
        {109, 69, kBlue},
        {15, 25, kGreen},
        {8, 45, kWhite},
        {60, 72, kWhite}}},
      {"up by 40",
       UPoint(0, -40),
       {{30, 25, kRed},
        {30, 29, kRed},
        {80, 29, kBlue},
        {15, 25, kRed},
        {15, 65, kRed},
        {80, 65, kBlue},
        {60, 18, kWhite}}},
  };
}

TEST(ScrollRectMac, MovesTheOffscreensPixelsInsideTheRectangle) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(120, 80, (std::string("scroll_rect_") + c.name).c_str());
    paintPattern(canvas.device());
    EXPECT_TRUE(canvas.device().scrollRect(URect(10, 20, 110, 70), c.delta));
    canvas.finish();
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.pixel(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
  }
}

// Paints the pattern (in its own coordinates) in the window's colour.
class PatternView : public UView {
public:
  using UView::UView;
  bool drawSubviews(const URect&) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(static_cast<int32>(kWhite))));
    port.fillRect(getSizeRect());
    paintPattern(port);
    ++draws;
    return true;
  }
  int draws = 0;
};

TEST(ScrollRectMac, MovesTheWindowsPixelsOnItsScreen) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    UWindow* window = new UDocWindow(URect(100, 100, 300, 260), 0, "scroll rect");
    ASSERT_NE(window->getNativeHandle(), nullptr);
    // The view lies at (20, 10) of the window, which the screen's coordinates are.
    auto* view = new PatternView(URect(20, 10, 160, 110), "pattern");
    window->addView(view);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    ASSERT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 35, 35) == kGreen; }));
    const int drawsBefore = view->draws;
    // A screen on the window, as the window layer makes one outside its paint.
    UScreen* screen = new UScreen(window->getNativeHandle(), nullptr);
    EXPECT_TRUE(screen->scrollRect(URect(30, 30, 130, 80), c.delta));
    screen->dropReference();
    ASSERT_TRUE(runLoopUntil([&] {
      const Probe& first = c.probes.front();
      return windowtest::clientPixel(window, first.x + 20, first.y + 10) == first.colour;
    }));
    windowtest::screenshot(window, std::string("scroll_rect_window_") + c.name);
    for (const Probe& p : c.probes)
      EXPECT_EQ(windowtest::clientPixel(window, p.x + 20, p.y + 10), p.colour)
          << "at " << p.x << ", " << p.y << " of the view";
    EXPECT_EQ(view->draws, drawsBefore) << "the pixels moved without a repaint";
    window->close();
    runLoopFor(30);
  }
  UController::get().reset();
}
} // namespace scrollrecttest
