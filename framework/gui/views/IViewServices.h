// The controller's services as the view tree, the windows, the controls and the menus reach
// them: the keyboard focus, the capture view, the mouse-over tracking, the cursor, the idle
// views and receivers, timers, the state of the mouse and the modifier keys, the paint
// dispatch, the active window, the native frame, and the message steps and modal runs of
// pop-ups and dialogs. The screen has one provider, the platform controller (UController,
// which documents each member); views hold this interface instead of the whole controller,
// which also drives the message loop, the menus and the modes.
// User-interface thread only, unless a member says otherwise.
#pragma once
#include "URect.h"
#include <cstdint>

class CmObject;
class UMenuBar;
class UTimer;
class UView;
class UWindow;

class IViewServices {
public:
  // Mouse buttons (the button words of the mouse state: the third button is 2) and modifier
  // keys.
  static constexpr int32 kLeftButton = 1;
  static constexpr int32 kRightButton = 4;
  static constexpr int32 kMiddleButton = 2;
  static constexpr int32 kShift = 1;
  static constexpr int32 kAlt = 2;
  static constexpr int32 kCtrl = 4;
  // The window modes (getMode).
  static constexpr int32 kModeMDI = 0;
  static constexpr int32 kModeTopLevel = 1;
  static constexpr int32 kModeEmbedded = 3;
  // The message idle receivers get on every idle pass.
  static constexpr int32 kIdleMessage = 1000;

  // The screen's controller (made on first use).
  static IViewServices& get();
  // Whether the caller runs on the main (user-interface) thread. Any thread.
  static bool isMainThread();
  // Milliseconds of a monotonic clock.
  static uint32 getMilliseconds();
  // Windows: the framework key event of a key message (an MSG*) with the current modifiers;
  // in the embedded mode, with the modifiers of the message; the modifiers of the key
  // message being handled.
  static bool translateVirtualKey(const void* message, int32& key);
  static bool translateEmbeddedKey(const void* message, int32& key);
  static int32 keyMessageModifiers();
  // Windows: the framework key event of an application command (WM_APPCOMMAND's command
  // and key state): the media keys Play, Stop, Prev, Next, VolUp and VolDown; false for
  // any other command.
  static bool translateAppCommand(int32 command, int32 keyState, int32& key);

  virtual int32 getMode() const = 0;
  virtual void* getFrameWindow() const = 0;
  virtual void* getMDIClientWindow() const = 0;

  // Focus and capture.
  virtual UView* getFocusView() const = 0;
  virtual bool setFocusView(UView* view) = 0;
  virtual void clearFocus() = 0;
  virtual void activateWindowFocus(UWindow* window) = 0;
  virtual void killFocus() = 0;
  virtual bool handleNavigationKey(int32 key) = 0;
  virtual bool moveFocus(bool forward, bool controlsOnly) = 0;
  virtual UView* getCaptureView() const = 0;
  virtual void setCaptureView(UView* view) = 0;
  virtual void releaseCaptureView() = 0;

  // Mouse tracking, activation and the cursor.
  virtual UView* getMouseOverView() const = 0;
  virtual bool trackMouseOver(UWindow* window, const UPoint& windowPoint) = 0;
  virtual bool suspendMouseTracking(bool suspend) = 0;
  virtual bool isMouseTrackingSuspended() const = 0;
  virtual bool setInactive(bool inactive) = 0;
  virtual void setApplicationActive(bool active) = 0;
  virtual bool setCursor(CmObject* cursor, UView* view) = 0;
  virtual void restoreCursor() = 0;
  // The busy cursor over every other while on.
  virtual void setWaitCursor(bool on) = 0;

  // Views and windows that go away.
  virtual void forgetView(UView* view) = 0;
  virtual void forgetSubtree(UView* root) = 0;
  virtual void forgetWindow(UWindow* window) = 0;

  // The mouse and the keys as the last messages left them.
  virtual int32 getLastMouseButtons() const = 0;
  virtual void setLastMouseButtons(int32 buttons) = 0;
  virtual int32 getMouseButtons() const = 0;
  virtual void setMouseButtons(int32 buttons) = 0;
  virtual int32 getModifierFlags() const = 0;
  virtual void setModifierFlags(int32 flags) = 0;
  // The modifier flags read again from the keys held now.
  virtual void refreshModifierFlags() = 0;
  // Whether the Escape key is held now (read from the keyboard, not from the queue).
  virtual bool isEscapeKeyDown() = 0;
  virtual void getMousePosition(UPoint& out) const = 0;
  virtual void setMousePosition(const UPoint& p) = 0;
  virtual bool detectDoubleClick() = 0;
  virtual bool detectMouseDrag() = 0;
  virtual void notePress(uint32 time, uintptr_t window, uintptr_t buttons) = 0;

  // Idle views and receivers, timers.
  virtual void setIdleView(UView* view, bool on) = 0;
  virtual void addIdleHandler(CmObject* receiver) = 0;
  virtual void removeIdleHandler(CmObject* receiver) = 0;
  virtual void onIdle(bool throttle) = 0;
  virtual bool isInIdle() const = 0;
  virtual bool setIdleSuppressed(bool on) = 0;
  virtual UTimer* addTimer(CmObject* target, int32 tag, int32 interval) = 0;
  virtual void removeTimer(UTimer* timer) = 0;
  virtual void removeTimersOf(const CmObject* target) = 0;

  // Paint dispatch, message steps and modal runs.
  virtual bool dispatchPendingPaint() = 0;
  virtual bool processNextMessage() = 0;
  // A framework exception caught where it may not travel further (a window procedure): its
  // text is shown in an alert once the message step has ended.
  virtual void holdExceptionText(const char* text) = 0;
  virtual void pumpMessages() = 0;
  virtual bool yield() = 0;
  virtual bool runModal(UWindow* dialog) = 0;
  virtual void endModal(UWindow* dialog) = 0;
  virtual bool isInModalLoop() const = 0;
  virtual UWindow* getModalWindow() const = 0;
  // The modal dialog in front (its run), or null.
  virtual UWindow* getFrontModalWindow() const = 0;
  virtual bool dispatchKeyDown(int32 key, UWindow* window) = 0;
  virtual bool dispatchKeyUp(int32 key, UWindow* window) = 0;
  virtual bool offerNativeKey(const void* message) = 0;

  // Windows and menus.
  virtual UWindow* getActiveWindow() const = 0;
  virtual void onWindowActivated(UWindow* window, bool active) = 0;
  virtual UMenuBar* getMenuBar() const = 0;
  virtual UMenuBar* scheduleMenuUpdate(UMenuBar* bar = nullptr) = 0;
  virtual bool isPopupActive() const = 0;
  virtual void setPopupActive(bool on) = 0;
  virtual bool isAppActive() const = 0;
  // The blocking flag (every window refuses events) and its override, and whether a window
  // is the front window of its kind or all windows are blocked.
  virtual bool areAllWindowsBlocked() const = 0;
  virtual bool isBlockOverride() const = 0;
  virtual void setBlockOverride(bool on) = 0;
  virtual bool isFrontOrBlocked(const UWindow* window) const = 0;

protected:
  ~IViewServices() = default;
};
