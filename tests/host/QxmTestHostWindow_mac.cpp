#include "QxmTestHost.h"

// The native host window: a Cocoa window (an X window of the AppKit stand-in) whose content
// view is the parent an editor opens in. Input goes through the X server's test extension
// (xdotool), so it travels the whole path a user's input takes.
#include "AppKit/AppKit.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qxmtest {

namespace {
constexpr int kLeft = 40, kTop = 40;

void xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    // A failed tool shows up as missing input in the test's own checks.
  }
}
} // namespace

ParentWindow::ParentWindow(int width, int height) : width_(width), height_(height) {
  const double screenHeight =
      NSScreen::screens().empty() ? 1024 : NSScreen::screens()[0]->frame().size.height;
  NSWindow* w = new NSWindow(NSMakeRect(kLeft, screenHeight - kTop - height, width, height),
                             NSTitledWindowMask, NSBackingStoreBuffered, false);
  w->makeKeyAndOrderFront();
  window = w;
  pump(50);
}

ParentWindow::~ParentWindow() {
  if (auto* w = static_cast<NSWindow*>(window)) {
    w->orderOut();
    w->release();
  }
  pump(20);
}

void* ParentWindow::handle() const {
  return window ? static_cast<NSWindow*>(window)->contentView() : nullptr;
}

void ParentWindow::pump(int ms) { NSApp->runFor(ms); }

void ParentWindow::moveTo(int x, int y) {
  // A synchronous move waits for the pointer to move: it must not already be there.
  const NSPoint now = NSEvent::mouseLocation();
  const double screenHeight =
      NSScreen::screens().empty() ? 1024 : NSScreen::screens()[0]->frame().size.height;
  if (static_cast<int>(now.x) != kLeft + x || static_cast<int>(screenHeight - now.y) != kTop + y)
    xdotool("mousemove --sync " + std::to_string(kLeft + x) + " " + std::to_string(kTop + y));
  pump(30);
}

void ParentWindow::click(int x, int y, bool doubleClick) {
  moveTo(x, y);
  xdotool(std::string("click ") + (doubleClick ? "--repeat 2 --delay 60 " : "") + "1");
  pump(60);
}

void ParentWindow::wheel(int x, int y, int delta) {
  moveTo(x, y);
  const int steps = std::max(1, std::abs(delta) / 120);
  xdotool("click --repeat " + std::to_string(steps) + " --delay 20 " + (delta > 0 ? "4" : "5"));
  pump(60);
}

void ParentWindow::key(int platformKey, bool shift) {
  const char* name = XKeysymToString(static_cast<KeySym>(platformKey));
  if (!name) return;
  xdotool(std::string("key ") + (shift ? "shift+" : "") + name);
  pump(60);
}

uint32_t ParentWindow::pixel(int x, int y) const { return NSShimScreenPixel(kLeft + x, kTop + y); }

void ParentWindow::screenshot(const std::string& name) const {
  saveScreenshot(name, width_, height_, [this](int x, int y) { return pixel(x, y); });
}

} // namespace qxmtest
