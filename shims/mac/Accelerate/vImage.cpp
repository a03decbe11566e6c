/*
 * Converts 32-bit pixels between straight and premultiplied alpha: a shared loop walks the overlap
 * of both buffers row by row and hands a copy of the pixel to the conversion, which leaves byte 0,
 * the alpha, unchanged.
 */
#include "vImage.h"

#include <cstring>

namespace {
template <class F>
vImage_Error eachPixel(const vImage_Buffer* src, const vImage_Buffer* dest, F convert) {
  if (!src || !dest || !src->data || !dest->data) return kvImageNullPointerArgument;
  for (size_t y = 0; y < src->height && y < dest->height; ++y) {
    const uint8_t* in = static_cast<const uint8_t*>(src->data) + y * src->rowBytes;
    uint8_t* out = static_cast<uint8_t*>(dest->data) + y * dest->rowBytes;
    for (size_t x = 0; x < src->width && x < dest->width; ++x, in += 4, out += 4) {
      uint8_t p[4];
      std::memcpy(p, in, 4);
      convert(p);
      std::memcpy(out, p, 4);
    }
  }
  return kvImageNoError;
}
} // namespace

vImage_Error vImageUnpremultiplyData_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                              vImage_Flags) {
  return eachPixel(src, dest, [](uint8_t* p) {
    const unsigned a = p[0];
    if (a == 0 || a == 255) return;
    for (int i = 1; i < 4; ++i) {
      // Adding a / 2 rounds to nearest: alpha 128 and value 64 give 16384 / 128 = 128. A value
      // above its alpha would pass 255, hence the clamp.
      const unsigned v = (p[i] * 255u + a / 2) / a;
      p[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  });
}

vImage_Error vImagePremultiplyData_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                            vImage_Flags) {
  return eachPixel(src, dest, [](uint8_t* p) {
    const unsigned a = p[0];
    if (a == 255) return;
    // Alpha 0 gives 127 / 255 = 0, so clear pixels come out black.
    for (int i = 1; i < 4; ++i) p[i] = static_cast<uint8_t>((p[i] * a + 127) / 255);
  });
}
