/*
 * Installs Carbon event handlers on the application, the event dispatcher, windows and single
 * controls, and turns their events into calls on the framework's windows, views and view services.
 * A static callback comes first and recovers its object from the user data; for windows the
 * UWindow itself is read from the native window's ref con. Window events then split into mouse,
 * key and window handling, while application-wide events and those no window took end in
 * handleApplication. Key paths share translateKey and one packed integer holding character,
 * virtual key and modifiers. The idle timer and the alert key suspension are counted, so every
 * start needs its matching end.
 */
#include "UCarbonEventHandler.h"
#include "IWindowMover.h"
#include <algorithm>
#include <iterator>
#include "CoreServices/Files.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "HIToolbox/AppleEvents.h"
#include "HIToolbox/Controls.h"
#include "HIToolbox/HITheme.h"
#include "UIEventCollection.h"
#include "UToolTip.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UApplication.h"
#include "UDesktop.h"
#include "UDropTarget.h"
#include "UMenu.h"
#include "UView.h"
#include "UWindow.h"

namespace {
// Each kind listed here has its case in handleMouse, dispatchRawKeyEvent or handleWindow; a new
// case there stays silent until its kind is added to this list too.
const EventTypeSpec kWindowEvents[] = {
    {kEventClassMouse, kEventMouseDown},
    {kEventClassMouse, kEventMouseUp},
    {kEventClassMouse, kEventMouseMoved},
    {kEventClassMouse, kEventMouseDragged},
    {kEventClassMouse, kEventMouseWheelMoved},
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassKeyboard, kEventRawKeyUp},
    {kEventClassKeyboard, kEventRawKeyModifiersChanged},
    {kEventClassWindow, kEventWindowUpdate},
    {kEventClassWindow, kEventWindowClickActivation},
    {kEventClassWindow, kEventWindowActivated},
    {kEventClassWindow, kEventWindowDeactivated},
    {kEventClassWindow, kEventWindowClose},
    {kEventClassWindow, kEventWindowBoundsChanged},
    {kEventClassWindow, kEventWindowResizeStarted},
    {kEventClassWindow, kEventWindowResizeCompleted},
    {kEventClassWindow, kEventWindowDragStarted},
    {kEventClassWindow, kEventWindowDragCompleted},
    {kEventClassWindow, kEventWindowCollapse},
    {kEventClassWindow, kEventWindowExpanded},
    {kEventClassWindow, kEventWindowZoom},
    {kEventClassWindow, kEventWindowZoomed},
    {kEventClassWindow, kEventWindowGetMinimumSize},
    {kEventClassWindow, kEventWindowGetMaximumSize},
};

// Carbon key codes and the framework's virtual keys.
struct KeyPair {
  UInt16 carbon;
  int32 key;
};
// translateKey searches this table from the front and stops at the first match, so a Carbon code
// must appear only once. Keys found here carry a virtual key and no character. For example code
// 123 gives 11 and code 124 gives 13, the two values controlHandler compares with for the left and
// right arrows.
const KeyPair kKeys[] = {
    {51, 1},   {48, 2},   {36, 4},   {113, 5},  {53, 6},   {49, 7},   {119, 9},  {115, 10},
    {123, 11}, {126, 12}, {124, 13}, {125, 14}, {116, 15}, {121, 16}, {105, 18}, {76, 19},
    {114, 23}, {117, 22}, {82, 24},  {83, 25},  {84, 26},  {85, 27},  {86, 28},  {87, 29},
    {88, 30},  {89, 31},  {91, 32},  {92, 33},  {67, 34},  {69, 35},  {78, 37},  {65, 38},
    {75, 39},  {122, 40}, {120, 41}, {99, 42},  {118, 43}, {96, 44},  {97, 45},  {98, 46},
    {100, 47}, {101, 48}, {109, 49}, {103, 50}, {111, 51}, {71, 52},  {81, 57},
};

// Reads one parameter of fixed size; T must have the size that the Carbon type stands for. Many
// callers ignore the result, so they put a usable default in out before the call.
template <class T>
bool param(EventRef e, EventParamName name, EventParamType type, T& out) {
  return GetEventParameter(e, name, type, nullptr, sizeof(T), nullptr, &out) == noErr;
}

// The ref con must hold either zero or the UWindow pointer, as it is cast without a check. A null
// window and a zero ref con both give null, which windowHandler answers by leaving the event
// alone.
UWindow* frameworkWindow(WindowRef w) {
  return w ? reinterpret_cast<UWindow*>(GetWRefCon(w)) : nullptr;
}
} // namespace

// The one instance is built on the first call and keeps its address until the program ends, which
// matters because that address is the user data of the timer and of the application and window
// handlers.
UCarbonEventHandler& UCarbonEventHandler::get() {
  static UCarbonEventHandler handler;
  return handler;
}

// Runs from the event loop, also inside the nested loops of menu tracking, resizing and dragging.
// inIdle_ is true exactly as long as the onIdle call lasts.
void UCarbonEventHandler::idleTimerProc(EventLoopTimerRef, void* data) {
  auto* self = static_cast<UCarbonEventHandler*>(data);
  self->inIdle_ = true;
  IViewServices::get().onIdle(true);
  self->inIdle_ = false;
}

// Counts its users: only the step from 0 to 1 installs the timer, so a menu opened during another
// use shares the running one. Each call needs one removeIdleTimer.
void UCarbonEventHandler::installIdleTimer() {
  FLockGuard guard(lock_);
  if (++idleUsers_ != 1) return;
  // Both times are in seconds: the first shot comes after 0.04 s and then 25 follow per second. If
  // the installation fails the user still counts, so the later removeIdleTimer stays balanced and
  // finds a null timer to skip.
  if (InstallEventLoopTimer(GetCurrentEventLoop(), 0.04, 0.04, idleTimerProc, this, &idleTimer_) !=
      noErr)
    idleTimer_ = nullptr;
}

// Only the last user takes the timer down. A call with no user left returns at once, so the count
// cannot fall below zero and spoil the next installation.
void UCarbonEventHandler::removeIdleTimer() {
  FLockGuard guard(lock_);
  if (idleUsers_ <= 0) return;
  if (--idleUsers_ != 0) return;
  if (idleTimer_) RemoveEventLoopTimer(idleTimer_);
  idleTimer_ = nullptr;
}

namespace {
constexpr UInt32 kEventClassVolume = qxmFourCC("vol ");
constexpr UInt32 kEventVolumeMounted = 1;
constexpr UInt32 kEventVolumeUnmounted = 2;
constexpr EventParamType typeFSVolumeRefNum = qxmFourCC("voln");

// Types for the application's own target. In embedded mode installApplicationHandler takes the
// ones in kHostOwnedEvents off again, so a type added here may need an entry there as well.
const EventTypeSpec kApplicationEvents[] = {
    {kEventClassMenu, kEventMenuOpening},
    {kEventClassApplication, kEventAppActivated},
    {kEventClassApplication, kEventAppDeactivated},
    {kEventClassApplication, kEventAppQuit},
    {kEventClassMenu, kEventMenuBeginTracking},
    {kEventClassMenu, kEventMenuEndTracking},
    {kEventClassMenu, kEventMenuMatchKey},
    {kEventClassMouse, kEventMouseDown},
    {kEventClassMouse, kEventMouseUp},
    {kEventClassMouse, kEventMouseMoved},
    {kEventClassMouse, kEventMouseDragged},
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassVolume, kEventVolumeMounted},
    {kEventClassVolume, kEventVolumeUnmounted},
    {kEventClassEPPC, kEventHighLevelEvent},
};
// Keys are watched at the dispatcher, ahead of the windows. That is why the keyboard case of
// handleApplication first calls the next handler and looks at the key only when it comes back
// unhandled.
const EventTypeSpec kDispatcherEvents[] = {
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassKeyboard, kEventRawKeyUp},
    {kEventClassKeyboard, kEventRawKeyModifiersChanged},
};
// In a host that owns the menu bar and the application the program keeps only the command,
// drag and volume events.
const EventTypeSpec kHostOwnedEvents[] = {
    {kEventClassMouse, kEventMouseMoved},
    {kEventClassMouse, kEventMouseDown},
    {kEventClassMouse, kEventMouseUp},
    {kEventClassMenu, kEventMenuOpening},
    {kEventClassApplication, kEventAppActivated},
    {kEventClassApplication, kEventAppDeactivated},
    {kEventClassApplication, kEventAppQuit},
    {kEventClassMenu, kEventMenuBeginTracking},
    {kEventClassMenu, kEventMenuEndTracking},
    {kEventClassMenu, kEventMenuMatchKey},
    {kEventClassEPPC, kEventHighLevelEvent},
    {kEventClassMouse, kEventMouseWheelMoved},
};

// The root path of a volume, told to the file system's listeners.
void volumeChanged(EventRef event, bool mounted) {
  FNFileSystem& files = FNFileSystem::global();
  // With nobody listening the volume's path is not looked up at all.
  if (files.countListeners() == 0) return;
  FSVolumeRefNum volume = 0;
  FSRef root;
  UInt8 text[FNPath::kNativeBufferSize] = {};
  // Each step needs the result of the one before: the volume number, then its root, then the
  // root's path. The first failure ends the chain and the listeners hear nothing.
  if (!param(event, kEventParamDirectObject, typeFSVolumeRefNum, volume) ||
      FSGetVolumeInfo(volume, 0, nullptr, kFSVolInfoNone, nullptr, nullptr, &root) != noErr ||
      FSRefMakePath(&root, text, sizeof text) != noErr)
    return;
  FNPath path(reinterpret_cast<const char*>(text), FPath::kFolder);
  // The path is a local variable, so the pointer passed here is valid only until the call returns.
  files.notifyVolumeChange(mounted ? FNFileSystem::kVolumeArrived : FNFileSystem::kVolumeRemoved,
                           &path);
}
} // namespace

OSStatus UCarbonEventHandler::applicationHandler(EventHandlerCallRef call, EventRef event,
                                                 void* data) {
  return static_cast<UCarbonEventHandler*>(data)->handleApplication(call, event);
}

// Clicks in the menu bar track it; commands chosen in a menu reach the controller's bar;
// key equivalents never choose a Carbon menu item; a quit asks the application.
OSStatus UCarbonEventHandler::handleApplication(EventHandlerCallRef call, EventRef event) {
  // The status steers Carbon: noErr ends the handling of the event, eventNotHandledErr lets it go
  // on to other handlers and the system's default.
  switch (GetEventClass(event)) {
    case kEventClassMouse: {
      Point where{0, 0};
      param(event, kEventParamMouseLocation, typeQDPoint, where);
      IViewServices& c = IViewServices::get();
      UInt32 modifiers = 0;
      if (param(event, kEventParamKeyModifiers, typeUInt32, modifiers))
        c.setModifierFlags(convertModifiers(modifiers));
      // A click rebuilds the word from its button, a release clears its button, the other
      // mouse events add theirs.
      UInt16 button = 0;
      // Events without a button parameter, such as plain moves, leave the button word as it is.
      // With left and right both held, releasing the right one clears just its own bit and left
      // stays set.
      if (param(event, kEventParamMouseButton, typeMouseButton, button)) {
        const int32 word = convertButton(button, modifiers);
        switch (GetEventKind(event)) {
          case kEventMouseDown: c.setMouseButtons(word); break;
          case kEventMouseUp: c.setMouseButtons(c.getMouseButtons() & ~word); break;
          default: c.setMouseButtons(c.getMouseButtons() | word); break;
        }
      }
      // A QuickDraw Point stores the vertical coordinate first, while UPoint takes the horizontal
      // one first, hence the swap by name.
      const UPoint global(where.h, where.v);
      c.setMousePosition(global);
      // Here come the mouse events no window took (outside every window).
      switch (GetEventKind(event)) {
        case kEventMouseDown: {
          WindowRef w = nullptr;
          if (FindWindow(where, &w) == inMenuBar) {
            // The tooltip has to go before MenuSelect, which keeps control until the menu tracking
            // ends. Its result is not used, since the chosen command arrives as a command event of
            // its own.
            UToolTipCollection::get().releaseView();
            MenuSelect(where);
            return eventNotHandledErr;
          }
          return CallNextEventHandler(call, event);
        }
        case kEventMouseUp: {
          // The remaining handlers get the release first; the capture view hears of it only if
          // they leave it unhandled.
          if (CallNextEventHandler(call, event) == noErr) return noErr;
          // A release no window took ends the capture view's tracking.
          UView* capture = c.getCaptureView();
          UWindow* window = capture ? capture->getWindow() : nullptr;
          if (!window) return eventNotHandledErr;
          const UPoint origin = window->getClientOrigin();
          // Global minus client origin gives window coordinates: a release at (310, 220) in a
          // window whose content starts at (300, 200) becomes (10, 20). windowToLocal then changes
          // the point in place to the view's own coordinates.
          UPoint q(global.h - origin.h, global.v - origin.v);
          capture->windowToLocal(q);
          return capture->onMouseUp(q) ? noErr : eventNotHandledErr;
        }
        default:
          // The mouse left the windows: the mouse-over view lets it go.
          return c.trackMouseOver(nullptr, global) ? noErr : eventNotHandledErr;
      }
    }
    case kEventClassKeyboard: {
      // A key no window took, while no window is in front, goes to the controller (the
      // application's key commands).
      const OSStatus next = CallNextEventHandler(call, event);
      // Any status other than eventNotHandledErr, errors included, goes back unchanged. The null
      // window in the call below stands for a key that belongs to no window.
      if (next != eventNotHandledErr || FrontWindow()) return next;
      return dispatchRawKeyEvent(nullptr, event);
    }
    case kEventClassEPPC: {
      // An Apple event comes wrapped in a high-level event, and AEProcessAppleEvent accepts only
      // the classic record, so it is converted first. Once converted the event counts as handled,
      // whatever the Apple event's own handler answered.
      EventRecord record{};
      if (!ConvertEventRefToEventRecord(event, &record)) return eventNotHandledErr;
      AEProcessAppleEvent(&record);
      return noErr;
    }
    case kEventClassVolume:
      volumeChanged(event, GetEventKind(event) == kEventVolumeMounted);
      return noErr;
    case kEventClassCommand: {
      UInt32 context = 0;
      HICommand command{};
      // The context's value is not used; its presence is the test. A command sent without a menu
      // context is left to other handlers.
      if (!param(event, kEventParamMenuContext, typeUInt32, context)) return eventNotHandledErr;
      if (!param(event, kEventParamDirectObject, typeHICommand, command)) return eventNotHandledErr;
      // The menu part of HICommand is filled in only when this attribute is set, so the check must
      // come before menuRef is read.
      if (!(command.attributes & kHICommandFromMenu)) return eventNotHandledErr;
      const MenuID id = GetMenuID(command.menu.menuRef);
      const int32 commandId = static_cast<int32>(command.commandID);
      // The controller's bar, then the bars of windows that have their own (the menu bar
      // is shared by all of them on the Mac).
      if (UMenuBar* bar = IViewServices::get().getMenuBar())
        if (bar->dispatchMenuCommand(id, commandId)) return noErr;
      // The list is held in a local copy, so a bar that opens or closes windows while it looks at
      // the command does not disturb the loop over it.
      const std::vector<UWindow*> windows = UDesktop::get().getWindows();
      for (UWindow* w : windows)
        if (UMenuBar* own = w->getMenuBar())
          if (own->dispatchMenuCommand(id, commandId)) return noErr;
      return eventNotHandledErr;
    }
    case kEventClassMenu:
      // While a menu tracks, the idle pass goes on through the idle timer.
      if (GetEventKind(event) == kEventMenuBeginTracking) {
        UToolTipCollection::get().releaseView();
        installIdleTimer();
        return eventNotHandledErr;
      }
      // Balances the installIdleTimer call made when tracking began.
      if (GetEventKind(event) == kEventMenuEndTracking) {
        removeIdleTimer();
        return eventNotHandledErr;
      }
      if (GetEventKind(event) == kEventMenuOpening) return eventNotHandledErr;
      // Only the key match event is left at this point. The answer tells the Menu Manager that no
      // item has this key equivalent, so the key press goes on as an ordinary key.
      return errMenuItemNotFound;
    case kEventClassApplication:
      // A quit the application allows ends the loop (its Quit command asks canQuit).
      if (GetEventKind(event) == kEventAppQuit) {
        // The quit event is turned into the message of a menu command with the quit tag, so it
        // takes the same way through the application as a command does. Without an application
        // object nothing is sent.
        if (UApplication* app = UApplication::getApplication()) {
          FMessage quit(static_cast<uint32>(UApplication::kMenuCommand));
          quit.setInt("Tag", UApplication::kQuitTag);
          app->handleMessage(quit);
        }
        return eventNotHandledErr;
      }
      // The program became the active one, or another one did: the focus view leaves or
      // comes back, and a shown tooltip goes. Others may handle the event too.
      // The inactive flag keeps the mouse tracking quiet meanwhile. On activation it is
      // cleared after the activation (which lets the mouse-over view go), so that the view
      // under the mouse now is tracked again and stays.
      if (GetEventKind(event) == kEventAppDeactivated) {
        IViewServices::get().setInactive(true);
        UToolTipCollection::get().releaseView();
        IViewServices::get().setApplicationActive(false);
      } else if (GetEventKind(event) == kEventAppActivated) {
        IViewServices::get().setApplicationActive(true);
        IViewServices::get().setInactive(false);
      }
      return eventNotHandledErr;
    default: return eventNotHandledErr;
  }
}

void UCarbonEventHandler::installApplicationHandler() {
  // application_ doubles as the mark that the handlers are in place: a second call does nothing,
  // and removeApplicationHandlers clears it so that they can be installed again.
  if (application_) return;
  InstallEventHandler(GetApplicationEventTarget(), applicationHandler,
                      sizeof kApplicationEvents / sizeof kApplicationEvents[0], kApplicationEvents,
                      this, &application_);
  if (EventTargetRef dispatcher = GetEventDispatcherTarget())
    InstallEventHandler(dispatcher, applicationHandler,
                        sizeof kDispatcherEvents / sizeof kDispatcherEvents[0], kDispatcherEvents,
                        this, &dispatcher_);
  // The full list is installed first and trimmed afterwards. Only application_ is trimmed; the
  // dispatcher's key types stay in embedded mode, which is why the alert functions pass embedded
  // for the one handler and false for the other.
  if (application_ && IViewServices::get().getMode() == IViewServices::kModeEmbedded)
    RemoveEventTypesFromHandler(application_, sizeof kHostOwnedEvents / sizeof kHostOwnedEvents[0],
                                kHostOwnedEvents);
}

namespace {
// The keyboard event types kept from the program's handlers while a system alert runs.
const EventTypeSpec kAlertKeyEvents[] = {{qxmFourCC("text"), 2},
                                         {kEventClassKeyboard, kEventRawKeyUp}};

// Class and kind must both match, since the same kind number occurs in several event classes.
bool listHoldsEventType(const EventTypeSpec* list, size_t count, const EventTypeSpec& type) {
  for (size_t i = 0; i < count; ++i)
    if (list[i].eventClass == type.eventClass && list[i].eventKind == type.eventKind) return true;
  return false;
}

// Removes (or adds back) those of the alert's key types that the handler was installed for.
void changeAlertKeyTypes(EventHandlerRef handler, const EventTypeSpec* list, size_t count,
                         bool embedded, bool remove) {
  if (!handler) return;
  // A type the handler never had is skipped, so that adding back gives it nothing new. As the
  // lists stand only the raw key-up type matches, and only in kDispatcherEvents; the other alert
  // type is in neither list.
  for (const EventTypeSpec& type : kAlertKeyEvents) {
    if (!listHoldsEventType(list, count, type)) continue;
    // Types already given up to the host are skipped too. Otherwise the resume would add back a
    // type that installApplicationHandler had removed for embedded mode.
    if (embedded && listHoldsEventType(kHostOwnedEvents, std::size(kHostOwnedEvents), type))
      continue;
    if (remove)
      RemoveEventTypesFromHandler(handler, 1, &type);
    else
      AddEventTypesToHandler(handler, 1, &type);
  }
}
} // namespace

// Alerts may nest: only the first suspension removes the types and only the last resume restores
// them. Two suspensions and one resume leave the count at 1 and the keys still off.
void UCarbonEventHandler::suspendAlertKeys() {
  if (alertKeyUsers_++ != 0) return;
  const bool embedded = IViewServices::get().getMode() == IViewServices::kModeEmbedded;
  changeAlertKeyTypes(application_, kApplicationEvents, std::size(kApplicationEvents), embedded,
                      true);
  changeAlertKeyTypes(dispatcher_, kDispatcherEvents, std::size(kDispatcherEvents), false, true);
}

void UCarbonEventHandler::resumeAlertKeys() {
  // A resume without a matching suspension returns before the decrement, so the count stays at
  // zero.
  if (alertKeyUsers_ <= 0 || --alertKeyUsers_ != 0) return;
  const bool embedded = IViewServices::get().getMode() == IViewServices::kModeEmbedded;
  changeAlertKeyTypes(application_, kApplicationEvents, std::size(kApplicationEvents), embedded,
                      false);
  changeAlertKeyTypes(dispatcher_, kDispatcherEvents, std::size(kDispatcherEvents), false, false);
}

void UCarbonEventHandler::removeApplicationHandlers() {
  if (application_) RemoveEventHandler(application_);
  if (dispatcher_) RemoveEventHandler(dispatcher_);
  application_ = nullptr;
  dispatcher_ = nullptr;
  // Newly installed handlers start with all their types, so the count starts again too. A resume
  // that arrives late finds zero and does nothing.
  alertKeyUsers_ = 0;
}

// Needs the native window to exist; without one the call has no effect. The window's ref con must
// hold the UWindow by the time events arrive, because only the handler object is passed as user
// data here.
void UCarbonEventHandler::installWindowHandlers(UWindow* window) {
  if (!window || !window->getNativeHandle()) return;
  WindowRef w = static_cast<WindowRef>(window->getNativeHandle());
  if (window->getStyleFlags() & UWindow::kThemeBackground)
    SetThemeWindowBackground(w, kThemeBrushDialogBackgroundActive, false);
  // No handler reference is kept. The handler lasts as long as the native window's event target
  // and goes with it.
  InstallEventHandler(GetWindowEventTarget(w), windowHandler,
                      sizeof kWindowEvents / sizeof kWindowEvents[0], kWindowEvents, this, nullptr);
  udrop::registerWindow(window, w);
}

void UCarbonEventHandler::installControlHandlers(ControlRef control, UView* view) {
  if (!control || !view) return;
  const EventTypeSpec types[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                 {kEventClassKeyboard, kEventRawKeyRepeat},
                                 {kEventClassMenu, kEventMenuBeginTracking},
                                 {kEventClassMenu, kEventMenuEndTracking}};
  // The raw view pointer is the user data, so the view must live at least as long as the control
  // can still receive events.
  InstallEventHandler(GetControlEventTarget(control), controlHandler,
                      sizeof types / sizeof types[0], types, view, nullptr);
}

// A key of the focused control: the owning view first, then the focus navigation (the left
// and right arrows stay the control's own).
OSStatus UCarbonEventHandler::controlHandler(EventHandlerCallRef, EventRef event, void* data) {
  // The menu tracking events are passed on untouched; only keys are handled here.
  if (GetEventClass(event) != kEventClassKeyboard) return eventNotHandledErr;
  RawKey key;
  // Decoding also stores the current modifier flags in the view services, even if the key then
  // turns out to be unusable.
  if (!decodeRawKey(event, key)) return eventNotHandledErr;
  UView* view = static_cast<UView*>(data);
  if (view->onKeyDown(key.key)) return noErr;
  // These are the virtual keys that kKeys gives for Carbon codes 123 and 124; they have to change
  // together with that table.
  constexpr int32 kLeftArrow = 11, kRightArrow = 13;
  if (key.virtualKey == kRightArrow || key.virtualKey == kLeftArrow) return eventNotHandledErr;
  return IViewServices::get().handleNavigationKey(key.key) ? noErr : eventNotHandledErr;
}

bool UCarbonEventHandler::processNextEvent() {
  // The step waits at most 0.05 s, so that a caller's loop sees its timers fire.
  EventRef event = nullptr;
  // The event is taken out of the queue, so this function owns it and must release it after the
  // dispatch. False means that the wait ran out or failed, not that the program should end.
  if (ReceiveNextEvent(0, nullptr, 0.05, true, &event) != noErr || !event) return false;
  SendEventToEventTarget(event, GetEventDispatcherTarget());
  ReleaseEvent(event);
  return true;
}

// handleMouse stores the system's click count at each press, and a count other than 1 is returned
// at once. For a single click the method looks ahead for a release followed by a new press,
// waiting up to the double-click time for each, so it can block for twice that time. A drag
// instead of the release, or a move before the second press, leaves the count at 1.
int32 UCarbonEventHandler::getClickCount() {
  if (clickCount_ != 1) return clickCount_;
  // A second press within the double-click time makes the click a double one; the events
  // looked at stay in the queue for the loop, except the second press.
  const EventTimeout wait = GetDblTime() / 60.0;
  static const EventTypeSpec kUpOrDrag[] = {{kEventClassMouse, kEventMouseUp},
                                            {kEventClassMouse, kEventMouseDragged}};
  static const EventTypeSpec kDownOrMove[] = {{kEventClassMouse, kEventMouseDown},
                                              {kEventClassMouse, kEventMouseMoved}};
  EventRef up = nullptr;
  if (ReceiveNextEvent(2, kUpOrDrag, wait, false, &up) != noErr || !up) return clickCount_;
  const bool released = GetEventKind(up) == kEventMouseUp;
  ReleaseEvent(up);
  if (!released) return clickCount_;
  EventRef down = nullptr;
  if (ReceiveNextEvent(2, kDownOrMove, wait, false, &down) != noErr || !down) return clickCount_;
  UInt16 button = 0;
  if (GetEventKind(down) == kEventMouseDown &&
      param(down, kEventParamMouseButton, typeMouseButton, button) && (button & 0x1)) {
    // The count goes from 1 to 2, and further calls during this click return 2 without waiting.
    // The second press leaves the queue because it is already counted here; left there, it would
    // also arrive as a press of its own.
    ++clickCount_;
    RemoveEventFromQueue(GetMainEventQueue(), down);
  }
  ReleaseEvent(down);
  return clickCount_;
}

// Decides between a click and a drag by whichever mouse event comes first. With the primary button
// already up the answer is false at once; otherwise it waits without limit, as the held button
// must bring a release or a drag. The event is only looked at and stays queued for the loop.
bool UCarbonEventHandler::waitForDragStart() {
  if (!(GetCurrentEventButtonState() & 0x1)) return false;
  static const EventTypeSpec kMouse[] = {{kEventClassMouse, kEventMouseUp},
                                         {kEventClassMouse, kEventMouseDown},
                                         {kEventClassMouse, kEventMouseDragged}};
  EventRef next = nullptr;
  if (ReceiveNextEvent(3, kMouse, kEventDurationForever, false, &next) != noErr || !next)
    return false;
  const bool drag = GetEventKind(next) == kEventMouseDragged;
  ReleaseEvent(next);
  return drag;
}

// Prefers a move still waiting in the queue, which is looked at but not removed, and falls back to
// the cursor's current place. The result is in the window's content coordinates, or global if no
// window is given. A window without a native handle also takes the fallback.
UPoint UCarbonEventHandler::getMouseLocation(UWindow* window) {
  static const EventTypeSpec kMoves[] = {{kEventClassMouse, kEventMouseMoved},
                                         {kEventClassMouse, kEventMouseDragged}};
  IViewServices& c = IViewServices::get();
  if (EventRef move = AcquireFirstMatchingEventInQueue(GetCurrentEventQueue(), 2, kMoves,
                                                       kEventQueueOptionsNone)) {
    HIPoint at{0, 0};
    param(move, kEventParamMouseLocation, typeHIPoint, at);
    ReleaseEvent(move);
    // The vertical value comes first in Point, and the casts drop the fraction of the HIPoint.
    Point p{static_cast<short>(at.y), static_cast<short>(at.x)};
    // The global position must be stored before QDGlobalToLocalPoint, which overwrites p with the
    // local one.
    c.setMousePosition(UPoint(p.h, p.v));
    if (WindowRef w = window ? static_cast<WindowRef>(window->getNativeHandle()) : nullptr) {
      QDGlobalToLocalPoint(GetWindowPort(w), &p);
      return UPoint(p.h, p.v);
    }
    if (!window) return UPoint(p.h, p.v);
  }
  // The position the latest events left (a warp of the cursor included).
  Point last{0, 0};
  GetGlobalMouse(&last);
  const UPoint global(last.h, last.v);
  if (!window) return global;
  const UPoint origin = window->getClientOrigin();
  return UPoint(global.h - origin.h, global.v - origin.v);
}

// Waits until the given key is released, for at most five seconds, and returns true in either
// case. The key-up and repeat events it meets are taken from the queue and not dispatched. A
// release that translateKey cannot read ends the wait as well.
bool UCarbonEventHandler::waitForKeyUp(int32 key) {
  static const EventTypeSpec kKeys[] = {{kEventClassKeyboard, kEventRawKeyUp},
                                        {kEventClassKeyboard, kEventRawKeyRepeat}};
  static const EventTypeSpec kRepeats[] = {{kEventClassKeyboard, kEventRawKeyRepeat}};
  // The key is packed as in decodeRawKey, and its modifier bits are ignored. The letter a is
  // 0x9161: virtual key 0x91 and character 0x61.
  const int32 wantedKey = (key >> 8) & 0xFF;
  const char wanted = static_cast<char>(key & 0xFF);
  // Folds the case of ASCII letters, so that a key pressed with shift and released without it
  // still matches.
  const auto lower = [](char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
  };
  // This loop holds up the caller's one, so the idle pass has to come from the timer, which fires
  // while ReceiveNextEvent waits. The loop is left only by break or by its condition, so the
  // removal after it is always reached.
  installIdleTimer();
  const EventTime end = GetCurrentEventTime() + 5.0;
  while (GetCurrentEventTime() < end) {
    EventRef event = nullptr;
    // The short wait lets the loop check its end time about every 0.05 s even if no key event
    // comes.
    if (ReceiveNextEvent(2, kKeys, 0.05, true, &event) != noErr || !event) continue;
    const bool repeat = GetEventKind(event) == kEventRawKeyRepeat;
    UInt32 code = 0;
    char charCode = 0;
    param(event, kEventParamKeyCode, typeUInt32, code);
    param(event, kEventParamKeyMacCharCodes, typeChar, charCode);
    ReleaseEvent(event);
    if (repeat) {
      // A held key can queue repeats faster than they are read one at a time; dropping them all
      // lets the release be seen soon.
      FlushEventsMatchingListFromQueue(GetMainEventQueue(), 1, kRepeats);
      continue;
    }
    char character = 0;
    int32 virtualKey = 0;
    if (!translateKey(static_cast<UInt16>(code), charCode, character, virtualKey) ||
        (virtualKey != 0 && virtualKey == wantedKey) || lower(character) == lower(wanted))
      break;
  }
  removeIdleTimer();
  return true;
}

// Dispatches at most one waiting redraw event. It never loops, so a caller that wants several
// redraws has to call it again.
void UCarbonEventHandler::dispatchPendingRedraw() {
  static const EventTypeSpec kRedraws[] = {{kEventClassWindow, kEventWindowUpdate},
                                           {kEventClassWindow, kEventWindowDrawContent},
                                           {kEventClassControl, kEventControlDraw}};
  const uint32 now = IViewServices::getMilliseconds();
  // A call less than 10 ms after the last one may wait up to 10 ms for a redraw, a later one only
  // half a millisecond. With the last call at 1000, one at 1004 gets the long wait and one at 1015
  // the short one. redrawn_ keeps the very first call from comparing with a time that was never
  // set.
  const EventTimeout wait = redrawn_ && now - lastRedraw_ < 10 ? 0.01 : 0.0005;
  EventRef event = nullptr;
  if (ReceiveNextEvent(3, kRedraws, wait, true, &event) == noErr && event) {
    SendEventToEventTarget(event, GetEventDispatcherTarget());
    ReleaseEvent(event);
  }
  // The time from before the wait is stored, whether or not an event was found, so the 10 ms are
  // measured between the starts of two calls.
  lastRedraw_ = now;
  redrawn_ = true;
}

bool UCarbonEventHandler::hasPendingEvents() const {
  return GetNumEventsInQueue(GetMainEventQueue()) != 0;
}

// The framework's bits are 1 for shift, 2 for option, 4 for command and 8 for control; command
// with shift gives 5. dispatchModifierKeys tests these same bits, and packed keys carry them from
// bit 16 upwards.
int32 UCarbonEventHandler::convertModifiers(UInt32 m) {
  int32 flags = 0;
  if (m & cmdKey) flags |= 0x4;
  if (m & shiftKey) flags |= 0x1;
  if (m & optionKey) flags |= 0x2;
  if (m & controlKey) flags |= 0x8;
  return flags;
}

int32 UCarbonEventHandler::convertButton(UInt16 button, UInt32 carbonModifiers) {
  // A primary click with the control key held is a secondary click.
  if (button == kEventMouseButtonPrimary && (carbonModifiers & controlKey))
    return IViewServices::kRightButton;
  int32 word = 0;
  if (button & 0x1) word |= IViewServices::kLeftButton;
  if (button & 0x2) word |= IViewServices::kRightButton;
  if (button & 0x4) word |= IViewServices::kMiddleButton;
  // The tertiary button has the number 3, so the tests for 0x1 and 0x2 have just set both left and
  // right. The assignment replaces them with the middle button alone.
  if (button == kEventMouseButtonTertiary) word = IViewServices::kMiddleButton;
  return word;
}

// Finds the character and the virtual key of a Carbon key; false means that neither was found and
// the key cannot be dispatched. Keys in kKeys return early with character 0. For the others the
// character is what was typed, while the virtual key comes from the keyboard layout.
bool UCarbonEventHandler::translateKey(UInt16 keyCode, char charCode, char& character,
                                       int32& virtualKey) {
  character = 0;
  virtualKey = 0;
  for (const KeyPair& k : kKeys)
    if (k.carbon == keyCode) {
      virtualKey = k.key;
      return true;
    }
  // A letter typed with the control key comes as its control code: it arrives as the letter.
  character = charCode >= 1 && charCode <= 26 ? static_cast<char>(charCode + 0x60) : charCode;
  // The typed character is the fallback when the layout offers no KCHR data.
  char layout = character;
  KeyboardLayoutRef keyboard = nullptr;
  const void* data = nullptr;
  if (KLGetCurrentKeyboardLayout(&keyboard) == noErr &&
      KLGetKeyboardLayoutProperty(keyboard, kKLKCHRData, &data) == noErr) {
    static UInt32 deadKeyState = 0;
    // Only the key code is passed, without modifier bits, so the virtual key does not depend on
    // shift: where shift and 1 type an exclamation mark, the layout still gives 1. KeyTranslate
    // keeps its dead key state between calls, hence the static variable.
    layout = static_cast<char>(KeyTranslate(data, keyCode, &deadKeyState) & 0xFF);
  }
  if (layout >= 'a' && layout <= 'z') layout = static_cast<char>(layout - 'a' + 'A');
  // Digits become 128 to 137 and letters 145 to 170, clear of the values in kKeys. For example A
  // is 65 and gives 145. Any other character leaves the virtual key at 0 and is known by its
  // character alone.
  if ((layout >= '0' && layout <= '9') || (layout >= 'A' && layout <= 'Z'))
    virtualKey = static_cast<uint8>(layout) + 0x50;
  return character != 0 || virtualKey != 0;
}

OSStatus UCarbonEventHandler::windowHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* self = static_cast<UCarbonEventHandler*>(data);
  WindowRef w = nullptr;
  // Window events name their window as the direct object, mouse and key events in a parameter of
  // its own. If it is missing, w stays null and the event is passed on.
  if (GetEventClass(event) == kEventClassWindow)
    param(event, kEventParamDirectObject, typeWindowRef, w);
  else
    param(event, kEventParamWindowRef, typeWindowRef, w);
  UWindow* window = frameworkWindow(w);
  if (!window) return eventNotHandledErr;
  return self->handleWindowEvent(window, event);
}

OSStatus UCarbonEventHandler::handleWindowEvent(UWindow* window, EventRef event) {
  if (!window || !event) return eventNotHandledErr;
  // The window stays alive while its event is handled.
  window->addReference();
  OSStatus status = eventNotHandledErr;
  switch (GetEventClass(event)) {
    case kEventClassMouse: status = handleMouse(window, event); break;
    case kEventClassKeyboard: status = handleKey(window, event); break;
    case kEventClassWindow: status = handleWindow(window, event); break;
    default: break;
  }
  // Balances the addReference above, so no branch of the switch may return directly. The window
  // may be gone after this line, and only the status is used from here on.
  window->dropReference();
  return status;
}

OSStatus UCarbonEventHandler::handleMouse(UWindow* window, EventRef event) {
  IViewServices& c = IViewServices::get();
  UInt32 modifiers = 0;
  if (param(event, kEventParamKeyModifiers, typeUInt32, modifiers))
    c.setModifierFlags(convertModifiers(modifiers));
  Point global{0, 0}, local{0, 0};
  param(event, kEventParamMouseLocation, typeQDPoint, global);
  // The content's own coordinates come from the global point: an event of a window that
  // holds the button may have been taken over another window.
  const UPoint origin = window->getClientOrigin();
  const UPoint p(global.h - origin.h, global.v - origin.v);
  (void)local;
  c.setMousePosition(UPoint(global.h, global.v));
  // A modal progress window: mouse input for other windows is dropped.
  if (c.getModalWindow() && c.getModalWindow() != window && !c.isInModalLoop()) return noErr;
  switch (GetEventKind(event)) {
    case kEventMouseDown: {
      UInt16 button = 0;
      param(event, kEventParamMouseButton, typeMouseButton, button);
      // A press without a click count counts as a single one. The stored value is what
      // getClickCount starts from.
      UInt32 clicks = 1;
      param(event, kEventParamClickCount, typeUInt32, clicks);
      clickCount_ = static_cast<int32>(clicks);
      // The event time is in seconds and becomes milliseconds; the window pointer is passed merely
      // as a number.
      c.notePress(static_cast<uint32>(GetEventTime(event) * 1000.0),
                  reinterpret_cast<uintptr_t>(window), button);
      // A click rebuilds the word: it holds the clicked button alone.
      const int32 word = convertButton(button, modifiers);
      c.setLastMouseButtons(word);
      c.setMouseButtons(word);
      return window->onMouseDown(p) ? noErr : eventNotHandledErr;
    }
    case kEventMouseUp: {
      UInt16 button = 0;
      param(event, kEventParamMouseButton, typeMouseButton, button);
      const int32 word = convertButton(button, modifiers);
      // During a release the last buttons hold the one that went up, while the current buttons no
      // longer contain it. Both are set before onMouseUp, so the window's code sees the new state.
      c.setLastMouseButtons(word);
      c.setMouseButtons(c.getMouseButtons() & ~word);
      return window->onMouseUp(p) ? noErr : eventNotHandledErr;
    }
    case kEventMouseDragged:
      // A window that the mover is moving follows the mouse.
      if (IWindowMover* mover = IWindowMover::get()) mover->trackMove(window);
      [[fallthrough]];
    case kEventMouseMoved:
      // A capture view takes every move for itself: mouse-over tracking, tooltips and skin events
      // do not see it. The point is copied because windowToLocal changes it in place.
      if (UView* capture = c.getCaptureView()) {
        UPoint q = p;
        capture->windowToLocal(q);
        capture->onMouseMove(q);
        return noErr;
      }
      // A pop-up follows the mouse itself while the tracking is off.
      if (c.isMouseTrackingSuspended()) {
        window->onMouseMove(p);
        return noErr;
      }
      // The window's own move handling (skin events among it) runs only while the
      // mouse-over tracking is off, so the skin events hear the move here.
      if (UIEventCollection::anyHandlers()) UIEventCollection::get().mouseMoved(window, p);
      c.trackMouseOver(window, p);
      UToolTipCollection::get().track(window, p);
      return noErr;
    case kEventMouseWheelMoved: {
      SInt32 delta = 0;
      param(event, kEventParamMouseWheelDelta, typeSInt32, delta);
      // A wheel event that names no axis counts as vertical.
      EventMouseWheelAxis axis = kEventMouseWheelAxisY;
      param(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, axis);
      FMessage wheel("Wheel");
      wheel.setInt("Distance", delta);
      // 1 for the vertical axis, 2 for the horizontal one.
      wheel.setInt("Axis", axis == kEventMouseWheelAxisY ? 1 : 2);
      // A capture view is asked first, but unlike a move the wheel goes on to the view under the
      // mouse if the capture view answers 0.
      if (UView* capture = c.getCaptureView())
        if (capture->handleMessage(wheel) != 0) return noErr;
      // While a pop-up selector or a file dialog's added window is open, it alone scrolls.
      UWindow* target = window;
      UPoint at = p;
      if (UWindow* only = UWindow::getWheelWindow(); only && only != window) {
        const UPoint onlyOrigin = only->getClientOrigin();
        target = only;
        // p belongs to the window that got the event, so the point is worked out again from the
        // global position and the other window's origin.
        at = UPoint(global.h - onlyOrigin.h, global.v - onlyOrigin.v);
      }
      // Starts at the view found under the point and climbs through its parents until one answers
      // with something other than 0. Without any taker the event stays unhandled.
      for (UView* v = target->findViewAt(at, true); v; v = v->getParent())
        if (v->handleMessage(wheel) != 0) return noErr;
      return eventNotHandledErr;
    }
    default: return eventNotHandledErr;
  }
}

bool UCarbonEventHandler::decodeRawKey(EventRef event, RawKey& out) {
  // Clearing the result first means that a parameter the event does not carry keeps its default
  // instead of an earlier key's value.
  out = RawKey();
  GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof out.code, nullptr,
                    &out.code);
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof out.carbonModifiers,
                    nullptr, &out.carbonModifiers);
  GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr,
                    &out.charCode);
  IViewServices& c = IViewServices::get();
  c.setModifierFlags(convertModifiers(out.carbonModifiers));
  if (!translateKey(static_cast<UInt16>(out.code), out.charCode, out.character, out.virtualKey))
    return false;
  // The character takes bits 0 to 7, the virtual key bits 8 to 15 and the modifiers the bits from
  // 16 on. Shift with A gives 0x41, 0x91 and 1, together 0x19141. The cast to uint8 matters for
  // characters above 127: a negative char would be extended with ones and overwrite the upper
  // fields.
  out.key =
      static_cast<uint8>(out.character) | (out.virtualKey << 8) | (c.getModifierFlags() << 16);
  return true;
}

OSStatus UCarbonEventHandler::handleKey(UWindow* window, EventRef event) {
  // A key that an open edit field's handler passed on belongs to the field.
  uint32_t forField = 0;
  if (GetEventParameter(event, qxmFourCC("TXKB"), qxmFourCC("bool"), nullptr, sizeof forField,
                        nullptr, &forField) == noErr &&
      forField)
    return eventNotHandledErr;
  return dispatchRawKeyEvent(window, event);
}

// Serves windows and, with a null window, the keys handleApplication picked up. Modifier changes
// carry no character and branch off before translateKey.
OSStatus UCarbonEventHandler::dispatchRawKeyEvent(UWindow* window, EventRef event) {
  IViewServices& c = IViewServices::get();
  UInt32 modifiers = 0;
  if (GetEventKind(event) == kEventRawKeyModifiersChanged) {
    if (!param(event, kEventParamKeyModifiers, typeUInt32, modifiers)) return eventNotHandledErr;
    // The new flags are passed on without being stored here, because dispatchModifierKeys needs
    // the old ones to see what changed.
    return dispatchModifierKeys(window, convertModifiers(modifiers)) ? noErr : eventNotHandledErr;
  }
  if (param(event, kEventParamKeyModifiers, typeUInt32, modifiers))
    c.setModifierFlags(convertModifiers(modifiers));
  UInt32 code = 0;
  char charCode = 0;
  param(event, kEventParamKeyCode, typeUInt32, code);
  param(event, kEventParamKeyMacCharCodes, typeChar, charCode);
  char character = 0;
  int32 key = 0;
  if (!translateKey(static_cast<UInt16>(code), charCode, character, key)) return eventNotHandledErr;
  const int32 event32 = static_cast<uint8>(character) | (key << 8) | (c.getModifierFlags() << 16);
  const bool up = GetEventKind(event) == kEventRawKeyUp;
  // Everything but a key-up counts as a press, so the repeats of a held key arrive as further
  // key-downs.
  const bool taken = up ? c.dispatchKeyUp(event32, window) : c.dispatchKeyDown(event32, window);
  return taken ? noErr : eventNotHandledErr;
}

// Called when the system activates a window. The previous front window, if there is one, hears of
// its loss before the new window's onActivated runs. That last call is made for every type of
// window, also for one already in front.
void UCarbonEventHandler::activate(UWindow* window) {
  UDesktop& desktop = UDesktop::get();
  UWindow* previous = desktop.getFrontDocumentWindow();
  // A document window, dialog or child window activated by the system that the desktop
  // does not have in front yet: the previous front window loses its active look, and this
  // one comes to the front of the document plane with it.
  if ((window->isTypeOf("UDocWindow") || window->isTypeOf("UDialog") ||
       window->isTypeOf("UChildWindow")) &&
      previous != window) {
    if (previous) {
      if (WindowRef p = static_cast<WindowRef>(previous->getNativeHandle())) HiliteWindow(p, false);
      previous->onFocusLost();
      previous->onDeactivated();
    }
    if (WindowRef w = static_cast<WindowRef>(window->getNativeHandle())) {
      BringToFront(w);
      HiliteWindow(w, true);
    }
    desktop.getPlane4()->bringToFront(window);
  }
  window->onActivated();
}

bool UCarbonEventHandler::dispatchModifierKeys(UWindow* window, int32 flags) {
  IViewServices& c = IViewServices::get();
  // The old flags must be read before the new ones are stored, as the comparison below rests on
  // them.
  const int32 old = c.getModifierFlags();
  c.setModifierFlags(flags);
  // Shift, option and command each become a key of their own ("Shift", "Alt", "Control"),
  // down when the flag came and up when it went; the control key gives none.
  struct ModifierKey {
    int32 flag, key;
  };
  static const ModifierKey kModifierKeys[] = {{0x1, 54}, {0x2, 56}, {0x4, 55}};
  bool taken = false;
  for (const ModifierKey& m : kModifierKeys) {
    // The exclusive or leaves the changed bits. Going from 0x1 to 0x5 changes only 0x4, so shift
    // is skipped and command goes down as 55 in the key byte with the new flags above it, 0x53700.
    // If several flags change at once, each sends its own key.
    if (((old ^ flags) & m.flag) == 0) continue;
    const int32 key = (m.key << 8) | (flags << 16);
    if ((flags & m.flag) ? c.dispatchKeyDown(key, window) : c.dispatchKeyUp(key, window))
      taken = true;
  }
  return taken;
}

// Cases that return eventNotHandledErr only take note of the event and leave the system's default
// action to run; noErr replaces that action.
OSStatus UCarbonEventHandler::handleWindow(UWindow* window, EventRef event) {
  switch (GetEventKind(event)) {
    case kEventWindowUpdate:
      // The first update ends the suspension that showing began.
      window->setDrawingSuspended(false);
      if (!window->paint(false)) {
        // Nothing drawn (hidden or suspended): the update region is still taken.
        WindowRef w = static_cast<WindowRef>(window->getNativeHandle());
        // An update region that is never taken would make the system send the same update event
        // again and again.
        BeginUpdate(w);
        EndUpdate(w);
      }
      return noErr;
    case kEventWindowActivated: activate(window); return eventNotHandledErr;
    case kEventWindowDeactivated:
      // Pop-ups go away through their own dispatcher handler, not their deactivation.
      if (!window->isTypeOf("UPopupWindow")) window->onDeactivated();
      return noErr;
    case kEventWindowClickActivation: {
      window->onActivated();
      FMessage click("WindowClickActivation");
      window->notifyController(click);
      // The click that brings the window to the front is also delivered as a mouse press, so no
      // second click is needed to use a control.
      const ClickActivationResult result = kActivateAndHandleClick;
      SetEventParameter(event, kEventParamClickActivation, typeClickActivationResult, sizeof result,
                        &result);
      return noErr;
    }
    case kEventWindowResizeStarted:
      liveResize_ = true;
      window->sendControllerMessage3();
      // The system tracks the resize in a loop of its own, during which the timer keeps the idle
      // pass going. kEventWindowResizeCompleted undoes both this and liveResize_.
      installIdleTimer();
      return eventNotHandledErr;
    case kEventWindowResizeCompleted:
      if (IWindowMover* mover = IWindowMover::get()) mover->endMove(window);
      window->sendControllerMessage4();
      liveResize_ = false;
      removeIdleTimer();
      return eventNotHandledErr;
    case kEventWindowDragStarted: installIdleTimer(); return eventNotHandledErr;
    case kEventWindowDragCompleted:
      if (IWindowMover* mover = IWindowMover::get()) mover->endMove(window);
      removeIdleTimer();
      return eventNotHandledErr;
    case kEventWindowCollapse: {
      FMessage minimize("MinimizeWindow");
      const int32 answer = window->notifyController(minimize);
      window->onMinimizedChanged(true);
      // Only the answer 1 from the controller keeps the system from collapsing the window itself.
      // The window is told of the minimized state with either answer.
      return answer == 1 ? noErr : eventNotHandledErr;
    }
    case kEventWindowExpanded: {
      window->onMinimizedChanged(false);
      // A size asked for while collapsed is the window's now.
      UPoint size;
      if (window->takePendingSize(size)) window->setSize(size);
      return eventNotHandledErr;
    }
    case kEventWindowZoom: {
      FMessage maximize("MaximizeWindow");
      const int32 answer = window->notifyController(maximize);
      // The state is switched before the system zooms; the new frame is read later, when
      // kEventWindowZoomed arrives.
      window->onMaximizedChanged(!window->isMaximized());
      return answer == 1 ? noErr : eventNotHandledErr;
    }
    case kEventWindowZoomed: {
      // The old bounds have to be saved first, because syncFrameFromNative replaces them and
      // onResized needs them.
      const URect old = window->getBounds();
      window->syncFrameFromNative();
      window->onResized(old);
      return eventNotHandledErr;
    }
    case kEventWindowGetMinimumSize:
    case kEventWindowGetMaximumSize: {
      URect limits;
      window->getSizeLimits(limits);
      const bool least = GetEventKind(event) == kEventWindowGetMinimumSize;
      // The left and top of the limits hold the least width and height, the right and bottom the
      // greatest. A least size below 10 is raised to 10.
      int32 width = least ? std::max<int32>(limits.left, 10) : limits.right;
      int32 height = least ? std::max<int32>(limits.top, 10) : limits.bottom;
      if (!least) {
        // The largest size is no larger than the desktop, the bounding box of the displays.
        URect desktop;
        UDesktop::getDesktopRect(desktop);
        // A greatest width of 5000 on a desktop 1920 wide becomes 1920. Values of zero or less are
        // not compared with the desktop.
        if (width > 0) width = std::min(width, desktop.getWidth());
        if (height > 0) height = std::min(height, desktop.getHeight());
      }
      // Point holds 16-bit values with the height first, so each size is cut to 32767 to keep the
      // cast from overflowing.
      const Point dims{static_cast<short>(std::min<int32>(height, 32767)),
                       static_cast<short>(std::min<int32>(width, 32767))};
      SetEventParameter(event, kEventParamDimensions, typeQDPoint, sizeof dims, &dims);
      return noErr;
    }
    // Answering noErr keeps the system from disposing of the window by itself; whether and when it
    // closes is left to requestClose.
    case kEventWindowClose: window->requestClose(); return noErr;
    case kEventWindowBoundsChanged: {
      UInt32 changed = 0;
      param(event, kEventParamAttributes, typeUInt32, changed);
      const URect old = window->getBounds();
      window->syncFrameFromNative();
      window->fitBoundsToFrame();
      // The flag alone is not enough: onResized runs only if the bounds still differ after they
      // were fitted to the new frame. One event can carry both flags, and then the resize is
      // reported before the move.
      if ((changed & kWindowBoundsChangeSizeChanged) && old != window->getBounds())
        window->onResized(old);
      if (changed & kWindowBoundsChangeOriginChanged) window->onMoved();
      return noErr;
    }
    default: return eventNotHandledErr;
  }
}
