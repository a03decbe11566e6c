// Bitmaps of the program's resources: number 7 (a 13 x 7 BMP of the pattern red 19x, green
// 37y, blue 7xy + 3) in both builds (the Mac's other kinds: bitmap_resource_mac_test.cpp). A
// missing resource is tried once and draws the black frame.
#include "CursorTestSupport.h"
#include "DrawTestSupport.h"
#include "ResourceTestSupport.h"
#include "UBitmapCollection.h"
#include "UBitmapResource.h"
#include "UImage.h"
#include <gtest/gtest.h>

namespace {
using resourcetest::expectPattern;
using resourcetest::pattern;
} // namespace

// The order of the checks matters: getPixels gives null and starts no load, while getHandle loads
// the picture, so the untried state has to be checked first.
TEST(BitmapResourceTest, LoadsOnFirstUseWithThePicturesPixels) {
  UBitmapResource bitmap(7);
  EXPECT_FALSE(bitmap.wasTried());
  EXPECT_EQ(bitmap.getPixels(), nullptr);
  EXPECT_NE(bitmap.getHandle(), nullptr);
  EXPECT_TRUE(bitmap.wasTried());
  EXPECT_EQ(bitmap.getBounds(), URect(13, 7));
  expectPattern(bitmap, "resource 7");

  // A clone copies the pixels and the reference.
  auto* copy = static_cast<UBitmapResource*>(bitmap.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getId(), 7);
  // The clone has its own pixel memory, so both pictures can be compared with the pattern
  // independently.
  EXPECT_NE(copy->getPixels(), bitmap.getPixels());
  expectPattern(*copy, "clone of resource 7");
  copy->dropReference();
}

TEST(BitmapResourceTest, AMissingResourceIsTriedOnceAndDrawsTheFrame) {
  UBitmapResource missing(9);
  TestCanvas canvas(20, 20, "missing resource");
  EXPECT_TRUE(
      missing.draw(canvas.device(), URect(10, 10), URect(2, 2, 12, 12), UBitmap::kModeNormal));
  EXPECT_TRUE(missing.wasTried());
  // Drawing again covers the state after the failed try: the call still reports success.
  EXPECT_TRUE(
      missing.draw(canvas.device(), URect(10, 10), URect(2, 2, 12, 12), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(missing.getWidth(), 0);
  EXPECT_EQ(missing.getHeight(), 0);
  EXPECT_EQ(missing.getDepth(), 0);
  EXPECT_EQ(missing.getBounds(), URect());
  EXPECT_EQ(missing.createSubBitmap(URect(2, 2)), nullptr);
  // The target's right and bottom edges are exclusive, so 2 to 12 covers pixels 2 to 11: (2, 2)
  // and (11, 6) lie on the frame, while (6, 6) inside it keeps the white canvas.
  EXPECT_EQ(canvas.pixel(2, 2), 0x000000u);
  EXPECT_EQ(canvas.pixel(11, 6), 0x000000u);
  EXPECT_EQ(canvas.pixel(6, 6), 0xFFFFFFu);
}

TEST(BitmapResourceTest, CollectionsOfResourceNumbers) {
  UBitmapCollection run(7, 3, nullptr);
  ASSERT_EQ(run.count(), 3);
  EXPECT_EQ(run.getCurrent(), run.at(0));
  // The 0 ends the list and is not an entry, so three numbers give two bitmaps. Number 9 has no
  // resource but keeps its place, which leaves 7 at index 1.
  const int32 ids[] = {9, 7, 0};
  UBitmapCollection listed(ids, nullptr);
  ASSERT_EQ(listed.count(), 2);
  // The type is checked by name before the static_cast, which checks nothing at run time.
  ASSERT_TRUE(listed.at(1)->isTypeOf("UBitmapResource"));
  EXPECT_EQ(static_cast<UBitmapResource*>(listed.at(1))->getId(), 7);
  EXPECT_EQ(listed.at(0)->getWidth(), 0);
  expectPattern(*listed.at(1), "listed resource");
  EXPECT_TRUE(listed.addResource(7, nullptr));
  EXPECT_EQ(listed.count(), 3);
}

TEST(BitmapResourceTest, AnImageOfResourceNumbers) {
  UImage image(URect(0, 0, 20, 10), 7, 2, nullptr);
  ASSERT_EQ(image.countBitmaps(), 2);
  ASSERT_NE(image.getCurrent(), nullptr);
  ASSERT_TRUE(image.getCurrent()->isTypeOf("UBitmapResource"));
  EXPECT_EQ(static_cast<UBitmapResource*>(image.getCurrent())->getId(), 7);
  image.addResourceBitmap(9, nullptr);
  EXPECT_EQ(image.countBitmaps(), 3);
  // Indexes start at 0, so 2 is the bitmap just added after the first two; its width of 0 tells it
  // from number 7, which is 13 wide.
  image.selectBitmap(2);
  EXPECT_EQ(image.getCurrent()->getWidth(), 0);
}
