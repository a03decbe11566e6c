#include "DrawTestSupport.h"
#include "ReadDepths.h"
#include "UBitmapFont.h"
#include "UColorSpace.h"
#include "UDIBitmap.h"
#include "UPalette.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// A strip of twelve 10 x 10 cells, cell k filled with the colour k x 20 red.
UBitmap* makeDigitStrip() {
  UBitmap* strip = new UBitmap(10, 120);
  UOffscreen* off = new UOffscreen(strip);
  for (int32 k = 0; k < 12; ++k) {
    off->setBrush(UBrush(UColor(k * 20 << 16 | 0x0000FF)));
    off->fillRect(URect(0, k * 10, 10, k * 10 + 10));
  }
  off->dropReference();
  return strip;
}
uint32 cellColor(int32 k) { return static_cast<uint32>(k * 20 << 16 | 0x0000FF); }

TEST(BitmapFontTest, CellsWidthsAndStretching) {
  UBitmap* strip = makeDigitStrip();
  UBitmapFont font(strip, "0123456789.-");
  strip->dropReference();
  EXPECT_EQ(font.getCellWidth(), 10);
  EXPECT_EQ(font.getCellHeight(), 10);
  EXPECT_EQ(font.getStringWidth("12"), 20);
  EXPECT_EQ(font.getCellOf('x'), -1);

  TestCanvas canvas(64, 64, "bitmap font");
  font.drawString("1x2", canvas.device(), UPoint(0, 0), UBitmap::kModeNormal);
  UBitmapFont tall(font);
  tall.setHeight(20);
  EXPECT_EQ(tall.getStringWidth("12"), 40);
  tall.drawString("12", canvas.device(), UPoint(0, 30), UBitmap::kModeNormal);
  canvas.finish();
  EXPECT_EQ(canvas.pixel(5, 5), cellColor(1));
  EXPECT_EQ(canvas.pixel(15, 5), 0xFFFFFFu); // the missing character leaves a gap
  EXPECT_EQ(canvas.pixel(25, 5), cellColor(2));
  EXPECT_EQ(canvas.pixel(0, 30), cellColor(1));
  EXPECT_EQ(canvas.pixel(19, 49), cellColor(1)); // stretched to 20 x 20
  EXPECT_EQ(canvas.pixel(20, 30), cellColor(2));
  EXPECT_EQ(canvas.pixel(39, 49), cellColor(2));
  EXPECT_EQ(canvas.pixel(40, 40), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(5, 50), 0xFFFFFFu);

  UBitmapFont narrow(font);
  narrow.setCharWidth('1', 4);
  EXPECT_EQ(narrow.getStringWidth("11"), 8);
  narrow.setCharWidthScaled('2', 0.55f);
  EXPECT_EQ(narrow.getStringWidth("2"), 5);
}

TEST(BitmapFontTest, RightAlignmentHasNoExtraPixel) {
  UBitmap* strip = makeDigitStrip();
  UBitmapFont font(strip, "0123456789.-");
  strip->dropReference();
  TestCanvas canvas(64, 32, "bitmap font right");
  font.drawStringInRect("12", canvas.device(), URect(0, 0, 60, 30), 2, 5, UBitmap::kModeNormal);
  canvas.finish();
  EXPECT_EQ(canvas.pixel(54, 10), cellColor(2));
  EXPECT_EQ(canvas.pixel(55, 10), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(35, 10), cellColor(1));
  EXPECT_EQ(canvas.pixel(34, 10), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(40, 9), 0xFFFFFFu); // centred vertically: rows 10 to 19
  EXPECT_EQ(canvas.pixel(40, 19), cellColor(1));
}

// Rows are padded to 4 bytes on Windows and to 64 bytes on the Mac, never shorter than the
// bytes their pixels need.
TEST(DIBitmapTest, RowLengthsAndHeader) {
  struct Case {
    const char* name;
    int32 depth, width;
    int32 windowsRowBytes, macRowBytes;
  };
  const Case cases[] = {
      {"1 x 33", 1, 33, 8, 64},     {"1 x 8", 1, 8, 4, 64},        {"4 x 3", 4, 3, 4, 64},
      {"24 x 5", 24, 5, 16, 64},    {"32 x 3", 32, 3, 12, 64},     {"8 x 5", 8, 5, 8, 64},
      {"32 x 10", 32, 10, 40, 64},  {"32 x 17", 32, 17, 68, 128},  {"32 x 16", 32, 16, 64, 64},
      {"24 x 22", 24, 22, 68, 128}, {"8 x 129", 8, 129, 132, 192}, {"1 x 513", 1, 513, 68, 128},
  };
  UDibPalette palette(2);
  palette.setEntry(0, 0x000000u);
  palette.setEntry(1, 0xFF8000u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UDIBitmap* dib = new UDIBitmap(UPoint(c.width, 2), c.depth, c.depth < 16 ? &palette : nullptr);
    ASSERT_NE(dib->getBits(), nullptr);
    EXPECT_EQ(dib->getRowBytes(), readdepths::kOnWindows ? c.windowsRowBytes : c.macRowBytes);
    // Both rows lie in the pixel memory, the top one a row length above the bottom one.
    EXPECT_EQ(dib->rowFromTop(0), dib->getBits() + dib->getRowBytes());
    const uint8* h = dib->getHeader();
    uint32 v;
    std::memcpy(&v, h, 4);
    EXPECT_EQ(v, 40u);
    std::memcpy(&v, h + 4, 4);
    EXPECT_EQ(v, static_cast<uint32>(c.width));
    EXPECT_EQ(h[14], c.depth);
    std::memcpy(&v, h + 32, 4);
    EXPECT_EQ(v, c.depth < 16 ? 2u : 0u);
    if (c.depth < 16) {
      EXPECT_EQ(h[40 + 4], 0x00); // blue, green, red, 0 of 0xFF8000
      EXPECT_EQ(h[40 + 5], 0x80);
      EXPECT_EQ(h[40 + 6], 0xFF);
    }
    EXPECT_EQ(dib->getOpacity(), 255);
    dib->dropReference();
  }
  struct Bad {
    const char* name;
    UPoint size;
    int32 depth;
  };
  for (const Bad& b : {Bad{"depth 7", {4, 4}, 7}, Bad{"no palette", {4, 4}, 8},
                       Bad{"negative", {-4, 4}, 32}, Bad{"huge", {100000, 100000}, 32}}) {
    SCOPED_TRACE(b.name);
    UDIBitmap* dib = new UDIBitmap(b.size, b.depth, nullptr);
    EXPECT_EQ(dib->getBits(), nullptr);
    dib->dropReference();
  }
}

TEST(DIBitmapTest, AlphaOperations) {
  UDIBitmap* dib = new UDIBitmap(UPoint(3, 1), 32, nullptr);
  uint8* p = dib->rowFromTop(0);
  const uint8 pixels[12] = {10, 20, 30, 0, 50, 100, 200, 128, 255, 255, 255, 255};
  std::memcpy(p, pixels, 12);
  dib->premultiply();
  const uint8 premultiplied[12] = {0, 0, 0, 0, 25, 50, 100, 128, 255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(p, premultiplied, 12), 0);
  dib->unpremultiply();
  // Opaque white stays white (256 x 255 / 255 would not fit in 8 bits).
  const uint8 restored[12] = {0, 0, 0, 0, 50, 100, 200, 128, 255, 255, 255, 255};
  EXPECT_EQ(std::memcmp(p, restored, 12), 0);
  dib->setAlpha(7);
  EXPECT_EQ(p[3], 7);
  EXPECT_EQ(p[11], 7);
  dib->fill(0x102030);
  EXPECT_EQ(p[0], 0x30);
  EXPECT_EQ(p[2], 0x10);
  EXPECT_EQ(p[3], 255);
  p[4] = 1; // one pixel different from the key colour
  dib->setTransparentColor(0x102030);
  EXPECT_EQ(p[3], 0);
  EXPECT_EQ(p[0], 0); // premultiplied away
  EXPECT_EQ(p[7], 255);
  EXPECT_TRUE(dib->hasTransparentColor());
  dib->dropReference();
}

// A key colour on a 32-bit picture: its pixels (the key premultiplied by their own alpha)
// become transparent, the others keep their stored bytes. A picture whose alpha bytes were
// never written (all 0 under colour) is made opaque outside the key. Opacity -1 leaves the
// pixels alone. Stored pixels are blue, green, red, alpha; the key is red 0x40, green 0x80,
// blue 0xC0, i.e. (32, 64, 96) stored at alpha 128 (channel x 128 / 256).
TEST(DIBitmapTest, AKeyColourOnAPictureWithAlpha) {
  struct Case {
    const char* name;
    int16 opacity;
    uint8 before[20];
    uint8 after[20];
  };
  const Case kCases[] = {
      {"own alpha kept, key pixels cleared",
       255,
       {0xC0, 0x80, 0x40, 255, 25, 50, 100, 128, 96, 64, 32, 128, 3, 2, 1, 255, 0, 0, 0, 0},
       {0, 0, 0, 0, 25, 50, 100, 128, 0, 0, 0, 0, 3, 2, 1, 255, 0, 0, 0, 0}},
      {"alpha never written: opaque outside the key",
       0,
       {0xC0, 0x80, 0x40, 0, 25, 50, 100, 0, 7, 7, 7, 0, 3, 2, 1, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 25, 50, 100, 255, 7, 7, 7, 255, 3, 2, 1, 255, 0, 0, 0, 255}},
      {"opacity -1: pixels untouched",
       -1,
       {0xC0, 0x80, 0x40, 255, 25, 50, 100, 128, 96, 64, 32, 128, 3, 2, 1, 255, 0, 0, 0, 0},
       {0xC0, 0x80, 0x40, 255, 25, 50, 100, 128, 96, 64, 32, 128, 3, 2, 1, 255, 0, 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UDIBitmap* dib = new UDIBitmap(UPoint(5, 1), 32, nullptr);
    ASSERT_NE(dib->getBits(), nullptr);
    dib->setOpacity(c.opacity);
    uint8* p = dib->rowFromTop(0);
    std::memcpy(p, c.before, 20);
    dib->contentChanged();
    dib->setTransparentColor(0x4080C0u);
    EXPECT_TRUE(dib->hasTransparentColor());
    for (int32 k = 0; k < 20; ++k) EXPECT_EQ(p[k], c.after[k]) << "byte " << k;
    dib->dropReference();
  }
}

TEST(DIBitmapTest, SubBitmapsAndRotation) {
  UDIBitmap* dib = new UDIBitmap(UPoint(4, 4), 24, nullptr);
  for (int32 y = 0; y < 4; ++y)
    for (int32 x = 0; x < 4; ++x) dib->rowFromTop(y)[3 * x] = static_cast<uint8>(y * 4 + x);
  UDIBitmap* part = dib->createSubBitmap(URect(2, 1, 10, 3));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getWidth(), 2);
  EXPECT_EQ(part->getHeight(), 2);
  EXPECT_EQ(part->rowFromTop(0)[0], 6);
  EXPECT_EQ(part->rowFromTop(1)[3], 11);
  part->dropReference();
  EXPECT_EQ(dib->createSubBitmap(URect(10, 10, 20, 20)), nullptr);

  UDIBitmap* same = new UDIBitmap(UPoint(4, 4), 24, nullptr);
  EXPECT_TRUE(UDIBitmap::rotate(*same, *dib, 0.0));
  EXPECT_EQ(same->rowFromTop(2)[3 * 1], 9);
  UDIBitmap* turned = new UDIBitmap(UPoint(4, 4), 24, nullptr);
  EXPECT_TRUE(UDIBitmap::rotate(*turned, *dib, std::acos(0.0)));
  // A quarter turn about (2, 2): target (x, y) takes source (2 + (y - 2), 2 - (x - 2)).
  EXPECT_EQ(turned->rowFromTop(1)[3 * 3], dib->rowFromTop(1)[3 * 1]);
  EXPECT_EQ(turned->rowFromTop(3)[3 * 2], dib->rowFromTop(2)[3 * 3]);
  UDIBitmap* deep = new UDIBitmap(UPoint(4, 4), 32, nullptr);
  EXPECT_FALSE(UDIBitmap::rotate(*deep, *dib, 0.0)); // depths differ
  deep->dropReference();
  turned->dropReference();
  same->dropReference();
  dib->dropReference();
}

namespace {
// The byte k of pixel (x, y) of the odd-width pictures below (never 0xEE).
uint8 oddByte(int32 x, int32 y, int32 k) {
  const uint8 v = static_cast<uint8>(7 * x + 31 * y + 3 * k + 1);
  return v == 0xEE ? 0xED : v;
}
UDIBitmap* oddPicture(int32 width, int32 height, int32 depth) {
  UDibPalette palette(256);
  for (int32 i = 0; i < 256; ++i) palette.setEntry(i, static_cast<uint32>(i) * 0x010101u);
  auto* dib = new UDIBitmap(UPoint(width, height), depth, depth < 16 ? &palette : nullptr);
  if (!dib->getBits()) return dib;
  for (int32 y = 0; y < height; ++y)
    for (int32 x = 0; x < width; ++x)
      for (int32 k = 0; k < depth / 8; ++k)
        dib->rowFromTop(y)[depth / 8 * x + k] = oddByte(x, y, k);
  return dib;
}
} // namespace

// Pictures whose rows are padded (10, 13 and 17 pixels wide): a sub-bitmap holds the part's
// bytes row for row, a half turn about the centres puts pixel (x, y) at (2 cx - x, 2 cy - y)
// and leaves what maps outside the source alone, and fills and alpha changes reach every
// pixel of every row while the padding after each row stays clear.
TEST(DIBitmapTest, OddWidthsSubBitmapsRotationAndFills) {
  struct Case {
    const char* name;
    int32 width, height, depth;
  };
  const Case cases[] = {
      {"10 x 3, 8 bits", 10, 3, 8},   {"10 x 3, 24 bits", 10, 3, 24},
      {"17 x 5, 8 bits", 17, 5, 8},   {"17 x 5, 24 bits", 17, 5, 24},
      {"17 x 5, 32 bits", 17, 5, 32}, {"13 x 4, 32 bits", 13, 4, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32 step = c.depth / 8;
    UDIBitmap* dib = oddPicture(c.width, c.height, c.depth);
    ASSERT_NE(dib->getBits(), nullptr);

    const URect part(3, 1, c.width - 2, c.height);
    UDIBitmap* sub = dib->createSubBitmap(part);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getWidth(), part.getWidth());
    EXPECT_EQ(sub->getHeight(), part.getHeight());
    for (int32 y = 0; y < part.getHeight(); ++y)
      for (int32 x = 0; x < part.getWidth(); ++x)
        for (int32 k = 0; k < step; ++k)
          ASSERT_EQ(sub->rowFromTop(y)[step * x + k], oddByte(part.left + x, part.top + y, k))
              << "sub-bitmap at " << x << "," << y;
    sub->dropReference();

    UDIBitmap* turned = oddPicture(c.width, c.height, c.depth);
    for (int32 y = 0; y < c.height; ++y) std::memset(turned->rowFromTop(y), 0xEE, step * c.width);
    ASSERT_TRUE(UDIBitmap::rotate(*turned, *dib, std::acos(-1.0)));
    const int32 cx = c.width / 2, cy = c.height / 2;
    for (int32 y = 0; y < c.height; ++y)
      for (int32 x = 0; x < c.width; ++x) {
        const int32 sx = 2 * cx - x, sy = 2 * cy - y;
        const bool inside = sx >= 0 && sx < c.width && sy >= 0 && sy < c.height;
        for (int32 k = 0; k < step; ++k)
          ASSERT_EQ(turned->rowFromTop(y)[step * x + k], inside ? oddByte(sx, sy, k) : 0xEE)
              << "turned at " << x << "," << y;
      }
    turned->dropReference();

    if (c.depth >= 24) {
      dib->fill(0x102030u);
      if (c.depth == 32) dib->setAlpha(128);
      if (c.depth == 32) dib->premultiply();
      const uint8 want[4] = {0x30, 0x20, 0x10, 128};
      const uint8 premultiplied[4] = {0x18, 0x10, 0x08, 128};
      for (int32 y = 0; y < c.height; ++y) {
        const uint8* row = dib->rowFromTop(y);
        for (int32 x = 0; x < c.width; ++x)
          for (int32 k = 0; k < step; ++k)
            ASSERT_EQ(row[step * x + k], c.depth == 32 ? premultiplied[k] : want[k])
                << "filled at " << x << "," << y;
        for (int32 i = step * c.width; i < dib->getRowBytes(); ++i)
          ASSERT_EQ(row[i], 0) << "padding byte " << i << " of row " << y;
      }
    }
    dib->dropReference();
  }
}

TEST(ColorSpaceTest, CountsAndPaletteConversion) {
  EXPECT_EQ(UColorSpace::colorCountOf(false, 0, 16), 65536);
  EXPECT_EQ(UColorSpace::colorCountOf(false, 0, 32), -1);
  EXPECT_EQ(UColorSpace::colorCountOf(true, 256, 8), 256);
  UColorSpace* space = new UColorSpace;
  EXPECT_EQ(UColorSpace::get(), space);
  EXPECT_EQ(space->getColorCount(), -1); // the test displays are true-colour
  char text[16];
  UColor::toText(UColor(0xFFFFFF), text);
  EXPECT_STREQ(text, "white");
  // Without a palette display nothing is converted.
  const uint8 tiny[48] = {40};
  EXPECT_EQ(space->convertDIB(tiny, sizeof tiny), nullptr);
  space->dropReference();
  EXPECT_EQ(UColorSpace::get(), nullptr);
}

// An 8-bit bitmap three pixels wide (one padding byte per row) whose pixels use only
// colours 5 and 7: only those two table entries are looked up, an exact match is counted as
// a use of its palette entry, and the result carries the palette-index table.
TEST(ColorSpaceTest, ConvertsOnlyTheColoursThePixelsUse) {
  UPalette palette(256);
  palette.setColor(0x0000FF, 3);
  palette.setColor(0xFF0000, 4);
  palette.setColor(0x00FF00, 9);
  uint8 packed[40 + 8 * 4 + 4] = {};
  packed[0] = 40;
  packed[4] = 3;  // width
  packed[8] = 1;  // height
  packed[12] = 1; // planes
  packed[14] = 8; // bits per pixel
  packed[32] = 8; // colours used
  auto setTable = [&](int i, uint32 rgb) {
    packed[40 + 4 * i] = static_cast<uint8>(rgb);
    packed[40 + 4 * i + 1] = static_cast<uint8>(rgb >> 8);
    packed[40 + 4 * i + 2] = static_cast<uint8>(rgb >> 16);
  };
  setTable(0, 0xFF0000); // exact at 4, but no pixel uses it (the padding byte is 0)
  setTable(5, 0x0000FF); // exact at 3
  setTable(7, 0x00FE00); // nearest: 9
  uint8* pixels = packed + 40 + 8 * 4;
  pixels[0] = 5;
  pixels[1] = 7;
  pixels[2] = 5;
  int64 outSize = 0;
  uint8* out = UColorSpace::convertDIB(palette, 256, packed, sizeof packed, &outSize);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(outSize, 40 + 256 * 4 + 4);
  EXPECT_EQ(out[32] | out[33] << 8, 256); // colours used: the palette's count
  for (int i : {0, 1, 2, 255}) EXPECT_EQ(out[40 + 2 * i] | out[41 + 2 * i] << 8, i) << i;
  const uint8* outPixels = out + 40 + 256 * 4;
  EXPECT_EQ(outPixels[0], 3);
  EXPECT_EQ(outPixels[1], 9);
  EXPECT_EQ(outPixels[2], 3);
  EXPECT_EQ(palette.getUseCount(3), 1);
  EXPECT_EQ(palette.getUseCount(4), 0);
  EXPECT_EQ(palette.getUseCount(9), 0);
  delete[] out;
}
} // namespace

namespace {
// A bitmap read from a file has no opacity (-1): it copies its pixels, alpha and all.
TEST(DIBitmapTest, WithoutOpacityPixelsAreCopied) {
  TestCanvas canvas(8, 8, "plain dib");
  UDIBitmap* dib = new UDIBitmap(UPoint(4, 2), 32, nullptr);
  dib->setOpacity(-1);
  dib->fill(0x0000FF);
  std::memset(dib->rowFromTop(1), 0, 16); // a transparent bottom row is copied as black
  dib->rowFromTop(0)[2] = 0x80;           // top-left pixel red 0x80, blue 0xFF
  EXPECT_TRUE(canvas.device().drawImage(dib, URect(4, 2), URect(1, 1, 5, 3), UBitmap::kModeNormal));
  dib->dropReference();
  canvas.finish();
  EXPECT_EQ(canvas.pixel(1, 1), 0x8000FFu);
  EXPECT_EQ(canvas.pixel(4, 1), 0x0000FFu);
  EXPECT_EQ(canvas.pixel(2, 2), 0x000000u);
  EXPECT_EQ(canvas.pixel(5, 1), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(1, 3), 0xFFFFFFu);
}
} // namespace

namespace {
// The software blend of any device (the path without the system's blending function),
// with the figures of its formulas.
TEST(BlendTest, SoftwareBlendFollowsItsFormulas) {
  TestCanvas canvas(16, 8, "software blend");
  UOffscreen& d = canvas.device();
  d.setBrush(UBrush(UColor(0x204060)));
  d.fillRect(URect(16, 8));
  UDIBitmap* rgb = new UDIBitmap(UPoint(4, 4), 24, nullptr);
  rgb->fill(0xF0A000);
  UDIBitmap* argb = new UDIBitmap(UPoint(4, 4), 32, nullptr);
  argb->fill(0x800000);
  argb->setAlpha(128); // premultiplied red 0x80 at alpha 128
  std::memset(argb->rowFromTop(3), 0, 16);
  EXPECT_TRUE(UPhysicalDrawDevice::drawBlended(d, URect(0, 0, 4, 4), rgb, URect(4, 4), 128));
  EXPECT_TRUE(UPhysicalDrawDevice::drawBlended(d, URect(8, 0, 12, 4), argb, URect(4, 4), 255));
  EXPECT_TRUE(UPhysicalDrawDevice::drawBlended(d, URect(12, 0, 16, 4), argb, URect(4, 4), 255));
  EXPECT_FALSE(UPhysicalDrawDevice::drawBlended(d, URect(5, 5, 5, 8), rgb, URect(4, 4), 255));
  rgb->dropReference();
  argb->dropReference();
  canvas.finish();
  auto channel = [](uint32 p, int32 shift) { return static_cast<int32>((p >> shift) & 0xFF); };
  // 24 bits: (alpha x source + (255 - alpha) x work) >> 8.
  EXPECT_EQ(channel(canvas.pixel(1, 1), 16), (128 * 0xF0 + 127 * 0x20) >> 8);
  EXPECT_EQ(channel(canvas.pixel(1, 1), 8), (128 * 0xA0 + 127 * 0x40) >> 8);
  EXPECT_EQ(channel(canvas.pixel(1, 1), 0), (128 * 0x00 + 127 * 0x60) >> 8);
  // 32 bits at alpha 255: (work x (255 - A) >> 8) + source, the background exact where A = 0.
  EXPECT_EQ(channel(canvas.pixel(9, 1), 16), (0x20 * 127 >> 8) + 0x80);
  EXPECT_EQ(channel(canvas.pixel(9, 1), 0), 0x60 * 127 >> 8);
  EXPECT_EQ(canvas.pixel(9, 3), 0x204060u);
  EXPECT_EQ(canvas.pixel(13, 3), 0x204060u);
  EXPECT_EQ(canvas.pixel(1, 5), 0x204060u);
}
} // namespace
