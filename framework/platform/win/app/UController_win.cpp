// Windows bodies of the message loop: GetMessage on the thread's queue, keys translated
// and offered to the framework before the window procedures, the idle pass from timer 1
// (10 ms) of the frame window, and the framework timers as timers of that window whose
// ids are the timer objects' addresses. The frame holds a multiple-document client
// window; in mode 0 the frame is shown and the document windows live in that client, in
// the other modes it stays hidden.
#include "UController.h"
#include "UApplication.h"
#include "UCursor.h"
#include "FCrashReport.h"
#include "UDesktop.h"
#include "UDropTarget.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UTimer.h"
#include "UToolTip.h"
#include "UWindow.h"
#include "UControllerInstance_win.h"
#include "UMenuEntryDrawing_win.h"
#include "UWindowProc_win.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FRegistry.h"
#include <cstring>
#include <new>
#include <string>
#include <windows.h>

namespace {
HWND gFrame = nullptr;
HWND gClient = nullptr;
WNDPROC gClientProc = nullptr;
// Set while the controller itself destroys the frame (the platform ends): that is no
// request to end the program.
bool gDestroyingFrame = false;
bool gFrameDropTarget = false;
std::string gFrameClass;
// The message being handled (its time and window serve the double-click wait).
MSG gCurrent{};

// The client window: with a background colour set, its erasing paints that colour (the
// class brush is swapped for the one call, since all client windows share the class).
LRESULT CALLBACK clientProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  const UController& c = UController::get();
  if (message == WM_ERASEBKGND && c.isMDIBackgroundSet() && gClientProc) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(c.getMDIBackgroundRef()));
    const LONG_PTR old = SetClassLongPtrA(h, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
    const LRESULT result = CallWindowProcA(gClientProc, h, message, wp, lp);
    SetClassLongPtrA(h, GCLP_HBRBACKGROUND, old);
    DeleteObject(brush);
    return result;
  }
  if (gClientProc) return CallWindowProcA(gClientProc, h, message, wp, lp);
  return DefWindowProcA(h, message, wp, lp);
}

// The client window fills the frame's client area; its children are the document windows
// of mode 0.
HWND createClient(HWND frame) {
  CLIENTCREATESTRUCT create{};
  create.hWindowMenu = nullptr;
  create.idFirstChild = 0;
  HWND client = CreateWindowExA(
      WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES, 0, 0,
      0, 0, frame, reinterpret_cast<HMENU>(1), GetModuleHandleA(nullptr), &create);
  if (!client) return nullptr;
  gClientProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(clientProc)));
  return client;
}

// The window of a running modal dialog or progress operation, or null.
UWindow* frontModalWindow(const UController& c) {
  if (UWindow* w = UDesktop::get().getFrontWindowOfPlane1()) return w;
  if (UWindow* w = c.getFrontModalWindow()) return w;
  return c.getModalWindow();
}

HWND nativeOf(const UWindow* w) { return w ? static_cast<HWND>(w->getNativeHandle()) : nullptr; }

// The program became the active one (wp non-zero) or another one did. A minimised frame
// keeps the program inactive. A modal window stays in front and drawn active; the windows
// behind it are drawn inactive and stay disabled.
void onActivateApp(UController& c, HWND frame, WPARAM wp) {
  c.setApplicationActive(wp != 0 && !IsIconic(frame));
  UWindow* modal = frontModalWindow(c);
  if (modal) {
    if (c.isInModalLoop()) c.disableWindowsBehindModal();
    HWND h = nativeOf(modal);
    if (h) SendMessageA(h, WM_NCACTIVATE, wp, 0);
    if (wp && h) {
      SetForegroundWindow(h);
      SetActiveWindow(h);
      BringWindowToTop(h);
      for (UWindow* w : UDesktop::get().getWindows())
        if (w != modal && w->isTypeOf("UDocWindow"))
          if (HWND d = nativeOf(w)) PostMessageA(d, WM_NCACTIVATE, 0, 0);
    }
    return;
  }
  if (c.isInModalLoop()) return;
  SendMessageA(frame, WM_NCACTIVATE, wp, 0);
  if (HWND front = nativeOf(UDesktop::get().getFrontDocWindow()))
    SendMessageA(front, WM_NCACTIVATE, wp, 0);
}

// The system colours changed: the frame class's background and the scheme's colours
// follow them.
void onSystemColorsChanged(HWND frame) {
  HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  const LONG_PTR old =
      SetClassLongPtrA(frame, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
  HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(old);
  // Only a brush of our own is deleted (a class may name a system colour instead).
  if (previous && GetObjectType(previous) == OBJ_BRUSH) DeleteObject(previous);
  // Schemes a skin or colour theme has coloured keep their colours.
  UScheme* def = UScheme::getDefault();
  if (!def->isCustomised()) def->initDefaultColors();
  UScheme* current = UScheme::getCurrent();
  if (current != def && !current->isCustomised()) current->initDefaultColors();
}

LRESULT frameProcBody(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_CREATE) {
    gClient = createClient(h);
    return gClient ? 0 : -1;
  }
  if (message == WM_DESTROY) {
    if (gFrameDropTarget) udrop::revokeWindow(h);
    gFrameDropTarget = false;
    // The frame went away while the program runs: the loop ends, unless embedded.
    if (!gDestroyingFrame && UController::get().getMode() != UController::kModeEmbedded)
      PostQuitMessage(0);
    return 0;
  }
  if (message == WM_NCDESTROY && h == gFrame) {
    // Destroyed by somebody else (a host): the controller forgets it.
    gFrame = nullptr;
    gClient = nullptr;
    gClientProc = nullptr;
  }
  if (message == WM_MEASUREITEM &&
      qxmapp::measureMenuEntry(h, reinterpret_cast<MEASUREITEMSTRUCT*>(lp)))
    return TRUE;
  if (message == WM_DRAWITEM && qxmapp::drawMenuEntry(h, reinterpret_cast<DRAWITEMSTRUCT*>(lp)))
    return TRUE;
  if (message == WM_TIMER) {
    if (wp == 1)
      UController::get().onIdle(true);
    else
      UController::get().handleTimer(static_cast<uintptr_t>(wp));
    return 0;
  }
  if (message == WM_QUERYENDSESSION) return UController::get().endSession() ? TRUE : FALSE;
  if (message == WM_SIZE && h == gFrame) {
    // Minimising the frame deactivates the program; restoring it activates it again.
    UController& c = UController::get();
    if ((IsIconic(h) != 0) == c.isAppActive()) c.setApplicationActive(!c.isAppActive());
    // The client window follows the frame's size.
    return DefFrameProcA(h, gClient, message, wp, lp);
  }
  if (message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP) {
    UController::get().setInMenuLoop(message == WM_ENTERMENULOOP);
    return DefFrameProcA(h, gClient, message, wp, lp);
  }
  if (message == WM_ACTIVATEAPP) {
    UController& c = UController::get();
    if (!c.isQuitRequested()) onActivateApp(c, h, wp);
    return 0;
  }
  // Another window of the program taking the activation keeps the frame (and with it the
  // active document window) drawn active, unless the program is inactive or a modal run
  // disabled the frame.
  if (message == WM_NCACTIVATE && wp == 0) {
    const UController& c = UController::get();
    if (c.isAppActive() && !(c.isInModalLoop() && !IsWindowEnabled(h))) return 1;
  }
  // The window classes carry no cursor: over a client area (the frame's or a document
  // window's, whose default handling asks the frame first) the controller's cursor shows,
  // the wait cursor over all. Borders and captions keep the system's handling.
  if (message == WM_SETCURSOR && LOWORD(lp) == HTCLIENT) {
    UController::get().restoreCursor();
    return 1;
  }
  if (message == WM_SYSCOLORCHANGE) {
    onSystemColorsChanged(h);
    return 0;
  }
  if (message == WM_WININICHANGE || message == WM_FONTCHANGE) return 0;
  // A click on the frame while a modal window is up goes to that window, unless a modal
  // progress window runs (it takes its own clicks).
  if (message == WM_MOUSEACTIVATE) {
    const UController& c = UController::get();
    UWindow* modal = UDesktop::get().getFrontWindowOfPlane1();
    if (modal && !c.getModalWindow()) {
      if (HWND native = nativeOf(modal)) SetActiveWindow(native);
      return MA_NOACTIVATEANDEAT;
    }
  }
  if (message == WM_DISPLAYCHANGE) UDesktop::get().updateMonitorCount();
  if (message == WM_CLOSE) {
    // The frame is not destroyed here; embedded, closing it does not end the program.
    if (UController::get().getMode() != UController::kModeEmbedded)
      UController::get().requestQuit();
    return 1;
  }
  if (message == qxmapp::kCommandLineMessage) {
    qxmapp::receiveCommandLines();
    return 0;
  }
  UMenuBar* bar = UController::get().getMenuBar();
  if (message == WM_COMMAND && bar && lp == 0 && HIWORD(wp) == 0) {
    bar->executeById(LOWORD(wp), lp);
    return 0;
  }
  // A modal run that disabled the frame, or a modal progress window, keeps the menus as
  // they are.
  if (message == WM_MENUSELECT && bar && lp && !UController::get().getModalWindow() &&
      !(UController::get().isInModalLoop() && !IsWindowEnabled(h)))
    bar->updateForNativeMenu(reinterpret_cast<void*>(lp),
                             GetSubMenu(reinterpret_cast<HMENU>(lp), LOWORD(wp)));
  return DefFrameProcA(h, gClient, message, wp, lp);
}

LRESULT CALLBACK frameProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  return URunGuardedProc([&] { return frameProcBody(h, message, wp, lp); });
}

// The application name: the program's file name without folder and extension.
std::string applicationName() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name.empty() ? "Application" : name;
}

struct KeyPair {
  int32 code;
  UINT vk;
};
// The framework's key codes of virtual keys, for keys without and with the extended bit,
// searched in this order.
const KeyPair kPlain[] = {
    {54, VK_RSHIFT},   {54, VK_LSHIFT},  {54, VK_SHIFT},    {55, VK_CONTROL}, {55, VK_RCONTROL},
    {55, VK_LCONTROL}, {56, VK_RMENU},   {56, VK_LMENU},    {56, VK_MENU},    {1, VK_BACK},
    {2, VK_TAB},       {4, VK_RETURN},   {5, VK_PAUSE},     {6, VK_ESCAPE},   {7, VK_SPACE},
    {38, VK_DELETE},   {24, VK_INSERT},  {25, VK_END},      {26, VK_DOWN},    {27, VK_NEXT},
    {28, VK_LEFT},     {29, VK_CLEAR},   {30, VK_RIGHT},    {31, VK_HOME},    {32, VK_UP},
    {33, VK_PRIOR},    {23, VK_HELP},    {24, VK_NUMPAD0},  {25, VK_NUMPAD1}, {26, VK_NUMPAD2},
    {27, VK_NUMPAD3},  {28, VK_NUMPAD4}, {29, VK_NUMPAD5},  {30, VK_NUMPAD6}, {31, VK_NUMPAD7},
    {32, VK_NUMPAD8},  {33, VK_NUMPAD9}, {34, VK_MULTIPLY}, {35, VK_ADD},     {37, VK_SUBTRACT},
    {38, VK_DECIMAL},  {40, VK_F1},      {41, VK_F2},       {42, VK_F3},      {43, VK_F4},
    {44, VK_F5},       {45, VK_F6},      {46, VK_F7},       {47, VK_F8},      {48, VK_F9},
    {49, VK_F10},      {50, VK_F11},     {51, VK_F12},      {52, VK_NUMLOCK}, {53, VK_SCROLL},
};
const KeyPair kExtended[] = {
    {19, VK_RETURN}, {39, VK_DIVIDE},  {21, VK_INSERT}, {9, VK_END},
    {10, VK_HOME},   {22, VK_DELETE},  {11, VK_LEFT},   {12, VK_UP},
    {13, VK_RIGHT},  {14, VK_DOWN},    {15, VK_PRIOR},  {16, VK_NEXT},
    {54, VK_SHIFT},  {55, VK_CONTROL}, {56, VK_MENU},   {58, VK_APPS},
};

int32 currentModifiers() {
  int32 m = 0;
  if (GetAsyncKeyState(VK_SHIFT) & 0x8000) m |= UController::kShift;
  if (GetAsyncKeyState(VK_CONTROL) & 0x8000) m |= UController::kCtrl;
  if (GetAsyncKeyState(VK_MENU) & 0x8000) m |= UController::kAlt;
  return m;
}

bool translateVirtualKey(LPARAM lp, WPARAM vk, char& character, int32& code) {
  character = 0;
  code = 0;
  if (vk == VK_CAPITAL) return false;
  if (vk < 128 && ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))) {
    code = static_cast<int32>(vk + 80) & 0xFF;
  } else {
    const bool extended = (lp & (1 << 24)) != 0;
    const KeyPair* list = extended ? kExtended : kPlain;
    const size_t count =
        extended ? sizeof kExtended / sizeof kExtended[0] : sizeof kPlain / sizeof kPlain[0];
    for (size_t i = 0; i < count; ++i)
      if (list[i].vk == vk) {
        code = list[i].code;
        break;
      }
  }
  BYTE state[256];
  GetKeyboardState(state);
  state[VK_NUMLOCK] = 0;
  const UINT scan = (static_cast<UINT>(lp) >> 16) & 0xFF;
  WORD out = 0;
  if (ToAscii(static_cast<UINT>(vk), scan, state, &out, 0) == 1) {
    const char c = static_cast<char>(out & 0xFF);
    const unsigned char u = static_cast<unsigned char>(c);
    if (u == 9 || u == 10 || u == 13 || u >= 32) character = c;
  }
  if (!character) {
    for (int k : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU,
                  VK_LMENU, VK_RMENU})
      state[k] = 0;
    if (ToAscii(static_cast<UINT>(vk), scan, state, &out, 0) == 1 &&
        static_cast<unsigned char>(out & 0xFF) >= 32)
      character = static_cast<char>(out & 0xFF);
  }
  return character != 0 || code != 0;
}

// A key message: true when the framework took it (it is then not dispatched).
bool frameworkKey(UController& c, const MSG& msg) {
  c.setModifierFlags(UController::keyMessageModifiers());
  UWindow* window = nullptr;
  for (HWND h = msg.hwnd; h && !window; h = GetParent(h))
    window = UDesktop::get().findWindowByHandle(h);
  char character = 0;
  int32 code = 0;
  if (!translateVirtualKey(msg.lParam, msg.wParam, character, code)) return false;
  const int32 key = static_cast<uint8>(character) | (code << 8) | (c.getModifierFlags() << 16);
  if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) return c.dispatchKeyUp(key, window);
  return c.dispatchKeyDown(key, window);
}

bool isNativeControl(HWND h) {
  char name[65] = {0};
  GetClassNameA(h, name, 64);
  const std::string n = name;
  if (n.find("Edit") != std::string::npos) return true;
  return lstrcmpiA(name, "Button") == 0 || lstrcmpiA(name, "Scrollbar") == 0 ||
         lstrcmpiA(name, "Combobox") == 0;
}

// Whether a key message goes to the framework's key handling first: always for an invisible
// window; never for a native edit field, button, scroll bar or combo box; for the frame and
// the client window; otherwise only when the window or one of its parents is a framework
// window.
bool takesFrameworkKeys(HWND h) {
  if (!IsWindowVisible(h)) return true;
  if (isNativeControl(h)) return false;
  if (h == gFrame || h == gClient) return true;
  for (HWND p = h; p; p = GetParent(p))
    if (UDesktop::get().findWindowByHandle(p)) return true;
  return false;
}
} // namespace

int32 IViewServices::keyMessageModifiers() {
  int32 m = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= kShift;
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= kCtrl;
  if (GetKeyState(VK_MENU) & 0x8000) m |= kAlt;
  return m;
}

bool IViewServices::translateVirtualKey(const void* message, int32& key) {
  key = 0;
  if (!message) return false;
  const MSG& msg = *static_cast<const MSG*>(message);
  UController& c = UController::get();
  c.setModifierFlags(UController::keyMessageModifiers());
  char character = 0;
  int32 code = 0;
  if (!::translateVirtualKey(msg.lParam, msg.wParam, character, code)) return false;
  key = static_cast<uint8>(character) | (code << 8) | (c.getModifierFlags() << 16);
  return true;
}

bool IViewServices::translateEmbeddedKey(const void* message, int32& key) {
  key = 0;
  if (!message) return false;
  const MSG& msg = *static_cast<const MSG*>(message);
  char character = 0;
  int32 code = 0;
  if (!::translateVirtualKey(msg.lParam, msg.wParam, character, code)) return false;
  int32 modifiers = 0;
  // Shift, Control and Alt themselves carry no modifiers.
  if (code != 54 && code != 55 && code != 56) modifiers = keyMessageModifiers();
  get().setModifierFlags(modifiers);
  key = static_cast<uint8>(character) | (code << 8) | (modifiers << 16);
  return true;
}

bool UController::offerNativeKey(const void* message) {
  return message && frameworkKey(*this, *static_cast<const MSG*>(message));
}

bool UController::platformInit() {
  gFrameClass = applicationName() + "FrameWindowClass";
  // A running instance takes this start's command line; this one then ends.
  if (qxmapp::handOverToRunningInstance(gFrameClass.c_str())) return false;
  WNDCLASSA c{};
  c.lpfnWndProc = frameProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = gFrameClass.c_str();
  // The program's own icon (none when the program has no icon resource 1).
  c.hIcon = LoadIconA(c.hInstance, MAKEINTRESOURCEA(1));
  if (!RegisterClassA(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  qxmapp::FramePlacement place = qxmapp::readFramePlacement();
  gDestroyingFrame = true;
  // Titled with the application's name (the program's without an application object).
  const std::string title =
      UApplication::getApplication() ? std::string(getAppKeyName().text()) : applicationName();
  gFrame = CreateWindowExA(WS_EX_WINDOWEDGE, gFrameClass.c_str(), title.c_str(),
                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top,
                           place.width, place.height, nullptr, nullptr, c.hInstance, nullptr);
  gDestroyingFrame = false;
  // A frame whose client window could not be made is destroyed during its creation.
  if (!gFrame) return false;
  qxmapp::startInstanceChannel(gFrame);
  FNFileSystem::setShellOwnerProvider([]() -> void* { return gClient; });
  SetTimer(gFrame, 1, 10, nullptr);
  platform_ = gFrame;
  if (mode_ == kModeMDI) {
    if (!showFrameLater_) {
      ShowWindow(gFrame, place.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
      UpdateWindow(gFrame);
    }
    // Files dropped anywhere on the frame go to the desktop.
    gFrameDropTarget = udrop::registerWindow(&UDesktop::get(), gFrame);
  }
  return true;
}

void UController::platformExit() {
  qxmapp::stopInstanceChannel();
  platform_ = nullptr;
  if (!gFrame) return;
  qxmapp::writeFramePlacement(gFrame);
  KillTimer(gFrame, 1);
  gDestroyingFrame = true;
  DestroyWindow(gFrame);
  gDestroyingFrame = false;
  gFrame = nullptr;
  platform_ = nullptr;
  UnregisterClassA(gFrameClass.c_str(), GetModuleHandleA(nullptr));
}

void* UController::getMDIClientWindow() const { return gClient; }

bool UController::platformHasMDIClientArea() { return true; }

void UController::platformInvalidateMDIClient() {
  if (gClient) InvalidateRect(gClient, nullptr, TRUE);
}

void UController::platformShowFrame() {
  if (!gFrame) return;
  const qxmapp::FramePlacement place = qxmapp::readFramePlacement();
  // Maximised unless a whole record says otherwise.
  const bool normal = place.stored && place.maximized == 0;
  ShowWindow(gFrame, normal ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
  UpdateWindow(gFrame);
}

// One message step inside the structured exception guard: a hardware exception in a
// window procedure (an access violation, a division by zero) is written to the crash log,
// told to the exception reporter, and the step ends; the loop goes on with the next message.
bool UController::platformStep() {
  struct Call {
    UController* controller;
    bool result;
  } call{this, false};
  int32 unused = 0;
  const bool finished = FCrashReport::runGuarded(
      [](void* argument) -> int32 {
        auto* c = static_cast<Call*>(argument);
        c->result = c->controller->platformStepUnguarded();
        return 0;
      },
      &call, unused);
  if (finished) return call.result;
  // A press that crashed never switched the mouse-over tracking back on.
  trackingSuspended_ = false;
  if (exceptionReporter_) exceptionReporter_("hardware exception");
  return false;
}

bool UController::platformStepUnguarded() {
  MSG msg;
  const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
  if (got == 0) {
    quitRequested_ = true;
    return false;
  }
  if (got < 0) return false;
  gCurrent = msg;
  if (msg.message != WM_TIMER) lastMessageTime_ = static_cast<uint32>(msg.time);
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (takesFrameworkKeys(msg.hwnd)) {
        if (frameworkKey(*this, msg)) return true;
      } else {
        setModifierFlags(keyMessageModifiers());
      }
      // Nobody took it: while the mouse tracking is off (a press is being tracked) it is
      // dropped.
      if (trackingSuspended_) return true;
      break;
    case WM_SYSKEYDOWN:
      if (frameworkKey(*this, msg)) return true;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      notePress(static_cast<uint32>(msg.time), reinterpret_cast<uintptr_t>(msg.hwnd),
                static_cast<uintptr_t>(msg.wParam));
      pressLeft_ = msg.message == WM_LBUTTONDOWN;
      [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
      // A modal progress window: mouse input for other windows is dropped.
      if (modalWindow_ && !inModalLoop_) {
        bool inside = false;
        for (HWND h = msg.hwnd; h && !inside; h = GetParent(h))
          inside = modalWindow_->ownsNativeHandle(h);
        if (!inside) return true;
      }
      break;
    default: break;
  }
  // The multiple-document window keys (Ctrl+F4, Ctrl+F6) first.
  if (mode_ == kModeMDI && gClient && TranslateMDISysAccel(gClient, &msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return true;
}

bool UController::platformHasPending() const {
  MSG msg;
  return GetQueueStatus(QS_ALLEVENTS) != 0 && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

bool UController::platformStartTimer(UTimer* timer) {
  if (!gFrame) return false;
  const UINT_PTR id = SetTimer(gFrame, reinterpret_cast<UINT_PTR>(timer),
                               static_cast<UINT>(timer->getInterval()), nullptr);
  timer->setNativeId(id);
  return id != 0;
}

void UController::platformStopTimer(UTimer* timer) {
  if (gFrame) KillTimer(gFrame, static_cast<UINT_PTR>(timer->getNativeId()));
}

void UController::platformSleep(uint32 ms) { Sleep(ms); }

// A pass called more than 5 ms early waits 5 ms; the next one is due 10 ms after it.
bool UController::platformIdleDue() {
  const uint32 now = getMilliseconds();
  if (static_cast<int32>(nextIdleTime_ - now) > 5) {
    platformSleep(5);
    nextIdleTime_ = now + 5 + 10;
  } else {
    nextIdleTime_ = now + 10;
  }
  return true;
}

uint32 UController::platformTickCount() { return GetTickCount(); }

void UController::platformActivateClient() {
  if (gClient) SetActiveWindow(gClient);
}

// A document window or dialog joins the front of the document windows: the one that was in
// front is drawn inactive and loses its focus look (the tooltip of the view under the
// mouse goes), and the window is drawn active.
bool UController::bringWindowToFront(UWindow* window) {
  if (!window) return false;
  if (window->isTypeOf("UDocWindow") || window->isTypeOf("UDialog")) {
    UDesktop& desktop = UDesktop::get();
    UWindow* front = desktop.getFrontDocumentWindow();
    if (front && front != window) {
      UToolTipCollection::get().releaseView();
      front->setActiveState(false);
      front->onFocusLost();
    }
    desktop.getPlane4()->bringToFront(window);
    window->setActiveState(true);
  }
  return true;
}

void* UController::getFrameWindow() const { return gFrame; }

bool UController::platformCursorPosition(UPoint& out) const {
  POINT p;
  if (!GetCursorPos(&p)) return false;
  out = UPoint(p.x, p.y);
  return true;
}

// Modal runs: the nested loop runs message steps until endModal; the windows it disables
// get no input from the system.
bool UController::platformRunModal(UWindow* dialog) {
  if (HWND h = static_cast<HWND>(dialog->getNativeHandle())) {
    SetForegroundWindow(h);
    SetActiveWindow(h);
    BringWindowToTop(h);
  }
  while (inModalLoop_)
    if (!processNextMessage() && quitRequested_) break;
  return true;
}

namespace {
HWND gCaptureBeforeModal = nullptr;
} // namespace

void UController::platformTakeCapture(bool take) {
  if (!gFrame) return;
  if (take) {
    gCaptureBeforeModal = GetCapture();
    if (gCaptureBeforeModal) ReleaseCapture();
    return;
  }
  HWND h = gCaptureBeforeModal;
  gCaptureBeforeModal = nullptr;
  if (h && IsWindow(h) && IsWindowVisible(h)) SetCapture(h);
}

void UController::platformEndModal(UWindow*) {
  // Wakes the loop so that it sees the flag at once.
  if (gFrame) PostMessageA(gFrame, WM_NULL, 0, 0);
}

void UController::platformEnableWindow(UWindow* window, bool on) {
  if (HWND h = static_cast<HWND>(window->getNativeHandle())) EnableWindow(h, on ? TRUE : FALSE);
}

// The disabled frame window takes its menu with it.
void UController::platformDisableMenuBar(bool) {}

bool UController::platformIsWindowEnabled(UWindow* window) const {
  HWND h = static_cast<HWND>(window->getNativeHandle());
  return h && IsWindowEnabled(h);
}

void UController::platformYield() {
  setModifierFlags(currentModifiers());
  MSG msg;
  if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
  if (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageA(&msg);
}

void UController::platformDispatchPaintAndTimers() { platformYield(); }

void UController::refreshModifierFlags() { setModifierFlags(currentModifiers()); }

bool UController::platformMouseHeld() const {
  return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_MBUTTON) & 0x8000) ||
         (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
}

bool UController::platformDetectDoubleClick() {
  const UPoint at = mousePosition_;
  const RECT square{at.h - 3, at.v - 3, at.h + 3, at.v + 3};
  const DWORD until = pressTime_ + GetDoubleClickTime();
  while (GetTickCount() < until) {
    if (!yield()) return false;
    POINT p;
    if (GetCursorPos(&p) && !PtInRect(&square, p)) return false;
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE | PM_NOYIELD))
      continue;
    if (!pressLeft_ ||
        (msg.wParam == pressButtons_ && reinterpret_cast<uintptr_t>(msg.hwnd) == pressWindow_))
      return true;
    // A press elsewhere or with other buttons is dropped and the wait goes on.
  }
  return false;
}

bool UController::platformWaitForKeyRelease(int32 key) {
  const int32 code = (key >> 8) & 0xFF;
  const char character = static_cast<char>(key & 0xFF);
  int vk = 0;
  if (code == 0) {
    vk = character ? (VkKeyScanA(character) & 0xFF) : 0;
    if (vk == 0xFF) vk = 0;
  } else if (code >= 128) {
    vk = code - 80;
  } else {
    for (const KeyPair& p : kPlain)
      if (!vk && p.code == code && (GetAsyncKeyState(static_cast<int>(p.vk)) & 0x8000))
        vk = static_cast<int>(p.vk);
    for (const KeyPair& p : kExtended)
      if (!vk && p.code == code && (GetAsyncKeyState(static_cast<int>(p.vk)) & 0x8000))
        vk = static_cast<int>(p.vk);
  }
  if (!vk) return false;
  const int32 wanted = key & 0xFFFF;
  while ((GetAsyncKeyState(vk) & 0x8000) && yield()) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE)) continue;
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) break;
    char c = 0;
    int32 k = 0;
    ::translateVirtualKey(msg.lParam, msg.wParam, c, k);
    if ((static_cast<uint8>(c) | (k << 8)) != wanted) break;
    // An auto-repeat of the held key is swallowed.
    PeekMessageA(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
  }
  return true;
}

bool UController::waitForKeyRelease(int32 key) { return platformWaitForKeyRelease(key); }

// The cursor object's own cursor; one without a handle (a missing resource) leaves the
// screen as it is.
bool UController::platformShowCursor(CmObject* object) {
  if (!object) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return true;
  }
  if (object->isTypeOf("UCursor"))
    if (void* handle = static_cast<UCursor*>(object)->getHandle())
      SetCursor(static_cast<HCURSOR>(handle));
  return true;
}

void UController::platformShowWaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }

void UController::platformReleaseCursor(CmObject*) {}

void UController::showCursor(bool show) { ShowCursor(show ? TRUE : FALSE); }

// Names and folders.

FString UController::platformApplicationName() {
  char path[MAX_PATH] = {0};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return FString();
  const char* slash = std::strrchr(path, '\\');
  return FString(slash ? slash + 1 : path);
}

bool UController::platformUserName(FString& name) {
  char buffer[256] = {0};
  DWORD size = sizeof buffer;
  if (!GetUserNameA(buffer, &size)) return false;
  name = buffer;
  return true;
}

bool UController::platformComputerName(FString& name) {
  char buffer[256] = {0};
  DWORD size = sizeof buffer;
  if (!GetComputerNameA(buffer, &size)) return false;
  name = buffer;
  return true;
}

bool UController::platformEscapePressed() { return GetAsyncKeyState(VK_ESCAPE) != 0; }

// The key held now: the low bit ("pressed since the last call") would still be set by an
// Escape that ended an earlier tracking and cancel the next one at once. A press between two
// looks waits in the queue and is taken there.
bool UController::platformEscapeHeld() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

bool UController::platformSetCursorPosition(const UPoint& p) { return SetCursorPos(p.h, p.v) != 0; }

bool UController::platformTakeQueuedEscape() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) || msg.wParam != VK_ESCAPE)
    return false;
  return PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != 0;
}

FNPath* UController::getShellFolder(const char* name) {
  if (!name || !*name) return nullptr;
  FString key("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\");
  key += name;
  FString text;
  if (!FRegistry().readString(FRegistry::kCurrentUser, FPath(key.text(), FPath::kFile), text) ||
      text.isEmpty())
    return nullptr;
  return new (std::nothrow) FNPath(text.text(), FPath::kFolder);
}

void UController::showLastError() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  MessageBoxA(gClient, text ? text : "", "Error", MB_OK | MB_ICONWARNING);
  if (text) LocalFree(text);
}

int32 UController::getOSVersion() {
  OSVERSIONINFOA info;
  ZeroMemory(&info, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return 8;
  return osVersionCode(static_cast<int32>(info.dwPlatformId),
                       static_cast<int32>(info.dwMajorVersion),
                       static_cast<int32>(info.dwMinorVersion));
}

// Windows finds a program's libraries by its own search order.
void UController::installLibraryFolders() {}
