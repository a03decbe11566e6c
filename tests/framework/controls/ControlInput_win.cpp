// SendInput: the system's mouse and keyboard.
#include "ControlInput.h"
#include <cstring>
#include <windows.h>

namespace {
void key(WORD vk) {
  INPUT in[2];
  std::memset(in, 0, sizeof in);
  in[0].type = INPUT_KEYBOARD;
  in[0].ki.wVk = vk;
  in[1] = in[0];
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof in[0]);
}
INPUT mouse(const UPoint& p, DWORD flags) {
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_MOUSE;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = static_cast<LONG>((p.h * 65535LL + (w - 1) / 2) / (w > 1 ? w - 1 : 1));
  in.mi.dy = static_cast<LONG>((p.v * 65535LL + (h - 1) / 2) / (h > 1 ? h - 1 : 1));
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}
} // namespace

namespace controltest {
void pressReturn() { key(VK_RETURN); }
void pressSpace() { key(VK_SPACE); }

void dragGesture(const UPoint& from, const UPoint& via, const UPoint& to) {
  SetCursorPos(from.h, from.v);
  INPUT in[4] = {mouse(from, MOUSEEVENTF_LEFTDOWN), mouse(via, 0), mouse(to, 0),
                 mouse(to, MOUSEEVENTF_LEFTUP)};
  SendInput(4, in, sizeof in[0]);
}
} // namespace controltest

uint32 controltest::buttonFace(bool) {
  const COLORREF c = GetSysColor(COLOR_BTNFACE);
  return (static_cast<uint32>(GetRValue(c)) << 16) | (static_cast<uint32>(GetGValue(c)) << 8) |
         GetBValue(c);
}
