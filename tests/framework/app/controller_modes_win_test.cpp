// Windows: the controller's window modes on the test display. The frame holds a
// multiple-document client window in every mode; only mode 0 shows the frame and puts
// the document windows into the client. The client's background colour is read back in
// pixels; closing the frame (Alt+F4) or destroying it ends the program except when
// embedded (mode 3).
// The shown frame's placement follows the stored record.
#include "UApplication.h"
#include "UColor.h"
#include "UController.h"
#include "UControllerInstance_win.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "FMessage.h"
#include "FNFileSystem.h"
#include "UScheme.h"
#include "TimerTicks.h"
#include "UTimer.h"
#include "UView.h"
#include "ShellInput.h"
#include "WindowTestSupport.h"
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include <windows.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
HWND frameWindow() { return static_cast<HWND>(UController::get().getFrameWindow()); }
HWND clientWindow() { return static_cast<HWND>(UController::get().getMDIClientWindow()); }
HWND handleOf(UWindow* w) { return static_cast<HWND>(w->getNativeHandle()); }

std::string classOf(HWND h) {
  char name[64] = {0};
  GetClassNameA(h, name, sizeof name - 1);
  return name;
}

uint32 rgbOf(COLORREF c) {
  return (static_cast<uint32>(GetRValue(c)) << 16) | (static_cast<uint32>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// The stored frame placement: the bytes given, or none.
void writeRecord(const std::vector<BYTE>& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, qxmapp::applicationKey().c_str(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "Framewindow", 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
}

void deleteRecord() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, qxmapp::applicationKey().c_str(), 0, KEY_WRITE, &key) ==
      ERROR_SUCCESS) {
    RegDeleteValueA(key, "Framewindow");
    RegCloseKey(key);
  }
}

// Five little-endian 32-bit values (maximised, left, top, width, height), cut or padded to
// the size.
std::vector<BYTE> record(int32 maximized, size_t size) {
  const int32 v[5] = {maximized, 40, 30, 640, 480};
  std::vector<BYTE> bytes(size, 0);
  std::memcpy(bytes.data(), v, size < sizeof v ? size : sizeof v);
  return bytes;
}

// Alt+F4 as real input: the system's close command for the window with the keyboard.
void pressAltF4() {
  INPUT in[4] = {};
  const WORD keys[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = keys[i];
    in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyA(keys[i], 0));
    in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, in, sizeof(INPUT));
}

// Counts the close requests that reach the frame.
WNDPROC gFrameProc = nullptr;
int gCloses = 0;
LRESULT CALLBACK countingProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_CLOSE) ++gCloses;
  return CallWindowProcA(gFrameProc, h, message, wp, lp);
}

class ControllerModeTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController& c = UController::get();
    c.exitPlatform();
    c.reset();
    deleteRecord();
  }
  void TearDown() override {
    for (UWindow* w : windows) w->close();
    windows.clear();
    runLoopFor(30);
    UController& c = UController::get();
    c.exitPlatform();
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    c.clearQuit();
    c.reset();
    deleteRecord();
  }
  void start(int32 mode, bool later = false) {
    UController& c = UController::get();
    ASSERT_TRUE(c.setMode(mode));
    c.setShowFrameLater(later);
    ASSERT_TRUE(c.initPlatform());
    ASSERT_NE(frameWindow(), nullptr);
    ASSERT_NE(clientWindow(), nullptr);
  }
  UDocWindow* open(const URect& frame, const char* title) {
    auto* w = new UDocWindow(frame, UWindow::kResizable, title);
    windows.push_back(w);
    w->show();
    EXPECT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
    return w;
  }
  std::vector<UWindow*> windows;
};

struct FrameCase {
  const char* name;
  int32 mode;
  bool visible;
};

TEST_F(ControllerModeTest, EveryModeHasAFrameWithItsClientAndOnlyMode0ShowsIt) {
  const FrameCase cases[] = {
      {"multiple-document frame", UController::kModeMDI, true},
      {"hidden frame", UController::kModeTopLevel, false},
      {"embedded", UController::kModeEmbedded, false},
  };
  for (const FrameCase& k : cases) {
    SCOPED_TRACE(k.name);
    start(k.mode);
    HWND frame = frameWindow(), client = clientWindow();
    EXPECT_EQ(IsWindowVisible(frame) != 0, k.visible);
    EXPECT_EQ(classOf(client), "MDIClient");
    EXPECT_EQ(GetParent(client), frame);
    EXPECT_EQ(GetDlgCtrlID(client), 1);
    const LONG_PTR style = GetWindowLongPtrA(client, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN),
              static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN));
    EXPECT_TRUE(GetWindowLongPtrA(client, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(GetWindowLongPtrA(frame, GWL_STYLE) & WS_CLIPCHILDREN);
    if (k.visible) {
      // The client fills the frame's client area; the desktop answers its size.
      runLoopFor(50);
      RECT inner, outer;
      GetClientRect(frame, &inner);
      GetWindowRect(client, &outer);
      MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&outer), 2);
      EXPECT_EQ(outer.left, 0);
      EXPECT_EQ(outer.top, 0);
      EXPECT_EQ(outer.right, inner.right);
      EXPECT_EQ(outer.bottom, inner.bottom);
      EXPECT_EQ(UDesktop::get().getMdiClientRect(), URect(0, 0, inner.right, inner.bottom));
    }
    UController::get().exitPlatform();
    EXPECT_EQ(UController::get().getMDIClientWindow(), nullptr);
  }
}

struct DocCase {
  const char* name;
  int32 mode;
  bool inClient;
};

TEST_F(ControllerModeTest, DocumentWindowsAreChildrenOfTheClientOnlyInMode0) {
  const DocCase cases[] = {
      {"multiple-document frame", UController::kModeMDI, true},
      {"hidden frame", UController::kModeTopLevel, false},
      {"embedded", UController::kModeEmbedded, false},
  };
  for (const DocCase& k : cases) {
    SCOPED_TRACE(k.name);
    start(k.mode);
    // An empty frame: inside the client, a client area of 450 x 350 whose top-left is at
    // (50, 50) in the client's coordinates (top-level windows are placed by the window
    // manager, which may move them).
    UDocWindow* w = open(URect(), "document");
    HWND h = handleOf(w);
    ASSERT_NE(h, nullptr);
    const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
    EXPECT_EQ((ex & WS_EX_MDICHILD) != 0, k.inClient);
    EXPECT_EQ((ex & WS_EX_APPWINDOW) != 0, !k.inClient);
    EXPECT_EQ(GetAncestor(h, GA_PARENT) == clientWindow(), k.inClient);
    EXPECT_EQ(GetParent(h) == nullptr, !k.inClient);
    if (k.inClient) {
      POINT origin{0, 0};
      ClientToScreen(h, &origin);
      ScreenToClient(clientWindow(), &origin);
      EXPECT_EQ(origin.x, 50);
      EXPECT_EQ(origin.y, 50);
      RECT c;
      GetClientRect(h, &c);
      EXPECT_EQ(c.right, 450);
      EXPECT_EQ(c.bottom, 350);
      EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(clientWindow(), WM_MDIGETACTIVE, 0, 0)), h);
      // The frame is the outer rectangle on the screen; moving it keeps it there.
      const URect before = w->getFrame();
      ASSERT_TRUE(w->moveTo(UPoint(before.left + 30, before.top + 20)));
      runLoopFor(30);
      EXPECT_EQ(w->getFrame(),
                URect(before.left + 30, before.top + 20, before.right + 30, before.bottom + 20));
      POINT moved{0, 0};
      ClientToScreen(h, &moved);
      ScreenToClient(clientWindow(), &moved);
      EXPECT_EQ(moved.x, 80);
      EXPECT_EQ(moved.y, 70);
    }
    for (UWindow* o : windows) o->close();
    windows.clear();
    runLoopFor(30);
    if (k.inClient) {
      EXPECT_FALSE(IsWindow(h));
      EXPECT_EQ(GetWindow(clientWindow(), GW_CHILD), nullptr);
    }
    UController::get().exitPlatform();
  }
}

TEST_F(ControllerModeTest, AClickActivatesTheDocumentWindowBehind) {
  if (!shelltest::hasRealInput()) GTEST_SKIP() << "no real input";
  start(UController::kModeMDI);
  UDocWindow* back = open(URect(20, 20, 320, 220), "back");
  UDocWindow* front = open(URect(200, 150, 500, 350), "front");
  HWND client = clientWindow();
  ASSERT_TRUE(runLoopUntil([&] {
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) == handleOf(front);
  }));
  EXPECT_EQ(UDesktop::get().getFrontDocWindow(), front);
  POINT p{20, 20};
  ClientToScreen(handleOf(back), &p);
  windowtest::click(p.x, p.y);
  EXPECT_TRUE(runLoopUntil([&] {
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) == handleOf(back) &&
           UDesktop::get().getFrontDocWindow() == back;
  }));
  EXPECT_EQ(UController::get().getActiveWindow(), back);
}

TEST_F(ControllerModeTest, TheClientIsPaintedInItsBackgroundColour) {
  start(UController::kModeMDI);
  HWND frame = frameWindow(), client = clientWindow();
  SetForegroundWindow(frame);
  runLoopFor(50);
  RECT r;
  GetClientRect(client, &r);
  POINT p{r.right / 2, r.bottom / 2};
  ClientToScreen(client, &p);
  const uint32 system = rgbOf(GetSysColor(COLOR_APPWORKSPACE));
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::screenPixel(p.x, p.y) == system; }))
      << std::hex << windowtest::screenPixel(p.x, p.y);
  UController& c = UController::get();
  const uint32 colour = system == 0xC03020 ? 0x2080C0 : 0xC03020;
  ASSERT_TRUE(c.setMDIBackground(UColor(static_cast<int32>(colour))));
  EXPECT_TRUE(c.isMDIBackgroundSet());
  EXPECT_TRUE(runLoopUntil([&] { return windowtest::screenPixel(p.x, p.y) == colour; }))
      << std::hex << windowtest::screenPixel(p.x, p.y);
  // Only the one erase used the colour: the shared class keeps its own brush.
  EXPECT_EQ(GetClassLongPtrA(client, GCLP_HBRBACKGROUND),
            static_cast<LONG_PTR>(COLOR_APPWORKSPACE + 1));
  c.resetMDIBackground();
  EXPECT_FALSE(c.isMDIBackgroundSet());
  EXPECT_TRUE(runLoopUntil([&] { return windowtest::screenPixel(p.x, p.y) == system; }))
      << std::hex << windowtest::screenPixel(p.x, p.y);
}

enum class Ending { closeKey, destroyed };

struct EndCase {
  const char* name;
  int32 mode;
  Ending ending;
  bool quits;
};

TEST_F(ControllerModeTest, TheFrameEndsTheProgramUnlessEmbedded) {
  const EndCase cases[] = {
      {"close key of the multiple-document frame", UController::kModeMDI, Ending::closeKey, true},
      {"close key of the embedded frame", UController::kModeEmbedded, Ending::closeKey, false},
      {"multiple-document frame destroyed", UController::kModeMDI, Ending::destroyed, true},
      {"hidden frame destroyed", UController::kModeTopLevel, Ending::destroyed, true},
      {"embedded frame destroyed", UController::kModeEmbedded, Ending::destroyed, false},
  };
  UController& c = UController::get();
  for (const EndCase& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.ending == Ending::closeKey && !shelltest::hasRealInput()) continue;
    start(k.mode);
    HWND frame = frameWindow();
    if (k.ending == Ending::closeKey) {
      // A host shows its frame itself.
      if (!IsWindowVisible(frame)) ShowWindow(frame, SW_SHOWNORMAL);
      SetForegroundWindow(frame);
      SetFocus(frame);
      runLoopFor(50);
      gCloses = 0;
      gFrameProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProc)));
      pressAltF4();
      EXPECT_TRUE(runLoopUntil([] { return gCloses > 0; }));
      SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gFrameProc));
      EXPECT_EQ(c.isQuitRequested(), k.quits);
      // Closing asks; the frame itself stays.
      EXPECT_TRUE(IsWindow(frame));
    } else {
      DestroyWindow(frame);
      EXPECT_EQ(c.getFrameWindow(), nullptr);
      MSG m;
      EXPECT_EQ(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0, k.quits);
      if (k.quits) {
        EXPECT_TRUE(runLoopUntil([&] { return c.isQuitRequested(); }));
      }
      c.pumpMessages();
      EXPECT_EQ(c.isQuitRequested(), k.quits);
    }
    c.exitPlatform();
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    c.clearQuit();
  }
}

TEST_F(ControllerModeTest, EndingThePlatformIsNoRequestToQuit) {
  UController& c = UController::get();
  start(UController::kModeMDI);
  c.exitPlatform();
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_FALSE(c.isQuitRequested());
}

struct PlacementCase {
  const char* name;
  bool stored;
  int32 maximized;
  size_t size;
  bool zoomed;
};

TEST_F(ControllerModeTest, AFrameShownLaterFollowsTheStoredPlacement) {
  const PlacementCase cases[] = {
      {"no record", false, 0, 0, true},
      {"whole record, not maximised", true, 0, 20, false},
      {"whole record, maximised", true, 1, 20, true},
      {"record of 19 bytes", true, 0, 19, true},
      {"record of 21 bytes", true, 0, 21, true},
  };
  UController& c = UController::get();
  for (const PlacementCase& k : cases) {
    SCOPED_TRACE(k.name);
    deleteRecord();
    if (k.stored) writeRecord(record(k.maximized, k.size));
    start(UController::kModeMDI, true);
    HWND frame = frameWindow();
    EXPECT_FALSE(IsWindowVisible(frame));
    c.showFrameWindow();
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(IsZoomed(frame) != 0, k.zoomed);
    if (!k.zoomed) {
      RECT r;
      GetWindowRect(frame, &r);
      EXPECT_EQ(r.left, 40);
      EXPECT_EQ(r.top, 30);
      EXPECT_EQ(r.right - r.left, 640);
      EXPECT_EQ(r.bottom - r.top, 480);
    }
    c.exitPlatform();
  }
}

struct StartCase {
  const char* name;
  int32 mode;
  bool later;
  bool visibleAtStart;
  bool visibleAfterStartup;
};

TEST_F(ControllerModeTest, TheApplicationPassesTheModeAndShowsTheFrameLater) {
  const StartCase cases[] = {
      {"frame at once", UController::kModeMDI, false, true, true},
      {"frame after the start-up", UController::kModeMDI, true, false, true},
      {"hidden frame", UController::kModeTopLevel, true, false, false},
      {"embedded", UController::kModeEmbedded, false, false, false},
  };
  UController& c = UController::get();
  for (const StartCase& k : cases) {
    SCOPED_TRACE(k.name);
    {
      UApplication app(k.mode, "modes", k.later);
      EXPECT_EQ(c.getMode(), k.mode);
      ASSERT_TRUE(c.initPlatform());
      EXPECT_EQ(IsWindowVisible(frameWindow()) != 0, k.visibleAtStart);
      EXPECT_TRUE(app.finishStartup());
      EXPECT_EQ(IsWindowVisible(frameWindow()) != 0, k.visibleAfterStartup);
      c.exitPlatform();
    }
    c.reset();
  }
}
} // namespace

namespace {
// A view that takes the keyboard focus.
class FocusTaker : public UView {
public:
  FocusTaker() : UView(URect(0, 0, 100, 60), "focus") { setWantsFocus(true); }
};

// Records the WM_NCACTIVATE messages (their wParam) that reach the windows it watches.
struct ActivationLog {
  static std::map<HWND, WNDPROC>& procs() {
    static std::map<HWND, WNDPROC> m;
    return m;
  }
  static std::map<HWND, std::vector<WPARAM>>& seen() {
    static std::map<HWND, std::vector<WPARAM>> m;
    return m;
  }
  static LRESULT CALLBACK proc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_NCACTIVATE) seen()[h].push_back(wp);
    return CallWindowProcA(procs()[h], h, message, wp, lp);
  }
  static void watch(HWND h) {
    seen()[h].clear();
    procs()[h] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  }
  static void unwatch(HWND h) {
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procs()[h]));
    procs().erase(h);
  }
  static bool got(HWND h, WPARAM wp) {
    for (WPARAM w : seen()[h])
      if (w == wp) return true;
    return false;
  }
};

} // namespace

// The frame minimised makes the program inactive (the focus view loses the focus); the
// frame restored makes it active again (the focus comes back). A resize that changes
// neither leaves the activation alone.
TEST_F(ControllerModeTest, MinimisingTheFrameDeactivatesTheProgramAndRestoringActivatesIt) {
  start(UController::kModeMDI);
  UController& c = UController::get();
  HWND frame = frameWindow();
  UDocWindow* w = open(URect(20, 20, 320, 220), "focus");
  auto* view = new FocusTaker;
  w->addView(view);
  ASSERT_TRUE(c.setFocusView(view));
  ASSERT_TRUE(c.isAppActive());
  SetWindowPos(frame, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  runLoopFor(30);
  EXPECT_TRUE(c.isAppActive());
  EXPECT_EQ(c.getFocusView(), view);

  ShowWindow(frame, SW_SHOWMINNOACTIVE);
  EXPECT_TRUE(runLoopUntil([&] { return IsIconic(frame) != 0; }));
  EXPECT_FALSE(c.isAppActive());
  EXPECT_EQ(c.getFocusView(), nullptr);

  ShowWindow(frame, SW_RESTORE);
  EXPECT_TRUE(runLoopUntil([&] { return IsIconic(frame) == 0; }));
  EXPECT_TRUE(c.isAppActive());
  EXPECT_EQ(c.getFocusView(), view);
}

struct ActivateAppCase {
  const char* name;
  bool activeBefore;
  WPARAM wp;
  bool minimised;
  bool quitting;
  bool activeAfter;
  // The frame and the front document window are told to draw themselves so.
  bool told;
};

TEST_F(ControllerModeTest, TheProgramsActivationFollowsTheSystem) {
  const ActivateAppCase cases[] = {
      {"another program activated", true, FALSE, false, false, false, true},
      {"this program activated", false, TRUE, false, false, true, true},
      {"activated with the frame minimised", false, TRUE, true, false, false, true},
      {"ignored while the program quits", true, FALSE, false, true, true, false},
  };
  UController& c = UController::get();
  for (const ActivateAppCase& k : cases) {
    SCOPED_TRACE(k.name);
    start(UController::kModeMDI);
    HWND frame = frameWindow();
    UDocWindow* w = open(URect(20, 20, 320, 220), "front");
    auto* view = new FocusTaker;
    w->addView(view);
    ASSERT_TRUE(c.setFocusView(view));
    if (k.minimised) {
      ShowWindow(frame, SW_SHOWMINNOACTIVE);
      ASSERT_TRUE(runLoopUntil([&] { return IsIconic(frame) != 0; }));
    }
    c.setApplicationActive(k.activeBefore);
    if (k.quitting) c.requestQuit();
    ActivationLog::watch(frame);
    ActivationLog::watch(handleOf(w));
    SendMessageA(frame, WM_ACTIVATEAPP, k.wp, 0);
    EXPECT_EQ(c.isAppActive(), k.activeAfter);
    EXPECT_EQ(c.getFocusView() == view, k.activeAfter);
    EXPECT_EQ(ActivationLog::got(frame, k.wp), k.told);
    EXPECT_EQ(ActivationLog::got(handleOf(w), k.wp), k.told);
    ActivationLog::unwatch(handleOf(w));
    ActivationLog::unwatch(frame);
    c.clearQuit();
    c.setApplicationActive(true);
    for (UWindow* o : windows) o->close();
    windows.clear();
    runLoopFor(30);
    c.exitPlatform();
    c.reset();
  }
}

// While a modal dialog runs, the program's activation brings the dialog to the front
// drawn active, draws the windows behind it inactive and keeps them disabled, even one
// that was enabled behind the modal run's back.
TEST_F(ControllerModeTest, AnActivationDuringAModalRunKeepsTheDialogInFront) {
  start(UController::kModeTopLevel);
  UController& c = UController::get();
  HWND frame = frameWindow();
  UDocWindow* behind = open(URect(60, 60, 300, 240), "behind");
  auto* dialog = new UDocWindow(URect(200, 200, 440, 360), 0, "dialog");
  windows.push_back(dialog);
  HWND hBehind = handleOf(behind);
  bool disabledAgain = false, dialogInFront = false, dialogToldActive = false,
       behindToldInactive = false;
  TimerTicks ticker([&](int32 tick) {
    HWND hDialog = handleOf(dialog);
    if (tick == 3) {
      ActivationLog::watch(hDialog);
      ActivationLog::watch(hBehind);
      EnableWindow(hBehind, TRUE);
      SetForegroundWindow(hBehind);
      SendMessageA(frame, WM_ACTIVATEAPP, TRUE, 0);
      disabledAgain = IsWindowEnabled(hBehind) == 0;
      dialogInFront = GetForegroundWindow() == hDialog;
      dialogToldActive = ActivationLog::got(hDialog, TRUE);
    }
    if (tick == 6) {
      // The inactive look was posted: it has arrived by now.
      behindToldInactive = ActivationLog::got(hBehind, FALSE);
      ActivationLog::unwatch(hBehind);
      ActivationLog::unwatch(hDialog);
      c.endModal(dialog);
    }
  });
  UTimer* timer = c.addTimer(&ticker, 0, 20);
  c.runModal(dialog);
  c.removeTimer(timer);
  EXPECT_TRUE(disabledAgain);
  EXPECT_TRUE(dialogInFront);
  EXPECT_TRUE(dialogToldActive);
  EXPECT_TRUE(behindToldInactive);
  EXPECT_TRUE(IsWindowEnabled(hBehind));
}

// Another window taking the activation sends the frame WM_NCACTIVATE with 0: while the
// program is active and no modal run disabled the frame, the frame answers 1 and keeps
// its look, so the active document window inside it is not told to look inactive either
// (the default handling passes the message on through the client window).
struct FrameLookCase {
  const char* name;
  bool active;
  bool modal;
  bool keepsLook;
};

TEST_F(ControllerModeTest, TheFrameStaysDrawnActiveWhileTheProgramIsActive) {
  const FrameLookCase cases[] = {
      {"the program active", true, false, true},
      {"the program inactive", false, false, false},
      {"a modal run disabled the frame", true, true, false},
  };
  UController& c = UController::get();
  start(UController::kModeMDI);
  HWND frame = frameWindow();
  HWND client = clientWindow();
  open(URect(20, 20, 320, 220), "front");
  for (const FrameLookCase& k : cases) {
    SCOPED_TRACE(k.name);
    c.setApplicationActive(k.active);
    LRESULT answer = -1;
    bool clientTold = false, frameDisabled = false;
    auto send = [&] {
      frameDisabled = IsWindowEnabled(frame) == 0;
      ActivationLog::watch(client);
      answer = SendMessageA(frame, WM_NCACTIVATE, FALSE, 0);
      clientTold = ActivationLog::got(client, FALSE);
      ActivationLog::unwatch(client);
    };
    if (k.modal) {
      auto* dialog = new UDocWindow(URect(200, 200, 440, 360), 0, "dialog");
      windows.push_back(dialog);
      TimerTicks ticker([&](int32 tick) {
        if (tick != 3) return;
        EnableWindow(frame, FALSE);
        send();
        c.endModal(dialog);
      });
      UTimer* timer = c.addTimer(&ticker, 0, 20);
      c.runModal(dialog);
      c.removeTimer(timer);
      EnableWindow(frame, TRUE);
      EXPECT_TRUE(frameDisabled);
    } else {
      send();
    }
    if (k.keepsLook) {
      EXPECT_EQ(answer, 1);
    }
    EXPECT_EQ(clientTold, !k.keepsLook);
    c.setApplicationActive(true);
  }
}

// A change of the system colours reaches the frame: its class background becomes the new
// button face colour and the scheme takes the new colours.
TEST_F(ControllerModeTest, TheSchemeFollowsTheSystemColours) {
  start(UController::kModeTopLevel);
  HWND frame = frameWindow();
  const int element = COLOR_BTNFACE;
  const COLORREF original = GetSysColor(COLOR_BTNFACE);
  struct ColourCase {
    const char* name;
    COLORREF colour;
  };
  const ColourCase cases[] = {
      {"a new button face colour", RGB(0x12, 0x34, 0x56)},
      {"the colour set back", original},
  };
  for (const ColourCase& k : cases) {
    SCOPED_TRACE(k.name);
    // The scheme's button face differs from the coming colour before the change.
    UScheme::getCurrent()->setColor(0, UColor(0x654321));
    ASSERT_TRUE(SetSysColors(1, &element, &k.colour));
    EXPECT_TRUE(runLoopUntil([&] {
      return rgbOf(UScheme::getCurrent()->getColor(0).getColorRef()) == rgbOf(k.colour);
    })) << std::hex
        << UScheme::getCurrent()->getColor(0).getRGB();
    LOGBRUSH brush{};
    HGDIOBJ background = reinterpret_cast<HGDIOBJ>(GetClassLongPtrA(frame, GCLP_HBRBACKGROUND));
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(GetObjectA(background, sizeof brush, &brush), static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(rgbOf(brush.lbColor), rgbOf(k.colour));
  }
}

namespace {
// Holds Ctrl down in the thread's key state for as long as it lives.
class HeldControl {
public:
  HeldControl() {
    GetKeyboardState(saved_);
    BYTE held[256];
    std::memcpy(held, saved_, sizeof held);
    held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    SetKeyboardState(held);
  }
  ~HeldControl() { SetKeyboardState(saved_); }

private:
  BYTE saved_[256] = {};
};
} // namespace

// In the multiple-document mode the client window's own keys come before the translation:
// Ctrl+F6 on a document window activates the other one.
TEST_F(ControllerModeTest, ControlF6MovesToTheNextDocumentWindow) {
  start(UController::kModeMDI);
  UDocWindow* back = open(URect(20, 20, 320, 220), "back");
  UDocWindow* front = open(URect(200, 150, 500, 350), "front");
  HWND client = clientWindow();
  const auto active = [client] {
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
  };
  ASSERT_TRUE(runLoopUntil([&] { return active() == handleOf(front); }));
  {
    HeldControl control;
    PostMessageA(handleOf(front), WM_KEYDOWN, VK_F6, 0x00400001);
    EXPECT_TRUE(runLoopUntil([&] { return active() == handleOf(back); }, 1000));
  }
  EXPECT_TRUE(IsWindow(handleOf(front)));
}

// The client window owns what the shell shows for the file system (the recycle bin's
// operation), from the platform's start to its end.
TEST_F(ControllerModeTest, TheShellOwnerIsTheClientWindow) {
  EXPECT_EQ(FNFileSystem::getShellOwner(), nullptr);
  start(UController::kModeMDI);
  EXPECT_EQ(FNFileSystem::getShellOwner(), clientWindow());
  UController::get().exitPlatform();
  EXPECT_EQ(FNFileSystem::getShellOwner(), nullptr);
}
