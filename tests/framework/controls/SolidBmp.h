// A picture file for the selector tests: a BMP of 24 bits, w x h pixels of one colour
// (0xRRGGBB).
#pragma once
#include "CmTypes.h"
#include <fstream>
#include <string>
#include <vector>

namespace selectortest {
inline void writeSolidBmp(const std::string& path, int32 w, int32 h, uint32 rgb) {
  // BMP rows are padded to a multiple of four bytes: w = 5 gives 15 bytes of pixels and a row of
  // 16.
  const int32 row = (w * 3 + 3) & ~3;
  std::vector<unsigned char> bytes(54 + static_cast<size_t>(row) * h, 0);
  // Header numbers are stored with the lowest byte first, whatever the machine's own order.
  auto put32 = [&bytes](size_t at, uint32 v) {
    for (int32 i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32>(bytes.size()));
  // The pixels start after the 14-byte file header and the 40-byte info header; header fields not
  // set here stay 0, which means uncompressed.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32>(w));
  put32(22, static_cast<uint32>(h));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int32 y = 0; y < h; ++y)
    for (int32 x = 0; x < w; ++x) {
      const size_t at = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
      // Pixels are stored blue, green, red: 0x112233 becomes 33 22 11.
      bytes[at] = static_cast<unsigned char>(rgb);
      bytes[at + 1] = static_cast<unsigned char>(rgb >> 8);
      bytes[at + 2] = static_cast<unsigned char>(rgb >> 16);
    }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
} // namespace selectortest
