/*
 * Checks colours of three 16-bit channels in their text, native, HSV, HLS, stream and attribute
 * forms, and then the palettes that give colours an entry number. Most conversions run as tables
 * of inputs with literal expected results, where a scoped trace names the row that failed.
 * Channels are compared either in full or through their 8-bit values, with a tolerance of one
 * where float hues are involved. Each test builds its own objects, so none relies on what another
 * left behind.
 */
#include "FAttributes.h"
#include "GuiTestSupport.h"
#include "UColor.h"
#include "UPalette.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// Compares channels in 8 bits, so differences in the low byte of a 16-bit channel go unseen. A red
// of 0xFF is held as 65280 (255 * 256) and reads as 255 here.
void expect8(const UColor& c, int32 r, int32 g, int32 b) {
  EXPECT_EQ(c.red8(), r);
  EXPECT_EQ(c.green8(), g);
  EXPECT_EQ(c.blue8(), b);
}

TEST(ColorTest, TextForms) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    uint16 r, g, b;
  };
  // An 8-bit channel is stored times 256: 0x80 gives 32768. In "#12zz56" the scan ends after 0x12,
  // so red is 0x1200, green and blue are 0, and the text still counts as read.
  const Case cases[] = {
      {"hex", "#FF8000", true, 65280, 32768, 0},
      {"lower-case hex", "#ff8000", true, 65280, 32768, 0},
      {"key", "darkgreen", true, 0, 90 * 256, 0},
      {"keys are lower case", "Red", false, 0, 0, 0},
      {"empty", "", false, 0, 0, 0},
      {"scanning stops at bad digits", "#12zz56", true, 0x1200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with channels that no row expects, so one left unset by a successful read would show
    // up.
    UColor color(1, 2, 3);
    EXPECT_EQ(UColor::fromText(c.text, color), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(color.kind, UColor::kDirect);
    EXPECT_EQ(color.red, c.r);
    EXPECT_EQ(color.green, c.g);
    EXPECT_EQ(color.blue, c.b);
  }
  UColor untouched;
  EXPECT_FALSE(UColor::fromText(nullptr, untouched));

  // Room for the longest hex form, "#RRGGBB" and its zero, which takes 8 bytes, and for the names
  // used here. A colour with a standard name is written as that name, so 0xFFFFFF gives "white"
  // and not "#FFFFFF".
  char text[16];
  UColor::toText(UColor(0xFF8000), text);
  EXPECT_STREQ(text, "#FF8000");
  UColor::toText(UColor(0xFFFFFF), text);
  EXPECT_STREQ(text, "white");
  UColor::toText(UColor::standard(30), text);
  EXPECT_STREQ(text, "gold");
  EXPECT_STREQ(UColor::getStandardColorTitle(19), "Light Blue");
  EXPECT_STREQ(UColor::getStandardColorTitle(33), "Unknown Color");
}

TEST(ColorTest, NativeValuesAndEquality) {
  UColor c;
  // The native value has red in its lowest byte and blue in its third, the reverse of the 0xRRGGBB
  // form. Its top byte selects the kind: 0 direct, 2 palette-relative, 1 a palette index.
  c.setColorRef(0x000A0B0C);
  EXPECT_EQ(c.kind, UColor::kDirect);
  expect8(c, 0x0C, 0x0B, 0x0A);
  EXPECT_EQ(c.getColorRef(), 0x000A0B0Cu);
  c.setColorRef(0x02010203);
  EXPECT_EQ(c.kind, UColor::kPaletteRelative);
  EXPECT_EQ(c.getColorRef(), 0x02010203u);
  // For a palette index, the index itself becomes the kind (7) and the channels are 0. Converting
  // back must restore the 1 in the top byte.
  c.setColorRef(0x01000007);
  EXPECT_EQ(c.kind, 7);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.getColorRef(), 0x01000007u);

  // Palette-relative colours do compare by channels: these two differ only in red, 1 against 2.
  UColor p1, p2;
  p1.setColorRef(0x02000001);
  p2.setColorRef(0x02000002);
  EXPECT_FALSE(p1 == p2);
  EXPECT_TRUE(p1 != p2);
  UColor i1(1, 2, 3), i2(4, 5, 6);
  i1.kind = 4;
  i2.kind = 4;
  EXPECT_TRUE(i1 == i2); // index colours compare by index alone
  EXPECT_FALSE(i1 != i2);
}

TEST(ColorTest, InvertBlendAndStandards) {
  UColor c(0xFF000A);
  // Each 8-bit channel becomes 255 minus itself: 255, 0 and 10 turn into 0, 255 and 245.
  c.invert();
  expect8(c, 0, 255, 245);
  // Halfway from 0 to 65535 is 32767.5; the fraction is cut, not rounded.
  const UColor mid(UColor(0, 0, 0), UColor(1000, 2000, 65535), 0.5f);
  EXPECT_EQ(mid.red, 500);
  EXPECT_EQ(mid.blue, 32767);
  struct Case {
    int32 index;
    int32 r, g, b;
  };
  for (const Case& s : {Case{0, 0, 0, 0}, Case{13, 255, 125, 125}, Case{19, 153, 193, 255},
                        Case{29, 159, 103, 0}, Case{32, 70, 70, 70}}) {
    SCOPED_TRACE(s.index);
    expect8(UColor::standard(s.index), s.r, s.g, s.b);
  }
}

// Expected values from Python's colorsys (hue, saturation and value or lightness scaled
// to 0..255 and truncated); the Part's float hue may differ by one step.
TEST(ColorTest, HsvAndHlsAgainstColorsys) {
  struct ToCase {
    int32 r, g, b, h, s, v, hh, l, ss;
  };
  // Each row holds r, g, b, then hue, saturation and value, then hue, lightness and saturation.
  // For 255, 128, 0 the hue is about 30 degrees, or 21 of 255, and the lightness is (255 + 0) / 2,
  // cut to 127.
  const ToCase to[] = {
      {255, 128, 0, 21, 255, 255, 21, 127, 255},    {12, 200, 99, 104, 239, 200, 104, 105, 226},
      {250, 250, 250, 0, 0, 250, 0, 250, 0},        {30, 60, 90, 148, 170, 90, 148, 60, 127},
      {200, 10, 150, 223, 242, 200, 223, 105, 230}, {1, 2, 3, 148, 170, 3, 148, 2, 127},
      {128, 255, 64, 70, 191, 255, 70, 159, 255},   {90, 0, 0, 0, 255, 90, 0, 45, 255},
      {0, 0, 255, 170, 255, 255, 170, 127, 255},    {77, 177, 7, 67, 244, 177, 67, 92, 235},
  };
  for (const ToCase& c : to) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    UColor color(c.r << 16 | c.g << 8 | c.b);
    int32 h, s, v;
    color.getHSV(h, s, v);
    EXPECT_NEAR(h, c.h, 1);
    EXPECT_NEAR(s, c.s, 1);
    // Exact, because the value is simply the largest channel and involves no hue arithmetic.
    EXPECT_EQ(v, c.v);
    // The arguments are hue, lightness, saturation, so v now holds the lightness.
    color.getHLS(h, v, s);
    EXPECT_NEAR(h, c.hh, 1);
    EXPECT_NEAR(v, c.l, 1);
    EXPECT_NEAR(s, c.ss, 1);
  }
  // a, b and c are the setter's arguments in order: hue, saturation, value for the first table,
  // but hue, lightness, saturation for the second. Row 170, 0, 77 is therefore grey 77 in HSV and
  // black in HLS.
  struct FromCase {
    int32 a, b, c, r, g, bl;
  };
  const FromCase hsv[] = {{0, 255, 255, 255, 0, 0},   {40, 200, 180, 180, 171, 38},
                          {100, 128, 60, 29, 60, 40}, {128, 30, 250, 220, 250, 250},
                          {200, 255, 90, 61, 0, 90},  {250, 100, 100, 100, 60, 66},
                          {170, 0, 77, 77, 77, 77}};
  for (const FromCase& c : hsv) {
    SCOPED_TRACE(testing::Message() << "hsv " << c.a << "," << c.b << "," << c.c);
    UColor color;
    color.setHSV(c.a, c.b, c.c);
    EXPECT_NEAR(color.red8(), c.r, 1);
    EXPECT_NEAR(color.green8(), c.g, 1);
    EXPECT_NEAR(color.blue8(), c.bl, 1);
  }
  const FromCase hls[] = {{0, 255, 255, 255, 255, 255},  {40, 200, 180, 238, 234, 161},
                          {100, 128, 60, 98, 157, 119},  {128, 30, 250, 0, 58, 59},
                          {200, 255, 90, 255, 255, 255}, {250, 100, 100, 139, 60, 70},
                          {170, 0, 77, 0, 0, 0}};
  for (const FromCase& c : hls) {
    SCOPED_TRACE(testing::Message() << "hls " << c.a << "," << c.b << "," << c.c);
    UColor color;
    color.setHLS(c.a, c.b, c.c);
    EXPECT_NEAR(color.red8(), c.r, 1);
    EXPECT_NEAR(color.green8(), c.g, 1);
    EXPECT_NEAR(color.blue8(), c.bl, 1);
  }
  UColor grey;
  grey.setHSV(0, 0, 200);
  expect8(grey, 200, 200, 200);
  UColor sector7(1, 1, 1);
  // A sector is a sixth of the hue range, 42.5 steps, so 300 lies past seven of them (297.5),
  // outside the circle.
  sector7.setHSV(300, 255, 255);
  expect8(sector7, 0, 0, 0);
  // Hues from 256 on fall in sector 6, which has no colour either.
  UColor sector6(1, 1, 1);
  sector6.setHSV(260, 255, 255);
  expect8(sector6, 0, 0, 0);
}

TEST(ColorTest, StreamAndAttributeForms) {
  UColor c(0x1234, 0x5678, 0x9ABC);
  std::vector<uint8> expected;
  putU16(expected, 0x1234);
  putU16(expected, 0x9ABC); // blue before green
  putU16(expected, 0x5678);
  EXPECT_EQ(bytesOf(c), expected);
  UColor back;
  // The stream carries no kind, so reading must set it back to direct.
  back.kind = 5;
  EXPECT_TRUE(readBytes(back, expected));
  EXPECT_EQ(back.kind, UColor::kDirect);
  EXPECT_EQ(back.green, 0x5678);

  FAttributes* a = new FAttributes;
  UColor(0xFF0000).storeAttributes(*a);
  EXPECT_EQ(a->getInt64Value("Red"), 65280);
  // With its key gone, green must keep the value it had before loading, 0x4400.
  a->remove("Green");
  UColor loaded(0, 0x4400, 0);
  loaded.loadAttributes(*a);
  EXPECT_EQ(loaded.red, 65280);
  EXPECT_EQ(loaded.green, 0x4400);
  a->dropReference();
}

TEST(PaletteTest, AllocationAndRelease) {
  UPalette p;
  // Entries are handed out from 10 upwards. Asking again for a colour already present returns its
  // entry and adds a use instead of taking a new one.
  EXPECT_EQ(p.allocate(0x112233), 10);
  EXPECT_EQ(p.allocate(0x445566), 11);
  EXPECT_EQ(p.allocate(0x112233), 10);
  EXPECT_EQ(p.getUseCount(10), 2);
  // Realizing clears the changed mark. Releasing the only use of 0x445566 returns the remaining
  // count, 0, and sets the mark again.
  p.realize();
  EXPECT_FALSE(p.isChanged());
  EXPECT_EQ(p.release(0x445566), 0);
  EXPECT_TRUE(p.isChanged());
  EXPECT_EQ(p.getUseCount(300), 0);
  EXPECT_EQ(p.addUse(-1), 0);

  UPalette full;
  // Takes all 236 entries from 10 to 245 with different colours, so a further allocation has to
  // settle for a near one. Entry 3 lies outside that range and is in use only through the explicit
  // call below.
  for (int32 i = 10; i <= 245; ++i) full.allocate(static_cast<uint32>(i * 3));
  full.setEntryWithCount(0x00FF00, 3, 1);
  const int32 before = full.getUseCount(3);
  EXPECT_EQ(full.allocate(0x10F010), 3); // nearest used entry, no use taken
  EXPECT_EQ(full.getUseCount(3), before);
  // Two used entries as near as each other: the lower index wins.
  full.setEntryWithCount(0x20FF00, 250, 1);
  // The colour is 16 steps of red away from both entries: 0x00 in entry 3 and 0x20 in entry 250.
  EXPECT_EQ(full.allocate(0x10FF00), 3);
}

TEST(PaletteTest, RgbAndDibPalettes) {
  URgbPalette rgb;
  // Here the entry number is the colour itself, so nothing is searched and the count is 256 * 256
  // * 256.
  EXPECT_EQ(rgb.allocate(0x123456), 0x123456);
  EXPECT_EQ(rgb.findEntry(0xABCDEF), 0xABCDEF);
  EXPECT_EQ(rgb.getCount(), 16777216);
  // Four entries, 0 to 3. Reading outside them gives 0 from getEntry and false from getColor, and
  // allocate refuses with -1.
  UDibPalette dib(4);
  dib.setEntry(2, 0xFF8000u);
  dib.setEntry(9, 0x123456u); // outside: ignored
  EXPECT_EQ(dib.findEntry(0xFF8000), 2);
  EXPECT_EQ(dib.getEntry(9), 0u);
  UColor c;
  EXPECT_TRUE(dib.getColor(2, c));
  expect8(c, 255, 128, 0);
  EXPECT_FALSE(dib.getColor(4, c));
  EXPECT_EQ(dib.allocate(1), -1);
}
} // namespace
