// Windows: a key message carries the modifiers held when it was queued. A shortcut typed
// quickly (Ctrl released before the loop reaches the key) keeps its Ctrl.
#include "UController.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {
// Takes queued messages until the key-down of vk arrives; other messages are dispatched.
bool nextKeyDown(WORD vk, MSG& out) {
  const DWORD end = GetTickCount() + 3000;
  while (GetTickCount() < end) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(5);
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == vk) {
      out = msg;
      return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}
} // namespace

TEST(KeyMessageModifiers, AShortcutReleasedBeforeTheLoopReadsItKeepsItsControl) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  HWND h = CreateWindowExA(0, "STATIC", "keys", WS_POPUP | WS_VISIBLE, 40, 40, 80, 40, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(h, nullptr);
  SetForegroundWindow(h);
  SetFocus(h);
  MSG drained;
  while (PeekMessageA(&drained, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&drained);

  // The whole shortcut (Ctrl down, S down and up, Ctrl up) is queued before any of it is read.
  windowtest::typeShortcut('s');
  MSG msg;
  ASSERT_TRUE(nextKeyDown('S', msg));
  ASSERT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000) << "Ctrl is already up";
  int32 key = 0;
  ASSERT_TRUE(UController::translateVirtualKey(&msg, key));
  EXPECT_EQ((key >> 16) & UController::kCtrl, UController::kCtrl);
  EXPECT_EQ(c.getModifierFlags() & UController::kCtrl, UController::kCtrl);

  DestroyWindow(h);
  c.reset();
}
