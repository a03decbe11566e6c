// Mac bitmaps of the program's resources: numbers 8 and 123456, found as PNGs when there is
// no BMP of that number; numbers 10 to 13 as 'PICT' resources of ImageMagick (the pattern in 32-bit
// pixels, the 16-colour pattern as an indexed map, a picture 70 wide, and the first picture
// cut short, which leaves a blank bitmap of its frame); and numbers 14 to 18 as 16-bit 'PICT'
// resources checked against ImageMagick's reading of them.
#include "CursorTestSupport.h"
#include "DrawTestSupport.h"
#include "ResourceTestSupport.h"
#include "UBitmapResource.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
using resourcetest::expectPattern;
using resourcetest::pattern;
} // namespace

TEST(BitmapResourceTest, MacBundleImagesOfTheOtherTypes) {
  UBitmapResource png(8);
  expectPattern(png, "resource 8 (png)");
  // A number of more than five digits is named with all of them.
  UBitmapResource wide(123456);
  expectPattern(wide, "resource 123456 (png)");
}

namespace {
// The indexed pattern of the test files: entry (3x + 5y) mod 16 of the colour list.
uint32 indexedPattern(int32 x, int32 y) {
  const uint32 i = static_cast<uint32>((3 * x + 5 * y) % 16);
  return ((i * 37 + 11) & 255) << 16 | ((i * 91 + 50) & 255) << 8 | ((i * 53 + 200) & 255);
}
} // namespace

TEST(BitmapResourceTest, MacPictureResourcesDrawTheirPixels) {
  struct Case {
    const char* name;
    int32 id;
    int32 width, height;
    uint32 (*expected)(int32, int32); // null: blank (transparent, drawn as the white canvas)
  };
  const Case cases[] = {
      {"32-bit direct pixels", 10, 13, 7, pattern},
      {"an indexed map of 16 colours", 11, 13, 7, indexedPattern},
      {"rows of more than 250 bytes", 12, 70, 3, pattern},
      {"a picture cut short stays blank at its frame's size", 13, 13, 7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmapResource bitmap(c.id);
    ASSERT_EQ(bitmap.getWidth(), c.width);
    ASSERT_EQ(bitmap.getHeight(), c.height);
    TestCanvas canvas(c.width + 3, c.height + 3, c.name);
    const URect all(c.width, c.height);
    ASSERT_TRUE(bitmap.draw(canvas.device(), all, all, UBitmap::kModeNormal));
    canvas.finish();
    for (int32 y = 0; y < c.height; ++y)
      for (int32 x = 0; x < c.width; ++x)
        ASSERT_EQ(canvas.pixel(x, y), c.expected ? c.expected(x, y) : 0xFFFFFFu)
            << "at " << x << ", " << y;
  }
}

// 16-bit pictures (5 bits each of red, green and blue): each colour widens to 8 bits by
// repeating its top bits, so what ImageMagick reads (the 5 bits shifted up by 3) gives the
// expected pixel. A picture cut short draws nothing.
TEST(BitmapResourceTest, MacSixteenBitPicturesDrawTheirPixels) {
  struct Case {
    const char* name;
    int32 id;
    int32 width, height;
    const char* readBack; // ImageMagick's raw RGB of the pixels; null: blank
  };
  const Case cases[] = {
      {"packed by pixel with 8-bit counts", 14, 13, 7, "im_555.rgb"},
      {"unpacked rows", 15, 13, 7, "im_555_plain.rgb"},
      {"rows of more than 250 bytes with 16-bit counts", 16, 130, 3, "im_555_wide.rgb"},
      {"rows under 8 bytes stored as they are", 17, 3, 4, "im_555_narrow.rgb"},
      {"a picture cut short stays blank at its frame's size", 18, 13, 7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8> rgb;
    if (c.readBack) {
      rgb = loadCursorFile(c.readBack);
      ASSERT_EQ(rgb.size(), static_cast<size_t>(c.width * c.height * 3));
    }
    UBitmapResource bitmap(c.id);
    ASSERT_EQ(bitmap.getWidth(), c.width);
    ASSERT_EQ(bitmap.getHeight(), c.height);
    TestCanvas canvas(c.width + 3, c.height + 3, c.name);
    const URect all(c.width, c.height);
    ASSERT_TRUE(bitmap.draw(canvas.device(), all, all, UBitmap::kModeNormal));
    canvas.finish();
    for (int32 y = 0; y < c.height; ++y)
      for (int32 x = 0; x < c.width; ++x) {
        uint32 want = 0xFFFFFFu;
        if (c.readBack) {
          want = 0;
          for (int32 k = 0; k < 3; ++k) {
            const uint32 five = rgb[static_cast<size_t>(3 * (y * c.width + x) + k)] >> 3;
            want = want << 8 | (five << 3 | five >> 2);
          }
        }
        ASSERT_EQ(canvas.pixel(x, y), want) << "at " << x << ", " << y;
      }
    EXPECT_EQ(canvas.pixel(c.width, 0), 0xFFFFFFu) << "nothing beyond the picture";
  }
}
