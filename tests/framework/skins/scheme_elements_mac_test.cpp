// Mac: the scheme's elements are theme elements.
#include "DrawTestSupport.h"
#include "HIToolbox/HITheme.h"
#include "SchemeElementsTestSupport.h"
#include <gtest/gtest.h>

namespace {
using namespace schemetest;

// Mac: the frames, buttons, panels, tabs and separators are theme elements.
struct ThemeCase {
  const char* name;
  int32 kind;
  uint32 call;
  URect rect; // where the element is drawn
  uint32 kindOrDirection, stateOrStyle, value;
  uint32 inside, edge; // the stand-in's fill (white where the inside is left) and frame colours
};

TEST(SchemeElements, MacElementsAreThemeElements) {
  const URect in2(L + 2, T + 2, R - 2, B - 2);
  const ThemeCase cases[] = {
      {"work area: active list frame inset by 2", 0, kCallFrame, in2, 1, 1, 0, kWhite, 0x8C8C8C},
      {"data field: text field frame inset by 2", 7, kCallFrame, in2, 0, 1, 0, kWhite, 0x6E6E6E},
      {"sunken panel: inactive list frame", 8, kCallFrame, in2, 1, 0, 0, kWhite, 0xBEBEBE},
      {"dialog frame: group box, inside left as it was", 2, kCallGroupBox, kRect, 0, 1, 0, kWhite,
       0xA8A8A8},
      {"group frame: group box a pixel in", 3, kCallGroupBox, URect(L + 1, T + 1, R, B), 0, 1, 0,
       kWhite, 0xA8A8A8},
      {"button: small bevel button off", 4, kCallBevelButton, kRect, 8, 1, 0, 0xF0F0F0, 0x707070},
      {"pressed button: bevel button on", 5, kCallBevelButton, kRect, 8, 1, 1, 0xB4B4B4, 0x707070},
      {"raised panel: bevel button off", 9, kCallBevelButton, kRect, 8, 1, 0, 0xF0F0F0, 0x707070},
      {"flat button: bevel button on", 10, kCallBevelButton, kRect, 8, 1, 1, 0xB4B4B4, 0x707070},
      {"pane under top tabs", 11, kCallTabPane, kRect, 0, 1, 0, 0xE4E4E4, 0x9A9A9A},
      {"pane over bottom tabs", 12, kCallTabPane, kRect, 1, 1, 0, 0xE4E4E4, 0x9A9A9A},
      {"front top tab", 13, kCallTab, kRect, 0, 3, 0, 0x5A9AE0, 0x404040},
      {"top tab behind", 14, kCallTab, kRect, 0, 0, 0, 0xF0F0F0, 0x404040},
      {"front bottom tab", 15, kCallTab, kRect, 1, 3, 0, 0x5A9AE0, 0x404040},
      {"bottom tab behind", 16, kCallTab, kRect, 1, 0, 0, 0xF0F0F0, 0x404040},
  };
  for (const ThemeCase& k : cases) {
    SCOPED_TRACE(k.name);
    UScheme scheme;
    TestCanvas canvas(kW, kH, "scheme-theme");
    scheme.drawElement(canvas.device(), kRect, k.kind, nullptr);
    QxmThemeElement drawn{};
    ASSERT_TRUE(QxmLastThemeElement(&drawn));
    canvas.finish();
    EXPECT_EQ(drawn.call, k.call);
    EXPECT_EQ(drawn.rect.origin.x, k.rect.left);
    EXPECT_EQ(drawn.rect.origin.y, k.rect.top);
    EXPECT_EQ(drawn.rect.size.width, k.rect.getWidth());
    EXPECT_EQ(drawn.rect.size.height, k.rect.getHeight());
    EXPECT_EQ(drawn.kind, k.kindOrDirection);
    EXPECT_EQ(drawn.state, k.stateOrStyle);
    EXPECT_EQ(drawn.value, k.value);
    const URect& r = k.rect;
    if (k.call == kCallFrame) {
      // The frame lies one pixel outside the rectangle; inside stays as it was.
      EXPECT_EQ(canvas.pixel(r.left - 1, r.top - 1), k.edge);
      EXPECT_EQ(canvas.pixel(r.right, r.bottom), k.edge);
      EXPECT_EQ(canvas.pixel(r.left, r.top), kWhite);
      EXPECT_EQ(canvas.pixel(r.left - 2, r.top - 2), kWhite);
    } else {
      EXPECT_EQ(canvas.pixel(r.left, r.top), k.edge);
      EXPECT_EQ(canvas.pixel(r.right - 1, r.bottom - 1), k.edge);
      EXPECT_EQ(canvas.pixel(r.left + 3, r.top + 3), k.inside);
      EXPECT_EQ(canvas.pixel(r.left - 1, r.top - 1), kWhite);
      EXPECT_EQ(canvas.pixel(r.right, r.bottom), kWhite);
    }
  }
}

TEST(SchemeElements, MacSeparatorFollowsTheRectsShape) {
  struct Case {
    const char* name;
    URect rect;
    int32 x, y;       // a pixel of the line
    int32 offX, offY; // a pixel of the rect off the line
  };
  const Case cases[] = {
      {"horizontal: the top row", URect(L, 10, R, 12), 20, 10, 20, 11},
      {"vertical: the left column", URect(10, T, 12, B), 10, 15, 11, 15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UScheme scheme;
    TestCanvas canvas(kW, kH, "scheme-theme-separator");
    scheme.drawElement(canvas.device(), k.rect, 17, nullptr);
    canvas.finish();
    EXPECT_EQ(canvas.pixel(k.x, k.y), 0xA0A0A0u);
    EXPECT_EQ(canvas.pixel(k.offX, k.offY), kWhite);
  }
}

TEST(SchemeElements, MacTitledGroupBoxMovesDownByHalfTheTitle) {
  UScheme scheme;
  URect bounds;
  {
    TestCanvas measure(10, 10, "scheme-measure");
    measure.device().setFont(scheme.getFont(UScheme::kLabelFont));
    measure.device().getStringBounds("Title", bounds);
  }
  const int32 h = bounds.getHeight();
  struct Case {
    const char* name;
    int32 kind;
    int32 left, top;
  };
  const Case cases[] = {
      {"dialog frame: height and 4, halved", 2, 0, (h + 4) / 2},
      {"group frame: half the height, a pixel in", 3, 1, h / 2 + 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestCanvas canvas(120, 60, "scheme-theme-titled");
    scheme.drawElement(canvas.device(), URect(0, 0, 120, 60), k.kind, "Title");
    QxmThemeElement drawn{};
    ASSERT_TRUE(QxmLastThemeElement(&drawn));
    canvas.finish();
    EXPECT_EQ(drawn.rect.origin.x, k.left);
    EXPECT_EQ(drawn.rect.origin.y, k.top);
    // The title's background covers the box's top line under the title.
    EXPECT_NE(canvas.pixel(scheme.getMetric(UScheme::kMargin) + 1, k.top), 0xA8A8A8u);
    EXPECT_EQ(canvas.pixel(110, k.top), 0xA8A8A8u);
    // The title's background (nine tenths white over white) casts a shadow two pixels down
    // and to the right: the two columns after it are darker, the third is not; the shadow
    // barely shows through the background itself.
    const int32 m = scheme.getMetric(UScheme::kMargin);
    const int32 right = m + bounds.getWidth() + m;
    EXPECT_GE(canvas.pixel(right - 1, 2) & 0xFF, 0xF0u) << "the title's background";
    EXPECT_LT(canvas.pixel(right, 3) & 0xFF, 0xF0u) << "the shadow";
    EXPECT_LT(canvas.pixel(right + 1, 3) & 0xFF, 0xF0u);
    EXPECT_EQ(canvas.pixel(right + 2, 3), kWhite);
  }
}

TEST(SchemeElements, MacTitleBackgroundIsTheThemesInAWindowWithTheThemeBackground) {
  struct Case {
    const char* name;
    uint32 style;
    int32 low, high; // the blue of the title's background, over the canvas's white
  };
  // 0.9 of the theme brush 0xE8 over white is 0xEA (the shadow shows a little through);
  // the plain window's background made lighter is lighter than that.
  const Case cases[] = {
      {"theme background: the theme's window brush", 0x40000, 0xE6, 0xED},
      {"plain window: the view's background made lighter", 0, 0xEF, 0xFF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UScheme scheme;
    TestCanvas canvas(120, 60, "scheme-theme-title-back");
    UWindow* window = new UWindow(URect(0, 0, 120, 60), "w", k.style);
    window->setDrawDevice(&canvas.device());
    UView* view = new UView(URect(0, 0, 120, 60), nullptr);
    window->addView(view);
    {
      UDrawPort port(view);
      scheme.drawElement(port, URect(0, 0, 120, 60), 3, "Title");
    }
    window->setDrawDevice(nullptr);
    window->dropReference();
    canvas.finish();
    const uint32 blue = canvas.pixel(scheme.getMetric(UScheme::kMargin) + 1, 1) & 0xFF;
    EXPECT_GE(blue, static_cast<uint32>(k.low));
    EXPECT_LE(blue, static_cast<uint32>(k.high));
  }
}
// Without native frame controls, the frame control is the scheme's black check mark of the
// rect's size.
TEST(SchemeElements, MacFrameControlIsACheckMarkOfTheRectsSize) {
  const URect r(5, 4, 19, 20);
  TestCanvas canvas(kW, kH, "scheme-frame-control");
  UScheme::drawFrameControl(canvas.device(), r, 2, 1);
  canvas.finish();
  TestCanvas mark(kW, kH, "scheme-frame-control-mark");
  UScheme::drawCheckMark(mark.device(), r, UColor(0x000000));
  mark.finish();
  int32 drawn = 0;
  for (int32 y = 0; y < kH; ++y)
    for (int32 x = 0; x < kW; ++x) {
      EXPECT_EQ(canvas.pixel(x, y), mark.pixel(x, y)) << x << "," << y;
      if (mark.pixel(x, y) != kWhite) ++drawn;
    }
  EXPECT_GT(drawn, 0);
}
} // namespace
