// Shared pieces of the monitor's Windows tests: a plain window procedure for the test's
// host windows and a message pump.
#pragma once

#include <windows.h>

#include <cstring>

namespace monitortest {

inline LRESULT CALLBACK plainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(w, m, wp, lp);
}

// Runs the thread's messages for a few rounds.
inline void pumpMessages() {
  MSG msg;
  for (int round = 0; round < 20; round++) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Input reaches the queue from the server; give it a moment (a guard, not a wait for a result).
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

inline BOOL CALLBACK keepVisibleDialog(HWND window, LPARAM found) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof(name));
  if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// The visible dialog (class "#32770") of the calling thread, or null.
inline HWND findThreadDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), keepVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Moves the system's mouse to a screen point with real input (and the cursor with it).
inline void moveSystemMouse(POINT p) {
  SetCursorPos(p.x, p.y);
  INPUT in;
  ZeroMemory(&in, sizeof(in));
  in.type = INPUT_MOUSE;
  in.mi.dx = p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof(in));
}

} // namespace monitortest
