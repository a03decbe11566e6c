/*
 * Builds Cocoa-style objects (reference counting, events, views, windows, timers, pasteboards,
 * menus) on Xlib, with drawing into a cairo image per window. A pass of the application loop takes
 * X events, finds their window in gWindows and turns them into NSEvents for the hit view, the
 * tracking areas or the first responder; then it fires due timers, repaints dirty windows and
 * drains the loop pool. Drags and pop-up menus run nested loops that read the same X queue.
 * Windows keep their origin and damage in pixels from the top left, while Cocoa coordinates run
 * upwards, so many methods flip y. The shared state is plain globals without locks, so it belongs
 * to one thread.
 */
#include "AppKit.h"
#include "QxmUtf8.h"

#include "X11Connection/KeySymbols.h"
#include "X11Connection/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>

namespace {
// Routes an X event to its window. createX adds the entry and the NSWindow destructor erases it;
// the pointer holds no reference.
std::map<Window, NSWindow*> gWindows;
// The stack of open autorelease pools, innermost last; autorelease adds to the last one.
std::vector<std::vector<NSObject*>> gPools;
std::vector<NSObject*> gLoopPool; // autoreleased outside any pool: drained every loop pass
// displayTree points its port at the window's context while drawRect runs and then puts the former
// port back.
NSGraphicsContext gCurrentContext;

void drainPool(std::vector<NSObject*>& pool);
// What was autoreleased outside any pool and loop pass goes when the process ends.
struct LoopPoolDrainer {
  ~LoopPoolDrainer();
} gLoopPoolDrainer;
// The shape last given to NSCursor::set, remembered even when there is no display.
unsigned int gCursorShape = XC_left_ptr;
// The view a running drag is over. viewRemoved clears it when that view leaves its window, and
// runDrag reads it back after calling the destination.
NSView* gDragTarget = nullptr;

// The process's one X connection, shared with the other stand-ins.
Display* dpy() { return static_cast<Display*>(QxmX11Display()); }

// Used to turn X rows, counted from the top, into Cocoa heights, counted from the bottom; 0
// without a display.
double screenHeight() {
  Display* d = dpy();
  return d ? DisplayHeight(d, DefaultScreen(d)) : 0;
}

// The list must not be empty, because the first element seeds the result; display checks that
// before calling.
NSRect pixelUnion(const std::vector<NSRect>& rects) {
  NSRect u = rects.front();
  for (const NSRect& r : rects) u = NSUnionRect(u, r);
  return u;
}

// Mod1 stands for Option and Mod4 for Command. Other state bits, such as the locks and the mouse
// buttons, are dropped.
uint32_t modifiersOf(unsigned int state) {
  uint32_t m = 0;
  if (state & ShiftMask) m |= NSShiftKeyMask;
  if (state & ControlMask) m |= NSControlKeyMask;
  if (state & Mod1Mask) m |= NSAlternateKeyMask;
  if (state & Mod4Mask) m |= NSCommandKeyMask;
  return m;
}

// Keys whose Cocoa character is a control or function-key character.
struct SpecialKey {
  KeySym sym;
  char16_t character;
  // The hardware key code reported with the event, or kNoMacKey where the table has none.
  uint16_t macKey;
};
// Also the value dispatchKey starts from, so a key found in no table reports it.
constexpr uint16_t kNoMacKey = 0xFF;
// dispatchKey looks keys up here before it tries ordinary characters. Shift+Tab usually arrives as
// XK_ISO_Left_Tab, and its character 25 is what NSTextField turns into insertBacktab.
const SpecialKey kSpecialKeys[] = {
    {XK_BackSpace, 127, 51},
    {XK_Tab, 9, 48},
    {XK_ISO_Left_Tab, 25, 48},
    {XK_Return, 13, 36},
    {XK_Escape, 27, 53},
    {XK_Up, 0xF700, 126},
    {XK_Down, 0xF701, 125},
    {XK_Left, 0xF702, 123},
    {XK_Right, 0xF703, 124},
    {XK_Insert, 0xF727, 114},
    {XK_Delete, 0xF728, 117},
    {XK_Home, 0xF729, 115},
    {XK_End, 0xF72B, 119},
    {XK_Prior, 0xF72C, 116},
    {XK_Next, 0xF72D, 121},
    {XK_Pause, 0xF730, kNoMacKey},
    {XK_Print, 0xF738, kNoMacKey},
    {XK_Clear, 0xF739, 71},
    {XK_Select, 0xF741, kNoMacKey},
    {XK_Help, 0xF746, 114},
    // The keypad: Mac keypads have no navigation layer, so both X layers give digits.
    {XK_KP_Enter, 3, 76},
    {XK_KP_Decimal, '.', 65},
    {XK_KP_Delete, '.', 65},
    {XK_KP_Multiply, '*', 67},
    {XK_KP_Add, '+', 69},
    {XK_KP_Divide, '/', 75},
    {XK_KP_Subtract, '-', 78},
    {XK_KP_0, '0', 82},
    {XK_KP_Insert, '0', 82},
    {XK_KP_1, '1', 83},
    {XK_KP_End, '1', 83},
    {XK_KP_2, '2', 84},
    {XK_KP_Down, '2', 84},
    {XK_KP_3, '3', 85},
    {XK_KP_Next, '3', 85},
    {XK_KP_4, '4', 86},
    {XK_KP_Left, '4', 86},
    {XK_KP_5, '5', 87},
    {XK_KP_Begin, '5', 87},
    {XK_KP_6, '6', 88},
    {XK_KP_Right, '6', 88},
    {XK_KP_7, '7', 89},
    {XK_KP_Home, '7', 89},
    {XK_KP_8, '8', 91},
    {XK_KP_Up, '8', 91},
    {XK_KP_9, '9', 92},
    {XK_KP_Prior, '9', 92},
};

// Mac key codes of the main keyboard's letters, digits and punctuation (US layout).
uint16_t macKeyOfCharacter(char16_t c) {
  // The position in the string is the key code: 'a' is 0, 's' is 1, 'b' is 11. The \x01 bytes hold
  // places that have no character here. The literal is split before 'b' because 'b' would
  // otherwise be read as another hex digit of the escape.
  static const char* const kLayout =
      "asdfhgzxcv\x01"
      "bqweryt123465=97-8]ou[ip\x01lj'k;\\,/nm.";
  // Capital letters share the key of the small ones. Shifted punctuation such as '!' is not in the
  // layout and ends as kNoMacKey.
  if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
  if (c == ' ') return 49;
  if (c == '`') return 50;
  // The test for c != 1 keeps a character with code 1 from matching a placeholder.
  for (uint16_t i = 0; kLayout[i]; ++i)
    if (kLayout[i] == c && c != 1) return i;
  return kNoMacKey;
}

// Converts by way of a CFString; when none can be made from the bytes, the result is empty.
std::u16string utf16Of(const std::string& utf8) {
  std::u16string out;
  CFStringRef s = CFStringCreateWithCString(nullptr, utf8.c_str(), kCFStringEncodingUTF8);
  if (!s) return out;
  for (CFIndex i = 0; i < CFStringGetLength(s); ++i)
    out.push_back(CFStringGetCharacterAtIndex(s, i));
  CFRelease(s);
  return out;
}

// Takes a single UTF-16 unit, so the caller must keep surrogate halves out, as keyDown does with
// its range test.
std::string utf8OfUnit(char16_t u) {
  std::string out;
  qxmutf8::append(out, u);
  return out;
}

// The list is swapped out first, because a release can run a destructor that autoreleases more
// objects into the same vector. Those wait for the next drain.
void drainPool(std::vector<NSObject*>& pool) {
  std::vector<NSObject*> items;
  items.swap(pool);
  for (NSObject* o : items) o->release();
}

} // namespace

// The low edges belong to the rectangle and the high edges do not: for origin 0 and width 10, x =
// 0 is inside and x = 10 is outside. Neighbouring rectangles therefore don't both claim a point.
bool NSPointInRect(NSPoint p, NSRect r) {
  return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width &&
         p.y < r.origin.y + r.size.height;
}

// Rectangles that are apart or merely touch give the zero rectangle. For example (0, 0, 10, 10)
// and (5, 5, 10, 10) give (5, 5, 5, 5).
NSRect NSIntersectionRect(NSRect a, NSRect b) {
  const double l = std::max(a.origin.x, b.origin.x), t = std::max(a.origin.y, b.origin.y);
  const double r = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
  const double btm = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
  if (r <= l || btm <= t) return NSMakeRect(0, 0, 0, 0);
  return NSMakeRect(l, t, r - l, btm - t);
}

bool NSIsEmptyRect(NSRect r) { return r.size.width <= 0 || r.size.height <= 0; }

bool NSEqualRects(NSRect a, NSRect b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
         a.size.height == b.size.height;
}

// An empty operand is left out, so its origin does not stretch the result.
NSRect NSUnionRect(NSRect a, NSRect b) {
  if (NSIsEmptyRect(a)) return b;
  if (NSIsEmptyRect(b)) return a;
  const double l = std::min(a.origin.x, b.origin.x), t = std::min(a.origin.y, b.origin.y);
  const double r = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
  const double btm = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
  return NSMakeRect(l, t, r - l, btm - t);
}

// Runs when the process ends. The drainer is defined after gLoopPool in this file, so it is
// destroyed first and the vector still exists here.
LoopPoolDrainer::~LoopPoolDrainer() { drainPool(gLoopPool); }

// Objects ---------------------------------------------------------------------------

NSObject::~NSObject() = default;

NSObject* NSObject::retain() {
  ++refs;
  return this;
}

// The object may be gone when this returns. Code that goes on using it needs a reference of its
// own, as fireTimers takes for its timer.
void NSObject::release() {
  if (--refs == 0) delete this;
}

// Hands over the caller's reference instead of adding one; draining the pool gives it back.
// Without an open pool the object lasts until the end of the current loop pass.
NSObject* NSObject::autorelease() {
  if (gPools.empty())
    gLoopPool.push_back(this);
  else
    gPools.back().push_back(this);
  return this;
}

bool NSObject::respondsToSelector(const char*) const { return false; }

// Pools nest strictly: the destructor pops the last one, so they must end in the reverse order of
// their creation, as local variables do.
NSAutoreleasePool::NSAutoreleasePool() { gPools.emplace_back(); }

NSAutoreleasePool::~NSAutoreleasePool() {
  // The pool leaves the stack before its objects are released, so whatever a destructor
  // autoreleases lands in the next outer pool and not in a list that is going away.
  std::vector<NSObject*> items;
  items.swap(gPools.back());
  gPools.pop_back();
  for (NSObject* o : items) o->release();
}

// Events ----------------------------------------------------------------------------

NSEvent* NSEvent::make(NSEventType type, NSWindow* window, NSPoint location, uint32_t modifiers) {
  NSEvent* e = new NSEvent;
  e->eventType = type;
  e->eventWindow = window;
  e->location = location;
  e->modifiers = modifiers;
  // Seconds of the steady clock, not the X server's timestamp; dispatchMouse counts clicks by the
  // server's time.
  e->time = NSApplication::now();
  // The event now belongs to the innermost pool. dispatchMouse and dispatchKey open one around
  // their work, so a handler that wants the event for longer has to retain it.
  e->autorelease();
  return e;
}

namespace {
// Window 0 means the root window. The result is false without a display, and also when the pointer
// is on another screen than the window asked about.
bool queryPointer(int& rootX, int& rootY, int& winX, int& winY, unsigned int& mask, Window w) {
  Display* d = dpy();
  if (!d) return false;
  Window root, child;
  if (!w) w = DefaultRootWindow(d);
  return XQueryPointer(d, w, &root, &child, &rootX, &rootY, &winX, &winY, &mask) != 0;
}
} // namespace

NSPoint NSEvent::mouseLocation() {
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  queryPointer(rx, ry, wx, wy, mask, 0);
  // With a screen 1000 pixels high, X row 100 becomes 900.
  return NSMakePoint(rx, screenHeight() - ry);
}

uint32_t NSEvent::pressedMouseButtons() {
  int rx, ry, wx, wy;
  unsigned int mask = 0;
  if (!queryPointer(rx, ry, wx, wy, mask, 0)) return 0;
  // Bit 0 is the left button, bit 1 the right and bit 2 the middle one. X numbers the middle
  // button 2 and the right one 3, so those two change places.
  uint32_t b = 0;
  if (mask & Button1Mask) b |= 1;
  if (mask & Button3Mask) b |= 2;
  if (mask & Button2Mask) b |= 4;
  return b;
}

// Asks the server for the state at this moment, which may differ from the modifiers stored in the
// event being handled.
uint32_t NSEvent::currentModifierFlags() {
  int rx, ry, wx, wy;
  unsigned int mask = 0;
  if (!queryPointer(rx, ry, wx, wy, mask, 0)) return 0;
  return modifiersOf(mask);
}

// The default handlers pass the event to the next responder, so an unhandled one climbs until a
// class overrides the method or the chain ends.
void NSResponder::mouseDown(NSEvent* e) {
  if (nextInChain) nextInChain->mouseDown(e);
}
void NSResponder::rightMouseDown(NSEvent* e) {
  if (nextInChain) nextInChain->rightMouseDown(e);
}
void NSResponder::otherMouseDown(NSEvent* e) {
  if (nextInChain) nextInChain->otherMouseDown(e);
}
void NSResponder::mouseUp(NSEvent* e) {
  if (nextInChain) nextInChain->mouseUp(e);
}
void NSResponder::rightMouseUp(NSEvent* e) {
  if (nextInChain) nextInChain->rightMouseUp(e);
}
void NSResponder::otherMouseUp(NSEvent* e) {
  if (nextInChain) nextInChain->otherMouseUp(e);
}
void NSResponder::mouseMoved(NSEvent* e) {
  if (nextInChain) nextInChain->mouseMoved(e);
}
void NSResponder::mouseDragged(NSEvent* e) {
  if (nextInChain) nextInChain->mouseDragged(e);
}
void NSResponder::rightMouseDragged(NSEvent* e) {
  if (nextInChain) nextInChain->rightMouseDragged(e);
}
void NSResponder::otherMouseDragged(NSEvent* e) {
  if (nextInChain) nextInChain->otherMouseDragged(e);
}
// Crossings do not climb the chain: dispatchTracking sends them straight to the owner of a
// tracking area.
void NSResponder::mouseEntered(NSEvent*) {}
void NSResponder::mouseExited(NSEvent*) {}
void NSResponder::scrollWheel(NSEvent* e) {
  if (nextInChain) nextInChain->scrollWheel(e);
}
void NSResponder::keyDown(NSEvent* e) {
  if (nextInChain) nextInChain->keyDown(e);
}
void NSResponder::keyUp(NSEvent* e) {
  if (nextInChain) nextInChain->keyUp(e);
}

// Views -----------------------------------------------------------------------------

NSView::NSView(NSRect frame) : frameRect(frame) {}

// A child that somebody else retains lives on, so its pointer to this parent is cleared before the
// reference is dropped.
NSView::~NSView() {
  for (NSView* c : children) {
    c->parentView = nullptr;
    c->release();
  }
}

// The window is stored at the root of a tree; other views reach it by climbing. A detached view
// has no window to find.
NSWindow* NSView::window() const {
  const NSView* v = this;
  while (v->parentView) v = v->parentView;
  return v->ownWindow;
}

void NSView::setFrame(NSRect frame) {
  NSWindow* w = window();
  // The old area is marked before the frame changes and the new one at the end, so the pixels the
  // view leaves behind are repainted too.
  if (w) w->invalidatePixels(rectInWindowPixels());
  const NSSize old = frameRect.size;
  frameRect = frame;
  if (autoresizes) {
    // A sizable child takes the whole difference: when the parent grows from 100 to 120, a child
    // 80 wide becomes 100. The child's own setFrame carries this on to its subviews.
    const double dw = frame.size.width - old.width, dh = frame.size.height - old.height;
    for (NSView* c : children) {
      NSRect f = c->frameRect;
      if (c->resizingMask & NSViewWidthSizable) f.size.width += dw;
      if (c->resizingMask & NSViewHeightSizable) f.size.height += dh;
      // In a y-up parent, moving the child by the gained height keeps its distance from the top.
      // In a flipped parent y already counts from the top.
      if ((c->resizingMask & NSViewMinYMargin) && !isFlipped()) f.origin.y += dh;
      c->setFrame(f);
    }
  }
  if (w) w->invalidatePixels(rectInWindowPixels());
}

void NSView::setWindowForTree(NSWindow* w) {
  // A former root that has gained a parent gives up its stored window, so window() has one place
  // to find the answer.
  if (parentView) ownWindow = nullptr;
  // Subviews are told first, so a view's viewDidMoveToWindow runs after those below it.
  for (NSView* c : children) c->setWindowForTree(w);
  viewDidMoveToWindow();
}

void NSView::addSubview(NSView* view) {
  if (!view || view == this) return;
  // Retained before it leaves its old parent, because removal drops that parent's reference, which
  // may be the last.
  view->retain();
  if (view->parentView) view->removeFromSuperview();
  children.push_back(view);
  view->parentView = this;
  // A next responder the caller set beforehand is kept.
  if (!view->nextResponder()) view->setNextResponder(this);
  view->setWindowForTree(window());
  view->setNeedsDisplay(true);
}

void NSView::removeFromSuperviewWithoutNeedingDisplay() {
  if (!parentView) return;
  // Looked up before the unlinking, since window() climbs through parentView. The window then
  // forgets its pointers into this subtree.
  NSWindow* w = window();
  if (w) w->viewRemoved(this);
  auto& siblings = parentView->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // A next responder other than the parent was set by someone else and stays.
  if (nextResponder() == parentView) setNextResponder(nullptr);
  parentView = nullptr;
  setWindowForTree(nullptr);
  // Gives back the reference addSubview took. It has to come last, because it may delete this
  // view.
  release();
}

void NSView::removeFromSuperview() {
  if (!parentView) return;
  // The pixel rectangle depends on the parents, so it is marked while the view is still attached.
  if (NSWindow* w = window()) w->invalidatePixels(rectInWindowPixels());
  removeFromSuperviewWithoutNeedingDisplay();
}

// A view counts as its own descendant, which viewRemoved relies on.
bool NSView::isDescendantOf(const NSView* view) const {
  for (const NSView* v = this; v; v = v->parentView)
    if (v == view) return true;
  return false;
}

void NSView::drawRect(NSRect) {}

void NSView::setNeedsDisplay(bool flag) {
  if (flag) setNeedsDisplayInRect(bounds());
}

void NSView::setNeedsDisplayInRect(NSRect rect) {
  NSWindow* w = window();
  // A view without a window marks nothing; addSubview marks the whole view once it is attached.
  if (!w || NSIsEmptyRect(rect)) return;
  const NSRect mine = rectInWindowPixels();
  // Turns the view's own coordinates into an offset from its top: in a y-up view 100 high, a
  // rectangle at y 10 with height 20 starts at 100 - 10 - 20 = 70.
  const NSPoint a =
      isFlipped() ? NSMakePoint(rect.origin.x, rect.origin.y)
                  : NSMakePoint(rect.origin.x, mine.size.height - rect.origin.y - rect.size.height);
  w->invalidatePixels(NSIntersectionRect(mine, NSMakeRect(mine.origin.x + a.x, mine.origin.y + a.y,
                                                          rect.size.width, rect.size.height)));
}

// The array is filled for the length of a drawRect call and holds a single rectangle, so the
// pointer must not be kept afterwards. Either argument may be null.
void NSView::getRectsBeingDrawn(const NSRect** rects, long* count) const {
  if (rects) *rects = beingDrawn.data();
  if (count) *count = static_cast<long>(beingDrawn.size());
}

// The stand-in redraws the whole rectangle instead of moving its pixels.
void NSView::scrollRect_by(NSRect rect, NSSize) { setNeedsDisplayInRect(rect); }

// Climbs to the root and comes back in window pixels, with y running down from the top whatever
// the views' own direction. In a y-up parent 100 high, a child at y 10 with height 20 lies at row
// 70.
NSRect NSView::rectInWindowPixels() const {
  if (!parentView) return bounds();
  const NSRect p = parentView->rectInWindowPixels();
  const double y = parentView->isFlipped()
                       ? p.origin.y + frameRect.origin.y
                       : p.origin.y + p.size.height - frameRect.origin.y - frameRect.size.height;
  return NSMakeRect(p.origin.x + frameRect.origin.x, y, frameRect.size.width,
                    frameRect.size.height);
}

// Goes by way of window pixels: first from the given view's coordinates to a pixel, then from the
// pixel to this view's, so either side may be flipped.
NSPoint NSView::convertPoint_fromView(NSPoint p, const NSView* view) const {
  NSPoint pixel;
  if (view) {
    const NSRect o = view->rectInWindowPixels();
    pixel = NSMakePoint(o.origin.x + p.x,
                        view->isFlipped() ? o.origin.y + p.y : o.origin.y + o.size.height - p.y);
  } else {
    // A null view stands for the window's base coordinates, which run up from the bottom of the
    // content. Without a window the height counts as 0.
    NSWindow* w = window();
    const double h = w ? w->contentSize().height : 0;
    pixel = NSMakePoint(p.x, h - p.y);
  }
  const NSRect r = rectInWindowPixels();
  const double x = pixel.x - r.origin.x, y = pixel.y - r.origin.y;
  return NSMakePoint(x, isFlipped() ? y : r.size.height - y);
}

// The reverse of convertPoint_fromView, again by way of window pixels, with a null view meaning
// the window's base coordinates.
NSPoint NSView::convertPoint_toView(NSPoint p, const NSView* view) const {
  const NSRect r = rectInWindowPixels();
  const NSPoint pixel = NSMakePoint(
      r.origin.x + p.x, isFlipped() ? r.origin.y + p.y : r.origin.y + r.size.height - p.y);
  if (view) {
    const NSRect o = view->rectInWindowPixels();
    const double y = pixel.y - o.origin.y;
    return NSMakePoint(pixel.x - o.origin.x, view->isFlipped() ? y : o.size.height - y);
  }
  NSWindow* w = window();
  const double h = w ? w->contentSize().height : 0;
  return NSMakePoint(pixel.x, h - pixel.y);
}

// Converts two opposite corners and sorts them, because a change of y direction swaps the upper
// and the lower one.
NSRect NSView::convertRect_toView(NSRect r, const NSView* view) const {
  const NSPoint a = convertPoint_toView(r.origin, view);
  const NSPoint b =
      convertPoint_toView(NSMakePoint(r.origin.x + r.size.width, r.origin.y + r.size.height), view);
  return NSMakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y));
}

void NSView::addTrackingArea(NSRect rect, uint32_t options, NSResponder* owner) {
  // The last field says whether the pointer is inside. It starts as false, so the first event over
  // the view counts as entering it.
  trackingAreas.push_back(TrackingArea{rect, options, owner, false});
}

void NSView::removeTrackingAreas() { trackingAreas.clear(); }

NSView* NSView::hitTestPixel(NSPoint p) {
  // A point outside this view is not offered to its subviews, even where one of them reaches
  // beyond the edge.
  if (!NSPointInRect(p, rectInWindowPixels())) return nullptr;
  // Back to front order reversed: displayTree paints later children over earlier ones, so the last
  // child is asked first.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (NSView* hit = (*it)->hitTestPixel(p)) return hit;
  return this;
}

void NSView::displayTree(CGContextRef base, double windowHeight, const NSRect& dirtyPixels) {
  const NSRect r = rectInWindowPixels();
  const NSRect visible = NSIntersectionRect(r, dirtyPixels);
  if (NSIsEmptyRect(visible)) return;
  CGContextSaveGState(base);
  // The context's y runs up from the bottom of the window. In a window 200 high, pixels from row
  // 30 with height 50 start at 200 - 30 - 50 = 120.
  CGContextClipToRect(
      base, CGRectMake(visible.origin.x, windowHeight - visible.origin.y - visible.size.height,
                       visible.size.width, visible.size.height));
  // Moves the origin to the view's lower left corner. For a flipped view it then goes to the upper
  // left one, with y mirrored to run down.
  CGContextTranslateCTM(base, r.origin.x, windowHeight - r.origin.y - r.size.height);
  if (isFlipped()) {
    CGContextTranslateCTM(base, 0, r.size.height);
    CGContextScaleCTM(base, 1, -1);
  }
  // drawRect gets the visible part in the view's own coordinates. In a y-up view 100 high, a part
  // 20 high that starts 10 below the top has y = 100 - 10 - 20 = 70.
  const double y = visible.origin.y - r.origin.y;
  const NSRect local = NSMakeRect(visible.origin.x - r.origin.x,
                                  isFlipped() ? y : r.size.height - y - visible.size.height,
                                  visible.size.width, visible.size.height);
  beingDrawn.assign(1, local);
  // Kept so that a display started from inside a drawRect leaves the outer drawing on its own
  // context afterwards.
  const CGContextRef outer = gCurrentContext.port;
  gCurrentContext.port = base;
  drawRect(local);
  gCurrentContext.port = outer;
  beingDrawn.clear();
  // Undone before the children are drawn, because they work out their place from window pixels and
  // not from the parent's transform.
  CGContextRestoreGState(base);
  // The walk uses a copy, so a drawRect that adds subviews does not invalidate the iterator.
  // Passing visible confines children to the part of the parent being drawn.
  const std::vector<NSView*> copy = children;
  for (NSView* c : copy) c->displayTree(base, windowHeight, visible);
}

void NSView::dragImage(NSImage* image, NSPoint, NSSize, NSEvent*, NSPasteboard* board,
                       DraggingSource* source, bool) {
  // Does not return until the drag is over: runDrag has a loop of its own.
  NSWindow* w = window();
  if (w) w->runDrag(this, board, source, image);
}

// Null when no view is being drawn, so callers outside drawRect have to test the result.
NSGraphicsContext* NSGraphicsContext::currentContext() {
  return gCurrentContext.port ? &gCurrentContext : nullptr;
}

// Notifications -----------------------------------------------------------------------

const char* const NSWindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
const char* const NSWindowDidResignKeyNotification = "NSWindowDidResignKeyNotification";

NSNotificationCenter* NSNotificationCenter::defaultCenter() {
  static NSNotificationCenter center;
  return &center;
}

// A null object listens to that notification from whichever window posts it. One observer may have
// several entries.
void NSNotificationCenter::addObserver(void* observer, const char* name, NSWindow* object,
                                       std::function<void(const char*)> handler) {
  entries.push_back(Entry{observer, name, object, std::move(handler)});
}

// Drops the observer's entries for all names and windows at once.
void NSNotificationCenter::removeObserver(void* observer) {
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return e.observer == observer; }),
                entries.end());
}

void NSNotificationCenter::post(const char* name, NSWindow* object) {
  // Handlers may add or remove observers, so the walk uses a copy. An entry removed during a post
  // still gets that post.
  const std::vector<Entry> copy = entries;
  for (const Entry& e : copy)
    if (e.name == name && (!e.object || e.object == object)) e.handler(name);
}

// Colours, fonts ----------------------------------------------------------------------

NSColor* NSColor::colorWithDeviceRed(CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  NSColor* c = new NSColor;
  c->rgba[0] = r, c->rgba[1] = g, c->rgba[2] = b, c->rgba[3] = a;
  // Returned without a reference for the caller. The setters in this file copy the four
  // components, so they need not keep the object.
  c->autorelease();
  return c;
}

// The font object owns the CTFont it was constructed with, which is why the factories below do not
// release theirs.
NSFont::~NSFont() {
  if (font) CFRelease(font);
}

NSFont* NSFont::controlContentFontOfSize(CGFloat size) {
  CFStringRef name = CFStringCreateWithCString(nullptr, "Lucida Grande", kCFStringEncodingUTF8);
  // A size of 0 or less means 12.
  CTFontRef f = CTFontCreateWithName(name, size > 0 ? size : 12, nullptr);
  CFRelease(name);
  if (!f) return nullptr;
  NSFont* font = new NSFont(f);
  font->autorelease();
  return font;
}

NSFont* NSFont::fontWithDescriptor(CTFontDescriptorRef descriptor, CGFloat size) {
  // The created CTFont goes to the new NSFont. When there is none, the caller gets null, which
  // setFont ignores.
  CTFontRef f = CTFontCreateWithFontDescriptor(descriptor, size, nullptr);
  if (!f) return nullptr;
  NSFont* font = new NSFont(f);
  font->autorelease();
  return font;
}

NSFontManager* NSFontManager::sharedFontManager() {
  static NSFontManager manager;
  return &manager;
}

std::vector<std::string> NSFontManager::availableFontFamilies() const {
  std::vector<std::string> out;
  CFArrayRef names = CTShimCopyAvailableFontFamilies();
  for (CFIndex i = 0; i < CFArrayGetCount(names); ++i) {
    CFStringRef s = static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, i));
    // Four bytes for each UTF-16 unit is more than UTF-8 needs, plus one for the closing zero.
    std::vector<char> buffer(static_cast<size_t>(CFStringGetLength(s)) * 4 + 1);
    if (CFStringGetCString(s, buffer.data(), static_cast<CFIndex>(buffer.size()),
                           kCFStringEncodingUTF8))
      out.emplace_back(buffer.data());
  }
  // The array came from a Copy function, so it is released here. The names were copied into
  // strings before that.
  CFRelease(names);
  return out;
}

// Text fields ---------------------------------------------------------------------------

NSTextField::NSTextField(NSRect frame) : NSView(frame) {
  // The factory returns an autoreleased font, so the field takes its own reference and gives it
  // back in the destructor.
  textFont = NSFont::controlContentFontOfSize(0);
  if (textFont) textFont->retain();
}

NSTextField::~NSTextField() {
  if (textFont) textFont->release();
}

void NSTextField::setStringValue(const std::string& utf8) {
  text = utf8;
  // The caret is a byte offset into the UTF-8 text and has to stay on a character boundary. Here
  // it goes to the end. A text set by code is not reported through textDidChange.
  caret = text.size();
  setNeedsDisplay(true);
}

void NSTextField::setAttributedStringValue(CFAttributedStringRef string) {
  CFStringRef s = CFAttributedStringGetString(string);
  if (!s) return;
  std::vector<char> buffer(static_cast<size_t>(CFStringGetLength(s)) * 4 + 1);
  if (CFStringGetCString(s, buffer.data(), static_cast<CFIndex>(buffer.size()),
                         kCFStringEncodingUTF8))
    setStringValue(buffer.data());
  CFDictionaryRef attributes = CFAttributedStringGetAttributes(string);
  // Of the string's attributes the font alone is taken over.
  if (const void* f = CFDictionaryGetValue(attributes, kCTFontAttributeName)) {
    CTFontDescriptorRef d = CTFontCopyFontDescriptor(static_cast<CTFontRef>(f));
    // Size 0 makes CoreText use the size stored in the descriptor.
    setFont(NSFont::fontWithDescriptor(d, 0));
    CFRelease(d);
  }
}

void NSTextField::setFont(NSFont* font) {
  if (!font) return;
  // Retained before the old one is released, so passing the font already set does not delete it.
  font->retain();
  if (textFont) textFont->release();
  textFont = font;
  setNeedsDisplay(true);
}

void NSTextField::setTextColor(NSColor* color) {
  // The components are copied, so the field holds no reference to the colour. A null colour
  // changes nothing.
  if (color) std::memcpy(colour, color->rgba, sizeof colour);
  setNeedsDisplay(true);
}

void NSTextField::setBackgroundColor(NSColor* color) {
  if (color) std::memcpy(background, color->rgba, sizeof background);
}

// The rounded-up line height plus one pixel above and one below: ascent 11.2 and descent 2.9 give
// 15 + 2 = 17. drawRect centres the text by the same figure.
CGFloat NSTextField::fittedHeight(CTFontRef font) {
  if (!font) return 0;
  return std::ceil(CTFontGetAscent(font) + CTFontGetDescent(font)) + 2;
}

void NSTextField::sizeToFit() {
  if (!textFont) return;
  double width = 0;
  CFStringRef s = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
  if (s) {
    const void* keys[] = {kCTFontAttributeName};
    const void* values[] = {textFont->ctFont()};
    // Created without callbacks, so the dictionary retains neither key nor value; the field's font
    // must outlive it, which it does here.
    CFDictionaryRef attributes = CFDictionaryCreate(nullptr, keys, values, 1, nullptr, nullptr);
    CFAttributedStringRef as = CFAttributedStringCreate(nullptr, s, attributes);
    CTLineRef line = CTLineCreateWithAttributedString(as);
    width = CTLineGetTypographicBounds(line, nullptr, nullptr, nullptr);
    CFRelease(line);
    CFRelease(as);
    CFRelease(attributes);
    CFRelease(s);
  }
  NSRect f = frame();
  // Room for the two-pixel margin that drawRect leaves on either side.
  f.size.width = std::ceil(width) + 4;
  f.size.height = fittedHeight(textFont->ctFont());
  setFrame(f);
}

bool NSTextField::becomeFirstResponder() {
  // The focus flag decides whether drawRect shows the caret, so a change needs a repaint.
  focused = true;
  setNeedsDisplay(true);
  return true;
}

bool NSTextField::resignFirstResponder() {
  focused = false;
  setNeedsDisplay(true);
  return true;
}

void NSTextField::drawRect(NSRect) {
  // Reads the current context without a test for null, so this has to be called through
  // displayTree.
  CGContextRef c = NSGraphicsContext::currentContext()->graphicsPort();
  const NSRect b = bounds();
  if (drawsBackground) {
    CGContextSetRGBFillColor(c, background[0], background[1], background[2], background[3]);
    CGContextFillRect(c, b);
  }
  if (!textFont) return;
  CTFontRef f = textFont->ctFont();
  double width = 0, caretX = 0;
  CTLineRef line = nullptr, head = nullptr;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGColorRef color = CGColorCreate(space, colour);
  // Lays out a string in the field's font and colour. The caller owns the returned line, and
  // drawRect releases both lines at its end.
  auto makeLine = [&](const std::string& t) -> CTLineRef {
    CFStringRef s = CFStringCreateWithCString(nullptr, t.c_str(), kCFStringEncodingUTF8);
    if (!s) return nullptr;
    const void* keys[] = {kCTFontAttributeName, kCTForegroundColorAttributeName};
    const void* values[] = {f, color};
    CFDictionaryRef attributes = CFDictionaryCreate(nullptr, keys, values, 2, nullptr, nullptr);
    CFAttributedStringRef as = CFAttributedStringCreate(nullptr, s, attributes);
    CTLineRef l = CTLineCreateWithAttributedString(as);
    CFRelease(as);
    CFRelease(attributes);
    CFRelease(s);
    return l;
  };
  line = makeLine(text);
  // The width of the text before the caret gives the caret's place. This is why the caret must not
  // stand inside a multi-byte character.
  head = makeLine(text.substr(0, caret));
  width = CTLineGetTypographicBounds(line, nullptr, nullptr, nullptr);
  caretX = CTLineGetTypographicBounds(head, nullptr, nullptr, nullptr);
  double x = 2;
  if (alignment == NSCenterTextAlignment) x = (b.size.width - width) / 2;
  if (alignment == NSRightTextAlignment) x = b.size.width - 2 - width;
  // Centres the line box and goes down to the baseline: height 21, ascent 11 and descent 3 give a
  // box of 16, so round(2.5) + 1 + 11 = 15.
  const double baseline =
      std::round((b.size.height - fittedHeight(f)) / 2) + 1 + CTFontGetAscent(f);
  CGContextSaveGState(c);
  // y runs down in this view, so the text matrix mirrors the glyphs to make them stand upright.
  CGContextSetTextMatrix(c, CGAffineTransformMake(1, 0, 0, -1, 0, 0));
  CGContextSetTextPosition(c, x, baseline);
  CTLineDraw(line, c);
  CGContextRestoreGState(c);
  if (focused && editable) {
    CGContextSetRGBFillColor(c, colour[0], colour[1], colour[2], 1);
    // Rounded down to a whole pixel column, so the caret stays one sharp pixel wide.
    CGContextFillRect(c, CGRectMake(std::floor(x + caretX), baseline - CTFontGetAscent(f), 1,
                                    CTFontGetAscent(f) + CTFontGetDescent(f)));
  }
  if (line) CFRelease(line);
  if (head) CFRelease(head);
  CGColorRelease(color);
  CGColorSpaceRelease(space);
}

void NSTextField::mouseDown(NSEvent*) {
  // A click asks for the focus; the caret stays where it was.
  if (NSWindow* w = window()) w->makeFirstResponder(this);
}

void NSTextField::keyDown(NSEvent* e) {
  if (!editable) {
    NSView::keyDown(e);
    return;
  }
  const std::u16string& chars = e->characters();
  // A character beyond the first 65536 code points comes as a surrogate pair.
  if (chars.size() == 2 && chars[0] >= 0xD800 && chars[0] < 0xDC00 && chars[1] >= 0xDC00 &&
      chars[1] < 0xE000) {
    if (e->modifierFlags() & NSCommandKeyMask) return;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which the lines below write as the
    // bytes F0 9F 98 80.
    const char32_t c = 0x10000 + ((static_cast<char32_t>(chars[0]) - 0xD800) << 10) +
                       (static_cast<char32_t>(chars[1]) - 0xDC00);
    const char piece[] = {
        static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    text.insert(caret, piece, sizeof piece);
    caret += sizeof piece;
    setNeedsDisplay(true);
    textDidChange();
    return;
  }
  if (chars.size() != 1) return;
  const char16_t u = chars[0];
  const char* command = nullptr;
  // 13 is Return and 3 is Enter on the keypad.
  if (u == 13 || u == 3) command = "insertNewline:";
  if (u == 9) command = "insertTab:";
  if (u == 25) command = "insertBacktab:";
  if (u == 27) command = "cancelOperation:";
  // These keys leave the text alone: the delegate gets the command, and without a delegate the key
  // is dropped.
  if (command) {
    if (delegate) delegate->control_textView_doCommandBySelector(this, command);
    return;
  }
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of a character, so the caret
  // passes a two-byte letter in one step. At 0 it stays.
  auto previous = [&](size_t i) {
    if (i == 0) return i;
    --i;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
  };
  // The same step forwards: past the first byte and then past its continuation bytes, stopping at
  // the end of the text.
  auto following = [&](size_t i) {
    if (i >= text.size()) return text.size();
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return i;
  };
  bool changed = false;
  // 127 is the Backspace key; 8 is what Control+H types.
  if (u == 127 || u == 8) {
    if (caret > 0) {
      // Erases from the start of the previous character up to the caret, however many bytes that
      // is.
      const size_t p = previous(caret);
      text.erase(p, caret - p);
      caret = p;
      changed = true;
    }
  } else if (u == 0xF728) {
    if (caret < text.size()) {
      text.erase(caret, following(caret) - caret);
      changed = true;
    }
  } else if (u == 0xF702) {
    caret = previous(caret);
  } else if (u == 0xF703) {
    caret = following(caret);
  } else if (u == 0xF729) {
    caret = 0;
  } else if (u == 0xF72B) {
    caret = text.size();
  } else if (u >= 0x20 && (u < 0x7F || u >= 0xA0) && (u < 0xD800 || u >= 0xE000) &&
             (u < 0xF700 || u > 0xF8FF) && !(e->modifierFlags() & NSCommandKeyMask)) {
    // What arrives here is printable: the condition keeps out control characters, lone surrogates,
    // the function-key range 0xF700 to 0xF8FF and anything typed with Command.
    const std::string piece = utf8OfUnit(u);
    text.insert(caret, piece);
    caret += piece.size();
    changed = true;
  } else {
    // A key that does nothing here ends without a repaint.
    return;
  }
  setNeedsDisplay(true);
  // Moving the caret repaints the field but does not count as a change of text.
  if (changed) textDidChange();
}

// Screens, cursors, images ------------------------------------------------------------------

std::vector<NSScreen*> NSScreen::screens() {
  // A single static object, so the returned pointer stays valid; its area is read anew on each
  // call. Without a display the list is empty.
  static NSScreen main;
  Display* d = dpy();
  if (!d) return {};
  main.area =
      NSMakeRect(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
  return {&main};
}

// Makes one cursor per shape on first use and shares it, so callers must not delete the result.
NSCursor* NSCursor::named(unsigned int shape) {
  static std::map<unsigned int, NSCursor*> cursors;
  struct Freer {
    std::map<unsigned int, NSCursor*>& all;
    ~Freer() {
      for (auto& c : all) delete c.second;
    }
  };
  // Defined after the map, so at exit it runs first and still finds the cursors to delete.
  static Freer freer{cursors};
  NSCursor*& c = cursors[shape];
  if (!c) c = new NSCursor(shape);
  return c;
}

NSCursor* NSCursor::arrowCursor() { return named(XC_left_ptr); }
NSCursor* NSCursor::resizeLeftRightCursor() { return named(XC_sb_h_double_arrow); }
NSCursor* NSCursor::resizeUpDownCursor() { return named(XC_sb_v_double_arrow); }
NSCursor* NSCursor::crosshairCursor() { return named(XC_crosshair); }
NSCursor* NSCursor::dragCopyCursor() { return named(XC_plus); }
NSCursor* NSCursor::operationNotAllowedCursor() { return named(XC_X_cursor); }
NSCursor* NSCursor::openHandCursor() { return named(XC_hand2); }
unsigned int NSCursor::currentShape() { return gCursorShape; }

void NSCursor::set() {
  gCursorShape = xShape;
  Display* d = dpy();
  if (!d) return;
  // The cursor goes to the windows that exist at this moment.
  Cursor cursor = XCreateFontCursor(d, xShape);
  for (auto& w : gWindows) XDefineCursor(d, w.first, cursor);
  // The server keeps the cursor for as long as a window uses it, so the client can free its id at
  // once.
  XFreeCursor(d, cursor);
  XFlush(d);
}

NSImage::NSImage(NSSize s) : imageSize(s) {
  // Fractions are cut off, and an empty image still gets a surface of one pixel.
  const int w = std::max(1, static_cast<int>(s.width)), h = std::max(1, static_cast<int>(s.height));
  pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

NSImage::~NSImage() { cairo_surface_destroy(pixels); }

void NSImage::drawCGImage(CGImageRef image) {
  if (!image) return;
  CGContextRef c = CGShimContextCreateForSurface(pixels, static_cast<size_t>(imageSize.width),
                                                 static_cast<size_t>(imageSize.height));
  // Scales the picture to the whole image, whatever its own size.
  CGContextDrawImage(c, CGRectMake(0, 0, imageSize.width, imageSize.height), image);
  CGContextRelease(c);
}

// Pasteboards -----------------------------------------------------------------------------

const char* const NSStringPboardType = "NSStringPboardType";
const char* const NSFilenamesPboardType = "NSFilenamesPboardType";
const char* const NSDragPboard = "Apple CFPasteboard drag";

NSPasteboard* NSPasteboard::pasteboardWithName(const char* name) {
  // One board per name, made on first use and kept until the process ends; callers get it without
  // a reference of their own.
  static std::map<std::string, NSPasteboard*> boards;
  struct Freer {
    std::map<std::string, NSPasteboard*>& all;
    ~Freer() {
      for (auto& b : all) b.second->release();
    }
  };
  static Freer freer{boards};
  NSPasteboard*& b = boards[name ? name : ""];
  if (!b) b = new NSPasteboard;
  return b;
}

// Starts a new content: the old entries go and the new type list replaces the former one. It has
// to come before the setters, which refuse a type that was not declared.
void NSPasteboard::declareTypes(const std::vector<std::string>& types) {
  typeList = types;
  entries.clear();
}

bool NSPasteboard::hasType(const std::string& type) const {
  return std::find(typeList.begin(), typeList.end(), type) != typeList.end();
}

// Points into the entry list, so the result holds until an entry is added or the list is cleared.
NSPasteboard::Entry* NSPasteboard::find(const std::string& type) {
  for (Entry& e : entries)
    if (e.type == type) return &e;
  return nullptr;
}

const NSPasteboard::Entry* NSPasteboard::find(const std::string& type) const {
  for (const Entry& e : entries)
    if (e.type == type) return &e;
  return nullptr;
}

bool NSPasteboard::setString_forType(const std::string& utf8, const std::string& type) {
  if (!hasType(type)) return false;
  Entry* e = find(type);
  // The entry is made when a declared type gets its first value. The three setters fill different
  // fields of the same entry.
  if (!e) e = &*entries.insert(entries.end(), Entry{type, {}, {}, {}});
  e->string = utf8;
  return true;
}

bool NSPasteboard::setPropertyList_forType(const std::vector<std::string>& list,
                                           const std::string& type) {
  // False means that the type was not declared, and nothing is stored.
  if (!hasType(type)) return false;
  Entry* e = find(type);
  if (!e) e = &*entries.insert(entries.end(), Entry{type, {}, {}, {}});
  e->list = list;
  return true;
}

bool NSPasteboard::setData_forType(const std::vector<uint8_t>& data, const std::string& type) {
  if (!hasType(type)) return false;
  Entry* e = find(type);
  if (!e) e = &*entries.insert(entries.end(), Entry{type, {}, {}, {}});
  e->data = data;
  return true;
}

const std::string* NSPasteboard::stringForType(const std::string& type) const {
  // Null means that nothing was stored for the type. An entry filled by one of the other setters
  // gives an empty string instead.
  const Entry* e = find(type);
  return e ? &e->string : nullptr;
}

const std::vector<std::string>* NSPasteboard::propertyListForType(const std::string& type) const {
  const Entry* e = find(type);
  return e ? &e->list : nullptr;
}

const std::vector<uint8_t>* NSPasteboard::dataForType(const std::string& type) const {
  const Entry* e = find(type);
  return e ? &e->data : nullptr;
}

// Forgets the declared types too, so the setters refuse values until declareTypes is called again.
void NSPasteboard::clearContents() {
  typeList.clear();
  entries.clear();
}

// Timers ----------------------------------------------------------------------------------

NSTimer* NSTimer::scheduledTimer(double seconds, bool repeats, std::function<void(NSTimer*)> fire) {
  // The reference from new belongs to the application's timer list. A caller that keeps the
  // pointer beyond the timer's end has to retain it.
  NSTimer* t = new NSTimer;
  // At least a tenth of a millisecond, so that a timer with interval 0 is not permanently due.
  t->interval = seconds > 0.0001 ? seconds : 0.0001;
  t->repeats = repeats;
  t->due = NSApplication::now() + t->interval;
  t->action = std::move(fire);
  NSApp->timers.push_back(t); // the loop's reference
  return t;
}

void NSTimer::invalidate() {
  // A second call does nothing, so the loop's reference is given back once.
  if (!valid) return;
  valid = false;
  // Frees whatever the callback captured. fireTimers runs a copy, so this is possible from inside
  // the action itself.
  action = nullptr;
  auto& all = NSApp->timers;
  auto it = std::find(all.begin(), all.end(), this);
  if (it != all.end()) {
    all.erase(it);
    // May delete the timer, so nothing may touch it afterwards.
    release();
  }
}

// Windows -----------------------------------------------------------------------------------

NSWindow::NSWindow(NSRect contentRect, uint32_t styleMask, NSBackingStoreType, bool)
    : size(contentRect.size), borderless(styleMask == NSBorderlessWindowMask) {
  const double sh = screenHeight();
  // Turns the lower left corner into the upper left one: on a screen 1000 high, y 100 with height
  // 300 becomes row 600.
  origin = NSMakePoint(contentRect.origin.x, sh - contentRect.origin.y - contentRect.size.height);
  // The list holds plain pointers; the destructor takes the window out again.
  NSApp->windows.push_back(this);
  setContentView(new NSView(NSMakeRect(0, 0, size.width, size.height)));
  // setContentView took its own reference, so the one from new is given back and the window is the
  // sole owner.
  content->release();
  createX();
}

NSWindow::~NSWindow() {
  // The window leaves the application's lists first, so a loop that checks for membership no
  // longer touches it.
  auto& all = NSApp->windows;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  auto& blocked = NSApp->blockedWindows;
  blocked.erase(std::remove(blocked.begin(), blocked.end(), this), blocked.end());
  if (NSApp->modalWindow == this) NSApp->modalWindow = nullptr;
  if (content) {
    // With ownWindow cleared, views told of the move find no window and cannot mark areas in one
    // that is going away.
    content->ownWindow = nullptr;
    content->setWindowForTree(nullptr);
    content->release();
  }
  Display* d = dpy();
  if (d && xwin) {
    // Events still queued for this id find no entry afterwards and are skipped.
    gWindows.erase(xwin);
    XDestroyWindow(d, xwin);
    XFlush(d);
  }
  if (backBuffer) cairo_surface_destroy(backBuffer);
}

void NSWindow::createX() {
  const int w = std::max(1, static_cast<int>(size.width));
  const int h = std::max(1, static_cast<int>(size.height));
  // Made before the test for a display, so display can paint into the buffer even without an X
  // server. A side is at least one pixel.
  backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  Display* d = dpy();
  if (!d) return;
  XSetWindowAttributes a;
  std::memset(&a, 0, sizeof a);
  // Without a background the server does not clear uncovered areas; the old pixels stay until the
  // back buffer is copied over them.
  a.background_pixmap = None;
  // A borderless window bypasses the window manager, so a pop-up menu appears without decoration
  // at the place asked for.
  a.override_redirect = borderless ? True : False;
  a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                 KeyPressMask | KeyReleaseMask | FocusChangeMask | EnterWindowMask |
                 LeaveWindowMask | StructureNotifyMask;
  xwin = XCreateWindow(d, DefaultRootWindow(d), static_cast<int>(origin.x),
                       static_cast<int>(origin.y), static_cast<unsigned>(w),
                       static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                       CWBackPixmap | CWOverrideRedirect | CWEventMask, &a);
  gWindows[xwin] = this;
  invalidatePixels(NSMakeRect(0, 0, w, h));
}

void NSWindow::setContentView(NSView* view) {
  if (!view) return;
  // Retained before the old content is released, which also covers setting the same view again.
  view->retain();
  if (content) {
    content->ownWindow = nullptr;
    content->setWindowForTree(nullptr);
    content->release();
  }
  content = view;
  content->frameRect = NSMakeRect(0, 0, size.width, size.height);
  // Set before the tree is told, because views find their window through this field of the root.
  content->ownWindow = this;
  content->setNextResponder(this);
  content->setWindowForTree(this);
  invalidatePixels(NSMakeRect(0, 0, size.width, size.height));
}

NSRect NSWindow::frame() const {
  // The reverse of the constructor's flip: from the upper left corner in X to the lower left one
  // in Cocoa.
  return NSMakeRect(origin.x, screenHeight() - origin.y - size.height, size.width, size.height);
}

void NSWindow::setFrame_display(NSRect f, bool) {
  origin = NSMakePoint(f.origin.x, screenHeight() - f.origin.y - f.size.height);
  const bool resized = f.size.width != size.width || f.size.height != size.height;
  size = f.size;
  Display* d = dpy();
  if (resized) {
    // A new size needs a new, empty buffer, hence the whole window is marked. A mere move keeps
    // the buffer and its content.
    if (backBuffer) cairo_surface_destroy(backBuffer);
    backBuffer =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, static_cast<int>(size.width)),
                                   std::max(1, static_cast<int>(size.height)));
    if (content) content->frameRect = NSMakeRect(0, 0, size.width, size.height);
    invalidatePixels(NSMakeRect(0, 0, size.width, size.height));
  }
  if (d && xwin)
    XMoveResizeWindow(d, xwin, static_cast<int>(origin.x), static_cast<int>(origin.y),
                      static_cast<unsigned>(std::max(1.0, size.width)),
                      static_cast<unsigned>(std::max(1.0, size.height)));
}

void NSWindow::setBackgroundColor(NSColor* color) {
  // A null colour keeps the old one. The alpha is stored as well, but display fills with full
  // opacity.
  if (color) std::memcpy(background, color->rgba, sizeof background);
  invalidatePixels(NSMakeRect(0, 0, size.width, size.height));
}

void NSWindow::orderFront() {
  Display* d = dpy();
  // Set before display is called, which copies its pixels to X for visible windows only.
  visible = true;
  if (!d || !xwin) return;
  XMapRaised(d, xwin);
  // Waits until the server has handled the map request before the first picture is sent.
  XSync(d, False);
  display();
}

void NSWindow::makeKeyAndOrderFront() {
  orderFront();
  Display* d = dpy();
  if (!d || !xwin) return;
  // The window must be viewable before it can take the focus.
  for (int i = 0; i < 200; ++i) {
    XWindowAttributes wa;
    if (XGetWindowAttributes(d, xwin, &wa) && wa.map_state == IsViewable) break;
    // The wait ends after 200 rounds at the latest, so a window that does not become viewable
    // cannot hang the program here.
    XSync(d, False);
  }
  XSetInputFocus(d, xwin, RevertToParent, CurrentTime);
  XSync(d, False);
  // Marked as key at once and not when FocusIn arrives. That event then finds the flag set and
  // posts no second notification.
  if (!key) {
    key = true;
    NSNotificationCenter::defaultCenter()->post(NSWindowDidBecomeKeyNotification, this);
  }
}

void NSWindow::orderOut() {
  // The X window and the buffer stay, so orderFront can show the window again.
  visible = false;
  Display* d = dpy();
  if (d && xwin) {
    XUnmapWindow(d, xwin);
    XFlush(d);
  }
}

// Closing hides the window; the object lives until its last reference is released.
void NSWindow::close() { orderOut(); }

bool NSWindow::makeFirstResponder(NSResponder* responder) {
  if (responder == first) return true;
  // The present responder may refuse, and then nothing changes.
  if (first && !first->resignFirstResponder()) return false;
  // If the new responder declines, or is null or the window itself, nobody has the focus and the
  // result is still true.
  first = nullptr;
  if (responder && responder != this && responder->acceptsFirstResponder() &&
      responder->becomeFirstResponder())
    first = responder;
  return true;
}

void NSWindow::selectKeyViewFollowingView(NSView* view) {
  // A view without a successor leaves the focus where it is.
  if (view && view->nextKeyView()) makeFirstResponder(view->nextKeyView());
}

void NSWindow::selectKeyViewPrecedingView(NSView* view) {
  // The chain of key views links forwards only, so the predecessor is searched for depth first
  // through the whole tree.
  std::function<NSView*(NSView*)> find = [&](NSView* v) -> NSView* {
    if (v->nextKeyView() == view) return v;
    for (NSView* c : v->subviews())
      if (NSView* hit = find(c)) return hit;
    return nullptr;
  };
  if (NSView* p = content ? find(content) : nullptr) makeFirstResponder(p);
}

NSPoint NSWindow::mouseLocationOutsideOfEventStream() const {
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  if (!xwin || !queryPointer(rx, ry, wx, wy, mask, xwin)) return NSMakePoint(0, 0);
  // The pointer's row counts from the top of the window; a base point counts from the bottom.
  return NSMakePoint(wx, size.height - wy);
}

NSPoint NSWindow::convertBaseToScreen(NSPoint p) const {
  // With a screen 1000 high and a window at row 600 that is 300 high, base y 0 gives 1000 - 900 =
  // 100.
  return NSMakePoint(origin.x + p.x, screenHeight() - (origin.y + size.height - p.y));
}

NSPoint NSWindow::convertScreenToBase(NSPoint p) const {
  // The reverse of convertBaseToScreen: in the same example, screen y 100 gives 300 - (900 - 600)
  // = 0.
  return NSMakePoint(p.x - origin.x, size.height - ((screenHeight() - p.y) - origin.y));
}

void NSWindow::invalidatePixels(NSRect pixels) {
  const NSRect r = NSIntersectionRect(pixels, NSMakeRect(0, 0, size.width, size.height));
  if (NSIsEmptyRect(r)) return;
  // Widened to whole pixels so that partly covered ones are repainted: x 1.5 with width 2 becomes
  // x 1 with width 3.
  const NSRect whole = NSMakeRect(std::floor(r.origin.x), std::floor(r.origin.y),
                                  std::ceil(r.origin.x + r.size.width) - std::floor(r.origin.x),
                                  std::ceil(r.origin.y + r.size.height) - std::floor(r.origin.y));
  // An area inside one already marked adds nothing and is dropped.
  for (const NSRect& d : dirty)
    if (NSEqualRects(NSIntersectionRect(d, whole), whole)) return;
  dirty.push_back(whole);
}

void NSWindow::display() {
  if (dirty.empty() || !backBuffer) return;
  const NSRect area = pixelUnion(dirty);
  // Cleared before drawing, so an area that a drawRect marks is kept for the next pass.
  dirty.clear();
  CGContextRef base = CGShimContextCreateForSurface(backBuffer, static_cast<size_t>(size.width),
                                                    static_cast<size_t>(size.height));
  const double h = size.height;
  CGContextSaveGState(base);
  // The clip leaves the pixels outside the damaged area as the last painting made them.
  CGContextClipToRect(base, CGRectMake(area.origin.x, h - area.origin.y - area.size.height,
                                       area.size.width, area.size.height));
  CGContextSetRGBFillColor(base, background[0], background[1], background[2], 1);
  CGContextFillRect(base, CGRectMake(0, 0, size.width, size.height));
  CGContextRestoreGState(base);
  if (content) content->displayTree(base, h, area);
  CGContextRelease(base);
  Display* d = dpy();
  // A hidden window is painted into its buffer but not sent. Mapping it later brings an Expose
  // event, which marks the area again.
  if (!d || !xwin || !visible) return;
  // The back buffer's words go to the window as they are (no cairo surface on the X
  // connection, whose caches would outlive the windows).
  cairo_surface_flush(backBuffer);
  const int left = static_cast<int>(area.origin.x);
  const int top = static_cast<int>(area.origin.y);
  // Names the painted area by its edges, so the rest of the window need not be sent.
  QxmX11PutPicture(
      xwin, cairo_image_surface_get_data(backBuffer), cairo_image_surface_get_width(backBuffer),
      cairo_image_surface_get_height(backBuffer), cairo_image_surface_get_stride(backBuffer), left,
      top, left + static_cast<int>(area.size.width), top + static_cast<int>(area.size.height));
}

void NSWindow::viewRemoved(NSView* view) {
  // Drops the window's plain pointers to the view or to anything below it, so later events do not
  // go to a removed view.
  if (mouseDownView && mouseDownView->isDescendantOf(view)) mouseDownView = nullptr;
  if (gDragTarget && gDragTarget->isDescendantOf(view)) gDragTarget = nullptr;
  // The first responder need not be a view, hence the cast. It is dropped without being asked to
  // resign.
  if (NSView* v = dynamic_cast<NSView*>(first))
    if (v->isDescendantOf(view)) first = nullptr;
}

void NSWindow::handleXEvent(void* xevent) {
  XEvent* e = static_cast<XEvent*>(xevent);
  switch (e->type) {
    case Expose: {
      // X reports the area in window pixels, which is what the dirty list uses. The repaint comes
      // with the next display.
      invalidatePixels(NSMakeRect(e->xexpose.x, e->xexpose.y, e->xexpose.width, e->xexpose.height));
      break;
    }
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case LeaveNotify: dispatchMouse(e); break;
    case KeyPress: dispatchKey(e, true); break;
    case KeyRelease: dispatchKey(e, false); break;
    case FocusIn:
      // makeKeyAndOrderFront may have set the flag already, and then the notification has been
      // posted.
      if (!key) {
        key = true;
        NSNotificationCenter::defaultCenter()->post(NSWindowDidBecomeKeyNotification, this);
      }
      break;
    case FocusOut:
      // Focus changes caused by a keyboard grab, or a move of the focus to a child window, do not
      // count as losing the key state.
      if (key && e->xfocus.mode == NotifyNormal && e->xfocus.detail != NotifyInferior) {
        key = false;
        NSNotificationCenter::defaultCenter()->post(NSWindowDidResignKeyNotification, this);
      }
      break;
    default: break;
  }
}

namespace {
// Walks every tracking area of the tree.
template <class F>
void eachTrackingView(NSView* v, F f) {
  if (!v) return;
  f(v);
  // Copied because f may call handlers that add subviews.
  const std::vector<NSView*> copy = v->subviews();
  for (NSView* c : copy) eachTrackingView(c, f);
}
} // namespace

// Nothing to update: dispatchTracking reads the areas afresh for each event.
void NSWindow::trackingChanged() {}

void NSWindow::dispatchTracking(NSEvent* e, NSPoint pixel) {
  eachTrackingView(content, [&](NSView* v) {
    const NSRect r = v->rectInWindowPixels();
    for (size_t i = 0; i < v->trackingAreas.size(); ++i) {
      NSView::TrackingArea& a = v->trackingAreas[i];
      const bool inside = NSPointInRect(pixel, r);
      NSResponder* owner = a.owner;
      // Enter and exit are sent when the state changes, not for each motion.
      if (inside != a.inside) {
        // Stored before the handler runs, so an event handled inside it does not report the same
        // crossing again.
        a.inside = inside;
        if (a.options & NSTrackingMouseEnteredAndExited) {
          NSEvent* ev = NSEvent::make(inside ? NSMouseEntered : NSMouseExited, this,
                                      e->locationInWindow(), e->modifierFlags());
          if (inside)
            owner->mouseEntered(ev);
          else
            owner->mouseExited(ev);
        }
      } else if (inside && e->type() == NSMouseMoved && (a.options & NSTrackingMouseMoved)) {
        // Plain motion alone arrives here: a drag event updates the inside state but is not
        // reported as a move, and the event that enters the view is reported as entering.
        owner->mouseMoved(e);
      }
      if (i >= v->trackingAreas.size()) break;
    }
  });
}

void NSWindow::dispatchMouse(void* xevent) {
  XEvent* x = static_cast<XEvent*>(xevent);
  if (ignoresMouse) return;
  // Takes the events made below and releases them on return.
  NSAutoreleasePool pool;
  if (x->type == LeaveNotify) {
    // Leave events caused by a pointer grab or its end are not real exits.
    if (x->xcrossing.mode != NotifyNormal) return;
    NSEvent* e =
        NSEvent::make(NSMouseMoved, this, NSMakePoint(-1e6, -1e6), modifiersOf(x->xcrossing.state));
    // A point far away from the views makes the areas the pointer was in report an exit.
    dispatchTracking(e, NSMakePoint(-1e6, -1e6));
    return;
  }
  int px = 0, py = 0;
  unsigned int state = 0;
  if (x->type == MotionNotify) {
    px = x->xmotion.x, py = x->xmotion.y, state = x->xmotion.state;
  } else {
    px = x->xbutton.x, py = x->xbutton.y, state = x->xbutton.state;
  }
  const NSPoint pixel = NSMakePoint(px, py);
  // Handlers get the position with y up from the bottom; hit testing uses the pixel with y down.
  const NSPoint base = NSMakePoint(px, size.height - py);
  const uint32_t mods = modifiersOf(state);
  NSView* hit = content ? content->hitTestPixel(pixel) : nullptr;
  // Put back after the handlers, so an event handled in a nested loop leaves the outer one
  // current.
  NSEvent* const outer = NSApp->current;
  if (x->type == MotionNotify) {
    const bool held = state & (Button1Mask | Button2Mask | Button3Mask);
    // While a button is held, motion goes to the view that took the press, even when the pointer
    // has left it.
    if (held && mouseDownView) {
      // With several buttons down, left comes before right and right before the others.
      const NSEventType t = (state & Button1Mask)   ? NSLeftMouseDragged
                            : (state & Button3Mask) ? NSRightMouseDragged
                                                    : NSOtherMouseDragged;
      NSEvent* e = NSEvent::make(t, this, base, mods);
      e->button = t == NSLeftMouseDragged ? 0 : t == NSRightMouseDragged ? 1 : 2;
      NSApp->current = e;
      NSView* v = mouseDownView;
      if (t == NSLeftMouseDragged)
        v->mouseDragged(e);
      else if (t == NSRightMouseDragged)
        v->rightMouseDragged(e);
      else
        v->otherMouseDragged(e);
      dispatchTracking(e, pixel);
    } else {
      NSEvent* e = NSEvent::make(NSMouseMoved, this, base, mods);
      NSApp->current = e;
      dispatchTracking(e, pixel);
    }
    NSApp->current = outer;
    return;
  }
  const unsigned int b = x->xbutton.button;
  // X reports the wheel as buttons 4 to 7: up, down and the two sideways directions. A notch sends
  // a press and a release, so the release is ignored to count it once.
  if (b >= 4 && b <= 7) {
    if (x->type != ButtonPress || !hit) return;
    NSEvent* e = NSEvent::make(NSScrollWheel, this, base, mods);
    e->dy = b == 4 ? 1 : b == 5 ? -1 : 0;
    e->dx = b == 6 ? 1 : b == 7 ? -1 : 0;
    NSApp->current = e;
    hit->scrollWheel(e);
    NSApp->current = outer;
    return;
  }
  // X buttons 1, 3, 2, 8 and 9 become 0 to 4 in that order; other buttons are ignored.
  int32_t number = -1;
  if (b == 1) number = 0;
  if (b == 3) number = 1;
  if (b == 2) number = 2;
  if (b == 8) number = 3;
  if (b == 9) number = 4;
  if (number < 0) return;
  const bool down = x->type == ButtonPress;
  const double t = x->xbutton.time / 1000.0;
  if (down) {
    // The same button within half a second and less than five pixels away in x and y continues the
    // series, so clickCount runs 1, 2, 3. The release carries the count of its press.
    if (number == lastButton && t - lastClickTime < 0.5 &&
        std::fabs(pixel.x - lastClickPoint.x) < 5 && std::fabs(pixel.y - lastClickPoint.y) < 5)
      ++clickCount;
    else
      clickCount = 1;
    lastButton = number;
    lastClickTime = t;
    lastClickPoint = pixel;
  }
  const NSEventType type = number == 0   ? (down ? NSLeftMouseDown : NSLeftMouseUp)
                           : number == 1 ? (down ? NSRightMouseDown : NSRightMouseUp)
                                         : (down ? NSOtherMouseDown : NSOtherMouseUp);
  NSEvent* e = NSEvent::make(type, this, base, mods);
  e->button = number;
  e->clicks = clickCount;
  // A release goes to the view that took the press, wherever the pointer is now. If that view has
  // been removed, the view under the pointer gets it.
  NSView* target = down ? hit : (mouseDownView ? mouseDownView : hit);
  if (down) {
    mouseDownView = hit;
    // Done before the handler runs, so the view finds its window already key.
    if (!key) makeKeyAndOrderFront();
  }
  NSApp->current = e;
  if (target) {
    switch (type) {
      case NSLeftMouseDown: target->mouseDown(e); break;
      case NSRightMouseDown: target->rightMouseDown(e); break;
      case NSOtherMouseDown: target->otherMouseDown(e); break;
      case NSLeftMouseUp: target->mouseUp(e); break;
      case NSRightMouseUp: target->rightMouseUp(e); break;
      default: target->otherMouseUp(e); break;
    }
  }
  NSApp->current = outer;
  // Cleared after the handler, so the view still counts as pressed while it handles the release.
  if (!down) mouseDownView = nullptr;
}

void NSWindow::dispatchKey(void* xevent, bool down) {
  XKeyEvent* k = &static_cast<XEvent*>(xevent)->xkey;
  NSAutoreleasePool pool;
  char buffer[16] = {};
  KeySym sym = 0;
  XLookupString(k, buffer, sizeof buffer - 1, &sym, nullptr);
  const uint32_t mods = modifiersOf(k->state);
  // Cocoa keeps Shift in the characters that ignore modifiers.
  XKeyEvent plain = *k;
  // Dropping Control, Lock and Num Lock as well makes the special keys match the same table row
  // whatever the lock state.
  plain.state &= ShiftMask;
  KeySym plainSym = 0;
  char plainBuffer[16] = {};
  XLookupString(&plain, plainBuffer, sizeof plainBuffer - 1, &plainSym, nullptr);
  // The pointer's place is asked from the server, as a key event in Cocoa also carries a location.
  NSEvent* e =
      NSEvent::make(down ? NSKeyDown : NSKeyUp, this, mouseLocationOutsideOfEventStream(), mods);
  // Stays like this for the function keys and for characters outside the layout string.
  e->hardwareKey = kNoMacKey;
  bool special = false;
  for (const SpecialKey& s : kSpecialKeys)
    if (s.sym == plainSym) {
      e->chars = e->plainChars = std::u16string(1, s.character);
      e->hardwareKey = s.macKey;
      special = true;
      break;
    }
  if (!special && plainSym >= XK_F1 && plainSym <= XK_F35) {
    e->chars = e->plainChars =
        std::u16string(1, static_cast<char16_t>(0xF704 + (plainSym - XK_F1)));
    special = true;
  }
  if (!special) {
    const std::u16string c = QxmKeySymbols::utf16Of(plainSym);
    if (!c.empty()) e->plainChars = c;
    const std::u16string typed = QxmKeySymbols::utf16Of(sym);
    // With Control the typed text is the control character itself, for example 1 for Control+A.
    // Otherwise the keysym's text is used, and the bytes of XLookupString when it has none.
    if (k->state & ControlMask && buffer[0] && static_cast<unsigned char>(buffer[0]) < 0x20)
      e->chars = std::u16string(1, static_cast<char16_t>(buffer[0]));
    else if (!typed.empty())
      e->chars = typed;
    else
      e->chars = utf16Of(buffer);
    // Looked up from the character without Control, so Control+A still reports the key of 'a'.
    if (!c.empty()) e->hardwareKey = macKeyOfCharacter(c[0]);
  }
  if (e->plainChars.empty() && e->chars.empty()) return; // modifier keys alone
  NSEvent* const outer = NSApp->current;
  NSApp->current = e;
  if (down) {
    bool done = false;
    if (mods & NSCommandKeyMask) {
      // Offers a Command key depth first, a view before its subviews, and stops at the first that
      // takes it. If none does, the first responder gets it as a normal key.
      std::function<bool(NSView*)> offer = [&](NSView* v) {
        if (v->performKeyEquivalent(e)) return true;
        const std::vector<NSView*> copy = v->subviews();
        for (NSView* c : copy)
          if (offer(c)) return true;
        return false;
      };
      done = content && offer(content);
    }
    if (!done && first) first->keyDown(e);
  } else if (first) {
    first->keyUp(e);
  }
  NSApp->current = outer;
}

// The in-process drag: follows the pointer over the program's windows, offering the
// pasteboard to views that registered one of its types, until the button is released.
void NSWindow::runDrag(NSView* dragOrigin, NSPasteboard* board, NSView::DraggingSource* source,
                       NSImage* image) {
  Display* d = dpy();
  uint32_t op = NSDragOperationNone;
  NSPoint end = NSMakePoint(0, 0);
  NSDraggingInfo info;
  info.board = board;
  // Climbs from the view under the pointer to the nearest one that registered a type on the board
  // and can act as a destination.
  auto accepts = [&](NSView* v) -> NSDraggingDestination* {
    for (; v; v = v->superview()) {
      for (const std::string& t : v->registeredDraggedTypes())
        if (board && board->hasType(t))
          if (auto* dest = dynamic_cast<NSDraggingDestination*>(v)) return dest;
    }
    return nullptr;
  };
  NSView* over = nullptr;
  // Without a display the loop is skipped, and the source is told that nothing was dropped.
  while (d) {
    XEvent ev;
    XNextEvent(d, &ev);
    if (ev.type != MotionNotify && ev.type != ButtonRelease) {
      auto it = gWindows.find(ev.xany.window);
      // Exposed areas are marked here and repainted after the drag. Other events, key presses
      // among them, are thrown away.
      if (it != gWindows.end() && ev.type == Expose) it->second->handleXEvent(&ev);
      continue;
    }
    // Root coordinates, because the pointer may be over another window than the one that receives
    // the event.
    int rx = 0, ry = 0;
    if (ev.type == MotionNotify)
      rx = ev.xmotion.x_root, ry = ev.xmotion.y_root;
    else
      rx = ev.xbutton.x_root, ry = ev.xbutton.y_root;
    NSView* hitView = nullptr;
    for (NSWindow* w : NSApp->windows) {
      if (!w->visible || !w->content) continue;
      // Both values count from the top left of the screen, so the difference is a window pixel
      // without any flip.
      const NSPoint p = NSMakePoint(rx - w->origin.x, ry - w->origin.y);
      // Where windows overlap, the one later in the list wins, as it overwrites the earlier hit.
      if (NSView* h = w->content->hitTestPixel(p)) hitView = h;
    }
    NSView* target = nullptr;
    if (NSDraggingDestination* dest = accepts(hitView)) target = dynamic_cast<NSView*>(dest);
    // On a change the old view hears draggingExited before the new one hears draggingEntered. The
    // answer of the latest call is the operation offered.
    if (target != over) {
      if (over)
        if (auto* dest = dynamic_cast<NSDraggingDestination*>(over)) dest->draggingExited(&info);
      over = target;
      gDragTarget = over;
      op = over ? dynamic_cast<NSDraggingDestination*>(over)->draggingEntered(&info)
                : NSDragOperationNone;
    } else if (over) {
      op = dynamic_cast<NSDraggingDestination*>(over)->draggingUpdated(&info);
    }
    // A callback may have removed the view from its window, in which case viewRemoved has cleared
    // gDragTarget and the pointer must not be used again.
    over = gDragTarget;
    end = NSMakePoint(rx, screenHeight() - ry);
    if (ev.type == ButtonRelease) {
      // The drop is carried out if the last answer allowed it. A false result counts as no
      // operation, and a refused drop ends with draggingExited.
      if (over && op != NSDragOperationNone) {
        if (!dynamic_cast<NSDraggingDestination*>(over)->performDragOperation(&info))
          op = NSDragOperationNone;
      } else if (over) {
        dynamic_cast<NSDraggingDestination*>(over)->draggingExited(&info);
      }
      break;
    }
  }
  gDragTarget = nullptr;
  // The loop above consumed the button release, so dispatchMouse will not see it and the pressed
  // view is forgotten here.
  mouseDownView = nullptr;
  (void)dragOrigin;
  if (source) source->draggedImage_endedAt_operation(image, end, op);
}

// The application ------------------------------------------------------------------------

NSApplication* NSApplication::sharedApplication() {
  static NSApplication app;
  return &app;
}

void* NSApplication::display() { return dpy(); }

// Seconds of a clock that does not jump when the system time is set, so timers keep their
// distance.
double NSApplication::now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void NSApplication::fireTimers() {
  const double t = now();
  // Actions may add or remove timers, so the walk uses a copy, and the next test skips those that
  // have left the list meanwhile.
  const std::vector<NSTimer*> due = timers;
  for (NSTimer* timer : due) {
    if (std::find(timers.begin(), timers.end(), timer) == timers.end()) continue;
    if (!timer->valid || timer->due > t) continue;
    // The action may invalidate its own timer, which drops the loop's reference; this one keeps
    // the object alive until the end of the step.
    timer->retain();
    // Keeps the rhythm when on time and drops missed beats when late: due 1.0, interval 0.5 and
    // now 3.0 give 3.0 and not 1.5.
    if (timer->repeats) timer->due = std::max(timer->due + timer->interval, t);
    // A copy, because invalidate empties the member while the function may still be running.
    auto action = timer->action;
    if (action) action(timer);
    if (!timer->repeats) timer->invalidate();
    timer->release();
  }
}

void NSApplication::runOnce() { pass(true); }

// One pass of the loop; the X socket is read only when it may hold something (reading an
// empty socket is a system call on every pass).
void NSApplication::pass(bool readSocket) {
  Display* d = dpy();
  // QueuedAlready looks at the events Xlib holds in memory; QueuedAfterReading also fetches what
  // waits on the socket.
  while (d && XEventsQueued(d, readSocket ? QueuedAfterReading : QueuedAlready) > 0) {
    XEvent ev;
    XNextEvent(d, &ev);
    // Keys mapped anew (a layout switch, an input tool) are read with the new mapping.
    if (ev.type == MappingNotify) {
      XRefreshKeyboardMapping(&ev.xmapping);
      continue;
    }
    auto it = gWindows.find(ev.xany.window);
    if (it == gWindows.end()) continue;
    const bool input = ev.type == ButtonPress || ev.type == ButtonRelease ||
                       ev.type == MotionNotify || ev.type == KeyPress || ev.type == KeyRelease;
    // While a modal window is up, or for a blocked window, input is dropped. Expose and focus
    // events still pass, so such windows go on repainting.
    if (input && ((modalWindow && it->second != modalWindow) ||
                  std::find(blockedWindows.begin(), blockedWindows.end(), it->second) !=
                      blockedWindows.end()))
      continue;
    it->second->handleXEvent(&ev);
  }
  // Timers run after the events and before the repaint, so changes made by either show in the same
  // pass.
  fireTimers();
  // Drawing can run code that ends a window, so each one is looked up again before use.
  const std::vector<NSWindow*> copy = windows;
  for (NSWindow* w : copy)
    if (std::find(windows.begin(), windows.end(), w) != windows.end()) w->display();
  drainPool(gLoopPool);
  // No flush here: whatever sends requests flushes them (a flush of an idle connection
  // still reads the socket).
}

void NSApplication::runFor(int ms) {
  const double end = now() + ms / 1000.0;
  Display* d = dpy();
  pass(false); // what the caller did since the last pass (timers, redraws)
  for (;;) {
    const double t = now();
    if (t >= end) break;
    double wait = end - t;
    // Sleeps until the nearest timer or the end, whichever comes first. A timer already due makes
    // this zero or negative.
    for (NSTimer* timer : timers) wait = std::min(wait, timer->due - t);
    bool readable = false;
    // Events already in Xlib's queue do not make the socket readable, so waiting in poll would
    // overlook them.
    if (d && XEventsQueued(d, QueuedAlready) > 0) {
      readable = true;
    } else {
      // A timer that is already due still lets waiting input in first.
      pollfd p{d ? ConnectionNumber(d) : -1, POLLIN, 0};
      // Rounded up, 0.4 ms to 1 ms, so poll does not return just before the timer is due and spin.
      const int timeout = wait > 0 ? static_cast<int>(std::ceil(wait * 1000)) : 0;
      readable = poll(d ? &p : nullptr, d ? 1 : 0, timeout) > 0;
    }
    pass(readable);
  }
}

uint32_t NSShimScreenPixel(int x, int y) {
  Display* d = dpy();
  if (!d) return 0;
  // Lets the server finish the requests sent so far, so the pixel read shows them.
  XSync(d, False);
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Keeps the low 24 bits. A failed read gives 0 as well, the same value as a zero pixel.
  return static_cast<uint32_t>(p & 0xFFFFFF);
}

void NSShimSync() {
  if (Display* d = dpy()) XSync(d, False);
}

// Menus ------------------------------------------------------------------------------------

NSMenuItem::NSMenuItem(const std::string& title, bool hasAction, const std::string& keyEquivalent)
    : itemTitle(title), key(keyEquivalent), action(hasAction) {}

NSMenuItem* NSMenuItem::separatorItem() {
  // Without an action, so itemWithTag passes over it.
  NSMenuItem* item = new NSMenuItem("", false, "");
  item->separator = true;
  item->autorelease();
  return item;
}

NSMenuItem::~NSMenuItem() {
  if (sub) {
    // Someone else may still hold the submenu, so its plain pointer to the parent is cleared
    // first.
    sub->parentMenu = nullptr;
    sub->release();
  }
  if (itemImage) itemImage->release();
}

void NSMenuItem::setSubmenu(NSMenu* menu) {
  // The new menu is retained before the old one is released, which covers setting the same menu
  // again.
  if (menu) menu->retain();
  if (sub) sub->release();
  sub = menu;
  // Null while the item is in no menu yet; insertItem_atIndex fills it in later.
  if (sub) sub->parentMenu = owner;
}

void NSMenuItem::setImage(NSImage* image) {
  if (image) image->retain();
  if (itemImage) itemImage->release();
  itemImage = image;
}

NSMenu::~NSMenu() {
  for (NSMenuItem* item : items) {
    // Items held elsewhere outlive the menu and must not point back to it.
    item->owner = nullptr;
    item->release();
  }
}

void NSMenu::addItem(NSMenuItem* item) {
  insertItem_atIndex(item, static_cast<int32_t>(items.size()));
}

void NSMenu::insertItem_atIndex(NSMenuItem* item, int32_t index) {
  if (!item) return;
  item->retain();
  item->owner = this;
  if (item->sub) item->sub->parentMenu = this;
  // An index below 0 inserts at the front and one past the end appends.
  index = std::max(0, std::min(index, static_cast<int32_t>(items.size())));
  items.insert(items.begin() + index, item);
}

// Looks through this menu's own entries, not its submenus, and returns the first match. Separators
// and items without an action are passed over.
NSMenuItem* NSMenu::itemWithTag(int32_t tag) const {
  for (NSMenuItem* item : items)
    if (!item->isSeparatorItem() && item->hasAction() && item->tag() == tag) return item;
  return nullptr;
}

namespace {
// Set while a pop-up menu is open. performClickWithFrame_inView returns at once when it finds a
// window here, so menus do not stack.
NSWindow* gMenuWindow = nullptr;

// The list of a menu's entries in a pop-up window; reports the entry clicked.
class MenuListView : public NSView {
public:
  MenuListView(NSRect frame, NSMenu* m, bool skipFirst, int32_t highlightTag)
      : NSView(frame), menu(m), skip(skipFirst), highlight(highlightTag) {}
  bool isFlipped() const override { return true; }
  // The entries that have a row. With skip set the first one is left out, and drawing and clicking
  // both count rows from this list.
  std::vector<NSMenuItem*> shown() const {
    std::vector<NSMenuItem*> out(menu->itemArray().begin() + (skip ? 1 : 0),
                                 menu->itemArray().end());
    return out;
  }
  void drawRect(NSRect) override {
    CGContextRef c = NSGraphicsContext::currentContext()->graphicsPort();
    const NSRect b = bounds();
    CGContextSetRGBFillColor(c, 0.97, 0.97, 0.97, 1);
    CGContextFillRect(c, b);
    CGContextSetRGBStrokeColor(c, 0.5, 0.5, 0.5, 1);
    CGContextStrokeRect(c, CGRectMake(0.5, 0.5, b.size.width - 1, b.size.height - 1));
    NSFont* font = NSFont::controlContentFontOfSize(0);
    const std::vector<NSMenuItem*> items = shown();
    for (size_t i = 0; i < items.size(); ++i) {
      NSMenuItem* item = items[i];
      // Rows begin two pixels below the top edge; mouseUp does the same sum backwards.
      const double top = 2 + static_cast<double>(i) * NSPopUpButtonCell::kItemHeight;
      if (item->isSeparatorItem()) {
        CGContextSetRGBFillColor(c, 0.6, 0.6, 0.6, 1);
        CGContextFillRect(
            c, CGRectMake(4, top + NSPopUpButtonCell::kItemHeight / 2, b.size.width - 8, 1));
        continue;
      }
      // An item without a target counts as enabled. The target is asked again on the click, so the
      // grey drawing is not what blocks the item.
      const bool enabled = !item->getTarget() || item->getTarget()->validateMenuItem(item);
      if (item->hasAction() && item->tag() == highlight) {
        CGContextSetRGBFillColor(c, 0.75, 0.82, 0.95, 1);
        CGContextFillRect(c, CGRectMake(1, top, b.size.width - 2, NSPopUpButtonCell::kItemHeight));
      }
      // A mark for the on state or two blanks, then two blanks per indentation level, then the
      // title, and a sign behind it when there is a submenu.
      std::string text = (item->state() == NSOnState ? "\xE2\x9C\x93 " : "  ") +
                         std::string(static_cast<size_t>(item->indentationLevel()) * 2, ' ') +
                         item->title() + (item->submenu() ? "  \xE2\x96\xB8" : "");
      CFStringRef s = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
      if (!s || !font) continue;
      const CGFloat grey = enabled ? 0 : 0.55;
      const CGFloat rgba[4] = {grey, grey, grey, 1};
      CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
      CGColorRef color = CGColorCreate(space, rgba);
      const void* keys[] = {kCTFontAttributeName, kCTForegroundColorAttributeName};
      const void* values[] = {font->ctFont(), color};
      CFDictionaryRef attributes = CFDictionaryCreate(nullptr, keys, values, 2, nullptr, nullptr);
      CFAttributedStringRef as = CFAttributedStringCreate(nullptr, s, attributes);
      CTLineRef line = CTLineCreateWithAttributedString(as);
      CGContextSaveGState(c);
      CGContextSetTextMatrix(c, CGAffineTransformMake(1, 0, 0, -1, 0, 0));
      // The baseline lies five pixels above the bottom of the row.
      CGContextSetTextPosition(c, 6, top + NSPopUpButtonCell::kItemHeight - 5);
      CTLineDraw(line, c);
      CGContextRestoreGState(c);
      CFRelease(line);
      CFRelease(as);
      CFRelease(attributes);
      CGColorRelease(color);
      CGColorSpaceRelease(space);
      CFRelease(s);
    }
  }
  void mouseUp(NSEvent* e) override {
    // The event gives base coordinates; the null view makes the conversion start from those.
    const NSPoint p = convertPoint_fromView(e->locationInWindow(), nullptr);
    const std::vector<NSMenuItem*> items = shown();
    // Rounded down and not towards zero, so a click in the margin above the first row gives -1 and
    // not row 0.
    const long row = static_cast<long>(std::floor((p.y - 2) / NSPopUpButtonCell::kItemHeight));
    if (row < 0 || row >= static_cast<long>(items.size())) return;
    NSMenuItem* item = items[static_cast<size_t>(row)];
    if (item->isSeparatorItem()) return;
    if (item->submenu()) {
      // A click merely records its result. The loop in performClickWithFrame_inView looks at the
      // two fields after each event and closes the window.
      openSubmenu = item->submenu();
      return;
    }
    if (!item->hasAction()) return;
    if (item->getTarget() && !item->getTarget()->validateMenuItem(item)) return;
    chosen = item;
  }
  // Empty, so that a press does not climb the responder chain.
  void mouseDown(NSEvent*) override {}
  NSMenu* menu;
  bool skip;
  int32_t highlight;
  NSMenuItem* chosen = nullptr;
  NSMenu* openSubmenu = nullptr;
};
} // namespace

NSPopUpButtonCell::NSPopUpButtonCell(const std::string&, bool pullDown) : pullsDown(pullDown) {}

NSPopUpButtonCell::~NSPopUpButtonCell() {
  if (menu) menu->release();
}

void NSPopUpButtonCell::setMenu(NSMenu* m) {
  // Retained before the old menu is released, so setting the same menu again is harmless.
  if (m) m->retain();
  if (menu) menu->release();
  menu = m;
}

NSWindow* NSPopUpButtonCell::currentMenuWindow() { return gMenuWindow; }

void NSPopUpButtonCell::performClickWithFrame_inView(NSRect frame, NSView* view) {
  NSWindow* host = view ? view->window() : nullptr;
  if (!menu || !host || gMenuWindow) return;
  NSMenu* current = menu;
  bool skipFirst = pullsDown;
  Display* d = dpy();
  // A round shows one menu. Choosing an entry with a submenu closes this window, and the next
  // round opens the submenu at the same place.
  while (current) {
    const size_t count = current->itemArray().size() - (skipFirst ? 1 : 0);
    // Two pixels of margin above and below the rows, matching the offset that drawRect uses.
    const double height = 4 + static_cast<double>(count) * kItemHeight;
    const double width = std::max(120.0, frame.size.width);
    // Below the control's rectangle, in screen coordinates.
    const NSPoint base = view->convertPoint_toView(
        NSMakePoint(frame.origin.x,
                    view->isFlipped() ? frame.origin.y + frame.size.height : frame.origin.y),
        nullptr);
    const NSPoint screen = host->convertBaseToScreen(base);
    // Screen y runs upwards and screen.y is the top edge of the list, so the frame starts one
    // height lower.
    NSWindow* w = new NSWindow(NSMakeRect(screen.x, screen.y - height, width, height),
                               NSBorderlessWindowMask, NSBackingStoreBuffered, false);
    MenuListView* list = new MenuListView(NSMakeRect(0, 0, width, height), current, skipFirst,
                                          pullsDown ? -2 : selectedTag);
    w->contentView()->addSubview(list);
    // The content view holds the list from here on, so the pointer is good until the window is
    // released.
    list->release();
    gMenuWindow = w;
    w->orderFront();
    if (d)
      XGrabPointer(d, w->xWindow(), False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime);
    NSMenu* nextInChain = nullptr;
    bool done = false;
    while (!done && d) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == KeyPress) {
        KeySym sym = XLookupKeysym(&ev.xkey, 0);
        if (sym == XK_Escape) done = true;
        continue;
      }
      if (ev.type == ButtonPress && ev.xany.window == w->xWindow()) {
        const int x = ev.xbutton.x, y = ev.xbutton.y;
        // A press outside the window closes the menu. One inside is not passed on, so the release
        // finds no pressed view and goes to the view under the pointer.
        if (x < 0 || y < 0 || x >= width || y >= height) done = true;
        continue;
      }
      auto it = gWindows.find(ev.xany.window);
      if (it == gWindows.end()) continue;
      // Ignores a release that belongs to another window, such as the end of the click that opened
      // the menu.
      if (ev.type == ButtonRelease && it->second != w) continue;
      it->second->handleXEvent(&ev);
      if (list->chosen || list->openSubmenu) done = true;
      // Repaints the menu alone; damage in other windows waits for the next pass of the main loop.
      w->display();
    }
    if (d) XUngrabPointer(d, CurrentTime);
    // Both results are read before the window, and the list with it, is released.
    NSMenuItem* chosen = list->chosen;
    nextInChain = list->openSubmenu;
    // Keeps the item alive in case its menu is changed or released before the target has handled
    // it.
    if (chosen) chosen->retain();
    w->orderOut();
    w->release();
    gMenuWindow = nullptr;
    if (chosen) {
      // Called after the menu window is gone and gMenuWindow is cleared, so the target can open
      // another menu or window.
      if (chosen->getTarget()) chosen->getTarget()->menuItemSelected(chosen);
      chosen->release();
      break;
    }
    // Null after Escape or a click outside, which ends the loop.
    current = nextInChain;
    // A submenu shows its first entry too, even below a pull-down button.
    skipFirst = false;
  }
  // Marks the whole host window, so the control is redrawn with its new state on the next pass.
  host->invalidatePixels(NSMakeRect(0, 0, host->contentSize().width, host->contentSize().height));
}
