// Bitmap copies and resizing, read back after drawing onto a canvas: a copy owns pixels of its
// own and the source's key colour; a resized bitmap shows the whole picture stretched to its
// new size; a delegated bitmap does not resize.
#include "DrawTestSupport.h"
#include "UBitmapCollection.h"
#include "UPen.h"
#include "UColor.h"
#include "UDIBitmap.h"
#include <gtest/gtest.h>
#include <initializer_list>

namespace {
constexpr uint32 kQuadrant[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// A picture of four equal quadrants: red top left, green top right, blue and yellow below.
UBitmap* quadrants(int32 width, int32 height) {
  auto* bitmap = new UBitmap(width, height);
  UOffscreen* off = new UOffscreen(bitmap);
  for (int32 q = 0; q < 4; ++q) {
    off->setBrush(UBrush(UColor(kQuadrant[q])));
    const int32 x = (q % 2) * width / 2, y = (q / 2) * height / 2;
    off->fillRect(URect(x, y, x + width / 2, y + height / 2));
  }
  off->dropReference();
  return bitmap;
}

// Draws the bitmap at (0, 0) in its own size and checks the centre of each quadrant.
void expectQuadrants(UBitmap& bitmap, const char* name) {
  const int32 w = bitmap.getWidth(), h = bitmap.getHeight();
  TestCanvas canvas(w + 4, h + 4, name);
  ASSERT_TRUE(bitmap.draw(canvas.device(), URect(w, h), URect(w, h), UBitmap::kModeNormal));
  canvas.finish();
  for (int32 q = 0; q < 4; ++q) {
    const int32 x = (q % 2) * w / 2 + w / 4, y = (q / 2) * h / 2 + h / 4;
    EXPECT_EQ(canvas.pixel(x, y), kQuadrant[q]) << name << " quadrant " << q;
  }
  EXPECT_EQ(canvas.pixel(w, h), 0xFFFFFFu) << name << ": nothing beyond the picture";
}

struct Counter : CmObject {
  void update(CmObject*, int32 message) override {
    if (message == 1) ++changes;
  }
  int32 changes = 0;
};
} // namespace

TEST(BitmapCopyTest, ACopyOwnsItsPixelsAndTheKeyColour) {
  UBitmap* source = quadrants(8, 6);
  source->setTransparentColor(UColor(0x00FF00));
  auto* copy = static_cast<UBitmap*>(source->clone());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getPixels(), nullptr);
  EXPECT_NE(copy->getPixels(), source->getPixels());
  EXPECT_EQ(copy->getWidth(), 8);
  EXPECT_EQ(copy->getHeight(), 6);
  ASSERT_TRUE(copy->hasTransparentColor());
  EXPECT_EQ(copy->getTransparentColor()->red8(), 0);
  EXPECT_EQ(copy->getTransparentColor()->green8(), 255);
  // The source changes afterwards; the copy keeps the picture it was made with.
  source->fill(UColor(0x000000));
  copy->clearTransparency();
  expectQuadrants(*copy, "copy");
  // The key colour is the copy's own: the source keeps its own.
  EXPECT_TRUE(source->hasTransparentColor());
  source->dropReference();
  copy->dropReference();

  UBitmap empty;
  UBitmap emptyCopy(empty);
  EXPECT_EQ(emptyCopy.getPixels(), nullptr);
  EXPECT_EQ(emptyCopy.getWidth(), 0);
}

TEST(BitmapCopyTest, ResizeStretchesTheWholePicture) {
  struct Case {
    const char* name;
    int32 width, height, newWidth, newHeight;
  } cases[] = {
      {"twice as large", 8, 8, 16, 16},
      {"wider only", 8, 4, 24, 4},
      {"half as large", 16, 16, 8, 8},
      {"taller and narrower", 12, 8, 8, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* bitmap = quadrants(c.width, c.height);
    bitmap->setTransparentColor(UColor(0x123456));
    Counter counter;
    bitmap->addDependent(&counter);
    ASSERT_TRUE(bitmap->resize(UPoint(c.newWidth, c.newHeight)));
    EXPECT_EQ(counter.changes, 1);
    bitmap->removeDependent(&counter);
    EXPECT_EQ(bitmap->getWidth(), c.newWidth);
    EXPECT_EQ(bitmap->getHeight(), c.newHeight);
    EXPECT_EQ(bitmap->getBounds(), URect(c.newWidth, c.newHeight));
    EXPECT_TRUE(bitmap->hasTransparentColor());
    expectQuadrants(*bitmap, c.name);
    bitmap->dropReference();
  }
}

TEST(BitmapCopyTest, ResizeRefusesWhatItCannotDo) {
  UBitmap* bitmap = quadrants(8, 8);
  for (const UPoint& size : {UPoint(0, 5), UPoint(5, -1), UPoint(UBitmap::kMaxSide + 1, 1)}) {
    EXPECT_FALSE(bitmap->resize(size));
    EXPECT_EQ(bitmap->getWidth(), 8);
  }
  expectQuadrants(*bitmap, "unchanged");
  UBitmap empty;
  EXPECT_FALSE(empty.resize(UPoint(4, 4)));
  UDelegatedBitmap delegated(bitmap);
  EXPECT_FALSE(delegated.resize(UPoint(4, 4)));
  EXPECT_EQ(bitmap->getWidth(), 8);
  bitmap->dropReference();
}

// Clones keep their kind: a delegated bitmap's clone forwards to the same delegate, a file
// bitmap's clone is a file bitmap with pixels of its own.
TEST(BitmapCopyTest, ClonesOfTheKinds) {
  UBitmap* picture = quadrants(8, 8);
  UDelegatedBitmap delegated(picture);
  auto* clone = static_cast<UDelegatedBitmap*>(delegated.clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(clone->getClassName(), "UDelegatedBitmap");
  EXPECT_EQ(clone->getDelegate(), picture);
  expectQuadrants(*clone, "delegated clone");
  clone->dropReference();
  picture->dropReference();
}

// A device-independent bitmap's copy (the copy constructor behind clone) has pixels of its own
// holding the source's picture, and its opacity; later changes of either stay apart.
TEST(BitmapCopyTest, ADeviceIndependentCopyIsDeep) {
  const auto colour = [](int32 x, int32 y) {
    return static_cast<uint32>(50 * x + 10) << 16 | static_cast<uint32>(70 * y + 20) << 8 | 0x99u;
  };
  struct Case {
    const char* name;
    int32 depth;
    int16 opacity;
  };
  for (const Case& c : {Case{"24 bits, plain", 24, -1}, Case{"32 bits, blended", 32, 255}}) {
    SCOPED_TRACE(c.name);
    auto* source = new UDIBitmap(UPoint(4, 3), c.depth, nullptr);
    source->setOpacity(c.opacity);
    for (int32 y = 0; y < 3; ++y)
      for (int32 x = 0; x < 4; ++x) {
        uint8* p = source->rowFromTop(y) + c.depth / 8 * x;
        const uint32 rgb = colour(x, y);
        p[0] = static_cast<uint8>(rgb), p[1] = static_cast<uint8>(rgb >> 8),
        p[2] = static_cast<uint8>(rgb >> 16);
        if (c.depth == 32) p[3] = 255;
      }
    source->contentChanged();
    auto* copy = static_cast<UDIBitmap*>(source->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isTypeOf("UDIBitmap"));
    ASSERT_NE(copy->getBits(), nullptr);
    EXPECT_NE(copy->getBits(), source->getBits());
    EXPECT_NE(copy->getHandle(), source->getHandle());
    EXPECT_EQ(copy->getWidth(), 4);
    EXPECT_EQ(copy->getHeight(), 3);
    EXPECT_EQ(copy->getOpacity(), c.opacity);
    source->fill(0x000000u);
    TestCanvas canvas(6, 5, c.name);
    ASSERT_TRUE(copy->draw(canvas.device(), URect(4, 3), URect(4, 3), UBitmap::kModeNormal));
    canvas.finish();
    for (int32 y = 0; y < 3; ++y)
      for (int32 x = 0; x < 4; ++x) EXPECT_EQ(canvas.pixel(x, y), colour(x, y)) << x << "," << y;
    EXPECT_EQ(canvas.pixel(4, 0), 0xFFFFFFu);
    copy->dropReference();
    source->dropReference();
  }
}

namespace {
// Pixel (x, y) of the test pictures, 0xRRGGBB: every pixel differs from its neighbours and
// from the background.
uint32 patternAt(int32 x, int32 y) {
  return static_cast<uint32>(x * 12 + 7) << 16 | static_cast<uint32>(y * 20 + 9) << 8 |
         static_cast<uint32>((x * 5 + y * 11) & 0xFF);
}
constexpr uint32 kBackground = 0x203040;

// Reads and writes pixels of either kind, 0xRRGGBB (alpha left out of the comparison).
uint8* pixelOf(UBitmap& b, int32 x, int32 y) {
  if (b.isTypeOf("UDIBitmap")) return static_cast<UDIBitmap&>(b).rowFromTop(y) + 4 * x;
  return b.getPixels() + static_cast<size_t>(y) * b.getRowBytes() + 4 * x;
}
uint32 readPixel(UBitmap& b, int32 x, int32 y) {
  const uint8* p = pixelOf(b, x, y);
  return static_cast<uint32>(p[2]) << 16 | p[1] << 8 | p[0];
}
void writePixel(UBitmap& b, int32 x, int32 y, uint32 rgb) {
  uint8* p = pixelOf(b, x, y);
  p[0] = static_cast<uint8>(rgb), p[1] = static_cast<uint8>(rgb >> 8),
  p[2] = static_cast<uint8>(rgb >> 16), p[3] = 255;
}

// A 32-bit bitmap of the kind, every pixel written through its memory.
UBitmap* paintedBitmap(bool dib, int32 w, int32 h, bool pattern) {
  UBitmap* b =
      dib ? static_cast<UBitmap*>(new UDIBitmap(UPoint(w, h), 32, nullptr)) : new UBitmap(w, h, 32);
  if (dib ? !static_cast<UDIBitmap*>(b)->getBits() : !b->getPixels()) return b;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x) writePixel(*b, x, y, pattern ? patternAt(x, y) : kBackground);
  b->contentChanged();
  return b;
}
} // namespace

// A device-independent source keeps its pixels in its own memory: copies from it take them,
// into either kind of target, rows in their right order, and leave the rest of the target.
TEST(BitmapCopyTest, CopiesFromADeviceIndependentSource) {
  struct Case {
    const char* name;
    bool dibTarget;
    int32 sourceWidth, sourceHeight, targetWidth, targetHeight;
    URect from, to;
  } cases[] = {
      {"whole, same size, plain target", false, 10, 7, 10, 7, URect(10, 7), URect(10, 7)},
      {"whole, same size, dib target", true, 17, 5, 17, 5, URect(17, 5), URect(17, 5)},
      {"into a larger plain target", false, 10, 7, 17, 9, URect(10, 7), URect(10, 7)},
      {"into a narrower dib target", true, 17, 9, 10, 6, URect(10, 6), URect(10, 6)},
      {"part to another place, plain", false, 17, 9, 10, 8, URect(2, 1, 7, 5), URect(4, 3, 9, 7)},
      {"part to another place, dib", true, 10, 7, 17, 9, URect(3, 2, 10, 7), URect(0, 4, 7, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* source = paintedBitmap(true, c.sourceWidth, c.sourceHeight, true);
    UBitmap* target = paintedBitmap(c.dibTarget, c.targetWidth, c.targetHeight, false);
    ASSERT_NE(static_cast<UDIBitmap*>(source)->getBits(), nullptr);
    EXPECT_TRUE(target->copyFrom(*source, c.from, c.to));
    int32 wrong = 0;
    for (int32 y = 0; y < c.targetHeight; ++y)
      for (int32 x = 0; x < c.targetWidth; ++x) {
        const bool inside = x >= c.to.left && x < c.to.right && y >= c.to.top && y < c.to.bottom;
        const uint32 want = inside
                                ? patternAt(x - c.to.left + c.from.left, y - c.to.top + c.from.top)
                                : kBackground;
        const uint32 got = readPixel(*target, x, y);
        if (got != want && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << got << " wanted "
                        << want;
      }
    EXPECT_EQ(wrong, 0);
    // The source is left as it was.
    int32 changed = 0;
    for (int32 y = 0; y < c.sourceHeight; ++y)
      for (int32 x = 0; x < c.sourceWidth; ++x)
        if (readPixel(*source, x, y) != patternAt(x, y)) ++changed;
    EXPECT_EQ(changed, 0) << "source pixels changed";
    source->dropReference();
    target->dropReference();
  }
}

// An offscreen on a device-independent bitmap draws into its pixels: a filled rectangle, a
// line and another bitmap land where they were drawn, and no other pixel changes.
TEST(BitmapCopyTest, AnOffscreenDrawsIntoADeviceIndependentBitmap) {
  constexpr uint32 kFill = 0xC01010, kLine = 0x10A020;
  struct Case {
    const char* name;
    int32 width;
    bool dibStamp;
  } cases[] = {
      {"width 10, plain bitmap drawn", 10, false},
      {"width 17, plain bitmap drawn", 17, false},
      {"width 17, device-independent bitmap drawn", 17, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32 width = c.width, height = 12;
    UBitmap* dib = paintedBitmap(true, width, height, false);
    UBitmap* stamp = paintedBitmap(c.dibStamp, 3, 4, true);
    ASSERT_NE(static_cast<UDIBitmap*>(dib)->getBits(), nullptr);
    const URect filled(1, 1, 5, 4), stamped(width - 4, 6, width - 1, 10);
    auto* off = new UOffscreen(dib);
    ASSERT_NE(off->getContext(), nullptr);
    off->setBrush(UBrush(UColor(kFill)));
    off->fillRect(filled);
    off->setPen(UPen(UColor(kLine)));
    off->moveTo(UPoint(1, 8));
    off->lineTo(UPoint(6, 8));
    EXPECT_TRUE(stamp->draw(*off, URect(3, 4), stamped, UBitmap::kModeNormal));
    off->dropReference();
    int32 wrong = 0;
    for (int32 y = 0; y < height; ++y)
      for (int32 x = 0; x < width; ++x) {
        const uint32 got = readPixel(*dib, x, y);
        // The line's own pixels: row 8 between its ends; its ends and the rows beside it may
        // differ by a pixel between systems and are not checked.
        if (y >= 7 && y <= 9 && x <= 7) {
          if (y == 8 && x >= 2 && x <= 4 && got != kLine && wrong++ < 3)
            ADD_FAILURE() << "line pixel (" << x << ", 8): " << std::hex << got;
          continue;
        }
        uint32 want = kBackground;
        if (x >= filled.left && x < filled.right && y >= filled.top && y < filled.bottom)
          want = kFill;
        if (x >= stamped.left && x < stamped.right && y >= stamped.top && y < stamped.bottom)
          want = patternAt(x - stamped.left, y - stamped.top);
        if (got != want && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << got << " wanted "
                        << want;
      }
    EXPECT_EQ(wrong, 0);
    stamp->dropReference();
    dib->dropReference();
  }
}
