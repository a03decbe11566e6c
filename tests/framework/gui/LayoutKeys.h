// Keys of a keyboard layout beyond the test display's US keys, for the native tests: the
// keysyms go on unused keycodes of the display for the object's life (as a layout would have
// them), so that xdotool finds them there and the program reads them with the mapping it
// has. Native build only.
#pragma once
#include "X11Connection/X11Connection.h"
#include <X11/Xlib.h>
#include <vector>

class LayoutKeys {
public:
  explicit LayoutKeys(const std::vector<KeySym>& syms) {
    display_ = static_cast<Display*>(QxmX11Display());
    if (!display_) return;
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(display_, &low, &high);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(low), high - low + 1, &per);
    if (!map) return;
    size_t next = 0;
    for (int code = high; code >= low && next < syms.size(); --code) {
      bool unused = true;
      for (int i = 0; i < per; ++i)
        if (map[(code - low) * per + i] != NoSymbol) unused = false;
      if (!unused) continue;
      KeySym sym = syms[next++];
      XChangeKeyboardMapping(display_, code, 1, &sym, 1);
      codes_.push_back(code);
    }
    XFree(map);
    XSync(display_, False);
  }
  ~LayoutKeys() {
    if (!display_) return;
    for (int code : codes_) {
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(display_, code, 1, &none, 1);
    }
    XSync(display_, False);
  }
  LayoutKeys(const LayoutKeys&) = delete;
  LayoutKeys& operator=(const LayoutKeys&) = delete;
  // Whether all the keysyms found a keycode.
  bool complete(size_t count) const { return codes_.size() == count; }

private:
  Display* display_ = nullptr;
  std::vector<int> codes_;
};
