// The Mac build's PNG and JPEG import through the graphics import stand-in, against the
// pattern Pillow wrote (PNG, with alpha) and Pillow's own decoding (JPEG).
#include "CursorTestSupport.h"
#include "FMemoryStream.h"
#include "UBitmap.h"
#include "UBitmapFileHandler.h"
#include "UDIBitmap.h"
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

// PNG and JPEG files 10 and 17 pixels wide imported, copied into a device-independent bitmap
// (rows padded to 64 bytes) and written as a BMP file: the bitmap holds the pattern (PNG;
// with alpha: premultiplied) or Pillow's decoding (JPEG), and the written file's pixel rows
// are those of Pillow's BMP of the same picture (byte for byte for the PNG, within the
// decoders' difference for the JPEG).
TEST(ImageImportMacTest, OddWidthsCopyIntoDeviceIndependentBitmapsAndWriteAsBmp) {
  struct Case {
    const char* file;
    int32 width;
    bool alpha;
    const char* decoded; // Pillow's decoding as raw RGB; null: the pattern
    const char* bmp;     // Pillow's 24-bit BMP of the picture; null: none
    int32 tolerance;
  };
  const Case cases[] = {
      {"src24_w10.png", 10, false, nullptr, "pil_24_w10.bmp", 0},
      {"src24_w17.png", 17, false, nullptr, "pil_24_w17.bmp", 0},
      {"pil_rgba_w17.png", 17, true, nullptr, nullptr, 1},
      {"pil_w10.jpg", 10, false, "pil_jpg_w10.rgb", "pil_jpg_w10.bmp", 2},
      {"pil_w17.jpg", 17, false, "pil_jpg_w17.rgb", "pil_jpg_w17.bmp", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    UBitmap imported;
    ASSERT_TRUE(imported.loadWithQuickTime(file(c.file).c_str()));
    ASSERT_EQ(imported.getWidth(), c.width);
    ASSERT_EQ(imported.getHeight(), 7);
    UDIBitmap dib(UPoint(c.width, 7), 32, nullptr);
    ASSERT_NE(dib.getBits(), nullptr);
    ASSERT_EQ(dib.getRowBytes(), c.width > 16 ? 128 : 64);
    ASSERT_TRUE(dib.copyFrom(imported, URect(c.width, 7), URect(c.width, 7)));
    const std::vector<uint8> rgb = c.decoded ? loadCursorFile(c.decoded) : std::vector<uint8>();
    if (c.decoded) {
      ASSERT_EQ(rgb.size(), static_cast<size_t>(c.width) * 7 * 3);
    }
    for (int32 y = 0; y < 7; ++y)
      for (int32 x = 0; x < c.width; ++x) {
        const uint8* p = dib.rowFromTop(y) + 4 * x;
        const int32 a = c.alpha ? alphaOf(x, y) : 255;
        ASSERT_EQ(p[3], a) << x << "," << y;
        for (int32 k = 0; k < 3; ++k) {
          const int32 want = c.decoded
                                 ? rgb[3 * (static_cast<size_t>(y) * c.width + x) + 2 - k]
                                 : static_cast<int32>((direct(x, y) >> (8 * k) & 255) * a / 255);
          ASSERT_LE(std::abs(p[k] - want), c.tolerance) << x << "," << y << " channel " << k;
        }
      }
    if (!c.bmp) continue;
    FMemoryStream out;
    UBitmapFileHandler handler;
    ASSERT_TRUE(handler.write(dib, out, 0));
    const uint8* data = reinterpret_cast<const uint8*>(out.getData());
    const std::vector<uint8> written(data, data + out.tell());
    const std::vector<uint8> want = loadCursorFile(c.bmp);
    ASSERT_EQ(written.size(), want.size());
    ASSERT_GT(want.size(), 54u);
    for (size_t i = 18; i < 30; ++i) EXPECT_EQ(written[i], want[i]) << "header byte " << i;
    for (size_t i = 54; i < want.size(); ++i)
      ASSERT_LE(std::abs(written[i] - want[i]), c.tolerance) << "pixel byte " << i;
  }
}

TEST(ImageImportMacTest, FilesWithoutAnImporterLeaveNoPixels) {
  UBitmap bitmap;
  EXPECT_FALSE(bitmap.loadWithQuickTime(file("pil_24.bmp").c_str()));
  EXPECT_FALSE(bitmap.loadWithQuickTime(file("none.png").c_str()));
  EXPECT_EQ(bitmap.getPixels(), nullptr);
}

struct ImportChangeCounter : CmObject {
  void update(CmObject*, int32 message) override {
    if (message == 1) ++changes;
  }
  int32 changes = 0;
};

// A reload drops the old pixels first: a file that then does not load leaves the bitmap
// empty, and its dependents hear of the change.
TEST(ImageImportMacTest, AFailedReloadDropsThePixelsAndTellsTheDependents) {
  for (const char* name : {"pil_24.bmp", "none.png"}) {
    SCOPED_TRACE(name);
    UBitmap bitmap(4, 4, 32);
    ASSERT_NE(bitmap.getPixels(), nullptr);
    ImportChangeCounter counter;
    bitmap.addDependent(&counter);
    EXPECT_FALSE(bitmap.loadWithQuickTime(file(name).c_str()));
    EXPECT_EQ(bitmap.getPixels(), nullptr);
    EXPECT_EQ(counter.changes, 1);
    bitmap.removeDependent(&counter);
  }
}
} // namespace
