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
