// The program's Carbon event handling: the handlers on the application and on every
// framework window, which turn Carbon mouse, key and window events into calls on the
// controller and the windows, and the loop step of the controller. One instance.
// Main thread only.
#pragma once
#include "FLock.h"
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIToolbox.h"
#include "URect.h"

class UView;
class UWindow;

class UCarbonEventHandler {
public:
  static UCarbonEventHandler& get();

  void installApplicationHandler();
  void removeApplicationHandlers();
  // The Carbon set-up of a framework window whose native window exists.
  void installWindowHandlers(UWindow* window);
  // The key handler of a native control that the framework view owns: while the control
  // has the keyboard focus its keys go to the view, then to the focus navigation.
  void installControlHandlers(ControlRef control, UView* view);
  // A mouse, key or window event handled for the framework window as its own handlers do
  // (for a window whose events arrive on a native window it does not own).
  OSStatus handleWindowEvent(UWindow* window, EventRef event);
  // One loop step: waits for the next event and dispatches it. True when one came (the
  // controller's own idle timer runs the idle pass for the loop's life).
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
  // The click count of the latest press. After a single press it waits up to the
  // double-click time for a second press of the primary button (without taking the release
  // or a drag from the queue); a second press counts, and is taken from the queue.
  int32 getClickCount();
  // With the primary button held: waits for the next mouse event (without taking it) and
  // answers whether it is a drag; false at once when the button is up.
  bool waitForDragStart();
  // The latest mouse position: the first moved or dragged event waiting in the queue, else
  // the stored one; global, or local to the window's content when a window is given.
  UPoint getMouseLocation(UWindow* window);
  // Waits for the key's release (repeats meanwhile are dropped from the queue), running the
  // idle pass through the idle timer; it ends at a release that does not translate, or
  // whose virtual key or character (ignoring case) is the key's. A release that never
  // comes (the key was let go before) ends the wait after 5 s.
  bool waitForKeyUp(int32 key);
  // Dispatches one waiting update or draw event: waits 0.01 s when the previous call lies
  // less than 10 ms back, else 0.5 ms.
  void dispatchPendingRedraw();
  // True when events wait in the queue (those of the window server included).
  bool hasPendingEvents() const;
  // The handler on the application, or null before it is installed.
  EventHandlerRef getApplicationHandler() const { return application_; }
  // While a system alert runs, the program's handlers (on the application and on the event
  // dispatcher) give up text input and key releases, so those keys reach the alert only; the
  // end gives back exactly the types each handler had taken. Calls nest.
  void suspendAlertKeys();
  void resumeAlertKeys();
  // The idle timer, which runs the framework's idle pass every 0.04 s while the system runs
  // a loop of its own (an alert, a menu's tracking, a live resize or drag): it exists while
  // it has users. Each call adds or drops one.
  void installIdleTimer();
  void removeIdleTimer();
  int32 getIdleTimerUsers() const { return idleUsers_; }
  // True while the idle timer runs the idle pass.
  bool isInIdleTimer() const { return inIdle_; }
  // True between the start and the end of a window's live resize.
  bool isInLiveResize() const { return liveResize_; }

private:
  static OSStatus windowHandler(EventHandlerCallRef call, EventRef event, void* data);
  static OSStatus controlHandler(EventHandlerCallRef call, EventRef event, void* data);
  OSStatus handleMouse(UWindow* window, EventRef event);
  OSStatus handleKey(UWindow* window, EventRef event);
  OSStatus handleWindow(UWindow* window, EventRef event);
  // The system activated the window: the desktop's front document window follows.
  static void activate(UWindow* window);

  static void idleTimerProc(EventLoopTimerRef timer, void* data);
  static OSStatus applicationHandler(EventHandlerCallRef call, EventRef event, void* data);
  OSStatus handleApplication(EventHandlerCallRef call, EventRef event);

  // Reads a raw key event and delivers it to the controller for the window (null: the
  // front one): key down and repeat, key up, or the modifier keys. noErr when it was taken.
  OSStatus dispatchRawKeyEvent(UWindow* window, EventRef event);

  EventHandlerRef application_ = nullptr;
  EventHandlerRef dispatcher_ = nullptr;
  EventLoopTimerRef idleTimer_ = nullptr;
  // Guards the idle timer and its users.
  FLock lock_{"FLock"};
  int32 idleUsers_ = 0;
  int32 alertKeyUsers_ = 0;
  bool inIdle_ = false;
  bool liveResize_ = false;
  int32 clickCount_ = 0;
  uint32 lastRedraw_ = 0;
  bool redrawn_ = false;
};
