// Feeds outside bytes to the QuickDraw picture stand-in as a 'PICT' resource: drawn into an
// offscreen world at the picture's own frame and at a frame of another size and place.
#include "QuickDraw/Pictures.h"
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle picture = NewHandle(static_cast<Size>(size));
  if (!picture) return 0;
  if (size > 0) std::memcpy(*picture, data, size);
  const Rect bounds = {0, 0, 64, 64};
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, 0, &bounds, nullptr, nullptr, 0) == noErr) {
    SetGWorld(world, nullptr);
    Rect own = bounds;
    if (size >= 10) {
      own.top = static_cast<short>(data[2] << 8 | data[3]);
      own.left = static_cast<short>(data[4] << 8 | data[5]);
      own.bottom = static_cast<short>(data[6] << 8 | data[7]);
      own.right = static_cast<short>(data[8] << 8 | data[9]);
    }
    DrawPicture(reinterpret_cast<PicHandle>(picture), &own);
    const Rect other = {-7, 5, 40, 90};
    DrawPicture(reinterpret_cast<PicHandle>(picture), &other);
    SetGWorld(nullptr, nullptr);
    DisposeGWorld(world);
  }
  DisposeHandle(picture);
  return 0;
}
