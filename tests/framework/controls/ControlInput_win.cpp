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
  // Press and release go in one call, so no other input can come between them.
  SendInput(2, in, sizeof in[0]);
}
INPUT mouse(const UPoint& p, DWORD flags) {
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_MOUSE;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // Absolute positions run from 0 to 65535 across the primary screen, rounded to the nearest. With
  // a width of 1001, point 500 gives (500 * 65535 + 500) / 1000 = 32768. The LL keeps the product
  // in 64 bits, and the check on w avoids a division by zero.
  in.mi.dx = static_cast<LONG>((p.h * 65535LL + (w - 1) / 2) / (w > 1 ? w - 1 : 1));
  in.mi.dy = static_cast<LONG>((p.v * 65535LL + (h - 1) / 2) / (h > 1 ? h - 1 : 1));
  // The move flag is always set, so flags of 0 give a plain move and a button flag acts at the
  // given point.
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}
} // namespace

namespace controltest {
void pressReturn() { key(VK_RETURN); }
void pressSpace() { key(VK_SPACE); }

void pressShifted(const char* name) {
  struct Named {
    const char* name;
    WORD vk;
  };
  static const Named keys[] = {{"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP},
                               {"Down", VK_DOWN}, {"Home", VK_HOME},   {"End", VK_END}};
  WORD vk = 0;
  for (const Named& k : keys)
    if (std::strcmp(k.name, name) == 0) vk = k.vk;
  // An unknown name sends nothing, not even Shift.
  if (!vk) return;
  INPUT in[4];
  std::memset(in, 0, sizeof in);
  for (INPUT& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_SHIFT;
  in[1].ki.wVk = vk;
  // Marks the key as one of the separate navigation keys; without the flag it would be the numeric
  // pad's key of the same code.
  in[1].ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
  in[2].ki.wVk = vk;
  in[2].ki.dwFlags = KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP;
  in[3].ki.wVk = VK_SHIFT;
  in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof in[0]);
}

void shiftClick(const UPoint& p) {
  INPUT in[4];
  std::memset(in, 0, sizeof in);
  in[0].type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_SHIFT;
  in[1] = mouse(p, MOUSEEVENTF_LEFTDOWN);
  in[2] = mouse(p, MOUSEEVENTF_LEFTUP);
  in[3] = in[0];
  in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SetCursorPos(p.h, p.v);
  SendInput(4, in, sizeof in[0]);
}

struct DragSteps {
  INPUT in[4];
};

// A thread procedure has the system's calling convention, which a lambda does not have in
// the 32-bit build.
DWORD WINAPI sendDragSteps(LPVOID data) {
  DragSteps* s = static_cast<DragSteps*>(data);
  for (INPUT& in : s->in) {
    SendInput(1, &in, sizeof in);
    // The pause follows each step, so the release is sent about 900 ms after the press.
    Sleep(300);
  }
  // The thread owns the steps, which have to outlive dragGesture and are therefore on the heap.
  delete s;
  return 0;
}

// The steps are sent from a thread of their own, a little apart, while the caller's loop
// (or a control's tracking loop) takes them.
void dragGesture(const UPoint& from, const UPoint& via, const UPoint& to) {
  DragSteps* steps = new DragSteps{{mouse(from, MOUSEEVENTF_LEFTDOWN), mouse(via, 0), mouse(to, 0),
                                    mouse(to, MOUSEEVENTF_LEFTUP)}};
  SetCursorPos(from.h, from.v);
  HANDLE thread = CreateThread(nullptr, 0, sendDragSteps, steps, 0, nullptr);
  // Closing the handle does not stop the thread; it runs on by itself.
  if (thread) CloseHandle(thread);
}
} // namespace controltest

uint32 controltest::buttonFace(bool) {
  const COLORREF c = GetSysColor(COLOR_BTNFACE);
  // A COLORREF holds red in its lowest byte, so the bytes are turned round: 0xC8D0D4 becomes
  // 0xD4D0C8.
  return (static_cast<uint32>(GetRValue(c)) << 16) | (static_cast<uint32>(GetGValue(c)) << 8) |
         GetBValue(c);
}
