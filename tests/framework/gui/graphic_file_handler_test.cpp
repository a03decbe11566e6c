// Writing a graphic file by path: the file is replaced only by a complete write; a handler
// or disk failure leaves the old file byte for byte.
#include "FNPath.h"
#include "FSafeFile.h"
#include "ReadDepths.h"
#include "TempFolder.h"
#include "UBitmapFileHandler.h"
#include "UDIBitmap.h"
#include "UGraphicFileHandler.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::vector<char> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 24-bit picture of one colour.
UDIBitmap* handlerPicture(int32 width, int32 height, uint8 blue, uint8 green, uint8 red) {
  auto* bitmap = new UDIBitmap(UPoint(width, height), 24, nullptr);
  for (int32 y = 0; y < height; ++y)
    for (int32 x = 0; x < width; ++x) {
      uint8* p = bitmap->rowFromTop(y) + 3 * x;
      p[0] = blue, p[1] = green, p[2] = red;
    }
  return bitmap;
}

// A file read back with a requested depth of 24: its size, the colour of the top-left pixel,
// and whether it is held in the platform's layout (depth, row length, opaque alpha) with
// every pixel of that colour.
struct ReadBack {
  int32 width = 0, height = 0;
  uint8 blue = 0, green = 0, red = 0;
  bool inLayout = false;
};

ReadBack readBack(const std::string& file) {
  // The files written hold 24-bit pixels.
  const int32 depth = readdepths::heldHere("pil_24.bmp", 24).depth;
  const int32 step = depth / 8;
  FNPath path(file.c_str(), FPath::kFile);
  UDIBitmap back(&path, 24);
  ReadBack r;
  if (!back.getBits()) return r;
  r.width = back.getWidth(), r.height = back.getHeight();
  const uint8* p = back.rowFromTop(0);
  r.blue = p[0], r.green = p[1], r.red = p[2];
  r.inLayout = back.getDepth() == depth &&
               back.getRowBytes() == readdepths::paddedRow(r.width * step) &&
               !back.hasTransparentColor();
  for (int32 y = 0; y < r.height; ++y)
    for (int32 x = 0; x < r.width; ++x) {
      const uint8* q = back.rowFromTop(y) + step * x;
      if (q[0] != r.blue || q[1] != r.green || q[2] != r.red || (step == 4 && q[3] != 255))
        r.inLayout = false;
    }
  return r;
}
} // namespace

TEST(WriteGraphicFile, WritesAndReplacesANativeFile) {
  RegisterBitmapFileHandler();
  testsupport::TempFolder folder("graphic");
  const std::string file = folder.file("picture.bmp");
  FNPath path(file.c_str(), FPath::kFile);
  UDIBitmap* first = handlerPicture(5, 3, 10, 20, 30);
  UDIBitmap* second = handlerPicture(7, 2, 200, 100, 50);
  ASSERT_TRUE(WriteGraphicFile(*first, path, false, 0));
  SCOPED_TRACE(readdepths::kPlatform);
  ReadBack r = readBack(file);
  EXPECT_EQ(r.width, 5);
  EXPECT_EQ(r.height, 3);
  EXPECT_EQ(r.blue, 10);
  EXPECT_EQ(r.green, 20);
  EXPECT_EQ(r.red, 30);
  EXPECT_TRUE(r.inLayout);
  ASSERT_TRUE(WriteGraphicFile(*second, path, false, 0));
  r = readBack(file);
  EXPECT_EQ(r.width, 7);
  EXPECT_EQ(r.height, 2);
  EXPECT_EQ(r.blue, 200);
  EXPECT_EQ(r.green, 100);
  EXPECT_EQ(r.red, 50);
  EXPECT_TRUE(r.inLayout);
  EXPECT_FALSE(fs::exists(file + FSafeFile::kTemporarySuffix));
  first->dropReference();
  second->dropReference();
}

// The disk refuses the new file (its temporary name is taken by a folder), or the handler
// refuses the bitmap (no pixels): the old image stays whole in both cases.
TEST(WriteGraphicFile, AFailedWriteKeepsTheOldImageFile) {
  RegisterBitmapFileHandler();
  testsupport::TempFolder folder("graphic");
  const std::string file = folder.file("picture.bmp");
  FNPath path(file.c_str(), FPath::kFile);
  UDIBitmap* old = handlerPicture(6, 4, 1, 2, 3);
  ASSERT_TRUE(WriteGraphicFile(*old, path, false, 0));
  const std::vector<char> before = readFileBytes(file);
  ASSERT_FALSE(before.empty());

  UDIBitmap* replacement = handlerPicture(64, 64, 9, 9, 9);
  fs::create_directory(file + FSafeFile::kTemporarySuffix);
  EXPECT_FALSE(WriteGraphicFile(*replacement, path, false, 0));
  EXPECT_EQ(readFileBytes(file), before);
  fs::remove(file + FSafeFile::kTemporarySuffix);

  UDIBitmap empty;
  EXPECT_FALSE(WriteGraphicFile(empty, path, false, 0));
  EXPECT_EQ(readFileBytes(file), before);
  const ReadBack r = readBack(file);
  EXPECT_EQ(r.width, 6);
  EXPECT_EQ(r.red, 3);
  EXPECT_TRUE(r.inLayout);
  old->dropReference();
  replacement->dropReference();
}
