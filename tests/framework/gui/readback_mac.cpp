// Mac read-back: the bitmap's 32-bit words. The tests' fonts come from a configuration
// listing only DejaVu, so that text metrics do not depend on the machine.
#include "DrawTestSupport.h"

const bool kWindowsDevice = false;
#include <cairo.h>
#include <cstdlib>
#include <cstring>

namespace {
struct FontConfiguration {
  FontConfiguration() { setenv("FONTCONFIG_FILE", QXM_TEST_FONTCONFIG, 1); }
} gFontConfiguration;
} // namespace

std::vector<uint32> readBackPixels(UBitmap& bitmap) {
  const int32 w = bitmap.getWidth(), h = bitmap.getHeight();
  std::vector<uint32> out(static_cast<size_t>(w) * h);
  std::memcpy(out.data(), bitmap.getPixels(), out.size() * 4);
  for (uint32& p : out) p &= 0xFFFFFF;
  return out;
}

void saveScreenshot(const std::vector<uint32>& pixels, int32 w, int32 h, const std::string& path) {
  std::vector<uint32> copy(pixels);
  for (uint32& p : copy) p |= 0xFF000000u;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_RGB24, w, h, w * 4);
  cairo_surface_write_to_png(s, (path + ".png").c_str());
  cairo_surface_destroy(s);
}
