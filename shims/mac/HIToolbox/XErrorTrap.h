// X requests whose answer depends on another client (its atoms, windows and properties, which
// it may name wrongly or destroy at any time) run under an error trap: the server's error
// then fails the request instead of reaching Xlib's default handler, which ends the process.
// Main thread only; traps nest.
#pragma once
#include <X11/Xlib.h>
#include <string>

namespace hitoolbox {
class XErrorTrap {
public:
  explicit XErrorTrap(Display* d) : d_(d) {
    XSync(d_, False); // earlier requests' errors go to the handler they were made under
    old_ = XSetErrorHandler(count);
    before_ = errors();
  }
  ~XErrorTrap() {
    XSync(d_, False);
    XSetErrorHandler(old_);
  }
  // Whether a request made under the trap has failed so far (waits for the server's answers).
  bool failed() {
    XSync(d_, False);
    return errors() != before_;
  }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

private:
  static unsigned long& errors() {
    static unsigned long n = 0;
    return n;
  }
  static int count(Display*, XErrorEvent*) {
    ++errors();
    return 0;
  }
  Display* d_;
  XErrorHandler old_;
  unsigned long before_ = 0;
};

// The name of an atom another client gave; empty for None or an id that names no atom.
inline std::string atomName(Display* d, Atom atom) {
  if (atom == None) return {};
  XErrorTrap trap(d);
  char* name = XGetAtomName(d, atom);
  std::string out = name ? name : "";
  if (name) XFree(name);
  return out;
}
} // namespace hitoolbox
