// Adopting a Quartz image: its size and picture become the bitmap's, and the image is the
// bitmap's to release.
#include "CoreGraphics/CoreGraphics.h"
#include "DrawTestSupport.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

TEST(BitmapAdoptTest, TakesTheSizeAndPictureOfAQuartzImage) {
  // Pixels 0xAARRGGBB: the top row red, the others blue.
  std::vector<uint32> words(6 * 4, 0xFF0000FFu);
  for (int32 x = 0; x < 6; ++x) words[static_cast<size_t>(x)] = 0xFFFF0000u;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(words.data(), 6, 4, 8, 24, space,
                            kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  ASSERT_NE(context, nullptr);
  CGImageRef image = CGBitmapContextCreateImage(context);
  CGContextRelease(context);
  ASSERT_NE(image, nullptr);

  UBitmap bitmap(static_cast<void*>(image));
  EXPECT_EQ(bitmap.getWidth(), 6);
  EXPECT_EQ(bitmap.getHeight(), 4);
  TestCanvas canvas(10, 10, "adopted");
  ASSERT_TRUE(bitmap.draw(canvas.device(), URect(6, 4), URect(6, 4), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(2, 0), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(2, 3), 0x0000FFu);
  EXPECT_EQ(canvas.pixel(7, 3), 0xFFFFFFu);

  UBitmap none(static_cast<void*>(nullptr));
  EXPECT_EQ(none.getWidth(), 0);
  EXPECT_EQ(none.getPixels(), nullptr);
}

#include "UDIBitmap.h"
#include "UOffscreen.h"
#include "UPalette.h"

namespace {
// The 3 x 2 picture of the stretch test, 0xRRGGBB by row from the top.
constexpr uint32 kMacPicture[2][3] = {{0xFF0000u, 0x00FF00u, 0x0000FFu},
                                      {0x123456u, 0xFFFFFFu, 0x000000u}};
} // namespace

// Device-independent bitmaps of each depth drawn twice as large: every source pixel covers
// a 2 x 2 block of the destination; a 32-bit pixel of alpha 0 leaves the white canvas.
TEST(DIBitmapMacTest, StretchedDrawingCoversTwoByTwoBlocks) {
  struct Case {
    const char* name;
    int32 depth;
    int16 opacity;
    bool clearSecond; // the second pixel of the top row gets alpha 0
  };
  const Case cases[] = {
      {"24 bits, plain copy", 24, -1, false},
      {"24 bits through the alpha path", 24, 255, false},
      {"8 bits through the colour table", 8, -1, false},
      {"32 bits with a transparent pixel", 32, 255, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UDibPalette palette(6);
    for (int32 i = 0; i < 6; ++i) palette.setEntry(i, kMacPicture[i / 3][i % 3]);
    UDIBitmap dib(UPoint(3, 2), c.depth, c.depth == 8 ? &palette : nullptr);
    ASSERT_NE(dib.getBits(), nullptr);
    for (int32 y = 0; y < 2; ++y)
      for (int32 x = 0; x < 3; ++x) {
        const uint32 rgb = kMacPicture[y][x];
        uint8* p = dib.rowFromTop(y);
        if (c.depth == 8) {
          p[x] = static_cast<uint8>(3 * y + x);
          continue;
        }
        const int32 step = c.depth / 8;
        uint8* px = p + step * x;
        px[0] = static_cast<uint8>(rgb), px[1] = static_cast<uint8>(rgb >> 8),
        px[2] = static_cast<uint8>(rgb >> 16);
        if (step == 4) {
          const bool clear = c.clearSecond && y == 0 && x == 1;
          px[3] = clear ? 0 : 255;
          if (clear) px[0] = px[1] = px[2] = 0; // premultiplied
        }
      }
    dib.setOpacity(c.opacity);
    TestCanvas canvas(10, 7, c.name);
    ASSERT_TRUE(dib.draw(canvas.device(), URect(3, 2), URect(1, 1, 7, 5), UBitmap::kModeNormal));
    canvas.finish();
    for (int32 y = 0; y < 4; ++y)
      for (int32 x = 0; x < 6; ++x) {
        const bool clear = c.clearSecond && y / 2 == 0 && x / 2 == 1;
        EXPECT_EQ(canvas.pixel(1 + x, 1 + y), clear ? 0xFFFFFFu : kMacPicture[y / 2][x / 2])
            << "at " << 1 + x << ", " << 1 + y;
      }
    EXPECT_EQ(canvas.pixel(7, 1), 0xFFFFFFu) << "nothing beyond the destination";
    EXPECT_EQ(canvas.pixel(1, 5), 0xFFFFFFu);
  }
}

// A Quartz image of 100 x 50 (the left half red, the right half blue, the bottom row green)
// becomes a 32-bit bitmap of its size with its pixels; no image changes nothing.
TEST(DIBitmapMacTest, TakesTheSizeAndPixelsOfAQuartzImage) {
  std::vector<uint32> words(100 * 50);
  for (int32 y = 0; y < 50; ++y)
    for (int32 x = 0; x < 100; ++x)
      words[static_cast<size_t>(y) * 100 + x] =
          y == 49 ? 0xFF00FF00u : (x < 50 ? 0xFFFF0000u : 0xFF0000FFu);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(words.data(), 100, 50, 8, 400, space,
                            kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  ASSERT_NE(context, nullptr);
  CGImageRef image = CGBitmapContextCreateImage(context);
  CGContextRelease(context);
  ASSERT_NE(image, nullptr);

  UDIBitmap dib;
  ASSERT_TRUE(dib.setFromCGImage(image));
  CGImageRelease(image);
  EXPECT_EQ(dib.getWidth(), 100);
  EXPECT_EQ(dib.getHeight(), 50);
  EXPECT_EQ(dib.getDepth(), 32);
  struct Probe {
    int32 x, y;
    uint8 b, g, r;
  };
  for (const Probe& p :
       {Probe{10, 0, 0, 0, 255}, Probe{90, 20, 255, 0, 0}, Probe{5, 49, 0, 255, 0}}) {
    const uint8* px = dib.rowFromTop(p.y) + 4 * p.x;
    EXPECT_EQ(px[0], p.b) << p.x << "," << p.y;
    EXPECT_EQ(px[1], p.g) << p.x << "," << p.y;
    EXPECT_EQ(px[2], p.r) << p.x << "," << p.y;
    EXPECT_EQ(px[3], 255) << p.x << "," << p.y;
  }
  EXPECT_FALSE(dib.setFromCGImage(nullptr));
  EXPECT_EQ(dib.getWidth(), 100);
}

namespace {
// A 24-bit bitmap of the size whose pixel (x, y) is blue x, green y, red 200 + k.
UDIBitmap* numbered(int32 w, int32 h, int32 k) {
  auto* dib = new UDIBitmap(UPoint(w, h), 24, nullptr);
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x) {
      uint8* p = dib->rowFromTop(y) + 3 * x;
      p[0] = static_cast<uint8>(x), p[1] = static_cast<uint8>(y),
      p[2] = static_cast<uint8>(200 + k);
    }
  return dib;
}
} // namespace

// Copies between device-independent bitmaps: equal rectangles from x 0 copy whole rows and
// leave the others; any other pair of rectangles takes the nearest source pixel, also from
// a plain bitmap.
TEST(DIBitmapMacTest, CopiesRowsOrNearestPixels) {
  UDIBitmap* source = numbered(5, 4, 1);
  UDIBitmap* target = numbered(5, 4, 2);
  ASSERT_TRUE(target->copyFrom(*source, URect(0, 1, 5, 3), URect(0, 1, 5, 3)));
  for (int32 y = 0; y < 4; ++y) {
    const uint8 red = y == 1 || y == 2 ? 201 : 202;
    for (int32 x = 0; x < 5; ++x) EXPECT_EQ(target->rowFromTop(y)[3 * x + 2], red) << x << "," << y;
  }

  // The top-left 2 x 2 of the source onto the whole 4 x 4 of a 32-bit bitmap: 2 x 2 blocks.
  UDIBitmap wide(UPoint(4, 4), 32, nullptr);
  ASSERT_TRUE(wide.copyFrom(*source, URect(0, 0, 2, 2), URect(0, 0, 4, 4)));
  for (int32 y = 0; y < 4; ++y)
    for (int32 x = 0; x < 4; ++x) {
      const uint8* p = wide.rowFromTop(y) + 4 * x;
      EXPECT_EQ(p[0], x / 2) << x << "," << y;
      EXPECT_EQ(p[1], y / 2) << x << "," << y;
      EXPECT_EQ(p[2], 201) << x << "," << y;
      EXPECT_EQ(p[3], 255) << x << "," << y;
    }

  // From a plain bitmap (rows from the top, words 0xAARRGGBB).
  UBitmap plain(2, 1, 32);
  ASSERT_NE(plain.getPixels(), nullptr);
  const uint8 words[8] = {10, 20, 30, 255, 40, 50, 60, 255};
  std::memcpy(plain.getPixels(), words, sizeof words);
  ASSERT_TRUE(wide.copyFrom(plain, URect(0, 0, 2, 1), URect(0, 3, 2, 4)));
  EXPECT_EQ(wide.rowFromTop(3)[0], 10);
  EXPECT_EQ(wide.rowFromTop(3)[4 + 2], 60);
  EXPECT_EQ(wide.rowFromTop(2)[0], 0) << "rows outside the destination stay";
  source->dropReference();
  target->dropReference();
}

// A rectangle of an offscreen copied into a device-independent bitmap, stretched to twice its
// size: the pixels drawn there come back in 2 x 2 blocks; other devices give nothing.
TEST(DIBitmapMacTest, CopiesAnOffscreensPixels) {
  UDIBitmap* source = numbered(5, 4, 3);
  TestCanvas canvas(10, 8, "device copy");
  ASSERT_TRUE(source->draw(canvas.device(), URect(5, 4), URect(2, 2, 7, 6), UBitmap::kModeNormal));
  UDIBitmap copy(UPoint(10, 8), 32, nullptr);
  ASSERT_TRUE(copy.copyFromDevice(canvas.device(), URect(2, 2, 7, 6), URect(0, 0, 10, 8)));
  for (int32 y = 0; y < 8; ++y)
    for (int32 x = 0; x < 10; ++x) {
      const uint8* p = copy.rowFromTop(y) + 4 * x;
      EXPECT_EQ(p[0], x / 2) << x << "," << y;
      EXPECT_EQ(p[1], y / 2) << x << "," << y;
      EXPECT_EQ(p[2], 203) << x << "," << y;
    }
  source->dropReference();
}

#include "CursorTestSupport.h"
#include "FMemoryStream.h"
#include "UBitmapFileHandler.h"
#include "UColor.h"
#include "UPen.h"
#include <cmath>
#include <functional>

namespace {
// 0xRRGGBB of pixel (x, y) of picture k: red 40x + 9k, green 60y + 5, blue 100 + 30k.
uint32 picture(int32 k, int32 x, int32 y) {
  return static_cast<uint32>(40 * x + 9 * k) << 16 | static_cast<uint32>(60 * y + 5) << 8 |
         static_cast<uint32>(100 + 30 * k);
}

// A bitmap of the size and depth (24 or 32, opaque) holding picture k.
UDIBitmap* pictureBitmap(int32 w, int32 h, int32 depth, int32 k) {
  auto* dib = new UDIBitmap(UPoint(w, h), depth, nullptr);
  dib->setOpacity(-1);
  const int32 step = depth / 8;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x) {
      const uint32 rgb = picture(k, x, y);
      uint8* px = dib->rowFromTop(y) + step * x;
      px[0] = static_cast<uint8>(rgb), px[1] = static_cast<uint8>(rgb >> 8),
      px[2] = static_cast<uint8>(rgb >> 16);
      if (step == 4) px[3] = 255;
    }
  return dib;
}

// The bitmap drawn twice as large onto a white canvas (through its Quartz image), read back at
// the top-left pixel of each 2 x 2 block: 0xRRGGBB by row from the top.
std::vector<uint32> drawnLarge(UDIBitmap& dib, const char* name) {
  const int32 w = dib.getWidth(), h = dib.getHeight();
  TestCanvas canvas(2 * w + 2, 2 * h + 2, name);
  EXPECT_TRUE(dib.draw(canvas.device(), URect(w, h), URect(2 * w, 2 * h), UBitmap::kModeNormal));
  canvas.finish();
  std::vector<uint32> out;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x) out.push_back(canvas.pixel(2 * x, 2 * y));
  EXPECT_EQ(canvas.pixel(2 * w, 0), 0xFFFFFFu) << name << ": nothing beyond the picture";
  return out;
}

std::vector<uint32> expectedOf(int32 w, int32 h, const std::function<uint32(int32, int32)>& f) {
  std::vector<uint32> out;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x) out.push_back(f(x, y));
  return out;
}

// Pillow's 24-bit BMP of the test files: red 19x, green 37y, blue 7xy + 3.
uint32 pillowPattern(int32 x, int32 y) {
  return static_cast<uint32>((19 * x) & 255) << 16 | static_cast<uint32>((37 * y) & 255) << 8 |
         static_cast<uint32>((7 * x * y + 3) & 255);
}
} // namespace

// The Quartz image of a bitmap is kept between drawings and made again after every way its
// pixels change: each case draws picture 0 (making the image), changes the pixels, and reads
// the next drawing back.
TEST(DIBitmapMacTest, EveryChangeOfThePixelsShowsInTheNextDrawing) {
  struct Case {
    const char* name;
    int16 opacity;                          // -1: the plain copy; 255: the alpha path
    std::function<void(UDIBitmap&)> change; // on the 3 x 3, 32-bit picture 0
    int32 width, height;                    // after the change
    std::function<uint32(int32, int32)> expected;
  };
  const Case cases[] = {
      {"filled", -1, [](UDIBitmap& b) { b.fill(0x336699u); }, 3, 3,
       [](int32, int32) { return 0x336699u; }},
      {"filled with a colour", -1, [](UDIBitmap& b) { b.fill(UColor(0x996633)); }, 3, 3,
       [](int32, int32) { return 0x996633u; }},
      {"alpha 0, premultiplied", 255,
       [](UDIBitmap& b) {
         b.setAlpha(0);
         b.premultiply();
       },
       3, 3, [](int32, int32) { return 0xFFFFFFu; }},
      {"a key colour", 255, [](UDIBitmap& b) { b.setTransparentColor(picture(0, 1, 2)); }, 3, 3,
       [](int32 x, int32 y) { return x == 1 && y == 2 ? 0xFFFFFFu : picture(0, x, y); }},
      {"whole rows copied from another bitmap", -1,
       [](UDIBitmap& b) {
         UDIBitmap* other = pictureBitmap(3, 3, 32, 1);
         EXPECT_TRUE(b.copyFrom(*other, URect(0, 1, 3, 3), URect(0, 1, 3, 3)));
         other->dropReference();
       },
       3, 3, [](int32 x, int32 y) { return picture(y >= 1 ? 1 : 0, x, y); }},
      {"pixels copied from a bitmap of another depth", -1,
       [](UDIBitmap& b) {
         UDIBitmap* other = pictureBitmap(3, 3, 24, 2);
         EXPECT_TRUE(b.copyFrom(*other, URect(1, 0, 2, 3), URect(1, 0, 2, 3)));
         other->dropReference();
       },
       3, 3, [](int32 x, int32 y) { return picture(x == 1 ? 2 : 0, x, y); }},
      {"pixels copied from an offscreen", -1,
       [](UDIBitmap& b) {
         TestCanvas canvas(3, 3, "copied offscreen");
         canvas.device().setBrush(UBrush(UColor(0x123456)));
         canvas.device().fillRect(URect(0, 0, 3, 1));
         EXPECT_TRUE(b.copyFromDevice(canvas.device(), URect(3, 3), URect(3, 3)));
       },
       3, 3, [](int32, int32 y) { return y == 0 ? 0x123456u : 0xFFFFFFu; }},
      {"rotated half a turn from another bitmap", -1,
       [](UDIBitmap& b) {
         UDIBitmap* other = pictureBitmap(3, 3, 32, 3);
         EXPECT_TRUE(UDIBitmap::rotate(b, *other, std::acos(-1.0)));
         other->dropReference();
       },
       3, 3, [](int32 x, int32 y) { return picture(3, 2 - x, 2 - y); }},
      {"filled from a Quartz image", -1,
       [](UDIBitmap& b) {
         std::vector<uint32> words(4 * 2);
         for (int32 y = 0; y < 2; ++y)
           for (int32 x = 0; x < 4; ++x)
             words[static_cast<size_t>(4 * y + x)] = 0xFF000000u | picture(4, x, y);
         CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
         CGContextRef context =
             CGBitmapContextCreate(words.data(), 4, 2, 8, 16, space,
                                   kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
         CGColorSpaceRelease(space);
         CGImageRef image = CGBitmapContextCreateImage(context);
         CGContextRelease(context);
         EXPECT_TRUE(b.setFromCGImage(image));
         CGImageRelease(image);
       },
       4, 2, [](int32 x, int32 y) { return picture(4, x, y); }},
      {"made again by load", -1, [](UDIBitmap& b) { EXPECT_TRUE(b.load()); }, 3, 3,
       [](int32, int32) { return 0x000000u; }},
      {"read again by the BMP handler", -1,
       [](UDIBitmap& b) {
         std::vector<uint8> bytes = loadCursorFile("pil_24.bmp");
         FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
         UBitmapFileHandler handler;
         EXPECT_TRUE(handler.read(b, stream, 32, 0, nullptr));
       },
       13, 7, pillowPattern},
      {"bytes written and marked changed", -1,
       [](UDIBitmap& b) {
         b.rowFromTop(1)[4 * 2 + 2] = 0xEE;
         b.contentChanged();
       },
       3, 3,
       [](int32 x, int32 y) {
         return x == 2 && y == 1 ? (picture(0, x, y) & 0x00FFFFu) | 0xEE0000u : picture(0, x, y);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UDIBitmap* dib = pictureBitmap(3, 3, 32, 0);
    dib->setOpacity(c.opacity);
    EXPECT_EQ(drawnLarge(*dib, "before"),
              expectedOf(3, 3, [](int32 x, int32 y) { return picture(0, x, y); }));
    c.change(*dib);
    dib->setOpacity(c.opacity);
    ASSERT_EQ(dib->getWidth(), c.width);
    ASSERT_EQ(dib->getHeight(), c.height);
    EXPECT_EQ(drawnLarge(*dib, c.name), expectedOf(c.width, c.height, c.expected));
    dib->dropReference();
  }
}

// An offscreen on a bitmap marks the bitmap changed when it ends, whether or not anything
// was drawn, so that what shows the bitmap makes its picture again.
TEST(DIBitmapMacTest, AnOffscreenMarksItsBitmapChangedWhenItEnds) {
  for (const int32 depth : {32, 24}) {
    SCOPED_TRACE(depth);
    UBitmap* bitmap = new UBitmap(4, 4, depth);
    bitmap->setChanged(false);
    UOffscreen* untouched = new UOffscreen(bitmap);
    EXPECT_FALSE(bitmap->isChanged());
    untouched->dropReference();
    EXPECT_TRUE(bitmap->isChanged());
    bitmap->dropReference();
  }
}

// The image is the bitmap's own: the same one while nothing changes, none without pixels; a
// fast row copy replaces it without marking either bitmap changed.
TEST(DIBitmapMacTest, KeepsItsImageUntilThePixelsChange) {
  UDIBitmap none;
  EXPECT_EQ(none.getHandle(), nullptr);

  UDIBitmap* dib = pictureBitmap(3, 3, 32, 0);
  void* first = dib->getHandle();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CGImageGetWidth(static_cast<CGImageRef>(first)), 3u);
  EXPECT_FALSE(dib->isChanged());
  EXPECT_EQ(dib->getHandle(), first);
  drawnLarge(*dib, "kept");
  EXPECT_EQ(dib->getHandle(), first);

  UDIBitmap* other = pictureBitmap(3, 3, 32, 1);
  other->setChanged(false);
  ASSERT_TRUE(dib->copyFrom(*other, URect(3, 3), URect(3, 3)));
  EXPECT_FALSE(dib->isChanged());
  EXPECT_FALSE(other->isChanged());
  EXPECT_EQ(drawnLarge(*dib, "rows copied"),
            expectedOf(3, 3, [](int32 x, int32 y) { return picture(1, x, y); }));
  other->dropReference();
  dib->dropReference();
}

// A copy is deep: 32-bit pixels of its own holding the source's picture (whatever the
// source's depth), the opacity and the key colour; later changes of either stay apart.
TEST(DIBitmapMacTest, ACopyHasPixelsAndAnImageOfItsOwn) {
  struct Case {
    const char* name;
    int32 depth;
    int16 opacity;
    bool key;
  };
  const Case cases[] = {
      {"32 bits, plain", 32, -1, false},
      {"24 bits", 24, -1, false},
      {"32 bits with an opacity and a key colour", 32, 255, true},
      {"8 bits through the colour table", 8, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UDIBitmap* source;
    if (c.depth == 8) {
      UDibPalette palette(6);
      for (int32 i = 0; i < 6; ++i) palette.setEntry(i, picture(5, i % 3, i / 3));
      source = new UDIBitmap(UPoint(3, 2), 8, &palette);
      for (int32 i = 0; i < 6; ++i) source->rowFromTop(i / 3)[i % 3] = static_cast<uint8>(i);
      source->setOpacity(-1);
    } else {
      source = pictureBitmap(3, 2, c.depth, 5);
      source->setOpacity(c.opacity);
    }
    if (c.key) source->setTransparentColor(picture(5, 0, 0));
    const auto expected = [&c](int32 x, int32 y) {
      return c.key && x == 0 && y == 0 ? 0xFFFFFFu : picture(5, x, y);
    };
    drawnLarge(*source, "source");

    auto* copy = static_cast<UDIBitmap*>(source->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isTypeOf("UDIBitmap"));
    ASSERT_NE(copy->getBits(), nullptr);
    EXPECT_NE(copy->getBits(), source->getBits());
    EXPECT_EQ(copy->getDepth(), 32);
    EXPECT_EQ(copy->getOpacity(), c.opacity);
    EXPECT_TRUE(copy->hasTransparentColor()) << "32 bits: the alpha counts";
    EXPECT_NE(copy->getHandle(), source->getHandle());
    EXPECT_EQ(drawnLarge(*copy, "copy"), expectedOf(3, 2, expected));

    // The source changes: the copy keeps its picture; and the other way round. (Filling
    // works on direct pixels: the indexed source takes entry 0 everywhere instead.)
    uint32 changed = 0x010203u;
    if (c.depth == 8) {
      for (int32 i = 0; i < 6; ++i) source->rowFromTop(i / 3)[i % 3] = 0;
      source->contentChanged();
      changed = picture(5, 0, 0);
    } else {
      source->fill(changed);
    }
    EXPECT_EQ(drawnLarge(*copy, "copy after the source changed"), expectedOf(3, 2, expected));
    copy->fill(0x0A0B0Cu);
    EXPECT_EQ(drawnLarge(*source, "source after the copy changed"),
              expectedOf(3, 2, [changed](int32, int32) { return changed; }));
    copy->dropReference();
    source->dropReference();
  }

  // A source without pixels gives a zeroed block of its size.
  UDIBitmap empty;
  UDIBitmap fromEmpty(empty);
  EXPECT_EQ(fromEmpty.getWidth(), 1);
  ASSERT_NE(fromEmpty.getBits(), nullptr);
  EXPECT_EQ(fromEmpty.getBits()[3], 0);
}

// Rows copied between device-independent bitmaps of 10 and 17 pixels (one and two 64-byte
// rows): the pixels both have in common are copied, and the wider target's pixels past the
// narrower source stay as they were (its row holds padding there, not pixels).
TEST(DIBitmapMacTest, RowCopiesBetweenWidthsCopyPixelsNotPadding) {
  struct Case {
    const char* name;
    int32 sourceWidth, targetWidth;
  };
  for (const Case& c : {Case{"17 onto 10", 17, 10}, Case{"10 onto 17", 10, 17}}) {
    SCOPED_TRACE(c.name);
    UDIBitmap* source = numbered(c.sourceWidth, 3, 1);
    UDIBitmap* target = numbered(c.targetWidth, 3, 2);
    ASSERT_TRUE(
        target->copyFrom(*source, URect(0, 0, c.targetWidth, 3), URect(0, 0, c.targetWidth, 3)));
    for (int32 y = 0; y < 3; ++y)
      for (int32 x = 0; x < c.targetWidth; ++x) {
        const uint8* p = target->rowFromTop(y) + 3 * x;
        EXPECT_EQ(p[0], x) << x << "," << y;
        EXPECT_EQ(p[1], y) << x << "," << y;
        EXPECT_EQ(p[2], x < c.sourceWidth ? 201 : 202) << x << "," << y;
      }
    source->dropReference();
    target->dropReference();
  }
}

// A plain bitmap drawn scaled by 2: the whole of it onto a rectangle twice as large, and its
// right half alone onto one twice that half's size; every source pixel covers a 2 x 2 block
// of exactly the destination.
TEST(BitmapMacTest, ScaledDrawingPutsTheSourcePartExactlyOntoTheDestination) {
  struct Case {
    const char* name;
    URect source, destination;
  };
  const Case cases[] = {
      {"whole, twice as large", URect(0, 0, 3, 2), URect(1, 1, 7, 5)},
      {"right half of a column, twice as large", URect(1, 0, 3, 2), URect(2, 1, 6, 5)},
      {"bottom row alone", URect(0, 1, 3, 2), URect(0, 2, 6, 4)},
  };
  UBitmap bitmap(3, 2, 24);
  ASSERT_NE(bitmap.getPixels(), nullptr);
  for (int32 y = 0; y < 2; ++y)
    for (int32 x = 0; x < 3; ++x) {
      uint8* p = bitmap.getPixels() + y * bitmap.getRowBytes() + 4 * x;
      const uint32 rgb = kMacPicture[y][x];
      p[0] = static_cast<uint8>(rgb), p[1] = static_cast<uint8>(rgb >> 8),
      p[2] = static_cast<uint8>(rgb >> 16), p[3] = 255;
    }
  bitmap.contentChanged();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(10, 7, c.name);
    ASSERT_TRUE(bitmap.draw(canvas.device(), c.source, c.destination, UBitmap::kModeNormal));
    canvas.finish();
    for (int32 y = 0; y < 7; ++y)
      for (int32 x = 0; x < 10; ++x) {
        const bool inside = c.destination.pointInside(UPoint(x, y));
        const int32 sx = c.source.left + (x - c.destination.left) / 2;
        const int32 sy = c.source.top + (y - c.destination.top) / 2;
        EXPECT_EQ(canvas.pixel(x, y), inside ? kMacPicture[sy][sx] : 0xFFFFFFu)
            << "at " << x << ", " << y;
      }
  }
}

#include "UPen.h"

namespace {
// A plain bitmap of one row from pixels 0xAARRGGBB (stored premultiplied, as given).
void setBitmapRow(UBitmap& bitmap, const std::vector<uint32>& words) {
  for (size_t x = 0; x < words.size(); ++x) {
    uint8* p = bitmap.getPixels() + 4 * x;
    const uint32 w = words[x];
    p[0] = static_cast<uint8>(w), p[1] = static_cast<uint8>(w >> 8),
    p[2] = static_cast<uint8>(w >> 16), p[3] = static_cast<uint8>(w >> 24);
  }
  bitmap.contentChanged();
}

uint32 bitmapPixel(const UBitmap& bitmap, int32 x) {
  const uint8* p = bitmap.getPixels() + 4 * x;
  return static_cast<uint32>(p[2]) << 16 | p[1] << 8 | p[0];
}
} // namespace

// Copying a device's pixels into a bitmap with a key colour is a transparent transfer: the
// white pixels of the device are left out and the bitmap keeps its own there; without a key
// every pixel is copied.
TEST(BitmapMacTest, AKeyedBitmapTakesADevicesPixelsWithoutTheirWhite) {
  struct Case {
    const char* name;
    bool key;
    uint32 expected[4];
  };
  const Case cases[] = {
      {"no key: everything copied", false, {0xFFFFFF, kRed, 0xFFFFFF, kGreen}},
      {"a key: white left out", true, {kBlue, kRed, kBlue, kGreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(4, 1, c.name);
    canvas.device().setBrush(UBrush(UColor(0xFFFFFF)));
    canvas.device().fillRect(URect(4, 1));
    canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kRed))));
    canvas.device().fillRect(URect(1, 0, 2, 1));
    canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kGreen))));
    canvas.device().fillRect(URect(3, 0, 4, 1));
    UBitmap bitmap(4, 1, 32);
    ASSERT_NE(bitmap.getPixels(), nullptr);
    bitmap.fill(UColor(static_cast<int32>(kBlue)));
    if (c.key) bitmap.setTransparentColor(UColor(0xFF00FF));
    ASSERT_TRUE(bitmap.copyFromDevice(canvas.device(), URect(4, 1), URect(4, 1)));
    canvas.finish();
    for (int32 x = 0; x < 4; ++x) EXPECT_EQ(bitmapPixel(bitmap, x), c.expected[x]) << "at " << x;
  }
}

// The white key of the transparent mode holds for that one drawing: the bitmap has no key
// colour afterwards, and a plain drawing shows its white again.
TEST(BitmapMacTest, TheTransparentModesWhiteKeyHoldsForOneDrawing) {
  UBitmap bitmap(2, 1, 24);
  ASSERT_NE(bitmap.getPixels(), nullptr);
  setBitmapRow(bitmap, {0xFFFFFFFFu, 0xFFFF0000u});
  struct Step {
    int16 mode;
    uint32 white;
  } const steps[] = {{UBitmap::kModeTransparent, kGreen}, {UBitmap::kModeNormal, 0xFFFFFF}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    TestCanvas canvas(2, 1, "white key for one drawing");
    canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kGreen))));
    canvas.device().fillRect(URect(2, 1));
    ASSERT_TRUE(bitmap.draw(canvas.device(), URect(2, 1), URect(2, 1), s.mode));
    canvas.finish();
    EXPECT_EQ(canvas.pixel(0, 0), s.white);
    EXPECT_EQ(canvas.pixel(1, 0), kRed);
    EXPECT_FALSE(bitmap.hasTransparentColor());
  }
}

// A 32-bit bitmap with the key (255, 0, 255): its magenta pixels are left out, every other
// pixel is drawn with its own alpha (red at alpha 128 over white is a light red).
TEST(BitmapMacTest, AKeyColourLeavesOtherPixelsTheirOwnAlpha) {
  UBitmap bitmap(3, 1, 32);
  ASSERT_NE(bitmap.getPixels(), nullptr);
  setBitmapRow(bitmap, {0xFFFF00FFu, 0x80800000u, 0xFF00FF00u});
  bitmap.setTransparentColor(UColor(0xFF00FF));
  TestCanvas canvas(3, 1, "key with alpha");
  canvas.device().setBrush(UBrush(UColor(0xFFFFFF)));
  canvas.device().fillRect(URect(3, 1));
  ASSERT_TRUE(bitmap.draw(canvas.device(), URect(3, 1), URect(3, 1), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(0, 0), 0xFFFFFFu) << "magenta left out";
  const uint32 half = canvas.pixel(1, 0);
  EXPECT_EQ(half >> 16, 0xFFu) << std::hex << half;
  EXPECT_NEAR(static_cast<int32>(half >> 8 & 0xFF), 127, 2) << std::hex << half;
  EXPECT_NEAR(static_cast<int32>(half & 0xFF), 127, 2) << std::hex << half;
  EXPECT_EQ(canvas.pixel(2, 0), kGreen);
}
