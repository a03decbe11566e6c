/*
 * Registers a factory for the mover during static initialisation and carries out the sizing and
 * moving of windows with the mouse. A press goes to mouseDown, which first tries the edges through
 * trackSize, a loop that returns only when sizing is over; otherwise it starts a move with
 * beginMove, which trackMove and endMove carry on in later calls. These three share dragging_, so
 * the two later calls do nothing without a started drag. Size handles enter trackSize directly
 * with edges of their own.
 */
#include "UWindowMover.h"
#include "IViewServices.h"
#include "UControlTracking.h"
#include "UCursor.h"
#include "UDesktop.h"
#include "UWindow.h"
#include <new>

namespace {
IWindowMover* newMover() { return new (std::nothrow) UWindowMover; }
struct MoverFactory {
  MoverFactory() { IWindowMover::setFactory(&newMover); }
} gMoverFactory;

// Sets the moving flag for one move.
class MovingScope {
public:
  MovingScope() { IWindowMover::setMoving(true); }
  ~MovingScope() { IWindowMover::setMoving(false); }
  MovingScope(const MovingScope&) = delete;
  MovingScope& operator=(const MovingScope&) = delete;
};
} // namespace

UWindowMover::UWindowMover() = default;

bool UWindowMover::isA(const char* className) const {
  return CmSameClassName(className, "UWindowMover");
}

bool UWindowMover::isTypeOf(const char* className) const {
  return isA(className) || CmObject::isTypeOf(className);
}

bool UWindowMover::sizable(const UWindow* window) {
  const uint32 style = window->getStyleFlags();
  return (style & UWindow::kResizable) && (style & kBorderless) && !window->isMaximized();
}

// Both results are -1, 0 or 1, and a corner gives two nonzero values. With the border of 5 and a
// width of 200, p.h of 4 gives -1, 5 to 195 give 0 and 196 gives 1. The near edge is tested first,
// so it wins in a window too narrow for both borders.
void UWindowMover::edgesOf(const UWindow* window, const UPoint& p, int32& horizontal,
                           int32& vertical) const {
  const URect frame = window->getFrame();
  const int32 w = frame.getWidth();
  const int32 h = frame.getHeight();
  horizontal = p.h < border_.h ? -1 : (p.h > w - border_.h ? 1 : 0);
  vertical = p.v < border_.v ? -1 : (p.v > h - border_.v ? 1 : 0);
}

int32 UWindowMover::cursorIdFor(int32 horizontal, int32 vertical) {
  if (horizontal == 0 && vertical == 0) return 0;
  if (vertical == 0) return kCursorWestEast;
  if (horizontal == 0) return kCursorNorthSouth;
  // Equal signs are the top left (-1, -1) or bottom right (1, 1) corner, which lie on the same
  // diagonal.
  return (horizontal > 0) == (vertical > 0) ? kCursorNorthWest : kCursorNorthEast;
}

bool UWindowMover::setSizeCursor(UView* view, int32 horizontal, int32 vertical) {
  const int32 id = cursorIdFor(horizontal, vertical);
  if (id == 0 || !view) return false;
  // The view takes over the cursor's reference.
  view->setCursor(UCursor::createFromId(id));
  return true;
}

bool UWindowMover::updateCursor(UWindow* window, const UPoint& windowPoint) {
  if (!window || !sizable(window)) return false;
  int32 h = 0, v = 0;
  edgesOf(window, windowPoint, h, v);
  return setSizeCursor(window, h, v);
}

bool UWindowMover::mouseDown(UWindow* window) {
  IViewServices& services = IViewServices::get();
  if (!window || services.getLastMouseButtons() != IViewServices::kLeftButton) return false;
  if (sizable(window)) {
    UPoint p;
    services.getMousePosition(p);
    window->screenToView(p);
    int32 h = 0, v = 0;
    edgesOf(window, p, h, v);
    // trackSize refuses a point away from the edges, so the press can still start a move below.
    if (trackSize(window, h, v)) return true;
  }
  if ((window->getStyleFlags() & UWindow::kToolActions) && !window->isMaximized()) {
    beginMove(window);
    return true;
  }
  return false;
}

// Keeps the offset from mouse to window position for the whole drag: a window at (100, 80) grabbed
// at (130, 90) stores (-30, -10), and a mouse at (150, 95) then puts it at (120, 85). dragging_
// must be set before trackMove, which returns at once without it.
void UWindowMover::beginMove(UWindow* window) {
  if (!(flags_ & 0x1) || !window) return;
  UPoint mouse;
  IViewServices::get().getMousePosition(mouse);
  const UPoint at = window->getPosition();
  dragging_ = 1;
  grabOffset_ = UPoint(at.h - mouse.h, at.v - mouse.v);
  captureMouse(window);
  trackMove(window);
}

void UWindowMover::trackMove(UWindow* window) {
  if (!dragging_ || !window) return;
  UPoint mouse = UControlTracking::mousePosition();
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  // The mouse is held inside the desktop, not the window: parts of the window may leave the
  // desktop while the grabbed point stays on it.
  if (mouse.h < desktop.left) mouse.h = desktop.left;
  if (mouse.h > desktop.right) mouse.h = desktop.right;
  if (mouse.v < desktop.top) mouse.v = desktop.top;
  if (mouse.v > desktop.bottom) mouse.v = desktop.bottom;
  const MovingScope moving;
  window->moveTo(UPoint(mouse.h + grabOffset_.h, mouse.v + grabOffset_.v));
}

void UWindowMover::endMove(UWindow*) {
  if (!dragging_) return;
  dragging_ = 0;
  releaseMouse();
}

// Moves only the dragged edges, by the distance from p0 to p, then corrects the size against the
// limits while the opposite edge stays put. With left 100, right 300, a press at 102 and the mouse
// at 262 on the left edge, left becomes 260 and the width 40; a minimum width of 100 then sets
// left to 200.
URect UWindowMover::sizedFrame(const URect& r0, const UPoint& p0, const UPoint& p, int32 horizontal,
                               int32 vertical, const URect& limits) {
  URect r = r0;
  if (horizontal < 0) r.left = p.h + r0.left - p0.h;
  if (horizontal > 0) r.right = p.h + r0.right - p0.h;
  if (vertical < 0) r.top = p.v + r0.top - p0.v;
  if (vertical > 0) r.bottom = p.v + r0.bottom - p0.v;
  auto limit = [](int32 size, int32 minimum, int32 maximum, int32& out) {
    if (size < minimum) {
      out = minimum;
      return true;
    }
    if (size > maximum) {
      out = maximum;
      return true;
    }
    return false;
  };
  int32 width = 0, height = 0;
  if (limit(r.getWidth(), limits.left, limits.right, width)) {
    if (horizontal < 0)
      r.left = r.right - width;
    else
      r.right = r.left + width;
  }
  if (limit(r.getHeight(), limits.top, limits.bottom, height)) {
    if (vertical < 0)
      r.top = r.bottom - height;
    else
      r.bottom = r.top + height;
  }
  return r;
}

bool UWindowMover::trackSize(UWindow* window, int32 horizontal, int32 vertical) {
  if (!window || (horizontal == 0 && vertical == 0)) return false;
  const URect r0 = window->getFrame();
  URect limits;
  window->getSizeLimits(limits);
  const UPoint p0 = UControlTracking::mousePosition();
  UPoint previous = p0;
  while (UControlTracking::mouseButtons() != 0) {
    const UPoint p = UControlTracking::mousePosition();
    // An unmoved mouse sets no frame, but step still has to run so that the loop can go on and
    // notice its end.
    if (p == previous) {
      if (!UControlTracking::step()) break;
      continue;
    }
    // Each frame is worked out from the frame and mouse position at the start, so a size held at a
    // limit adds no drift when the mouse comes back.
    window->setFrame(sizedFrame(r0, p0, p, horizontal, vertical, limits), true);
    previous = p;
    if (!UControlTracking::step()) break;
    setSizeCursor(window, horizontal, vertical);
  }
  window->setCursor(nullptr);
  return true;
}

// Returns the former state so that a caller can restore it. The flag is read in beginMove alone: a
// drag already running and sizing go on regardless.
bool UWindowMover::disableMoving() {
  const bool was = (flags_ & 0x1) != 0;
  flags_ &= ~0x1u;
  return was;
}

bool UWindowMover::enableMoving() {
  const bool was = (flags_ & 0x1) != 0;
  flags_ |= 0x1u;
  return was;
}

USizeHandle::USizeHandle(const URect& frame, int32 horizontal, int32 vertical)
    : UView(frame, nullptr), horizontal_(horizontal), vertical_(vertical) {}

bool USizeHandle::onMouseEnter(const UPoint&) {
  if (!IWindowMover::get()) return false;
  return UWindowMover::setSizeCursor(this, horizontal_, vertical_);
}

bool USizeHandle::onMouseDown(const UPoint&) {
  if (IWindowMover* mover = IWindowMover::get())
    mover->trackSize(getWindow(), horizontal_, vertical_);
  return true;
}
