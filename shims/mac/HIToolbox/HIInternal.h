// The HIToolbox stand-in's own records: the X connection, windows and event targets.
#pragma once
#include "Dialogs.h"
#include "HIToolbox.h"
#include "QuickDraw/QuickDraw.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <string>
#include <vector>

struct OpaqueEventTargetRef {
  struct Handler {
    EventHandlerUPP proc;
    void* userData;
    std::vector<EventTypeSpec> types;
    OpaqueEventHandlerRef* ref;
  };
  std::vector<Handler> handlers;              // in installation order
  WindowRef window = nullptr;                 // null for the application and dispatcher targets
  struct OpaqueControlRef* control = nullptr; // the control of a control's target
};

// A region: its bounding rectangle.
struct OpaqueRgnHandle {
  Rect box{0, 0, 0, 0};
};

// A Navigation dialog: the save-changes question (Dialogs.cpp) or, with its file record,
// a file dialog (Navigation.cpp).
struct OpaqueNavDialogRef {
  std::string message;
  NavUserAction action = kNavUserActionNone;
  struct QxmNavFileDialog* file = nullptr;
};

struct OpaqueEventHandlerRef {
  OpaqueEventTargetRef* target;
};

struct OpaqueWindowPtr {
  ::Window xid = 0;
  WindowClass windowClass = 0;
  WindowAttributes attributes = 0;
  int32_t left = 0, top = 0, width = 0, height = 0; // content, global coordinates
  Rect standardState{0, 0, 0, 0};
  bool visible = false;
  bool collapsed = false;
  bool hilited = false;
  bool mapped = false;
  // The document-modified mark.
  bool modified = false;
  float alpha = 1.0f;
  // The serial of the last move or resize asked of the server: older reports are stale.
  unsigned long configureSerial = 0;
  std::string title;
  SRefCon refCon = 0;
  int32_t references = 1;
  // The port: width x height words, 0xAARRGGBB.
  std::vector<uint32_t> pixels;
  CGContextRef context = nullptr;
  // The port's pixel map as GetPortPixMap hands it out.
  PixMap pixMap{16, 32, 3, 8};
  PixMapPtr pixMapPtr = &pixMap;
  // Invalid and update regions, as bounding boxes in local coordinates.
  bool hasInvalid = false;
  int32_t invalidLeft = 0, invalidTop = 0, invalidRight = 0, invalidBottom = 0;
  bool inUpdate = false;
  int32_t updateLeft = 0, updateTop = 0, updateRight = 0, updateBottom = 0;
  OpaqueEventTargetRef target;
  // The outline (local rectangles) when the window is shaped.
  bool enabled = true;
  // Kept in front of the windows that are not (a floating band), and within that band in
  // front of the topmost windows of lower levels (its group's level: floating windows 3,
  // modal windows 8, pop-ups above).
  bool topmost = false;
  int32_t level = 0;
  bool shaped = false;
  std::vector<Rect> shape;
  // Iconified by the window manager (and so collapsed), and maximised by it.
  // The theme's background brush (0: none).
  int16_t themeBrush = 0;
  // The file of the proxy icon (empty: none).
  std::string proxy;
  bool wmIconic = false;
  bool wmMaximized = false;
};

namespace hitoolbox {
// The process's X connection (opened on first use; null when no display).
Display* display();
// Windows front to back.
std::vector<WindowRef>& windows();
WindowRef findByXID(::Window xid);
// The root window was configured: a new screen size tells the display callbacks.
void screenConfigured(int32_t width, int32_t height);
// Tells the window manager what the window is: a dialog, a utility or a plain window, the
// boxes and functions of its attributes (none for a simple window), a fixed size unless it
// is resizable, and that a position asked for is the content's (static gravity).
void applyWindowManagerHints(WindowRef w);
// Same for a window of the stand-in's own (an alert, a panel) that is no WindowRef.
void applyDialogHints(::Window xid, int32_t left, int32_t top, int32_t width, int32_t height);
// The size limits the window's handlers answer (kEventWindowGetMinimumSize and
// GetMaximumSize) told to the window manager; nothing for a window of fixed size or when
// no handler answers.
void applySizeLimits(WindowRef w);
// The window manager's frame around the content: its widths on each side; all 0 without a
// window manager (or while the window is not framed).
void frameExtents(WindowRef w, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
// Copies a local rectangle of the port to the X window.
void flushPort(WindowRef w, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Records a new content origin or size that the X server reported.
void invalidate(WindowRef w, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Resizes the port to the window's size (the old words are kept where they fit).
void resizePort(WindowRef w);
// Fires the event-loop timers that are due; the time of the next one (negative: none).
EventTime fireDueTimers();
// An X event that a nested tracking loop took but that belongs to the normal loop.
void deferXEvent(const XEvent& event);
// A tracking loop consumed the button releases: no button is held any more.
void resetButtons();
// A window is destroyed: it no longer holds the keyboard or the pressed button.
void forgetEventWindow(WindowRef w);
// The clicks of the last press in a row (1 single, 2 double, ...).
UInt32 clickCount();
// The menu stand-in's X windows: an exposure of one is repaired; false for other windows.
bool menuExpose(::Window xid);
// A key press the application menu takes (Cmd-Q while the bar is shown): its command is
// sent and true answered; false for other keys.
bool matchApplicationMenuKey(char key, UInt32 modifiers);
// Controls (Controls.cpp): drawn into the port before an update is shown; dropped with
// their window; a press on one goes to it (true when one was hit); keys the window's
// handlers left go to its focused edit field; a control event nobody took.
void drawControls(WindowRef w);
void forgetControls(WindowRef w);
bool controlMouseDown(WindowRef w, EventRef event);
OSStatus controlKeyEvent(WindowRef w, EventRef event);
// A turn of the wheel nobody took goes to the text view under the mouse, which scrolls.
OSStatus controlWheelEvent(WindowRef w, EventRef event);
OSStatus standardControlHandling(struct OpaqueControlRef* control, EventRef event);
// A press on a pane that gets the focus on click: the pane takes the window's keyboard
// focus (Controls.cpp).
void focusPaneOnClick(WindowRef w, EventRef event);
// Window groups (WindowGroups.cpp): the other windows of the window's group when the group
// moves together, or layers together; none when it does not or the window has no group.
std::vector<WindowRef> movingTogether(WindowRef window);
std::vector<WindowRef> layeringTogether(WindowRef window);
// Overlay windows: the X outline follows the port's pixels that are not fully transparent;
// one that ignores clicks takes none.
bool hasTransparentPort(WindowRef w);
void updateOverlayShape(WindowRef w);
void applyInputShape(WindowRef w);
// The face and size of the stand-in's own texts (controls, menus, dialogs) for the context.
void selectInterfaceFont(struct _cairo* cr, double size);
// Text views (TextEngine.cpp): the engine of a new text view, dropped with the view; its
// drawing into the port (a cairo context); a key for the focused view (true when used);
// a press or drag at a local point (extend: the selection's start stays).
void attachTextEngine(struct OpaqueControlRef* c, bool wrap, bool horizontalBar);
void forgetTextEngine(struct OpaqueControlRef* c);
void drawTextView(struct _cairo* cr, struct OpaqueControlRef* c, bool focused);
// A key for the text view: its key code, modifiers, Mac character code and Unicode
// characters (empty when the event had none).
bool textViewKey(struct OpaqueControlRef* c, UInt32 code, UInt32 modifiers, char ch,
                 const std::u16string& typed);
// clicks: the press's click count (2 selects a word, 3 a paragraph); a drag passes 0.
void textViewPress(struct OpaqueControlRef* c, int32_t x, int32_t y, bool extend, UInt32 clicks);
// The wheel turned by notches (positive away from the user: the text moves down).
void textViewWheel(struct OpaqueControlRef* c, int32_t notches);
// The pointer is at the local point of the window (or left it): the tracking areas of the
// window's views that it came into or left hear of it (Controls.cpp).
void trackPointer(WindowRef w, int32_t x, int32_t y, bool inWindow);
// Draws a control into the port and shows it at once (Controls.cpp); only a part of it
// (window coordinates).
void redrawControl(struct OpaqueControlRef* c);
void redrawControlPart(struct OpaqueControlRef* c, const Rect& part);
// The clipboard's text in UTF-8 (the Scrap stand-in's 'utxt' flavour, read by the size it
// reports): put in place of what was there; read, false when there is none.
bool putScrapText(const std::string& utf8);
bool scrapText(std::string& out);
// The clipboard's X events (requests of other clients, loss of the clipboard): handled,
// true; false for other events.
bool scrapEvent(const XEvent& event);
// Answers the clipboard requests waiting in the queue.
void serveScrapRequests();
// The drag-and-drop protocol's X events (its client messages and the requests for the drag
// data): handled, true; false for other events.
bool dragEvent(const XEvent& event);
// Drops the drag handlers of a window that goes.
void forgetDragHandlers(WindowRef w);
// Panes that track drags (Controls.cpp): the front-most shown one of the window under a
// local point (null: none); whether the window has any; whether a control still exists.
struct OpaqueControlRef* dragTrackingPaneAt(WindowRef w, Point local);
bool hasDragTrackingPanes(WindowRef w);
bool controlExists(struct OpaqueControlRef* c);
// The window's XDND awareness follows its tracking handler and its drag-tracking panes
// (Drag.cpp).
void updateDragAwareness(WindowRef w);
// A window showed new pixels in the screen rectangle: the drag image drawn there, when one
// is, is drawn over them again.
void dragScreenFlushed(int left, int top, int right, int bottom);
// Navigation's file dialogs (Navigation.cpp): runs one until the user accepts or cancels
// (the action is then set); drops its own record before the dialog goes.
OSStatus runFileDialog(struct OpaqueNavDialogRef* dialog);
void disposeFileDialog(struct OpaqueNavDialogRef* dialog);
// The loops of the stand-in's own dialog windows (file dialogs, colour picker): copies a
// cairo image surface to the X window; handles an event of another window (exposures are
// repaired, input is dropped, the rest waits for the normal loop), true when it was one;
// fires due timers and waits at most 20 ms for the next X event.
void showSurface(::Window xid, struct _cairo_surface* surface, int32_t width, int32_t height);
bool foreignEvent(const XEvent& event, ::Window own);
void waitForInput();
} // namespace hitoolbox
