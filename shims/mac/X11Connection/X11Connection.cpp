#include "X11Connection.h"

#include <X11/Xlib.h>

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
