// Mac bodies of the message loop: Carbon events through the event handler, the idle pass
// from a 0.04 s event-loop timer, framework timers as event-loop timers.
#include "Carbon/MacMemory.h"
#include "HIToolbox/Appearance.h"
#include "HIToolbox/HIToolbox.h"
#include "GCommandManager.h"
#include "HIToolbox/AppleEvents.h"
#include "UApplication.h"
#include "UCarbonEventHandler.h"
#include "UController.h"
#include "UControllerInstance_mac.h"
#include "UFileSelector.h"
#include "UCursor.h"
#include "UDesktop.h"
#include "UOffscreen.h"
#include "UScreen.h"
#include "UTimer.h"
#include "UWindow.h"
#include "CoreServices/Files.h"
#include "CoreServices/UserNames.h"
#include "FDynLib.h"
#include "FNPath.h"
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include <time.h>
#include <unistd.h>

namespace {
void idleTimerProc(EventLoopTimerRef, void*) { UController::get().onIdle(true); }

// After the displays changed, the shared view buffer is made again at the new size.
void displaysChanged(CGDirectDisplayID, CGDisplayChangeSummaryFlags flags, void*) {
  if (flags & kCGDisplayBeginConfigurationFlag) return;
  UOffscreen::recreateSharedBuffer();
}

UCursor* cursorOf(CmObject* object) {
  return object && object->isTypeOf("UCursor") ? static_cast<UCursor*>(object) : nullptr;
}

void timerProc(EventLoopTimerRef timer, void*) {
  UController::get().handleTimer(reinterpret_cast<uintptr_t>(timer));
}

// Apple events: documents to open or print, the quit, the preferences and a change of the
// displays. Documents that come while a file dialog runs, or before the application
// exists, wait for the loop's next step.
constexpr AEEventID kAESystemConfigNotice = 0x636E6667; // 'cnfg'
constexpr UInt32 kHICommandPreferences = 0x70726566;    // 'pref'

std::vector<std::string>& pendingDocuments() {
  static std::vector<std::string> paths;
  return paths;
}

void openPendingDocuments() {
  UApplication* app = UApplication::getApplication();
  if (pendingDocuments().empty() || UFileSelector::dialogRunning || !app) return;
  std::vector<std::string> paths;
  paths.swap(pendingDocuments());
  for (const std::string& p : paths) {
    FNPath path(p.c_str(), FPath::kFile);
    app->openDocumentAt(&path);
  }
}

OSErr openDocuments(const AppleEvent* event, AppleEvent*, SRefCon) {
  DescType type = 0;
  Size size = 0;
  AEKeyword missed = 0;
  if (AEGetAttributePtr(event, keyMissedKeywordAttr, typeKeyword, &type, &missed, sizeof missed,
                        &size) == noErr)
    return errAEEventNotHandled;
  AEDescList list{typeNull, nullptr};
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &list) != noErr)
    return errAEEventNotHandled;
  long count = 0;
  AECountItems(&list, &count);
  try {
    // An item that is no file ends the reading; the ones before it are opened.
    for (long i = 1; i <= count; ++i) {
      FSRef ref;
      if (AEGetNthPtr(&list, i, typeFSRef, nullptr, nullptr, &ref, sizeof ref, nullptr) != noErr)
        break;
      ref.path[sizeof ref.path - 1] = 0;
      pendingDocuments().push_back(ref.path);
    }
  } catch (const std::bad_alloc&) {}
  AEDisposeDesc(&list);
  openPendingDocuments();
  return noErr;
}

OSErr openApplication(const AppleEvent*, AppleEvent*, SRefCon) { return noErr; }

OSErr quitApplication(const AppleEvent*, AppleEvent*, SRefCon) {
  UController& c = UController::get();
  if (UApplication* app = UApplication::getApplication()) {
    // The application's Quit asks whether it may.
    FMessage quit(static_cast<uint32>(UApplication::kMenuCommand));
    quit.setInt("Tag", UApplication::kQuitTag);
    app->handleMessage(quit);
  } else {
    c.requestQuit();
  }
  return c.isQuitRequested() ? static_cast<OSErr>(noErr) : userCanceledErr;
}

OSErr showPreferences(const AppleEvent*, AppleEvent*, SRefCon) {
  HiliteMenu(0);
  GCommandManager::get().performCommand("File", "Preferences");
  return noErr;
}

OSErr configurationChanged(const AppleEvent*, AppleEvent*, SRefCon) {
  UOffscreen::recreateSharedBuffer();
  return noErr;
}

OSErr installAppleEventHandlers() {
  struct Entry {
    AEEventID id;
    AEEventHandlerUPP handler;
  };
  static const Entry kHandlers[] = {
      {kAEShowPreferences, showPreferences}, {kAEOpenApplication, openApplication},
      {kAEOpenDocuments, openDocuments},     {kAEPrintDocuments, openDocuments},
      {kAEQuitApplication, quitApplication}, {kAESystemConfigNotice, configurationChanged},
  };
  for (const Entry& e : kHandlers) {
    if (const OSErr error = AEInstallEventHandler(kCoreEventClass, e.id, e.handler, 0, false))
      return error;
    if (e.id == kAEShowPreferences) EnableMenuCommand(nullptr, kHICommandPreferences);
  }
  return noErr;
}
} // namespace

bool UController::platformInit() {
  if (!QxmHIToolboxDisplay()) return false;
  // A running instance takes this start's documents; this one then ends.
  if (getMode() != kModeEmbedded && qxmapp::handOverToRunningInstance()) return false;
  // In a host the host's application takes the Apple events.
  if (getMode() != kModeEmbedded && installAppleEventHandlers() != noErr) return false;
  UCarbonEventHandler::get().installApplicationHandler();
  EventLoopTimerRef idle = nullptr;
  if (InstallEventLoopTimer(GetMainEventLoop(), 0.04, 0.04, idleTimerProc, nullptr, &idle) != noErr)
    return false;
  platform_ = idle;
  CGDisplayRegisterReconfigurationCallback(displaysChanged, nullptr);
  return true;
}

void UController::platformExit() {
  // Screens a batch still holds end with the platform.
  UScreen::setBatchSwitch(false);
  UScreen::clearBatch();
  CGDisplayRemoveReconfigurationCallback(displaysChanged, nullptr);
  if (platform_) RemoveEventLoopTimer(static_cast<EventLoopTimerRef>(platform_));
  platform_ = nullptr;
  UCarbonEventHandler::get().removeApplicationHandlers();
}

namespace {
// The window that was in front is drawn inactive and its focus look goes.
void dimFrontWindow(UWindow* front) {
  front->setActiveState(false);
  front->onFocusLost();
}
} // namespace

bool UController::bringWindowToFront(UWindow* window) {
  if (!window) return false;
  if (window->isTypeOf("UModalDialog")) return true;
  WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
  if (native && IsWindowCollapsed(native)) CollapseWindow(native, false);
  UDesktop& desktop = UDesktop::get();
  if (window->isTypeOf("UPanel")) {
    UWindow* front = desktop.getFrontWindowOfPlane2();
    if (front != window) {
      if (front) dimFrontWindow(front);
      if (native) BringToFront(native);
      desktop.getPlane2()->bringToFront(window);
    }
  } else if (window->isTypeOf("UDocWindow") || window->isTypeOf("UDialog")) {
    UWindow* front = desktop.getFrontDocumentWindow();
    if (front == window) {
      if (window != modalWindow_) window->onActivated();
    } else {
      if (front) {
        dimFrontWindow(front);
        front->onDeactivated();
      }
      // In front first: the activation event that ActivateWindow sends then finds the
      // window in front already and does not deactivate the old one a second time.
      desktop.getPlane4()->bringToFront(window);
      if (native) {
        // Activating alone would leave the window behind the others on the screen.
        BringToFront(native);
        ActivateWindow(native, true);
      }
      window->onActivated();
    }
  } else {
    // Any other window (a child window among them) comes to the front of its plane, raised
    // and selected, as the window itself brings itself there.
    window->bringToFront();
  }
  // While a layout is being restored its windows come up without taking the focus.
  if (!(window->getStyleFlags() & UWindow::kNoFocusOnFront) && !layoutRestoring_)
    activateWindowFocus(window);
  return true;
}

void* UController::getFrameWindow() const { return nullptr; }

// Windows of every mode are top-level windows here: there is no frame window and no
// multiple-document client area, so nothing is shown later and the client's colour is
// refused.
void* UController::getMDIClientWindow() const { return nullptr; }
// Key messages reach the framework through the event handler only: no native control
// offers one here.
bool UController::offerNativeKey(const void*) { return false; }
bool UController::platformHasMDIClientArea() { return false; }
void UController::platformInvalidateMDIClient() {}
void UController::platformShowFrame() {}

bool UController::platformStep() {
  const bool received = UCarbonEventHandler::get().processNextEvent();
  openPendingDocuments();
  return received;
}

bool UController::platformHasPending() const { return QxmHasPendingEvents(); }

void UController::platformDispatchPaintAndTimers() {
  setModifierFlags(UCarbonEventHandler::convertModifiers(GetCurrentKeyModifiers()));
  // The windows' invalid parts are drawn now, as their update events would draw them; a
  // window whose first update has not come yet waits for it. The other events (the release
  // of the press being handled among them) stay queued for the loop, and so do the timers,
  // which fire only while the loop waits.
  const std::vector<UWindow*> windows = UDesktop::get().getWindows();
  for (UWindow* w : windows)
    if (w->getNativeHandle() && !w->isDrawingSuspended()) w->paint(false);
}

bool UController::platformStartTimer(UTimer* timer) {
  // The interval in seconds from the unsigned milliseconds, as both first delay and period.
  const double seconds = static_cast<uint32>(timer->getInterval()) * 0.001;
  EventLoopTimerRef ref = nullptr;
  if (InstallEventLoopTimer(GetCurrentEventLoop(), seconds, seconds, timerProc, nullptr, &ref) !=
      noErr)
    return false;
  timer->setNativeId(reinterpret_cast<uintptr_t>(ref));
  return true;
}

void UController::platformStopTimer(UTimer* timer) {
  RemoveEventLoopTimer(reinterpret_cast<EventLoopTimerRef>(timer->getNativeId()));
}

void UController::platformSleep(uint32 ms) {
  timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

uint32 UController::platformTickCount() { return getMilliseconds(); }

// A pass runs when the next one is due in less than 6 ms, and then sets it 10 ms ahead; one
// called earlier is skipped, without waiting on the main thread. A time more than 10 ms
// ahead means the clock went back: the pace starts again.
bool UController::platformIdleDue() {
  const uint32 now = getMilliseconds();
  const int32 ahead = static_cast<int32>(nextIdleTime_ - now);
  if (ahead < 6) {
    nextIdleTime_ = now + 10;
    return true;
  }
  if (ahead > 10) nextIdleTime_ = 0;
  return false;
}

// The Mac has no multiple-document client window.
void UController::platformActivateClient() {}

// The latest position: a move waiting in the queue, else the last one the events left.
bool UController::platformCursorPosition(UPoint& out) const {
  out = UCarbonEventHandler::get().getMouseLocation(nullptr);
  return true;
}

// A theme cursor by its number; otherwise the 16 x 16 record, locked while it is shown.
bool UController::platformShowCursor(CmObject* object) {
  if (!object) {
    InitCursor();
    return true;
  }
  UCursor* cursor = cursorOf(object);
  if (!cursor) return false;
  if (cursor->getThemeCursor() != UCursor::kNoThemeCursor)
    return SetThemeCursor(cursor->getThemeCursor()) == noErr;
  Handle record = static_cast<Handle>(cursor->getHandle());
  if (!record || !*record || GetHandleSize(record) < kQxmCursorRecordSize) return false;
  HLock(record);
  QxmSetCursorRecord(reinterpret_cast<const uint8_t*>(*record));
  return true;
}

void UController::platformShowWaitCursor() { SetThemeCursor(kThemeWatchCursor); }

void UController::platformReleaseCursor(CmObject* object) {
  UCursor* cursor = cursorOf(object);
  if (cursor && cursor->getThemeCursor() == UCursor::kNoThemeCursor && cursor->getHandle())
    HUnlock(static_cast<Handle>(cursor->getHandle()));
}

void UController::showCursor(bool show) {
  if (show)
    ShowCursor();
  else
    HideCursor();
}

// Names and folders.

FString UController::platformApplicationName() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return FString();
  path[n] = 0;
  const char* slash = std::strrchr(path, '/');
  FString name(slash ? slash + 1 : path);
  return name.fromUTF8() ? name : FString();
}

namespace {
// A name the system answers as a CFString, in the strings' encoding.
bool takeName(CFStringRef text, FString& name) {
  if (!text) return false;
  FString taken;
  const bool ok = taken.fromCFString(text, FString::kDefaultEncoding);
  CFRelease(text);
  if (ok) name = taken;
  return ok;
}
} // namespace

// The full user name, as the system shows it.
bool UController::platformUserName(FString& name) { return takeName(CSCopyUserName(false), name); }

bool UController::platformComputerName(FString& name) {
  return takeName(CSCopyMachineName(), name);
}

bool UController::platformEscapePressed() {
  KeyMap keys;
  GetKeys(keys);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(keys);
  constexpr int kEscape = 0x35;
  return (bytes[kEscape >> 3] & (1 << (kEscape & 7))) != 0;
}

bool UController::platformEscapeHeld() { return platformEscapePressed(); }

bool UController::platformSetCursorPosition(const UPoint& p) {
  const CGPoint point = {static_cast<CGFloat>(p.h), static_cast<CGFloat>(p.v)};
  return CGDisplayMoveCursorToPoint(CGMainDisplayID(), point) == kCGErrorSuccess;
}

// The user's cancel waiting in the queue, as the first key pressed: Escape, or Command with
// the period. It is taken from the queue; any other key stays for the loop.
bool UController::platformTakeQueuedEscape() {
  static const EventTypeSpec kKeyDown[] = {{kEventClassKeyboard, kEventRawKeyDown}};
  EventQueueRef queue = GetMainEventQueue();
  EventRef key = AcquireFirstMatchingEventInQueue(queue, 1, kKeyDown, kEventQueueOptionsNone);
  if (!key) return false;
  UInt32 code = 0, modifiers = 0;
  char character = 0;
  GetEventParameter(key, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
  GetEventParameter(key, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                    &modifiers);
  GetEventParameter(key, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &character);
  constexpr UInt32 kEscapeCode = 0x35;
  const bool cancel = code == kEscapeCode || (character == '.' && (modifiers & cmdKey) != 0);
  if (cancel) RemoveEventFromQueue(queue, key);
  ReleaseEvent(key);
  return cancel;
}

// The Explorer's shell folders are Windows' own.
FNPath* UController::getShellFolder(const char*) { return nullptr; }

void UController::showLastError() {}

int32 UController::getOSVersion() { return osVersionCode(0, 0, 0); }

void UController::installLibraryFolders() {
  FString program;
  FNPath::getLocationFolder(FNPath::kProgramFolder, program);
  FString support;
  FSRef folder;
  UInt8 text[FNPath::kNativeBufferSize] = {};
  if (FSFindFolder(kUserDomain, kApplicationSupportFolderType, false, &folder) == noErr &&
      FSRefMakePath(&folder, text, sizeof text) == noErr) {
    FNPath path(reinterpret_cast<const char*>(text), FPath::kFolder);
    path.descend("Marnovask", FPath::kFolder);
    path.descend(getAppKeyName().text(), FPath::kFolder);
    support = path.getNativePath();
  }
  FDynLib::setImageFolders(program.text(), support.text());
}
