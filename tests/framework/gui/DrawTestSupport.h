// A canvas for the pixel tests: a white bitmap with an offscreen on it. Tests draw through
// device(), then call finish() (which ends the offscreen, as a paint would) and read the
// pixels back through the platform (GetDIBits on Windows, the bitmap's words on the Mac).
// With QXM_SCREENSHOTS set, finish() also saves a picture of the canvas there.
#pragma once
#include "UBitmap.h"
#include "UOffscreen.h"
#include <string>
#include <vector>

class TestCanvas {
public:
  TestCanvas(int32 width, int32 height, const char* name);
  ~TestCanvas();
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  UOffscreen& device() { return *device_; }
  UBitmap& bitmap() { return *bitmap_; }
  // Ends the offscreen and reads every pixel back.
  void finish();
  // 0xRRGGBB of a pixel after finish().
  uint32 pixel(int32 x, int32 y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  bool isSet(int32 x, int32 y, uint32 background = 0xFFFFFF) const {
    return pixel(x, y) != background;
  }
  // A row or column as text ('#' drawn, '.' background), for readable failures.
  std::string row(int32 y, int32 from, int32 to) const;
  std::string column(int32 x, int32 from, int32 to) const;
  int32 countSet(const URect& area) const;

private:
  int32 width_, height_;
  std::string name_;
  UBitmap* bitmap_;
  UOffscreen* device_;
  std::vector<uint32> pixels_;
};

// The pure colours the pixel tests draw with, as pixel() reads them (0xRRGGBB).
constexpr uint32 kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

// Where the two builds' devices differ: the Windows device paints the end pixel of one-pixel
// lines and draws in the inverting mode; the Mac device does neither.
extern const bool kWindowsDevice;

// Platform parts of the canvas.
std::vector<uint32> readBackPixels(UBitmap& bitmap);
void saveScreenshot(const std::vector<uint32>& pixels, int32 width, int32 height,
                    const std::string& path);
