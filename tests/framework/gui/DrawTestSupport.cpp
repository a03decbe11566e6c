/*
 * Draws into a 32-bit bitmap through an offscreen and keeps the result as pixel values. The
 * constructor paints the canvas white, and finish() drops the offscreen before it reads the
 * bitmap. The functions row(), column() and countSet() use the pixels stored there, so they need
 * finish() first.
 */
#include "DrawTestSupport.h"
#include <cstdlib>

TestCanvas::TestCanvas(int32 width, int32 height, const char* name)
    : width_(width),
      height_(height),
      name_(name),
      bitmap_(new UBitmap(width, height, 32)),
      device_(new UOffscreen(bitmap_)) {
  UBrush white(1);
  device_->setBrush(white);
  device_->fillRect(URect(width, height));
  device_->setBrush(UBrush(1));
}

TestCanvas::~TestCanvas() {
  if (device_) device_->dropReference();
  bitmap_->dropReference();
}

void TestCanvas::finish() {
  if (device_) device_->dropReference();
  // Keeps the destructor from dropping the same reference again.
  device_ = nullptr;
  pixels_ = readBackPixels(*bitmap_);
  pixels_.resize(static_cast<size_t>(width_) * height_);
  if (const char* dir = std::getenv("QXM_SCREENSHOTS"))
    saveScreenshot(pixels_, width_, height_, std::string(dir) + "/" + name_);
}

std::string TestCanvas::row(int32 y, int32 from, int32 to) const {
  std::string s;
  // Both ends count: 2 to 5 gives four characters.
  for (int32 x = from; x <= to; ++x) s += isSet(x, y) ? '#' : '.';
  return s;
}

std::string TestCanvas::column(int32 x, int32 from, int32 to) const {
  std::string s;
  for (int32 y = from; y <= to; ++y) s += isSet(x, y) ? '#' : '.';
  return s;
}

int32 TestCanvas::countSet(const URect& a) const {
  int32 n = 0;
  // Right and bottom are excluded, unlike the ends in row().
  for (int32 y = a.top; y < a.bottom; ++y)
    for (int32 x = a.left; x < a.right; ++x) n += isSet(x, y) ? 1 : 0;
  return n;
}
