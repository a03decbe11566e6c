// Windows child windows on the test display: a hosted view inside a host's native window.
// A real click reaches the child's views in their coordinates; setBounds resizes the child
// and the frames around it up to the first one that is only a dialog frame larger, stops
// at a parent that is far larger, and does nothing for the size it has.
#include "DialogDriver.h"
#include "UChildWindow.h"
#include "UController.h"
#include "UDesktop.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

namespace {
class PressView : public UView {
public:
  explicit PressView(const URect& frame) : UView(frame, "press") {}
  bool onMouseDown(const UPoint& p) override {
    presses.push_back(p);
    return true;
  }
  std::vector<UPoint> presses;
};

const char* hostClass() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszClassName = "ChildWindowTestHost";
    RegisterClassA(&c);
    registered = true;
  }
  return "ChildWindowTestHost";
}

// A window whose client area is width x height.
HWND makeWindow(DWORD style, HWND parent, int32 x, int32 y, int32 width, int32 height) {
  RECT r{x, y, x + width, y + height};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  if (parent) r = RECT{x, y, x + width, y + height};
  return CreateWindowExA(0, hostClass(), "Host", style | WS_VISIBLE, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

UPoint windowSize(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return UPoint(r.right - r.left, r.bottom - r.top);
}

UPoint clientSize(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return UPoint(r.right, r.bottom);
}

class WinChildWindowTest : public controltest::DialogTest {};

TEST_F(WinChildWindowTest, ClickReachesTheChildsViews) {
  HWND host = makeWindow(WS_OVERLAPPEDWINDOW, nullptr, 200, 150, 400, 300);
  ASSERT_NE(host, nullptr);
  auto* child = new UChildWindow(host, URect(100, 50, 300, 200), 0, "Child");
  ASSERT_NE(child->getNativeHandle(), nullptr);
  EXPECT_EQ(child->getParentWindow(), host);
  EXPECT_TRUE(GetWindowLongPtrA(host, GWL_STYLE) & WS_CLIPCHILDREN);
  EXPECT_TRUE(UDesktop::get().containsWindow(child));
  auto* view = new PressView(URect(0, 0, 200, 150));
  child->addView(view);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (child->getStateFlags() & UWindow::kPainted) != 0; }));
  POINT p{110, 60};
  ClientToScreen(host, &p);
  windowtest::click(p.x, p.y);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return !view->presses.empty(); }));
  EXPECT_EQ(view->presses.front(), UPoint(10, 10));
  child->dropReference();
  DestroyWindow(host);
}

// The native child: its class, a visible child at the frame's place in the host, and its
// procedure asks the dialog manager for every key.
TEST_F(WinChildWindowTest, TheNativeChildWantsAllKeys) {
  HWND host = makeWindow(WS_OVERLAPPEDWINDOW, nullptr, 200, 150, 400, 300);
  ASSERT_NE(host, nullptr);
  auto* child = new UChildWindow(host, URect(30, 40, 230, 140), 0, "Child");
  HWND h = static_cast<HWND>(child->getNativeHandle());
  ASSERT_NE(h, nullptr);
  char name[64] = {};
  GetClassNameA(h, name, sizeof name);
  EXPECT_STREQ(name, "MarnovaskChildWindowClass");
  const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(GetParent(h), host);
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(UPoint(r.left, r.top), UPoint(30, 40));
  EXPECT_EQ(UPoint(r.right - r.left, r.bottom - r.top), UPoint(200, 100));
  EXPECT_EQ(SendMessageA(h, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
  child->dropReference();
  DestroyWindow(host);
}

TEST_F(WinChildWindowTest, SetBoundsResizesTheFramesAround) {
  const int32 dialogFrame = GetSystemMetrics(SM_CXDLGFRAME);
  struct Case {
    const char* name;
    DWORD hostStyle;
    bool container;   // the child sits in a plain child window of its own size
    int32 hostExtra;  // the host's client area is this much larger than the child
    bool hostFollows; // the host's client area becomes the child's size (+ extra)
    bool stored;
  };
  const Case cases[] = {
      // The host is only a dialog frame larger: it is the frame that follows.
      {"dialog frame host follows", WS_POPUP | WS_DLGFRAME, false, 0, true, true},
      // Through a container of the child's size up to a captioned host.
      {"container and captioned host follow", WS_OVERLAPPEDWINDOW, true, 0, true, true},
      // A host far larger than the child is no frame of it.
      {"large host keeps its size", WS_POPUP | WS_DLGFRAME, false, 100, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND host = makeWindow(c.hostStyle, nullptr, 200, 150, 200 + c.hostExtra, 150 + c.hostExtra);
    ASSERT_NE(host, nullptr);
    HWND parent = c.container ? makeWindow(WS_CHILD, host, 0, 0, 200, 150) : host;
    auto* child = new UChildWindow(parent, URect(0, 0, 200, 150), 0, "Child");
    HWND own = static_cast<HWND>(child->getNativeHandle());
    ASSERT_NE(own, nullptr);
    const UPoint hostBefore = clientSize(host);
    EXPECT_TRUE(child->setBounds(230, 170));
    EXPECT_EQ(windowSize(own), UPoint(230, 170));
    if (c.container) {
      EXPECT_EQ(windowSize(parent), UPoint(230, 170));
    }
    EXPECT_EQ(clientSize(host), c.hostFollows ? UPoint(230, 170) : hostBefore);
    EXPECT_EQ(child->getChildSize(), c.stored ? UPoint(230, 170) : UPoint(200, 150));
    if (c.hostStyle == (WS_POPUP | WS_DLGFRAME) && c.hostFollows) {
      EXPECT_EQ(windowSize(host), UPoint(230 + 2 * dialogFrame, 170 + 2 * dialogFrame));
    }
    child->dropReference();
    DestroyWindow(host);
  }
}

TEST_F(WinChildWindowTest, SameSizeChangesNothing) {
  HWND host = makeWindow(WS_POPUP | WS_DLGFRAME, nullptr, 200, 150, 200, 150);
  auto* child = new UChildWindow(host, URect(0, 0, 200, 150), 0, "Child");
  const UPoint before = windowSize(host);
  EXPECT_TRUE(child->setBounds(200, 150));
  EXPECT_EQ(windowSize(host), before);
  EXPECT_EQ(windowSize(static_cast<HWND>(child->getNativeHandle())), UPoint(200, 150));
  child->dropReference();
  DestroyWindow(host);
}
} // namespace
