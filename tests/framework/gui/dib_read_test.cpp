// Picture files read into device-independent bitmaps by path and by stream at every requested
// depth: the depth, row length, colour table, transparent colour and pixels each platform
// holds them with (ReadDepths.h), checked against the pictures' own pattern; copies answer
// as their source does.
#include "FMemoryStream.h"
#include "FNPath.h"
#include "ReadDepths.h"
#include "UDIBitmap.h"
#include "UPalette.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::string pathOfPicture(const char* file) { return std::string(QXM_BMP_FILES) + "/" + file; }

// The bitmap of a file read by one of the readers; the stream reader keeps the bytes alive
// only while it reads, as callers do.
UDIBitmap* readByPath(const char* file, int32 depth) {
  FNPath path(pathOfPicture(file).c_str(), FPath::kFile);
  return new UDIBitmap(&path, depth);
}

UDIBitmap* readByStream(const char* file, int32 depth) {
  std::vector<uint8> bytes;
  if (std::FILE* f = std::fopen(pathOfPicture(file).c_str(), "rb")) {
    uint8 chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
  }
  FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
  return new UDIBitmap(&stream, depth);
}

struct Reader {
  const char* name;
  UDIBitmap* (*read)(const char* file, int32 depth);
};
const Reader kReaders[] = {{"path", readByPath}, {"stream", readByStream}};

// Pixel (x, y) counted from the top, as stored: 0xAARRGGBB, alpha 255 below 32 bits, indexed
// pixels through the bitmap's colour table.
uint32 storedPixel(const UDIBitmap& bitmap, int32 x, int32 y) {
  const uint8* row = bitmap.rowFromTop(y);
  switch (bitmap.getDepth()) {
    case 32:
      return static_cast<uint32>(row[4 * x + 3]) << 24 | row[4 * x + 2] << 16 |
             row[4 * x + 1] << 8 | row[4 * x];
    case 24: return 0xFF000000u | row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
    default: break;
  }
  int32 index = 0;
  if (bitmap.getDepth() == 8) index = row[x];
  if (bitmap.getDepth() == 4) index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
  if (bitmap.getDepth() == 1) index = (row[x / 8] >> (7 - x % 8)) & 1;
  UDibPalette* palette = bitmap.getPalette();
  const uint32 c = palette && index < palette->getCount() ? palette->getEntry(index) : 0xDEAD;
  if (palette) palette->dropReference();
  return 0xFF000000u | c;
}

// Every pixel shows the pattern: its alpha exactly, each colour channel exactly below 32
// bits and within 1 of colour x alpha / 255 at 32.
::testing::AssertionResult showsPattern(const UDIBitmap& bitmap,
                                        const readdepths::Picture& picture) {
  const int32 slack = bitmap.getDepth() == 32 ? 1 : 0;
  for (int32 y = 0; y < 7; ++y)
    for (int32 x = 0; x < 13; ++x) {
      const uint32 got = storedPixel(bitmap, x, y);
      const uint32 colour = readdepths::patternColour(picture, x, y);
      const int32 alpha = readdepths::patternAlpha(picture, x, y);
      bool ok = static_cast<int32>(got >> 24) == alpha;
      for (int32 shift = 0; shift < 24; shift += 8) {
        const int32 want = static_cast<int32>(colour >> shift & 255) * alpha / 255;
        const int32 have = static_cast<int32>(got >> shift & 255);
        ok = ok && have >= want - slack && have <= want + slack;
      }
      if (!ok)
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << std::hex << ": 0x" << got << " for colour 0x"
               << colour << std::dec << " at alpha " << alpha;
    }
  return ::testing::AssertionSuccess();
}
} // namespace

TEST(DIBitmapReadTest, EveryRequestedDepthIsHeldInThePlatformsForm) {
  for (const Reader& reader : kReaders)
    for (int32 p = 0; p < readdepths::kPictureCount; ++p)
      for (int32 r = 0; r < readdepths::kRequestCount; ++r) {
        const readdepths::Picture& picture = readdepths::kPictures[p];
        const readdepths::Held& want = readdepths::kHere[p][r];
        SCOPED_TRACE(std::string(readdepths::kPlatform) + ", " + picture.file + " by " +
                     reader.name + " at " + std::to_string(readdepths::kRequests[r]));
        UDIBitmap* bitmap = reader.read(picture.file, readdepths::kRequests[r]);
        ASSERT_NE(bitmap->getBits(), nullptr);
        EXPECT_EQ(bitmap->getWidth(), 13);
        EXPECT_EQ(bitmap->getHeight(), 7);
        EXPECT_EQ(bitmap->getOpacity(), -1);
        EXPECT_EQ(bitmap->getDepth(), want.depth);
        EXPECT_EQ(bitmap->getRowBytes(), want.rowBytes);
        EXPECT_EQ(bitmap->getColorCount(), want.colorCount);
        UDibPalette* palette = bitmap->getPalette();
        EXPECT_EQ(palette != nullptr, want.colorCount > 0);
        if (palette) palette->dropReference();
        EXPECT_EQ(bitmap->hasTransparentColor(), want.transparent);
        // Only the Mac's 32-bit pixels of a picture without alpha are held as opaque.
        EXPECT_EQ(bitmap->isOpaque(), want.depth == 32 && !want.transparent);
        EXPECT_TRUE(showsPattern(*bitmap, picture));
        bitmap->setTransparentColor(0x00FF00u);
        EXPECT_TRUE(bitmap->hasTransparentColor()) << "once a transparent colour is set";
        bitmap->dropReference();
      }
}

// A copy (and a clone) holds the source's bytes at the source's depth and reports a
// transparent colour exactly when the source does, opaque or not, with a key or without.
TEST(DIBitmapReadTest, ACopyAnswersAsItsSourceDoes) {
  struct Case {
    const char* file;
    int32 requested;
  };
  const Case kCases[] = {{"pil_24.bmp", 24}, {"pil_24.bmp", 0},    {"pil_24.bmp", 32},
                         {"pil_8.bmp", 8},   {"im_bmp3_1.bmp", 1}, {"pil_32.bmp", 0}};
  for (const Case& c : kCases)
    for (const bool keyed : {false, true}) {
      SCOPED_TRACE(std::string(readdepths::kPlatform) + ", " + c.file + " at " +
                   std::to_string(c.requested) + (keyed ? " with a key" : ""));
      const readdepths::Held& want = readdepths::heldHere(c.file, c.requested);
      UDIBitmap* source = readByPath(c.file, c.requested);
      ASSERT_NE(source->getBits(), nullptr);
      if (keyed) source->setTransparentColor(0x00FF00u);
      UDIBitmap* copy = new UDIBitmap(*source);
      auto* clone = static_cast<UDIBitmap*>(source->clone());
      ASSERT_NE(clone, nullptr);
      for (UDIBitmap* made : {copy, clone}) {
        ASSERT_NE(made->getBits(), nullptr);
        EXPECT_EQ(made->getDepth(), want.depth);
        EXPECT_EQ(made->getRowBytes(), want.rowBytes);
        EXPECT_EQ(made->hasTransparentColor(), keyed || want.transparent);
        EXPECT_EQ(made->hasTransparentColor(), source->hasTransparentColor());
        EXPECT_EQ(made->isOpaque(), source->isOpaque());
        for (int32 y = 0; y < 7; ++y)
          for (int32 x = 0; x < 13; ++x)
            ASSERT_EQ(storedPixel(*made, x, y), storedPixel(*source, x, y)) << x << "," << y;
      }
      copy->dropReference();
      clone->dropReference();
      source->dropReference();
    }
}

// Requests the readers do not know read as the file's own depth on Windows; the Mac holds
// them at 32 bits, opaque as any request but 32.
TEST(DIBitmapReadTest, UnknownRequestedDepthsReadAsTheFilesOwn) {
  for (const int32 requested : {-1, 2, 7, 48}) {
    SCOPED_TRACE(std::string(readdepths::kPlatform) + " at " + std::to_string(requested));
    UDIBitmap* bitmap = readByPath("pil_8.bmp", requested);
    ASSERT_NE(bitmap->getBits(), nullptr);
    const readdepths::Held& want = readdepths::heldHere("pil_8.bmp", 0);
    EXPECT_EQ(bitmap->getDepth(), want.depth);
    EXPECT_EQ(bitmap->hasTransparentColor(), want.transparent);
    EXPECT_TRUE(showsPattern(*bitmap, readdepths::kPictures[2]));
    bitmap->dropReference();
  }
}
