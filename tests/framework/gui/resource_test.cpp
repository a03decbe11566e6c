// Program resources by number: the raw data 128 holds the bytes of the 13 x 7 BMP the test's
// resources were made from, and the bitmap read from it has the BMP's pixels; 129 is missing.
#include "FStream.h"
#include "ReadDepths.h"
#include "ResourceTestSupport.h"
#include "UDIBitmap.h"
#include "UResource.h"
#include "UTranslator.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using resourcetest::fileBytes;
using resourcetest::streamBytes;
} // namespace

TEST(ResourceTest, RawDataByNumber) {
  const std::vector<uint8> expected = fileBytes(std::string(QXM_BMP_FILES) + "/pil_24.bmp");
  ASSERT_FALSE(expected.empty());
  UResource data(UResource::kData, 128, nullptr);
  EXPECT_EQ(data.getSize(), static_cast<int32>(expected.size()));
  FStream* stream = data.openStream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(streamBytes(*stream), expected);
  stream->dropReference();
  // A second stream reads the same bytes from the start.
  stream = data.openStream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(streamBytes(*stream).size(), expected.size());
  stream->dropReference();

  UResource missing(UResource::kData, 129, nullptr);
  EXPECT_EQ(missing.getSize(), 0);
  EXPECT_EQ(missing.openStream(), nullptr);
  UResource wrongKind(7, 128, nullptr);
  EXPECT_EQ(wrongKind.openStream(), nullptr);
}

// The 24-bit BMP's pixels (red 19x, green 37y, blue 7xy + 3) in the platform's layout for a
// requested depth of 24.
TEST(ResourceTest, ABitmapReadFromRawData) {
  const readdepths::Held& held = readdepths::heldHere("pil_24.bmp", 24);
  SCOPED_TRACE(readdepths::kPlatform);
  UDIBitmap bitmap(128, nullptr, 24);
  ASSERT_NE(bitmap.getBits(), nullptr);
  EXPECT_EQ(bitmap.getWidth(), 13);
  EXPECT_EQ(bitmap.getHeight(), 7);
  EXPECT_EQ(bitmap.getOpacity(), 255);
  EXPECT_EQ(bitmap.getDepth(), held.depth);
  EXPECT_EQ(bitmap.getRowBytes(), held.rowBytes);
  EXPECT_FALSE(bitmap.hasTransparentColor()) << "an opaque picture";
  for (int32 y = 0; y < 7; ++y)
    for (int32 x = 0; x < 13; ++x) {
      const uint8* p = bitmap.rowFromTop(y) + held.depth / 8 * x;
      ASSERT_EQ(p[2], (19 * x) & 255) << x << "," << y;
      ASSERT_EQ(p[1], (37 * y) & 255) << x << "," << y;
      ASSERT_EQ(p[0], (7 * x * y + 3) & 255) << x << "," << y;
      if (held.depth == 32) {
        ASSERT_EQ(p[3], 255) << x << "," << y;
      }
    }
  bitmap.setTransparentColor(0x00FF00u);
  EXPECT_TRUE(bitmap.hasTransparentColor()) << "a transparent colour once one is set";
  UDIBitmap missing(129, nullptr, 24);
  EXPECT_EQ(missing.getBits(), nullptr);
}

// Every requested depth gives what the platform holds a 24-bit file at, opacity 255 and the
// top-left and bottom-right pixels of the pattern: (0, 0, 3) and (12 x 19, 6 x 37, 7 x 72 + 3).
TEST(ResourceTest, ABitmapReadFromRawDataAtEveryRequestedDepth) {
  for (const int32 requested : readdepths::kRequests) {
    const readdepths::Held& held = readdepths::heldHere("pil_24.bmp", requested);
    SCOPED_TRACE(std::string(readdepths::kPlatform) + " at " + std::to_string(requested));
    UDIBitmap bitmap(128, nullptr, requested);
    ASSERT_NE(bitmap.getBits(), nullptr);
    EXPECT_EQ(bitmap.getOpacity(), 255);
    EXPECT_EQ(bitmap.getDepth(), held.depth);
    EXPECT_EQ(bitmap.getRowBytes(), held.rowBytes);
    EXPECT_EQ(bitmap.hasTransparentColor(), held.transparent);
    const uint8* first = bitmap.rowFromTop(0);
    EXPECT_EQ(first[0], 3);
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[2], 0);
    const uint8* last = bitmap.rowFromTop(6) + held.depth / 8 * 12;
    EXPECT_EQ(last[0], (7 * 72 + 3) & 255);
    EXPECT_EQ(last[1], 6 * 37);
    EXPECT_EQ(last[2], 12 * 19);
  }
}

// The translator reads dictionaries from raw-data resources through the screen layer's
// reader: by name, the program's resource when no module is given.
TEST(ResourceTest, TheTranslatorReadsRawDataResources) {
  UTranslator::ResourceReader reader = UTranslator::getResourceReader();
  ASSERT_NE(reader, nullptr);
  const std::vector<uint8> expected = fileBytes(std::string(QXM_BMP_FILES) + "/pil_24.bmp");
#if defined(_WIN32)
  const char* const name = "#128";
#else
  const char* const name = "bmp00007.bmp";
#endif
  std::string bytes = "old";
  ASSERT_TRUE(reader(nullptr, name, bytes));
  EXPECT_EQ(std::vector<uint8>(bytes.begin(), bytes.end()), expected);
  EXPECT_FALSE(reader(nullptr, "no such resource", bytes));
  EXPECT_TRUE(bytes.empty());
}
