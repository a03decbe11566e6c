// The own-mask path of keyed drawing (Windows): once a mask is built it is used instead of
// the key colour, and the picture is drawn unscaled.
#include "DrawTestSupport.h"
#include "UColor.h"
#include <gtest/gtest.h>

namespace {
constexpr uint32 kBitmapBack = 0x204060;
const uint32 kWinPicture[2][4] = {{0xFFFFFF, 0xFF0000, 0xFF00FF, 0x0000FF},
                                  {0x00FF00, 0xFFFFFF, 0xFF00FF, 0x808080}};

TEST(BitmapMaskWinTest, TheMaskOfTheFirstKeyStaysAndDrawsUnscaled) {
  auto* b = new UBitmap(4, 2, 24);
  for (int32 y = 0; y < 2; ++y)
    for (int32 x = 0; x < 4; ++x) {
      uint8* p = b->getPixels() + y * b->getRowBytes() + 4 * x;
      const uint32 c = kWinPicture[y][x];
      p[0] = static_cast<uint8>(c), p[1] = static_cast<uint8>(c >> 8),
      p[2] = static_cast<uint8>(c >> 16), p[3] = 0;
    }
  b->makeMask(*b, UColor(0xFF00FF));
  ASSERT_TRUE(b->hasMask());
  b->setTransparentColor(UColor(0xFF0000)); // the mask of magenta stays in use
  TestCanvas canvas(12, 6, "mask");
  canvas.device().setBrush(UBrush(UColor(static_cast<int32>(kBitmapBack))));
  canvas.device().fillRect(URect(12, 6));
  EXPECT_TRUE(canvas.device().drawImage(b, URect(4, 2), URect(1, 1, 5, 3), UBitmap::kModeNormal));
  b->clearTransparency();
  EXPECT_FALSE(b->hasMask());
  b->dropReference();
  canvas.finish();
  for (int32 y = 0; y < 2; ++y)
    for (int32 x = 0; x < 4; ++x) {
      const uint32 c = kWinPicture[y][x];
      EXPECT_EQ(canvas.pixel(1 + x, 1 + y), c == 0xFF00FF ? kBitmapBack : c) << x << "," << y;
    }
}
} // namespace
