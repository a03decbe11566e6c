/*
 * Exercises bitmaps, pixel access, offscreen contexts and drop sources against the fake platform.
 * Drawing goes into a RecordingDrawContext, whose call list shows which primitives got past the
 * clip and with what arguments. Pixel tests write through the accessor and look at the raw bytes
 * of the TestPlatformBitmap behind it. Objects are reference counted: a CBitmap holds its own
 * reference to a platform bitmap, so the test still has to release the one it got from new.
 */
#include "CBitmap.h"
#include "CBitmapPixelAccess.h"
#include "CFrame.h"
#include "COffscreenContext.h"
#include "CDropSource.h"
#include "TestPlatform.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

TEST(Bitmap, MissingResourceHasNoImageAndDrawsNothing) {
  auto* bitmap = new CBitmap(CResourceDescription(4711));
  EXPECT_EQ(bitmap->getPlatformBitmap(), nullptr);
  EXPECT_EQ(bitmap->getWidth(), 0);
  EXPECT_EQ(bitmap->getHeight(), 0);
  // Ids load only when listed here. The factory is shared, so this entry remains after the test.
  factory().resources[100] = CPoint(30, 20);
  auto* loaded = new CBitmap(CResourceDescription(100));
  EXPECT_EQ(loaded->getWidth(), 30);
  EXPECT_EQ(loaded->getHeight(), 20);
  bitmap->forget();
  loaded->forget();
}

TEST(Bitmap, DrawsOnlyWhenItMeetsTheClip) {
  auto* bitmap = new CBitmap(10, 10);
  auto* context = new RecordingDrawContext(CRect(0, 0, 100, 100));
  context->setClipRect(CRect(0, 0, 10, 10));
  // The rectangle begins at x = 10, where the clip ends. Touching edges share no area, so nothing
  // is drawn.
  bitmap->draw(context, CRect(10, 0, 20, 10));
  EXPECT_TRUE(context->calls.empty());
  // One column, from x = 9 to 10, is inside the clip. That is enough to draw, and the full
  // rectangle is passed on without being cut to the clip.
  bitmap->draw(context, CRect(9, 0, 20, 10), CPoint(3, 4), 0.5f);
  ASSERT_EQ(context->calls.size(), 1u);
  EXPECT_EQ(context->calls[0].rect, CRect(9, 0, 20, 10));
  EXPECT_EQ(context->calls[0].offsetArg, CPoint(3, 4));
  EXPECT_EQ(context->calls[0].alpha, 0.5f);
  context->forget();
  bitmap->forget();
}

// The caller owns the returned bitmap. Dropping pb here leaves the bitmap's own reference as the
// last one. Borders of 10 on a 30 x 30 image leave a 10 x 10 centre tile.
CNinePartTiledBitmap* ninePart() {
  auto* pb = new TestPlatformBitmap(CPoint(30, 30));
  auto* b = new CNinePartTiledBitmap(pb, CNinePartTiledBitmap::PartOffsets(10, 10, 10, 10));
  pb->forget();
  return b;
}

TEST(NinePartBitmap, TilesEdgesAndCentre) {
  auto* b = ninePart();
  auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
  // Without its borders the target is 80 x 30. Tiles of 10 x 10 fill that with 8 along the top
  // edge and 8 * 3 = 24 in the centre.
  b->draw(context, CRect(0, 0, 100, 50));
  int corners = 0, top = 0, centre = 0;
  for (const DrawCall& c : context->calls) {
    // The bitmap offset tells which part of the image a call uses: (0, 0) is the top left corner,
    // (10, 0) the top edge and (10, 10) the centre.
    if (c.offsetArg == CPoint(0, 0)) {
      corners++;
      EXPECT_EQ(c.rect, CRect(0, 0, 10, 10));
    }
    if (c.offsetArg == CPoint(10, 0)) {
      top++;
    }
    if (c.offsetArg == CPoint(10, 10)) {
      centre++;
      EXPECT_EQ(c.rect.getWidth(), 10);
    }
  }
  EXPECT_EQ(corners, 1);
  EXPECT_EQ(top, 8);
  EXPECT_EQ(centre, 8 * 3);
  context->forget();
  b->forget();
}

TEST(NinePartBitmap, OffsetsLargerThanTheRectangleFoldOver) {
  auto* b = ninePart();
  CRect parts[9];
  // Both borders need 20 but only 15 are there: the left one ends at 10 and the right one starts
  // at 15 - 10 = 5. Put in order, these edges cut each side at 5 and 10, so no part gets a
  // negative size.
  b->calcPartRects(CRect(0, 0, 15, 15), b->getPartOffsets(), parts);
  EXPECT_EQ(parts[0], CRect(0, 0, 5, 5));
  EXPECT_EQ(parts[4], CRect(5, 5, 10, 10));
  EXPECT_EQ(parts[8], CRect(10, 10, 15, 15));
  auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
  // The clip equals the first part, so the other eight only touch it or lie outside.
  context->setClipRect(CRect(0, 0, 5, 5));
  b->draw(context, CRect(0, 0, 15, 15));
  ASSERT_EQ(context->calls.size(), 1u); // tiles outside the clip are skipped
  EXPECT_EQ(context->calls[0].rect, CRect(0, 0, 5, 5));
  context->forget();
  b->forget();
}

TEST(PixelAccess, WalksRowsWithPadding) {
  // Two pixels take 8 bytes and a row takes 12, so the walk has to skip 4 bytes of padding to
  // reach the second row.
  auto* pb = new TestPlatformBitmap(CPoint(2, 2), 12);
  auto* bitmap = new CBitmap(pb);
  auto* access = CBitmapPixelAccess::create(bitmap);
  ASSERT_NE(access, nullptr);
  // The accessor starts on (0, 0), so the first step already leads to (1, 0).
  const CPoint expected[] = {CPoint(1, 0), CPoint(0, 1), CPoint(1, 1)};
  for (const CPoint& p : expected) {
    EXPECT_TRUE(++(*access));
    EXPECT_EQ(access->getX(), p.x);
    EXPECT_EQ(access->getY(), p.y);
  }
  // Stepping past the last pixel fails and leaves the position where it was, so the accessor still
  // points at a valid pixel.
  EXPECT_FALSE(++(*access));
  EXPECT_EQ(access->getX(), 1u);
  EXPECT_EQ(access->getY(), 1u);
  EXPECT_TRUE(access->setPosition(0, 1));
  access->setColor(CColor(1, 2, 3, 4));
  EXPECT_EQ(pb->pixels[12 + 2], 1); // BGRA: red at byte 2 of the row-1 pixel
  // Valid columns are 0 and 1; x = 2 is refused even though the row has padding bytes there.
  EXPECT_FALSE(access->setPosition(2, 0));
  EXPECT_TRUE(access->setPosition(1, 1));
  access->forget();
  bitmap->forget();
  pb->forget();
}

TEST(PixelAccess, ByteOrders) {
  struct Case {
    const char* name;
    IPlatformBitmapPixelAccess::PixelFormat format;
    uint8_t bytes[4];
  } cases[] = {
      {"ARGB", IPlatformBitmapPixelAccess::kARGB, {255, 10, 20, 30}},
      {"RGBA", IPlatformBitmapPixelAccess::kRGBA, {10, 20, 30, 255}},
      {"ABGR", IPlatformBitmapPixelAccess::kABGR, {255, 30, 20, 10}},
      {"BGRA", IPlatformBitmapPixelAccess::kBGRA, {30, 20, 10, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* pb = new TestPlatformBitmap(CPoint(1, 1), -1, c.format);
    auto* bitmap = new CBitmap(pb);
    auto* access = CBitmapPixelAccess::create(bitmap);
    ASSERT_NE(access, nullptr);
    // The four components differ, so two swapped channels show up in the bytes. Checking the raw
    // memory as well as the colour read back catches a mistake that reading and writing share.
    access->setColor(CColor(10, 20, 30, 255));
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(pb->pixels[i], c.bytes[i]);
    }
    CColor back;
    access->getColor(back);
    EXPECT_EQ(back, CColor(10, 20, 30, 255));
    access->forget();
    bitmap->forget();
    pb->forget();
  }
}

// A 0x0 bitmap has no current pixel; the accessor used to read outside the pixel memory.
TEST(PixelAccess, RefusesBitmapsWithoutPixels) {
  auto* empty = new CBitmap(0., 0.);
  EXPECT_EQ(CBitmapPixelAccess::create(empty), nullptr);
  auto* none = new CBitmap(CResourceDescription(4711));
  EXPECT_EQ(CBitmapPixelAccess::create(none), nullptr);
  EXPECT_EQ(CBitmapPixelAccess::create(nullptr), nullptr);
  auto* pb = new TestPlatformBitmap(CPoint(2, 2));
  // The image has a size and memory, so the null result can come only from the refused lock.
  pb->lockFails = true;
  auto* locked = new CBitmap(pb);
  EXPECT_EQ(CBitmapPixelAccess::create(locked), nullptr);
  empty->forget();
  none->forget();
  locked->forget();
  pb->forget();
}

TEST(Offscreen, CreateNeedsAnOpenFrame) {
  // No native parent means no platform frame, and so nothing that could create the offscreen
  // context.
  auto* closed = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
  EXPECT_EQ(COffscreenContext::create(closed, 100, 40), nullptr);
  auto* open = new CFrame(CRect(0, 0, 100, 100), testParent(), nullptr);
  COffscreenContext* context = COffscreenContext::create(open, 100, 40);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->getSurfaceRect(), CRect(0, 0, 100, 40));
  EXPECT_EQ(context->getStoredClipRect(), CRect(0, 0, 100, 40));
  CBitmap* bitmap = context->getBitmap();
  // Takes a reference of its own, because the context drops its hold on the bitmap when it is
  // released.
  bitmap->remember();
  context->forget();
  EXPECT_EQ(bitmap->getWidth(), 100); // still usable after the context is gone
  auto* destination = new RecordingDrawContext(CRect(0, 0, 100, 100));
  destination->setClipRect(CRect(0, 0, 10, 10));
  COffscreenContext* second = COffscreenContext::create(open, 20, 20);
  // The target starts at 50 and the clip ends at 10, so the copy is skipped; the next one overlaps
  // the clip and leads to a single drawing call.
  second->copyFrom(destination, CRect(50, 50, 70, 70));
  EXPECT_TRUE(destination->calls.empty());
  second->copyFrom(destination, CRect(0, 0, 20, 20));
  EXPECT_EQ(destination->calls.size(), 1u);
  second->forget();
  destination->forget();
  bitmap->forget();
  closed->forget();
  open->forget();
}

TEST(DropSource, EntriesAndIndexErrors) {
  CDropSource* source = new CDropSource();
  // An entry without bytes is refused and does not take up an index.
  EXPECT_FALSE(source->add("x", 0, CDropSource::kText));
  EXPECT_EQ(source->getCount(), 0);
  // Four bytes for three letters: the terminating zero is counted, and the stored size comes back
  // unchanged.
  EXPECT_TRUE(source->add("abc", 4, CDropSource::kText));
  const void* data = nullptr;
  CDropSource::Type type = CDropSource::kBinary;
  // With one entry only index 0 is valid, so -1 and 1 test both sides. A failed lookup returns -1
  // and leaves data untouched.
  EXPECT_EQ(source->getEntry(-1, data, type), -1);
  EXPECT_EQ(source->getEntry(1, data, type), -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(source->getEntry(0, data, type), 4);
  EXPECT_EQ(type, CDropSource::kText);
  EXPECT_EQ(source->getEntrySize(1), -1);
  EXPECT_EQ(source->getEntryType(1), -1);
  source->forget();
}

} // namespace
} // namespace qxmtest
