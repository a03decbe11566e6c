// Windows of the HIToolbox stand-in: X windows with a port in memory.
#include "HIInternal.h"
#include "WindowGroups.h"
#include "XErrorTrap.h"
#include "X11Connection/X11Connection.h"
#include "CoreServices/Files.h"
#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
// Keeps windows as X windows paired with an in-memory buffer of 32-bit pixels, and copies the
// buffer to the server when drawing ends. Invalid rectangles gather in one bounding box per
// window; BeginUpdate takes that box over, drawing goes to the buffer through a bitmap context,
// and EndUpdate adds the controls and puts the box on screen. Stacking is kept twice, in the
// front-to-back list from windows() and in the X server, so the functions that reorder change
// both. Calls share one display connection, opened on first use. Window manager properties are
// derived from a window's class and attributes, and reference counting decides when a window goes.
Display* gDisplay = nullptr;
// Zero until display() has opened the connection, so a reader of these calls display() first.
// Later changes come in through screenConfigured.
int32_t gScreenWidth = 0, gScreenHeight = 0;

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

namespace hitoolbox {
void screenConfigured(int32_t width, int32_t height) {
  // A repeated report of the same size stops here, so the reconfiguration notice goes out once per
  // real change. The new size is stored before the notice, so whoever reacts to it reads the new
  // bounds.
  if (width <= 0 || height <= 0 || (width == gScreenWidth && height == gScreenHeight)) return;
  gScreenWidth = width;
  gScreenHeight = height;
  CGShimDisplaysReconfigured();
}

// May return null, and callers have to check for that. The screen size is filled in together with
// the connection, which makes a non-null result the precondition for using the screen size.
Display* display() {
  // The process's one connection (tried again while there is none).
  if (!gDisplay) {
    gDisplay = static_cast<Display*>(QxmX11Display());
    if (gDisplay) {
      gScreenWidth = DisplayWidth(gDisplay, DefaultScreen(gDisplay));
      gScreenHeight = DisplayHeight(gDisplay, DefaultScreen(gDisplay));
      // Changes of the screen's size arrive as configure events of the root window.
      XSelectInput(gDisplay, DefaultRootWindow(gDisplay), StructureNotifyMask);
      // In effect before the first change can happen, not when the next request goes out.
      XSync(gDisplay, False);
    }
  }
  return gDisplay;
}

// The order carries meaning: index 0 is the front-most window, and FrontWindow, FindWindowAtPoint
// and pixelBelow take the first entry that fits. A function that restacks X windows has to reorder
// this list as well, or hit testing and the screen disagree.
std::vector<WindowRef>& windows() {
  static std::vector<WindowRef> list;
  return list;
}

WindowRef findByXID(::Window xid) {
  for (WindowRef w : windows())
    if (w->xid == xid) return w;
  return nullptr;
}

bool hasTransparentPort(WindowRef w) { return w && w->windowClass == kOverlayWindowClass; }

// Cuts the overlay's outline to its pixels with non-zero alpha. A row with alphas 0, 9, 9, 0, 9
// gives two rectangles: x 1 with width 2, and x 4 with width 1. An entirely transparent buffer
// gives an empty list and so an empty outline.
void updateOverlayShape(WindowRef w) {
  Display* d = display();
  if (!d || !w->xid) return;
  // While a resize is pending the buffer still has the old dimensions, and indexing it by the new
  // width and height would read outside it.
  if (w->pixels.size() != static_cast<size_t>(w->width) * w->height) return;
  // One rectangle per run of shown pixels in a row.
  std::vector<XRectangle> runs;
  for (int32_t y = 0; y < w->height; ++y) {
    const uint32_t* row = w->pixels.data() + static_cast<size_t>(y) * w->width;
    for (int32_t x = 0; x < w->width;) {
      if (!(row[x] >> 24)) {
        ++x;
        continue;
      }
      const int32_t start = x;
      while (x < w->width && (row[x] >> 24)) ++x;
      runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                static_cast<unsigned short>(x - start), 1});
    }
  }
  // YXSorted is a promise to the server that rectangles come by rising y and, within a row, by
  // rising x. The two loops above produce that order; changing them means changing this argument.
  XShapeCombineRectangles(d, w->xid, ShapeBounding, 0, 0, runs.data(),
                          static_cast<int>(runs.size()), ShapeSet, YXSorted);
}

// An empty rectangle list leaves the window no area that takes the mouse, so presses go to what
// lies beneath. A mask of None removes the input shape again and restores the default. The visible
// outline is a separate shape and stays as it is.
void applyInputShape(WindowRef w) {
  Display* d = display();
  if (!d || !w->xid) return;
  if (w->attributes & kWindowIgnoreClicksAttribute)
    XShapeCombineRectangles(d, w->xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  else
    XShapeCombineMask(d, w->xid, ShapeInput, 0, 0, None, ShapeSet);
}

// Replaces the buffer by a cleared one, so the old picture is lost and the window has to be drawn
// again. Overlays start fully transparent, other windows opaque white. An open context points
// straight into the old buffer, which is why the swap is refused while one exists.
void resizePort(WindowRef w) {
  if (w->context) return; // never under an open context; the next update resizes
  std::vector<uint32_t> fresh(static_cast<size_t>(w->width) * w->height,
                              hasTransparentPort(w) ? 0u : 0xFFFFFFFFu);
  w->pixels.swap(fresh);
}

// The opaque pixel of the front window below an overlay at a screen point (white for none).
uint32_t pixelBelow(WindowRef overlay, int32_t h, int32_t v) {
  // The scan runs from the front, so the first mapped window that covers the point supplies the
  // pixel. Other overlays are passed over, and so are windows whose buffer does not match their
  // size, since the index computed below would not fit them.
  for (WindowRef w : windows()) {
    if (w == overlay || !w->mapped || hasTransparentPort(w) || h < w->left ||
        h >= w->left + w->width || v < w->top || v >= w->top + w->height ||
        w->pixels.size() != static_cast<size_t>(w->width) * w->height)
      continue;
    return w->pixels[static_cast<size_t>(v - w->top) * w->width + (h - w->left)];
  }
  return 0xFFFFFFFFu;
}

// The display has no compositor: the translucent pixels of an overlay (premultiplied) are
// blended over the window below as they are shown; the fully transparent ones are cut away
// by the overlay's shape.
std::vector<uint32_t> composedOverlay(WindowRef w, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom) {
  // The copy keeps the full window size although just the given rectangle is blended, so flushPort
  // can pass it on with the same stride and coordinates as the plain buffer. The window's own
  // pixels stay premultiplied and can be blended afresh next time.
  std::vector<uint32_t> out(w->pixels);
  for (int32_t y = top < 0 ? 0 : top; y < bottom && y < w->height; ++y)
    for (int32_t x = left < 0 ? 0 : left; x < right && x < w->width; ++x) {
      uint32_t& p = out[static_cast<size_t>(y) * w->width + x];
      const uint32_t a = p >> 24;
      if (a == 0 || a == 255) continue;
      const uint32_t below = pixelBelow(w, w->left + x, w->top + y);
      uint32_t composed = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        // Source over background, the background weighted by 255 - a and rounded by the 127. With
        // alpha 128, a source channel of 64 and 255 below: 64 + (255 * 127 + 127) / 255 = 64 + 127
        // = 191. The clamp on the next line catches channels larger than their alpha, which would
        // otherwise spill into the neighbouring channel.
        const uint32_t c =
            ((p >> shift) & 0xFF) + (((below >> shift) & 0xFF) * (255 - a) + 127) / 255;
        composed |= (c > 255 ? 255 : c) << shift;
      }
      p = composed;
    }
  return out;
}

// Copies a rectangle, in window coordinates, from the buffer to the X window. Nothing happens for
// an unmapped window; ShowWindow invalidates the whole window, so its content follows with the
// next update.
void flushPort(WindowRef w, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!display() || !w->xid || !w->mapped) return;
  if (w->pixels.size() != static_cast<size_t>(w->width) * w->height) return;
  if (hasTransparentPort(w)) {
    // The outline follows the current pixels before they are put, so newly opaque parts are
    // already inside the shape when the picture arrives.
    updateOverlayShape(w);
    const std::vector<uint32_t> shown = composedOverlay(w, left, top, right, bottom);
    QxmX11PutPicture(w->xid, shown.data(), w->width, w->height, w->width * 4, left, top, right,
                     bottom);
    return;
  }
  QxmX11PutPicture(w->xid, w->pixels.data(), w->width, w->height, w->width * 4, left, top, right,
                   bottom);
  // The drag code is told in screen coordinates, hence the window's corner added to both ends.
  // Overlays return earlier and are not reported.
  hitoolbox::dragScreenFlushed(w->left + left, w->top + top, w->left + right, w->top + bottom);
}

// Widens the window's single invalid box; nothing is drawn or sent here. After clamping to the
// window an empty rectangle is dropped. Two separate areas join into the box around both: (0, 0,
// 10, 10) and (50, 50, 60, 60) leave (0, 0, 60, 60), so an update may cover more than was asked
// for.
void invalidate(WindowRef w, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  left = clampInt(left, 0, w->width);
  right = clampInt(right, 0, w->width);
  top = clampInt(top, 0, w->height);
  bottom = clampInt(bottom, 0, w->height);
  if (left >= right || top >= bottom) return;
  if (!w->hasInvalid) {
    w->invalidLeft = left;
    w->invalidTop = top;
    w->invalidRight = right;
    w->invalidBottom = bottom;
    w->hasInvalid = true;
    return;
  }
  w->invalidLeft = std::min(w->invalidLeft, left);
  w->invalidTop = std::min(w->invalidTop, top);
  w->invalidRight = std::max(w->invalidRight, right);
  w->invalidBottom = std::max(w->invalidBottom, bottom);
}
namespace {
// The Motif window-manager hints: the functions and decorations a window offers.
struct MotifHints {
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};
// These two bits go into the flags member and say which of the other members count. With a bit
// set, a zero in its member means none of those functions or decorations.
constexpr unsigned long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr unsigned long kMwmFuncResize = 2, kMwmFuncMove = 4, kMwmFuncMinimize = 8,
                        kMwmFuncMaximize = 16, kMwmFuncClose = 32;
constexpr unsigned long kMwmDecorBorder = 2, kMwmDecorResize = 4, kMwmDecorTitle = 8,
                        kMwmDecorMenu = 16, kMwmDecorMinimize = 32, kMwmDecorMaximize = 64;

void setType(Display* d, ::Window xid, const char* type) {
  Atom property = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  Atom value = XInternAtom(d, type, False);
  XChangeProperty(d, xid, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
}

void setMotif(Display* d, ::Window xid, const MotifHints& hints) {
  Atom property = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  // Xlib takes properties of format 32 as an array of C long, even where a long has 64 bits. The
  // words therefore have to be long, in this order; an array of 32-bit integers would be read
  // wrongly.
  long words[5] = {static_cast<long>(hints.flags), static_cast<long>(hints.functions),
                   static_cast<long>(hints.decorations), hints.inputMode,
                   static_cast<long>(hints.status)};
  XChangeProperty(d, xid, property, property, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(words), 5);
}

// Replaces the whole size hint property, including limits set before. With resizable false, the
// minimum and maximum are both the current size, so a later change of size needs a new call;
// SizeWindow makes one.
void setSizeHints(Display* d, ::Window xid, int32_t left, int32_t top, int32_t width,
                  int32_t height, bool resizable) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = PWinGravity | PPosition | USPosition;
  // Static gravity makes the position refer to the content rather than to the frame the window
  // manager adds. left and top are content coordinates throughout, so another gravity would shift
  // the window by the frame's thickness.
  hints->win_gravity = StaticGravity;
  hints->x = left;
  hints->y = top;
  if (!resizable) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
  }
  XSetWMNormalHints(d, xid, hints);
  XFree(hints);
}
} // namespace

// Derives size hints, Motif hints and window type from class and attributes, writing them anew on
// each call, so it can be repeated after a change. Help and overlay windows are left out because
// they bypass the window manager.
void applyWindowManagerHints(WindowRef w) {
  Display* d = display();
  if (!d || !w || !w->xid) return;
  if (w->windowClass == kHelpWindowClass || w->windowClass == kOverlayWindowClass) return;
  const WindowAttributes a = w->attributes;
  const bool resizable = (a & kWindowResizableAttribute) != 0;
  setSizeHints(d, w->xid, w->left, w->top, w->width, w->height, resizable);
  // Both flag bits are set while functions and decorations stay zero, which asks for a bare
  // window. A window of the simple class keeps that; the others add to it below.
  MotifHints hints{kMwmHintsFunctions | kMwmHintsDecorations, 0, 0, 0, 0};
  if (w->windowClass != kSimpleWindowClass) {
    hints.functions = kMwmFuncMove;
    hints.decorations = kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu;
    if (resizable) {
      hints.functions |= kMwmFuncResize;
      hints.decorations |= kMwmDecorResize;
    }
    if (a & kWindowCollapseBoxAttribute) {
      hints.functions |= kMwmFuncMinimize;
      hints.decorations |= kMwmDecorMinimize;
    }
    // Compared with the whole mask instead of tested for non-zero: having part of the zoom bits
    // does not bring the maximize button.
    if ((a & kWindowFullZoomAttribute) == kWindowFullZoomAttribute) {
      hints.functions |= kMwmFuncMaximize;
      hints.decorations |= kMwmDecorMaximize;
    }
    if (a & kWindowCloseBoxAttribute) hints.functions |= kMwmFuncClose;
  }
  setMotif(d, w->xid, hints);
  switch (w->windowClass) {
    case kMovableModalWindowClass: setType(d, w->xid, "_NET_WM_WINDOW_TYPE_DIALOG"); break;
    case kFloatingWindowClass:
    case kUtilityWindowClass: setType(d, w->xid, "_NET_WM_WINDOW_TYPE_UTILITY"); break;
    default: setType(d, w->xid, "_NET_WM_WINDOW_TYPE_NORMAL"); break;
  }
}

namespace {
// The window's answer to a size question (height in v, width in h); false without one.
bool askSize(WindowRef w, UInt32 kind, Point& out) {
  EventRef e = nullptr;
  if (CreateEvent(nullptr, kEventClassWindow, kind, GetCurrentEventTime(), 0, &e) != noErr)
    return false;
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof w, &w);
  bool answered = SendEventToEventTarget(e, GetWindowEventTarget(w)) == noErr &&
                  GetEventParameter(e, kEventParamDimensions, typeQDPoint, nullptr, sizeof out,
                                    nullptr, &out) == noErr;
  // The answer is read before this release, since the parameters belong to the event.
  ReleaseEvent(e);
  return answered && out.h > 0 && out.v > 0;
}
} // namespace

// Asks a resizable window's handlers for its smallest and largest size and passes the answers to
// the window manager. With no answer to either question the hints stay untouched. With a minimum
// alone, the maximum flag is cleared and growth is unlimited.
void applySizeLimits(WindowRef w) {
  Display* d = display();
  if (!d || !w || !w->xid || !(w->attributes & kWindowResizableAttribute)) return;
  Point least{0, 0}, most{0, 0};
  const bool hasLeast = askSize(w, kEventWindowGetMinimumSize, least);
  const bool hasMost = askSize(w, kEventWindowGetMaximumSize, most);
  if (!hasLeast && !hasMost) return;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  // Existing hints are read first so that the position and gravity from setSizeHints survive the
  // write below; just the two limits are exchanged.
  XGetWMNormalHints(d, w->xid, hints, &supplied);
  hints->flags &= ~(PMinSize | PMaxSize);
  if (hasLeast) {
    hints->flags |= PMinSize;
    hints->min_width = least.h;
    hints->min_height = least.v;
  }
  if (hasMost) {
    hints->flags |= PMaxSize;
    hints->max_width = most.h;
    hints->max_height = most.v;
  }
  XSetWMNormalHints(d, w->xid, hints);
  XFree(hints);
}

// Serves a bare X window that has no WindowRef. It gets a fixed size, a title and a border, and
// may be moved, but no close, minimize or maximize function is offered.
void applyDialogHints(::Window xid, int32_t left, int32_t top, int32_t width, int32_t height) {
  Display* d = display();
  if (!d || !xid) return;
  setSizeHints(d, xid, left, top, width, height, false);
  setMotif(d, xid,
           MotifHints{kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove,
                      kMwmDecorBorder | kMwmDecorTitle, 0, 0});
  setType(d, xid, "_NET_WM_WINDOW_TYPE_DIALOG");
}

// Gives the thickness of the window manager's frame on each side. The four results are zero from
// the start and stay so when the window is unmapped, has no frame or a query fails, so callers can
// use them without a status.
void frameExtents(WindowRef w, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  left = top = right = bottom = 0;
  Display* d = display();
  if (!d || !w || !w->xid || !w->mapped) return;
  const ::Window root = DefaultRootWindow(d);
  hitoolbox::XErrorTrap trap(d); // the window manager's frame may go at any time
  // The window manager's own account, when it gives one.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w->xid, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && count == 4) {
    // The property lists left, right, top, bottom, which differs from the parameter order here.
    // Its values arrive as C longs for format 32.
    const long* v = reinterpret_cast<const long*>(data);
    left = static_cast<int32_t>(v[0]);
    right = static_cast<int32_t>(v[1]);
    top = static_cast<int32_t>(v[2]);
    bottom = static_cast<int32_t>(v[3]);
    XFree(data);
    return;
  }
  if (data) XFree(data);
  // Else the reparenting frame: the ancestor just below the root.
  ::Window frame = w->xid;
  // Climbs from the window towards the root; frame ends as the outermost ancestor. When the window
  // itself is a child of the root, nothing was put around it and the extents remain zero.
  for (;;) {
    ::Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, frame, &rootOut, &parent, &children, &n)) return;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  if (frame == w->xid) return;
  ::Window rootOut = 0, child = 0;
  int fx = 0, fy = 0, cx = 0, cy = 0;
  unsigned int fw = 0, fh = 0, border = 0, depth = 0;
  if (!XGetGeometry(d, frame, &rootOut, &fx, &fy, &fw, &fh, &border, &depth)) return;
  if (!XTranslateCoordinates(d, w->xid, root, 0, 0, &cx, &cy, &child)) return;
  // The extents are the gaps between the frame's outer edges and the content. For a borderless
  // frame at (100, 100) of 410 by 330 with 400 by 300 of content at (105, 125): left 5, top 25,
  // right 510 - 505 = 5, bottom 430 - 425 = 5. A border counts twice because the reported width
  // excludes it on both sides.
  left = cx - fx;
  top = cy - fy;
  right = fx + static_cast<int32_t>(fw + 2 * border) - (cx + w->width);
  bottom = fy + static_cast<int32_t>(fh + 2 * border) - (cy + w->height);
}
} // namespace hitoolbox

using namespace hitoolbox;

void* QxmHIToolboxDisplay() { return display(); }
unsigned long QxmWindowXID(WindowRef window) { return window ? window->xid : 0; }

// Makes the X window unmapped and puts it at the end of the list; ShowWindow gives it its place in
// front. An unknown class is refused before anything is allocated, and without a display the
// result is memFullErr.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes,
                         const Rect* contentBounds, WindowRef* outWindow) {
  if (!outWindow) return paramErr;
  *outWindow = nullptr;
  if (!contentBounds) return paramErr;
  switch (windowClass) {
    case kMovableModalWindowClass:
    case kFloatingWindowClass:
    case kDocumentWindowClass:
    case kUtilityWindowClass:
    case kHelpWindowClass:
    case kOverlayWindowClass:
    case kSimpleWindowClass: break;
    default: return errUnknownWindowClass;
  }
  Display* d = display();
  if (!d) return memFullErr;
  auto* w = new OpaqueWindowPtr;
  w->windowClass = windowClass;
  w->attributes = attributes;
  w->left = contentBounds->left;
  w->top = contentBounds->top;
  // X refuses windows of zero width or height, so an empty or inverted rectangle becomes one pixel
  // in that direction.
  w->width = std::max(1, contentBounds->right - contentBounds->left);
  w->height = std::max(1, contentBounds->bottom - contentBounds->top);
  w->target.window = w;
  // Floating windows stay in front of the document windows, and modal windows in front of
  // both (a prompt that a panel opens is not hidden behind the panel).
  w->level = windowClass == kFloatingWindowClass       ? kFloatingWindowLevel
             : windowClass == kMovableModalWindowClass ? kModalWindowLevel
                                                       : kDocumentWindowLevel;
  w->topmost = w->level >= kFloatingWindowLevel;
  XSetWindowAttributes xa;
  // Without a background the server does not paint exposed areas by itself, which avoids a flash
  // before the buffer is put there.
  xa.background_pixmap = None;
  xa.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                  KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask |
                  EnterWindowMask | LeaveWindowMask | PropertyChangeMask;
  // Help tags and overlays are not placed by a window manager.
  xa.override_redirect = windowClass == kHelpWindowClass || windowClass == kOverlayWindowClass;
  w->xid = XCreateWindow(d, DefaultRootWindow(d), w->left, w->top, static_cast<unsigned>(w->width),
                         static_cast<unsigned>(w->height), 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWBackPixmap | CWEventMask | CWOverrideRedirect, &xa);
  // Taking part in this protocol makes the window manager send a message when the close button is
  // used, instead of cutting the client's connection.
  Atom deleteAtom = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w->xid, &deleteAtom, 1);
  if (attributes & kWindowNoActivatesAttribute) {
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(d, w->xid, &hints);
  }
  // The buffer has to exist before the overlay's outline is computed from it, since
  // updateOverlayShape gives up on a size mismatch. A new overlay is fully transparent and so
  // begins with an empty outline.
  resizePort(w);
  if (hasTransparentPort(w)) updateOverlayShape(w);
  applyInputShape(w);
  applyWindowManagerHints(w);
  windows().push_back(w);
  *outWindow = w;
  return noErr;
}

namespace {
// Runs when the last reference goes. The window leaves the list first so that lookups no longer
// find it, then controls, drag handlers and event state let go of it, and the memory is freed
// last.
void destroyWindow(WindowRef w) {
  auto& list = windows();
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  hitoolbox::forgetControls(w);
  hitoolbox::forgetDragHandlers(w);
  hitoolbox::forgetEventWindow(w);
  for (auto& h : w->target.handlers) delete h.ref;
  // The context draws into the window's pixel buffer, so it has to go before the delete below
  // frees that buffer.
  if (w->context) CGContextRelease(w->context);
  if (Display* d = display()) {
    XDestroyWindow(d, w->xid);
    XFlush(d);
  }
  delete w;
}
} // namespace

void DisposeWindow(WindowRef window) { ReleaseWindow(window); }

OSStatus ReleaseWindow(WindowRef window) {
  if (!window) return paramErr;
  // The window may be gone after this line, so a caller without a reference of its own must not
  // use the pointer again.
  if (--window->references == 0) destroyWindow(window);
  return noErr;
}

OSStatus RetainWindow(WindowRef window) {
  if (!window) return paramErr;
  ++window->references;
  return noErr;
}

WindowClass GetWindowClassOf(WindowRef window) { return window ? window->windowClass : 0; }

OSStatus SetWindowModified(WindowRef window, Boolean modified) {
  if (!window) return paramErr;
  window->modified = modified != 0;
  return noErr;
}

Boolean IsWindowModified(WindowRef window) { return window && window->modified; }

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* out) {
  if (!window || !out) return paramErr;
  *out = window->attributes;
  return noErr;
}

OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setThese,
                                WindowAttributes clearThese) {
  if (!window) return paramErr;
  // Clearing is applied after setting, so a bit named in both arguments ends up cleared.
  window->attributes = (window->attributes | setThese) & ~clearThese;
  applyWindowManagerHints(window);
  if ((setThese | clearThese) & kWindowIgnoreClicksAttribute) {
    applyInputShape(window);
    if (Display* d = display()) XFlush(d);
  }
  return noErr;
}

namespace {
// Topmost windows stay in front of the others, those of higher levels in front of lower
// ones: a window comes to the front of its band.
void moveToFront(WindowRef w) {
  auto& list = windows();
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  // Tells which windows w has to stay behind. An ordinary window stops behind the topmost ones, a
  // topmost one behind those of a higher level. With a modal and a floating window at the head of
  // the list, another floating window goes between them, ahead of the one of equal level.
  auto above = [w](WindowRef other) {
    return other->topmost && (!w->topmost || other->level > w->level);
  };
  auto at = list.begin();
  while (at != list.end() && above(*at)) ++at;
  list.insert(at, w);
}

// After a raise: the topmost windows go above it again, in their order.
void raiseTopmost(Display* d) {
  const auto& list = windows();
  // Walks from back to front, because the window raised last ends highest. For a list of A, B,
  // document with A and B topmost, B is raised first and then A.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->topmost && (*it)->mapped) XRaiseWindow(d, (*it)->xid);
}
} // namespace

void QxmSetWindowTopmost(WindowRef window, bool topmost) {
  Display* d = display();
  if (!window || !d) return;
  window->topmost = topmost;
  moveToFront(window);
  if (topmost && window->mapped) XRaiseWindow(d, window->xid);
  raiseTopmost(d);
  XFlush(d);
}

// Marks the window visible, places it in the list and the X stack, then maps and invalidates it. A
// collapsed window gets its place and its visible flag but stays unmapped until it is expanded.
// Showing a visible window again does nothing.
void ShowWindow(WindowRef window) {
  Display* d = display();
  if (!window || !d || window->visible) return;
  window->visible = true;
  // In a group that layers together the window comes in front of its group's front-most
  // shown window, not in front of every window.
  WindowRef groupFront = nullptr;
  const std::vector<WindowRef> together = layeringTogether(window);
  for (WindowRef w : windows())
    if (w != window && w->mapped &&
        std::find(together.begin(), together.end(), w) != together.end()) {
      groupFront = w;
      break;
    }
  if (groupFront) {
    auto& list = windows();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
    // The position is looked up after the erase, which may have shifted the entries. Inserting
    // before groupFront matches the Above request sent to the server below.
    list.insert(std::find(list.begin(), list.end(), groupFront), window);
  } else {
    moveToFront(window);
  }
  // The window manager hears the size limits before the window is mapped.
  applySizeLimits(window);
  if (!window->collapsed) {
    if (groupFront) {
      XWindowChanges c;
      c.sibling = groupFront->xid;
      c.stack_mode = Above;
      XConfigureWindow(d, window->xid, CWSibling | CWStackMode, &c);
      // A plain map, because XMapRaised would lift the window out of the place just given to it
      // beside its group.
      XMapWindow(d, window->xid);
    } else {
      XMapRaised(d, window->xid);
    }
    window->mapped = true;
    // The topmost windows, this one among them, take their order again.
    raiseTopmost(d);
    // Without a window manager the window lands where it was asked to be.
    window->configureSerial = NextRequest(d);
    XMoveWindow(d, window->xid, window->left, window->top);
    invalidate(window, 0, 0, window->width, window->height);
  }
  XFlush(d);
}

// The list position, the pixels and the collapsed flag are kept, so the window can be shown again
// without being rebuilt.
void HideWindow(WindowRef window) {
  Display* d = display();
  if (!window || !d || !window->visible) return;
  window->visible = false;
  window->mapped = false;
  XUnmapWindow(d, window->xid);
  XFlush(d);
}

bool IsWindowVisible(WindowRef window) { return window && window->visible; }

OSStatus TransitionWindow(WindowRef window, WindowTransitionEffect effect,
                          WindowTransitionAction action, const Rect*) {
  if (!window) return paramErr;
  if (action != kWindowShowTransitionAction && action != kWindowHideTransitionAction)
    return paramErr;
  const bool showing = action == kWindowShowTransitionAction;
  Display* d = display();
  // Without a fade to show, or when the window is already in the wanted state, the plain calls do
  // the work. They ignore a repeated show or hide.
  if (effect != kWindowFadeTransitionEffect || !d || window->visible == showing) {
    if (showing)
      ShowWindow(window);
    else
      HideWindow(window);
    return noErr;
  }
  // The steps of the fade; the window ends at the opacity it had.
  constexpr int kSteps = 6;
  const float own = window->alpha;
  if (showing) {
    // Opacity goes to zero before mapping, otherwise the window would appear at full strength for
    // a moment.
    SetWindowAlpha(window, 0);
    ShowWindow(window);
  }
  for (int i = 1; i < kSteps; ++i) {
    const float part = static_cast<float>(i) / kSteps;
    // Five intermediate steps at sixths of the window's own opacity: for 0.6, the third step is
    // 0.3 in both directions. The thread sleeps 15 ms after each, so the call blocks for at least
    // 75 ms.
    SetWindowAlpha(window, own * (showing ? part : 1 - part));
    XSync(d, False);
    usleep(15000);
  }
  if (!showing) HideWindow(window);
  // Finishes a show at full strength. After a hide it puts the stored opacity back, so the next
  // ShowWindow does not bring up a nearly transparent window.
  SetWindowAlpha(window, own);
  return noErr;
}

void SelectWindow(WindowRef window) {
  if (!window) return;
  BringToFront(window);
  if (window->attributes & kWindowNoActivatesAttribute) return;
  // X reports an error when focus is given to a window that cannot be seen, hence the check for
  // mapped.
  if (Display* d = display(); d && window->mapped) {
    XSetInputFocus(d, window->xid, RevertToParent, CurrentTime);
    XFlush(d);
  }
}

// Raises the window together with the members of its layering group that were in front of it,
// which keep their order. For the list A, X, B, W with A, B and W in one group, W moves first,
// then B, then A, giving A, B, W, X.
void BringToFront(WindowRef window) {
  Display* d = display();
  if (!window || !d) return;
  // The group's windows in front of it, front-most first.
  std::vector<WindowRef> ahead;
  const std::vector<WindowRef> together = layeringTogether(window);
  for (WindowRef w : windows()) {
    if (w == window) break;
    if (std::find(together.begin(), together.end(), w) != together.end()) ahead.push_back(w);
  }
  moveToFront(window);
  XRaiseWindow(d, window->xid);
  for (auto it = ahead.rbegin(); it != ahead.rend(); ++it) {
    moveToFront(*it);
    if ((*it)->mapped) XRaiseWindow(d, (*it)->xid);
  }
  raiseTopmost(d);
  XFlush(d);
}

void SendBehind(WindowRef window, WindowRef behindWindow) {
  Display* d = display();
  if (!window || !d) return;
  auto& list = windows();
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
  // The search comes after the erase because erasing invalidates iterators. Insertion happens
  // behind the found entry; a null behindWindow means the very back, matched by XLowerWindow.
  auto at = behindWindow ? std::find(list.begin(), list.end(), behindWindow) : list.end();
  if (at != list.end()) ++at;
  list.insert(at, window);
  if (!behindWindow)
    XLowerWindow(d, window->xid);
  else {
    XWindowChanges c;
    c.sibling = behindWindow->xid;
    c.stack_mode = Below;
    XConfigureWindow(d, window->xid, CWSibling | CWStackMode, &c);
  }
  XFlush(d);
}

// Visible is not the same as mapped: a collapsed window still counts as visible and can be the
// answer.
WindowRef FrontWindow() {
  for (WindowRef w : windows())
    if (w->visible) return w;
  return nullptr;
}

void HiliteWindow(WindowRef window, bool hilite) {
  if (window) window->hilited = hilite;
}
bool IsWindowHilited(WindowRef window) { return window && window->hilited; }

namespace {
void sendWindowEvent(WindowRef window, UInt32 kind) {
  EventRef e = nullptr;
  if (CreateEvent(nullptr, kEventClassWindow, kind, GetCurrentEventTime(), 0, &e) != noErr) return;
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof window, &window);
  SendEventToEventTarget(e, GetWindowEventTarget(window));
  ReleaseEvent(e);
}

OSStatus setCollapsed(WindowRef window, bool collapse);
} // namespace

OSStatus CollapseWindow(WindowRef window, bool collapse) {
  Display* d = display();
  if (!window || !d) return paramErr;
  if (window->collapsed == collapse) return noErr;
  // Handlers run during the events below and may release the window. This extra reference keeps it
  // alive until the function is done with it.
  RetainWindow(window);
  if (collapse) sendWindowEvent(window, kEventWindowCollapsing);
  const OSStatus s = setCollapsed(window, collapse);
  if (!collapse) sendWindowEvent(window, kEventWindowExpanded);
  ReleaseWindow(window);
  return s;
}

namespace {
OSStatus setCollapsed(WindowRef window, bool collapse) {
  Display* d = display();
  window->collapsed = collapse;
  // For a hidden window just the flag changes; ShowWindow reads it later and decides whether to
  // map.
  if (!window->visible) return noErr;
  if (collapse) {
    XUnmapWindow(d, window->xid);
    window->mapped = false;
  } else {
    XMapRaised(d, window->xid);
    window->mapped = true;
    invalidate(window, 0, 0, window->width, window->height);
  }
  XFlush(d);
  return noErr;
}
} // namespace

bool IsWindowCollapsed(WindowRef window) { return window && window->collapsed; }

void MoveWindow(WindowRef window, short h, short v, bool front) {
  Display* d = display();
  if (!window || !d) return;
  // The distance is taken before left and top are overwritten. A companion at 50 goes to 80 when
  // this window moves from 100 to 130, so the group keeps its arrangement.
  const int32_t dh = h - window->left, dv = v - window->top;
  if (dh || dv)
    for (WindowRef other : movingTogether(window)) {
      other->left += dh;
      other->top += dv;
      other->configureSerial = NextRequest(d);
      XMoveWindow(d, other->xid, other->left, other->top);
    }
  window->left = h;
  window->top = v;
  // Holds the serial number of the move request on the next line. No other X request may come
  // between the two, or the number would belong to that one.
  window->configureSerial = NextRequest(d);
  XMoveWindow(d, window->xid, h, v);
  if (front) BringToFront(window);
  XFlush(d);
}

// A size that is unchanged or not positive is ignored. Otherwise the buffer is replaced and its
// content lost, so a caller passing update as false has to see to the redraw. With a context open,
// the buffer keeps its old size until a later BeginUpdate, and flushPort skips the window
// meanwhile.
void SizeWindow(WindowRef window, short width, short height, bool update) {
  Display* d = display();
  if (!window || !d || width <= 0 || height <= 0) return;
  if (window->width == width && window->height == height) return;
  window->width = width;
  window->height = height;
  resizePort(window);
  // A fixed size moves with the window's size.
  if (!(window->attributes & kWindowResizableAttribute)) applyWindowManagerHints(window);
  window->configureSerial = NextRequest(d);
  XResizeWindow(d, window->xid, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (update) invalidate(window, 0, 0, width, height);
  XFlush(d);
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode region, Rect* out) {
  if (!window || !out) return paramErr;
  if (region != kWindowContentRgn && region != kWindowStructureRgn) return paramErr;
  // The structure is the content with the window manager's frame around it.
  int32_t l = 0, t = 0, r = 0, b = 0;
  if (region == kWindowStructureRgn) frameExtents(window, l, t, r, b);
  // The frame is added outwards: content at (100, 100) of 400 by 300 with extents 5, 25, 5, 5
  // gives left 95, top 75, right 505, bottom 405.
  out->left = static_cast<short>(window->left - l);
  out->top = static_cast<short>(window->top - t);
  out->right = static_cast<short>(window->left + window->width + r);
  out->bottom = static_cast<short>(window->top + window->height + b);
  return noErr;
}

OSStatus SetWindowBounds(WindowRef window, WindowRegionCode region, const Rect* bounds) {
  if (!window || !bounds) return paramErr;
  if (region != kWindowContentRgn && region != kWindowStructureRgn) return paramErr;
  int32_t l = 0, t = 0, r = 0, b = 0;
  if (region == kWindowStructureRgn) frameExtents(window, l, t, r, b);
  // The reverse of GetWindowBounds: a structure from (95, 75) to (505, 405) with extents 5, 25, 5,
  // 5 leaves 410 - 10 = 400 by 330 - 30 = 300, placed at (100, 100). A rectangle too small to hold
  // the frame is refused before the window is touched.
  const int32_t width = bounds->right - bounds->left - l - r,
                height = bounds->bottom - bounds->top - t - b;
  if (width <= 0 || height <= 0) return paramErr;
  MoveWindow(window, static_cast<short>(bounds->left + l), static_cast<short>(bounds->top + t),
             false);
  SizeWindow(window, static_cast<short>(width), static_cast<short>(height), true);
  return noErr;
}

Rect* GetWindowPortBounds(WindowRef window, Rect* out) {
  if (!out) return out;
  *out = Rect{0, 0, 0, 0};
  if (!window) return out;
  out->right = static_cast<short>(window->width);
  out->bottom = static_cast<short>(window->height);
  return out;
}

OSStatus SetWindowStandardState(WindowRef window, const Rect* state) {
  if (!window || !state) return paramErr;
  window->standardState = *state;
  return noErr;
}

OSStatus GetWindowStandardState(WindowRef window, Rect* out) {
  if (!window || !out) return paramErr;
  *out = window->standardState;
  return noErr;
}

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title) {
  if (!window) return paramErr;
  window->title.clear();
  if (title) {
    const CFIndex length = CFStringGetLength(title);
    // One UTF-16 unit needs at most three bytes in UTF-8, so four per unit and the terminator are
    // enough for a title of this length.
    std::vector<char> buffer(static_cast<size_t>(length) * 4 + 1, 0);
    if (CFStringGetCString(title, buffer.data(), static_cast<CFIndex>(buffer.size()),
                           kCFStringEncodingUTF8))
      window->title = buffer.data();
  }
  if (Display* d = display()) {
    XStoreName(d, window->xid, window->title.c_str());
    XFlush(d);
  }
  return noErr;
}

OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* out) {
  if (!window || !out) return paramErr;
  *out = CFStringCreateWithCString(nullptr, window->title.c_str(), kCFStringEncodingUTF8);
  return noErr;
}

void SetWRefCon(WindowRef window, SRefCon data) {
  if (window) window->refCon = data;
}
SRefCon GetWRefCon(WindowRef window) { return window ? window->refCon : 0; }

OSStatus SetWindowAlpha(WindowRef window, float alpha) {
  if (!window) return paramErr;
  // Out-of-range values are clamped rather than refused, and the clamped number is what
  // GetWindowAlpha returns: 1.5 is stored as 1.
  window->alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
  if (Display* d = display()) {
    // Compositing managers read this property; the plain server ignores it.
    Atom opacity = XInternAtom(d, "_NET_WM_WINDOW_OPACITY", False);
    unsigned long value = static_cast<unsigned long>(window->alpha * 0xFFFFFFFFu);
    XChangeProperty(d, window->xid, opacity, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    XFlush(d);
  }
  return noErr;
}

OSStatus GetWindowAlpha(WindowRef window, float* out) {
  if (!window || !out) return paramErr;
  *out = window->alpha;
  return noErr;
}

OSStatus SetWindowModality(WindowRef window, WindowModality, WindowRef) {
  return window ? noErr : paramErr;
}

OSStatus InvalWindowRect(WindowRef window, const Rect* bounds) {
  if (!window || !bounds) return paramErr;
  invalidate(window, bounds->left, bounds->top, bounds->right, bounds->bottom);
  return noErr;
}

// A rectangle covering part of the box changes nothing: with 0 to 100 invalid, validating 0 to 60
// leaves 0 to 100. The later update then draws more than needed, but no invalid area is lost.
OSStatus ValidWindowRect(WindowRef window, const Rect* bounds) {
  if (!window || !bounds) return paramErr;
  // The region is a bounding box: validating a rectangle that covers it empties it.
  if (window->hasInvalid && bounds->left <= window->invalidLeft &&
      bounds->top <= window->invalidTop && bounds->right >= window->invalidRight &&
      bounds->bottom >= window->invalidBottom)
    window->hasInvalid = false;
  return noErr;
}

bool GetWindowInvalidBounds(WindowRef window, Rect* out) {
  if (!window || !window->hasInvalid) return false;
  if (out)
    *out =
        Rect{static_cast<short>(window->invalidTop), static_cast<short>(window->invalidLeft),
             static_cast<short>(window->invalidBottom), static_cast<short>(window->invalidRight)};
  return true;
}

// Hands the invalid box over to the update and empties it. Areas invalidated while the update is
// being drawn therefore start a new box for the next one. A resize put off because of an open
// context is caught up with here.
void BeginUpdate(WindowRef window) {
  if (!window) return;
  if (window->pixels.size() != static_cast<size_t>(window->width) * window->height)
    resizePort(window);
  window->inUpdate = true;
  if (window->hasInvalid) {
    window->updateLeft = window->invalidLeft;
    window->updateTop = window->invalidTop;
    window->updateRight = window->invalidRight;
    window->updateBottom = window->invalidBottom;
  } else {
    window->updateLeft = window->updateTop = window->updateRight = window->updateBottom = 0;
  }
  window->hasInvalid = false;
}

void EndUpdate(WindowRef window) {
  if (!window || !window->inUpdate) return;
  window->inUpdate = false;
  // The controls draw before the flush, so the buffer reaches the screen with them in it. The
  // update box is left in place because the flush still needs it.
  hitoolbox::drawControls(window);
  flushPort(window, window->updateLeft, window->updateTop, window->updateRight,
            window->updateBottom);
}

// out is filled even when the update box is empty; the result says whether there is anything to
// draw.
bool GetWindowUpdateBounds(WindowRef window, Rect* out) {
  if (!window || !window->inUpdate) return false;
  if (out)
    *out = Rect{static_cast<short>(window->updateTop), static_cast<short>(window->updateLeft),
                static_cast<short>(window->updateBottom), static_cast<short>(window->updateRight)};
  return window->updateLeft < window->updateRight && window->updateTop < window->updateBottom;
}

// Port and window are the same object here, so no conversion takes place and a port lives exactly
// as long as its window.
CGrafPtr GetWindowPort(WindowRef window) { return window; }

// Gives direct access to the pixels, four bytes each, rows without padding. Pending context
// drawing is flushed first so that it shows in them. The handle points into the window, and the
// base address goes stale as soon as resizePort replaces the buffer; fetch it again after a change
// of size.
PixMapHandle GetPortPixMap(CGrafPtr port) {
  if (!port) return nullptr;
  if (port->pixels.size() != static_cast<size_t>(port->width) * port->height) resizePort(port);
  if (port->context) CGContextFlush(port->context);
  port->pixMap.baseAddr = reinterpret_cast<char*>(port->pixels.data());
  port->pixMap.rowBytes = port->width * 4;
  port->pixMapPtr = &port->pixMap;
  return &port->pixMapPtr;
}
WindowRef GetWindowFromPort(CGrafPtr port) { return port; }

OSStatus SetThemeWindowBackground(WindowRef window, ThemeBrush brush, Boolean) {
  if (!window) return paramErr;
  window->themeBrush = brush;
  return noErr;
}

OSStatus SetWindowProxyFSSpec(WindowRef window, const FSSpec* file) {
  if (!window || !file) return paramErr;
  // The path may fill its array without a terminator, so the length is bounded by the array's
  // size.
  window->proxy.assign(file->path, strnlen(file->path, sizeof file->path));
  return noErr;
}

OSStatus GetWindowProxyFSSpec(WindowRef window, FSSpec* outFile) {
  if (!window || !outFile) return paramErr;
  // A stored path as long as the array leaves no room for the terminator copied below, so it is
  // answered like a missing proxy instead of being cut.
  if (window->proxy.empty() || window->proxy.size() >= sizeof outFile->path)
    return errWindowDoesNotHaveProxy;
  std::memcpy(outFile->path, window->proxy.c_str(), window->proxy.size() + 1);
  return noErr;
}

OSStatus RemoveWindowProxy(WindowRef window) {
  if (!window) return paramErr;
  window->proxy.clear();
  return noErr;
}

Point* QDGlobalToLocalPoint(CGrafPtr port, Point* point) {
  if (port && point) {
    // Subtracts the content's corner on the screen: with the port at left 100, a global 130
    // becomes 30. Points outside the window are allowed and give negative or large values.
    point->h = static_cast<short>(point->h - port->left);
    point->v = static_cast<short>(point->v - port->top);
  }
  return point;
}

// Opens a bitmap context directly over the port's buffer, without a copy. While it is open
// resizePort leaves the buffer alone, so QDEndCGContext must follow for a pending resize to take
// effect.
OSStatus QDBeginCGContext(CGrafPtr port, CGContextRef* out) {
  if (!port || !out) return paramErr;
  *out = nullptr;
  if (port->context) return paramErr; // one context at a time
  if (port->pixels.size() != static_cast<size_t>(port->width) * port->height) resizePort(port);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  port->context = CGBitmapContextCreate(
      port->pixels.data(), static_cast<size_t>(port->width), static_cast<size_t>(port->height), 8,
      static_cast<size_t>(port->width) * 4, space,
      (hasTransparentPort(port) ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst) |
          kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (!port->context) return memFullErr;
  *out = port->context;
  return noErr;
}

OSStatus QDEndCGContext(CGrafPtr port, CGContextRef* context) {
  if (!port || !context || *context != port->context) return paramErr;
  CGContextFlush(port->context);
  CGContextRelease(port->context);
  // Clearing the field allows the next QDBeginCGContext and lets resizePort work again.
  port->context = nullptr;
  *context = nullptr;
  // Drawing outside an update reaches the screen when its context ends (an update shows
  // what it drew at its own end).
  if (!port->inUpdate) flushPort(port, 0, 0, port->width, port->height);
  return noErr;
}

void QDFlushPortBuffer(CGrafPtr port, const Rect* area) {
  if (!port) return;
  if (area)
    flushPort(port, area->left, area->top, area->right, area->bottom);
  else
    flushPort(port, 0, 0, port->width, port->height);
}

WindowRef FindWindowAtPoint(Point global) {
  for (WindowRef w : windows()) {
    // Edges are half open: with left 100 and width 50 the window covers 100 to 149. Windows that
    // ignore clicks are passed over, so the search goes on to those behind them, as the server
    // does through the empty input shape.
    if (!w->mapped || (w->attributes & kWindowIgnoreClicksAttribute) || global.h < w->left ||
        global.h >= w->left + w->width || global.v < w->top || global.v >= w->top + w->height)
      continue;
    if (!w->shaped) return w;
    // A shaped window takes the point only inside its outline.
    const int32_t h = global.h - w->left, v = global.v - w->top;
    for (const Rect& r : w->shape)
      if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) return w;
  }
  return nullptr;
}

namespace {
// An empty list means that no arrangement has been set, and the X screen is then reported as the
// one display.
std::vector<CGRect>& shimDisplays() {
  static std::vector<CGRect> list;
  return list;
}
bool gFailDisplayList = false;
} // namespace

void CGShimSetDisplays(const CGRect* bounds, uint32_t count) {
  // A null pointer clears the list whatever the count, which brings back the real screen.
  shimDisplays().assign(bounds, bounds ? bounds + count : bounds);
}

void CGShimFailDisplayList(bool fail) { gFailDisplayList = fail; }

CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID* displays, uint32_t* count) {
  if (!count || gFailDisplayList) return kCGErrorIllegalArgument;
  const std::vector<CGRect>& list = shimDisplays();
  const uint32_t n = list.empty() ? 1u : static_cast<uint32_t>(list.size());
  if (!displays) {
    *count = n;
    return kCGErrorSuccess;
  }
  *count = std::min(n, maxDisplays);
  for (uint32_t i = 0; i < *count; ++i) displays[i] = CGMainDisplayID() + i;
  return kCGErrorSuccess;
}

CGRect CGDisplayBounds(CGDirectDisplayID id) {
  const std::vector<CGRect>& list = shimDisplays();
  // The subtraction is unsigned, so an id below the main one turns into a very large index and
  // ends in the empty rectangle like other unknown ids.
  const uint32_t i = id - CGMainDisplayID();
  if (!list.empty()) return i < list.size() ? list[i] : CGRect{};
  if (i != 0 || !display()) return CGRect{};
  return CGRectMake(0, 0, gScreenWidth, gScreenHeight);
}

OSStatus GetScreenBounds(Rect* out) {
  if (!out) return paramErr;
  // The call also opens the connection if needed, which fills in the size used on the next line.
  if (!display()) return memFullErr;
  *out = Rect{0, 0, static_cast<short>(gScreenHeight), static_cast<short>(gScreenWidth)};
  return noErr;
}
