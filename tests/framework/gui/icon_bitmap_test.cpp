// Icon bitmaps without an icon: a plain bitmap. The platforms' icons have tests of their own
// (icon_bitmap_win_test.cpp, icon_bitmap_mac_test.cpp).
#include "DrawTestSupport.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UColor.h"
#include "UIconBitmap.h"
#include <fstream>
#include <gtest/gtest.h>

TEST(IconBitmapTest, WithoutAnIconItIsAPlainBitmap) {
  const int32 unknown = 3;
  UIconBitmap none(unknown);
  EXPECT_EQ(none.getIcon(), nullptr);
  EXPECT_EQ(none.getWidth(), 0);
  EXPECT_FALSE(none.hasTransparentColor());
  UIconBitmap sized(UPoint(16, 12), unknown);
  EXPECT_EQ(sized.getIcon(), nullptr);
  EXPECT_EQ(sized.getWidth(), 16);
  EXPECT_EQ(sized.getHeight(), 12);
  testsupport::TempFolder folder("icons");
  FNPath missing(folder.file("no such file").c_str(), FPath::kFile);
  UIconBitmap fromMissing(&missing);
  EXPECT_EQ(fromMissing.getIcon(), nullptr);
  EXPECT_EQ(fromMissing.getWidth(), 0);
  // No pixels: the black frame.
  TestCanvas canvas(20, 20, "icon without icon");
  EXPECT_TRUE(none.draw(canvas.device(), URect(10, 10), URect(2, 2, 12, 12), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(2, 2), 0x000000u);
  EXPECT_EQ(canvas.pixel(6, 6), 0xFFFFFFu);
}
