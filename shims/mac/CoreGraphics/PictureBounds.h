// What a compressed picture file may claim to be: the picture readers of the stand-ins
// (ImageIO, the graphics import) decode only pictures whose size both stays under a fixed
// pixel count and could be held by the file's bytes, so that a few bytes of header never
// make them allocate gigabytes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qxmpicture {

// The largest side (QuickDraw rectangles are 16-bit) and pixel count (8192 x 8192, 256 MB
// as 32-bit pixels) a picture may have.
constexpr uint32_t kMaxSide = 32767;
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

inline bool withinLimits(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         uint64_t(width) * height <= kMaxPixels;
}

// PNG: every row holds a filter byte and at least one bit a pixel, and deflate packs at
// most 1032 bytes into one.
inline bool pngFits(uint32_t width, uint32_t height, size_t fileBytes) {
  const uint64_t leastRaw = uint64_t(height) * (1 + (uint64_t(width) + 7) / 8);
  return withinLimits(width, height) && leastRaw <= uint64_t(fileBytes) * 1032;
}

// JPEG: Huffman coding spends at least one bit on each 8 x 8 block of the first
// component; arithmetic coding has only the fixed limits.
inline bool jpegFits(uint32_t width, uint32_t height, size_t fileBytes, bool arithmetic) {
  const uint64_t blocks = ((uint64_t(width) + 7) / 8) * ((uint64_t(height) + 7) / 8);
  return withinLimits(width, height) && (arithmetic || blocks <= uint64_t(fileBytes) * 8);
}

} // namespace qxmpicture
