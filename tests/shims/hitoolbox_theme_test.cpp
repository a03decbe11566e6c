// The theme drawing of the HIToolbox stand-in's own tricky spots: a radio button is round,
// and the focus rings of check boxes and radio buttons lie whole within the button, so that
// no clip at the button's edge cuts them.
#include "HIToolbox/HITheme.h"
#include "HIToolbox/HIToolbox.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr int kSide = 24;
constexpr uint32_t kFocusColour = 0x3060C0;

// A 24 x 24 context (cleared to transparent) with the button drawn over (4, 4, 16, 16).
struct Canvas {
  explicit Canvas(ThemeButtonKind kind, ThemeButtonValue value, ThemeButtonAdornment adornment)
      : pixels(kSide * kSide, 0) {
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef c =
        CGBitmapContextCreate(pixels.data(), kSide, kSide, 8, kSide * 4, space,
                              kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    CGColorSpaceRelease(space);
    HIThemeButtonDrawInfo info{};
    info.kind = kind;
    info.state = kThemeStateActive;
    info.value = value;
    info.adornment = adornment;
    const HIRect r = CGRectMake(4, 4, 16, 16);
    HIThemeDrawButton(&r, &info, c, 0, nullptr);
    CGContextRelease(c);
  }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kSide + x]; }
  uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFF; }
  bool drawn(int x, int y) const { return (at(x, y) >> 24) > 0x80; }
  bool focus(int x, int y) const {
    const uint32_t p = rgb(x, y);
    auto near = [](uint32_t a, uint32_t b) { return a > b ? a - b < 0x30 : b - a < 0x30; };
    return drawn(x, y) && near(p >> 16, kFocusColour >> 16) &&
           near((p >> 8) & 0xFF, (kFocusColour >> 8) & 0xFF) && near(p & 0xFF, kFocusColour & 0xFF);
  }
  std::vector<uint32_t> pixels;
};

// Before, a radio button was a square like a check box.
TEST(HIThemeTest, ARadioButtonIsRound) {
  const Canvas off(kThemeRadioButton, 0, kThemeAdornmentNone);
  EXPECT_FALSE(off.drawn(4, 4)) << "a corner of the square is drawn";
  EXPECT_FALSE(off.drawn(19, 19));
  EXPECT_TRUE(off.drawn(12, 4)) << "the top of the circle";
  EXPECT_TRUE(off.drawn(4, 12));
  EXPECT_EQ(off.rgb(12, 12), 0xFFFFFFu) << "an empty disc";
  const Canvas on(kThemeRadioButton, kThemeButtonOn, kThemeAdornmentNone);
  EXPECT_LT(on.rgb(12, 12) & 0xFF, 0x40u) << "the dot";
  EXPECT_EQ(on.rgb(12, 7), 0xFFFFFFu) << "the dot is round and small";
  // A check box stays square.
  const Canvas box(kThemeCheckBox, 0, kThemeAdornmentNone);
  EXPECT_TRUE(box.drawn(4, 4));
}

// The focus ring shows on every side of the button and nothing of it lies outside the
// button's rectangle. Before, it was drawn a pixel outside the box, where the view's clip
// cut it off on the sides the box touches.
TEST(HIThemeTest, FocusRingsLieWholeWithinTheButton) {
  for (ThemeButtonKind kind : {kThemeCheckBox, kThemeRadioButton}) {
    SCOPED_TRACE(kind);
    const Canvas c(kind, 0, kThemeAdornmentFocus);
    for (int i = 0; i < kSide; ++i) {
      EXPECT_FALSE(c.drawn(3, i) || c.drawn(20, i) || c.drawn(i, 3) || c.drawn(i, 20))
          << "drawn outside the button at " << i;
    }
    // The ring within a few pixels of each edge's middle.
    auto ringNear = [&](int x0, int y0, int dx, int dy) {
      for (int k = 0; k < 4; ++k)
        if (c.focus(x0 + k * dx, y0 + k * dy)) return true;
      return false;
    };
    EXPECT_TRUE(ringNear(4, 12, 1, 0)) << "left";
    EXPECT_TRUE(ringNear(19, 12, -1, 0)) << "right";
    EXPECT_TRUE(ringNear(12, 4, 0, 1)) << "top";
    EXPECT_TRUE(ringNear(12, 19, 0, -1)) << "bottom";
  }
}
} // namespace
