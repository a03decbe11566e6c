// The scheme's standard elements drawn into an offscreen and read back. Every colour index of
// the scheme gets a colour of its own, so that each pixel tells which pen or brush drew it.
// The expected pictures are painted here from the elements' geometry (points, rectangles and
// colour indexes), with the line rule of the build's device: the Windows device paints both
// ends of a level or upright line, the Mac device the pixels between the two ends.
#include "DrawTestSupport.h"
#include "UBitmap.h"
#include "UFont.h"
#include "UMenu.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UView.h"
#include "UWindow.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <vector>
#if !defined(_WIN32)
#include "HIToolbox/HITheme.h"
#endif

namespace {
constexpr uint32 kWhite = 0xFFFFFF;

// A colour of its own for each scheme index.
uint32 indexColor(int32 i) { return 0x400000u | (static_cast<uint32>(i) << 8) | (0x80u + i); }

void distinctColors(UScheme& scheme) {
  for (int32 i = 0; i < UScheme::kColorCount; ++i)
    scheme.setColor(i, UColor(static_cast<int32>(indexColor(i))));
}

// The picture an element should leave.
class Picture {
public:
  Picture(int32 w, int32 h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, kWhite) {}
  void set(int32 x, int32 y, uint32 c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_ && px_[static_cast<size_t>(y) * w_ + x] != kAny)
      px_[static_cast<size_t>(y) * w_ + x] = c;
  }
  void fill(int32 l, int32 t, int32 r, int32 b, uint32 c) {
    for (int32 y = t; y < b; ++y)
      for (int32 x = l; x < r; ++x) set(x, y, c);
  }
  // One chain of horizontal, vertical or 45-degree segments in one colour.
  void chain(std::initializer_list<UPoint> points, uint32 c) {
    const UPoint* p = points.begin();
    for (size_t i = 1; i < points.size(); ++i) segment(p[i - 1], p[i], c);
    // The Windows device paints the end of a level or upright line, not of a slanted one;
    // the Mac device's slanted ends are not compared.
    if (points.size() > 1) {
      const UPoint& a = p[points.size() - 2];
      const UPoint& b = p[points.size() - 1];
      const bool slanted = a.h != b.h && a.v != b.v;
      if (kWindowsDevice && !slanted) set(b.h, b.v, c);
      if (!kWindowsDevice && slanted) set(b.h, b.v, kAny);
    }
  }
  void frame(int32 l, int32 t, int32 r, int32 b, uint32 c) {
    fill(l, t, r, t + 1, c);
    fill(l, b - 1, r, b, c);
    fill(l, t, l + 1, b, c);
    fill(r - 1, t, r, b, c);
  }
  uint32 at(int32 x, int32 y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

private:
  void segment(UPoint a, const UPoint& b, uint32 c) {
    const int32 dh = (b.h > a.h) - (b.h < a.h), dv = (b.v > a.v) - (b.v < a.v);
    if (!kWindowsDevice && dh && dv) {
      // The Mac device's slanted lines may cover either neighbour: not compared.
      for (; a.h != b.h + dh; a.h += dh, a.v += dv) set(a.h, a.v, kAny);
      return;
    }
    if (!kWindowsDevice) {
      // The Mac device covers the pixels between the two ends, whatever the direction:
      // from the smaller coordinate up to (not including) the larger one.
      const int32 h0 = std::min(a.h, b.h), v0 = std::min(a.v, b.v);
      const int32 n = std::max(std::abs(b.h - a.h), std::abs(b.v - a.v));
      for (int32 i = 0; i < n; ++i) set(h0 + (dh ? i : 0), v0 + (dv ? i : 0), c);
      return;
    }
    while (a.h != b.h || a.v != b.v) {
      set(a.h, a.v, c);
      a.h += dh;
      a.v += dv;
    }
  }

public:
  static constexpr uint32 kAny = 0xFFFFFFFF;

private:
  int32 w_, h_;
  std::vector<uint32> px_;
};

// Every pixel that differs, at most a few, for a readable failure.
std::string differences(const TestCanvas& canvas, const Picture& expected, int32 w, int32 h) {
  std::ostringstream out;
  int32 count = 0;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x)
      if (expected.at(x, y) != Picture::kAny && canvas.pixel(x, y) != expected.at(x, y)) {
        if (count++ < 8)
          out << "(" << x << "," << y << ") got " << std::hex << canvas.pixel(x, y) << " want "
              << expected.at(x, y) << std::dec << "; ";
      }
  if (count) out << count << " pixels differ";
  return out.str();
}

uint32 c(int32 index) { return indexColor(index); }

constexpr int32 kW = 40, kH = 30;
// The element's rectangle on the canvas: (L, T, R, B) = (4, 3, 34, 25).
const URect kRect(4, 3, 34, 25);
constexpr int32 L = 4, T = 3, R = 34, B = 25, R1 = R - 1, B1 = B - 1;

// Colour indexes by name.
constexpr int32 kButtonFace = 0, kButtonHilight = 1, kButtonTop = 2, kButtonBottom = 3,
                kButtonTop2 = 4, kButtonBottom2 = 5, kFrame = 6, kFrameTop = 7, kFrameBottom = 8,
                kDataFieldBack = 12, kDataFieldTop = 15, kDataFieldBottom = 16, kWindowBack = 17,
                kDialogBack = 18;

struct ElementCase {
  const char* name;
  void (*draw)(UScheme& scheme, UDrawDevice& device);
  void (*expect)(Picture& p);
};

void drawCase(const ElementCase& k) {
  SCOPED_TRACE(k.name);
  UScheme scheme;
  distinctColors(scheme);
  TestCanvas canvas(kW, kH, (std::string("scheme-") + k.name).c_str());
  k.draw(scheme, canvas.device());
  canvas.finish();
  Picture expected(kW, kH);
  k.expect(expected);
  EXPECT_EQ(differences(canvas, expected, kW, kH), "");
}

// Elements both builds draw with pens and brushes.
const ElementCase kPenCases[] = {
    {"raised bevel", [](UScheme& s, UDrawDevice& d) { s.drawBevel(d, kRect, true); },
     [](Picture& p) {
       p.chain({{L, B1}, {L, T}, {R1 - 1, T}}, c(kFrameTop));
       p.chain({{L + 1, B1}, {R1, B1}, {R1, T}}, c(kFrameBottom));
     }},
    {"sunken bevel", [](UScheme& s, UDrawDevice& d) { s.drawBevel(d, kRect, false); },
     [](Picture& p) {
       p.chain({{L, B1}, {L, T}, {R1 - 1, T}}, c(kFrameBottom));
       p.chain({{L + 1, B1}, {R1, B1}, {R1, T}}, c(kFrameTop));
     }},
    {"raised bevel element through drawRaisedBevel",
     [](UScheme& s, UDrawDevice& d) { s.drawRaisedBevel(d, kRect, false); },
     [](Picture& p) {
       p.chain({{L, B1}, {L, T}, {R1 - 1, T}}, c(kFrameTop));
       p.chain({{L + 1, B1}, {R1, B1}, {R1, T}}, c(kFrameBottom));
     }},
    {"sunken button bevel on the rect's own edges",
     [](UScheme& s, UDrawDevice& d) { s.drawButtonBevel(d, kRect, true); },
     [](Picture& p) {
       p.chain({{L, B - 1}, {L, T}, {R, T}}, c(kButtonBottom));
       p.chain({{L, B}, {R, B}, {R, T}}, c(kButtonTop2));
     }},
    {"raised button bevel", [](UScheme& s, UDrawDevice& d) { s.drawButtonBevel(d, kRect, false); },
     [](Picture& p) {
       p.chain({{L, B - 1}, {L, T}, {R - 1, T}}, c(kButtonTop2));
       p.chain({{L, B}, {R, B}, {R, T}}, c(kButtonBottom));
     }},
    {"data field border",
     [](UScheme& s, UDrawDevice& d) { s.drawDataFieldBorder(d, kRect, false); },
     [](Picture& p) {
       p.chain({{L, B - 2}, {L, T}, {R, T}}, c(kDataFieldBottom));
       p.chain({{L, B - 1}, {R - 1, B - 1}, {R - 1, T + 1}}, c(kDataFieldTop));
     }},
    {"data field border open at the top",
     [](UScheme& s, UDrawDevice& d) { s.drawDataFieldBorder(d, kRect, true); },
     [](Picture& p) {
       p.chain({{L, T}, {L, B - 1}}, c(kDataFieldBottom));
       p.chain({{L, B - 1}, {R - 1, B - 1}, {R - 1, T + 1}}, c(kDataFieldTop));
     }},
    {"check mark in a 7 by 7 square centred in the rect",
     [](UScheme&, UDrawDevice& d) { UScheme::drawCheckMark(d, kRect, UColor(0x102030)); },
     [](Picture& p) {
       // x = 4 + (30 - 7) / 2 = 15, y = 3 + (22 - 7) / 2 = 10.
       for (int32 i = 0; i < 3; ++i) p.chain({{15, 13 + i}, {17, 15 + i}, {22, 10 + i}}, 0x102030);
     }},
    {"check mark on a 5 by 5 rect starts one pixel before it",
     [](UScheme&, UDrawDevice& d) {
       UScheme::drawCheckMark(d, URect(10, 10, 15, 15), UColor(0x102030));
     },
     [](Picture& p) {
       for (int32 i = 0; i < 3; ++i) p.chain({{9, 12 + i}, {11, 14 + i}, {16, 9 + i}}, 0x102030);
     }},
    {"invisible kind draws nothing",
     [](UScheme& s, UDrawDevice& d) { EXPECT_TRUE(s.drawElement(d, kRect, -3, nullptr)); },
     [](Picture&) {}},
    {"kind outside the table draws nothing",
     [](UScheme& s, UDrawDevice& d) { EXPECT_TRUE(s.drawElement(d, kRect, 18, nullptr)); },
     [](Picture&) {}},
    {"solid rect fills with the device's brush",
     [](UScheme& s, UDrawDevice& d) {
       d.setBrush(UBrush(UColor(0x336699)));
       s.drawElement(d, kRect, -1, nullptr);
     },
     [](Picture& p) { p.fill(L, T, R, B, 0x336699); }},
    {"frame rect frames with the device's pen",
     [](UScheme& s, UDrawDevice& d) {
       d.setPen(UPen(UColor(0x336699)));
       s.drawElement(d, kRect, -2, nullptr);
     },
     [](Picture& p) { p.frame(L, T, R, B, 0x336699); }},
};

TEST(SchemeElements, PenAndBrushElements) {
  for (const ElementCase& k : kPenCases) drawCase(k);
}

// The value bar: the fraction of the rect's right coordinate in the given brush, the rest
// in datafieldback; below 0 the whole rect in windowback.
TEST(SchemeElements, ValueBarFillsToTheFractionOfTheRightCoordinate) {
  struct Case {
    const char* name;
    URect rect;
    float fraction;
    int32 split; // -1: the whole rect in windowback
  };
  const Case cases[] = {
      {"half of (0, 0, 200, 10)", URect(0, 0, 200, 10), 0.5f, 100},
      {"zero is an empty bar", URect(0, 0, 200, 10), 0.0f, 0},
      {"below zero is the window colour", URect(0, 0, 200, 10), -0.5f, -1},
      // 0.5 of the right coordinate 200, not of the width 150.
      {"fraction of the right edge, not the width", URect(50, 0, 200, 10), 0.5f, 100},
      // Not limited to 1, but the bar never paints outside its rect.
      {"beyond one stays within the rect", URect(0, 0, 200, 10), 1.5f, 300},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UScheme scheme;
    distinctColors(scheme);
    TestCanvas canvas(210, 12, "scheme-valuebar");
    scheme.drawValueBarWith(canvas.device(), k.rect, k.fraction, nullptr, UBrush(UColor(0x0000FF)),
                            scheme.getFont(4));
    canvas.finish();
    Picture expected(210, 12);
    const URect& r = k.rect;
    if (k.split < 0) {
      expected.fill(r.left, r.top, r.right, r.bottom, c(kWindowBack));
    } else {
      expected.fill(std::max(k.split, r.left), r.top, r.right, r.bottom, c(kDataFieldBack));
      expected.fill(r.left, r.top, std::min(k.split, r.right), r.bottom, 0x0000FF);
    }
    EXPECT_EQ(differences(canvas, expected, 210, 12), "");
  }
}

TEST(SchemeElements, ValueBarWithoutBrushUsesBuiltInBlueAndShowsItsText) {
  UScheme scheme;
  distinctColors(scheme);
  TestCanvas canvas(200, 20, "scheme-valuebar-text");
  scheme.drawValueBar(canvas.device(), URect(0, 0, 200, 20), 0.25f, "Ww");
  canvas.finish();
  EXPECT_EQ(canvas.pixel(2, 2), 0x0000FFu);
  EXPECT_EQ(canvas.pixel(197, 2), c(kDataFieldBack));
  // The text is drawn in datafieldfore somewhere in the middle.
  int32 text = 0;
  for (int32 y = 0; y < 20; ++y)
    for (int32 x = 80; x < 120; ++x)
      if (canvas.pixel(x, y) != c(kDataFieldBack) && canvas.pixel(x, y) != 0x0000FFu) ++text;
  EXPECT_GT(text, 0);
}

TEST(SchemeElements, CrossBoxIsADataFieldOfItsSizeCentredInTheCell) {
  UScheme scheme;
  distinctColors(scheme);
  TestCanvas canvas(kW, kH, "scheme-crossbox");
  // A 13-pixel box in (4, 3, 34, 25): moved by (8, 4) to (12, 7, 25, 20).
  scheme.drawCrossBox(canvas.device(), kRect, true, UColor(0x102030), 13);
  canvas.finish();
  // The field's frame (its inner ring on Windows, the theme's frame on the Mac), nothing
  // outside the box.
  EXPECT_NE(canvas.pixel(13, 8), kWhite);
  EXPECT_NE(canvas.pixel(23, 18), kWhite);
  EXPECT_EQ(canvas.pixel(11, 7), kWhite);
  EXPECT_EQ(canvas.pixel(25, 19), kWhite);
  EXPECT_EQ(canvas.pixel(12, 6), kWhite);
  EXPECT_EQ(canvas.pixel(12, 20), kWhite);
  // The cross runs through the box's centre.
  EXPECT_NE(canvas.pixel(18, 13), scheme.getColor(kDataFieldBack).getRGB());
}

TEST(SchemeElements, CrossOnAWideRectUsesTheSquareCentredInIt) {
  // 20 wide, 9 high: the 9 by 9 square at (5 + 5, 5) made even, 8 by 8 from (10, 5).
  TestCanvas canvas(30, 20, "scheme-cross");
  UScheme::drawCross(canvas.device(), URect(5, 5, 25, 14), UColor(0x000000));
  canvas.finish();
  int32 left = 30, right = -1, top = 20, bottom = -1;
  for (int32 y = 0; y < 20; ++y)
    for (int32 x = 0; x < 30; ++x)
      if (canvas.pixel(x, y) != kWhite) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // The square is (10, 5, 18, 13); the two-pixel antialiased lines reach a pixel beyond its
  // corners at most.
  EXPECT_GE(left, 9);
  EXPECT_LE(left, 10);
  EXPECT_GE(right, 17);
  EXPECT_LE(right, 19);
  EXPECT_GE(top, 4);
  EXPECT_LE(top, 5);
  EXPECT_GE(bottom, 12);
  EXPECT_LE(bottom, 14);
  // Both diagonals: the centre and the four corners' neighbourhoods are drawn.
  EXPECT_NE(canvas.pixel(14, 9), kWhite);
}

TEST(SchemeNamedColors, LookupSetAndFallbacks) {
  UScheme scheme;
  UColor out(0x123456);
  EXPECT_FALSE(scheme.lookupColor("valuebar", out));
  EXPECT_EQ(out.getRGB(), 0x123456u);
  scheme.setNamedColor("valuebar", UColor(0x00FF00));
  scheme.setNamedColor("ledLabelColor", UColor(0x0000FF));
  scheme.setNamedColor("valuebar", UColor(0xFF0000));
  struct Case {
    const char* name;
    bool found;
    uint32 rgb;
  };
  const Case cases[] = {
      {"valuebar", true, 0xFF0000}, // the second set replaced the first
      {"VALUEBAR", false, 0},       // names are compared in the default case mode, exactly
      {"ledLabelColor", true, 0x0000FF},
      {"valuebarback", false, 0},
      {"", false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UColor got(0x010101);
    EXPECT_EQ(scheme.lookupColor(k.name, got), k.found);
    if (k.found) {
      EXPECT_EQ(got.getRGB(), k.rgb);
    }
  }
  UColor fallback;
  scheme.getNamedColor("valuebarback", 18, fallback);
  EXPECT_EQ(fallback.getRGB(), 0x0000FFu);
  scheme.setColor(kDialogBack, UColor(0x445566));
  scheme.getNamedSchemeColor("lightstrip", kDialogBack, fallback);
  EXPECT_EQ(fallback.getRGB(), 0x445566u);
  scheme.getNamedColorRGB("rolloverButton", 0x778899, fallback);
  EXPECT_EQ(fallback.getRGB(), 0x778899u);
  // A copy keeps them; the defaults again drop them.
  UScheme copy(scheme);
  EXPECT_TRUE(copy.lookupColor("ledLabelColor", fallback));
  ASSERT_TRUE(scheme.resetToDefaults());
  EXPECT_FALSE(scheme.lookupColor("valuebar", fallback));
}

// A menu item with the parts the scheme asks for: an optional submenu, key and icon.
class TestMenuItem : public UMenuItem {
public:
  TestMenuItem(const char* title, UKeyCode key = UKeyCode(), UBitmap* icon = nullptr,
               UMenu* sub = nullptr)
      : UMenuItem(title, 0), key_(key), icon_(icon), sub_(sub) {}
  UMenu* getSubMenu() override { return sub_; }
  CmObject* getIcon() const override { return icon_; }
  bool getKeyCode(UKeyCode& out) const override {
    out = key_;
    return true;
  }
  bool updateState() override { return true; }
  void createPlatformMenu() override {}
  void destroyPlatformMenu() override {}

private:
  UKeyCode key_;
  UBitmap* icon_;
  UMenu* sub_;
};

URect labelExtent(UScheme& scheme, const char* text) {
  URect r;
  UFont::measureText(scheme.getFont(UScheme::kLabelFont), text, r);
  return r;
}

TEST(SchemeMenuItems, MeasuresTitleShortcutIconAndMark) {
  UScheme scheme;
  UBitmap icon(20, 40, 32);
  UBitmap flat(20, 2, 32);
  UMenu sub("Sub");
  const UKeyCode ctrlO('O', 0, 4);
  FString keyText;
  ctrlO.toString(keyText);
  const int32 keyWidth = UFont::getStringWidth(scheme.getFont(UScheme::kLabelFont), keyText.text());
  const URect open = labelExtent(scheme, "Open");
  ASSERT_GT(open.getWidth(), 0);
  ASSERT_GT(keyWidth, 0);
  struct Case {
    const char* name;
    TestMenuItem item;
    int32 w, h;
  };
  const int32 w = open.getWidth(), h = open.getHeight();
  const Case cases[] = {
      {"separator is 1 by 5 whatever else it has", TestMenuItem("~-~", ctrlO, &icon), 1, 5},
      {"title grows by 4 and the mark's 14", TestMenuItem("Open"), w + 4 + 14, h + 4},
      {"a shortcut adds its text and 10", TestMenuItem("Open", ctrlO), w + keyWidth + 10 + 18,
       h + 4},
      {"a key without character or virtual key adds nothing",
       TestMenuItem("Open", UKeyCode(0, 0, 4)), w + 18, h + 4},
      {"a submenu's entry shows no shortcut", TestMenuItem("Open", ctrlO, nullptr, &sub), w + 18,
       h + 4},
      {"a tall icon: its width and 4, its height and 4", TestMenuItem("Open", UKeyCode(), &icon),
       w + 4 + 20 + 4, 44},
      {"a flat icon keeps the text's height", TestMenuItem("Open", UKeyCode(), &flat),
       w + 4 + 20 + 4, h + 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UPoint size(-1, -1);
    scheme.measureMenuItem(const_cast<TestMenuItem*>(&k.item), size);
    EXPECT_EQ(size.h, k.w);
    EXPECT_EQ(size.v, k.h);
  }
  UPoint none(7, 7);
  scheme.measureMenuItem(nullptr, none);
  EXPECT_EQ(none, UPoint(0, 0));
}

// Pixels in the columns [from, to) of the rows [top, bottom) that are not the colour.
int32 otherPixels(const TestCanvas& canvas, int32 from, int32 to, int32 top, int32 bottom,
                  uint32 colour) {
  int32 n = 0;
  for (int32 y = top; y < bottom; ++y)
    for (int32 x = from; x < to; ++x)
      if (canvas.pixel(x, y) != colour) ++n;
  return n;
}

constexpr int32 kSelect = 25, kMenuBack = 34;

TEST(SchemeMenuItems, DrawsBackgroundMarkTitleAndShortcut) {
  UMenu sub("Sub");
  const UKeyCode ctrlO('O', 0, 4);
  struct Case {
    const char* name;
    TestMenuItem item;
    int32 state;
    uint32 back;
    bool mark;     // something in the mark's columns (0 to 13)
    bool shortcut; // something in the right quarter
  };
  const Case cases[] = {
      {"plain on menuback", TestMenuItem("Open"), 0, c(kMenuBack), false, false},
      {"selected on select", TestMenuItem("Open"), UScheme::kMenuSelected, c(kSelect), false,
       false},
      {"selected but disabled stays on menuback", TestMenuItem("Open"),
       UScheme::kMenuSelected | UScheme::kMenuDisabled, c(kMenuBack), false, false},
      {"checked shows the mark", TestMenuItem("Open"), UScheme::kMenuChecked, c(kMenuBack), true,
       false},
      {"the shortcut at the right", TestMenuItem("Open", ctrlO), 0, c(kMenuBack), false, true},
      {"no shortcut on a submenu's entry", TestMenuItem("Open", ctrlO, nullptr, &sub), 0,
       c(kMenuBack), false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UScheme scheme;
    distinctColors(scheme);
    TestCanvas canvas(160, 26, "scheme-menu-item");
    scheme.drawMenuItem(const_cast<TestMenuItem*>(&k.item), canvas.device(), URect(0, 0, 160, 20),
                        k.state);
    canvas.finish();
    EXPECT_EQ(canvas.pixel(0, 0), k.back);
    EXPECT_EQ(canvas.pixel(159, 19), k.back);
    EXPECT_EQ(canvas.pixel(80, 20), kWhite) << "nothing below the rect";
    // The title starts 2 + 14 in.
    EXPECT_GT(otherPixels(canvas, 16, 80, 2, 18, k.back), 0) << "the title";
    EXPECT_EQ(otherPixels(canvas, 0, 14, 0, 20, k.back) > 0, k.mark);
    EXPECT_EQ(otherPixels(canvas, 120, 160, 0, 20, k.back) > 0, k.shortcut);
  }
}

TEST(SchemeMenuItems, SeparatorIsAGreyLineAcrossTheMiddle) {
  UScheme scheme;
  distinctColors(scheme);
  TestMenuItem item("~-~");
  TestCanvas canvas(60, 12, "scheme-menu-separator");
  // (2, 1, 50, 10): y = 1 + 9 / 2 = 5.
  scheme.drawMenuItem(&item, canvas.device(), URect(2, 1, 50, 10), UScheme::kMenuSelected);
  canvas.finish();
  Picture expected(60, 12);
  expected.fill(2, 1, 50, 10, c(kSelect));
  expected.chain({{2, 5}, {50, 5}}, 0xA0A0A0);
  if (kWindowsDevice) expected.set(50, 5, Picture::kAny); // the line's end, outside the rect
  EXPECT_EQ(differences(canvas, expected, 60, 12), "");
}

TEST(SchemeMenuItems, SelectedIconSitsInARaisedBoxAndMovesTheTitle) {
  UScheme scheme;
  distinctColors(scheme);
  UBitmap icon(10, 8, 32);
  icon.fill(UColor(0xFF0000));
  TestMenuItem item("Open", UKeyCode(), &icon);
  TestCanvas canvas(120, 26, "scheme-menu-icon");
  scheme.drawMenuItem(&item, canvas.device(), URect(0, 0, 120, 20), UScheme::kMenuSelected);
  canvas.finish();
  // The icon at the text box's top-left (2, 2).
  EXPECT_EQ(canvas.pixel(2, 2), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(11, 9), 0xFF0000u);
  // The box (0, 0, 14, 21) on menuback: frametop left and top, framebottom right and bottom.
  EXPECT_EQ(canvas.pixel(0, 10), c(kFrameTop));
  EXPECT_EQ(canvas.pixel(6, 0), c(kFrameTop));
  EXPECT_EQ(canvas.pixel(6, 19), c(kFrameBottom));
  EXPECT_EQ(canvas.pixel(13, 10), c(kFrameBottom));
  EXPECT_EQ(canvas.pixel(6, 20), c(kMenuBack)) << "the box reaches a row below the item";
  EXPECT_EQ(canvas.pixel(30, 20), kWhite);
  EXPECT_EQ(canvas.pixel(60, 1), c(kSelect));
  // The title starts at 2 + max(10, 14) + 2 = 18.
  EXPECT_EQ(otherPixels(canvas, 14, 18, 1, 19, c(kSelect)), 0);
  EXPECT_GT(otherPixels(canvas, 18, 80, 1, 19, c(kSelect)), 0);
}

#if defined(_WIN32)
// Windows: the frames, buttons, panels, tabs and separators with the scheme's pens.
void sunkenFrame(Picture& p, int32 l, int32 t, int32 r, int32 b, bool notch, int32 m) {
  for (int32 ring = 0; ring < 2; ++ring) {
    const int32 r1 = r - 1, b1 = b - 1;
    p.chain({{l, b1 - 1}, {l, t}, {r1, t}}, c(ring == 0 ? kFrameBottom : kFrame));
    const uint32 second = c(ring == 0 ? kFrameTop : kFrameBottom);
    if (notch)
      p.chain({{l, b1}, {r1 - m, b1}, {r1 - m, b1 - m}, {r1, b1 - m}, {r1, t}}, second);
    else
      p.chain({{l, b1}, {r1, b1}, {r1, t}}, second);
    ++l, ++t, --r, --b;
  }
}

const ElementCase kWindowsCases[] = {
    {"work area (kind 0)", [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 0, nullptr); },
     [](Picture& p) { sunkenFrame(p, L, T, R, B, false, 0); }},
    {"notched frame (kind 1) leaves out a scrollbarwidth square",
     [](UScheme& s, UDrawDevice& d) {
       s.setMetric(UScheme::kScrollBarWidth, 6);
       s.drawElement(d, kRect, 1, nullptr);
     },
     [](Picture& p) { sunkenFrame(p, L, T, R, B, true, 6); }},
    {"dialog frame without a title (kind 2)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 2, nullptr); },
     [](Picture& p) {
       p.chain({{L, B1}, {L, T}, {R1 - 1, T}}, c(kFrameTop));
       p.chain({{L + 1, B1}, {R1, B1}, {R1, T + 1}}, c(kFrameBottom));
     }},
    {"plain dialog frames (kinds 11 and 12)",
     [](UScheme& s, UDrawDevice& d) {
       s.drawElement(d, URect(L, T, R, 12), 11, nullptr);
       s.drawElement(d, URect(L, 14, R, B), 12, nullptr);
     },
     [](Picture& p) {
       for (const int32 t : {T, 14}) {
         const int32 b1 = (t == T ? 12 : B) - 1;
         p.chain({{L, b1}, {L, t}, {R1 - 1, t}}, c(kFrameTop));
         p.chain({{L + 1, b1}, {R1, b1}, {R1, t + 1}}, c(kFrameBottom));
       }
     }},
    {"group frame without a title (kind 3): dark outer, light inner",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 3, nullptr); },
     [](Picture& p) {
       p.frame(L + 1, T + 1, R, B, c(kFrameTop));
       p.frame(L, T, R - 1, B - 1, c(kFrameBottom));
     }},
    {"button (kind 4)", [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 4, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kButtonFace));
       p.chain({{L, B1 - 1}, {L, T}, {R1 - 1, T}}, c(kButtonTop2));
       p.chain({{L, B1}, {R1, B1}, {R1, T}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 2}, {L + 1, T + 1}, {R1 - 2, T + 1}}, c(kButtonTop));
       p.chain({{L + 1, B1 - 1}, {R1 - 1, B1 - 1}, {R1 - 1, T + 1}}, c(kButtonBottom));
     }},
    {"pressed button (kind 5)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 5, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kButtonFace));
       p.chain({{L, B1 - 1}, {L, T}, {R1, T}}, c(kButtonBottom));
       p.chain({{L, B1}, {R1, B1}, {R1, T}}, c(kButtonTop2));
       p.chain({{L + 1, B1 - 2}, {L + 1, T + 1}, {R1 - 1, T + 1}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 1}, {R1 - 1, B1 - 1}, {R1 - 1, T + 1}}, c(kButtonTop));
     }},
    {"highlighted pressed button (kind 6)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 6, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kButtonHilight));
       p.chain({{L, B1 - 1}, {L, T}, {R1, T}}, c(kButtonBottom));
       p.chain({{L, B1}, {R1, B1}, {R1, T}}, c(kButtonTop2));
       p.chain({{L + 1, B1 - 2}, {L + 1, T + 1}, {R1 - 1, T + 1}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 1}, {R1 - 1, B1 - 1}, {R1 - 1, T + 1}}, c(kButtonTop));
     }},
    {"data field (kind 7)", [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 7, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDataFieldBack));
       sunkenFrame(p, L, T, R, B, false, 0);
     }},
    {"sunken panel (kind 8)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 8, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       sunkenFrame(p, L, T, R, B, false, 0);
     }},
    {"raised panel (kind 9) inside (L, T, R1, B1)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 9, nullptr); },
     [](Picture& p) {
       // F = (4, 3, 33, 24): its own right and bottom are the lines' R1 and B1.
       p.fill(L, T, R1, B1, c(kButtonFace));
       p.chain({{L, B1 - 1}, {L, T}, {R1, T}}, c(kButtonTop));
       p.chain({{L, B1}, {R1, B1}, {R1, T - 1}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 2}, {L + 1, T + 1}, {R1 - 1, T + 1}}, c(kButtonTop2));
       p.chain({{L + 1, B1 - 1}, {R1 - 1, B1 - 1}, {R1 - 1, T}}, c(kButtonBottom));
     }},
    {"flat button (kind 10)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 10, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kButtonFace));
       p.frame(L, T, R, B, c(kButtonBottom2));
     }},
    {"front top tab (kind 13) joins its page",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 13, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       p.chain({{L, B1 - 1}, {L, T + 2}, {L + 2, T}, {R1 - 2, T}}, c(kButtonTop2));
       p.chain({{R1 - 2, T + 1}, {R1 - 1, T + 2}, {R1 - 1, B1 - 1}}, c(kButtonBottom));
       p.chain({{R1, T + 3}, {R1, B1 - 1}}, c(kButtonBottom2));
     }},
    {"top tab behind (kind 14) has the line to its page",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 14, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       p.chain({{L, B1 - 1}, {L, T + 2}, {L + 2, T}, {R1 - 2, T}}, c(kButtonTop2));
       p.chain({{R1 - 2, T + 1}, {R1 - 1, T + 2}, {R1 - 1, B1 - 1}}, c(kButtonBottom));
       p.chain({{R1, T + 3}, {R1, B1 - 1}}, c(kButtonBottom2));
       p.chain({{L, B1 - 1}, {R, B1 - 1}}, c(kButtonTop2));
     }},
    {"front bottom tab (kind 15)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 15, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       p.chain({{L, B1 - 2}, {L, T + 1}}, c(kButtonTop2));
       p.chain({{L + 2, B1}, {R1 - 2, B1}, {R1, B1 - 2}, {R1, T}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 2}, {L + 1, B1 - 1}, {R1 - 2, B1 - 1}, {R1 - 1, B1 - 2}},
               c(kButtonBottom));
       p.chain({{R1 - 2, B1 - 2}, {R1 - 1, B1 - 2}, {R1 - 1, T + 1}}, c(kButtonBottom));
     }},
    {"bottom tab behind (kind 16)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, kRect, 16, nullptr); },
     [](Picture& p) {
       p.fill(L, T, R, B, c(kDialogBack));
       p.chain({{L, B1 - 2}, {L, T + 1}}, c(kButtonTop2));
       p.chain({{L + 2, B1}, {R1 - 2, B1}, {R1, B1 - 2}, {R1, T}}, c(kButtonBottom2));
       p.chain({{L + 1, B1 - 2}, {L + 1, B1 - 1}, {R1 - 2, B1 - 1}, {R1 - 1, B1 - 2}},
               c(kButtonBottom));
       p.chain({{R1 - 2, B1 - 2}, {R1 - 1, B1 - 2}, {R1 - 1, T + 1}}, c(kButtonBottom));
       p.chain({{L - 1, T}, {R, T}}, c(kButtonBottom));
       p.chain({{L, T + 1}, {R1, T + 1}}, c(kButtonBottom2));
     }},
    {"horizontal separator (kind 17)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, URect(L, 10, R, 12), 17, nullptr); },
     [](Picture& p) {
       p.chain({{L, 10}, {R, 10}}, c(kFrameTop));
       p.chain({{L, 11}, {R, 11}}, c(kFrameBottom));
     }},
    {"vertical separator (kind 17, narrower than high)",
     [](UScheme& s, UDrawDevice& d) { s.drawElement(d, URect(10, T, 12, B), 17, nullptr); },
     [](Picture& p) {
       p.chain({{10, T}, {10, B}}, c(kFrameTop));
       p.chain({{11, T}, {11, B}}, c(kFrameBottom));
     }},
};

TEST(SchemeElements, WindowsFramesButtonsPanelsAndTabs) {
  for (const ElementCase& k : kWindowsCases) drawCase(k);
}

TEST(SchemeElements, NotchedFrameOuterRingRunsAroundTheSquare) {
  // The figure of the notch with "scrollbarwidth" 16 on (0, 0, 100, 50).
  UScheme scheme;
  distinctColors(scheme);
  scheme.setMetric(UScheme::kScrollBarWidth, 16);
  TestCanvas canvas(100, 50, "scheme-notch");
  scheme.drawSunkenFrame(canvas.device(), URect(0, 0, 100, 50), true);
  canvas.finish();
  const uint32 top = c(kFrameTop);
  struct Point {
    int32 x, y;
  };
  for (const Point& p : {Point{0, 49}, Point{83, 49}, Point{83, 33}, Point{99, 33}, Point{99, 0},
                         Point{40, 49}, Point{83, 40}, Point{90, 33}, Point{99, 20}})
    EXPECT_EQ(canvas.pixel(p.x, p.y), top) << p.x << "," << p.y;
  // The square itself is left out.
  EXPECT_EQ(canvas.pixel(90, 45), kWhite);
  EXPECT_EQ(canvas.pixel(99, 49), kWhite);
}

TEST(SchemeElements, TitledFramesMoveTheirLinesByHalfTheTitle) {
  UScheme scheme;
  distinctColors(scheme);
  URect bounds;
  {
    TestCanvas measure(10, 10, "scheme-measure");
    measure.device().setFont(scheme.getFont(UScheme::kLabelFont));
    measure.device().getStringBounds("Title", bounds);
  }
  const int32 h = bounds.getHeight();
  ASSERT_GT(h, 0);
  struct Case {
    const char* name;
    int32 kind;
    int32 line; // the row of the left edge's top, from the title's height
    uint32 leftColor;
  };
  const Case cases[] = {
      {"group frame: half the title", 3, h / 2, c(kFrameBottom)},
      {"dialog frame: half the title and 4", 2, (h + 4) / 2, c(kFrameTop)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestCanvas canvas(120, 60, "scheme-titled");
    scheme.drawElement(canvas.device(), URect(0, 0, 120, 60), k.kind, "Title");
    canvas.finish();
    EXPECT_EQ(canvas.pixel(0, k.line), k.leftColor);
    EXPECT_EQ(canvas.pixel(0, k.line - 1), kWhite);
    // The far end of the top line is not under the title.
    EXPECT_EQ(canvas.pixel(110, k.line), k.kind == 3 ? c(kFrameBottom) : c(kFrameTop));
  }
}
#else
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
#endif
} // namespace
