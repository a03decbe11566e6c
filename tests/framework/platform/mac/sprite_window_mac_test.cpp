// A sprite drawn straight onto a Mac window keeps what lies under it: the background is
// copied from the window's port when the sprite shows, and hiding or moving it puts those
// pixels back on the screen. Read back from the display.
#include "DrawTestSupport.h"
#include "UColor.h"
#include "UController.h"
#include "UDIBitmap.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UScreen.h"
#include "USprite.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace {
// Stripes of four colours, ten pixels wide, changing every ten rows too.
uint32 stripe(int32 x, int32 y) {
  static const uint32 colours[] = {0x2060A0, 0xE0C040, 0x40A060, 0x803020};
  return colours[(x / 10 + y / 10) % 4];
}

class StripeView : public UView {
public:
  explicit StripeView(const URect& frame) : UView(frame, "stripes") {}
  bool draw(const URect&) override {
    UDrawPort port(this);
    for (int32 y = 0; y < getHeight(); y += 10)
      for (int32 x = 0; x < getWidth(); x += 10) {
        port.setBrush(UBrush(UColor(static_cast<int32>(stripe(x, y)))));
        port.fillRect(URect(x, y, x + 10, y + 10));
      }
    return true;
  }
};

void drawRed(UDrawDevice& port, USprite& sprite) {
  port.setBrush(UBrush(UColor(0xFF0000)));
  port.fillRect(sprite.getRect());
}

class MacWindowSprite : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(100, 100, 260, 220), 0, "sprite");
    window->addView(new StripeView(URect(0, 0, 160, 120)));
    window->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return windowtest::clientPixel(window, 5, 5) == stripe(5, 5); }));
  }
  void TearDown() override {
    if (window) window->close();
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
  // Runs the step on a screen device of the window, outside any update.
  template <typename Step>
  void onScreen(Step step) {
    UScreen screen(window->getNativeHandle(), nullptr);
    step(screen);
  }
  // Whether the window shows red inside the rectangle and the stripes elsewhere, sampled
  // every three pixels.
  ::testing::AssertionResult shows(const URect& red) {
    for (int32 y = 1; y < 120; y += 3)
      for (int32 x = 1; x < 160; x += 3) {
        const bool inside = x >= red.left && x < red.right && y >= red.top && y < red.bottom;
        const uint32 want = inside ? 0xFF0000u : stripe(x, y);
        const uint32 got = windowtest::clientPixel(window, x, y);
        if (got != want)
          return ::testing::AssertionFailure()
                 << "at " << x << "," << y << ": " << std::hex << got << " for " << want;
      }
    return ::testing::AssertionSuccess();
  }
  UWindow* window = nullptr;
};

TEST_F(MacWindowSprite, HidingPutsBackWhatWasUnderIt) {
  for (int32 flags : {0, USprite::kSmoothMoves}) {
    SCOPED_TRACE(flags ? "smooth" : "plain");
    USprite sprite(URect(20, 20, 50, 45), flags, drawRed, UPoint(20, 20), nullptr);
    sprite.setPosition(UPoint(20, 20));
    onScreen([&](UScreen& s) { sprite.show(s, URect(0, 0, 160, 120)); });
    EXPECT_TRUE(shows(URect(20, 20, 50, 45)));
    if (!flags) windowtest::screenshot(window, "sprite_on_window");
    // Overlapping the old place, then apart from it.
    onScreen([&](UScreen& s) { sprite.moveTo(s, UPoint(33, 27)); });
    EXPECT_TRUE(shows(URect(33, 27, 63, 52)));
    onScreen([&](UScreen& s) { sprite.moveTo(s, UPoint(110, 70)); });
    EXPECT_TRUE(shows(URect(110, 70, 140, 95)));
    onScreen([&](UScreen& s) { sprite.hide(s); });
    EXPECT_TRUE(shows(URect()));
    if (!flags) windowtest::screenshot(window, "sprite_hidden");
  }
}
} // namespace

namespace {
// 0xAARRGGBB of a 32-bit device-independent bitmap's pixel (row y from the top).
uint32 dibPixel(const UDIBitmap& dib, int32 x, int32 y) {
  const uint8* p = dib.rowFromTop(y) + 4 * x;
  return static_cast<uint32>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
}
} // namespace

// A device-independent bitmap takes a window's pixels as the window shows them, opaque: a
// part at its own size and a part scaled by 2 onto the destination.
TEST_F(MacWindowSprite, ADeviceIndependentBitmapCopiesTheWindowsPixels) {
  UDIBitmap dib(UPoint(40, 30), 32, nullptr);
  ASSERT_NE(dib.getBits(), nullptr);
  bool copied = false;
  onScreen([&](UScreen& screen) {
    copied = dib.copyFromDevice(screen, URect(5, 5, 45, 35), URect(0, 0, 40, 30));
  });
  ASSERT_TRUE(copied);
  for (int32 y = 0; y < 30; ++y)
    for (int32 x = 0; x < 40; ++x)
      ASSERT_EQ(dibPixel(dib, x, y), 0xFF000000u | stripe(x + 5, y + 5)) << "at " << x << "," << y;
  onScreen([&](UScreen& screen) {
    copied = dib.copyFromDevice(screen, URect(20, 10, 40, 25), URect(0, 0, 40, 30));
  });
  ASSERT_TRUE(copied);
  for (int32 y = 0; y < 30; ++y)
    for (int32 x = 0; x < 40; ++x)
      ASSERT_EQ(dibPixel(dib, x, y), 0xFF000000u | stripe(20 + x / 2, 10 + y / 2))
          << "scaled, at " << x << "," << y;
}

namespace {
uint32 plainPixel(const UBitmap& bitmap, int32 x, int32 y) {
  const uint8* p = bitmap.getPixels() + y * bitmap.getRowBytes() + 4 * x;
  return static_cast<uint32>(p[2]) << 16 | p[1] << 8 | p[0];
}
} // namespace

// A bitmap with a key colour takes the window's pixels transparently: where the window
// shows white the bitmap keeps its own pixels.
TEST_F(MacWindowSprite, AKeyedBitmapLeavesTheWindowsWhiteOut) {
  UBitmap bitmap(40, 10, 32);
  ASSERT_NE(bitmap.getPixels(), nullptr);
  bitmap.fill(UColor(0x0000FF));
  bitmap.setTransparentColor(UColor(0xFF00FF));
  bool copied = false;
  onScreen([&](UScreen& screen) {
    screen.setBrush(UBrush(UColor(0xFFFFFF)));
    screen.fillRect(URect(0, 0, 20, 10));
    copied = bitmap.copyFromDevice(screen, URect(0, 0, 40, 10), URect(0, 0, 40, 10));
  });
  ASSERT_TRUE(copied);
  for (int32 y = 0; y < 10; ++y)
    for (int32 x = 0; x < 40; ++x)
      ASSERT_EQ(plainPixel(bitmap, x, y), x < 20 ? 0x0000FFu : stripe(x, y))
          << "at " << x << "," << y;
}
