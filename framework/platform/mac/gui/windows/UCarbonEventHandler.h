// The program's Carbon event handling: the handlers on the application and on every
// framework window, which turn Carbon mouse, key and window events into calls on the
// controller and the windows, and the loop step of the controller. One instance.
// Main thread only.
#pragma once
#include "HIToolbox/HIToolbox.h"
#include "URect.h"

class UWindow;

class UCarbonEventHandler {
public:
  static UCarbonEventHandler& get();

  void installApplicationHandler();
  void removeApplicationHandlers();
  // The Carbon set-up of a framework window whose native window exists.
  void installWindowHandlers(UWindow* window);
  // A mouse, key or window event handled for the framework window as its own handlers do
  // (for a window whose events arrive on a native window it does not own).
  OSStatus handleWindowEvent(UWindow* window, EventRef event);
  // One loop step: waits for the next event and dispatches it. True when one came.
  bool processNextEvent();

  // Framework modifier flags (0x1 shift, 0x2 option, 0x4 command, 0x8 control).
  static int32 convertModifiers(UInt32 carbonModifiers);
  // The framework's key of a Carbon key code and character; true when a character or a
  // virtual key resulted.
  static bool translateKey(UInt16 keyCode, char charCode, char& character, int32& virtualKey);
  // A raw key event read: its key code, Carbon modifiers and character, and the framework's
  // key made of them.
  struct RawKey {
    UInt32 code = 0;
    UInt32 carbonModifiers = 0;
    char charCode = 0;
    char character = 0;
    int32 virtualKey = 0;
    // The character, the virtual key << 8 and the modifier flags << 16.
    int32 key = 0;
  };
  // Reads a raw key event into `out` and sets the controller's modifier flags from it; true
  // when the key translates (a character or a virtual key resulted).
  static bool decodeRawKey(EventRef event, RawKey& out);
  // The modifiers changed to the framework flags: stores them and delivers, for each of
  // shift, option and command that changed, a key down (set) or up (cleared) of its own key
  // with the new flags. True when one of them was taken.
  static bool dispatchModifierKeys(UWindow* window, int32 flags);
  // The global button word of a Carbon button number (0x1 primary, 0x4 secondary, 0x2 third).
  static int32 convertButton(UInt16 button, UInt32 carbonModifiers);
  int32 getClickCount() const { return clickCount_; }
  // The handler on the application, or null before it is installed.
  EventHandlerRef getApplicationHandler() const { return application_; }
  // While a system alert runs its own loop: a timer that runs the framework's idle pass
  // every 0.04 s (the timers of the event loop keep firing in that loop).
  void installIdleTimer();
  void removeIdleTimer();

private:
  static OSStatus windowHandler(EventHandlerCallRef call, EventRef event, void* data);
  OSStatus handleMouse(UWindow* window, EventRef event);
  OSStatus handleKey(UWindow* window, EventRef event);
  OSStatus handleWindow(UWindow* window, EventRef event);
  // The system activated the window: the desktop's front document window follows.
  static void activate(UWindow* window);

  EventHandlerRef application_ = nullptr;
  EventLoopTimerRef idleTimer_ = nullptr;
  int32 clickCount_ = 0;
};
