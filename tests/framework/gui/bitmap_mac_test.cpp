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
