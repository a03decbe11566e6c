// Native window-test helpers: the X server behind the HIToolbox stand-in; input through
// xdotool (XTEST), so events take the whole X path.
#include "HIToolbox/HIToolbox.h"
#include "WindowTestSupport.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Runs the window tests against an X server: finds or starts one, reads pixels back with XGetImage
// and makes input by running xdotool. The helpers share the display connection that HIToolbox
// holds, so ensureDisplay has to succeed before they can reach a window. Input arrives from
// another client and is queued at the server, so a test sees its effect only once its message loop
// has run. gServer holds the process id of a server started here, and stays 0 when DISPLAY was
// already set.
pid_t gServer = 0;

// The static object's destructor runs at normal exit and ends only a server started here. The
// waitpid reaps the process, so that it does not stay behind as a zombie.
struct ServerStop {
  ~ServerStop() {
    if (gServer > 0) {
      kill(gServer, SIGTERM);
      waitpid(gServer, nullptr, 0);
    }
  }
} gServerStop;

// std::system waits for the command, so xdotool has finished when a helper returns. The exit
// status is dropped: a failed command shows only as input that does not arrive.
void runCommand(const std::string& command) {
  const int rc = std::system(command.c_str());
  (void)rc;
}

// Asked afresh at each call instead of being kept, which lets ensureDisplay poll it after setting
// DISPLAY. Callers check for null.
Display* x11Display() { return static_cast<Display*>(QxmHIToolboxDisplay()); }
} // namespace

namespace windowtest {
bool ensureDisplay() {
  // A display given from outside is used as it is: no server is started, and none is stopped at
  // exit.
  if (std::getenv("DISPLAY")) return x11Display() != nullptr;
  for (int n = 150; n < 250; ++n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    // An X server keeps this lock file while it holds display n, so a number in use is skipped
    // without a fork.
    if (access(lock.c_str(), F_OK) == 0) continue;
    const std::string name = ":" + std::to_string(n);
    pid_t pid = fork();
    if (pid == 0) {
      // The server ends with the test program, however that ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      // Reached only when execlp failed. _exit leaves out the static destructors and exit handlers
      // that the child inherited from the test program.
      _exit(127);
    }
    if (pid < 0) return false;
    // Up to 50 tries, 100 ms apart, give the server about five seconds to accept a connection.
    for (int i = 0; i < 50; ++i) {
      usleep(100000);
      Display* d = XOpenDisplay(name.c_str());
      if (d) {
        XCloseDisplay(d);
        gServer = pid;
        // DISPLAY is set only after the trial connection succeeded, so that HIToolbox connects to
        // a server that answers. gServer is set before the wait below, so the server is stopped at
        // exit even if HIToolbox gets no connection.
        setenv("DISPLAY", name.c_str(), 1);
        for (int j = 0; j < 50 && !x11Display(); ++j) usleep(100000);
        return x11Display() != nullptr;
      }
      // The child has already ended, for instance because another process took the number first:
      // the next number is tried without waiting out the five seconds.
      if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return false;
}

uint32 clientPixel(UWindow* window, int32 x, int32 y) {
  Display* d = x11Display();
  WindowRef w = static_cast<WindowRef>(window->getNativeHandle());
  // 0xFFFFFFFF cannot be mistaken for a colour, since real pixels are masked to 24 bits below.
  if (!d || !w) return 0xFFFFFFFF;
  // Drawing requests still queued on this connection are carried out before the pixel is read.
  XSync(d, False);
  XImage* image = XGetImage(d, QxmWindowXID(w), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  const uint32 p = static_cast<uint32>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

std::vector<uint32> clientArea(UWindow* window, const URect& area) {
  std::vector<uint32> out;
  // Row by row from the top: for an area from (10, 20) to (14, 22) the result has 8 entries, and
  // pixel (11, 21) is entry 1 * 4 + 1 = 5. An empty area gives an empty vector.
  for (int32 y = area.top; y < area.bottom; ++y)
    for (int32 x = area.left; x < area.right; ++x) out.push_back(clientPixel(window, x, y));
  return out;
}

void screenshot(UWindow* window, const std::string& name) {
  const char* dir = std::getenv("QXM_SCREENSHOTS");
  Display* d = x11Display();
  WindowRef w = static_cast<WindowRef>(window->getNativeHandle());
  if (!dir || !d || !w) return;
  const int32 width = window->getWidth(), height = window->getHeight();
  XSync(d, False);
  XImage* image = XGetImage(d, QxmWindowXID(w), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return;
  std::vector<uint32> pixels(static_cast<size_t>(width) * height);
  // XGetPixel hides the byte order and row padding of the server's image; the result is the packed
  // 0xAARRGGBB words that cairo expects.
  for (int32 y = 0; y < height; ++y)
    for (int32 x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] =
          0xFF000000u | (static_cast<uint32>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  // Cairo draws on the vector's memory without copying it, so pixels has to outlive the surface.
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                          CAIRO_FORMAT_RGB24, width, height, width * 4);
  cairo_surface_write_to_png(s, (std::string(dir) + "/" + name + ".png").c_str());
  cairo_surface_destroy(s);
}

void screenshotScreen(const URect& area, const std::string& name) {
  const char* dir = std::getenv("QXM_SCREENSHOTS");
  Display* d = x11Display();
  if (!dir || !d || area.isEmpty()) return;
  const int32 width = area.getWidth(), height = area.getHeight();
  XSync(d, False);
  // The root window's image includes the windows lying over it, so area is in screen coordinates.
  XImage* image =
      XGetImage(d, DefaultRootWindow(d), area.left, area.top, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return;
  std::vector<uint32> pixels(static_cast<size_t>(width) * height);
  for (int32 y = 0; y < height; ++y)
    for (int32 x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] =
          0xFF000000u | (static_cast<uint32>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                          CAIRO_FORMAT_RGB24, width, height, width * 4);
  cairo_surface_write_to_png(s, (std::string(dir) + "/" + name + ".png").c_str());
  cairo_surface_destroy(s);
}

// Without --sync, which waits for a motion that never comes when the pointer is there
// already; the server takes the test input in order, so the click follows the move.
void moveMouse(int32 x, int32 y) {
  runCommand("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
}

void click(int32 x, int32 y, int32 button) {
  moveMouse(x, y);
  runCommand("xdotool click " + std::to_string(button));
}

void wheel(int32 x, int32 y, int32 notches) {
  moveMouse(x, y);
  // X reports the wheel as buttons, 4 for up and 5 for down, one click a notch: -3 clicks button 5
  // three times, and 0 only moves the pointer.
  const int32 button = notches > 0 ? 4 : 5;
  for (int32 i = 0; i < (notches > 0 ? notches : -notches); ++i)
    runCommand("xdotool click " + std::to_string(button));
}

void drag(int32 fromX, int32 fromY, int32 toX, int32 toY) {
  moveMouse(fromX, fromY);
  runCommand("xdotool mousedown 1");
  moveMouse((fromX + toX) / 2, (fromY + toY) / 2);
  moveMouse(toX, toY);
  runCommand("xdotool mouseup 1");
}

void resizeBy(UWindow* window, int32 dw, int32 dh) {
  WindowRef w = static_cast<WindowRef>(window->getNativeHandle());
  if (!w) return;
  // xdotool takes an absolute size, so the change is added to the present one: 300 x 200 with dw
  // 20 and dh -10 asks for 320 x 190.
  const UPoint size = window->getSize();
  runCommand("xdotool windowsize " + std::to_string(QxmWindowXID(w)) + " " +
             std::to_string(size.h + dw) + " " + std::to_string(size.v + dh));
}

void typeKey(char key) { runCommand(std::string("xdotool key ") + key); }

void pressKey(const char* name) { runCommand(std::string("xdotool key ") + name); }

void pressChord(const char* chord) {
  std::string keys, part;
  const std::string text = chord;
  // i runs one past the last character, so that the end of the text closes the last part as a "+"
  // does.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '+') {
      part += text[i];
      continue;
    }
    const bool last = i == text.size();
    // The stand-in takes the X Super modifier as the Command key.
    if (part == "Shortcut") part = "super";
    // A modifier that ends the chord is the key itself and needs its keysym name: "Shift" becomes
    // "Shift_L", while "Shift+Pad7" becomes "shift+KP_7". Names not translated here, such as "Tab"
    // or "F1", are X keysym names already.
    if (part == "Shift") part = last ? "Shift_L" : "shift";
    if (part == "Alt") part = last ? "Alt_L" : "alt";
    if (part == "PageUp") part = "Prior";
    if (part == "PageDown") part = "Next";
    if (part.size() == 4 && part.compare(0, 3, "Pad") == 0) part = "KP_" + part.substr(3);
    keys += (keys.empty() ? "" : "+") + part;
    part.clear();
  }
  runCommand("xdotool key " + keys);
}

// The stand-in takes the X Super modifier as the Command key.
void typeShortcut(char key) { runCommand(std::string("xdotool key super+") + key); }

// One xdotool run holds two commands, "keydown super" and "key". Super stays down at the server
// after xdotool ends, so later input carries it until releaseShortcutModifier.
void typeShortcutHeld(char key) { runCommand(std::string("xdotool keydown super key ") + key); }

void releaseShortcutModifier() { runCommand("xdotool keyup super"); }

void activate(UWindow* window) {
  window->bringToFront();
  // xdotool is a client of its own: without the round trip its keys could reach the server before
  // the raise and activation do.
  if (Display* d = x11Display()) XSync(d, False);
}

void closeBox(UWindow* window) {
  Display* d = x11Display();
  WindowRef w = static_cast<WindowRef>(window->getNativeHandle());
  if (!d || !w) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = QxmWindowXID(w);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With NoEventMask the server delivers the event to the client that created the window, whatever
  // events it selected. The flush only sends it off; the window reacts when the message loop takes
  // it.
  XSendEvent(d, QxmWindowXID(w), False, NoEventMask, &e);
  XFlush(d);
}

bool systemArrangedNothing(int32) { return false; }

bool documentFrameShown() { return false; }

bool inDocumentClient(UWindow*) { return false; }

int32 documentFrameMenuCount() { return -1; }

void activateNatively(UWindow* window) {
  SelectWindow(static_cast<WindowRef>(window->getNativeHandle()));
}
uint32 screenPixel(int32 x, int32 y) {
  Display* d = x11Display();
  if (!d) return 0;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const uint32 pixel = static_cast<uint32>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

// The window is not looked at: the one help tag answers for whichever window it belongs to. text
// is written only when the tag is viewable.
bool toolTipShown(UWindow*, std::string* text) {
  Display* d = x11Display();
  const ::Window tag = QxmHelpTagWindow();
  if (!d || !tag) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, tag, &attributes) || attributes.map_state != IsViewable)
    return false;
  if (text) *text = QxmHelpTagText();
  return true;
}
bool isNativeTopmost(UWindow* window) { return window && window->isTopmost(); }
URect invalidBounds(UWindow* window) {
  Rect r;
  // Any result but 0 is an error and gives an empty rectangle. The Mac Rect starts with top, not
  // left, so the fields are passed by name.
  if (!GetWindowInvalidBounds(static_cast<WindowRef>(window->getNativeHandle()), &r))
    return URect();
  return URect(r.left, r.top, r.right, r.bottom);
}
bool systemSizeGrip(int32&, uint32&) { return false; }
} // namespace windowtest
