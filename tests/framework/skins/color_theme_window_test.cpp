// A colour theme applied while windows are open repaints every one of them in the theme's
// colours (pixels read back from the window system).
#include "FDefaultPool.h"
#include "UColor.h"
#include "UColorTheme.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UView.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// A view filled with the scheme's button face.
class FaceView : public UView {
public:
  // Covers its whole area with one scheme colour, so that a pixel read anywhere inside shows the
  // colour of the last paint.
  explicit FaceView(const URect& frame) : UView(frame, "face") {}
  bool drawSubviews(const URect& update) override {
    UDrawPort port(this);
    // The brush is fetched at each draw, so a repaint is enough to show a changed scheme. The fill
    // comes before the base class call, which would otherwise have its subviews painted over.
    port.setBrush(UScheme::getDefault()->getBrush(UScheme::colorIndexOf("buttonface")));
    port.fillRect(getSizeRect());
    UView::drawSubviews(update);
    return true;
  }
};

class ColorThemeWindows : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    UScheme::getDefault()->resetToDefaults();
  }
  void TearDown() override {
    for (UWindow* w : windows_) w->close();
    windows_.clear();
    // Lets the loop handle what closing the windows left behind before the controller is reset.
    runLoopFor(30);
    UColorThemeManager::get().removeTheme("Windows");
    UScheme::getDefault()->resetToDefaults();
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  UWindow* open(int32 left) {
    auto* w = new UDocWindow(URect(left, 100, left + 200, 220), UWindow::kResizable, "themed");
    w->addView(new FaceView(URect(0, 0, 200, 120)));
    w->show();
    windows_.push_back(w);
    // Waits for the first paint, since a pixel read earlier would not yet show the view's colour.
    EXPECT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
    return w;
  }
  std::vector<UWindow*> windows_;
};

TEST_F(ColorThemeWindows, ApplyingAThemeRepaintsEveryOpenWindow) {
  UWindow* first = open(60);
  UWindow* second = open(320);
  const uint32 before = windowtest::clientPixel(first, 50, 50);
  // If the default colour were already the theme's, the wait below would succeed without any
  // repaint.
  ASSERT_NE(before, 0x2080C0u);
  EXPECT_EQ(windowtest::clientPixel(second, 50, 50), before);
  UColorThemeManager& themes = UColorThemeManager::get();
  themes.selectTheme("Windows");
  themes.getCurrentTheme()->findItem("scheme.buttonface", true)->setColor(UColor(0x2080C0));
  themes.applyTheme(nullptr, nullptr);
  // The repaint arrives through the event loop, so the pixels are polled instead of read once.
  // Both windows must show the colour at the same time.
  EXPECT_TRUE(runLoopUntil([&] {
    return windowtest::clientPixel(first, 50, 50) == 0x2080C0u &&
           windowtest::clientPixel(second, 150, 80) == 0x2080C0u;
  }));
  windowtest::screenshot(first, "color_theme_first");
  windowtest::screenshot(second, "color_theme_second");
  // Back to the default colours: both windows follow again.
  themes.getCurrentTheme()->findItem("scheme.buttonface", false)->setColor(UColor(before));
  // The item now holds the colour read from the screen at the start, so the comparison needs no
  // fixed default colour and works on either platform.
  themes.applyTheme(nullptr, nullptr);
  EXPECT_TRUE(runLoopUntil([&] {
    return windowtest::clientPixel(first, 50, 50) == before &&
           windowtest::clientPixel(second, 50, 50) == before;
  }));
}
} // namespace
