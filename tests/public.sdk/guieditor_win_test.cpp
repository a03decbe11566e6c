// The Windows editor base resizes the host's windows itself when the host cannot.
#include "CFrame.h"
#include "GuiEditorTestSupport.h"
#include "QxmTestHost.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using guieditortest::CountingEditor;
using guieditortest::Effect;

LRESULT CALLBACK plain(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(w, m, wp, lp);
}

TEST(GuiEditorWindows, HostWindowsGrowAroundTheEditor) {
  guieditortest::gCanDoAnswer = 0;
  qxmtest::ParentWindow top(400, 200);
  WNDCLASSW wc;
  ZeroMemory(&wc, sizeof(wc));
  wc.lpfnWndProc = plain;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"GuiEditorInner";
  RegisterClassW(&wc);
  // The host's own child window (with a 2-pixel border on each side) holds the editor.
  HWND inner =
      CreateWindowExW(0, L"GuiEditorInner", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 214, 34,
                      static_cast<HWND>(top.handle()), nullptr, wc.hInstance, nullptr);
  ASSERT_NE(inner, nullptr);
  Effect fx;
  CountingEditor* editor = new CountingEditor(&fx);
  qxmgui::CFrame* frame = new qxmgui::CFrame(qxmgui::CRect(0, 0, 210, 30), inner, editor);
  editor->setFrame(frame);
  ASSERT_NE(frame->getPlatformFrame(), nullptr);
  EXPECT_TRUE(frame->setSize(300, 50));
  top.pump(50);
  HWND frameWindow = static_cast<HWND>(frame->getPlatformFrame()->getPlatformRepresentation());
  RECT r;
  GetWindowRect(frameWindow, &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 50);
  RECT innerRect;
  GetWindowRect(inner, &innerRect);
  RECT frameRect = r;
  // The host's window grew by the editor's growth, its border kept.
  EXPECT_GT(innerRect.right - innerRect.left, frameRect.right - frameRect.left);
  EXPECT_GE(innerRect.right - innerRect.left, 300);
  EXPECT_GE(innerRect.bottom - innerRect.top, 50);
  editor->setFrame(nullptr);
  frame->close();
  DestroyWindow(inner);
}

} // namespace
