/*
 * Runs the application's single controller, the shared state behind mouse tracking, cursor, focus,
 * keys, timers, menu bars, window activation and the message loop. A step of processNextMessage
 * lets the platform work, then shows a held exception text, delivers deferred messages and updates
 * scheduled menu bars; onIdle adds mouse tracking, idle views and late releases. Mouse input finds
 * its window through UDesktop and continues in window coordinates, while keys try the focus view
 * first. Remembered views are plain pointers, so forgetView or forgetSubtree has to run before a
 * view is freed; the cursor, menu bars and timers are held by reference. The loop and addTimer
 * start the platform on demand, and exitPlatform stops it.
 */
#include "UController.h"
#include "CmString.h"
#include "FClass.h"
#include "FDependencies.h"
#include "FException.h"
#include "FHostClassEntry.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "UApplication.h"
#include "QxmCheck.h"
#include "UAlert.h"
#include "UColor.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UTimer.h"
#include "UToolTip.h"
#include "UView.h"
#include <thread>
#include "UWindow.h"
#include <algorithm>
#include <chrono>
#include <exception>

UController& UController::get() {
  static UController controller;
  return controller;
}

const FUID IID_IPlatform(0x759BEAA7, 0x51174612, 0xAC736F59, 0x458878A3);
const FUID IID_IPlatform2(0x1BC82887, 0x0EE84A33, 0x8981D81E, 0x7B58EC93);

namespace {
// The controller is the program's one: its record makes no second one.
CmObject* newController() { return nullptr; }

FUnknown* platformOfController() { return UController::get().getPlatformInterface(); }
void registerPlatformIds() {
  FHostClasses::registerHostClass(IID_IPlatform, platformOfController);
  FHostClasses::registerHostClass(IID_IPlatform2, platformOfController);
}
FHostClassInit gPlatformHostClasses(registerPlatformIds);

// Kept outside the controller object, so reset leaves the chosen alert function in place.
UController::NotificationAlert gNotificationAlert = nullptr;

// An empty path counts as a failure, and the caller's folder is changed only once a path is known.
bool locationFolder(int32 location, FNPath& folder) {
  FString text;
  if (!FNPath::getLocationFolder(location, text) || text.isEmpty()) return false;
  folder.setNativePath(text.text());
  folder.setKind(FPath::kFolder);
  return true;
}
} // namespace

CM_DEFINE_CLASS(UController, CmObject, newController, 0)

tresult UController::queryInterface(const TUID iid, void** obj) {
  // Both ids get the same pointer, to a member object that lives as long as the controller itself.
  if (obj && (IID_IPlatform.equals(iid) || IID_IPlatform2.equals(iid))) {
    *obj = static_cast<IPlatform2*>(&platformInterface_);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

int32 UController::handleMessage(FMessage& message) {
  // The message counts as handled (1) even when no alert function is set or the text is missing or
  // not a CmString; then nothing is shown.
  if (message.isMessage("Notification")) {
    CmObject* text = message.getObject("Text");
    if (gNotificationAlert && text && text->isTypeOf("CmString"))
      gNotificationAlert(static_cast<CmString*>(text)->text());
    return 1;
  }
  if (message.isMessage("triggerMouseMove")) {
    trackMouseAtCursor();
    return 1;
  }
  return 0;
}

void UController::setNotificationAlert(NotificationAlert alert) { gNotificationAlert = alert; }

void UController::postNotification(CmObject* target, const char* text) {
  if (!target || !gMessenger) return;
  auto* message = new (std::nothrow) FMessage("Notification");
  if (!message) return;
  // If setObject refuses the string, it still belongs to this method and is released here. The
  // message is posted in either case; without a text the handler above shows nothing.
  if (auto* string = new (std::nothrow) CmString(text ? text : ""))
    if (!message->setObject("Text", string, true)) string->release();
  gMessenger->post(target, message);
}

FString UController::getApplicationName() { return platformApplicationName(); }

FString UController::getAppKeyName() {
  UApplication* application = UApplication::getApplication();
  return application ? FString(application->getName()) : FString("Uninitialized");
}

FString UController::getCompanyName() { return FNPath::getCompanyName(); }

void UController::setCompanyName(const char* name) {
  // The setter takes both names at once, so the present application name is passed back unchanged.
  FNPath::setApplicationNames(name ? name : "", FNPath::getApplicationName().text());
}

bool UController::getApplicationFolder(FNPath& f) {
  return locationFolder(FNPath::kProgramFolder, f);
}
bool UController::getSystemFolder(FNPath& f) { return locationFolder(FNPath::kSystemFolder, f); }
bool UController::getTempFolder(FNPath& f) { return locationFolder(FNPath::kTempFolder, f); }
bool UController::getUserDataFolder(FNPath& f) {
  return locationFolder(FNPath::kUserDataFolder, f);
}

bool UController::getUserName(FString& name) { return platformUserName(name); }
bool UController::getComputerName(FString& name) { return platformComputerName(name); }
bool UController::isEscapePressed() { return platformEscapePressed(); }

// Platform 1 is told apart by the minor number alone, platform 2 by the major number first. For
// example (2, 5, 1) gives 6, (2, 6, 0) gives 7 and (1, 4, 10) gives 3; whatever matches no case,
// such as (2, 6, 1), gives 8.
int32 UController::osVersionCode(int32 platform, int32 major, int32 minor) {
  if (platform == 1) {
    if (minor == 0) return 0;
    if (minor == 10) return 3;
    if (minor == 90) return 4;
    return 8;
  }
  if (platform == 2) {
    if (major == 3) return 1;
    if (major == 4) return 2;
    if (major == 5) return minor == 0 ? 5 : (minor == 1 ? 6 : 8);
    if (major == 6) return minor == 0 ? 7 : 8;
  }
  return 8;
}

IViewServices& IViewServices::get() { return UController::get(); }
IMessageLoop& IMessageLoop::get() { return UController::get(); }

namespace {
// The thread that ran the program's static initialisation: the main thread.
const std::thread::id gMainThread = std::this_thread::get_id();
} // namespace

bool IViewServices::isMainThread() { return std::this_thread::get_id() == gMainThread; }

// A null view or one without a window is refused with false, and nothing changes.
bool UController::setFocusView(UView* view) {
  UWindow* window = view ? view->getWindow() : nullptr;
  if (!window) return false;
  // The window remembers the view, so that its next activation gives it the focus again.
  window->setFocusView(view);
  activateWindowFocus(window);
  return true;
}

// The capture goes too when the focus view holds it. focusView_ is cleared before the view is
// told, so onFocusLost already sees no focus, and a focus it sets itself is not overwritten
// afterwards.
void UController::clearFocus() {
  if (captureView_ == focusView_) captureView_ = nullptr;
  UView* old = focusView_;
  focusView_ = nullptr;
  if (old && old->hasWindow()) {
    old->setFocusLook(false);
    old->onFocusLost();
  }
}

// Passing null also takes the focus and the saved focus from the view that had the capture,
// without calling onFocusLost. The comparisons need the old captureView_, so it is overwritten
// last.
void UController::setCaptureView(UView* view) {
  if (!view) {
    if (savedFocusView_ == captureView_) savedFocusView_ = nullptr;
    if (focusView_ == captureView_) focusView_ = nullptr;
  }
  captureView_ = view;
}

// Unlike setCaptureView(nullptr), this tells the view that it lost the focus and leaves focusView_
// alone. The capture is cleared first, so the callback may set a new one.
void UController::releaseCaptureView() {
  UView* view = captureView_;
  if (!view) return;
  captureView_ = nullptr;
  view->onFocusLost();
}

namespace {
// The point is copied because windowToLocal converts it in place; the visible rectangle is in the
// view's own coordinates. A detached view, or one in another window, never contains the point.
bool pointInView(UView* view, UWindow* window, const UPoint& windowPoint) {
  if (!view->isAttached() || view->getWindow() != window) return false;
  UPoint local = windowPoint;
  view->windowToLocal(local);
  URect visible;
  view->getVisibleRect(visible);
  return visible.pointInside(local);
}
} // namespace

// Works in two stages: the present mouse-over view gets the move or is left, then the window and
// its subviews are searched for a view that takes the mouse. A null window does only the first
// stage. The answer is true on each path.
bool UController::trackMouseOver(UWindow* window, const UPoint& windowPoint) {
  if (!mayTrack()) return true;
  if (mouseOverView_ && mouseOverView_->isAttached()) {
    UView* view = mouseOverView_;
    UPoint local = windowPoint;
    view->windowToLocal(local);
    URect visible;
    view->getVisibleRect(visible);
    if (visible.pointInside(local) && view->getWindow() == window) {
      // A view that still contains the point but declines the move remains the mouse-over view
      // while the search below looks for another taker.
      if (view->onMouseMove(local)) return true;
    } else {
      // A view that declines to be left and takes the move stays the mouse-over view.
      if (!view->onMouseLeave(local) && view->onMouseMove(local)) return true;
      mouseOverView_ = nullptr;
      if (cursorView_ == view && !waitCursor_) setCursor(nullptr, nullptr);
    }
  }
  if (!window || !window->isEnabled()) return true;
  UView* level = window;
  UPoint p = windowPoint;
  // The window is asked before its subviews; when it takes the mouse, none of them is asked.
  if (window->onMouseEnter(p)) {
    mouseOverView_ = window;
    return true;
  }
  // From the front-most subview down, descending into those that decline.
  while (level) {
    UView* next = nullptr;
    // Later subviews lie in front, so the loop counts down. A hit view that declines is passed
    // over if it has no subviews, and the ones behind it get their chance; if it has some, the
    // search goes down into it and does not return to its siblings.
    for (int32 i = level->countSubviews() - 1; i >= 0; --i) {
      UView* s = level->getSubview(i);
      UPoint sp = p;
      s->parentToLocal(sp);
      if (!s->isAttached() || !s->isEnabled() || !s->hitTest(sp)) continue;
      // Reached again after declining the move: the view keeps its place without a second
      // onMouseEnter.
      if (s == mouseOverView_) return true;
      if (s->onMouseEnter(sp)) {
        mouseOverView_ = s;
        return true;
      }
      if (s->countSubviews() > 0) {
        next = s;
        // The next level measures from this view, so the point has to be carried on in its
        // coordinates.
        p = sp;
        break;
      }
    }
    level = next;
  }
  // Nobody took the mouse inside the window: a cursor a view set gives way to the arrow,
  // unless the point still lies in that view (a view may show its cursor without taking
  // the mouse).
  URect inner = window->getSizeRect();
  // The tested area is one smaller at the right and bottom: a 200 x 100 window is tested as 199 x
  // 99. At that outer edge a cursor set by a view is left as it is.
  inner.right -= 1;
  inner.bottom -= 1;
  if (cursorView_ && !waitCursor_ && !cursorView_->isTypeOf("UDesktop") &&
      inner.pointInside(windowPoint) && !pointInView(cursorView_, window, windowPoint))
    setCursor(nullptr, nullptr);
  return true;
}

bool UController::trackMouseAt(const UPoint& screen) {
  if (!mayTrack()) return true;
  // Without a window under the point the mouse-over view is still left (in the
  // coordinates of its own window).
  UWindow* w = UDesktop::get().findWindowAt(screen);
  UWindow* frameOf = w ? w : (mouseOverView_ ? mouseOverView_->getWindow() : nullptr);
  if (!frameOf) return true;
  // Screen to window coordinates by subtracting the client origin: the point (500, 300) with an
  // origin of (420, 250) becomes (80, 50).
  UPoint local = screen;
  const UPoint origin = frameOf->getClientOrigin();
  local.h -= origin.h;
  local.v -= origin.v;
  const bool answer = trackMouseOver(w, local);
  if (w) UToolTipCollection::get().track(w, local);
  return answer;
}

// While a view has the capture, or the position cannot be read, a far-off position is stored
// instead. The comparison in onIdle then sees the mouse as moved, even if it has not, and tracks
// it.
bool UController::trackMouseAtCursor() {
  UPoint mouse;
  if (captureView_ || !platformCursorPosition(mouse)) {
    // The idle pass tracks once it may.
    lastTrackedMouse_ = UPoint(-30000, -30000);
    return true;
  }
  // Stored before tracking, so that the next idle pass does not track the same position again.
  lastTrackedMouse_ = mouse;
  return trackMouseAt(mouse);
}

// Answers the previous state, which lets nested callers put back what they found. Only the change
// from suspended to running tracks the mouse at once, to catch up on moves that were missed.
bool UController::suspendMouseTracking(bool suspend) {
  const bool old = trackingSuspended_;
  trackingSuspended_ = suspend;
  if (old && !suspend) trackMouseAtCursor();
  return old;
}

bool UController::setInactive(bool inactive) {
  const bool old = inactive_;
  inactive_ = inactive;
  if (old && !inactive) {
    // The mouse may have moved anywhere meanwhile: its position is read again.
    UPoint mouse;
    if (platformCursorPosition(mouse)) mousePosition_ = mouse;
    trackMouseAtCursor();
  }
  return old;
}

namespace {
// A window that belongs to no plane (negative index) counts as the front one, so mouseDownAt does
// not try to raise it.
bool isFrontOfItsPlane(UWindow* window) {
  UDesktop& desktop = UDesktop::get();
  const int32 plane = desktop.findPlaneOf(window);
  return plane < 0 || desktop.getPlane(plane)->getFrontWindow() == window;
}

UPoint toWindow(const UWindow* window, const UPoint& screen) {
  const UPoint origin = window->getClientOrigin();
  return UPoint(screen.h - origin.h, screen.v - origin.v);
}
} // namespace

bool UController::mouseDownAt(const UPoint& screen) {
  // The position is recorded even while tracking is suspended and the press itself is swallowed.
  mousePosition_ = screen;
  if (trackingSuspended_) return true;
  UToolTipCollection::get().releaseView();
  UWindow* window = UDesktop::get().findWindowAt(screen);
  if (!window) return true;
  // The window stays alive while its press is handled.
  window->addReference();
  if (!isFrontOfItsPlane(window)) window->bringToFront();
  const bool answer = window->onMouseDown(toWindow(window, screen));
  window->dropReference();
  return answer;
}

bool UController::mouseUpAt(const UPoint& screen) {
  if (trackingSuspended_) return true;
  UWindow* window = UDesktop::get().findWindowAt(screen);
  // While a modal progress window is up, a release over another window is swallowed. The release
  // goes to the window under the point, which need not be the one that was pressed.
  if (!window || (modalWindow_ && window != modalWindow_)) return true;
  window->addReference();
  const bool answer = window->onMouseUp(toWindow(window, screen));
  window->dropReference();
  return answer;
}

// Takes over one reference to the cursor from the caller, whatever the answer: it is either kept
// in cursor_ or dropped before returning. A null cursor brings back the default, even over one the
// desktop set.
bool UController::setCursor(CmObject* cursor, UView* view) {
  // A cursor the desktop set stays until the desktop changes it.
  const bool desktopOwns = cursorView_ && cursorView_ != view && cursorView_->isTypeOf("UDesktop");
  // Answers true although nothing changes: the request is dropped, not remembered for the end of
  // the wait cursor.
  if ((cursor && view && desktopOwns) || waitCursor_) {
    if (cursor) cursor->dropReference();
    return true;
  }
  // The controller already holds a reference to this cursor, so the one just passed in is surplus.
  // With no cursor at all the default is shown again.
  if (cursor == cursor_ && view == cursorView_) {
    if (cursor)
      cursor->dropReference();
    else
      platformShowCursor(nullptr);
    return true;
  }
  // When the platform refuses, the old cursor and its owner stay recorded.
  if (!platformShowCursor(cursor)) {
    if (cursor) cursor->dropReference();
    return false;
  }
  CmObject* old = cursor_;
  cursor_ = cursor;
  cursorView_ = view;
  if (old) {
    // The same cursor may arrive with another view. Its platform resource is then still in use and
    // must stay; only the reference held for the old entry is dropped.
    if (old != cursor) platformReleaseCursor(old);
    old->dropReference();
  }
  return true;
}

void UController::restoreCursor() {
  if (waitCursor_)
    platformShowWaitCursor();
  else
    platformShowCursor(cursor_);
}

// cursor_ is untouched while the wait cursor shows, so switching it off brings back the cursor
// that was there before.
void UController::setWaitCursor(bool on) {
  if (on == waitCursor_) return;
  waitCursor_ = on;
  if (on)
    platformShowWaitCursor();
  else
    platformShowCursor(cursor_);
}

// A view is listed at most once, and repeating a call changes nothing. Views may call this from
// their own onIdle, since the idle pass walks a copy of the list.
void UController::setIdleView(UView* view, bool on) {
  auto it = std::find(idleViews_.begin(), idleViews_.end(), view);
  if (on && it == idleViews_.end()) idleViews_.push_back(view);
  if (!on && it != idleViews_.end()) idleViews_.erase(it);
}

bool UController::isIdleView(const UView* view) const {
  return std::find(idleViews_.begin(), idleViews_.end(), view) != idleViews_.end();
}

// Clears each place where the controller names the view, including its idle entries and timers. It
// sends no onMouseLeave or onFocusLost, as the view may already be on its way out.
void UController::forgetView(UView* view) {
  if (!view) return;
  if (mouseOverView_ == view) mouseOverView_ = nullptr;
  if (cursorView_ == view) dropCursorOwner();
  if (focusView_ == view) focusView_ = nullptr;
  if (savedFocusView_ == view) savedFocusView_ = nullptr;
  // A destroyed capture view is dropped too, so that no key goes to a freed view.
  if (captureView_ == view) captureView_ = nullptr;
  setIdleView(view, false);
  removeIdleHandler(view);
  removeTimersOf(view);
  QXM_CHECK(mouseOverView_ != view && cursorView_ != view && focusView_ != view &&
                savedFocusView_ != view && captureView_ != view && !isIdleView(view),
            "a forgotten view is named nowhere");
}

void UController::dropCursorOwner() {
  setCursor(nullptr, nullptr);
  // Under the wait cursor setCursor changes nothing: the owner goes all the same.
  cursorView_ = nullptr;
}

// The remembered views are asked whether they descend from root, so call this while the subtree is
// still alive and linked. Idle entries and timers of the subtree stay; forgetView removes those
// view by view.
void UController::forgetSubtree(UView* root) {
  if (!root) return;
  auto inside = [root](UView* v) { return v && (v == root || v->isDescendantOf(root)); };
  if (inside(mouseOverView_)) mouseOverView_ = nullptr;
  if (inside(cursorView_)) dropCursorOwner();
  if (inside(focusView_)) focusView_ = nullptr;
  if (inside(savedFocusView_)) savedFocusView_ = nullptr;
  if (inside(captureView_)) captureView_ = nullptr;
  QXM_CHECK(!inside(mouseOverView_) && !inside(cursorView_) && !inside(focusView_) &&
                !inside(savedFocusView_) && !inside(captureView_),
            "a forgotten subtree is named nowhere");
}

bool UController::dispatchPendingPaint() {
  // A pump function, when set, replaces the platform call and supplies the answer; otherwise the
  // answer is false, even when something was painted.
  if (pump_) return pump_();
  if (platformReady_) platformDispatchPaintAndTimers();
  return false;
}

void UController::reset() {
  // References are given up first, because the assignment below overwrites the pointers and lists
  // that hold them.
  if (cursor_) {
    platformReleaseCursor(cursor_);
    cursor_->dropReference();
  }
  waitCursor_ = false;
  emptyReleaseLater();
  // Walks a copy, since removing a handler may change the list.
  for (CmObject* receiver : std::vector<CmObject*>(idleReceivers_)) removeIdleHandler(receiver);
  for (UWindow* w : disabledByModal_) w->dropReference();
  setMenuBar(nullptr);
  std::vector<UTimer*> timers;
  // Timers outlive the reset: they are moved aside before the assignment empties the member and
  // swapped back after it.
  timers.swap(timers_);
  const bool ready = platformReady_;
  void* platform = platform_;
  const int32 mode = mode_;
  const bool later = showFrameLater_;
  *this = UController();
  timers_.swap(timers);
  platformReady_ = ready;
  platform_ = platform;
  // A running platform keeps the mode it was made for.
  if (ready) {
    mode_ = mode;
    showFrameLater_ = later;
  }
}

// With all windows blocked the answer is true even for null. Otherwise the window's type picks the
// plane in which it has to be the front one, so a panel is never compared with a document window.
bool UController::isFrontOrBlocked(const UWindow* window) const {
  if (allWindowsBlocked_) return true;
  if (!window) return false;
  UDesktop& desktop = UDesktop::get();
  const int32 plane = window->isTypeOf("UPanel")              ? UDesktop::kPanelPlane
                      : window->isTypeOf("UFullScreenWindow") ? UDesktop::kFullScreenPlane
                                                              : UDesktop::kDocumentPlane;
  return desktop.getPlane(plane)->getFrontWindow() == window;
}

bool UController::setMode(int32 mode) {
  // Once the platform runs, the mode is fixed: asking for the present mode succeeds and for
  // another one fails.
  if (platformReady_) return mode == mode_;
  if (mode != kModeMDI && mode != kModeTopLevel && mode != kModeEmbedded) return false;
  mode_ = mode;
  return true;
}

bool UController::setMDIBackground(const UColor& color) {
  // On failure the colour is not remembered for later.
  if (mode_ != kModeMDI || !platformHasMDIClientArea()) return false;
  mdiBackgroundRef_ = color.getColorRef();
  mdiBackgroundSet_ = true;
  platformInvalidateMDIClient();
  return true;
}

void UController::resetMDIBackground() {
  mdiBackgroundSet_ = false;
  platformInvalidateMDIClient();
}

void UController::showFrameWindow() { platformShowFrame(); }

// The message loop ------------------------------------------------------------------

namespace {
// The controller whose loop serves the file system's long searches.
UController* gSearchStepController = nullptr;

// Takes a message that waits, without waiting for one, so a search of many folders does
// not wait a timer's period on each.
void searchMessageStep() {
  // The file system takes a plain function without a context argument, which is why the controller
  // sits in a global.
  if (gSearchStepController) (void)gSearchStepController->processPendingMessage();
}
} // namespace

// May be called repeatedly: it does nothing once the platform runs, and tries again after a
// failure.
bool UController::initPlatform() {
  if (platformReady_) return true;
  platformReady_ = platformInit();
  if (platformReady_) {
    gSearchStepController = this;
    FNFileSystem::setMessageStep(&searchMessageStep);
  }
  return platformReady_;
}

// Timers go first, while the platform can still stop them. The loop ends because removeTimer takes
// each one off the list. The search hook is cleared only if it names this controller.
void UController::exitPlatform() {
  while (!timers_.empty()) removeTimer(timers_.back());
  if (gSearchStepController == this) {
    FNFileSystem::setMessageStep(nullptr);
    gSearchStepController = nullptr;
  }
  if (platformReady_) {
    platformExit();
    UScheme::releaseGlobals();
  }
  platformReady_ = false;
}

namespace {
// The dependencies are flushed again after the messages, because handling a message may defer
// further changes.
void flushDeferred() {
  if (gDependencies) gDependencies->flushDeferred(nullptr);
  if (gMessenger) gMessenger->flush();
  if (gDependencies) gDependencies->flushDeferred(nullptr);
}
} // namespace

void UController::holdExceptionText(const char* text) {
  // The first one of a step is kept: the later ones follow from it.
  if (exceptionHeld_) return;
  heldException_ = text ? text : "";
  exceptionHeld_ = true;
}

void UController::showHeldException() {
  if (!exceptionHeld_) return;
  // The flag is cleared and the text copied before the alert shows, so a message step run
  // meanwhile neither shows the same text twice nor alters the one on display.
  exceptionHeld_ = false;
  const FString text = heldException_;
  UAlert::show(text.text(), nullptr, nullptr, nullptr);
}

bool UController::processNextMessage() {
  if (!platformReady_ && !initPlatform()) return false;
  // An exception out of a step is reported and the loop goes on (the step answers false).
  try {
    // The order matters: deferred work may schedule menu updates, so the bars come last. An
    // exception skips the remaining calls, and their work waits for a later step.
    platformStep();
    showHeldException();
    flushDeferred();
    updatePendingMenuBars();
  } catch (const FException& e) {
    // A framework exception aborts the step with a text for the user; the loop goes on.
    exceptionHeld_ = false;
    UAlert::show(e.getMessage(), nullptr, nullptr, nullptr);
    return !quitRequested_;
  } catch (const std::exception& e) {
    // The press that threw never switched the tracking back on.
    trackingSuspended_ = false;
    if (exceptionReporter_) exceptionReporter_(e.what());
    return false;
  } catch (...) {
    trackingSuspended_ = false;
    if (exceptionReporter_) exceptionReporter_("unknown exception");
    return false;
  }
  return !quitRequested_;
}

void UController::runMessageLoop() {
  // Without this test a platform that cannot start would loop forever, since each step would
  // answer false with no quit requested.
  if (!initPlatform()) return;
  // A false answer alone does not end the loop, as a step that threw also gives it; the loop ends
  // only when a quit was requested.
  while (processNextMessage() || !quitRequested_) {}
}

void UController::pumpMessages() {
  if (!platformReady_ || pumpBlocked_) return;
  // Each message is a whole step: what it posted or deferred is delivered before the next.
  while (platformHasPending()) processNextMessage();
  // Also covers the case where no message was waiting, so that deferred work is still delivered.
  flushDeferred();
}

bool UController::processPendingMessage() {
  // Answers true when nothing waits, after delivering deferred work; otherwise the answer is that
  // of the step.
  if (hasPendingMessage()) return processNextMessage();
  flushDeferred();
  return true;
}

void UController::sleepUntil(uint32 tickTime) {
  // The unsigned difference read as signed survives a wrap of the tick count: from 0xFFFFFFF0 to
  // 0x00000010 gives 32 ticks left. A time already past gives a negative number and no sleep. The
  // target must be less than 2^31 ticks ahead.
  const int32 left = static_cast<int32>(tickTime - platformTickCount());
  if (left > 0) platformSleep(static_cast<uint32>(left));
}

uint32 UController::getLastMessageTime() {
  if (inMenuLoop_) lastMessageTime_ = platformTickCount();
  return lastMessageTime_;
}

void UController::setPendingActivation(UView* plane) {
  // Only noted here; the next idle pass acts on it, and a later call replaces an earlier one. A
  // null plane makes that pass activate the platform's client instead.
  activationPending_ = true;
  pendingPlane_ = plane;
}

bool UController::hasPendingMessage() const { return platformReady_ && platformHasPending(); }

void UController::onIdle(bool throttle) {
  // A message handled inside an idle pass can lead back here; the nested call does nothing.
  if (inIdle_) return;
  if (activationPending_) {
    // The request is cleared before it is carried out, so one made by onActivated is kept for the
    // next pass. This part comes before the throttle test and is therefore not delayed by it.
    activationPending_ = false;
    UView* plane = pendingPlane_;
    pendingPlane_ = nullptr;
    UWindow* front = plane && plane->isTypeOf("UWindowPlane")
                         ? static_cast<UWindowPlane*>(plane)->getFrontWindow()
                         : nullptr;
    if (front) {
      front->setActiveState(true);
      if (front != activeWindow_) front->onActivated();
    } else {
      platformActivateClient();
    }
  }
  // Reports of a throttled call stop here until the platform says that an idle pass is due.
  if (throttle && !platformIdleDue()) return;
  inIdle_ = true;
  ++idlePasses_;
  // Mouse tracking, only when the cursor moved, and not while it is suspended, a capture
  // view takes the mouse, a modal progress window runs or the wait cursor shows.
  UPoint mouse;
  if (!trackingSuspended_ && !captureView_ && !modalWindow_ && !waitCursor_ &&
      platformCursorPosition(mouse) && mouse != lastTrackedMouse_) {
    lastTrackedMouse_ = mouse;
    trackMouseAt(mouse);
  }
  // A copy: an idle view may leave the list.
  const std::vector<UView*> views = idleViews_;
  // Each view is looked up again before its call, because an earlier onIdle may have removed it
  // and the copied pointer may no longer be valid.
  for (UView* v : views)
    if (isIdleView(v)) v->onIdle();
  callIdleReceivers();
  emptyReleaseLater();
  inIdle_ = false;
  flushDeferred();
  // Emptied a second time for objects that the deferred messages just put up for release.
  emptyReleaseLater();
  // A running progress window gets one message step per pass; the step's own timer
  // messages reach this pass again, which then does not step deeper.
  if (progress_ && !inProgressStep_) {
    inProgressStep_ = true;
    processNextMessage();
    inProgressStep_ = false;
    if (progressCancelled_) endProgress();
  }
}

uint32 IViewServices::getMilliseconds() {
  using namespace std::chrono;
  // A steady clock is not moved by changes of the system time. Cut to 32 bits, the value wraps
  // after about 49.7 days, so compare times by their difference.
  return static_cast<uint32>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Timers ----------------------------------------------------------------------------

UTimer* UController::addTimer(CmObject* target, int32 tag, int32 interval) {
  // Without memory for it there is no timer (null; its users check).
  UTimer* timer = new (std::nothrow) UTimer(target, tag, interval);
  if (!timer) return nullptr;
  timers_.push_back(timer);
  // A timer that cannot be started stays in the list with native id 0 and is still returned; it
  // never fires, but has to be removed like the others.
  if (!initPlatform() || !platformStartTimer(timer)) timer->setNativeId(0);
  return timer;
}

// Drops the timer's creating reference even when it is not in the list, so call it once per timer.
// It is off the list before the platform stops it.
void UController::removeTimer(UTimer* timer) {
  if (!timer) return;
  auto it = std::find(timers_.begin(), timers_.end(), timer);
  if (it != timers_.end()) {
    timers_.erase(it);
    if (timer->isRunning()) platformStopTimer(timer);
    timer->setNativeId(0);
  }
  timer->dropReference();
}

void UController::handleTimer(uintptr_t nativeId) {
  for (UTimer* timer : timers_) {
    if (timer->getNativeId() != nativeId) continue;
    CmObject* target = timer->getTarget();
    if (!target) return;
    FMessage message(UTimer::kTimerMessage);
    message.setObject("Timer", timer, false);
    target->handleMessage(message);
    // The loop must not go on after the call: the target may have added or removed timers, which
    // invalidates the iteration.
    return;
  }
}

void UController::removeTimersOf(const CmObject* target) {
  if (!target) return;
  // A copy, because removeTimer erases from timers_ during the walk.
  const std::vector<UTimer*> list = timers_;
  for (UTimer* timer : list)
    if (timer->getTarget() == target) removeTimer(timer);
}

// Keys ------------------------------------------------------------------------------

bool UController::dispatchKeyDown(int32 key, UWindow* window) {
  // Keys are offered in order to the focus view, navigation, the front modal window, the given or
  // front document window, that window's menu bar and the application; the first taker ends it. A
  // window may itself be the focus view, so the later tests skip it rather than ask twice.
  if (focusView_ && focusView_->onKeyDown(key)) return true;
  if (handleNavigationKey(key)) return true;
  if (UWindow* modal = getFrontModalWindow())
    if (modal != focusView_ && modal->onKeyDown(key)) return true;
  // A modal progress window takes every key; behind a modal dialog nobody sees it.
  if (modalWindow_) return true;
  // Inside a modal loop the key goes no further, so document windows and menu shortcuts do not
  // react behind a dialog.
  if (inModalLoop_) return false;
  if (!window) window = UDesktop::get().getFrontDocWindow();
  if (window && window != focusView_ && window->onKeyDown(key)) return true;
  // Then the window's own menu shortcuts, then the application's.
  const UKeyCode typed = UKeyCode::fromEvent(key);
  if (window && window->getMenuBar() && window->getMenuBar()->performShortcut(typed)) return true;
  UApplication* app = UApplication::getApplication();
  return app && app->handleKey(typed);
}

bool UController::dispatchKeyUp(int32 key, UWindow* window) {
  if (focusView_ && focusView_->onKeyUp(key)) return true;
  // With a modal window in front its answer is final, and the document window is not asked.
  if (UWindow* modal = getFrontModalWindow()) return modal != focusView_ && modal->onKeyUp(key);
  if (!window) window = UDesktop::get().getFrontDocWindow();
  return window && window != focusView_ && window->onKeyUp(key);
}

// Menus -----------------------------------------------------------------------------

bool UController::setMenuBar(UMenuBar* bar) {
  UMenuBar* old = menuBar_;
  if (old == bar) return true;
  // The new bar is referenced before the old one is let go.
  if (bar) bar->addReference();
  menuBar_ = bar;
  if (old) {
    // A scheduled bar has a second reference, held by the pending list. It is dropped here along
    // with the entry, and the controller's own one follows below.
    auto it = std::find(pendingMenuBars_.begin(), pendingMenuBars_.end(), old);
    if (it != pendingMenuBars_.end()) {
      pendingMenuBars_.erase(it);
      old->setFlags(UMenuBar::kUpdateScheduled, false);
      old->dropReference();
    }
    old->detach();
    old->dropReference();
    if (bar) bar->attach(nullptr);
  }
  return true;
}

UMenuBar* UController::scheduleMenuUpdate(UMenuBar* bar) {
  if (!bar) bar = menuBar_;
  if (!bar) return nullptr;
  // The flag keeps a bar from being listed twice, however often it is scheduled before the next
  // update. Null stands for the application's bar.
  if (bar->getFlags() & UMenuBar::kUpdateScheduled) return bar;
  bar->setFlags(UMenuBar::kUpdateScheduled, true);
  // The list holds a reference, so that a bar released meanwhile is still there.
  bar->addReference();
  pendingMenuBars_.push_back(bar);
  return bar;
}

void UController::updatePendingMenuBars() {
  while (!pendingMenuBars_.empty()) {
    UMenuBar* bar = pendingMenuBars_.front();
    // The entry leaves the list before update runs, so update may schedule bars safely; those are
    // handled by the same loop. The list's reference keeps the bar alive until the drop below.
    pendingMenuBars_.erase(pendingMenuBars_.begin());
    bar->update();
    bar->dropReference();
  }
}

// Activation ------------------------------------------------------------------------

void UController::onWindowActivated(UWindow* window, bool active) {
  // Pop-ups and full-screen windows come and go without taking the activation from the
  // window below them.
  if (!window || window->isTypeOf("UPopupWindow") || window->isTypeOf("UFullScreenWindow")) return;
  // Deactivation clears the record only if it still names this window. When B is activated before
  // A is told that it lost the activation, B stays recorded.
  if (active)
    activeWindow_ = window;
  else if (activeWindow_ == window)
    activeWindow_ = nullptr;
}

void UController::forgetWindow(UWindow* window) {
  if (activeWindow_ == window) activeWindow_ = nullptr;
  // The dialog of the innermost modal run closes: that run ends.
  if (inModalLoop_ && !modalWindows_.empty() && modalWindows_.back() == window &&
      window != modalWindow_) {
    // The check needs the window to be last in modalWindows_, so it comes before the erase below.
    // The flag is cleared before the platform is told to end the run.
    inModalLoop_ = false;
    platformEndModal(window);
  }
  auto it = std::find(modalWindows_.begin(), modalWindows_.end(), window);
  if (it != modalWindows_.end()) modalWindows_.erase(it);
  if (modalWindow_ == window) modalWindow_ = nullptr;
}
