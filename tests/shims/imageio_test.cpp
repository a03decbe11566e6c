#include "CoreFoundation/CFMore.h"
#include "ImageIO/ImageIO.h"
#include "PictureFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// An image source on a file holding `bytes`, null when the stand-in refuses it.
struct Source {
  Source(const testsupport::TempFolder& folder, const std::vector<uint8_t>& bytes) {
    const std::string path = folder.file("picture.png");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<CFIndex>(path.size()),
        false);
    source = CGImageSourceCreateWithURL(url, nullptr);
    CFRelease(url);
  }
  ~Source() {
    if (source) CFRelease(source);
  }
  CGImageSourceRef source = nullptr;
};

// A 66-byte file whose header claims 32767 x 32767 (and smaller claims its bytes cannot
// hold either) is no picture: no source, so nothing decodes 4 GB.
TEST(ImageIOSource, RefusesSizesTheFileCannotHold) {
  testsupport::TempFolder folder("imageio");
  for (uint32_t side : {32767u, 8192u, 1000u}) {
    SCOPED_TRACE(side);
    Source s(folder, picturefiles::claimingPng(side, side));
    EXPECT_EQ(s.source, nullptr);
  }
}

// Real pictures, also a large one that compresses well, still decode.
TEST(ImageIOSource, DecodesRealPictures) {
  testsupport::TempFolder folder("imageio");
  const uint8_t green[4] = {0, 255, 0, 255};
  for (uint32_t side : {1u, 64u, 3000u}) {
    SCOPED_TRACE(side);
    Source s(folder, picturefiles::solidPng(side, side, green));
    ASSERT_NE(s.source, nullptr);
    CGImageRef image = CGImageSourceCreateImageAtIndex(s.source, 0, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), side);
    CGImageRelease(image);
  }
}

} // namespace
