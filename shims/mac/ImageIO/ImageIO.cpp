/*
 * Reads PNG files in two stages with libpng's simplified API. Creating a source reads only the
 * header and keeps the path and pixel size, from which the properties are answered. Creating the
 * image opens the file again, decodes it, and copies the pixels with premultiplied alpha into a
 * cairo surface that the returned image wraps. Since no file stays open between the stages, the
 * second one checks that the size is still the same.
 */
#include "ImageIO.h"

#include "CoreFoundation/CFInternal.h"
#include "CoreGraphics/CGInternal.h"
#include "CoreGraphics/PictureBounds.h"

#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <vector>

namespace {
constexpr CFTypeID kSourceType = 95;
}

struct QxmCGImageSource : qxmcf::Object {
  QxmCGImageSource() : Object(kSourceType) {}
  std::string path;
  uint32_t width = 0, height = 0;
};

// These keys are made during static initialization, so initializers in other source files must not
// rely on them being set.
const CFStringRef kCGImagePropertyPixelWidth =
    CFStringCreateWithCString(nullptr, "PixelWidth", kCFStringEncodingUTF8);
const CFStringRef kCGImagePropertyPixelHeight =
    CFStringCreateWithCString(nullptr, "PixelHeight", kCFStringEncodingUTF8);
const CFStringRef kCGImageSourceShouldCache =
    CFStringCreateWithCString(nullptr, "kCGImageSourceShouldCache", kCFStringEncodingUTF8);

CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef) {
  char path[4096];
  if (!url ||
      !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path))
    return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return nullptr;
  // A size the file cannot hold (or too large to decode) is no picture.
  struct stat info;
  if (stat(path, &info) != 0 ||
      !qxmpicture::pngFits(image.width, image.height, static_cast<size_t>(info.st_size))) {
    // A successful begin leaves libpng holding the open file and its read state, so each exit
    // before the decoding has to free them.
    png_image_free(&image);
    return nullptr;
  }
  auto* source = new (std::nothrow) QxmCGImageSource;
  if (!source) {
    png_image_free(&image);
    return nullptr;
  }
  source->path = path;
  source->width = image.width;
  source->height = image.height;
  png_image_free(&image);
  return source;
}

size_t CGImageSourceGetCount(CGImageSourceRef source) { return source ? 1 : 0; }

CFDictionaryRef CGImageSourceCopyPropertiesAtIndex(CGImageSourceRef source, size_t index,
                                                   CFDictionaryRef) {
  if (!source || index != 0) return nullptr;
  // CFNumberCreate reads through the pointer by the type named, so the integer sizes are first
  // turned into doubles.
  const double w = source->width, h = source->height;
  CFNumberRef width = CFNumberCreate(nullptr, kCFNumberDoubleType, &w);
  CFNumberRef height = CFNumberCreate(nullptr, kCFNumberDoubleType, &h);
  const void* keys[] = {kCGImagePropertyPixelWidth, kCGImagePropertyPixelHeight};
  const void* values[] = {width, height};
  CFDictionaryRef d = CFDictionaryCreate(nullptr, keys, values, 2, nullptr, nullptr);
  CFRelease(width);
  CFRelease(height);
  return d;
}

CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index, CFDictionaryRef) {
  if (!source || index != 0 || !qxmpicture::withinLimits(source->width, source->height))
    return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, source->path.c_str())) return nullptr;
  // The file may have been replaced since the source was made; the limits above were checked
  // against the recorded size, so a different one is refused.
  if (image.width != source->width || image.height != source->height) {
    png_image_free(&image);
    return nullptr;
  }
  // cairo's ARGB32 words are B, G, R, A in memory on this little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels;
  try {
    // The size macro depends on the format set above: four bytes a pixel, so 100 by 50 pixels take
    // 20000 bytes.
    pixels.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return nullptr;
  }
  // Stride 0 means tightly packed rows. No background is needed as the format keeps alpha. Success
  // also frees libpng's state, so the exits below leave it alone.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  uint8_t* out = cairo_image_surface_get_data(surface);
  // cairo chooses its own row length, so the two buffers are stepped by separate strides.
  const int stride = cairo_image_surface_get_stride(surface);
  const size_t rowBytes = PNG_IMAGE_ROW_STRIDE(image);
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* in = pixels.data() + y * rowBytes;
    uint8_t* o = out + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (uint32_t x = 0; x < image.width; ++x, in += 4, o += 4) {
      // PNG alpha is straight while cairo expects colours multiplied by it. Adding 127 rounds to
      // the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255 leaves a colour
      // unchanged, and alpha 0 makes it 0.
      const unsigned a = in[3];
      o[0] = static_cast<uint8_t>((in[0] * a + 127) / 255);
      o[1] = static_cast<uint8_t>((in[1] * a + 127) / 255);
      o[2] = static_cast<uint8_t>((in[2] * a + 127) / 255);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  // cairo must be told that the pixels were written behind its back, or it may use stale cached
  // contents.
  cairo_surface_mark_dirty(surface);
  auto* picture = new (std::nothrow) CGImage{surface};
  // Without an image to hold the surface it is destroyed here, and the null picture is returned.
  if (!picture) cairo_surface_destroy(surface);
  return picture;
}
