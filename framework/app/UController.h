// The platform controller as the view tree sees it: the keyboard focus, the capture view,
// the view under the mouse, the cursor owner, the idle views and the state of the mouse
// and the modifier keys. One controller serves the user-interface thread. The message
// loop feeds it the mouse state and drives the pending-event pump; until a loop runs, the
// pump answers false, so loops that wait for the mouse end at once.
// User-interface thread only.
#pragma once
#include "URect.h"
#include <cstdint>
#include <functional>
#include <vector>

class UView;
class UWindow;
class UTimer;
class UMenuBar;

class UController {
public:
  // Mouse buttons and modifier keys.
  static constexpr int32 kLeftButton = 1;
  static constexpr int32 kRightButton = 2;
  static constexpr int32 kMiddleButton = 4;
  static constexpr int32 kShift = 1;
  static constexpr int32 kAlt = 2;
  static constexpr int32 kCtrl = 4;

  static UController& get();

  UView* getFocusView() const { return focusView_; }
  // The view gets the focus: the old focus view loses its focus look and gets
  // onFocusLost, the new one gets onFocusGained and its focus look. A view without a
  // window is refused (false).
  bool setFocusView(UView* view);
  // Clears the focus (the capture view too when it is the focus view).
  void clearFocus();
  UView* getCaptureView() const { return captureView_; }
  // Null clears the capture (and the focus when it is the old capture view).
  void setCaptureView(UView* view);
  // The capture view gets onFocusLost and is cleared; nothing without one.
  void releaseCaptureView();

  UView* getMouseOverView() const { return mouseOverView_; }
  // Follows the mouse over a window's tree: the point is in the window's coordinates.
  // The view under the mouse gets onMouseMove; a view the mouse left gets onMouseLeave;
  // the first enabled view from the front that accepts onMouseEnter becomes the
  // mouse-over view.
  bool trackMouseOver(UWindow* window, const UPoint& windowPoint);

  // Shows a cursor for a view; the controller keeps one reference (handed over by the
  // caller). Null resets to the arrow.
  void setCursor(CmObject* cursor, UView* view);
  CmObject* getCursor() const { return cursor_; }
  UView* getCursorView() const { return cursorView_; }

  void setIdleView(UView* view, bool on);
  bool isIdleView(const UView* view) const;

  // Drops a destroyed view from every field that names it.
  void forgetView(UView* view);
  // Drops the focus, capture, mouse-over and cursor owner when they are the view or lie
  // inside it (a view that leaves its tree).
  void forgetSubtree(UView* root);

  // Mouse and keys as the last messages left them.
  int32 getLastMouseButtons() const { return lastButtons_; }
  void setLastMouseButtons(int32 buttons) { lastButtons_ = buttons; }
  int32 getMouseButtons() const { return heldButtons_; }
  void setMouseButtons(int32 buttons) { heldButtons_ = buttons; }
  int32 getModifierFlags() const { return modifiers_; }
  void setModifierFlags(int32 flags) { modifiers_ = flags; }
  // The cursor position in screen coordinates.
  void getMousePosition(UPoint& out) const { out = mousePosition_; }
  void setMousePosition(const UPoint& p) { mousePosition_ = p; }

  // Handles pending paint and mouse messages once; false ends a waiting loop.
  bool dispatchPendingPaint();
  using Pump = std::function<bool()>;
  void setPump(Pump pump) { pump_ = std::move(pump); }

  // Back to the state of a new controller (the cursor reference is released; timers and
  // the message loop's platform state are kept).
  void reset();

  // The message loop. initPlatform starts the loop's platform state (the frame window and
  // its 10 ms idle timer on Windows, a 0.04 s idle timer on the Mac); false when it fails.
  bool initPlatform();
  void exitPlatform();
  bool isPlatformReady() const { return platformReady_; }
  // The hidden frame window (an HWND) on Windows; null on the Mac and before initPlatform.
  void* getFrameWindow() const;
  // One message step: waits for the next message (at most 0.05 s on the Mac; the idle
  // timer's WM_TIMER wakes it on Windows), dispatches it, then delivers the deferred changes and the posted messages.
  // True while no quit is requested.
  bool processNextMessage();
  // Runs message steps until a quit is requested.
  void runMessageLoop();
  // Handles the pending messages without waiting, then flushes.
  void pumpMessages();
  bool hasPendingMessage() const;
  void requestQuit() { quitRequested_ = true; }
  bool isQuitRequested() const { return quitRequested_; }
  void clearQuit() { quitRequested_ = false; }
  // The idle pass: mouse tracking, the idle views, deferred changes and posted messages.
  // Never nested; with throttle it runs at most every 10 ms (sleeping at most 5 ms).
  void onIdle(bool throttle);
  int32 getIdlePasses() const { return idlePasses_; }
  // Milliseconds of a monotonic clock.
  static uint32 getMilliseconds();

  // Timers: the target gets message 1001 with "Timer" every interval milliseconds while
  // the loop runs. The timer is the controller's; removeTimer stops and releases it.
  UTimer* addTimer(CmObject* target, int32 tag, int32 interval);
  void removeTimer(UTimer* timer);
  // A native timer fired: the message goes to the timer's target (unknown ids are ignored).
  void handleTimer(uintptr_t nativeId);
  // Stops the timers that send to the object (it is going away).
  void removeTimersOf(const CmObject* target);
  int32 countTimers() const { return static_cast<int32>(timers_.size()); }

  // Keys: a framework key event (character, key code << 8, modifiers << 16) goes to the
  // focus view and its parents, then to the window given (the front window). True when
  // somebody took it.
  bool dispatchKeyDown(int32 key, UWindow* window);
  bool dispatchKeyUp(int32 key, UWindow* window);

  // Menus. The current main menu bar (the controller holds one reference): a new one
  // replaces the old, which is detached; it is attached to the frame window only when a
  // bar was set before (the first one is attached when the loop starts).
  bool setMenuBar(UMenuBar* bar);
  UMenuBar* getMenuBar() const { return menuBar_; }
  // The bar (the current one for null) is brought up to date after the current message;
  // the bar, or null when there is none.
  UMenuBar* scheduleMenuUpdate(UMenuBar* bar = nullptr);
  // Set while a pop-up menu is tracked.
  bool isPopupActive() const { return popupActive_; }
  void setPopupActive(bool on) { popupActive_ = on; }

  // Activation.
  UWindow* getActiveWindow() const { return activeWindow_; }
  void onWindowActivated(UWindow* window, bool active);
  // Drops a window from every field that names it (it closes or is destroyed).
  void forgetWindow(UWindow* window);

private:
  UView* focusView_ = nullptr;
  UView* savedFocusView_ = nullptr;
  UView* captureView_ = nullptr;
  UView* mouseOverView_ = nullptr;
  UView* cursorView_ = nullptr;
  CmObject* cursor_ = nullptr;
  std::vector<UView*> idleViews_;
  int32 lastButtons_ = 0;
  int32 heldButtons_ = 0;
  int32 modifiers_ = 0;
  UPoint mousePosition_;
  Pump pump_;
  UWindow* activeWindow_ = nullptr;
  std::vector<UTimer*> timers_;
  bool quitRequested_ = false;
  bool platformReady_ = false;
  bool popupActive_ = false;
  UMenuBar* menuBar_ = nullptr;
  std::vector<UMenuBar*> pendingMenuBars_;
  void updatePendingMenuBars();
  bool inIdle_ = false;
  uint32 nextIdleTime_ = 0;
  UPoint lastTrackedMouse_{-30000, -30000};
  int32 idlePasses_ = 0;
  void* platform_ = nullptr;

  // Platform bodies (UController_win.cpp, UController_mac.cpp).
  bool platformInit();
  void platformExit();
  bool platformStep();
  bool platformHasPending() const;
  bool platformStartTimer(UTimer* timer);
  void platformStopTimer(UTimer* timer);
  void platformSleep(uint32 ms);
  bool platformCursorPosition(UPoint& out) const;
};
