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

#include "UBitmapResource.h"
#include "UColorSpace.h"
#include "UPalette.h"

namespace {
// The colour of pixel (x, y) of the 8-bit test picture (bitmap resource 10): palette entry
// (3x + 5y) mod 256, entry i being red 37i + 11, green 91i + 50, blue 53i + 200.
uint32 indexedPatternColor(int32 x, int32 y) {
  const uint32 i = static_cast<uint32>((3 * x + 5 * y) % 256);
  return ((i * 37 + 11) & 255) << 16 | ((i * 91 + 50) & 255) << 8 | ((i * 53 + 200) & 255);
}

// The resource's pixels as drawn (0xRRGGBB), loaded while the colour space is as it is.
std::vector<uint32> drawnResource10(UBitmapResource& bitmap) {
  std::vector<uint32> out;
  TestCanvas canvas(16, 10, "resource 10");
  EXPECT_TRUE(bitmap.draw(canvas.device(), URect(13, 7), URect(13, 7), UBitmap::kModeNormal));
  canvas.finish();
  for (int32 y = 0; y < 7; ++y)
    for (int32 x = 0; x < 13; ++x) out.push_back(canvas.pixel(x, y));
  return out;
}

// On a display of 256 colours or fewer an 8-bit resource bitmap is put into the application
// palette's indexes: each pixel is the palette's colour for the file's (an equal entry, else
// the nearest). On a true-colour display it keeps the file's colours.
TEST(BitmapResourceWinTest, AnEightBitResourceOnAPaletteDisplayShowsThePalettesColours) {
  ASSERT_EQ(UColorSpace::get(), nullptr);
  {
    UBitmapResource trueColor(10);
    ASSERT_TRUE(trueColor.load());
    ASSERT_EQ(trueColor.getBounds(), URect(13, 7));
    const std::vector<uint32> drawn = drawnResource10(trueColor);
    for (int32 y = 0; y < 7; ++y)
      for (int32 x = 0; x < 13; ++x)
        ASSERT_EQ(drawn[static_cast<size_t>(13 * y + x)], indexedPatternColor(x, y))
            << x << "," << y;
  }
  UColorSpace::setDisplayOverride(false, 0, 8);
  auto* space = new UColorSpace;
  UColorSpace::clearDisplayOverride();
  ASSERT_EQ(space->getColorCount(), 256);
  ASSERT_NE(space->getPalette(), nullptr);
  UBitmapResource onPalette(10);
  ASSERT_TRUE(onPalette.load());
  // What the palette makes of each file colour, found as the conversion finds it.
  UPalette& palette = *space->getPalette();
  std::vector<uint32> want;
  for (int32 y = 0; y < 7; ++y)
    for (int32 x = 0; x < 13; ++x) {
      const uint32 rgb = indexedPatternColor(x, y);
      int32 index = palette.findEntry(rgb);
      if (index < 0) index = palette.nearestIndex(rgb);
      want.push_back(palette.getEntry(index) & 0xFFFFFF);
    }
  space->dropReference();
  const std::vector<uint32> drawn = drawnResource10(onPalette);
  int32 changed = 0;
  for (int32 y = 0; y < 7; ++y)
    for (int32 x = 0; x < 13; ++x) {
      const size_t i = static_cast<size_t>(13 * y + x);
      EXPECT_EQ(drawn[i], want[i]) << x << "," << y;
      if (drawn[i] != indexedPatternColor(x, y)) ++changed;
    }
  EXPECT_GT(changed, 0) << "the palette display shows colours the file does not have";
}
} // namespace
