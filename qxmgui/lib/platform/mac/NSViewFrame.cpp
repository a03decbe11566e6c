/*
 * Connects a Cocoa view to the toolkit's frame. The frame creates a QXMGUI_NSView that points back
 * to it; Cocoa's mouse, key, focus, drop and draw calls reach the view, are translated into
 * toolkit points, button bits and key records, and go to the frame's callback, whose answer often
 * decides whether Cocoa's own handling continues. In the other direction the frame moves,
 * invalidates and scrolls the view, runs outgoing drags and shows a fading tooltip window. The two
 * share the ignore-resign flag and the last drag result. The frame detaches the view before
 * letting it go, so late calls find no callback.
 */
#include "NSViewFrame.h"

#include "../../CBitmap.h"
#include "../../CDropSource.h"
#include "../../CQXMGUITimer.h"
#include "CGBitmap.h"
#include "CGDrawContext.h"
#include "CocoaDragContainer.h"
#include "CocoaFileSelector.h"
#include "CocoaTextEdit.h"
#include "MacSupport.h"

#include "qxmeffectx.h"

#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qxmgui {

namespace {
// The pasteboard type of the toolkit's own binary drag data.
const char* const kPrivateBinaryType = "net.quorvsound.qxmgui.binary";

// The key record's modifier bits and the virtual key of the tab key.
constexpr uint8_t kModShift = 1, kModOption = 2, kModMacControl = 4, kModCommand = 8;
constexpr uint8_t kTabKey = 2;

// Set by initClass() on first need and cleared by cleanupClasses(). It stays null when the runtime
// refuses, so the next initClass() tries again.
Class gViewClass = nullptr;
char gViewClassName[64] = ""; // outlives the static destructors
// Shared by the views of this library, as one drag hovers at a time. draggingEntered() creates it;
// draggingExited() or performDragOperation() releases and clears it.
CocoaDragContainer* gDragContainer = nullptr;

// Disposes of the run-time classes when the library goes.
struct ClassCleanup {
  ~ClassCleanup() { NSViewFrame::cleanupClasses(); }
} gClassCleanup;

// The run-time view class: a Cocoa view whose every method first finds its frame.
class QXMGUI_NSView : public NSView, public NSDraggingDestination, public NSView::DraggingSource {
public:
  QXMGUI_NSView(NSViewFrame* frame, NSView* parent, const CRect& size)
      : NSView(NSMakeRect(size.left, size.top, size.right - size.left, size.bottom - size.top)),
        _nsViewFrame(frame) {
    if (parent) parent->addSubview(this);
    // Cocoa sends the dragging calls below only for pasteboards holding a registered type. These
    // are the same three types that doDrag() writes.
    registerForDraggedTypes({NSStringPboardType, NSFilenamesPboardType, kPrivateBinaryType});
    addTrackingArea(bounds(), 0x243, this);
    setFocusRingType(NSFocusRingTypeNone);
  }

  // Called by the frame's destructor. The view is reference counted and may outlive the frame, so
  // callback() must turn null before the frame's memory goes.
  void detach() { _nsViewFrame = nullptr; }

  // Gives null once detached, and also when the frame has no callback. A non-null result therefore
  // proves that _nsViewFrame is set, which resignFirstResponder() relies on.
  IPlatformFrameCallback* callback() const {
    return _nsViewFrame ? _nsViewFrame->getFrameCallback() : nullptr;
  }

  // Puts the origin at the top left with y growing downwards, so where(), setSize() and
  // invalidRect() can pass toolkit coordinates without a flip.
  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() override { return true; }
  bool canBecomeKeyView() override { return true; }
  bool acceptsFirstMouse(NSEvent*) override { return true; }
  bool isOpaque() const override { return false; }

  // Runs on each move into or out of a window. The old observers go first, so a view that changes
  // windows hears only from the new one and is not registered twice; without a window it stays
  // unregistered.
  void viewDidMoveToWindow() override {
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    NSWindow* w = window();
    if (!w) return;
    auto changed = [this](const char* name) { windowKeyStateChanged(name); };
    NSNotificationCenter::defaultCenter()->addObserver(this, NSWindowDidBecomeKeyNotification, w,
                                                       changed);
    NSNotificationCenter::defaultCenter()->addObserver(this, NSWindowDidResignKeyNotification, w,
                                                       changed);
    // A window that is already key posts no notification now, so its present state is reported
    // here.
    if (IPlatformFrameCallback* cb = callback()) cb->platformOnActivate(w->isKeyWindow());
  }

  // Handles both notifications and tells them apart by name. The frame hears of the change only
  // when the window's focus lies in this view or in a view inside it; focus elsewhere in the
  // window does not concern the frame.
  void windowKeyStateChanged(const char* name) {
    IPlatformFrameCallback* cb = callback();
    NSWindow* w = window();
    if (!cb || !w) return;
    NSView* responder = dynamic_cast<NSView*>(w->firstResponder());
    if (responder && responder->isDescendantOf(this))
      cb->platformOnActivate(std::strcmp(name, NSWindowDidBecomeKeyNotification) == 0);
  }

  bool becomeFirstResponder() override {
    IPlatformFrameCallback* cb = callback();
    // In a window that is not key nothing is reported yet; windowKeyStateChanged() does it when
    // the window becomes key.
    if (cb && window() && window()->isKeyWindow()) cb->platformOnActivate(true);
    return true;
  }

  bool resignFirstResponder() override {
    IPlatformFrameCallback* cb = callback();
    NSWindow* w = window();
    if (!cb || !w) return true;
    NSView* responder = dynamic_cast<NSView*>(w->firstResponder());
    if (!responder) return true;
    const bool inside = responder->isDescendantOf(this);
    // The flag raised by makeSubViewFirstResponder() marks a focus change that stays within the
    // frame, so no deactivation is reported. It counts only while the present responder is inside
    // this view and the window is key. The method returns true on each path, so it does not block
    // a focus change.
    if (_nsViewFrame->getIgnoreResign() && inside && w->isKeyWindow()) return true;
    cb->platformOnActivate(false);
    return true;
  }

  void makeSubViewFirstResponder(NSResponder* responder) {
    NSWindow* w = window();
    if (!w) return;
    // The flag must be up while makeFirstResponder() runs, because Cocoa calls
    // resignFirstResponder() from within it; otherwise focusing a subview would report the frame
    // as inactive. The pointer is tested again afterwards because the focus change can run code
    // that detaches the view.
    if (_nsViewFrame) _nsViewFrame->setIgnoreResign(true);
    w->makeFirstResponder(responder);
    if (_nsViewFrame) _nsViewFrame->setIgnoreResign(false);
  }

  // Answers for this one selector alone; others get false, even those NSView implements.
  bool respondsToSelector(const char* selector) const override {
    return std::strcmp(selector, "makeSubViewFirstResponder:") == 0;
  }

  void drawRect(NSRect r) override {
    if (_nsViewFrame && callback())
      _nsViewFrame->drawRect(
          CRect(r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height));
  }

  // Mouse ------------------------------------------------------------------------------
  CPoint where(NSEvent* e) const {
    // A null view stands for the window's base coordinates, so this goes straight from the event's
    // location to the view's top-down coordinates.
    const NSPoint p = convertPoint_fromView(e->locationInWindow(), nullptr);
    return CPoint(p.x, p.y);
  }

  bool onMouseDown(NSEvent* e) {
    IPlatformFrameCallback* cb = callback();
    if (!cb) return false;
    // Focus is taken before the callback runs, so the keys after a click come to this view and the
    // former responder has already been asked to resign.
    if (NSWindow* w = window()) w->makeFirstResponder(this);
    CPoint p = where(e);
    CButtonState buttons(NSViewFrame::eventButtons(e->type(), e->buttonNumber(), e->modifierFlags(),
                                                   e->clickCount()));
    // False makes the caller hand the event to NSView, whose default passes it up the responder
    // chain.
    return cb->platformOnMouseDown(p, buttons) != kMouseNotHandled;
  }
  bool onMouseUp(NSEvent* e) {
    IPlatformFrameCallback* cb = callback();
    if (!cb) return false;
    CPoint p = where(e);
    CButtonState buttons(
        NSViewFrame::eventButtons(e->type(), e->buttonNumber(), e->modifierFlags(), 1));
    return cb->platformOnMouseUp(p, buttons) != kMouseNotHandled;
  }
  bool onMouseMoved(NSEvent* e) {
    IPlatformFrameCallback* cb = callback();
    if (!cb) return false;
    CPoint p = where(e);
    // Serves plain moves as well as left, right and other drags. eventButtons() sets no button bit
    // for NSMouseMoved, so the callback can tell a hover from a drag by the bits.
    CButtonState buttons(
        NSViewFrame::eventButtons(e->type(), e->buttonNumber(), e->modifierFlags(), 1));
    return cb->platformOnMouseMoved(p, buttons) != kMouseNotHandled;
  }

  void mouseDown(NSEvent* e) override {
    if (!onMouseDown(e)) NSView::mouseDown(e);
  }
  void rightMouseDown(NSEvent* e) override {
    if (!onMouseDown(e)) NSView::rightMouseDown(e);
  }
  void otherMouseDown(NSEvent* e) override {
    if (!onMouseDown(e)) NSView::otherMouseDown(e);
  }
  void mouseUp(NSEvent* e) override {
    if (!onMouseUp(e)) NSView::mouseUp(e);
  }
  void rightMouseUp(NSEvent* e) override {
    if (!onMouseUp(e)) NSView::rightMouseUp(e);
  }
  void otherMouseUp(NSEvent* e) override {
    if (!onMouseUp(e)) NSView::otherMouseUp(e);
  }
  void mouseMoved(NSEvent* e) override {
    if (!onMouseMoved(e)) NSView::mouseMoved(e);
  }
  void mouseDragged(NSEvent* e) override {
    if (!onMouseMoved(e)) NSView::mouseDragged(e);
  }
  void rightMouseDragged(NSEvent* e) override {
    if (!onMouseMoved(e)) NSView::rightMouseDragged(e);
  }
  void otherMouseDragged(NSEvent* e) override {
    if (!onMouseMoved(e)) NSView::otherMouseDragged(e);
  }

  // Takes the pointer from the screen, not from the event, for the enter and exit calls. Without a
  // window the base point is (0, 0).
  CPoint pointerWhere() const {
    NSWindow* w = window();
    const NSPoint base = w ? w->convertScreenToBase(NSEvent::mouseLocation()) : NSMakePoint(0, 0);
    const NSPoint p = convertPoint_fromView(base, nullptr);
    return CPoint(p.x, p.y);
  }

  void mouseEntered(NSEvent* e) override {
    if (IPlatformFrameCallback* cb = callback()) {
      CPoint p = pointerWhere();
      CButtonState buttons(NSViewFrame::eventModifiers(e->modifierFlags()));
      // An entry is reported as an ordinary move that carries modifiers but no buttons.
      cb->platformOnMouseMoved(p, buttons);
    }
  }
  void mouseExited(NSEvent* e) override {
    if (IPlatformFrameCallback* cb = callback()) {
      CPoint p = pointerWhere();
      CButtonState buttons(NSViewFrame::eventModifiers(e->modifierFlags()));
      cb->platformOnMouseExited(p, buttons);
    }
  }

  void scrollWheel(NSEvent* e) override {
    IPlatformFrameCallback* cb = callback();
    if (!cb) return;
    const CPoint p = where(e);
    const CButtonState buttons(NSViewFrame::eventModifiers(e->modifierFlags()));
    const float dx = static_cast<float>(e->deltaX()), dy = static_cast<float>(e->deltaY());
    // Each axis goes out as its own message and a zero delta is left out: dx 1 with dy -2 gives
    // two calls, X first, while a purely vertical scroll gives just the Y call.
    if (dx != 0) cb->platformOnMouseWheel(p, kMouseWheelAxisX, dx, buttons);
    if (dy != 0) cb->platformOnMouseWheel(p, kMouseWheelAxisY, dy, buttons);
  }

  // Keys ---------------------------------------------------------------------------------
  void keyDown(NSEvent* e) override {
    IPlatformFrameCallback* cb = callback();
    if (!cb) {
      NSView::keyDown(e);
      return;
    }
    QxmKeyCode key = NSViewFrame::CreateQxmKeyCodeFromNSEvent(e);
    // The frame has the first say. A tab it leaves unhandled moves the focus between key views and
    // goes no further; other unhandled keys travel on to the next responder.
    if (cb->platformOnKeyDown(key)) return;
    if (key.virtualKey == kTabKey) {
      if (NSWindow* w = window()) {
        // Shift-Tab arrives from Cocoa as character 25, which keyCodeOf() maps to the same key as
        // 9, so the shift bit alone picks the direction.
        if (key.modifiers & kModShift)
          w->selectKeyViewPrecedingView(this);
        else
          w->selectKeyViewFollowingView(this);
      }
      return;
    }
    if (NSResponder* next = nextResponder()) next->keyDown(e);
  }

  void keyUp(NSEvent* e) override {
    IPlatformFrameCallback* cb = callback();
    QxmKeyCode key = NSViewFrame::CreateQxmKeyCodeFromNSEvent(e);
    // A detached view still passes the event on, so key releases do not end here.
    if (cb && cb->platformOnKeyUp(key)) return;
    if (NSResponder* next = nextResponder()) next->keyUp(e);
  }

  bool performKeyEquivalent(NSEvent* e) override {
    IPlatformFrameCallback* cb = callback();
    NSWindow* w = window();
    if (!cb || !w) return false;
    NSView* responder = dynamic_cast<NSView*>(w->firstResponder());
    // Cocoa offers key equivalents to the views of a window whether focused or not. Without this
    // test the frame would take shortcuts meant for a view outside it.
    if (!responder || !responder->isDescendantOf(this)) return false;
    QxmKeyCode key = NSViewFrame::CreateQxmKeyCodeFromNSEvent(e);
    return cb->platformOnKeyDown(key);
  }

  // Dropping in -----------------------------------------------------------------------------
  CPoint dropWhere() const {
    // Reads the window's present pointer position, not the dragging info; without a window the
    // base point is (0, 0).
    NSWindow* w = window();
    const NSPoint p = convertPoint_fromView(
        w ? w->mouseLocationOutsideOfEventStream() : NSMakePoint(0, 0), nullptr);
    return CPoint(p.x, p.y);
  }

  uint32_t draggingEntered(NSDraggingInfo* info) override {
    IPlatformFrameCallback* cb = callback();
    if (!cb) return NSDragOperationNone;
    // A container can be left over from an earlier drag, for instance when the view was detached
    // before the exit came, so it is released before being replaced.
    if (gDragContainer) gDragContainer->forget();
    gDragContainer = new CocoaDragContainer(info->draggingPasteboard());
    // Set before the callback runs, so a cursor the frame chooses in platformOnDragEnter()
    // replaces it. The operation returned does not depend on the frame; its verdict comes from
    // platformOnDrop().
    NSCursor::operationNotAllowedCursor()->set();
    cb->platformOnDragEnter(gDragContainer, dropWhere());
    return NSDragOperationGeneric;
  }
  uint32_t draggingUpdated(NSDraggingInfo*) override {
    IPlatformFrameCallback* cb = callback();
    if (!cb || !gDragContainer) return NSDragOperationNone;
    cb->platformOnDragMove(gDragContainer, dropWhere());
    return NSDragOperationGeneric;
  }
  void draggingExited(NSDraggingInfo*) override {
    IPlatformFrameCallback* cb = callback();
    if (!cb || !gDragContainer) return;
    cb->platformOnDragLeave(gDragContainer, dropWhere());
    NSCursor::arrowCursor()->set();
    gDragContainer->forget();
    gDragContainer = nullptr;
  }
  bool performDragOperation(NSDraggingInfo*) override {
    IPlatformFrameCallback* cb = callback();
    if (!cb || !gDragContainer) return false;
    // The callback comes before the release because the frame reads the dropped data from the
    // container.
    const bool result = cb->platformOnDrop(gDragContainer, dropWhere());
    NSCursor::arrowCursor()->set();
    gDragContainer->forget();
    gDragContainer = nullptr;
    return result;
  }

  // Cocoa calls this at the end of a drag started by doDrag(), which returns the stored value: no
  // operation gives 0, a move 1, and anything else, such as a copy, 2.
  void draggedImage_endedAt_operation(NSImage*, NSPoint, uint32_t operation) override {
    if (!_nsViewFrame) return;
    _nsViewFrame->setLastDragOperationResult(operation == NSDragOperationNone   ? 0
                                             : operation == NSDragOperationMove ? 1
                                                                                : 2);
  }

protected:
  // The observer closures capture this, so they must be gone before the view is.
  ~QXMGUI_NSView() override { NSNotificationCenter::defaultCenter()->removeObserver(this); }

private:
  NSViewFrame* _nsViewFrame; // the owning frame; cleared when the frame goes
};

// Repeated calls do nothing once the class exists. The name is copied into the fixed buffer, which
// cuts it at 63 characters.
void initClass() {
  if (gViewClass) return;
  gViewClass = makeRuntimeClass("QXMGUI_NSView", "NSView");
  if (gViewClass)
    std::snprintf(gViewClassName, sizeof gViewClassName, "%s", class_getName(gViewClass));
}

} // namespace

// Moves the focus into a subview without the frame being told that it went inactive. False means
// that frameView is null or not a toolkit view; nothing was done and the focus change is left to
// the caller.
bool makeSubViewFirstResponder(NSView* frameView, NSResponder* responder) {
  auto* view = dynamic_cast<QXMGUI_NSView*>(frameView);
  if (!view) return false;
  view->makeSubViewFirstResponder(responder);
  return true;
}

// Also runs from gClassCleanup's destructor. No instance of the class may be alive by then, since
// disposal frees the class data. Clearing the pointer and the name lets a later initClass()
// register it anew.
void NSViewFrame::cleanupClasses() {
  cleanupTextEditAndMenuClasses();
  CocoaFileSelector::cleanupClass();
  if (gViewClass) objc_disposeClassPair(gViewClass);
  gViewClass = nullptr;
  gViewClassName[0] = 0;
}

// Registers the class if needed, so the name can be had before a frame exists; it is empty when
// registration failed.
const char* NSViewFrame::viewClassName() {
  initClass();
  return gViewClassName;
}

// Button and modifier bits ---------------------------------------------------------------

int32_t NSViewFrame::eventModifiers(uint32_t flags) {
  int32_t b = 0;
  if (flags & NSShiftKeyMask) b |= kShift;
  if (flags & NSCommandKeyMask) b |= kControl;
  if (flags & NSAlternateKeyMask) b |= kAlt;
  if (flags & NSControlKeyMask) b |= kApple;
  return b;
}

int32_t NSViewFrame::eventButtons(int32_t type, int32_t buttonNumber, uint32_t flags,
                                  int32_t clickCount) {
  int32_t b = 0;
  // Plain moves skip the switch, because a button number of 0 would otherwise read as a held left
  // button.
  if (type != NSMouseMoved) {
    switch (buttonNumber) {
      // A Control-click counts as a right click, and eventModifiers() still adds its own bit, so
      // the result is kRButton | kApple.
      case 0: b = (flags & NSControlKeyMask) ? kRButton : kLButton; break;
      case 1: b = kRButton; break;
      case 2: b = kMButton; break;
      case 3: b = kButton4; break;
      case 4: b = kButton5; break;
      default: break;
    }
  }
  b |= eventModifiers(flags);
  // The bit needs both a press and a count above 1, so a third click in a row sets it too, while
  // releases and drags do not.
  if ((type == NSLeftMouseDown || type == NSRightMouseDown || type == NSOtherMouseDown) &&
      clickCount > 1)
    b |= kDoubleClick;
  return b;
}

// The polling counterpart of eventButtons(). pressed holds one bit per button, so several buttons
// can be reported together: 5 gives kLButton | kMButton.
int32_t NSViewFrame::polledButtons(uint32_t pressed, uint32_t carbon) {
  int32_t b = 0;
  if (pressed & 1) b |= kLButton;
  if (pressed & 2) b |= kRButton;
  if (pressed & 4) b |= kMButton;
  if (pressed & 8) b |= kButton4;
  if (pressed & 16) b |= kButton5;
  if (carbon & 0x100) b |= kControl;
  if (carbon & 0x200) b |= kShift;
  if (carbon & 0x800) b |= kAlt;
  if (carbon & 0x1000) b |= kApple;
  // Here the Control modifier is used up by the change to a right click: pressed 1 with carbon
  // 0x1200 first gives kLButton | kShift | kApple and ends as kRButton | kShift.
  if ((b & kApple) && (b & kLButton)) {
    b &= ~(kApple | kLButton);
    b |= kRButton;
  }
  return b;
}

// Keys -------------------------------------------------------------------------------------

QxmKeyCode NSViewFrame::keyCodeOf(const std::u16string& chars, uint16_t hardwareKey,
                                  uint32_t flags) {
  QxmKeyCode key;
  // Zeroed so that a caller can tell what was found: a virtual key leaves character at 0, and a
  // plain character leaves virtualKey at 0.
  std::memset(&key, 0, sizeof key);
  if (flags & NSShiftKeyMask) key.modifiers |= kModShift;
  if (flags & NSAlternateKeyMask) key.modifiers |= kModOption;
  if (flags & NSControlKeyMask) key.modifiers |= kModMacControl;
  if (flags & NSCommandKeyMask) key.modifiers |= kModCommand;
  // An empty string or one of several units, such as a surrogate pair, yields the modifiers alone.
  if (chars.size() != 1) return key;
  const char16_t u = chars[0];
  struct CharKey {
    char16_t c;
    uint8_t key;
  };
  static const CharKey kChars[] = {
      {8, 1},       {127, 1},     {9, 2},       {25, 2},      {13, 4},      {27, 6},
      {32, 7},      {0xF700, 12}, {0xF701, 14}, {0xF702, 11}, {0xF703, 13}, {0xF727, 21},
      {0xF728, 22}, {0xF729, 10}, {0xF72B, 9},  {0xF72C, 15}, {0xF72D, 16}, {0xF730, 5},
      {0xF738, 18}, {0xF739, 3},  {0xF740, 8},  {0xF741, 17}, {0xF746, 23}};
  // The lookups run in a fixed order and the first hit wins: special characters, then the range
  // below, then hardware codes, and the plain character last. Characters may share a key: 8 and
  // 127 both give 1.
  for (const CharKey& k : kChars)
    if (k.c == u) {
      key.virtualKey = k.key;
      return key;
    }
  // Twelve consecutive characters map to 40 through 51; 0xF706, for example, gives 40 + 2 = 42.
  if (u >= 0xF704 && u <= 0xF70F) {
    key.virtualKey = static_cast<uint8_t>(40 + (u - 0xF704));
    return key;
  }
  struct PadKey {
    uint16_t code;
    uint8_t key;
  };
  static const PadKey kPad[] = {{65, 38}, {67, 34}, {69, 35}, {75, 39}, {76, 19}, {78, 37},
                                {82, 24}, {83, 25}, {84, 26}, {85, 27}, {86, 28}, {87, 29},
                                {88, 30}, {89, 31}, {91, 32}, {92, 33}};
  // The character cannot tell a keypad digit from one in the main row, but the hardware code can:
  // '5' with code 87 gives virtual key 29, while with a code not in the table it goes on as the
  // character '5'.
  for (const PadKey& k : kPad)
    if (k.code == hardwareKey) {
      key.virtualKey = k.key;
      return key;
    }
  // Letters are stored in lower case and Shift shows only in the modifiers: 'A', 65, becomes 97.
  // This is needed because charactersIgnoringModifiers() still applies Shift. Characters from 0x80
  // up are kept unchanged.
  if (u >= 'A' && u <= 'Z')
    key.character = u + 32;
  else
    key.character = u < 0x80 ? std::tolower(static_cast<int>(u)) : static_cast<int32_t>(u);
  return key;
}

QxmKeyCode NSViewFrame::CreateQxmKeyCodeFromNSEvent(NSEvent* e) {
  return keyCodeOf(e->charactersIgnoringModifiers(), e->keyCode(), e->modifierFlags());
}

// The frame ---------------------------------------------------------------------------------

NSViewFrame::NSViewFrame(IPlatformFrameCallback* callback, const CRect& size, NSView* parent)
    : frameCallback(callback) {
  initClass();
  // The frame keeps the reference that comes from new and gives it back in its destructor; a
  // parent holds the view as a subview besides.
  nsView = new QXMGUI_NSView(this, parent, size);
}

NSViewFrame::~NSViewFrame() {
  if (tooltipWindow) tooltipWindow->forget();
  if (nsView) {
    auto* view = static_cast<QXMGUI_NSView*>(nsView);
    view->unregisterDraggedTypes();
    // Must come before the removal: removeFromSuperview() makes Cocoa call viewDidMoveToWindow()
    // and perhaps resignFirstResponder(), which must not reach the callback of a frame being
    // destroyed.
    view->detach();
    view->removeFromSuperview();
    view->release();
  }
}

bool NSViewFrame::isTypeOf(const char* className) const {
  return isName(className, "NSViewFrame") || IPlatformFrame::isTypeOf(className);
}

// Gives the view's top-left corner counted down from the top of the first screen. Cocoa counts up
// from the bottom, so y is flipped: a first screen 900 high with origin 0 and a corner at 700 give
// 200. Without a window it returns false and leaves pos alone.
bool NSViewFrame::getGlobalPosition(CPoint& pos) const {
  NSWindow* w = nsView->window();
  if (!w) return false;
  const NSPoint base = nsView->convertPoint_toView(NSMakePoint(0, 0), nullptr);
  const NSPoint screen = w->convertBaseToScreen(base);
  const std::vector<NSScreen*> screens = NSScreen::screens();
  const NSRect first = screens.empty() ? NSMakeRect(0, 0, 0, 0) : screens[0]->frame();
  pos.x = screen.x;
  pos.y = (first.size.height - first.origin.y) - screen.y;
  return true;
}

bool NSViewFrame::setSize(const CRect& r) {
  const uint32_t mask = nsView->autoresizingMask();
  // With the mask cleared, a superview that resizes in response to setFrame() cannot stretch the
  // view a second time. The old mask is put back afterwards.
  nsView->setAutoresizingMask(0);
  nsView->setFrame(NSMakeRect(r.left, r.top, r.getWidth(), r.getHeight()));
  nsView->setAutoresizingMask(mask);
  return true;
}

bool NSViewFrame::getSize(CRect& r) const {
  const NSRect f = nsView->frame();
  r = CRect(f.origin.x, f.origin.y, f.origin.x + f.size.width, f.origin.y + f.size.height);
  return true;
}

bool NSViewFrame::getCurrentMousePosition(CPoint& p) const {
  NSWindow* w = nsView->window();
  if (!w) return false;
  const NSPoint q = nsView->convertPoint_fromView(w->mouseLocationOutsideOfEventStream(), nullptr);
  p = CPoint(q.x, q.y);
  return true;
}

// Translates the Cocoa modifier flags into the bit layout polledButtons() takes. The result is
// OR-ed into buttons, so bits the caller had set before remain.
bool NSViewFrame::getCurrentMouseButtons(CButtonState& buttons) const {
  const uint32_t flags = NSEvent::currentModifierFlags();
  uint32_t carbon = 0;
  if (flags & NSCommandKeyMask) carbon |= 0x100;
  if (flags & NSShiftKeyMask) carbon |= 0x200;
  if (flags & NSAlternateKeyMask) carbon |= 0x800;
  if (flags & NSControlKeyMask) carbon |= 0x1000;
  buttons |= polledButtons(NSEvent::pressedMouseButtons(), carbon);
  return true;
}

// The diagonal and all-direction sizes share the crosshair, and types not listed get the arrow.
bool NSViewFrame::setMouseCursor(CCursorType type) {
  NSCursor* cursor = nullptr;
  switch (type) {
    case kCursorHSize: cursor = NSCursor::resizeLeftRightCursor(); break;
    case kCursorVSize: cursor = NSCursor::resizeUpDownCursor(); break;
    case kCursorSizeAll:
    case kCursorNESWSize:
    case kCursorNWSESize: cursor = NSCursor::crosshairCursor(); break;
    case kCursorCopy: cursor = NSCursor::dragCopyCursor(); break;
    case kCursorNotAllowed: cursor = NSCursor::operationNotAllowedCursor(); break;
    case kCursorHand: cursor = NSCursor::openHandCursor(); break;
    default: cursor = NSCursor::arrowCursor(); break;
  }
  if (!cursor) return false;
  cursor->set();
  return true;
}

// Only marks the area; the painting follows later, when Cocoa calls the view's drawRect().
bool NSViewFrame::invalidRect(const CRect& r) {
  nsView->setNeedsDisplayInRect(NSMakeRect(r.left, r.top, r.getWidth(), r.getHeight()));
  return true;
}

// The part of src uncovered along one axis after its contents moved by d. For src from 0 to 100
// across, d.x 10 uncovers 0 to 10 on the left and d.x -10 uncovers 90 to 100 on the right. No
// movement gives an empty rect.
CRect NSViewFrame::scrolledStrip(const CRect& src, const CPoint& d, bool horizontal) {
  if (horizontal) {
    if (d.x > 0) return CRect(src.left, src.top, src.left + d.x, src.bottom);
    if (d.x < 0) return CRect(src.right + d.x, src.top, src.right, src.bottom);
  } else {
    if (d.y > 0) return CRect(src.left, src.top, src.right, src.top + d.y);
    if (d.y < 0) return CRect(src.left, src.bottom + d.y, src.right, src.bottom);
  }
  return CRect();
}

bool NSViewFrame::scrollRect(const CRect& src, const CPoint& distance) {
  nsView->scrollRect_by(NSMakeRect(src.left, src.top, src.getWidth(), src.getHeight()),
                        NSSize{distance.x, distance.y});
  // The pixels have been moved, but the uncovered strips still show old contents and must be
  // repainted. A diagonal scroll invalidates two strips, which overlap in a corner.
  for (bool horizontal : {true, false}) {
    const CRect strip = scrolledStrip(src, distance, horizontal);
    if (strip.getWidth() > 0 && strip.getHeight() > 0) invalidRect(strip);
  }
  return true;
}

bool NSViewFrame::showTooltip(const CRect& rect, const char* utf8Text) {
  // Created on first use and then reused until the frame's destructor drops it.
  if (!tooltipWindow) tooltipWindow = new CocoaTooltipWindow;
  tooltipWindow->set(this, rect, utf8Text);
  return true;
}

bool NSViewFrame::hideTooltip() {
  if (!tooltipWindow) return false;
  tooltipWindow->hide();
  return true;
}

IPlatformTextEdit* NSViewFrame::createPlatformTextEdit(IPlatformTextEditCallback* textEdit) {
  return new CocoaTextEdit(nsView, textEdit);
}

IPlatformOptionMenu* NSViewFrame::createPlatformOptionMenu() { return new NSViewOptionMenu; }

COffscreenContext* NSViewFrame::createOffscreenContext(CCoord width, CCoord height) {
  CGBitmap* bitmap = new CGBitmap(CPoint(width, height));
  CGDrawContext* context = new CGDrawContext(bitmap);
  // The local reference is given up, so the bitmap's life rests on the context, which in turn
  // belongs to the caller.
  bitmap->forget();
  return context;
}

// The rect passed in is not used. One context covering the view's bounds serves the separate dirty
// rects Cocoa lists, so distant small changes do not repaint the area between them.
void NSViewFrame::drawRect(const CRect&) {
  NSGraphicsContext* graphics = NSGraphicsContext::currentContext();
  if (!graphics || !frameCallback) return;
  const NSRect b = nsView->bounds();
  CGDrawContext* context = new CGDrawContext(
      graphics->graphicsPort(),
      CRect(b.origin.x, b.origin.y, b.origin.x + b.size.width, b.origin.y + b.size.height));
  const NSRect* rects = nullptr;
  long count = 0;
  nsView->getRectsBeingDrawn(&rects, &count);
  for (long i = 0; i < count; ++i) {
    const NSRect& r = rects[i];
    frameCallback->platformDrawRect(
        context,
        CRect(r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height));
  }
  // Drawing is ended before the reference is dropped, while Cocoa's graphics port is still
  // current.
  context->endDraw();
  context->forget();
}

int32_t NSViewFrame::doDrag(CDropSource* source, const CPoint& offset, CBitmap* dragBitmap) {
  // Preset for the case that no end-of-drag call arrives. dragImage() returns once the drag is
  // over, and by then draggedImage_endedAt_operation() has normally replaced the value.
  lastDragOperationResult = -1; // kDragError
  CGImageRef image = nullptr;
  if (dragBitmap)
    if (CGBitmap* b = dynamic_cast<CGBitmap*>(dragBitmap->getPlatformBitmap()))
      image = b->getCGImage();
  if (!nsView) return -1;
  NSPasteboard* board = NSPasteboard::pasteboardWithName(NSDragPboard);
  NSEvent* event = NSApp->currentEvent();
  // Cocoa needs the mouse event a drag starts from, so a call outside a left press or left drag is
  // refused.
  if (!event || (event->type() != NSLeftMouseDown && event->type() != NSLeftMouseDragged))
    return 0; // kDragRefused
  const NSPoint at = nsView->convertPoint_fromView(event->locationInWindow(), nullptr);
  NSImage* nsImage = nullptr;
  NSPoint imageAt;
  if (image) {
    const double w = static_cast<double>(CGImageGetWidth(image));
    const double h = static_cast<double>(CGImageGetHeight(image));
    nsImage = new NSImage(NSSize{w, h});
    nsImage->drawCGImage(image);
    // Cocoa places the image by its lower left corner, which in this flipped view lies at the
    // larger y, so the height is added: pointer (100, 50), offset (-10, -5) and height 20 give
    // (90, 65).
    imageAt = NSMakePoint(offset.x + at.x, offset.y + h + at.y);
  } else {
    // Without a bitmap an empty image takes its place, sized from the offset: (-8, -8) gives 16 by
    // 16.
    nsImage = new NSImage(NSSize{2 * std::fabs(offset.x), 2 * std::fabs(offset.y)});
    imageAt = NSMakePoint(at.x + offset.x, at.y + offset.y);
  }
  const void* buffer = nullptr;
  CDropSource::Type type = CDropSource::kText;
  const int32_t count = source ? source->getCount() : 0;
  // The first entry decides the kind of the whole drag. A negative size ends it as an error, and
  // the image must be released on that path too.
  const int32_t firstSize = count > 0 ? source->getEntry(0, buffer, type) : -1;
  if (count <= 0 || firstSize < 0) {
    nsImage->release();
    return -1;
  }
  // An entry counts as a text only when its last byte within its size is the terminator.
  auto terminated = [](const void* data, int32_t size) {
    return data && size > 0 && static_cast<const char*>(data)[size - 1] == 0;
  };
  // The switch works on the integer so that it can also take -1, which ends the drag as an error.
  switch (static_cast<int32_t>(type)) {
    case CDropSource::kFilePath: {
      std::vector<std::string> paths;
      for (int32_t i = 0; i < count; ++i) {
        const void* data = nullptr;
        CDropSource::Type t = CDropSource::kText;
        const int32_t size = source->getEntry(i, data, t);
        // Entries of another type or without a terminator are left out of the list. The terminator
        // is not copied: a size of 3 gives a path of two bytes.
        if (t == CDropSource::kFilePath && terminated(data, size))
          paths.emplace_back(static_cast<const char*>(data), static_cast<size_t>(size - 1));
      }
      board->declareTypes({NSFilenamesPboardType});
      board->setPropertyList_forType(paths, NSFilenamesPboardType);
      break;
    }
    case CDropSource::kText:
      board->declareTypes({NSStringPboardType});
      // A text drag carries just the first entry, which was fetched above; the binary case does
      // the same.
      if (terminated(buffer, firstSize))
        board->setString_forType(
            std::string(static_cast<const char*>(buffer), static_cast<size_t>(firstSize - 1)),
            NSStringPboardType);
      break;
    case CDropSource::kBinary:
      board->declareTypes({kPrivateBinaryType});
      if (buffer && firstSize > 0) {
        const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
        board->setData_forType(std::vector<uint8_t>(bytes, bytes + firstSize), kPrivateBinaryType);
      }
      break;
    case -1: nsImage->release(); return -1;
    default: break;
  }
  // The last argument lets the image slide back after a failed drop, which is asked for only when
  // there is a bitmap.
  nsView->dragImage(nsImage, imageAt, NSSize{0, 0}, event, board,
                    static_cast<QXMGUI_NSView*>(nsView), dragBitmap != nullptr);
  nsImage->release();
  board->clearContents();
  return lastDragOperationResult;
}

// The tooltip --------------------------------------------------------------------------------

std::string CocoaTooltipWindow::displayText(const char* utf8Text) {
  std::string out;
  for (const char* p = utf8Text ? utf8Text : ""; *p; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      out.push_back('\n');
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

CocoaTooltipWindow::~CocoaTooltipWindow() {
  if (timer) timer->forget();
  if (window) {
    window->orderOut();
    window->release();
  }
  if (field) field->release();
}

// Shows the text below rect, or updates the tooltip already on screen. A running fade is cancelled
// first, since its next tick would lower the opacity restored at the end.
void CocoaTooltipWindow::set(NSViewFrame* frame, const CRect& rect, const char* utf8Text) {
  if (timer) {
    timer->forget();
    timer = nullptr;
  }
  if (!window) {
    window = new NSWindow(NSMakeRect(0, 0, 10, 10), NSBorderlessWindowMask, NSBackingStoreBuffered,
                          false);
    // Closing must not release the window, because this object holds the reference and releases it
    // in its destructor.
    window->setReleasedWhenClosed(false);
    window->setOpaque(false);
    window->setHasShadow(true);
    window->setLevel(25);
    window->setHidesOnDeactivate(true);
    window->setIgnoresMouseEvents(true);
    window->setBackgroundColor(NSColor::colorWithDeviceRed(1.0, 0.96, 0.76, 1.0));
    field = new NSTextField(window->contentView()->frame());
    field->setEditable(false);
    field->setSelectable(false);
    field->setBezeled(false);
    field->setBordered(false);
    field->setDrawsBackground(false);
    window->contentView()->addSubview(field);
  }
  const std::string text = displayText(utf8Text);
  NSFont* font = NSFont::controlContentFontOfSize(0);
  field->setFont(font);
  field->setStringValue(text);
  // The field is fitted first, since its size then sets that of the window.
  field->sizeToFit();
  const double w = field->frame().size.width, h = field->frame().size.height;
  NSView* view = frame->getNSView();
  const NSPoint base = view->convertPoint_toView(NSMakePoint(rect.left, rect.bottom), nullptr);
  NSWindow* host = view->window();
  const NSPoint screen = host ? host->convertBaseToScreen(base) : base;
  // Centred under rect with a gap of 4. Screen y grows upwards, so the height is subtracted: a
  // width of 100 and a text 60 wide shift x by 20, and a bottom edge at 500 with height 16 puts
  // the origin at 480, its top at 496.
  window->setFrame_display(
      NSMakeRect(screen.x + ((rect.right - rect.left) - w) * 0.5, screen.y - 4 - h, w, h), true);
  field->setFrame(NSMakeRect(0, 0, w, h));
  window->setAlphaValue(0.95);
  window->orderFront();
}

// Starts a fade instead of hiding at once. Nothing happens before the first set() or while a timer
// is held; set() drops the timer, so a new fade can begin after the tooltip is shown again.
void CocoaTooltipWindow::hide() {
  if (timer || !window) return;
  timer = new CQXMGUITimer(this, 10);
  timer->start();
  // The first step is taken at once, without waiting for the timer.
  notify(timer, CQXMGUITimer::kMsgTimer);
}

CMessageResult CocoaTooltipWindow::notify(CBaseObject*, CMessage message) {
  if (message != CQXMGUITimer::kMsgTimer || !window) return kNotifyUnhandled;
  // One fade step. From the 0.95 that set() gives, the opacity goes to 0.90, 0.85 and so on,
  // reaching zero after about 19 steps, when the window is taken off the screen.
  const double alpha = window->alphaValue() - 0.05;
  if (alpha > 0) {
    window->setAlphaValue(alpha);
  } else {
    window->setAlphaValue(0);
    if (window->isVisible()) window->orderOut();
  }
  return kNotifyHandled;
}

} // namespace qxmgui
