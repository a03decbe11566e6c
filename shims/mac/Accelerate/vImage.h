// Stand-in for the two vImage conversions the editor toolkit's Mac layer uses: premultiply
// and un-premultiply 8-bit A, R, G, B pixels in place (source and destination the same).
#pragma once
#include <cstddef>
#include <cstdint>

typedef long vImage_Error;
typedef uint32_t vImage_Flags;
enum : vImage_Flags { kvImageNoFlags = 0 };
enum : vImage_Error { kvImageNoError = 0, kvImageNullPointerArgument = -21772 };

struct vImage_Buffer {
  void* data;
  size_t height;
  size_t width;
  size_t rowBytes;
};

vImage_Error vImageUnpremultiplyData_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                              vImage_Flags flags);
vImage_Error vImagePremultiplyData_ARGB8888(const vImage_Buffer* src, const vImage_Buffer* dest,
                                            vImage_Flags flags);
