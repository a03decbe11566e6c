// Windows icon bitmaps: the system icons and the icons of files, composed on the key colour
// green (a clone is a plain bitmap that leaves the green out), drawn cut to the device's clip.
#include "DrawTestSupport.h"
#include "FNPath.h"
#include "UColor.h"
#include "UIconBitmap.h"
#include <gtest/gtest.h>

TEST(IconBitmapTest, SystemIconsAreComposedOnGreen) {
  for (int32 index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    UIconBitmap icon(index);
    ASSERT_NE(icon.getIcon(), nullptr);
    EXPECT_EQ(icon.getWidth(), 32);
    EXPECT_EQ(icon.getHeight(), 32);
    ASSERT_TRUE(icon.hasTransparentColor());
    EXPECT_EQ(icon.getTransparentColor()->green8(), 255);
    EXPECT_EQ(icon.getTransparentColor()->red8(), 0);
    EXPECT_TRUE(icon.isTypeOf("UBitmap"));
    // The composed picture keeps green where the icon is transparent (its corner).
    const uint8* corner = icon.getPixels();
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[0] | corner[2], 0);

    TestCanvas canvas(80, 40, "system icon");
    ASSERT_TRUE(
        icon.draw(canvas.device(), URect(32, 32), URect(4, 4, 36, 36), UBitmap::kModeNormal));
    auto* clone = static_cast<UBitmap*>(icon.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->getClassName(), "UBitmap");
    ASSERT_TRUE(clone->hasTransparentColor());
    ASSERT_TRUE(
        clone->draw(canvas.device(), URect(32, 32), URect(44, 4, 76, 36), UBitmap::kModeNormal));
    clone->dropReference();
    canvas.finish();
    // Both leave the corner as it was and draw the icon's picture inside.
    EXPECT_EQ(canvas.pixel(4, 4), 0xFFFFFFu);
    EXPECT_EQ(canvas.pixel(44, 4), 0xFFFFFFu);
    EXPECT_GT(canvas.countSet(URect(4, 4, 36, 36)), 100);
    EXPECT_GT(canvas.countSet(URect(44, 4, 76, 36)), 100);
    for (int32 y = 0; y < 40; ++y)
      for (int32 x = 0; x < 80; ++x) ASSERT_NE(canvas.pixel(x, y), 0x00FF00u) << x << "," << y;
    EXPECT_EQ(canvas.countSet(URect(36, 0, 44, 40)), 0);
  }
}

TEST(IconBitmapTest, DrawingIsCutToTheClip) {
  UIconBitmap icon(1);
  ASSERT_NE(icon.getIcon(), nullptr);
  TestCanvas canvas(40, 40, "clipped icon");
  canvas.device().setClipRect(URect(0, 0, 20, 40));
  ASSERT_TRUE(icon.draw(canvas.device(), URect(32, 32), URect(4, 4, 36, 36), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_GT(canvas.countSet(URect(4, 4, 20, 36)), 20);
  EXPECT_EQ(canvas.countSet(URect(20, 0, 40, 40)), 0);
}

TEST(IconBitmapTest, FileIconsOfALibrary) {
  FNPath library("C:\\windows\\system32\\shell32.dll", FPath::kFile);
  UIconBitmap icon(&library, 0);
  ASSERT_NE(icon.getIcon(), nullptr);
  EXPECT_EQ(icon.getWidth(), 32);
  // The test program has no icons of its own.
  UIconBitmap program(static_cast<const FNPath*>(nullptr), 0);
  EXPECT_EQ(program.getIcon(), nullptr);
}
