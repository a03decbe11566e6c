// The scheme's standard elements drawn into an offscreen and read back. Every colour index of
// the scheme gets a colour of its own, so that each pixel tells which pen or brush drew it.
// The expected pictures are painted here from the elements' geometry (points, rectangles and
// colour indexes), with the line rule of the build's device: the Windows device paints both
// ends of a level or upright line, the Mac device the pixels between the two ends.
#include "DrawTestSupport.h"
#include "SchemeElementsTestSupport.h"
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

namespace {
using namespace schemetest;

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

int32 colourDistance(uint32 a, uint32 b) {
  int32 d = 0;
  for (int32 shift = 0; shift < 24; shift += 8)
    d +=
        std::abs(static_cast<int32>((a >> shift) & 0xFF) - static_cast<int32>((b >> shift) & 0xFF));
  return d;
}

// The text's colour: the pixel of the area farthest from the background (the heart of a
// stroke, whatever the smoothing of the glyphs' edges).
uint32 inkOf(const TestCanvas& canvas, const URect& area, uint32 back) {
  uint32 ink = back;
  for (int32 y = area.top; y < area.bottom; ++y)
    for (int32 x = area.left; x < area.right; ++x)
      if (colourDistance(canvas.pixel(x, y), back) > colourDistance(ink, back))
        ink = canvas.pixel(x, y);
  return ink;
}

// An item drawn in (0, 0, 160, 20) against the picture its parts make when drawn one by one
// on a second canvas: the background, the platform's check mark in (0, 2, 14, 22), the icon
// at (2, 2), and the title left-aligned and the shortcut right-aligned in (titleLeft, 2, 158,
// 18), in the label font with the state's colour and weight.
TEST(SchemeMenuItems, ItemsLayOutTheirPartsInTheTextBoxWithTheStatesColours) {
  UMenu sub("Sub");
  const UKeyCode ctrlO('O', 0, 4);
  UBitmap wide(20, 12, 32);
  wide.fill(UColor(0xFF0000));
  constexpr uint32 kLabel = 0x000000, kSelectedText = 0xFFFFFF, kGreyText = 0xA0A0A0;
  struct Case {
    const char* name;
    TestMenuItem item;
    int32 state;
    uint32 back, text;
    bool bold, mark;
    int32 titleLeft;
  };
  const int32 sel = UScheme::kMenuSelected, dis = UScheme::kMenuDisabled;
  const int32 grey = UScheme::kMenuGreyed;
  const Case cases[] = {
      {"plain", TestMenuItem("Hello"), 0, c(kMenuBack), kLabel, false, false, 16},
      {"selected: white text on select", TestMenuItem("Hello"), sel, c(kSelect), kSelectedText,
       false, false, 16},
      {"greyed: grey text", TestMenuItem("Hello"), grey, c(kMenuBack), kGreyText, false, false, 16},
      {"selected and greyed: the selection's white wins", TestMenuItem("Hello"), sel | grey,
       c(kSelect), kSelectedText, false, false, 16},
      {"selected but disabled: menuback and the normal colour", TestMenuItem("Hello"), sel | dis,
       c(kMenuBack), kLabel, false, false, 16},
      {"disabled alone changes nothing", TestMenuItem("Hello"), dis, c(kMenuBack), kLabel, false,
       false, 16},
      {"the default item is bold", TestMenuItem("Hello"), UScheme::kMenuDefault, c(kMenuBack),
       kLabel, true, false, 16},
      {"checked: the platform's mark", TestMenuItem("Hello"), UScheme::kMenuChecked, c(kMenuBack),
       kLabel, false, true, 16},
      {"the shortcut right-aligned", TestMenuItem("Hello", ctrlO), 0, c(kMenuBack), kLabel, false,
       false, 16},
      {"a submenu's entry without its shortcut", TestMenuItem("Hello", ctrlO, nullptr, &sub), 0,
       c(kMenuBack), kLabel, false, false, 16},
      {"no title draws the empty text", TestMenuItem(""), UScheme::kMenuChecked, c(kMenuBack),
       kLabel, false, true, 16},
      {"an icon wider than the mark moves the title by its width and 2, no mark",
       TestMenuItem("Hello", UKeyCode(), &wide), UScheme::kMenuChecked, c(kMenuBack), kLabel, false,
       false, 24},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* item = const_cast<TestMenuItem*>(&k.item);
    UScheme scheme;
    distinctColors(scheme);
    TestCanvas canvas(160, 24, (std::string("scheme-menu-item-parts-") + k.name).c_str());
    scheme.drawMenuItem(item, canvas.device(), URect(0, 0, 160, 20), k.state);
    canvas.finish();

    TestCanvas expected(160, 24, (std::string("scheme-menu-item-expected-") + k.name).c_str());
    UDrawDevice& d = expected.device();
    d.setBrush(UBrush(UColor(static_cast<int32>(k.back))));
    d.fillRect(URect(0, 0, 160, 20));
    if (k.mark) UScheme::drawFrameControl(d, URect(0, 2, 14, 22), 2, 1);
    if (item->getIcon()) d.drawBitmapAt(&wide, UPoint(2, 2), 4);
    UFont font = scheme.getFont(UScheme::kLabelFont);
    font.setColor(UColor(static_cast<int32>(k.text)));
    if (k.bold) font.setStyle(UFont::kBold);
    d.setFont(font);
    const URect box(k.titleLeft, 2, 158, 18);
    d.drawStringInRect(item->getTitle().text(), box, 1, 0);
    UKeyCode key;
    if (!item->getSubMenu() && item->getKeyCode(key) && !key.isEmpty()) {
      FString keyText;
      key.toString(keyText, true);
      d.drawStringInRect(keyText.text(), box, 2, 0);
    }
    expected.finish();

    int32 differ = 0;
    for (int32 y = 0; y < 24; ++y)
      for (int32 x = 0; x < 160; ++x)
        if (canvas.pixel(x, y) != expected.pixel(x, y)) {
          if (differ++ < 4)
            ADD_FAILURE() << "(" << x << "," << y << ") got " << std::hex << canvas.pixel(x, y)
                          << " want " << expected.pixel(x, y);
        }
    EXPECT_EQ(differ, 0);
    // The title's own colour, from the state alone.
    if (*item->getTitle().text()) {
      const uint32 ink = inkOf(canvas, URect(k.titleLeft, 2, 100, 18), k.back);
      for (const uint32 other : {kLabel, kSelectedText, kGreyText})
        if (other != k.text) {
          EXPECT_LT(colourDistance(ink, k.text), colourDistance(ink, other)) << std::hex << ink;
        }
    }
  }
}

// The default item's title is drawn in the bold label font, which the device keeps: where
// the device draws bold text wider than plain text (not every test font has a bold face),
// the title is wider too.
TEST(SchemeMenuItems, TheDefaultItemsTitleIsBold) {
  const char* title = "Hello world";
  int32 right[2] = {0, 0}, directRight[2] = {0, 0};
  for (const int32 bold : {0, 1}) {
    SCOPED_TRACE(bold ? "default" : "plain");
    UScheme scheme;
    distinctColors(scheme);
    TestMenuItem item(title);
    TestCanvas canvas(160, 24, "scheme-menu-item-bold");
    scheme.drawMenuItem(&item, canvas.device(), URect(0, 0, 160, 20),
                        bold ? UScheme::kMenuDefault : 0);
    EXPECT_EQ((canvas.device().getFont().getStyle() & UFont::kBold) != 0, bold != 0);
    canvas.finish();
    TestCanvas direct(160, 24, "scheme-menu-item-bold-direct");
    UFont font = scheme.getFont(UScheme::kLabelFont);
    if (bold) font.setStyle(UFont::kBold);
    direct.device().setFont(font);
    direct.device().drawStringInRect(title, URect(16, 2, 158, 18), 1, 0);
    direct.finish();
    for (int32 y = 0; y < 20; ++y)
      for (int32 x = 0; x < 160; ++x) {
        if (canvas.pixel(x, y) != c(kMenuBack)) right[bold] = std::max(right[bold], x);
        if (direct.pixel(x, y) != kWhite) directRight[bold] = std::max(directRight[bold], x);
      }
  }
  if (directRight[1] > directRight[0]) {
    EXPECT_GT(right[1], right[0]);
  }
}

} // namespace

// The sort marker is an 8 by 8 triangle from (L+1, T+1): pointing down, its top edge is in
// the dark frame colour; pointing up, its bottom edge in the light one. Both slanted sides
// carry both colours, and nothing is drawn outside the marker's box.
TEST(SchemeElements, SortMarkersPointTheirWayWithTheFrameColours) {
  for (const bool down : {true, false}) {
    SCOPED_TRACE(down ? "down" : "up");
    UScheme scheme;
    distinctColors(scheme);
    TestCanvas canvas(kW, kH, down ? "scheme-sortmarker-down" : "scheme-sortmarker-up");
    scheme.drawSortMarker(canvas.device(), kRect, down);
    canvas.finish();
    const int32 x = L + 1, y = T + 1;
    const int32 edge = down ? y : y + 6;
    const uint32 edgeColour = c(down ? kFrameBottom : kFrameTop);
    for (int32 i = x + 1; i <= x + 6; ++i) EXPECT_EQ(canvas.pixel(i, edge), edgeColour) << i;
    int32 dark = 0, light = 0;
    for (int32 py = 0; py < kH; ++py)
      for (int32 px = 0; px < kW; ++px) {
        const uint32 p = canvas.pixel(px, py);
        if (p == kWhite) continue;
        const bool inBox = px >= x && px <= x + 8 && py >= y - 1 && py <= y + 7;
        EXPECT_TRUE(inBox) << px << "," << py;
        if (py == edge) continue;
        if (p == c(kFrameBottom)) ++dark;
        if (p == c(kFrameTop)) ++light;
      }
    EXPECT_GE(dark, 8);
    EXPECT_GE(light, 8);
  }
}
