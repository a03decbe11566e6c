#include "ShellInput.h"
#include "UWindow.h"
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
} // namespace

void pressTab(bool shift) {
  if (shift) key(VK_SHIFT, false);
  key(VK_TAB, false);
  key(VK_TAB, true);
}

void releaseShift() { key(VK_SHIFT, true); }

void doubleClick(int32 x, int32 y) {
  SetCursorPos(x, y);
  // Both clicks in one call: the system stamps them together, so a loaded machine cannot
  // stretch the gap between them past the double-click time.
  INPUT in[4];
  std::memset(in, 0, sizeof in);
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  }
  SendInput(4, in, sizeof(INPUT));
}

bool hasRealInput() { return true; }
bool looksActive(UWindow* window) { return (window->getFlags() & UView::kActiveLook) != 0; }
} // namespace shelltest
