// Software alpha blending on Windows devices: the two process-wide 32-bit blending buffers
// (work and source) grow on demand and live until the terminator "UAlphaBlend".
#include "FTerminator.h"
#include "UBlend.h"
#include "UDIBitmap.h"
#include "UOffscreen.h"
#include "UPhysicalDrawDevice.h"
#include <windows.h>
#include <algorithm>

namespace {
// Blends a bitmap onto a device in software: drawBlended copies the destination into the work
// buffer, mixes the source into it row by row and copies the result back. A source that is already
// a deep enough DIB of the same size is read in place; any other is first drawn into the source
// buffer. Both buffers are shared by all calls, so their pixels mean something only within one
// call.
UDIBitmap* gWork = nullptr;
UDIBitmap* gSource = nullptr;

// The buffer, replaced by one of exactly the size when it is narrower or lower.
UDIBitmap* bufferOf(UDIBitmap*& buffer, int32 width, int32 height) {
  // A kept buffer may be larger than asked for, so callers go by their own width and height. A 100
  // by 50 buffer asked for 60 by 80 becomes 60 by 80, not 100 by 80.
  if (buffer && buffer->getWidth() >= width && buffer->getHeight() >= height) return buffer;
  if (buffer) buffer->dropReference();
  buffer = new (std::nothrow) UDIBitmap(UPoint(width, height), 32, nullptr);
  if (buffer && !buffer->getBits()) {
    buffer->dropReference();
    buffer = nullptr;
  }
  return buffer;
}

bool releaseBlendBuffers() {
  if (gWork) gWork->dropReference();
  if (gSource) gSource->dropReference();
  gWork = gSource = nullptr;
  return true;
}
FTerminator gBlendTerminator(releaseBlendBuffers, "UAlphaBlend");

// Copies between a device and the top-left corner of a buffer.
bool transfer(HDC device, const URect& d, UDIBitmap& buffer, bool toBuffer) {
  HDC memory = CreateCompatibleDC(device);
  if (!memory) return false;
  HGDIOBJ previous = SelectObject(memory, static_cast<HBITMAP>(buffer.getHandle()));
  const BOOL ok =
      toBuffer ? BitBlt(memory, 0, 0, d.getWidth(), d.getHeight(), device, d.left, d.top, SRCCOPY)
               : BitBlt(device, d.left, d.top, d.getWidth(), d.getHeight(), memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  // GDI may still hold the copy in its batch, while the blending reads and writes the buffer's
  // memory directly.
  GdiFlush();
  return ok != 0;
}
} // namespace

bool UPhysicalDrawDevice::drawBlended(UPhysicalDrawDevice& device, const URect& d, UBitmap* source,
                                      const URect& s, int32 alpha) {
  HDC dc = static_cast<HDC>(device.getContext());
  const int32 w = d.getWidth(), h = d.getHeight();
  if (w <= 0 || h <= 0 || !dc || !source) return false;
  alpha = std::min(std::max(alpha, 0), 255);
  UDIBitmap* work = bufferOf(gWork, w, h);
  if (!work || !transfer(dc, d, *work, true)) return false;

  UDIBitmap* pixels = nullptr;
  int32 sx0 = 0, sy0 = 0;
  // The loop below takes one source pixel for each destination pixel, so reading in place needs
  // equal sizes. Depths of 24 and 32 bits give steps of 3 and 4 bytes.
  if (source->isTypeOf("UDIBitmap") && source->getDepth() > 23 && s.getWidth() == w &&
      s.getHeight() == h) {
    pixels = static_cast<UDIBitmap*>(source);
    sx0 = s.left;
    sy0 = s.top;
  } else {
    pixels = bufferOf(gSource, w, h);
    if (!pixels) return false;
    UOffscreen* copy = new (std::nothrow) UOffscreen(pixels);
    if (!copy) return false;
    source->draw(*copy, s, URect(w, h), UBitmap::kModeNormal);
    copy->dropReference();
  }
  if (!pixels->getBits() || sx0 < 0 || sy0 < 0 || sx0 + w > pixels->getWidth() ||
      sy0 + h > pixels->getHeight())
    return false;
  const int32 step = pixels->getDepth() / 8;
  for (int32 y = 0; y < h; ++y) {
    uint8* out = work->rowFromTop(y);
    const uint8* in = pixels->rowFromTop(sy0 + y) + sx0 * step;
    for (int32 x = 0; x < w; ++x, out += 4, in += step)
      blendPixel(out, in, step, static_cast<uint32>(alpha));
  }
  return transfer(dc, d, *work, false);
}
