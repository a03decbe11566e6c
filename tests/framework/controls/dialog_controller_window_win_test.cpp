// Windows: the native styles of non-modal dialogs on the test display.
#include "DialogDriver.h"
#include "UDialog.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {
using controltest::NonModalDialogTest;

// Builds one dialog per table row, reads its window's style and extended style back, and compares
// them with the row's masks. All `has` and `ex` bits must be set and all `lacks` bits clear; a bit
// in none of the three goes unchecked.
TEST_F(NonModalDialogTest, NativeStylesFollowTheStyleFlags) {
  constexpr DWORD kEx = WS_EX_APPWINDOW | WS_EX_OVERLAPPEDWINDOW;
  struct Case {
    const char* name;
    int32 style;
    DWORD has;
    DWORD lacks;
    DWORD ex;
  };
  // WS_CAPTION combines two bits, so a row that lacks it needs both clear. Adding 0x20 to
  // 0x10000000 brings the system menu without bringing a caption.
  const Case cases[] = {
      {"caption and system menu", 0x20, WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_POPUP, kEx},
      {"sizable with boxes", 0x4D, WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX,
       WS_POPUP, kEx},
      {"caption without a system menu", 0x40, WS_CAPTION | WS_CLIPCHILDREN,
       WS_SYSMENU | WS_THICKFRAME | WS_POPUP, kEx},
      {"clipping with caption and system menu", 0x10, WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU,
       WS_POPUP | WS_THICKFRAME, kEx},
      {"no frame", 0x10000000, WS_POPUP, WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
      {"no frame with a system menu", 0x10000020, WS_POPUP | WS_SYSMENU, WS_CAPTION,
       WS_EX_APPWINDOW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = new UDialog(URect(120, 120, 320, 220), c.style, "Styled");
    HWND h = static_cast<HWND>(d->getNativeHandle());
    ASSERT_NE(h, nullptr);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE));
    const DWORD ex = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE));
    EXPECT_EQ(style & c.has, c.has);
    EXPECT_EQ(style & c.lacks, 0u);
    EXPECT_EQ(ex & c.ex, c.ex);
    // The client area is the frame asked for.
    RECT client;
    GetClientRect(h, &client);
    // GetClientRect puts left and top at 0, so right and bottom are the size: 320 - 120 = 200 and
    // 220 - 120 = 100.
    EXPECT_EQ(UPoint(client.right, client.bottom), UPoint(200, 100));
    d->dropReference();
  }
}
} // namespace
