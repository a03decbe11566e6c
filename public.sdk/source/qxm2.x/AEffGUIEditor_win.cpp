// Windows bodies of the editor base: the system tick count, OLE for the editor's thread,
// the paint taken after the frame's idle pass and the resize of the host's windows.
#include "AEffGUIEditor.h"

#include "CFrame.h"
#include "Win32Factory.h"

#include <windows.h>
#include <ole2.h>

#include <cstring>

void AEffGUIEditor::platformAttach() {
  qxmgui::installWin32Platform();
  OleInitialize(nullptr);
}

void AEffGUIEditor::platformDetach() { OleUninitialize(); }

uint32_t AEffGUIEditor::getTicks() { return GetTickCount(); }

void AEffGUIEditor::wait(uint32_t ms) { Sleep(ms); }

void AEffGUIEditor::afterFrameIdle() {
  MSG message;
  if (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
}

// Grows the chain of host windows around the editor, each by the border it adds, up to
// the window in the host's multiple-document client area.
bool AEffGUIEditor::resizeHostWindows(int32_t width, int32_t height) {
  if (!frame || !frame->getPlatformFrame()) return true;
  int32_t limit = 2 * GetSystemMetrics(SM_CYDLGFRAME);
  int32_t borderX = 0, borderY = 0;
  HWND window = static_cast<HWND>(frame->getPlatformFrame()->getPlatformRepresentation());
  while (limit != 0) {
    if (!window) return true;
    HWND parent = GetParent(window);
    if (!parent) break;
    char className[64] = {};
    GetClassNameA(parent, className, sizeof(className));
    if (std::strcmp(className, "MDIClient") == 0) break;
    RECT own, outer;
    GetWindowRect(window, &own);
    GetWindowRect(parent, &outer);
    SetWindowPos(window, nullptr, 0, 0, width + borderX, height + borderY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    borderX += (outer.right - outer.left) - (own.right - own.left);
    borderY += (outer.bottom - outer.top) - (own.bottom - own.top);
    if (borderX > 80 || borderY > 80) return true;
    if (borderX < 0) borderX = 0;
    if (borderY < 0) borderY = 0;
    window = parent;
    if (borderX == limit) break;
  }
  if (window)
    SetWindowPos(window, nullptr, 0, 0, width + borderX, height + borderY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}
