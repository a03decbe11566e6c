// Windows read-back: GetDIBits of the bitmap as 32-bit top-down rows.
#include "DrawTestSupport.h"

// Reads a bitmap's pixels back through GDI as 0x00RRGGBB words and writes such words out as a
// picture file. Both functions share one layout: row by row from the top, pixel (x, y) at y * w +
// x.
const bool kWindowsDevice = true;
#include <windows.h>
#include <cstdio>

std::vector<uint32> readBackPixels(UBitmap& bitmap) {
  const int32 w = bitmap.getWidth(), h = bitmap.getHeight();
  std::vector<uint32> out(static_cast<size_t>(w) * h);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height asks GDI for the top row first; a positive one would turn the picture upside
  // down.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(nullptr);
  GdiFlush();
  GetDIBits(dc, static_cast<HBITMAP>(bitmap.getHandle()), 0, static_cast<UINT>(h), out.data(),
            &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  for (uint32& p : out) p &= 0xFFFFFF;
  return out;
}

// A 24-bit BMP file of the canvas.
void saveScreenshot(const std::vector<uint32>& pixels, int32 w, int32 h, const std::string& path) {
  FILE* f = std::fopen((path + ".bmp").c_str(), "wb");
  if (!f) return;
  // BMP rows are padded to a multiple of 4 bytes: 13 pixels take 39 bytes, so the row is 40.
  const int32 row = (w * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER fh = {0x4D42, static_cast<DWORD>(54 + row * h), 0, 0, 54};
  BITMAPINFOHEADER ih = {sizeof ih, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::fwrite(&fh, sizeof fh, 1, f);
  std::fwrite(&ih, sizeof ih, 1, f);
  std::vector<uint8> line(static_cast<size_t>(row));
  // The header's positive height means bottom row first, so the rows are written from the last to
  // the first.
  for (int32 y = h - 1; y >= 0; --y) {
    for (int32 x = 0; x < w; ++x) {
      const uint32 p = pixels[static_cast<size_t>(y) * w + x];
      line[3 * x] = static_cast<uint8>(p), line[3 * x + 1] = static_cast<uint8>(p >> 8),
               line[3 * x + 2] = static_cast<uint8>(p >> 16);
    }
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
}
