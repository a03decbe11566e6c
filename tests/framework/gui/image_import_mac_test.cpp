// The Mac build's PNG and JPEG import through the graphics import stand-in, against the
// pattern Pillow wrote (PNG, with alpha) and Pillow's own decoding (JPEG).
#include "CursorTestSupport.h"
#include "UBitmap.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {
uint32 direct(int32 x, int32 y) {
  return static_cast<uint32>((19 * x & 255) << 16 | (37 * y & 255) << 8 | ((7 * x * y + 3) & 255));
}
int32 alphaOf(int32 x, int32 y) {
  if ((x + y) % 5 == 0) return 0;
  const int32 a = (29 * x * y + 17) & 255;
  return a < 1 ? 1 : a;
}
std::string file(const char* name) { return std::string(QXM_BMP_FILES) + "/" + name; }

TEST(ImageImportMacTest, PngReadsWithPremultipliedAlpha) {
  UBitmap bitmap;
  ASSERT_TRUE(bitmap.loadWithQuickTime(file("pil_rgba.png").c_str()));
  ASSERT_EQ(bitmap.getWidth(), 13);
  ASSERT_EQ(bitmap.getHeight(), 7);
  for (int32 y = 0; y < 7; ++y)
    for (int32 x = 0; x < 13; ++x) {
      const uint8* p = bitmap.getPixels() + y * bitmap.getRowBytes() + 4 * x;
      const int32 a = alphaOf(x, y);
      ASSERT_EQ(p[3], a) << x << "," << y;
      const uint32 c = direct(x, y);
      for (int32 k = 0; k < 3; ++k) {
        const int32 want = static_cast<int32>((c >> (8 * k) & 255) * a / 255);
        ASSERT_LE(std::abs(p[k] - want), 1) << x << "," << y << " channel " << k;
      }
    }
}

TEST(ImageImportMacTest, JpegReadsAsPillowDecodesIt) {
  UBitmap bitmap;
  ASSERT_TRUE(bitmap.loadWithQuickTime(file("pil.jpg").c_str()));
  ASSERT_EQ(bitmap.getWidth(), 13);
  ASSERT_EQ(bitmap.getHeight(), 7);
  const std::vector<uint8> rgb = loadCursorFile("pil_jpg.rgb");
  ASSERT_EQ(rgb.size(), 13u * 7u * 3u);
  for (int32 y = 0; y < 7; ++y)
    for (int32 x = 0; x < 13; ++x) {
      const uint8* p = bitmap.getPixels() + y * bitmap.getRowBytes() + 4 * x;
      const uint8* q = rgb.data() + 3 * (y * 13 + x);
      EXPECT_EQ(p[3], 255);
      for (int32 k = 0; k < 3; ++k) ASSERT_LE(std::abs(p[k] - q[2 - k]), 2) << x << "," << y;
    }
}

TEST(ImageImportMacTest, FilesWithoutAnImporterLeaveNoPixels) {
  UBitmap bitmap;
  EXPECT_FALSE(bitmap.loadWithQuickTime(file("pil_24.bmp").c_str()));
  EXPECT_FALSE(bitmap.loadWithQuickTime(file("none.png").c_str()));
  EXPECT_EQ(bitmap.getPixels(), nullptr);
}
} // namespace
