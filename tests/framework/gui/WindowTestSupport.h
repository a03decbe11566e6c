// Helpers of the window tests: the test display, pixels read back from a real window,
// and real input (xdotool natively, SendInput under Wine). Screen coordinates throughout.
#pragma once
#include "UController.h"
#include "UWindow.h"
#include <functional>
#include <string>
#include <vector>

namespace windowtest {
// Makes sure a display is there (natively an Xvfb of the test's own when DISPLAY is unset).
bool ensureDisplay();
// 0xRRGGBB of a pixel of the window's client area, read from the window system.
uint32 clientPixel(UWindow* window, int32 x, int32 y);
// The pixels of an area of the client area (client coordinates), top row first, read from the
// window system at once (0xFFFFFFFF outside the client area): one read-back for a whole
// control, where a pixel at a time reads the window again for each pixel.
std::vector<uint32> clientArea(UWindow* window, const URect& area);
// 0xRRGGBB of a screen pixel, as the window system composed it.
uint32 screenPixel(int32 x, int32 y);
// The bounding box of the window's invalid (not yet painted) region in client
// coordinates, as the window system keeps it; empty when nothing waits to be painted.
URect invalidBounds(UWindow* window);
// The system's own size-grip width (its scroll-bar width) and its button face as
// 0xRRGGBB, asked of the system directly; false where there is none (the Mac).
bool systemSizeGrip(int32& width, uint32& buttonFace);
// Whether the window's tooltip (the control's window, the help tag) is on the screen, and
// its text.
bool toolTipShown(UWindow* window, std::string* text = nullptr);
// Whether the window system keeps the window in its topmost band.
bool isNativeTopmost(UWindow* window);
// Saves a picture of the window's client area under QXM_SCREENSHOTS (when set).
void screenshot(UWindow* window, const std::string& name);
// Saves a picture of a screen area (menus are windows of their own) under QXM_SCREENSHOTS.
void screenshotScreen(const URect& area, const std::string& name);
// Moves the system's mouse to the screen point and clicks (1 left, 3 right).
void click(int32 x, int32 y, int32 button = 1);
void moveMouse(int32 x, int32 y);
// Turns the wheel at the screen point: positive notches away from the user.
void wheel(int32 x, int32 y, int32 notches);
// Presses the left button at the first point, moves to the second and releases it there.
void drag(int32 fromX, int32 fromY, int32 toX, int32 toY);
// Resizes the window as its user does, by the change of its content's size: the system's
// mouse drags the window's size grip on Windows (the window needs the style kSizeGrip); on
// the Mac form another X client asks the server for the size, as a window manager's frame
// does. The caller runs the message loop until the size has come.
void resizeBy(UWindow* window, int32 dw, int32 dh);
// Presses and releases a key: a lower-case letter or digit.
void typeKey(char key);
// Presses and releases a named key: "Return", "Escape", "Tab", "BackSpace", "Delete",
// "Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next", "space".
void pressKey(const char* name);
// Presses a chord: modifiers "Shortcut" (Ctrl on Windows, Command on the Mac), "Shift" or
// "Alt" and a key ("Tab", "F1", "Home", "End", "Up", "Down", "PageUp", "PageDown", the
// keypad's digits "Pad0" to "Pad9", "Shift" alone or a lower-case letter), joined by "+":
// "Shift+Tab", "Shortcut+Tab", "Shift". The modifiers go down before the key and up after.
void pressChord(const char* chord);
// The same with the menu-shortcut modifier held (Ctrl on Windows, Command on the Mac).
void typeShortcut(char key);
// The same, but the modifier stays held (as a hand keeps it down until the program has
// reacted) until releaseShortcutModifier; pressing it again while held adds nothing.
void typeShortcutHeld(char key);
void releaseShortcutModifier();
// Gives the window the keyboard (raises and activates it).
void activate(UWindow* window);
// The window system asks the window to close as its close box does: WM_SYSCOMMAND with
// SC_CLOSE posted on Windows; the window manager's WM_DELETE_WINDOW message on the Mac form.
void closeBox(UWindow* window);
// True when the system's tiling or cascading that answered `arranged` moved nothing: Wine's
// TileWindows and CascadeWindows answer 0; the Mac arranges the windows itself.
bool systemArrangedNothing(int32 arranged);
// The controller's multiple-document frame as the window system shows it (Windows): whether
// the frame window is shown, whether a window is a child of the frame's "MDIClient" window,
// and how many menus the frame's menu bar holds (-1 without one). The Mac has no frame:
// false, false and -1.
bool documentFrameShown();
bool inDocumentClient(UWindow* window);
int32 documentFrameMenuCount();
// Has the window system alone activate the window (SetForegroundWindow on Windows,
// SelectWindow on the Mac), without the framework's own bringing to the front.
void activateNatively(UWindow* window);

// Runs message steps until the condition holds or the time is up; true when it held.
inline bool runLoopUntil(const std::function<bool()>& done, uint32 ms = 3000) {
  UController& c = UController::get();
  const uint32 start = UController::getMilliseconds();
  while (!done()) {
    if (UController::getMilliseconds() - start > ms) return false;
    c.processNextMessage();
  }
  return true;
}
// Runs the loop for a while.
inline void runLoopFor(uint32 ms) {
  runLoopUntil([] { return false; }, ms);
}
} // namespace windowtest
