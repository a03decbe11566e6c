// What the resource tests share: the pattern of the test's 13 x 7 pictures (red 19x, green
// 37y, blue 7xy + 3) and its check on a drawn bitmap, and the bytes of a file or a stream.
#pragma once
#include "DrawTestSupport.h"
#include "FStream.h"
#include "UBitmap.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace resourcetest {
inline uint32 pattern(int32 x, int32 y) {
  return static_cast<uint32>((19 * x) & 255) << 16 | static_cast<uint32>((37 * y) & 255) << 8 |
         static_cast<uint32>((7 * x * y + 3) & 255);
}

inline void expectPattern(UBitmap& bitmap, const char* name) {
  ASSERT_EQ(bitmap.getWidth(), 13) << name;
  ASSERT_EQ(bitmap.getHeight(), 7) << name;
  TestCanvas canvas(16, 10, name);
  ASSERT_TRUE(bitmap.draw(canvas.device(), URect(13, 7), URect(13, 7), UBitmap::kModeNormal));
  canvas.finish();
  for (int32 y = 0; y < 7; ++y)
    for (int32 x = 0; x < 13; ++x)
      ASSERT_EQ(canvas.pixel(x, y), pattern(x, y)) << name << " at " << x << ", " << y;
  EXPECT_EQ(canvas.pixel(13, 0), 0xFFFFFFu);
}

inline std::vector<uint8> fileBytes(const std::string& path) {
  std::vector<uint8> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8 chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

inline std::vector<uint8> streamBytes(FStream& stream) {
  std::vector<uint8> bytes;
  uint8 chunk[4096];
  int64 n;
  while ((n = stream.read(chunk, sizeof chunk)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + static_cast<size_t>(n));
  return bytes;
}
} // namespace resourcetest
