// Stand-in for the Cocoa AppKit classes the editor toolkit's Mac layer and the test host
// use, over Xlib with cairo. No Objective-C: the classes are C++ classes named after the
// Cocoa ones, their methods named after the selectors (colons dropped, later parts joined
// with underscores), reference counted like Cocoa objects (retain, release, autorelease).
//
// Model: a window (NSWindow) is one X top-level window with a back buffer; its views
// (NSView) are light-weight rectangles drawn into that buffer, parents before children,
// and hit-tested for mouse events, as in Cocoa. Coordinates follow Cocoa: a view's frame is
// in its superview's space, y up unless the superview is flipped; window coordinates have
// their origin at the bottom-left corner of the content; screen coordinates at the
// bottom-left corner of the first screen. One X connection per process, opened on first
// use; events, timers and redraws run in NSApplication::runFor (the host's event loop).
// Main thread only.
#pragma once
#include "CoreFoundation/CoreFoundation.h"
#include "CoreGraphics/CoreGraphics.h"
#include "CoreText/CoreText.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef CGPoint NSPoint;
typedef CGSize NSSize;
typedef CGRect NSRect;
inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  return CGRectMake(x, y, w, h);
}
inline NSPoint NSMakePoint(CGFloat x, CGFloat y) { return CGPoint{x, y}; }
bool NSPointInRect(NSPoint p, NSRect r);
NSRect NSIntersectionRect(NSRect a, NSRect b);
NSRect NSUnionRect(NSRect a, NSRect b);
bool NSIsEmptyRect(NSRect r);
bool NSEqualRects(NSRect a, NSRect b);

class NSWindow;
class NSView;
class NSEvent;
class NSImage;
class NSPasteboard;

class NSObject {
 public:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  NSObject* retain();
  void release();
  // Released when the innermost NSAutoreleasePool ends (or the next event-loop pass).
  NSObject* autorelease();
  int retainCount() const { return refs; }
  // Whether the object answers the selector (for the optional ones callers test).
  virtual bool respondsToSelector(const char* selector) const;

 protected:
  virtual ~NSObject();

 private:
  int refs = 1;
};

class NSAutoreleasePool {
 public:
  NSAutoreleasePool();
  ~NSAutoreleasePool();
  NSAutoreleasePool(const NSAutoreleasePool&) = delete;
  NSAutoreleasePool& operator=(const NSAutoreleasePool&) = delete;
};

// Event types and modifier flags (Cocoa's numbers).
enum NSEventType : int32_t {
  NSLeftMouseDown = 1,
  NSLeftMouseUp = 2,
  NSRightMouseDown = 3,
  NSRightMouseUp = 4,
  NSMouseMoved = 5,
  NSLeftMouseDragged = 6,
  NSRightMouseDragged = 7,
  NSMouseEntered = 8,
  NSMouseExited = 9,
  NSKeyDown = 10,
  NSKeyUp = 11,
  NSScrollWheel = 22,
  NSOtherMouseDown = 25,
  NSOtherMouseUp = 26,
  NSOtherMouseDragged = 27
};
enum : uint32_t {
  NSShiftKeyMask = 1u << 17,
  NSControlKeyMask = 1u << 18,
  NSAlternateKeyMask = 1u << 19,
  NSCommandKeyMask = 1u << 20
};

class NSEvent : public NSObject {
 public:
  NSEventType type() const { return eventType; }
  uint32_t modifierFlags() const { return modifiers; }
  NSPoint locationInWindow() const { return location; }
  NSWindow* window() const { return eventWindow; }
  int32_t buttonNumber() const { return button; }
  int32_t clickCount() const { return clicks; }
  CGFloat deltaX() const { return dx; }
  CGFloat deltaY() const { return dy; }
  uint16_t keyCode() const { return hardwareKey; }
  const std::u16string& characters() const { return chars; }
  const std::u16string& charactersIgnoringModifiers() const { return plainChars; }
  double timestamp() const { return time; }

  // The pointer in screen coordinates, the pressed buttons (bit 0 left, 1 right, 2 middle,
  // 3 and 4 the extra buttons) and the held modifiers, polled from the X server.
  static NSPoint mouseLocation();
  static uint32_t pressedMouseButtons();
  static uint32_t currentModifierFlags();

  // Stand-in only: an event as the X translation makes it.
  static NSEvent* make(NSEventType type, NSWindow* window, NSPoint location, uint32_t modifiers);
  NSEventType eventType = NSMouseMoved;
  uint32_t modifiers = 0;
  NSPoint location = {0, 0};
  NSWindow* eventWindow = nullptr;
  int32_t button = 0;
  int32_t clicks = 0;
  CGFloat dx = 0, dy = 0;
  uint16_t hardwareKey = 0;
  std::u16string chars, plainChars;
  double time = 0;
};

class NSResponder : public NSObject {
 public:
  NSResponder* nextResponder() const { return nextInChain; }
  void setNextResponder(NSResponder* responder) { nextInChain = responder; }
  virtual bool acceptsFirstResponder() { return false; }
  virtual bool becomeFirstResponder() { return true; }
  virtual bool resignFirstResponder() { return true; }
  // Unhandled events go to the nextInChain responder.
  virtual void mouseDown(NSEvent* e);
  virtual void rightMouseDown(NSEvent* e);
  virtual void otherMouseDown(NSEvent* e);
  virtual void mouseUp(NSEvent* e);
  virtual void rightMouseUp(NSEvent* e);
  virtual void otherMouseUp(NSEvent* e);
  virtual void mouseMoved(NSEvent* e);
  virtual void mouseDragged(NSEvent* e);
  virtual void rightMouseDragged(NSEvent* e);
  virtual void otherMouseDragged(NSEvent* e);
  virtual void mouseEntered(NSEvent* e);
  virtual void mouseExited(NSEvent* e);
  virtual void scrollWheel(NSEvent* e);
  virtual void keyDown(NSEvent* e);
  virtual void keyUp(NSEvent* e);
  virtual bool performKeyEquivalent(NSEvent*) { return false; }

 private:
  NSResponder* nextInChain = nullptr;
};

// Options of a tracking area (Cocoa's bits).
enum : uint32_t {
  NSTrackingMouseEnteredAndExited = 0x01,
  NSTrackingMouseMoved = 0x02,
  NSTrackingActiveInActiveApp = 0x40,
  NSTrackingInVisibleRect = 0x200
};
enum : uint32_t { NSViewMinYMargin = 8, NSViewWidthSizable = 2, NSViewHeightSizable = 16 };
enum NSFocusRingType : int32_t { NSFocusRingTypeDefault = 0, NSFocusRingTypeNone = 1 };

class NSView : public NSResponder {
 public:
  explicit NSView(NSRect frame);

  NSRect frame() const { return frameRect; }
  NSRect bounds() const { return NSMakeRect(0, 0, frameRect.size.width, frameRect.size.height); }
  virtual void setFrame(NSRect frame);
  uint32_t autoresizingMask() const { return resizingMask; }
  void setAutoresizingMask(uint32_t mask) { resizingMask = mask; }
  void setAutoresizesSubviews(bool on) { autoresizes = on; }
  void setFocusRingType(NSFocusRingType type) { focusRing = type; }

  NSView* superview() const { return parentView; }
  NSWindow* window() const;
  const std::vector<NSView*>& subviews() const { return children; }
  void addSubview(NSView* view);  // retains the view
  virtual void removeFromSuperview();
  // Without redrawing the old area.
  void removeFromSuperviewWithoutNeedingDisplay();
  bool isDescendantOf(const NSView* view) const;

  virtual bool isFlipped() const { return false; }
  virtual bool isOpaque() const { return false; }
  virtual void drawRect(NSRect dirty);
  virtual void viewDidMoveToWindow() {}
  virtual bool acceptsFirstMouse(NSEvent*) { return false; }
  virtual bool canBecomeKeyView() { return false; }
  void setNextKeyView(NSView* view) { nextKey = view; }
  NSView* nextKeyView() const { return nextKey; }

  void setNeedsDisplay(bool flag);
  void setNeedsDisplayInRect(NSRect rect);
  // The parts of the view being redrawn, in its own coordinates (inside drawRect only).
  void getRectsBeingDrawn(const NSRect** rects, long* count) const;
  void scrollRect_by(NSRect rect, NSSize delta);

  // nullptr as the other view means the window's base coordinates.
  NSPoint convertPoint_fromView(NSPoint p, const NSView* view) const;
  NSPoint convertPoint_toView(NSPoint p, const NSView* view) const;
  NSRect convertRect_toView(NSRect r, const NSView* view) const;

  void addTrackingArea(NSRect rect, uint32_t options, NSResponder* owner);
  void removeTrackingAreas();
  void registerForDraggedTypes(const std::vector<std::string>& types) { dragTypes = types; }
  void unregisterDraggedTypes() { dragTypes.clear(); }
  const std::vector<std::string>& registeredDraggedTypes() const { return dragTypes; }

  // Runs a drag of the pasteboard's contents with the image at the point (in this view);
  // the stand-in drags only within the process: the source is told the operation chosen
  // by the view under the pointer when the button is released (none elsewhere).
  class DraggingSource {
   public:
    virtual ~DraggingSource() = default;
    virtual void draggedImage_endedAt_operation(NSImage* image, NSPoint at, uint32_t op) = 0;
  };
  void dragImage(NSImage* image, NSPoint at, NSSize offset, NSEvent* event, NSPasteboard* board,
                 DraggingSource* source, bool slideBack);

  // Stand-in only: the view's rectangle in top-left window pixels (x right, y down).
  NSRect rectInWindowPixels() const;
  // Stand-in only: the deepest visible view under a top-left window pixel, or null.
  NSView* hitTestPixel(NSPoint p);
  // Called by the window while drawing.
  void displayTree(CGContextRef base, double windowHeight, const NSRect& dirtyPixels);
  void setWindowForTree(NSWindow* w);

 protected:
  ~NSView() override;

  struct TrackingArea {
    NSRect rect;
    uint32_t options;
    NSResponder* owner;
    bool inside;
  };

 private:
  friend class NSWindow;
  NSRect frameRect;
  uint32_t resizingMask = 0;
  bool autoresizes = false;
  NSFocusRingType focusRing = NSFocusRingTypeDefault;
  NSView* parentView = nullptr;
  NSWindow* ownWindow = nullptr;  // for a content view, and cached for the tree
  std::vector<NSView*> children;
  NSView* nextKey = nullptr;
  std::vector<TrackingArea> trackingAreas;
  std::vector<std::string> dragTypes;
  std::vector<NSRect> beingDrawn;
};

// Notifications a window posts.
extern const char* const NSWindowDidBecomeKeyNotification;
extern const char* const NSWindowDidResignKeyNotification;

class NSNotificationCenter {
 public:
  static NSNotificationCenter* defaultCenter();
  // The handler gets the notification's name; object is the window it is about (or any).
  void addObserver(void* observer, const char* name, NSWindow* object,
                   std::function<void(const char*)> handler);
  void removeObserver(void* observer);
  void post(const char* name, NSWindow* object);

 private:
  struct Entry {
    void* observer;
    std::string name;
    NSWindow* object;
    std::function<void(const char*)> handler;
  };
  std::vector<Entry> entries;
};

// The drawing context of the view being drawn (inside drawRect only).
class NSGraphicsContext {
 public:
  static NSGraphicsContext* currentContext();
  CGContextRef graphicsPort() const { return port; }
  CGContextRef port = nullptr;
};

class NSColor : public NSObject {
 public:
  static NSColor* colorWithDeviceRed(CGFloat r, CGFloat g, CGFloat b, CGFloat a);
  CGFloat rgba[4] = {0, 0, 0, 1};
};

class NSFont : public NSObject {
 public:
  // The font of text in controls at that size (0 for the standard size).
  static NSFont* controlContentFontOfSize(CGFloat size);
  static NSFont* fontWithDescriptor(CTFontDescriptorRef descriptor, CGFloat size);
  CTFontRef ctFont() const { return font; }

 protected:
  ~NSFont() override;

 private:
  explicit NSFont(CTFontRef f) : font(f) {}
  CTFontRef font;
};

class NSFontManager {
 public:
  static NSFontManager* sharedFontManager();
  std::vector<std::string> availableFontFamilies() const;
};

enum NSTextAlignment : int32_t {
  NSLeftTextAlignment = 0,
  NSRightTextAlignment = 1,
  NSCenterTextAlignment = 2
};
enum NSLineBreakMode : int32_t { NSLineBreakByClipping = 2 };

// A single-line text field; editable ones take keys while they are first responder.
// Return, Enter, Tab, back-tab and Escape are offered to the delegate as the commands
// "insertNewline:", "insertTab:", "insertBacktab:" and "cancelOperation:".
class NSTextField : public NSView {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual bool control_textView_doCommandBySelector(NSTextField* field, const char* selector) = 0;
  };

  explicit NSTextField(NSRect frame);

  std::string stringValue() const { return text; }
  void setStringValue(const std::string& utf8);
  void setAttributedStringValue(CFAttributedStringRef string);
  void setFont(NSFont* font);
  NSFont* font() const { return textFont; }
  void setTextColor(NSColor* color);
  void setBackgroundColor(NSColor* color);
  void setEditable(bool on) { editable = on; }
  void setSelectable(bool on) { selectable = on; }
  void setBordered(bool on) { bordered = on; }
  void setBezeled(bool on) { bezeled = on; }
  void setDrawsBackground(bool on) { drawsBackground = on; }
  void setAllowsEditingTextAttributes(bool) {}
  void setImportsGraphics(bool) {}
  void setAlignment(NSTextAlignment a) { alignment = a; }
  void setLineBreakMode(NSLineBreakMode) {}
  void setScrollable(bool) {}
  void setDelegate(Delegate* d) { delegate = d; }
  void sizeToFit();
  // The cell's settings live on the field itself in the stand-in.
  NSTextField* cell() { return this; }
  // The height sizeToFit gives a field of that font: the line plus the cell's margins.
  static CGFloat fittedHeight(CTFontRef font);

  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() override { return editable || selectable; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void drawRect(NSRect dirty) override;
  void keyDown(NSEvent* e) override;
  void mouseDown(NSEvent* e) override;
  virtual void textDidChange() {}

 protected:
  ~NSTextField() override;

 private:
  std::string text;
  size_t caret = 0;  // byte index, on a character boundary
  NSFont* textFont = nullptr;
  CGFloat colour[4] = {0, 0, 0, 1};
  CGFloat background[4] = {1, 1, 1, 1};
  bool editable = true, selectable = true, bordered = true, bezeled = true;
  bool drawsBackground = false, focused = false;
  NSTextAlignment alignment = NSLeftTextAlignment;
  Delegate* delegate = nullptr;
};

class NSScreen {
 public:
  static std::vector<NSScreen*> screens();
  NSRect frame() const { return area; }

 private:
  NSRect area = {{0, 0}, {0, 0}};
};

class NSCursor : public NSObject {
 public:
  static NSCursor* arrowCursor();
  static NSCursor* resizeLeftRightCursor();
  static NSCursor* resizeUpDownCursor();
  static NSCursor* crosshairCursor();
  static NSCursor* dragCopyCursor();
  static NSCursor* operationNotAllowedCursor();
  static NSCursor* openHandCursor();
  static bool respondsToDragCopyCursor() { return true; }
  void set();
  unsigned int shape() const { return xShape; }
  // Stand-in only: the shape of the cursor last set (an X cursor-font number).
  static unsigned int currentShape();

 private:
  explicit NSCursor(unsigned int s) : xShape(s) {}
  static NSCursor* named(unsigned int shape);
  unsigned int xShape;
};

class NSImage : public NSObject {
 public:
  explicit NSImage(NSSize size);
  NSSize size() const { return imageSize; }
  // Draws a Quartz image into the image at its full size.
  void drawCGImage(CGImageRef image);

 protected:
  ~NSImage() override;

 private:
  NSSize imageSize;
  cairo_surface_t* pixels = nullptr;
};

extern const char* const NSStringPboardType;
extern const char* const NSFilenamesPboardType;
extern const char* const NSDragPboard;

// A named pasteboard of typed entries, inside the process (the drag pasteboard).
class NSPasteboard : public NSObject {
 public:
  static NSPasteboard* pasteboardWithName(const char* name);
  void declareTypes(const std::vector<std::string>& types);
  const std::vector<std::string>& types() const { return typeList; }
  bool hasType(const std::string& type) const;
  bool setString_forType(const std::string& utf8, const std::string& type);
  bool setPropertyList_forType(const std::vector<std::string>& fileNames, const std::string& type);
  bool setData_forType(const std::vector<uint8_t>& data, const std::string& type);
  // Null when the type is not there.
  const std::string* stringForType(const std::string& type) const;
  const std::vector<std::string>* propertyListForType(const std::string& type) const;
  const std::vector<uint8_t>* dataForType(const std::string& type) const;
  void clearContents();

 private:
  struct Entry {
    std::string type;
    std::string string;
    std::vector<std::string> list;
    std::vector<uint8_t> data;
  };
  Entry* find(const std::string& type);
  const Entry* find(const std::string& type) const;
  std::vector<std::string> typeList;
  std::vector<Entry> entries;
};

enum : uint32_t {
  NSDragOperationNone = 0,
  NSDragOperationCopy = 1,
  NSDragOperationGeneric = 4,
  NSDragOperationMove = 16
};

// What a view learns about a drag over it.
class NSDraggingInfo {
 public:
  NSPasteboard* draggingPasteboard() const { return board; }
  NSPasteboard* board = nullptr;
};

// Views that take drops (they registered dragged types) implement this as well.
class NSDraggingDestination {
 public:
  virtual ~NSDraggingDestination() = default;
  virtual uint32_t draggingEntered(NSDraggingInfo* info) = 0;
  virtual uint32_t draggingUpdated(NSDraggingInfo* info) = 0;
  virtual void draggingExited(NSDraggingInfo* info) = 0;
  virtual bool performDragOperation(NSDraggingInfo* info) = 0;
};

class NSTimer : public NSObject {
 public:
  // A timer on the event loop, retained by the loop until invalidated (one-shot timers
  // invalidate themselves after firing).
  static NSTimer* scheduledTimer(double seconds, bool repeats, std::function<void(NSTimer*)> fire);
  void invalidate();
  bool isValid() const { return valid; }

 private:
  friend class NSApplication;
  NSTimer() = default;
  double interval = 0;
  double due = 0;
  bool repeats = false;
  bool valid = true;
  std::function<void(NSTimer*)> action;
};

class NSMenu;

// A menu entry: a title, an action sent to a target when chosen, a tag, a state, an
// indentation, a key equivalent, a sub-menu (retained) or none, an image (retained).
class NSMenuItem : public NSObject {
 public:
  class Target {
   public:
    virtual ~Target() = default;
    virtual void menuItemSelected(NSMenuItem* item) = 0;
    // Whether the entry can be chosen (all can by default).
    virtual bool validateMenuItem(NSMenuItem*) { return true; }
  };
  NSMenuItem(const std::string& title, bool hasAction, const std::string& keyEquivalent);
  static NSMenuItem* separatorItem();

  const std::string& title() const { return itemTitle; }
  bool isSeparatorItem() const { return separator; }
  bool hasAction() const { return action; }
  void setTarget(Target* t) { target = t; }
  Target* getTarget() const { return target; }
  void setTag(int32_t t) { itemTag = t; }
  int32_t tag() const { return itemTag; }
  void setState(int32_t s) { itemState = s; }
  int32_t state() const { return itemState; }
  void setIndentationLevel(int32_t l) { indentation = l; }
  int32_t indentationLevel() const { return indentation; }
  const std::string& keyEquivalent() const { return key; }
  void setKeyEquivalentModifierMask(uint32_t m) { keyMask = m; }
  uint32_t keyEquivalentModifierMask() const { return keyMask; }
  void setSubmenu(NSMenu* menu);
  NSMenu* submenu() const { return sub; }
  void setImage(NSImage* image);
  NSImage* image() const { return itemImage; }
  NSMenu* menu() const { return owner; }

 protected:
  ~NSMenuItem() override;

 private:
  friend class NSMenu;
  std::string itemTitle, key;
  bool action = false, separator = false;
  Target* target = nullptr;
  int32_t itemTag = 0, itemState = 0, indentation = 0;
  uint32_t keyMask = NSCommandKeyMask;
  NSMenu* sub = nullptr;
  NSImage* itemImage = nullptr;
  NSMenu* owner = nullptr;
};

enum : int32_t { NSOffState = 0, NSOnState = 1 };

class NSMenu : public NSObject {
 public:
  NSMenu() = default;
  void addItem(NSMenuItem* item);  // retains
  void insertItem_atIndex(NSMenuItem* item, int32_t index);
  const std::vector<NSMenuItem*>& itemArray() const { return items; }
  NSMenuItem* itemWithTag(int32_t tag) const;
  NSMenu* supermenu() const { return parentMenu; }

 protected:
  ~NSMenu() override;

 private:
  friend class NSMenuItem;
  std::vector<NSMenuItem*> items;
  NSMenu* parentMenu = nullptr;
};

// Shows a menu as a pop-up (or pull-down) list at a view rectangle and runs it until an
// entry is chosen (its target is told) or the menu is dismissed (a click elsewhere, Escape).
// Choosing an entry with a sub-menu shows that sub-menu in its place.
class NSPopUpButtonCell : public NSObject {
 public:
  NSPopUpButtonCell(const std::string& title, bool pullsDown);
  void setAltersStateOfSelectedItem(bool on) { altersState = on; }
  void setAutoenablesItems(bool on) { autoenables = on; }
  void setMenu(NSMenu* menu);
  void selectItemWithTag(int32_t tag) { selectedTag = tag; }
  void performClickWithFrame_inView(NSRect frame, NSView* view);
  // Stand-in only: the menu window while a pop-up runs (null otherwise).
  static NSWindow* currentMenuWindow();
  // Stand-in only: the height of one entry in the pop-up list.
  static constexpr int kItemHeight = 18;

 protected:
  ~NSPopUpButtonCell() override;

 private:
  bool pullsDown;
  bool altersState = true, autoenables = true;
  int32_t selectedTag = -1;
  NSMenu* menu = nullptr;
};

enum NSBackingStoreType : int32_t { NSBackingStoreBuffered = 2 };
enum : uint32_t { NSBorderlessWindowMask = 0, NSTitledWindowMask = 1 };

class NSWindow : public NSResponder {
 public:
  NSWindow(NSRect contentRect, uint32_t styleMask, NSBackingStoreType backing, bool defer);

  NSView* contentView() const { return content; }
  void setContentView(NSView* view);
  NSRect frame() const;  // in screen coordinates
  void setFrame_display(NSRect frame, bool display);
  NSSize contentSize() const { return size; }

  void makeKeyAndOrderFront();
  void orderFront();
  void orderOut();
  void close();
  bool isVisible() const { return visible; }
  bool isKeyWindow() const { return key; }
  void setReleasedWhenClosed(bool) {}
  void setOpaque(bool) {}
  void setHasShadow(bool) {}
  void setLevel(int32_t level) { windowLevel = level; }
  void setHidesOnDeactivate(bool) {}
  void setIgnoresMouseEvents(bool on) { ignoresMouse = on; }
  void setBackgroundColor(NSColor* color);
  void setAlphaValue(CGFloat a) { alpha = a; }
  CGFloat alphaValue() const { return alpha; }

  NSResponder* firstResponder() const { return first; }
  bool makeFirstResponder(NSResponder* responder);
  void selectKeyViewFollowingView(NSView* view);
  void selectKeyViewPrecedingView(NSView* view);

  NSPoint mouseLocationOutsideOfEventStream() const;
  NSPoint convertBaseToScreen(NSPoint p) const;
  NSPoint convertScreenToBase(NSPoint p) const;

  // Stand-in only.
  unsigned long xWindow() const { return xwin; }
  void invalidatePixels(NSRect pixels);
  void display();  // redraws what is invalid and shows it
  void handleXEvent(void* xevent);
  bool needsDisplay() const { return !dirty.empty(); }
  NSView* mouseDownView = nullptr;
  void viewRemoved(NSView* view);
  void trackingChanged();

 protected:
  ~NSWindow() override;

 private:
  void createX();
  void dispatchMouse(void* xevent);
  void dispatchKey(void* xevent, bool down);
  void dispatchTracking(NSEvent* e, NSPoint pixel);
  void runDrag(NSView* dragOrigin, NSPasteboard* board, NSView::DraggingSource* source,
               NSImage* image);
  friend class NSView;

  NSView* content = nullptr;
  NSResponder* first = nullptr;
  NSSize size;
  NSPoint origin;  // top-left on the X screen
  unsigned long xwin = 0;
  cairo_surface_t* backBuffer = nullptr;
  std::vector<NSRect> dirty;
  bool visible = false, key = false, borderless = false, ignoresMouse = false;
  int32_t windowLevel = 0;
  CGFloat alpha = 1;
  CGFloat background[4] = {0.93, 0.93, 0.93, 1};
  int32_t lastButton = -1;
  double lastClickTime = 0;
  NSPoint lastClickPoint = {0, 0};
  int32_t clickCount = 0;
};

class NSApplication {
 public:
  static NSApplication* sharedApplication();
  // The event being handled (null outside event handling).
  NSEvent* currentEvent() const { return current; }
  // Handles X events, timers and redraws for about ms milliseconds (at least one pass).
  void runFor(int ms);
  // One pass: pending events, due timers, redraws; never waits.
  void runOnce();
  void pass(bool readSocket);
  bool isActive() const { return true; }

  // Stand-in only.
  NSEvent* current = nullptr;
  std::vector<NSWindow*> windows;
  std::vector<NSTimer*> timers;
  // While set, input reaches only this window (an application-modal panel); windows under
  // a sheet take no input.
  NSWindow* modalWindow = nullptr;
  std::vector<NSWindow*> blockedWindows;
  void fireTimers();
  // The X display (an Xlib Display*), opened on first use; null without an X server.
  static void* display();
  static double now();  // seconds, monotonic
};
#define NSApp (NSApplication::sharedApplication())

// Stand-in only: the colour of a screen pixel as 0xRRGGBB (top-left screen pixels), and a
// synchronisation with the X server (every request handled, every event received).
uint32_t NSShimScreenPixel(int x, int y);
void NSShimSync();

#include "AppKit/NSSavePanel.h"
