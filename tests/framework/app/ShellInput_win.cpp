#include "ShellInput.h"
#include <cstring>
#include <windows.h>

namespace shelltest {
namespace {
void key(WORD vk, bool up) {
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

void button(DWORD flags) {
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}
} // namespace

void pressTab(bool shift) {
  if (shift) key(VK_SHIFT, false);
  key(VK_TAB, false);
  key(VK_TAB, true);
}

void releaseShift() { key(VK_SHIFT, true); }

void doubleClick(int32 x, int32 y) {
  SetCursorPos(x, y);
  for (int i = 0; i < 2; ++i) {
    button(MOUSEEVENTF_LEFTDOWN);
    button(MOUSEEVENTF_LEFTUP);
    Sleep(40);
  }
}

bool hasRealInput() { return true; }
} // namespace shelltest
