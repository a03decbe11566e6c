// Nine-part stretching: which picture pixel lands on each destination pixel, for the
// figures of the stretchable bitmap's description (corners kept, repeats cut at the centre's
// end, a source starting inside the centre, a destination lower than its margins).
#include "DrawTestSupport.h"
#include "UDynamicBitmap.h"
#include <gtest/gtest.h>

namespace {
// A 9 x 9 picture with centre (3, 3, 6, 6); every pixel its own colour.
uint32 pictureColor(int32 x, int32 y) {
  return static_cast<uint32>((x * 25 + 10) << 16 | (y * 25 + 10) << 8 | 0x40);
}

UBitmap* makeNinePicture() {
  auto* b = new UBitmap(9, 9, 24);
  for (int32 y = 0; y < 9; ++y)
    for (int32 x = 0; x < 9; ++x) {
      uint8* p = b->getPixels() + y * b->getRowBytes() + 4 * x;
      const uint32 c = pictureColor(x, y);
      p[0] = static_cast<uint8>(c), p[1] = static_cast<uint8>(c >> 8),
      p[2] = static_cast<uint8>(c >> 16), p[3] = 255;
    }
  b->contentChanged();
  return b;
}

// The source column or row of a destination position along one axis, with margins 3 and a
// repeated centre of 3 starting at a phase: -1 where nothing is drawn.
int32 repeated(int32 at, int32 size, int32 start, int32 phase) {
  if (at < start) return -1;
  if (at < 3) return at;
  if (at >= size - 3) return 6 + (at - (size - 3));
  return 3 + (at - start + phase) % 3;
}

struct NineCase {
  const char* name;
  int32 flags;
  URect source;
  int32 width, height;
  // Source position along each axis, or -1 (white); rows of -2 are checked apart.
  int32 (*columnOf)(int32 x, int32 width);
  int32 (*rowOf)(int32 y, int32 height);
};

const NineCase kNineCases[] = {
    {"the picture's own size", 0, URect(9, 9), 9, 9, [](int32 x, int32) { return x; },
     [](int32 y, int32) { return y; }},
    {"repeated both ways, last repeats cut", 3, URect(9, 9), 16, 14,
     [](int32 x, int32 w) { return repeated(x, w, 0, 0); },
     [](int32 y, int32 h) { return repeated(y, h, 0, 0); }},
    {"a source starting inside the centre repeats from its phase", 3, URect(4, 0, 9, 9), 16, 9,
     [](int32 x, int32 w) { return x < 4 ? -1 : repeated(x, w, 4, 1); },
     [](int32 y, int32) { return y >= 3 && y < 6 ? -2 : y; }},
};

TEST(DynamicBitmapTest, NinePartsTakeTheirPixels) {
  for (const NineCase& c : kNineCases) {
    UBitmap* picture = makeNinePicture();
    auto* dynamic = new UDynamicBitmap(picture, c.flags, URect(3, 3, 6, 6));
    picture->dropReference();
    EXPECT_TRUE(dynamic->isTypeOf("UDelegatedBitmap"));
    TestCanvas canvas(c.width + 2, c.height + 2, c.name);
    EXPECT_TRUE(canvas.device().drawImage(dynamic, c.source, URect(1, 1, 1 + c.width, 1 + c.height),
                                          UBitmap::kModeNormal));
    dynamic->dropReference();
    canvas.finish();
    for (int32 y = 0; y < c.height; ++y)
      for (int32 x = 0; x < c.width; ++x) {
        const int32 sx = c.columnOf(x, c.width), sy = c.rowOf(y, c.height);
        if (sy == -2) continue;
        const uint32 want = sx < 0 || sy < 0 ? 0xFFFFFFu : pictureColor(sx, sy);
        ASSERT_EQ(canvas.pixel(1 + x, 1 + y), want)
            << c.name << " at " << x << "," << y << " (source " << sx << "," << sy << ")";
      }
    EXPECT_EQ(canvas.pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.pixel(c.width + 1, c.height + 1), 0xFFFFFFu);
  }
}

// The middle band's left edge is repeated in the part's own width at the destination's left
// even when the source starts right of it; the centre starts at left + 4.
TEST(DynamicBitmapTest, MiddleBandOfASourceInsideTheCentre) {
  UBitmap* picture = makeNinePicture();
  auto* dynamic = new UDynamicBitmap(picture, 3, URect(3, 3, 6, 6));
  picture->dropReference();
  TestCanvas canvas(16, 9, "inside the centre");
  EXPECT_TRUE(
      canvas.device().drawImage(dynamic, URect(4, 0, 9, 9), URect(16, 9), UBitmap::kModeNormal));
  dynamic->dropReference();
  canvas.finish();
  for (int32 y = 3; y < 6; ++y) {
    for (int32 x = 0; x < 3; ++x)
      EXPECT_EQ(canvas.pixel(x, y), pictureColor(x, y)) << x << "," << y;
    EXPECT_EQ(canvas.pixel(3, y), 0xFFFFFFu);
    EXPECT_EQ(canvas.pixel(4, y), pictureColor(4, y));
    EXPECT_EQ(canvas.pixel(6, y), pictureColor(3, y));
    EXPECT_EQ(canvas.pixel(13, y), pictureColor(6, y));
  }
}

TEST(DynamicBitmapTest, ADestinationLowerThanItsMarginsShortensTheTopBand) {
  UBitmap* picture = makeNinePicture();
  auto* dynamic = new UDynamicBitmap(picture, 0, URect(3, 3, 6, 6));
  picture->dropReference();
  TestCanvas canvas(9, 4, "low");
  EXPECT_TRUE(canvas.device().drawImage(dynamic, URect(9, 9), URect(9, 4), UBitmap::kModeNormal));
  dynamic->dropReference();
  canvas.finish();
  // Height 4 against margins 3 + 3: the top band keeps one row, the bottom band starts at
  // row 1 (4 - 3), and no middle band is drawn.
  for (int32 x : {0, 2, 6, 8}) {
    EXPECT_EQ(canvas.pixel(x, 0), pictureColor(x, 0)) << x;
    for (int32 y = 1; y < 4; ++y)
      EXPECT_EQ(canvas.pixel(x, y), pictureColor(x, 5 + y)) << x << "," << y;
  }
  for (int32 x = 3; x < 6; ++x)
    for (int32 y = 1; y < 4; ++y)
      EXPECT_EQ(canvas.pixel(x, y), pictureColor(x, 5 + y)) << x << "," << y;
}

TEST(DynamicBitmapTest, AnEmptyCentreWithRepeatsDrawsWithoutLooping) {
  UBitmap* picture = makeNinePicture();
  auto* dynamic = new UDynamicBitmap(picture, 3, URect(3, 3, 3, 3));
  picture->dropReference();
  TestCanvas canvas(20, 20, "empty centre");
  EXPECT_TRUE(canvas.device().drawImage(dynamic, URect(9, 9), URect(20, 20), UBitmap::kModeNormal));
  dynamic->dropReference();
  canvas.finish();
  EXPECT_EQ(canvas.pixel(0, 0), pictureColor(0, 0));
  EXPECT_EQ(canvas.pixel(19, 19), pictureColor(8, 8));
}
} // namespace
