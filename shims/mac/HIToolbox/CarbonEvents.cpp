// Events of the HIToolbox stand-in: X events turned into Carbon events, handlers on
// targets, the event queue and the event-loop timers.
#include "HIInternal.h"
#include "HIToolbox/Controls.h"
#include "CoreServices/LaunchServices.h"
#include "X11Connection/KeySymbols.h"
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <poll.h>
#include <time.h>

struct OpaqueEventRef {
  UInt32 eventClass;
  UInt32 kind;
  EventTime when;
  int32_t references = 1;
  struct Param {
    EventParamType type;
    std::vector<uint8_t> bytes;
  };
  std::map<EventParamName, Param> params;
};

struct OpaqueEventLoopTimerRef {
  EventLoopTimerUPP proc;
  void* userData;
  EventTimerInterval interval;
  EventTime next;
  bool removed = false;
};

struct OpaqueEventHandlerCallRef {
  OpaqueEventTargetRef* target;
  OpaqueEventHandlerRef* handler; // the handler that runs
  size_t index;                   // its place in the target's list when it was called
  bool passedOn = false;          // it called the rest of the chain itself
};

namespace {
using namespace hitoolbox;

OpaqueEventTargetRef gApplicationTarget;
OpaqueEventTargetRef gDispatcherTarget;
// The queue holds a reference to each of its events; those never taken are released with it
// when the process ends.
struct EventQueue : std::deque<EventRef> {
  ~EventQueue() {
    for (EventRef e : *this) ReleaseEvent(e);
  }
};
EventQueue gQueue;
std::deque<XEvent> gDeferred;
std::vector<OpaqueEventLoopTimerRef*> gTimers;
UInt32 gModifiers = 0;
UInt32 gButtons = 0;
Point gMouse{0, 0};
WindowRef gPressedWindow = nullptr; // the window that holds the pressed button
WindowRef gKeyWindow = nullptr;
EventTime gLastClickTime = -1;
Point gLastClick{0, 0};
UInt32 gClickCount = 0;
int gLoopToken = 0;
// Timer callbacks running (a callback may run a nested loop that fires timers too).
int gFiring = 0;

EventTime now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool matches(const std::vector<EventTypeSpec>& types, EventRef e) {
  for (const EventTypeSpec& t : types)
    if (t.eventClass == e->eventClass && t.eventKind == e->kind) return true;
  return false;
}

// Where the handlers below a handler start: its place now (handlers installed or removed
// while it ran moved it), else the place it had.
size_t placeBelow(const OpaqueEventTargetRef* target, const OpaqueEventHandlerRef* handler,
                  size_t index) {
  for (size_t i = 0; i < target->handlers.size(); ++i)
    if (target->handlers[i].ref == handler) return i;
  return std::min(index, target->handlers.size());
}

// The outcome of a target's handlers: a status, and whether the chain ends there (a handler
// answered, passed the event on itself, or the target went while its handler ran).
struct HandlerOutcome {
  OSStatus status = eventNotHandledErr;
  bool done = false;
};

// Runs the handlers of a target below index `below` that asked for the event, last installed
// first, until one answers something else than eventNotHandledErr.
HandlerOutcome runHandlers(OpaqueEventTargetRef* target, EventRef event, size_t below) {
  ControlRef control = target->control;
  size_t i = std::min(below, target->handlers.size());
  while (i > 0) {
    --i;
    const OpaqueEventTargetRef::Handler h = target->handlers[i];
    if (!matches(h.types, event)) continue;
    OpaqueEventHandlerCallRef call{target, h.ref, i};
    const OSStatus s = h.proc(&call, event, h.userData);
    if (s != eventNotHandledErr || call.passedOn) return {s, true};
    // A control disposed by its own handler takes its target with it.
    if (control && !controlExists(control)) return {s, true};
    i = placeBelow(target, h.ref, i);
  }
  return {};
}

// The standard handling of a window event nobody took.
OSStatus standardWindowHandling(WindowRef w, EventRef event) {
  if (event->eventClass == kEventClassWindow && event->kind == kEventWindowUpdate) {
    BeginUpdate(w);
    EndUpdate(w);
    return noErr;
  }
  if (event->eventClass == kEventClassWindow && event->kind == kEventWindowClose) {
    DisposeWindow(w);
    return noErr;
  }
  if (event->eventClass == kEventClassKeyboard) return controlKeyEvent(w, event);
  if (event->eventClass == kEventClassMouse && event->kind == kEventMouseWheelMoved)
    return controlWheelEvent(w, event);
  return eventNotHandledErr;
}

OSStatus standardDispatch(EventRef event);

// The target an event goes on to when a target left it: a view's superview (the root
// view's: its window), a window's or a menu's: the application; none after the application
// and the dispatcher.
OpaqueEventTargetRef* parentTarget(OpaqueEventTargetRef* target) {
  if (target == &gApplicationTarget || target == &gDispatcherTarget) return nullptr;
  if (ControlRef c = target->control) {
    if (!controlExists(c)) return nullptr;
    if (HIViewRef super = HIViewGetSuperview(c)) return GetControlEventTarget(super);
    WindowRef owner = GetControlOwner(c);
    return owner ? GetWindowEventTarget(owner) : nullptr;
  }
  return &gApplicationTarget;
}

// Sends an event along the chain from a target's handlers below index `below`: the rest of
// that target's handlers, its standard handling, then each parent target in turn.
OSStatus dispatchFrom(OpaqueEventTargetRef* target, EventRef event, size_t below) {
  while (target) {
    // Keep the window alive while its handlers run.
    WindowRef w = target->window;
    ControlRef control = target->control;
    if (w) RetainWindow(w);
    HandlerOutcome outcome = runHandlers(target, event, below);
    if (!outcome.done) {
      if (target == &gDispatcherTarget)
        outcome.status = standardDispatch(event);
      else if (w)
        outcome.status = standardWindowHandling(w, event);
      else if (control)
        outcome.status = standardControlHandling(control, event);
      // The dispatcher's standard handling sends the event on to its window and the
      // application itself.
      outcome.done = outcome.status != eventNotHandledErr || target == &gDispatcherTarget ||
                     (control && !controlExists(control));
    }
    OpaqueEventTargetRef* next = outcome.done ? nullptr : parentTarget(target);
    if (w) ReleaseWindow(w);
    if (outcome.done) return outcome.status;
    target = next;
    below = target ? target->handlers.size() : 0;
  }
  return eventNotHandledErr;
}

OSStatus sendToTarget(OpaqueEventTargetRef* target, EventRef event) {
  return dispatchFrom(target, event, target->handlers.size());
}

template <class T>
void setParam(EventRef e, EventParamName name, EventParamType type, const T& value) {
  SetEventParameter(e, name, type, sizeof(T), &value);
}

UInt32 modifiersFromState(unsigned state) {
  UInt32 m = 0;
  if (state & ShiftMask) m |= shiftKey;
  if (state & LockMask) m |= alphaLock;
  if (state & ControlMask) m |= controlKey;
  if (state & Mod1Mask) m |= optionKey;
  if (state & Mod4Mask) m |= cmdKey;
  return m;
}

struct KeyEntry {
  KeySym sym;
  UInt32 code;
};
// Mac virtual key codes of the keys of a US keyboard.
const KeyEntry kKeyTable[] = {
    {XK_a, 0x00},
    {XK_s, 0x01},
    {XK_d, 0x02},
    {XK_f, 0x03},
    {XK_h, 0x04},
    {XK_g, 0x05},
    {XK_z, 0x06},
    {XK_x, 0x07},
    {XK_c, 0x08},
    {XK_v, 0x09},
    {XK_b, 0x0B},
    {XK_q, 0x0C},
    {XK_w, 0x0D},
    {XK_e, 0x0E},
    {XK_r, 0x0F},
    {XK_y, 0x10},
    {XK_t, 0x11},
    {XK_1, 0x12},
    {XK_2, 0x13},
    {XK_3, 0x14},
    {XK_4, 0x15},
    {XK_6, 0x16},
    {XK_5, 0x17},
    {XK_equal, 0x18},
    {XK_9, 0x19},
    {XK_7, 0x1A},
    {XK_minus, 0x1B},
    {XK_8, 0x1C},
    {XK_0, 0x1D},
    {XK_bracketright, 0x1E},
    {XK_o, 0x1F},
    {XK_u, 0x20},
    {XK_bracketleft, 0x21},
    {XK_i, 0x22},
    {XK_p, 0x23},
    {XK_Return, 0x24},
    {XK_l, 0x25},
    {XK_j, 0x26},
    {XK_apostrophe, 0x27},
    {XK_k, 0x28},
    {XK_semicolon, 0x29},
    {XK_backslash, 0x2A},
    {XK_comma, 0x2B},
    {XK_slash, 0x2C},
    {XK_n, 0x2D},
    {XK_m, 0x2E},
    {XK_period, 0x2F},
    {XK_Tab, 0x30},
    {XK_space, 0x31},
    {XK_grave, 0x32},
    {XK_BackSpace, 0x33},
    {XK_Escape, 0x35},
    {XK_KP_Enter, 0x4C},
    {XK_F5, 0x60},
    {XK_F6, 0x61},
    {XK_F7, 0x62},
    {XK_F3, 0x63},
    {XK_F8, 0x64},
    {XK_F9, 0x65},
    {XK_F11, 0x67},
    {XK_F10, 0x6D},
    {XK_F12, 0x6F},
    {XK_Help, 0x72},
    {XK_Home, 0x73},
    {XK_Page_Up, 0x74},
    {XK_Delete, 0x75},
    {XK_F4, 0x76},
    {XK_End, 0x77},
    {XK_F2, 0x78},
    {XK_Page_Down, 0x79},
    {XK_F1, 0x7A},
    {XK_Left, 0x7B},
    {XK_Right, 0x7C},
    {XK_Down, 0x7D},
    {XK_Up, 0x7E},
    // The keypad's digits, with Num Lock on and off.
    {XK_KP_0, 0x52},
    {XK_KP_1, 0x53},
    {XK_KP_2, 0x54},
    {XK_KP_3, 0x55},
    {XK_KP_4, 0x56},
    {XK_KP_5, 0x57},
    {XK_KP_6, 0x58},
    {XK_KP_7, 0x59},
    {XK_KP_8, 0x5B},
    {XK_KP_9, 0x5C},
    {XK_KP_Insert, 0x52},
    {XK_KP_End, 0x53},
    {XK_KP_Down, 0x54},
    {XK_KP_Next, 0x55},
    {XK_KP_Left, 0x56},
    {XK_KP_Begin, 0x57},
    {XK_KP_Right, 0x58},
    {XK_KP_Home, 0x59},
    {XK_KP_Up, 0x5B},
    {XK_KP_Prior, 0x5C},
    // Its operators, decimal point (Delete with Num Lock off) and equals sign. The Num Lock
    // key stays a lock of X's own (xdotool presses it around keypad keys).
    {XK_KP_Decimal, 0x41},
    {XK_KP_Delete, 0x41},
    {XK_KP_Multiply, 0x43},
    {XK_KP_Add, 0x45},
    {XK_KP_Divide, 0x4B},
    {XK_KP_Subtract, 0x4E},
    {XK_KP_Equal, 0x51},
};

// The Carbon modifier bit of a modifier key (0 for other keys).
UInt32 modifierOfKey(KeySym sym) {
  switch (sym) {
    case XK_Shift_L:
    case XK_Shift_R: return shiftKey;
    case XK_Control_L:
    case XK_Control_R: return controlKey;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return optionKey;
    case XK_Super_L:
    case XK_Super_R: return cmdKey;
    default: return 0;
  }
}

UInt32 macKeyCode(KeySym sym) {
  if (sym >= XK_A && sym <= XK_Z) sym = sym - XK_A + XK_a;
  if (sym == XK_ISO_Left_Tab) sym = XK_Tab; // Shift+Tab
  for (const KeyEntry& e : kKeyTable)
    if (e.sym == sym) return e.code;
  return 0xFF;
}

// The Mac Roman code of a character, or 0 when Mac Roman has none.
unsigned char macRomanOf(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  UniChar units[2];
  CFIndex n = 0;
  if (c >= 0x10000) {
    units[n++] = static_cast<UniChar>(0xD800 + ((c - 0x10000) >> 10));
    units[n++] = static_cast<UniChar>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    units[n++] = static_cast<UniChar>(c);
  }
  CFStringRef s = CFStringCreateWithCharacters(nullptr, units, n);
  if (!s) return 0;
  UInt8 byte = 0;
  CFIndex used = 0;
  if (CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingMacRoman, 0, false, &byte, 1,
                       &used) != n ||
      used != 1)
    byte = 0;
  CFRelease(s);
  return byte;
}

// The Mac character code of a key: the control codes of the special keys and of letters
// typed with the control key, else the Mac Roman code of the keysym's character (0 for a
// character Mac Roman lacks: the key is then text input only), else the text's ASCII byte.
char macCharCode(KeySym sym, const char* text, int length) {
  switch (sym) {
    case XK_Return: return 13;
    case XK_KP_Enter: return 3;
    case XK_Tab:
    case XK_ISO_Left_Tab: return 9;
    case XK_Escape: return 27;
    case XK_BackSpace: return 8;
    case XK_Delete: return 127;
    case XK_Left: return 28;
    case XK_Right: return 29;
    case XK_Up: return 30;
    case XK_Down: return 31;
    case XK_Home: return 1;
    case XK_End: return 4;
    case XK_Page_Up: return 11;
    case XK_Page_Down: return 12;
    case XK_Help: return 5;
    default: break;
  }
  if (sym >= XK_F1 && sym <= XK_F15) return 16;
  const unsigned char first = length > 0 ? static_cast<unsigned char>(text[0]) : 0;
  if (length == 1 && (first < 0x20 || first == 0x7F)) return static_cast<char>(first);
  if (const char32_t c = QxmKeySymbols::characterOf(sym)) return static_cast<char>(macRomanOf(c));
  return first < 0x80 ? static_cast<char>(first) : 0;
}

// The key's characters in UTF-16 (kEventParamKeyUnicodes): the keysym's character, else the
// Mac character code of a key without one (the control codes of Return, the arrows...).
void setKeyUnicodes(EventRef e, KeySym sym, char macChar) {
  std::u16string units = QxmKeySymbols::utf16Of(sym);
  const unsigned char code = static_cast<unsigned char>(macChar);
  if (units.empty() && code && code < 0x80) units.assign(1, static_cast<char16_t>(code));
  if (!units.empty())
    SetEventParameter(e, kEventParamKeyUnicodes, typeUnicodeText, units.size() * sizeof(UniChar),
                      units.data());
}

EventRef newEvent(UInt32 cls, UInt32 kind) {
  EventRef e = nullptr;
  CreateEvent(nullptr, cls, kind, GetCurrentEventTime(), 0, &e);
  return e;
}

EventRef mouseEvent(UInt32 kind, WindowRef w, int x, int y, int rootX, int rootY, unsigned state) {
  EventRef e = newEvent(kEventClassMouse, kind);
  gMouse = Point{static_cast<short>(rootY), static_cast<short>(rootX)};
  setParam(e, kEventParamMouseLocation, typeQDPoint, gMouse);
  setParam(e, kEventParamWindowMouseLocation, typeQDPoint,
           Point{static_cast<short>(y), static_cast<short>(x)});
  gModifiers = modifiersFromState(state);
  setParam(e, kEventParamKeyModifiers, typeUInt32, gModifiers);
  if (w) setParam(e, kEventParamWindowRef, typeWindowRef, w);
  return e;
}

// The window manager's state of a window: iconified (ICCCM WM_STATE 3) and maximised
// (EWMH _NET_WM_STATE with both maximised states).
bool wmIconic(Display* d, ::Window xid) {
  const Atom state = XInternAtom(d, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool iconic = false;
  if (XGetWindowProperty(d, xid, state, 0, 2, False, state, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32 && count >= 1)
    iconic = reinterpret_cast<long*>(data)[0] == IconicState;
  if (data) XFree(data);
  return iconic;
}

bool wmMaximized(Display* d, ::Window xid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom vertical = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  bool v = false, h = false;
  if (XGetWindowProperty(d, xid, XInternAtom(d, "_NET_WM_STATE", False), 0, 32, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32)
    for (unsigned long i = 0; i < count; ++i) {
      const Atom a = static_cast<Atom>(reinterpret_cast<long*>(data)[i]);
      v = v || a == vertical;
      h = h || a == horizontal;
    }
  if (data) XFree(data);
  return v && h;
}

// A change of the window manager's state as the window's own request: iconified becomes a
// collapse request (the window is collapsed already) and its end the expansion; a change of
// the maximised state becomes a zoom request.
EventRef windowManagerState(Display* d, WindowRef w, Atom property) {
  if (property == XInternAtom(d, "WM_STATE", False)) {
    const bool iconic = wmIconic(d, w->xid);
    if (iconic == w->wmIconic) return nullptr;
    w->wmIconic = iconic;
    if (iconic == w->collapsed) return nullptr; // the stand-in's own collapse
    w->collapsed = iconic;
    w->mapped = !iconic;
    EventRef e = newEvent(kEventClassWindow, iconic ? kEventWindowCollapse : kEventWindowExpanded);
    setParam(e, kEventParamDirectObject, typeWindowRef, w);
    if (!iconic) invalidate(w, 0, 0, w->width, w->height);
    return e;
  }
  if (property == XInternAtom(d, "_NET_WM_STATE", False)) {
    const bool maximized = wmMaximized(d, w->xid);
    if (maximized == w->wmMaximized) return nullptr;
    w->wmMaximized = maximized;
    EventRef e = newEvent(kEventClassWindow, kEventWindowZoom);
    setParam(e, kEventParamDirectObject, typeWindowRef, w);
    return e;
  }
  return nullptr;
}

// One X event as a Carbon event, or null for events the stand-in handles itself.
EventRef translate(XEvent& x) {
  Display* d = display();
  if (scrapEvent(x)) return nullptr;
  if (dragEvent(x)) return nullptr;
  WindowRef w = findByXID(x.xany.window);
  switch (x.type) {
    case Expose:
      if (!w) {
        menuExpose(x.xexpose.window);
        return nullptr;
      }
      if (w)
        flushPort(w, x.xexpose.x, x.xexpose.y, x.xexpose.x + x.xexpose.width,
                  x.xexpose.y + x.xexpose.height);
      return nullptr;
    case ConfigureNotify: {
      if (x.xconfigure.window == DefaultRootWindow(d)) {
        screenConfigured(x.xconfigure.width, x.xconfigure.height);
        return nullptr;
      }
      if (!w) return nullptr;
      const XConfigureEvent& c = x.xconfigure;
      // A report of the state before the stand-in's own latest request is stale.
      if (c.serial < w->configureSerial) return nullptr;
      // A report of the window manager (synthetic) is in root coordinates; a report of the
      // server is in the parent's, which a window manager's frame makes other than the
      // root's: the content's place on the screen is asked then.
      int cx = c.x, cy = c.y;
      if (!c.send_event) {
        ::Window child = 0;
        XTranslateCoordinates(d, c.window, DefaultRootWindow(d), 0, 0, &cx, &cy, &child);
      }
      UInt32 changed = 0;
      if (c.width != w->width || c.height != w->height) changed |= kWindowBoundsChangeSizeChanged;
      if (cx != w->left || cy != w->top) changed |= kWindowBoundsChangeOriginChanged;
      if (!changed) return nullptr;
      Rect previous;
      GetWindowBounds(w, kWindowContentRgn, &previous);
      w->left = cx;
      w->top = cy;
      if (changed & kWindowBoundsChangeSizeChanged) {
        w->width = c.width;
        w->height = c.height;
        resizePort(w);
        invalidate(w, 0, 0, w->width, w->height);
      }
      Rect current;
      GetWindowBounds(w, kWindowContentRgn, &current);
      EventRef e = newEvent(kEventClassWindow, kEventWindowBoundsChanged);
      setParam(e, kEventParamDirectObject, typeWindowRef, w);
      setParam(e, kEventParamAttributes, typeUInt32, changed);
      setParam(e, kEventParamPreviousBounds, typeQDRectangle, previous);
      setParam(e, kEventParamCurrentBounds, typeQDRectangle, current);
      return e;
    }
    case ClientMessage: {
      if (!w) return nullptr;
      Atom deleteAtom = XInternAtom(d, "WM_DELETE_WINDOW", False);
      if (static_cast<Atom>(x.xclient.data.l[0]) != deleteAtom) return nullptr;
      EventRef e = newEvent(kEventClassWindow, kEventWindowClose);
      setParam(e, kEventParamDirectObject, typeWindowRef, w);
      return e;
    }
    case FocusIn:
    case FocusOut: {
      if (!w || x.xfocus.mode == NotifyGrab || x.xfocus.mode == NotifyUngrab) return nullptr;
      // The window that gets the keyboard is the active one and shows it.
      if (x.type == FocusIn)
        gKeyWindow = w;
      else if (gKeyWindow == w)
        gKeyWindow = nullptr;
      w->hilited = x.type == FocusIn;
      EventRef e = newEvent(kEventClassWindow,
                            x.type == FocusIn ? kEventWindowActivated : kEventWindowDeactivated);
      setParam(e, kEventParamDirectObject, typeWindowRef, w);
      return e;
    }
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = x.xbutton;
      if (b.button == 4 || b.button == 5 || b.button == 6 || b.button == 7) {
        if (x.type == ButtonRelease) return nullptr;
        // Up (4) and left (6) turn by one notch, down (5) and right (7) by minus one.
        EventRef e = mouseEvent(kEventMouseWheelMoved, w, b.x, b.y, b.x_root, b.y_root, b.state);
        setParam(e, kEventParamMouseWheelDelta, typeSInt32,
                 static_cast<SInt32>(b.button == 4 || b.button == 6 ? 1 : -1));
        const EventMouseWheelAxis axis =
            b.button >= 6 ? kEventMouseWheelAxisX : kEventMouseWheelAxisY;
        setParam(e, kEventParamMouseWheelAxis, typeMouseWheelAxis, axis);
        return e;
      }
      UInt16 button = b.button == 1   ? kEventMouseButtonPrimary
                      : b.button == 3 ? kEventMouseButtonSecondary
                                      : kEventMouseButtonTertiary;
      UInt32 bit = button == kEventMouseButtonPrimary
                       ? 0x1
                       : (button == kEventMouseButtonSecondary ? 0x2 : 0x4);
      EventRef e = mouseEvent(x.type == ButtonPress ? kEventMouseDown : kEventMouseUp, w, b.x, b.y,
                              b.x_root, b.y_root, b.state);
      if (x.type == ButtonPress) {
        gButtons |= bit;
        gPressedWindow = w;
        const EventTime t = e->when;
        if (gLastClickTime >= 0 && t - gLastClickTime < GetDblTime() / 60.0 &&
            std::abs(gLastClick.h - gMouse.h) < 4 && std::abs(gLastClick.v - gMouse.v) < 4)
          ++gClickCount;
        else
          gClickCount = 1;
        gLastClickTime = t;
        gLastClick = gMouse;
      } else {
        gButtons &= ~bit;
        if (!gButtons) gPressedWindow = nullptr;
      }
      setParam(e, kEventParamMouseButton, typeMouseButton, button);
      setParam(e, kEventParamClickCount, typeUInt32, gClickCount);
      return e;
    }
    case MotionNotify: {
      const XMotionEvent& m = x.xmotion;
      if (w) trackPointer(w, m.x, m.y, true);
      return mouseEvent(gButtons ? kEventMouseDragged : kEventMouseMoved, w, m.x, m.y, m.x_root,
                        m.y_root, m.state);
    }
    case PropertyNotify: return w ? windowManagerState(d, w, x.xproperty.atom) : nullptr;
    case MappingNotify:
      // Keys mapped anew (as input tools do for characters not on the keyboard) are read
      // with the new mapping.
      XRefreshKeyboardMapping(&x.xmapping);
      return nullptr;
    case EnterNotify:
    case LeaveNotify:
      // The tracking areas of the window's views follow the pointer in and out.
      if (w && x.xcrossing.mode == NotifyNormal)
        trackPointer(w, x.xcrossing.x, x.xcrossing.y, x.type == EnterNotify);
      return nullptr;
    case KeyPress:
    case KeyRelease: {
      XKeyEvent& k = x.xkey;
      char text[8] = {0};
      KeySym sym = 0;
      const int length = XLookupString(&k, text, sizeof text, &sym, nullptr);
      // An auto-repeated press comes as a release followed at once by a press of the same key.
      UInt32 kind = x.type == KeyPress ? kEventRawKeyDown : kEventRawKeyUp;
      if (x.type == KeyRelease && XEventsQueued(d, QueuedAfterReading)) {
        XEvent next;
        XPeekEvent(d, &next);
        if (next.type == KeyPress && next.xkey.time == k.time && next.xkey.keycode == k.keycode)
          return nullptr;
      }
      // A modifier key going down or up changes the modifiers (the X state is the one
      // before the key); it is no key of its own.
      if (const UInt32 bit = modifierOfKey(sym)) {
        const UInt32 before = modifiersFromState(k.state);
        const UInt32 after = x.type == KeyPress ? (before | bit) : (before & ~bit);
        if (after == gModifiers) return nullptr;
        gModifiers = after;
        EventRef e = newEvent(kEventClassKeyboard, kEventRawKeyModifiersChanged);
        setParam(e, kEventParamKeyModifiers, typeUInt32, gModifiers);
        if (w) setParam(e, kEventParamWindowRef, typeWindowRef, w);
        return e;
      }
      gModifiers = modifiersFromState(k.state);
      if (kind == kEventRawKeyDown && length == 1 && matchApplicationMenuKey(text[0], gModifiers))
        return nullptr;
      EventRef e = newEvent(kEventClassKeyboard, kind);
      setParam(e, kEventParamKeyModifiers, typeUInt32, gModifiers);
      setParam(e, kEventParamKeyCode, typeUInt32, macKeyCode(sym));
      const char macChar = macCharCode(sym, text, length);
      setParam(e, kEventParamKeyMacCharCodes, typeChar, macChar);
      setKeyUnicodes(e, sym, macChar);
      if (w) setParam(e, kEventParamWindowRef, typeWindowRef, w);
      return e;
    }
    default: return nullptr;
  }
}

// An update event for the first visible window with an invalid region.
EventRef pendingUpdate() {
  for (WindowRef w : windows())
    if (w->mapped && w->hasInvalid) {
      EventRef e = newEvent(kEventClassWindow, kEventWindowUpdate);
      setParam(e, kEventParamDirectObject, typeWindowRef, w);
      return e;
    }
  return nullptr;
}

// Fires the timers that are due; the time of the next one (or a negative value).
EventTime fireTimers() {
  const EventTime t = now();
  const std::vector<OpaqueEventLoopTimerRef*> due = gTimers;
  // Counted down also when a callback throws.
  struct Firing {
    Firing() { ++gFiring; }
    ~Firing() { --gFiring; }
  };
  {
    Firing firing;
    for (OpaqueEventLoopTimerRef* timer : due) {
      if (timer->removed || timer->next > t) continue;
      if (timer->interval > 0) {
        timer->next += timer->interval;
        if (timer->next <= t) timer->next = t + timer->interval; // no burst after a stall
      } else {
        timer->next = 1e300; // one shot
      }
      timer->proc(timer, timer->userData);
    }
  }
  // Drop removed timers once no callback runs (an outer firing still holds its list).
  auto removed = [](OpaqueEventLoopTimerRef* r) {
    if (!r->removed) return false;
    delete r;
    return true;
  };
  if (gFiring == 0)
    gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(), removed), gTimers.end());
  EventTime next = -1;
  for (OpaqueEventLoopTimerRef* timer : gTimers)
    if (timer->next < 1e299 && (next < 0 || timer->next < next)) next = timer->next;
  return next;
}

// The next X event: the deferred ones first.
bool nextXEvent(Display* d, XEvent& x) {
  if (!gDeferred.empty()) {
    x = gDeferred.front();
    gDeferred.pop_front();
    return true;
  }
  if (!d || XPending(d) <= 0) return false;
  XNextEvent(d, &x);
  return true;
}

bool acceptsKind(ItemCount count, const EventTypeSpec* list, UInt32 eventClass, UInt32 kind) {
  if (!count || !list) return true;
  for (ItemCount i = 0; i < count; ++i)
    if (list[i].eventClass == eventClass && list[i].eventKind == kind) return true;
  return false;
}

bool accepted(ItemCount count, const EventTypeSpec* list, EventRef e) {
  return acceptsKind(count, list, e->eventClass, e->kind);
}
} // namespace

namespace hitoolbox {
EventTime fireDueTimers() { return fireTimers(); }
void deferXEvent(const XEvent& event) { gDeferred.push_back(event); }
void resetButtons() {
  gButtons = 0;
  gPressedWindow = nullptr;
}
void forgetEventWindow(WindowRef w) {
  // A window that goes while it has the keyboard sends no focus change any more: keys then
  // go to the front window again until another window takes the keyboard.
  if (gKeyWindow == w) gKeyWindow = nullptr;
  if (gPressedWindow == w) gPressedWindow = nullptr;
}
UInt32 clickCount() { return gClickCount; }
} // namespace hitoolbox

EventTime GetCurrentEventTime() { return now(); }

OSStatus CreateEvent(CFAllocatorRef, UInt32 eventClass, UInt32 kind, EventTime when, UInt32,
                     EventRef* out) {
  if (!out) return paramErr;
  auto* e = new OpaqueEventRef;
  e->eventClass = eventClass;
  e->kind = kind;
  e->when = when > 0 ? when : now();
  *out = e;
  return noErr;
}

EventRef RetainEvent(EventRef event) {
  if (event) ++event->references;
  return event;
}

void ReleaseEvent(EventRef event) {
  if (event && --event->references == 0) delete event;
}

UInt32 GetEventClass(EventRef event) { return event ? event->eventClass : 0; }
UInt32 GetEventKind(EventRef event) { return event ? event->kind : 0; }
EventTime GetEventTime(EventRef event) { return event ? event->when : 0; }

OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, ByteCount size,
                           const void* data) {
  if (!event || (!data && size)) return paramErr;
  OpaqueEventRef::Param& p = event->params[name];
  p.type = type;
  p.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  return noErr;
}

OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType* actualType, ByteCount bufferSize, ByteCount* actualSize,
                           void* data) {
  if (!event) return paramErr;
  auto it = event->params.find(name);
  if (it == event->params.end()) return eventParameterNotFoundErr;
  if (desiredType == typeHIPoint && it->second.type == typeQDPoint) {
    // A point read as floats (x from h, y from v).
    Point q{0, 0};
    std::memcpy(&q, it->second.bytes.data(), std::min(sizeof q, it->second.bytes.size()));
    const HIPoint f{static_cast<float>(q.h), static_cast<float>(q.v)};
    if (actualType) *actualType = typeHIPoint;
    if (actualSize) *actualSize = sizeof f;
    if (data) std::memcpy(data, &f, std::min<size_t>(bufferSize, sizeof f));
    return noErr;
  }
  if (desiredType != it->second.type) return eventParameterNotFoundErr;
  if (actualType) *actualType = it->second.type;
  if (actualSize) *actualSize = it->second.bytes.size();
  if (data)
    std::memcpy(data, it->second.bytes.data(),
                std::min<size_t>(bufferSize, it->second.bytes.size()));
  return noErr;
}

EventTargetRef GetWindowEventTarget(WindowRef window) { return window ? &window->target : nullptr; }
EventTargetRef GetApplicationEventTarget() { return &gApplicationTarget; }
EventTargetRef GetEventDispatcherTarget() { return &gDispatcherTarget; }

OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, ItemCount count,
                             const EventTypeSpec* types, void* userData, EventHandlerRef* out) {
  if (!target || !handler) return paramErr;
  auto* ref = new OpaqueEventHandlerRef{target};
  OpaqueEventTargetRef::Handler h{handler, userData, {}, ref};
  if (types) h.types.assign(types, types + count);
  target->handlers.push_back(h);
  if (out) *out = ref;
  return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef handler) {
  if (!handler) return paramErr;
  auto& list = handler->target->handlers;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->ref == handler) {
      list.erase(it);
      delete handler;
      return noErr;
    }
  return paramErr;
}

OSStatus AddEventTypesToHandler(EventHandlerRef handler, ItemCount count,
                                const EventTypeSpec* types) {
  if (!handler || !types) return paramErr;
  for (auto& h : handler->target->handlers)
    if (h.ref == handler) {
      h.types.insert(h.types.end(), types, types + count);
      return noErr;
    }
  return paramErr;
}

OSStatus RemoveEventTypesFromHandler(EventHandlerRef handler, ItemCount count,
                                     const EventTypeSpec* types) {
  if (!handler || !types) return paramErr;
  for (auto& h : handler->target->handlers) {
    if (h.ref != handler) continue;
    for (ItemCount i = 0; i < count; ++i)
      h.types.erase(std::remove_if(h.types.begin(), h.types.end(),
                                   [&](const EventTypeSpec& t) {
                                     return t.eventClass == types[i].eventClass &&
                                            t.eventKind == types[i].eventKind;
                                   }),
                    h.types.end());
    return noErr;
  }
  return paramErr;
}

int32_t QxmCountHandlers(EventTargetRef target, UInt32 eventClass, UInt32 eventKind) {
  if (!target) return 0;
  int32_t n = 0;
  for (const auto& h : target->handlers)
    for (const EventTypeSpec& t : h.types)
      if (t.eventClass == eventClass && t.eventKind == eventKind) {
        ++n;
        break;
      }
  return n;
}

OSStatus CallNextEventHandler(EventHandlerCallRef callRef, EventRef event) {
  if (!callRef || !event) return paramErr;
  // The rest of the chain runs once: the caller's answer is the event's.
  callRef->passedOn = true;
  return dispatchFrom(callRef->target, event,
                      placeBelow(callRef->target, callRef->handler, callRef->index));
}

OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target) {
  if (!event || !target) return paramErr;
  return sendToTarget(target, event);
}

namespace {
// The dispatcher's standard handling: to the event's window (and on to the application),
// or to the application when it has none.
OSStatus standardDispatch(EventRef event) {
  WindowRef w = nullptr;
  if (event->eventClass == kEventClassWindow) {
    GetEventParameter(event, kEventParamDirectObject, typeWindowRef, nullptr, sizeof w, nullptr,
                      &w);
  } else if (event->eventClass == kEventClassMouse) {
    w = gPressedWindow;
    if (!w)
      GetEventParameter(event, kEventParamWindowRef, typeWindowRef, nullptr, sizeof w, nullptr, &w);
  } else if (event->eventClass == kEventClassKeyboard) {
    w = gKeyWindow ? gKeyWindow : FrontWindow();
  }
  if (w && std::find(windows().begin(), windows().end(), w) != windows().end()) {
    // A disabled window takes no input.
    if (!w->enabled &&
        (event->eventClass == kEventClassMouse || event->eventClass == kEventClassKeyboard))
      return noErr;
    if (event->eventClass == kEventClassMouse && event->kind == kEventMouseDown)
      focusPaneOnClick(w, event);
    // A press on a control goes to the control (it lies above the window's content).
    if (event->eventClass == kEventClassMouse && event->kind == kEventMouseDown &&
        controlMouseDown(w, event))
      return noErr;
    // Keys go to the window's focused control first, then up its views to the window.
    ControlRef focused = nullptr;
    if (event->eventClass == kEventClassKeyboard && GetKeyboardFocus(w, &focused) == noErr &&
        focused && controlExists(focused))
      return sendToTarget(GetControlEventTarget(focused), event);
    return sendToTarget(&w->target, event);
  }
  return sendToTarget(&gApplicationTarget, event);
}
} // namespace

OSStatus PostEventToQueue(EventRef event) {
  if (!event) return paramErr;
  gQueue.push_back(RetainEvent(event));
  return noErr;
}

bool QxmHasPendingEvents() {
  if (!gQueue.empty() || !gDeferred.empty()) return true;
  if (const int incoming = QxmAEIncomingDescriptor(); incoming >= 0) {
    pollfd p{incoming, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) return true;
  }
  Display* d = display();
  if (d && XPending(d) > 0) return true;
  for (WindowRef w : windows())
    if (w->mapped && w->hasInvalid) return true;
  return false;
}

OSStatus ReceiveNextEvent(ItemCount count, const EventTypeSpec* list, EventTimeout timeout,
                          bool pullEvent, EventRef* out) {
  if (!out) return paramErr;
  *out = nullptr;
  Display* d = display();
  const EventTime deadline = timeout < 0 ? -1 : now() + timeout;
  for (;;) {
    // Apple events of other processes join the queue.
    QxmAEServeIncoming();
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it)
      if (accepted(count, list, *it)) {
        EventRef e = *it;
        if (pullEvent)
          gQueue.erase(it);
        else
          RetainEvent(e);
        *out = e;
        return noErr;
      }
    XEvent x;
    while (nextXEvent(d, x)) {
      EventRef e = translate(x);
      if (!e) continue;
      if (accepted(count, list, e) && pullEvent) {
        *out = e;
        return noErr;
      }
      gQueue.push_back(e);
      if (accepted(count, list, e)) {
        *out = RetainEvent(e);
        return noErr;
      }
    }
    if (EventRef update = pendingUpdate()) {
      if (accepted(count, list, update)) {
        *out = update;
        return noErr;
      }
      ReleaseEvent(update);
    }
    const size_t queued = gQueue.size();
    const EventTime nextTimer = fireTimers();
    // A timer may have posted or invalidated something. Events already queued that the
    // list does not take keep their place: the wait goes on to its deadline.
    if (gQueue.size() != queued || (d && XPending(d) > 0)) continue;
    // A window's pending update brings the wait back only when the list takes updates:
    // otherwise it could never be taken and the wait would spin past its deadline.
    bool updatePending = false;
    for (WindowRef w : windows())
      if (w->mapped && w->hasInvalid) updatePending = true;
    if (updatePending && acceptsKind(count, list, kEventClassWindow, kEventWindowUpdate)) continue;
    const EventTime t = now();
    if (deadline >= 0 && t >= deadline) return eventLoopTimedOutErr;
    EventTime wake = deadline;
    if (nextTimer >= 0 && (wake < 0 || nextTimer < wake)) wake = nextTimer;
    int waitMs = wake < 0 ? -1 : static_cast<int>((wake - t) * 1000.0 + 0.999);
    if (waitMs < 0 && wake >= 0) waitMs = 0;
    const int incoming = QxmAEIncomingDescriptor();
    if (d) {
      pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {incoming, POLLIN, 0}};
      poll(p, incoming >= 0 ? 2 : 1, waitMs);
    } else if (incoming >= 0 && waitMs != 0) {
      pollfd p{incoming, POLLIN, 0};
      poll(&p, 1, waitMs);
    } else if (waitMs != 0) {
      if (waitMs < 0) return eventLoopTimedOutErr; // nothing can ever come
      timespec s{waitMs / 1000, (waitMs % 1000) * 1000000L};
      nanosleep(&s, nullptr);
    }
  }
}

EventLoopRef GetMainEventLoop() { return reinterpret_cast<EventLoopRef>(&gLoopToken); }
EventLoopRef GetCurrentEventLoop() { return GetMainEventLoop(); }

OSStatus InstallEventLoopTimer(EventLoopRef loop, EventTimerInterval firstDelay,
                               EventTimerInterval interval, EventLoopTimerUPP proc, void* userData,
                               EventLoopTimerRef* out) {
  if (!loop || !proc || !out) return paramErr;
  auto* t = new OpaqueEventLoopTimerRef{proc, userData, interval, now() + firstDelay};
  gTimers.push_back(t);
  *out = t;
  return noErr;
}

OSStatus RemoveEventLoopTimer(EventLoopTimerRef timer) {
  if (!timer) return paramErr;
  auto it = std::find(gTimers.begin(), gTimers.end(), timer);
  if (it == gTimers.end() || timer->removed) return paramErr;
  // While timers fire the record stays until the pass ends (a timer may remove itself).
  timer->removed = true;
  if (!gFiring) {
    gTimers.erase(it);
    delete timer;
  }
  return noErr;
}

OSStatus SetEventLoopTimerNextFireTime(EventLoopTimerRef timer, EventTimerInterval next) {
  if (!timer) return paramErr;
  timer->next = now() + next;
  return noErr;
}

UInt32 GetCurrentKeyModifiers() { return gModifiers; }

void GetKeys(KeyMap theKeys) {
  if (!theKeys) return;
  unsigned char* bytes = reinterpret_cast<unsigned char*>(theKeys);
  std::memset(bytes, 0, sizeof(KeyMap));
  Display* d = ::display();
  if (!d) return;
  char held[32];
  XQueryKeymap(d, held);
  for (int code = 8; code < 256; ++code) {
    if (!(held[code >> 3] & (1 << (code & 7)))) continue;
    const UInt32 mac = macKeyCode(XkbKeycodeToKeysym(d, static_cast<KeyCode>(code), 0, 0));
    if (mac < 128) bytes[mac >> 3] |= static_cast<unsigned char>(1 << (mac & 7));
  }
}
UInt32 GetCurrentButtonState() { return gButtons; }
UInt32 GetCurrentEventButtonState() { return gButtons; }

EventQueueRef GetMainEventQueue() { return reinterpret_cast<EventQueueRef>(&gQueue); }
EventQueueRef GetCurrentEventQueue() { return GetMainEventQueue(); }
ItemCount GetNumEventsInQueue(EventQueueRef queue) {
  if (queue != GetMainEventQueue()) return 0;
  // The window server's events not read yet wait too (they are left for their reader).
  Display* d = display();
  const int unread = d ? XPending(d) : 0;
  return gQueue.size() + gDeferred.size() + static_cast<ItemCount>(std::max(unread, 0));
}

EventRef AcquireFirstMatchingEventInQueue(EventQueueRef queue, ItemCount count,
                                          const EventTypeSpec* list, OptionBits) {
  if (queue != GetMainEventQueue()) return nullptr;
  for (EventRef e : gQueue)
    if (accepted(count, list, e)) return RetainEvent(e);
  return nullptr;
}

OSStatus FlushEventsMatchingListFromQueue(EventQueueRef queue, ItemCount count,
                                          const EventTypeSpec* list) {
  if (queue != GetMainEventQueue() || !count || !list) return paramErr;
  for (auto it = gQueue.begin(); it != gQueue.end();)
    if (accepted(count, list, *it)) {
      ReleaseEvent(*it);
      it = gQueue.erase(it);
    } else {
      ++it;
    }
  return noErr;
}

OSStatus RemoveEventFromQueue(EventQueueRef queue, EventRef event) {
  if (queue != GetMainEventQueue() || !event) return paramErr;
  const auto it = std::find(gQueue.begin(), gQueue.end(), event);
  if (it == gQueue.end()) return eventNotInQueueErr;
  gQueue.erase(it);
  ReleaseEvent(event);
  return noErr;
}

UInt32 GetDblTime() { return 30; }
void GetGlobalMouse(Point* out) {
  if (out) *out = gMouse;
}

// The pointer is moved on the X screen; the point is the global mouse position at once (the
// motion event that follows says the same).
CGError CGDisplayMoveCursorToPoint(CGDirectDisplayID display, CGPoint point) {
  if (display != CGMainDisplayID()) return kCGErrorIllegalArgument;
  Display* d = ::display();
  if (!d) return kCGErrorIllegalArgument;
  const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, x, y);
  XFlush(d);
  gMouse = Point{static_cast<short>(y), static_cast<short>(x)};
  return kCGErrorSuccess;
}

OSStatus KLGetCurrentKeyboardLayout(KeyboardLayoutRef* out) {
  if (!out) return paramErr;
  *out = reinterpret_cast<KeyboardLayoutRef>(&gLoopToken);
  return noErr;
}

OSStatus KLGetKeyboardLayoutProperty(KeyboardLayoutRef layout, KeyboardLayoutPropertyTag tag,
                                     const void** out) {
  if (!layout || !out || tag != kKLKCHRData) return paramErr;
  *out = kKeyTable;
  return noErr;
}

UInt32 KeyTranslate(const void* transData, UInt16 keycode, UInt32*) {
  if (transData != kKeyTable) return 0;
  for (const KeyEntry& e : kKeyTable)
    if (e.code == keycode) return e.sym >= 0x20 && e.sym < 0x7F ? static_cast<UInt32>(e.sym) : 0;
  return 0;
}
