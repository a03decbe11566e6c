// The platform controller as the view tree sees it: the keyboard focus, the capture view,
// the view under the mouse, the cursor owner, the idle views and the state of the mouse
// and the modifier keys. One controller serves the user-interface thread. The message
// loop feeds it the mouse state and drives the pending-event pump; until a loop runs, the
// pump answers false, so loops that wait for the mouse end at once.
// User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "IMessageLoop.h"
#include "IPlatform.h"
#include "IViewServices.h"
#include "URect.h"
#include <cstdint>
#include <functional>
#include <vector>

class UView;
class UWindow;
class UTimer;
class CmObject;
class FMessage;
class FUnknown;

class UMenuBar;
class FNPath;
class UColor;

// The controller provides the view services (IViewServices: its mouse buttons, modifier
// keys, modes and idle message, the main-thread test, the clock and the Windows key
// translations are declared there), the application's message loop (IMessageLoop) and,
// to hosted components, the platform interface (IPlatform2). It is a framework object that
// lives for the whole process: counting answers 1.
class UController : public CmObject, public IViewServices, public IMessageLoop {
public:
  static UController& get();
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  int32 addReference() override { return 1; }
  int32 dropReference() override { return 1; }
  // Both platform ids give the IPlatform2 table; the rest as CmObject.
  tresult queryInterface(const TUID iid, void** obj) override;
  IPlatform2* getPlatformInterface() { return &platformInterface_; }
  // "Notification" shows its "Text" in an alert; "triggerMouseMove" tracks the mouse at the
  // cursor. Both answer 1, other messages 0.
  int32 handleMessage(FMessage& message) override;
  // Posts "Notification" with the text to the target (through the messenger).
  static void postNotification(CmObject* target, const char* text);
  // The alert that "Notification" shows (the controls layer sets it).
  using NotificationAlert = void (*)(const char* text);
  static void setNotificationAlert(NotificationAlert alert);

  // Names and folders.
  // The program's file name without its folder.
  static FString getApplicationName();
  // The application's name: the key below the company in the registry and the per-user
  // folder ("Uninitialized" until the application object sets it).
  static FString getAppKeyName();
  static FString getCompanyName();
  static void setCompanyName(const char* name);
  // The folders the program works with (each made a folder path of the known location).
  static bool getApplicationFolder(FNPath& folder);
  static bool getSystemFolder(FNPath& folder);
  static bool getTempFolder(FNPath& folder);
  static bool getUserDataFolder(FNPath& folder);
  // The user's and the computer's names (at most 255 characters); false when the system
  // does not tell.
  static bool getUserName(FString& name);
  static bool getComputerName(FString& name);
  // Windows: the folder of a shell folder name ("AppData", ...) from the user's Explorer
  // settings, a new path or null. The Mac: null.
  static FNPath* getShellFolder(const char* name);
  // Windows: the system's message of the last error in a warning box titled "Error",
  // owned by the client window. The Mac: nothing (its controller shows no system errors).
  static void showLastError();
  // A small code of the system's version (see osVersionCode); 8 on the Mac.
  static int32 getOSVersion();
  // The code of a Windows platform id and version: platform 1 minor 0 -> 0, 10 -> 3,
  // 90 -> 4; platform 2 major 3 -> 1, 4 -> 2, 5.0 -> 5, 5.1 -> 6, other 5.x -> 8, 6.0 -> 7,
  // other 6.x -> 8; anything else 8.
  static int32 osVersionCode(int32 platform, int32 major, int32 minor);
  // Whether the Escape key is held now.
  static bool isEscapePressed();
  // Tells the library loader the folders the application keeps its plain libraries in (the
  // Mac: its code folder and its Application Support folder, "Marnovask" and the key name).
  static void installLibraryFolders();

  // The window mode. 0: a visible frame window whose multiple-document client area holds
  // the document windows and dialogs; 1: a hidden frame window and top-level document
  // windows (the mode of a new controller); 3: embedded in a host (closing or destroying
  // the frame does not end the program, and the windows translate their own keys).
  int32 getMode() const override { return mode_; }
  bool isMDIMode() const { return mode_ == kModeMDI; }
  // The mode is chosen before the platform starts (the application's constructor passes
  // it); false for any mode other than 0, 1 and 3, and while the platform runs.
  [[nodiscard]] bool setMode(int32 mode) override;
  // Mode 0: initPlatform leaves the frame hidden; the application shows it later with
  // showFrameWindow.
  void setShowFrameLater(bool later) override { showFrameLater_ = later; }
  bool getShowFrameLater() const override { return showFrameLater_; }
  // Shows the frame window with the stored placement: maximised unless a whole record
  // says it was not; then paints it. Nothing without a frame.
  void showFrameWindow() override;
  // The multiple-document client window inside the frame (an HWND); null on the Mac and
  // before initPlatform.
  void* getMDIClientWindow() const override;
  // The client area is painted with the colour (mode 0 only: false in any other mode);
  // resetMDIBackground goes back to the system's colour. Both repaint the client.
  [[nodiscard]] bool setMDIBackground(const UColor& color);
  void resetMDIBackground();
  bool isMDIBackgroundSet() const { return mdiBackgroundSet_; }
  // The colour as the window system's colour reference (0x00BBGGRR).
  uint32 getMDIBackgroundRef() const { return mdiBackgroundRef_; }

  UView* getFocusView() const override { return focusView_; }
  // The view gets the focus: it becomes its window's focus view, the old focus view loses
  // its focus look and gets onFocusLost, the new one gets onFocusGained and its focus look.
  // A view without a window is refused (false).
  bool setFocusView(UView* view) override;
  // Clears the focus (the capture view too when it is the focus view).
  void clearFocus() override;
  UView* getCaptureView() const override { return captureView_; }
  // Null clears the capture (and the focus when it is the old capture view).
  void setCaptureView(UView* view) override;
  // The capture view gets onFocusLost and is cleared; nothing without one.
  void releaseCaptureView() override;

  UView* getMouseOverView() const override { return mouseOverView_; }
  // Follows the mouse over a window's tree: the point is in the window's coordinates.
  // The view under the mouse gets onMouseMove; a view the mouse left gets onMouseLeave;
  // the first enabled view from the front that accepts onMouseEnter becomes the
  // mouse-over view. Nothing (true) while the tracking is suspended, the program is
  // inactive, the wait cursor is on or a modal progress window runs.
  bool trackMouseOver(UWindow* window, const UPoint& windowPoint) override;
  // The tracking at the cursor position, read now (the window under it, or the window of
  // the mouse-over view when the cursor is over none); nothing while a capture view
  // exists. True.
  bool trackMouseAtCursor();
  // Switches the mouse-over tracking off (true) or on (false); the previous state.
  // Switching it on tracks the view under the cursor at once. While it is off, neither
  // the idle pass nor the windows' move messages change the mouse-over view (a press or a
  // pop-up runs); the windows then get the moves themselves.
  bool suspendMouseTracking(bool suspend) override;
  bool isMouseTrackingSuspended() const override { return trackingSuspended_; }
  // The program is not the active one (the Mac's application events): the tracking sends
  // no enter, leave or move while set. Clearing it tracks the view under the cursor again.
  // The previous flag. Beside the activation itself (setApplicationActive).
  bool setInactive(bool inactive) override;
  bool isInactive() const { return inactive_; }
  // A click at a screen point for the window under it, in that window's coordinates.
  // mouseDownAt records the point as the mouse position first; true while the tracking is
  // suspended or over no window; otherwise a window not in front of its plane comes to the
  // front and the answer is its onMouseDown. mouseUpAt: true while the tracking is
  // suspended, over no window, or over another window than a running modal progress
  // window; otherwise the window's onMouseUp.
  bool mouseDownAt(const UPoint& screen);
  bool mouseUpAt(const UPoint& screen);

  // Shows a cursor (a UCursor) for a view; the controller keeps the reference handed over
  // by the caller. Null shows the arrow, even when the controller's cursor already is the
  // arrow (a cursor shown without the controller is put right). Dropped while the wait
  // cursor is on, and while the desktop owns the cursor when another view asks for one.
  // The same cursor for the same view again only releases the extra reference. False when
  // the cursor cannot be shown (a Mac cursor with neither a theme number nor a record);
  // the reference is released then and nothing changes.
  bool setCursor(CmObject* cursor, UView* view) override;
  // Shows the current cursor again (the arrow without one; the watch while the wait
  // cursor is on) without changing anything.
  void restoreCursor() override;
  // The wait cursor (the watch) shows over every other cursor while on; off shows the
  // current cursor again. Setting the value it already has does nothing.
  void setWaitCursor(bool on) override;
  bool isWaitCursor() const { return waitCursor_; }
  // Hides the cursor (false) or undoes one hide (true); hides nest.
  static void showCursor(bool show);
  CmObject* getCursor() const { return cursor_; }
  UView* getCursorView() const { return cursorView_; }

  void setIdleView(UView* view, bool on) override;
  bool isIdleView(const UView* view) const;

  // Drops a destroyed view from every field that names it.
  void forgetView(UView* view) override;
  // Drops the focus, capture, mouse-over and cursor owner when they are the view or lie
  // inside it (a view that leaves its tree).
  void forgetSubtree(UView* root) override;

  // Mouse and keys as the last messages left them.
  int32 getLastMouseButtons() const override { return lastButtons_; }
  void setLastMouseButtons(int32 buttons) override { lastButtons_ = buttons; }
  int32 getMouseButtons() const override { return heldButtons_; }
  void setMouseButtons(int32 buttons) override { heldButtons_ = buttons; }
  int32 getModifierFlags() const override { return modifiers_; }
  void setModifierFlags(int32 flags) override { modifiers_ = flags; }
  void refreshModifierFlags() override;
  // Held now, or (Windows) a key-down of Escape waiting in the queue, which is taken.
  bool isEscapeKeyDown() override { return platformEscapeHeld() || platformTakeQueuedEscape(); }
  // The cursor position in screen coordinates.
  void getMousePosition(UPoint& out) const override { out = mousePosition_; }
  void setMousePosition(const UPoint& p) override { mousePosition_ = p; }
  // The position the last mouse message left (the window procedures record it).
  void getLastMousePosition(UPoint& out) const { out = mousePosition_; }
  // Moves the system's cursor to the screen point, which becomes the mouse position.
  bool setCursorPosition(const UPoint& p);

  // Updates the modifier flags and handles at most one pending paint and one pending timer
  // message (the installed pump instead, when there is one, and its answer); false ends a
  // waiting loop. Without a pump the answer is false: the drag loops that call it between
  // steps learn of the release from the message loop only.
  bool dispatchPendingPaint() override;
  using Pump = std::function<bool()>;
  void setPump(Pump pump) { pump_ = std::move(pump); }

  // Back to the state of a new controller (the cursor reference is released; timers and
  // the message loop's platform state are kept).
  void reset();

  // The message loop. initPlatform starts the loop's platform state (the frame window and
  // its 10 ms idle timer on Windows, a 0.04 s idle timer on the Mac); false when it fails.
  [[nodiscard]] bool initPlatform() override;
  void exitPlatform() override;
  bool isPlatformReady() const { return platformReady_; }
  // The hidden frame window (an HWND) on Windows; null on the Mac and before initPlatform.
  void* getFrameWindow() const override;
  // One message step: waits for the next message (at most 0.05 s on the Mac; the idle
  // timer's WM_TIMER wakes it on Windows), dispatches it, then delivers the deferred changes and the posted messages.
  // True while no quit is requested.
  bool processNextMessage() override;
  void holdExceptionText(const char* text) override;
  // Runs message steps until a quit is requested.
  void runMessageLoop() override;
  // Handles the pending messages without waiting, each a whole message step.
  void pumpMessages() override;
  bool hasPendingMessage() const;
  // With a message pending, one message step and its answer; otherwise the posted messages
  // and the deferred changes are delivered and the answer is true.
  bool processPendingMessage();
  // Sleeps until the system's tick count reaches the time; nothing when it has passed.
  void sleepUntil(uint32 tickTime);
  // The system's tick count in milliseconds (the clock of the message times).
  static uint32 tickCount() { return platformTickCount(); }
  // The time of the last message taken that was not a timer's (-1 before any); inside a
  // menu's own loop the current tick count, which is stored as that time.
  uint32 getLastMessageTime();
  // Windows: between the entry and the exit of a menu's own loop.
  void setInMenuLoop(bool on) { inMenuLoop_ = on; }
  bool isInMenuLoop() const { return inMenuLoop_; }
  // The front window of the plane is activated on the next idle pass (the client window
  // when the plane has none or is null).
  void setPendingActivation(UView* plane);
  void requestQuit() override { quitRequested_ = true; }
  bool isQuitRequested() const { return quitRequested_; }
  void clearQuit() override { quitRequested_ = false; }
  // The idle pass: mouse tracking, the idle views, deferred changes and posted messages.
  // Never nested; with throttle it runs at most every 10 ms (sleeping at most 5 ms).
  void onIdle(bool throttle) override;
  int32 getIdlePasses() const { return idlePasses_; }

  // Timers: the target gets message 1001 with "Timer" every interval milliseconds while
  // the loop runs. The timer is the controller's; removeTimer stops and releases it.
  UTimer* addTimer(CmObject* target, int32 tag, int32 interval) override;
  void removeTimer(UTimer* timer) override;
  // A native timer fired: the message goes to the timer's target (unknown ids are ignored).
  void handleTimer(uintptr_t nativeId);
  // Stops the timers that send to the object (it is going away).
  void removeTimersOf(const CmObject* target) override;
  int32 countTimers() const { return static_cast<int32>(timers_.size()); }

  // Keys: a framework key event (character, key code << 8, modifiers << 16) goes to the
  // focus view and its parents, then to the window given (the front window). True when
  // somebody took it.
  bool dispatchKeyDown(int32 key, UWindow* window) override;
  // Windows: offers a key message (an MSG*) that reached a native control to the
  // framework's key handling first; true when the framework took it.
  bool offerNativeKey(const void* message) override;
  // Windows (declared in IViewServices): translateVirtualKey gives the framework key event
  // (character, key code << 8, modifiers << 16) of a key message (an MSG*) with the current
  // modifiers, false for keys without one; translateEmbeddedKey, in the embedded mode
  // (3), that of a key message a window's own procedure got from the host's loop, with the
  // key state of the message as the modifiers (none for the modifier keys themselves);
  // keyMessageModifiers the modifiers of the key message being handled (the keyboard state
  // of the message queue): input faster than the loop has let the keys go by the time the
  // message is handled, so the state of the moment would lose them.
  bool dispatchKeyUp(int32 key, UWindow* window) override;

  // Focus navigation: Tab moves the focus forward (Shift+Tab backward) through the
  // window's focusable views; the arrows move it among controls. Keys with Alt, Ctrl or
  // Meta are never taken.
  bool handleNavigationKey(int32 key) override;
  bool moveFocus(bool forward, bool controlsOnly) override;
  // The window's own focus view becomes the focus (the old one loses its look).
  void activateWindowFocus(UWindow* window) override;
  // Brings a window to the front of its plane and activates it; a modal dialog is left
  // alone. The Mac: a collapsed window is expanded; a panel that is not the front panel
  // comes in front of the others, the old front panel drawn inactive; a document window
  // or dialog becomes the active front document window (the old one is deactivated), or,
  // already in front, is told it is active again unless it is the modal window; any other
  // window brings itself to the front (UWindow::bringToFront); then,
  // unless the window's style has kNoFocusOnFront or the window manager is restoring a
  // layout, the window's focus view takes the focus. Windows: a document window or dialog
  // becomes the active front document window. False for no window.
  bool bringWindowToFront(UWindow* window);
  // Set by the window manager while it restores a layout (its busy flag).
  void setLayoutRestoring(bool on) { layoutRestoring_ = on; }
  bool isLayoutRestoring() const { return layoutRestoring_; }
  // The application loses (killFocus) or regains (restoreFocus) the activation; views and
  // dialogs that take the focus away call killFocus too. killFocus keeps the focus view for
  // restoreFocus and clears its window's focus view; restoreFocus gives both back.
  void killFocus() override;
  void restoreFocus();
  void setApplicationActive(bool active) override;
  bool isAppActive() const override { return appActive_; }
  // Waits while the key stays held (auto-repeats of it are swallowed); false when the key
  // has no native key to wait for.
  bool waitForKeyRelease(int32 key);
  // Asked at a button press: whether it is the first click of a double click (Windows:
  // waits for the second press within the double-click time and square; the Mac: the
  // event's click count). The answer is computed once per press.
  bool detectDoubleClick() override;
  // Whether the mouse leaves a square of 2 pixels around the press while a button is
  // held (and the drag delay has passed).
  bool detectMouseDrag() override;
  void setDragDelay(uint32 ms) { dragDelay_ = ms; }
  uint32 getDragDelay() const { return dragDelay_; }
  // The tooltip switch (on at start).
  bool getShowTips() const { return showTips_; }
  void setShowTips(bool on) { showTips_ = on; }
  // A new button press: the next detectDoubleClick computes again.
  void notePress(uint32 time, uintptr_t window, uintptr_t buttons) override;
  // "Shift+Ctrl+Alt+Meta" of the flags 1, 4, 2, 8; and back (substring tests).
  static FString modifiersToString(int32 flags);
  static int32 parseModifiers(const char* text);

  // Modal loops. runModal shows the dialog in front, blocks input to every other window
  // and runs message steps until endModal(dialog); modal runs nest. The windows it
  // disabled are enabled again when the outermost run ends.
  bool runModal(UWindow* dialog) override;
  void endModal(UWindow* dialog) override;
  bool isInModalLoop() const override { return inModalLoop_; }
  // The windows the outermost modal run disabled are disabled again (the system may have
  // enabled one behind its back, on the program's activation for example).
  void disableWindowsBehindModal();
  bool isModal() const { return inModalLoop_ || modalWindow_ != nullptr; }
  UWindow* getFrontModalWindow() const override {
    return modalWindows_.empty() ? nullptr : modalWindows_.back();
  }
  // Modal progress: while a progress window runs, mouse input reaches only that window;
  // each idle pass runs one message step for it. Results: 0, or kFail / kInvalidArgument.
  static constexpr int32 kFail = -1;
  static constexpr int32 kInvalidArgument = -2;
  void beginModalWindow(UWindow* window);
  bool endModalWindow(UWindow* window);
  int32 beginProgressWindow(CmObject* window);
  // Opens the application's own progress dialog ("Application Disabled", an Abort button
  // that cancels the progress) with the text; kFail while a progress window runs or when
  // no dialog maker is installed (the controls layer installs it).
  [[nodiscard]] int32 beginProgress(const char* text);
  int32 endProgress();
  using ProgressDialogMaker = UWindow* (*)(const char* text, bool* cancelled);
  static void setProgressDialogMaker(ProgressDialogMaker maker);
  bool isProgressCancelled() const { return progressCancelled_; }
  UWindow* getModalWindow() const override { return modalWindow_; }
  UWindow* getProgressWindow() const { return progress_; }
  void setProgressCancelled(bool on) { progressCancelled_ = on; }
  // Keeps the screen alive during long operations: the idle pass, then at most one
  // pending paint and one pending timer message.
  bool yield() override;

  // Idle receivers get the message 1000 on every idle pass (one reference held while
  // registered, views excepted: a destroyed view leaves the list by itself); idle
  // handlers get onIdle. Any thread.
  void addIdleHandler(CmObject* receiver) override;
  void removeIdleHandler(CmObject* receiver) override;
  bool isIdleHandler(const CmObject* receiver) const;
  int32 registerIdleHandler(IIdleHandler* handler);
  int32 unregisterIdleHandler(IIdleHandler* handler);
  // The object is released on the next idle pass (one reference handed over). Any thread.
  void releaseLater(CmObject* object);
  // Sets the idle suppression (an alert box runs); the previous value.
  bool setIdleSuppressed(bool on) override;
  // pumpMessages does nothing while blocked.
  void setPumpBlocked(bool on) { pumpBlocked_ = on; }
  // A message step that threw: the exception is reported here (tests replace it) and the
  // loop goes on.
  using ExceptionReporter = void (*)(const char* what);
  void setExceptionReporter(ExceptionReporter reporter) { exceptionReporter_ = reporter; }
  // The session ends (the system asked): every window is asked to close; true when all did
  // (then the loop ends without asking the application).
  bool endSession();
  bool isEndingSession() const override { return endSession_; }
  // Menus. The current main menu bar (the controller holds one reference): a new one
  // replaces the old, which is detached; it is attached to the frame window only when a
  // bar was set before (the first one is attached when the loop starts).
  bool setMenuBar(UMenuBar* bar) override;
  UMenuBar* getMenuBar() const override { return menuBar_; }
  // The bar (the current one for null) is brought up to date after the current message;
  // the bar, or null when there is none.
  UMenuBar* scheduleMenuUpdate(UMenuBar* bar = nullptr) override;
  // Set while a pop-up menu is tracked.
  bool isPopupActive() const override { return popupActive_; }
  // Set while the idle pass runs.
  bool isInIdle() const override { return inIdle_; }
  void setPopupActive(bool on) override { popupActive_ = on; }

  // The blocking flag: while set every window refuses events (its close requests among
  // them), unless the override is on (the action-stack dialog sets it while it runs).
  void setAllWindowsBlocked(bool on) { allWindowsBlocked_ = on; }
  bool areAllWindowsBlocked() const override { return allWindowsBlocked_; }
  void setBlockOverride(bool on) override { blockOverride_ = on; }
  bool isBlockOverride() const override { return blockOverride_; }
  // True while all windows are blocked, or when the window is the front window of its
  // kind (a panel of the panels' plane, a full-screen window of theirs, any other of the
  // document plane).
  bool isFrontOrBlocked(const UWindow* window) const override;

  // Activation.
  UWindow* getActiveWindow() const override { return activeWindow_; }
  void onWindowActivated(UWindow* window, bool active) override;
  // Drops a window from every field that names it (it closes or is destroyed).
  void forgetWindow(UWindow* window) override;

private:
  // The IPlatform2 table: forwards to the controller.
  class Platform final : public IPlatform2 {
  public:
    explicit Platform(UController& owner) : owner_(owner) {}
    Platform(const Platform&) = delete;
    // A controller made new again (reset) keeps its table.
    Platform& operator=(const Platform&) { return *this; }
    tresult queryInterface(const TUID iid, void** obj) override {
      return owner_.queryInterface(iid, obj);
    }
    int32 addRef() override { return 1; }
    int32 release() override { return 1; }
    bool yield() override { return owner_.yield(); }
    // The interface's own result codes (the controller's are its small negative ones).
    tresult registerIdleHandler(IIdleHandler* handler) override {
      return owner_.registerIdleHandler(handler) == 0 ? kResultOk : ::kInvalidArgument;
    }
    tresult unregisterIdleHandler(IIdleHandler* handler) override {
      return owner_.unregisterIdleHandler(handler) == 0 ? kResultOk : ::kInvalidArgument;
    }
    void setWaitCursor(bool on) override { owner_.setWaitCursor(on); }
    bool isWaitCursor() override { return owner_.isWaitCursor(); }
    void showCursor(bool show) override { UController::showCursor(show); }
    int32 beginProgress(const char* text) override { return owner_.beginProgress(text); }
    int32 beginProgressWindow(CmObject* window) override {
      return owner_.beginProgressWindow(window);
    }
    int32 endProgress() override { return owner_.endProgress(); }
    bool isModal() override { return owner_.isModal(); }
    void sleep(uint32 milliseconds) override { owner_.platformSleep(milliseconds); }
    uint32 getTickCount() override { return UController::getMilliseconds(); }
    bool isQuitRequested() override { return owner_.isQuitRequested(); }
    bool isAppActive() override { return owner_.isAppActive(); }
    bool isMainThread() override { return UController::isMainThread(); }
    bool isEscapePressed() override { return UController::isEscapePressed(); }
    int32 getModifiers() override { return owner_.getModifierFlags(); }
    bool detectDoubleClick() override { return owner_.detectDoubleClick(); }
    bool detectMouseDrag() override { return owner_.detectMouseDrag(); }

  private:
    UController& owner_;
  };
  Platform platformInterface_{*this};

  // Platform bodies of the names and folders.
  static FString platformApplicationName();
  static bool platformUserName(FString& name);
  static bool platformComputerName(FString& name);
  static bool platformEscapePressed();
  // The key held down now (on Windows without an earlier press still noted).
  static bool platformEscapeHeld();
  static bool platformSetCursorPosition(const UPoint& p);
  // Windows: removes a key-down of Escape that waits first among the queued key-downs; true
  // when it did. The Mac's tracking loops see the key through their events.
  static bool platformTakeQueuedEscape();

  UView* focusView_ = nullptr;
  UView* savedFocusView_ = nullptr;
  UView* captureView_ = nullptr;
  UView* mouseOverView_ = nullptr;
  UView* cursorView_ = nullptr;
  CmObject* cursor_ = nullptr;
  bool waitCursor_ = false;
  bool trackingSuspended_ = false;
  bool inactive_ = false;
  std::vector<UView*> idleViews_;
  int32 lastButtons_ = 0;
  int32 heldButtons_ = 0;
  int32 modifiers_ = 0;
  UPoint mousePosition_;
  Pump pump_;
  UWindow* activeWindow_ = nullptr;
  std::vector<UTimer*> timers_;
  // Modal state.
  bool inModalLoop_ = false;
  bool allWindowsBlocked_ = false;
  bool blockOverride_ = false;
  std::vector<UWindow*> modalWindows_;
  std::vector<UWindow*> disabledByModal_;
  UWindow* modalWindow_ = nullptr;
  UWindow* progress_ = nullptr;
  bool progressCancelled_ = false;
  bool inProgressStep_ = false;
  bool appActive_ = true;
  // Idle lists (guarded by idleLock_, a recursive lock: receivers may register others).
  std::vector<CmObject*> idleReceivers_;
  std::vector<IIdleHandler*> idleHandlers_;
  std::vector<CmObject*> releaseLater_;
  bool inIdleMessages_ = false;
  bool pumpBlocked_ = false;
  bool endSession_ = false;
  ExceptionReporter exceptionReporter_ = nullptr;
  // The text of a framework exception a window procedure caught during the step.
  FString heldException_;
  bool exceptionHeld_ = false;
  uint32 lastMessageTime_ = 0xFFFFFFFFu;
  bool inMenuLoop_ = false;
  bool layoutRestoring_ = false;
  bool activationPending_ = false;
  UView* pendingPlane_ = nullptr;
  // Double click and drag.
  int32 doubleClickState_ = -1;
  uint32 pressTime_ = 0;
  uintptr_t pressWindow_ = 0;
  uintptr_t pressButtons_ = 0;
  bool pressLeft_ = true;
  uint32 dragDelay_ = 0;
  bool showTips_ = true;
  bool emptyReleaseLater();
  // The cursor owner goes (it leaves its tree or is destroyed): the arrow shows, unless the
  // wait cursor is on, and no view owns the cursor any more.
  void dropCursorOwner();
  void callIdleReceivers();
  void restoreAfterModal();
  bool platformRunModal(UWindow* dialog);
  void platformEndModal(UWindow* dialog);
  // Windows: true remembers the window holding the mouse capture and releases the capture;
  // false gives it back when that window is still visible. Nothing on the Mac.
  void platformTakeCapture(bool take);
  void platformEnableWindow(UWindow* window, bool on);
  bool platformIsWindowEnabled(UWindow* window) const;
  // The menu bar while a modal dialog runs: disabled for the run, enabled again when the
  // outermost run ends (Windows disables the frame window and its menu with it).
  void platformDisableMenuBar(bool disable);
  bool platformWaitForKeyRelease(int32 key);
  bool platformDetectDoubleClick();
  bool platformMouseHeld() const;
  void platformYield();
  void platformDispatchPaintAndTimers();
  bool quitRequested_ = false;
  bool platformReady_ = false;
  bool popupActive_ = false;
  UMenuBar* menuBar_ = nullptr;
  std::vector<UMenuBar*> pendingMenuBars_;
  void updatePendingMenuBars();
  // Shows the held exception text in an alert, once.
  void showHeldException();
  bool inIdle_ = false;
  uint32 nextIdleTime_ = 0;
  UPoint lastTrackedMouse_{-30000, -30000};
  // The tracking may change the mouse-over view now.
  bool mayTrack() const {
    return !trackingSuspended_ && !inactive_ && !waitCursor_ && !modalWindow_;
  }
  // The tracking at a screen point (the window under it, else the mouse-over view's).
  bool trackMouseAt(const UPoint& screen);
  int32 idlePasses_ = 0;
  void* platform_ = nullptr;
  int32 mode_ = kModeTopLevel;
  bool showFrameLater_ = false;
  bool mdiBackgroundSet_ = false;
  uint32 mdiBackgroundRef_ = 0;
  // Whether the platform has a multiple-document client area (Windows only).
  static bool platformHasMDIClientArea();
  // Repaints the client window (nothing without one).
  void platformInvalidateMDIClient();
  void platformShowFrame();

  // Platform bodies (UController_win.cpp, UController_mac.cpp).
  bool platformInit();
  void platformExit();
  bool platformStep();
  // Windows: the message step inside platformStep's exception guard.
  bool platformStepUnguarded();
  bool platformHasPending() const;
  bool platformStartTimer(UTimer* timer);
  void platformStopTimer(UTimer* timer);
  void platformSleep(uint32 ms);
  // The pace of a throttled idle pass, from the next idle time: whether the pass runs now
  // (Windows waits out most of a pass called early; the Mac skips it).
  bool platformIdleDue();
  // The system's tick count in milliseconds (the clock of the message times).
  static uint32 platformTickCount();
  // Windows: activates the multiple-document client window.
  void platformActivateClient();
  bool platformCursorPosition(UPoint& out) const;
  // Puts the cursor on screen (null: the arrow); false when it cannot be shown.
  static bool platformShowCursor(CmObject* cursor);
  static void platformShowWaitCursor();
  // The cursor stops being the current one (the Mac unlocks its record).
  static void platformReleaseCursor(CmObject* cursor);
};
