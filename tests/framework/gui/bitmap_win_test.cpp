// Adopting a native bitmap: its size and picture become the bitmap's, and the handle is the
// bitmap's to delete.
#include "DrawTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>

TEST(BitmapAdoptTest, TakesTheSizeAndPictureOfANativeBitmap) {
  HDC screen = GetDC(nullptr);
  HBITMAP native = CreateCompatibleBitmap(screen, 6, 4);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(native, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, native);
  RECT all = {0, 0, 6, 4}, top = {0, 0, 6, 1};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, blue);
  FillRect(dc, &top, red);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(blue);
  DeleteObject(red);

  UBitmap bitmap(static_cast<void*>(native));
  EXPECT_EQ(bitmap.getWidth(), 6);
  EXPECT_EQ(bitmap.getHeight(), 4);
  // The adopted handle is gone.
  BITMAP info;
  EXPECT_EQ(GetObjectA(native, sizeof info, &info), 0);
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
