#include "X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace {
Display* gDisplay = nullptr;

// This library is unloaded after the stand-ins that link it, so every window of theirs is
// gone by the time the connection closes.
struct Closer {
  ~Closer() {
    if (gDisplay) XCloseDisplay(gDisplay);
    gDisplay = nullptr;
  }
} gCloser;
} // namespace

void* QxmX11Display() {
  if (!gDisplay) gDisplay = XOpenDisplay(nullptr);
  return gDisplay;
}

void QxmX11PutPicture(unsigned long window, const void* words, int width, int height,
                      int strideBytes, int left, int top, int right, int bottom) {
  Display* d = static_cast<Display*>(QxmX11Display());
  if (!d || !window || !words || width <= 0 || height <= 0 || strideBytes < width * 4) return;
  left = std::clamp(left, 0, width);
  right = std::clamp(right, 0, width);
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, 0, height);
  if (left >= right || top >= bottom) return;
  const int screen = DefaultScreen(d);
  XImage* image =
      XCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)),
                   ZPixmap, 0, static_cast<char*>(const_cast<void*>(words)),
                   static_cast<unsigned>(width), static_cast<unsigned>(height), 32, strideBytes);
  if (!image) return;
  XPutImage(d, window, DefaultGC(d, screen), image, left, top, left, top,
            static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top));
  image->data = nullptr; // the words stay the caller's
  XDestroyImage(image);
  XFlush(d);
}
