// The shared window procedure's rules, driven with the messages themselves: the opacity
// items of the system menu, the wheel's notch arithmetic, and a maximise request on a
// window without a maximise box; the desktop's whole-display device; the panels' side bars,
// active frame, tooltip control, focus on closing, origin and size.
#include "FMessage.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UPanel.h"
#include "UScheme.h"
#include "UTextButton.h"
#include "UPhysicalDrawDevice.h"
#include "UWindowDisabler.h"
#include "UWindowProc_win.h"
#include "UWindowShape.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>
#include <commctrl.h>

namespace {
class WindowProcTest : public ::testing::Test {
protected:
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(100, 100, 300, 250), UWindow::kResizable, "procedure");
    hwnd = static_cast<HWND>(window->getNativeHandle());
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    UController::get().clearFocus();
    window->close();
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
  UWindow* window = nullptr;
  HWND hwnd = nullptr;
};

// The controller's bring-to-front: a document window behind becomes the active front
// document window, the one that was in front drawn inactive; a panel's plane is left alone.
TEST_F(WindowProcTest, TheControllerBringsADocumentWindowToTheFrontActive) {
  auto* other = new UDocWindow(URect(150, 150, 350, 300), 0, "other");
  window->show();
  other->show();
  UDesktop& desktop = UDesktop::get();
  desktop.bringToFront(other);
  other->setActiveState(true);
  ASSERT_EQ(desktop.getFrontDocumentWindow(), other);
  EXPECT_TRUE(UController::get().bringWindowToFront(window));
  EXPECT_EQ(desktop.getFrontDocumentWindow(), window);
  EXPECT_NE(window->getFlags() & UView::kActiveLook, 0u);
  EXPECT_EQ(other->getFlags() & UView::kActiveLook, 0u);
  EXPECT_FALSE(UController::get().bringWindowToFront(nullptr));
  other->close();
}

TEST_F(WindowProcTest, OpacityItemsSetTenthsFromOneDownToATenth) {
  struct Case {
    WPARAM item;
    float opacity;
  };
  for (const Case& c : {Case{100, 1.0f}, Case{104, 0.6f}, Case{109, 0.1f}}) {
    EXPECT_EQ(UWindowProc(hwnd, WM_SYSCOMMAND, c.item, 0), 0) << c.item;
    EXPECT_FLOAT_EQ(window->getOpacity(), c.opacity) << c.item;
  }
  // Below 1 the window is layered; 1 takes the layered style away again.
  UWindowProc(hwnd, WM_SYSCOMMAND, 109, 0);
  EXPECT_NE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  UWindowProc(hwnd, WM_SYSCOMMAND, 100, 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

// A window with the opacity style has the "Opacity" submenu in its system menu: the items
// 100 .. 109 from "100 %" down to "10 %".
TEST_F(WindowProcTest, TheOpacityStyleAddsTheOpacitySubmenuToTheSystemMenu) {
  auto* translucent = new UDocWindow(URect(100, 100, 300, 200),
                                     UWindow::kCaptionClip | UWindow::kOpacityMenu, "opacity");
  HMENU system = GetSystemMenu(static_cast<HWND>(translucent->getNativeHandle()), FALSE);
  ASSERT_NE(system, nullptr);
  const int last = GetMenuItemCount(system) - 1;
  char title[32] = {};
  GetMenuStringA(system, static_cast<UINT>(last), title, sizeof title, MF_BYPOSITION);
  EXPECT_STREQ(title, "Opacity");
  HMENU opacity = GetSubMenu(system, last);
  ASSERT_NE(opacity, nullptr);
  ASSERT_EQ(GetMenuItemCount(opacity), 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetMenuItemID(opacity, i), static_cast<UINT>(100 + i));
    char text[20] = {};
    GetMenuStringA(opacity, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), std::to_string(100 - 10 * i) + " %");
  }
  // Without the style the system menu has no such submenu.
  HMENU plain = GetSystemMenu(hwnd, FALSE);
  const int plainLast = GetMenuItemCount(plain) - 1;
  EXPECT_EQ(GetSubMenu(plain, plainLast), nullptr);
  translucent->close();
}

TEST_F(WindowProcTest, TheWheelCountsWholeNotchesTowardsZero) {
  struct Capture : UView {
    Capture() : UView(URect(0, 0, 50, 50), "capture") {}
    int32 handleMessage(FMessage& m) override {
      if (!m.isMessage("Wheel")) return 0;
      distance = static_cast<int32>(m.getInt("Distance"));
      return 1;
    }
    int32 distance = 99;
  };
  auto* capture = new Capture;
  window->addView(capture);
  UController::get().setCaptureView(capture);
  struct Case {
    int delta;
    int32 distance;
  };
  for (const Case& c : {Case{-119, 0}, Case{-240, -2}, Case{120, 1}, Case{359, 2}}) {
    const WPARAM wp = MAKEWPARAM(0, static_cast<WORD>(static_cast<int16>(c.delta)));
    EXPECT_TRUE(DispatchMouseWheel(hwnd, wp, MAKELPARAM(150, 150))) << c.delta;
    EXPECT_EQ(capture->distance, c.distance) << c.delta;
  }
  UController::get().setCaptureView(nullptr);
}

// The media keys' application commands reach the focus view as the keys Play (59), Stop,
// Prev, Next, VolUp and VolDown (64), with Shift and Ctrl from the key state; any other
// command is left to the system.
TEST_F(WindowProcTest, MediaKeysArriveAsTheirKeyCodes) {
  auto* keys = new KeyProbe(URect(0, 0, 50, 50));
  window->addView(keys);
  ASSERT_TRUE(UController::get().setFocusView(keys));
  struct Case {
    int command;
    WORD state;
    int32 code, modifiers;
  };
  const Case cases[] = {
      {APPCOMMAND_MEDIA_PLAY_PAUSE, 0, 59, 0},
      {APPCOMMAND_MEDIA_STOP, MK_SHIFT, 60, IViewServices::kShift},
      {APPCOMMAND_MEDIA_PREVIOUSTRACK, MK_CONTROL, 61, IViewServices::kCtrl},
      {APPCOMMAND_MEDIA_NEXTTRACK, MK_CONTROL | MK_SHIFT, 62,
       IViewServices::kCtrl | IViewServices::kShift},
      {APPCOMMAND_VOLUME_UP, MK_LBUTTON, 63, 0},
      {APPCOMMAND_VOLUME_DOWN, 0, 64, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    keys->keys.clear();
    const LPARAM lp = MAKELPARAM(k.state, k.command | FAPPCOMMAND_KEY);
    EXPECT_EQ(UWindowProc(hwnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hwnd), lp), 1);
    ASSERT_EQ(keys->keys.size(), 1u);
    EXPECT_EQ(keys->keys[0] & 0xFF, 0);
    EXPECT_EQ(UView::keyCode(keys->keys[0]), k.code);
    EXPECT_EQ(keys->keys[0] >> 16, k.modifiers);
  }
  keys->keys.clear(); // 1: the browser's Back
  EXPECT_EQ(UWindowProc(hwnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hwnd),
                        MAKELPARAM(0, 1 | FAPPCOMMAND_KEY)),
            -1);
  EXPECT_TRUE(keys->keys.empty());
}

TEST_F(WindowProcTest, MaximisingWithoutAMaximiseBoxIsTurnedBack) {
  window->show();
  const LPARAM size = MAKELPARAM(window->getWidth(), window->getHeight());
  EXPECT_EQ(UWindowProc(hwnd, WM_SIZE, SIZE_MAXIMIZED, size), 0);
  EXPECT_FALSE(window->isMaximized());
}

TEST_F(WindowProcTest, ASideBarPanelDrawsItsBarsBesideTheClientArea) {
  const int caption = GetSystemMetrics(SM_CYCAPTION), frame = GetSystemMetrics(SM_CXFRAME);
  const int frameHeight = GetSystemMetrics(SM_CYFRAME), border = GetSystemMetrics(SM_CXBORDER);
  const int bar = caption / 2 + frameHeight + GetSystemMetrics(SM_CYBORDER);
  auto* plain = new UPanel(URect(60, 60, 200, 140), UWindow::kCaption, "plain");
  EXPECT_EQ(plain->getSideBorderWidth(), 20);
  auto* panel = new UPanel(URect(120, 120, 320, 240), UPanel::kSideBar | UWindow::kCaption, "bars");
  HWND h = static_cast<HWND>(panel->getNativeHandle());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(panel->getSideBorderWidth(), bar);
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_CAPTION, 0) << "no caption of the system's";
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, (w.right - w.left) - 2 * bar);
  EXPECT_EQ(c.bottom, (w.bottom - w.top) + 4 * border - 2 * frame);
  panel->show();
  windowtest::runLoopFor(200);
  const int32 barColour = panel->getScheme()->getBrush(38).getColor().getRGB() & 0xFFFFFF;
  const int32 middle = (w.top + w.bottom) / 2;
  EXPECT_TRUE(windowtest::runLoopUntil([&] {
    return windowtest::screenPixel(w.left + bar / 2 + 1, middle) == static_cast<uint32>(barColour);
  }));
  EXPECT_EQ(windowtest::screenPixel(w.right - bar / 2 - 1, middle), static_cast<uint32>(barColour));
  panel->close();
  plain->close();
}

// A panel's frame never looks inactive: an activation brings it to the front of the panels,
// a deactivation leaves its caption as it was.
TEST_F(WindowProcTest, APanelKeepsItsActiveFrameAndComesToTheFrontWhenActivated) {
  auto* first = new UPanel(URect(80, 80, 280, 180), UWindow::kCaption, "first");
  auto* second = new UPanel(URect(320, 80, 520, 180), UWindow::kCaption, "second");
  first->show();
  second->show();
  windowtest::runLoopFor(150);
  UDesktop& desktop = UDesktop::get();
  ASSERT_TRUE(desktop.containsWindow(first));
  ASSERT_TRUE(desktop.containsWindow(second));
  HWND h1 = static_cast<HWND>(first->getNativeHandle());
  // Brought forward by its own activation, whichever panel was in front.
  desktop.bringToFront(second);
  ASSERT_EQ(desktop.getFrontWindowOfPlane2(), second);
  EXPECT_NE(SendMessageA(h1, WM_NCACTIVATE, TRUE, 0), 0);
  EXPECT_EQ(desktop.getFrontWindowOfPlane2(), first);
  // The caption's colour after an activation and after a deactivation is the same.
  RECT w;
  GetWindowRect(h1, &w);
  const int32 x = w.right - 8, y = w.top + GetSystemMetrics(SM_CYFRAME) + 3;
  windowtest::runLoopFor(100);
  const uint32 active = windowtest::screenPixel(x, y);
  EXPECT_NE(SendMessageA(h1, WM_NCACTIVATE, FALSE, 0), 0) << "the deactivation goes on";
  windowtest::runLoopFor(100);
  EXPECT_EQ(windowtest::screenPixel(x, y), active);
  EXPECT_EQ(desktop.getFrontWindowOfPlane2(), first) << "a deactivation moves nothing";
  second->close();
  first->close();
}

// Each panel has a tooltip control of its own, owned by it, that shows without prefix
// processing also while the panel is inactive.
TEST_F(WindowProcTest, APanelOwnsItsTooltipControl) {
  auto* panel = new UPanel(URect(80, 80, 280, 180), UWindow::kCaption, "tips");
  HWND h = static_cast<HWND>(panel->getNativeHandle());
  HWND tip = static_cast<HWND>(panel->getToolTipHandle());
  ASSERT_NE(tip, nullptr);
  char name[64] = {};
  GetClassNameA(tip, name, sizeof name);
  EXPECT_STREQ(name, "tooltips_class32");
  EXPECT_EQ(GetWindow(tip, GW_OWNER), h);
  const LONG style = GetWindowLongA(tip, GWL_STYLE);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_EQ(style & (TTS_NOPREFIX | TTS_ALWAYSTIP), TTS_NOPREFIX | TTS_ALWAYSTIP);
  panel->close();
  windowtest::runLoopFor(30);
  EXPECT_FALSE(IsWindow(tip)) << "gone with the panel";
}

// A panel that held the keyboard focus hands it to the frame window when it goes (nothing
// else is active to take it).
TEST_F(WindowProcTest, AClosedPanelLeavesTheFocusWithTheFrameWindow) {
  HWND frame = static_cast<HWND>(UController::get().getFrameWindow());
  ASSERT_NE(frame, nullptr);
  auto* panel = new UPanel(URect(80, 80, 280, 180), UWindow::kCaption, "focus");
  HWND h = static_cast<HWND>(panel->getNativeHandle());
  panel->show();
  windowtest::runLoopFor(100);
  SetFocus(h);
  ASSERT_EQ(GetFocus(), h);
  panel->close();
  windowtest::runLoopFor(50);
  EXPECT_FALSE(IsWindow(h));
  // The frame window takes it (and may hand it on to its multiple-document client).
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == frame || (focus && IsChild(frame, focus))) << focus;
}

// The screen origin is the corner of the whole native window, caption and side bars
// included, wherever the window system moved it; the base setSize gives a side-bar panel
// the client area asked for.
TEST_F(WindowProcTest, APanelsScreenOriginIsItsWindowsCornerAndSetSizeSizesItsClientArea) {
  for (uint32 style : {UWindow::kCaption, UPanel::kSideBar | UWindow::kCaption}) {
    SCOPED_TRACE(style);
    auto* panel = new UPanel(URect(120, 120, 320, 240), style, "origin");
    HWND h = static_cast<HWND>(panel->getNativeHandle());
    panel->show();
    SetWindowPos(h, nullptr, 150, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    windowtest::runLoopFor(50);
    RECT w;
    GetWindowRect(h, &w);
    EXPECT_EQ(panel->getScreenOrigin(), UPoint(150, 170));
    EXPECT_EQ(panel->getScreenOrigin(), UPoint(w.left, w.top));
    EXPECT_NE(panel->getClientOrigin(), panel->getScreenOrigin());
    ASSERT_TRUE(panel->setSize(UPoint(300, 150)));
    RECT c;
    GetClientRect(h, &c);
    EXPECT_EQ(c.right, 300);
    EXPECT_EQ(c.bottom, 150);
    EXPECT_EQ(panel->getSize(), UPoint(300, 150));
    GetWindowRect(h, &w);
    EXPECT_EQ(panel->getScreenOrigin(), UPoint(150, 170)) << "the size changes, not the place";
    panel->close();
    windowtest::runLoopFor(30);
  }
}

// A panel is never maximised, not even through the maximise command of its system menu.
TEST_F(WindowProcTest, APanelRefusesTheMaximiseCommand) {
  auto* panel = new UPanel(URect(80, 80, 280, 200),
                           UWindow::kCaptionMenu | UWindow::kMayMaximize | UWindow::kResizable,
                           "no maximise");
  HWND h = static_cast<HWND>(panel->getNativeHandle());
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & WS_MAXIMIZEBOX, 0);
  panel->show();
  windowtest::runLoopFor(100);
  RECT before, after;
  GetWindowRect(h, &before);
  EXPECT_EQ(SendMessageA(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0), -1);
  windowtest::runLoopFor(100);
  GetWindowRect(h, &after);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_FALSE(panel->isMaximized());
  EXPECT_TRUE(EqualRect(&before, &after));
  panel->close();
}

// Beside a running modal dialog (plane 1): a click on another window is eaten before it
// activates it, that window's activation goes to the modal window, and a release over it
// is not its own; the modal window itself takes all three. Before, the procedure let all of
// them through.
TEST_F(WindowProcTest, BesideAModalWindowClicksActivationAndReleasesGoToTheModalOne) {
  EventLog log;
  auto* probe = new ProbeView(URect(0, 0, 200, 150), "probe", &log);
  probe->takesClicks = true;
  window->addView(probe);
  window->show();
  auto* modal = new UDocWindow(URect(400, 100, 600, 250), UWindow::kCaptionClip, "modal");
  HWND modalHandle = static_cast<HWND>(modal->getNativeHandle());
  modal->show();
  windowtest::runLoopFor(100);
  UController& c = UController::get();
  struct Case {
    const char* name;
    bool modalRuns;
  };
  for (const Case& k : {Case{"no modal window", false}, Case{"a modal window runs", true}}) {
    SCOPED_TRACE(k.name);
    if (k.modalRuns) UDesktop::get().addWindow(modal, UDesktop::kModalPlane);
    const LRESULT answer = UWindowProc(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(hwnd),
                                       MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(answer, k.modalRuns ? MA_NOACTIVATEANDEAT : -1);
    EXPECT_EQ(UWindowProc(modalHandle, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(modalHandle),
                          MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              -1);
    log.clear();
    c.setLastMouseButtons(UController::kLeftButton);
    UWindowProc(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    const bool released =
        std::find(log.begin(), log.end(), std::string("probe:up@20,20")) != log.end();
    EXPECT_EQ(released, !k.modalRuns) << ::testing::PrintToString(log);
    c.onWindowActivated(modal, true);
    UWindowProc(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    windowtest::runLoopFor(50);
    EXPECT_EQ(c.getActiveWindow(), k.modalRuns ? static_cast<UWindow*>(modal) : window);
    if (k.modalRuns) {
      EXPECT_EQ(GetActiveWindow(), modalHandle);
    }
  }
  UDesktop::get().removeWindow(modal);
  modal->close();
}

// A tool window maximises to the work area, also when minimised; the size limits bound the
// tracking size, cut to the desktop when they are more than twice as large.
TEST_F(WindowProcTest, AToolWindowMaximisesToTheWorkArea) {
  auto* tool = new UDocWindow(URect(100, 100, 300, 200), UWindow::kToolWindow, "tool");
  HWND h = static_cast<HWND>(tool->getNativeHandle());
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  MINMAXINFO info{};
  EXPECT_EQ(UWindowProc(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.ptMaxSize.x, work.right);
  EXPECT_EQ(info.ptMaxSize.y, work.bottom);
  URect desk;
  UDesktop::getDesktopRect(desk);
  EXPECT_EQ(info.ptMaxTrackSize.x, desk.getWidth()) << "10000 is more than twice the desktop";
  tool->close();
}

// A maximised window answers the position and size of its normal placement, which the
// window's stored state then keeps; before, it answered its maximised size.
TEST_F(WindowProcTest, AMaximisedWindowAnswersItsNormalPlacement) {
  auto* big = new UDocWindow(URect(120, 110, 320, 260),
                             UWindow::kResizable | UWindow::kCaptionClip | UWindow::kMayMaximize,
                             "maximised");
  big->show();
  windowtest::runLoopFor(100);
  const UPoint position = big->getPosition(), size = big->getSize();
  ASSERT_TRUE(big->setMaximized(true));
  windowtest::runLoopFor(100);
  ASSERT_TRUE(big->isMaximized());
  EXPECT_GT(big->getWidth(), size.h);
  EXPECT_EQ(big->getPosition(), position);
  EXPECT_EQ(big->getSize(), size);
  big->close();
}

// A framework control's colour is its window's background: the control's device context
// takes it, and a brush of it is answered.
TEST_F(WindowProcTest, AControlsColourIsItsWindowsBackground) {
  window->setBackgroundBrush(UBrush(UColor(0x336699)));
  auto* button = new UTextButton(URect(20, 30, 120, 56), 0, nullptr, "Caption");
  window->addView(button);
  window->show();
  windowtest::runLoopFor(50);
  HWND control = static_cast<HWND>(button->getNativeControl());
  ASSERT_NE(control, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  for (UINT message : {static_cast<UINT>(WM_CTLCOLORSTATIC), static_cast<UINT>(WM_CTLCOLORBTN)}) {
    const LRESULT brush =
        UWindowProc(hwnd, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    ASSERT_NE(brush, -1);
    LOGBRUSH logical{};
    GetObjectA(reinterpret_cast<HBRUSH>(brush), sizeof logical, &logical);
    EXPECT_EQ(logical.lbColor, RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(GetBkColor(dc), RGB(0x33, 0x66, 0x99));
  }
  // Any other child: the default handling.
  EXPECT_EQ(UWindowProc(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(hwnd)),
            -1);
  DeleteDC(dc);
}

// Disabling for a view inside a window disables that window's top-level native window, and
// enabling gives it its input back.
TEST_F(WindowProcTest, TheDisablerDisablesTheTopLevelNativeWindowOfAView) {
  auto* button = new UTextButton(URect(20, 30, 120, 56), 0, nullptr, "Caption");
  window->addView(button);
  window->show();
  windowtest::runLoopFor(30);
  ASSERT_TRUE(IsWindowEnabled(hwnd));
  {
    UWindowDisabler disabler;
    disabler.disable(button);
    EXPECT_EQ(disabler.getWindow(), window);
    EXPECT_EQ(disabler.getDisabledNative(), hwnd);
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    disabler.enable();
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_EQ(disabler.getDisabledNative(), nullptr);
    EXPECT_EQ(disabler.getWindow(), nullptr);
    disabler.disable(button);
    EXPECT_FALSE(IsWindowEnabled(hwnd));
  }
  // The destructor enabled it again.
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  EXPECT_EQ(UWindowDisabler::getActiveCount(), 0);
}

// The desktop's device is a context on the whole display: as large as the screen, and what
// is drawn on it is on the screen.
// The native styles of a document window follow its style flags, and an empty frame
// becomes a client area of 450 x 350 at (50, 50) inside a larger outer rectangle.
TEST_F(WindowProcTest, ADocumentWindowsNativeStylesFollowItsStyleFlags) {
  struct Case {
    uint32 flags;
    DWORD style, without;
    DWORD ex, exWithout;
  };
  const DWORD kFrameBits =
      WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
  const Case cases[] = {
      {UWindow::kToolWindow, WS_POPUP, kFrameBits, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW},
      {UWindow::kToolWindow | UWindow::kCaptionMenu, WS_POPUP | WS_SYSMENU,
       WS_CAPTION | WS_THICKFRAME, WS_EX_APPWINDOW, WS_EX_TOOLWINDOW},
      {UWindow::kCaptionMenu, WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
       WS_POPUP | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX,
       WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW},
      {UWindow::kCaptionClip, WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, WS_THICKFRAME, 0, 0},
      {UWindow::kCaption | UWindow::kResizable | UWindow::kMayMaximize | UWindow::kMayMinimize,
       WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, WS_SYSMENU,
       WS_EX_APPWINDOW, 0},
      {UWindow::kToolWindow | UWindow::kMayMaximize, WS_POPUP | WS_MAXIMIZEBOX, WS_CAPTION, 0, 0},
  };
  for (const Case& c : cases) {
    auto* w = new UDocWindow(URect(), c.flags, "styles");
    HWND h = static_cast<HWND>(w->getNativeHandle());
    ASSERT_NE(h, nullptr) << std::hex << c.flags;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE));
    const DWORD ex = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE));
    EXPECT_EQ(style & c.style, c.style) << std::hex << c.flags << " style " << style;
    EXPECT_EQ(style & c.without, 0u) << std::hex << c.flags << " style " << style;
    EXPECT_EQ(ex & c.ex, c.ex) << std::hex << c.flags << " ex " << ex;
    EXPECT_EQ(ex & c.exWithout, 0u) << std::hex << c.flags << " ex " << ex;
    // The empty frame: the client area of 450 x 350 at (50, 50); the outer rectangle is
    // larger when the style has borders.
    RECT client, outer;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right - client.left, 450) << std::hex << c.flags;
    EXPECT_EQ(client.bottom - client.top, 350) << std::hex << c.flags;
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    EXPECT_EQ(origin.x, 50) << std::hex << c.flags;
    EXPECT_EQ(origin.y, 50) << std::hex << c.flags;
    GetWindowRect(h, &outer);
    if (style & WS_CAPTION) {
      EXPECT_LT(outer.top, origin.y) << std::hex << c.flags;
    }
    w->close();
  }
}

// The frame changes the window system reports to the window under test (a hook on the
// thread's window procedure calls).
HWND gWatched = nullptr;
int32 gFrameChanges = 0;
LRESULT CALLBACK countFrameChanges(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->hwnd == gWatched &&
      (call->message == WM_NCCALCSIZE || call->message == WM_WINDOWPOSCHANGED))
    ++gFrameChanges;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Taking the shape away from a window that has none leaves the window alone: its outline is
// not given again, so no frame change reaches it. Taking away a shape that was set does
// give the rectangular outline back.
TEST_F(WindowProcTest, NoShapeForAWindowWithoutOneGivesNoOutlineAgain) {
  window->show();
  windowtest::runLoopFor(50);
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, countFrameChanges, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  gWatched = hwnd;
  gFrameChanges = 0;
  window->setShape(nullptr);
  EXPECT_EQ(gFrameChanges, 0);
  auto* shape = new UWindowShape(URect(0, 0, 100, 80));
  window->setShape(shape);
  shape->release();
  gFrameChanges = 0;
  window->setShape(nullptr);
  EXPECT_GT(gFrameChanges, 0);
  UnhookWindowsHookEx(hook);
  gWatched = nullptr;
}

TEST(DesktopScreenTest, TheDesktopDrawsOnADisplayContextAsLargeAsTheScreen) {
  UDrawDevice* device = UDesktop::get().getDrawDevice();
  ASSERT_NE(device, nullptr);
  auto* screen = static_cast<UPhysicalDrawDevice*>(device);
  HDC dc = static_cast<HDC>(screen->getContext());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), GetSystemMetrics(SM_CYSCREEN));
  screen->setBrush(UBrush(UColor(0x00FF00)));
  EXPECT_TRUE(screen->fillRect(URect(3, 4, 13, 14)));
  EXPECT_EQ(GetPixel(dc, 8, 9), RGB(0, 255, 0));
  device->dropReference();
}
// The size box of a resizable document window with a size grip: a "SCROLLBAR" child with the
// size-grip styles, a system scroll-bar width square in the bottom-right corner of the client
// area; it follows the window's new sizes and hides while the window is maximised.
TEST(WindowSizeGripTest, TheSizeBoxSitsInTheCornerAndFollowsTheWindow) {
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  const int s = GetSystemMetrics(SM_CXHSCROLL);
  struct Case {
    const char* name;
    uint32 style;
    bool box;
  };
  const Case cases[] = {
      {"resizable with a grip", UWindow::kResizable | UWindow::kSizeGrip | UWindow::kMayMaximize,
       true},
      {"grip without the resizable frame", UWindow::kSizeGrip, false},
      {"resizable without a grip", UWindow::kResizable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = new UDocWindow(URect(100, 100, 340, 280), c.style, "grip");
    HWND h = static_cast<HWND>(window->getNativeHandle());
    ASSERT_NE(h, nullptr);
    HWND grip = FindWindowExA(h, nullptr, "SCROLLBAR", nullptr);
    EXPECT_EQ(grip != nullptr, c.box);
    EXPECT_EQ(window->getSizeGripHandle(), grip);
    if (grip) {
      const LONG style = GetWindowLongA(grip, GWL_STYLE);
      EXPECT_EQ(style & (SBS_SIZEGRIP | SBS_SIZEBOX), SBS_SIZEGRIP | SBS_SIZEBOX);
      const auto placedAt = [&](int32 width, int32 height) {
        RECT r;
        GetWindowRect(grip, &r);
        MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, width - s);
        EXPECT_EQ(r.top, height - s);
        EXPECT_EQ(r.right, width);
        EXPECT_EQ(r.bottom, height);
      };
      placedAt(window->getWidth(), window->getHeight());
      window->show();
      ASSERT_TRUE(window->setSize(UPoint(300, 200)));
      placedAt(window->getWidth(), window->getHeight());
      EXPECT_EQ(window->getWidth(), 300);
      EXPECT_TRUE(IsWindowVisible(grip));
      // The window system's own size reports (the test display has no window manager
      // that maximises).
      const LPARAM size = MAKELPARAM(window->getWidth(), window->getHeight());
      UWindowProc(h, WM_SIZE, SIZE_MAXIMIZED, size);
      ASSERT_TRUE(window->isMaximized());
      EXPECT_FALSE(IsWindowVisible(grip));
      UWindowProc(h, WM_SIZE, SIZE_RESTORED, size);
      EXPECT_TRUE(IsWindowVisible(grip));
      placedAt(window->getWidth(), window->getHeight());
    }
    window->close();
    windowtest::runLoopFor(30);
  }
  UController::get().reset();
}

// The font enumeration's answer (a system callback: the system's calling convention).
int CALLBACK isMarlett(const LOGFONTA* f, const TEXTMETRICA*, DWORD, LPARAM out) {
  *reinterpret_cast<bool*>(out) = lstrcmpiA(f->lfFaceName, "Marlett") == 0;
  return 0;
}

// The system draws the caption buttons (and size grips and check marks) with glyphs of its
// Marlett font: the font is there, and the close box is its cross, the same from left and
// right (before, the set-up installed Wine without its fonts: Marlett was missing and the
// close box showed the letter "r").
TEST(SystemGlyphsTest, TheGlyphFontIsThereAndTheCloseBoxIsACross) {
  HDC screen = GetDC(nullptr);
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpyA(wanted.lfFaceName, "Marlett");
  bool found = false;
  EnumFontFamiliesExA(screen, &wanted, isMarlett, reinterpret_cast<LPARAM>(&found), 0);
  EXPECT_TRUE(found) << "no Marlett font";

  constexpr int kSide = 32;
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSide;
  info.bmiHeader.biHeight = -kSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r{0, 0, kSide, kSide};
  ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE));
  GdiFlush();
  const uint32* pixels = static_cast<const uint32*>(bits);
  auto at = [&](int x, int y) { return pixels[y * kSide + x] & 0xFFFFFF; };
  // The glyph is what differs from the button's face in its middle column's top row.
  const uint32 face = at(kSide / 2, 2);
  int32 ink = 0, unmirrored = 0;
  for (int y = 4; y < kSide - 4; ++y)
    for (int x = 4; x < kSide - 4; ++x) {
      const bool set = at(x, y) != face;
      ink += set ? 1 : 0;
      if (set != (at(kSide - 1 - x, y) != face)) ++unmirrored;
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  EXPECT_GT(ink, 10) << "no glyph on the close box";
  EXPECT_LE(unmirrored, ink / 5) << "the close box's glyph is not the cross";
}
} // namespace

namespace {
// The controller moves the system's cursor (SetCursorPos): the system reads it there, and
// it is the controller's last mouse position from then on.
TEST_F(WindowProcTest, TheControllerMovesTheSystemCursor) {
  for (const UPoint& p : {UPoint(123, 145), UPoint(301, 77)}) {
    ASSERT_TRUE(UController::get().setCursorPosition(p));
    UPoint last;
    UController::get().getLastMousePosition(last);
    EXPECT_EQ(last, p);
    POINT system = {};
    ASSERT_TRUE(GetCursorPos(&system));
    EXPECT_EQ(system.x, p.h);
    EXPECT_EQ(system.y, p.v);
  }
}
} // namespace
