// Window-test helpers under Wine: pixels through GetDIBits of a copy of the client area,
// input through SendInput (the system's mouse and keyboard).
#include "DrawTestSupport.h"
#include "WindowTestSupport.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include <commctrl.h>

namespace {
// The client area as 0xRRGGBB words, top row first.
std::vector<uint32> clientPixels(HWND h, int32& width, int32& height) {
  RECT r;
  GetClientRect(h, &r);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height.
  width = r.right;
  height = r.bottom;
  std::vector<uint32> out;
  if (width <= 0 || height <= 0) return out;
  HDC screen = GetDC(h);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so the old object
  // goes back first; this also allows the bitmap to be deleted below.
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks for the top row first; a positive one would give the rows bottom up.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel the rows need no padding, so out is filled without gaps and pixel (x, y) is
  // at y * width + x.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  out.resize(static_cast<size_t>(width) * height);
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS);
  // The fourth byte of a BI_RGB pixel has no defined value; cleared, the words compare equal to
  // plain 0xRRGGBB.
  for (uint32& p : out) p &= 0xFFFFFF;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(h, screen);
  return out;
}

// Sends one event a call, so callers change the flags of one INPUT and send it again for the
// release.
void send(INPUT& in) { SendInput(1, &in, sizeof in); }
} // namespace

namespace windowtest {
// Nothing has to be started here, so the tests can go on at once.
bool ensureDisplay() { return true; }

uint32 clientPixel(UWindow* window, int32 x, int32 y) {
  int32 w = 0, h = 0;
  // Each call copies the whole client area for one pixel; clientArea is the cheaper way to many.
  const std::vector<uint32> pixels =
      clientPixels(static_cast<HWND>(window->getNativeHandle()), w, h);
  // Also taken for an empty client area, where w and h are not above 0. The value cannot be a
  // colour, since the pixels are masked to 24 bits.
  if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
  return pixels[static_cast<size_t>(y) * w + x];
}

std::vector<uint32> clientArea(UWindow* window, const URect& area) {
  int32 w = 0, h = 0;
  // One copy serves the whole area, so its pixels belong to the same moment. Points outside keep
  // their place in the result as 0xFFFFFFFF, so the row length stays the width of area.
  const std::vector<uint32> pixels =
      clientPixels(static_cast<HWND>(window->getNativeHandle()), w, h);
  std::vector<uint32> out;
  for (int32 y = area.top; y < area.bottom; ++y)
    for (int32 x = area.left; x < area.right; ++x)
      out.push_back(x < 0 || y < 0 || x >= w || y >= h ? 0xFFFFFFFF
                                                       : pixels[static_cast<size_t>(y) * w + x]);
  return out;
}

void screenshot(UWindow* window, const std::string& name) {
  const char* dir = std::getenv("QXM_SCREENSHOTS");
  if (!dir) return;
  int32 w = 0, h = 0;
  const std::vector<uint32> pixels =
      clientPixels(static_cast<HWND>(window->getNativeHandle()), w, h);
  // A window without a client area, such as a minimised one, leaves no picture.
  if (!pixels.empty()) saveScreenshot(pixels, w, h, std::string(dir) + "/" + name);
}

void screenshotScreen(const URect& area, const std::string& name) {
  const char* dir = std::getenv("QXM_SCREENSHOTS");
  if (!dir || area.isEmpty()) return;
  const int32 w = area.getWidth(), h = area.getHeight();
  // The device context of the whole screen takes in menus and other windows, which a window's own
  // would not; area.left and area.top are therefore screen coordinates. The rest follows the steps
  // of clientPixels.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32> pixels(static_cast<size_t>(w) * h);
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
  for (uint32& p : pixels) p &= 0xFFFFFF;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  saveScreenshot(pixels, w, h, std::string(dir) + "/" + name);
}

void moveMouse(int32 x, int32 y) { SetCursorPos(x, y); }

void click(int32 x, int32 y, int32 button) {
  moveMouse(x, y);
  INPUT in;
  // Zeroed as a whole because the event data is a union; a time of 0 lets the system set the time
  // stamp.
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_MOUSE;
  // Without MOUSEEVENTF_MOVE the button acts where the cursor is, so the move has to come first.
  // Any button but 3 counts as the left one.
  in.mi.dwFlags = button == 3 ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  send(in);
  in.mi.dwFlags = button == 3 ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  send(in);
}

void wheel(int32 x, int32 y, int32 notches) {
  moveMouse(x, y);
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // All notches go in one event: 2 is sent as 240, and -1 as -120, whose bits the receiver reads
  // as a signed number again.
  in.mi.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA);
  send(in);
}

void typeKey(char key) {
  const SHORT scan = VkKeyScanA(key);
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_KEYBOARD;
  // The low byte is the virtual key; the high byte, with the Shift state the character needs, is
  // dropped. So 'A' presses the same key as 'a', without Shift.
  in.ki.wVk = static_cast<WORD>(scan & 0xFF);
  send(in);
  in.ki.dwFlags = KEYEVENTF_KEYUP;
  send(in);
}

// The press, the moves and the release come from a thread of their own, spaced out, while
// the caller runs the message loop (a native control tracks the press in a loop of its own).
void drag(int32 fromX, int32 fromY, int32 toX, int32 toY) {
  moveMouse(fromX, fromY);
  // The values are copied, since drag returns while the thread still runs. It is detached and
  // sleeps about 440 ms in all (100 + 4 * 60 + 100), so a test has to wait for the drag's effect
  // before it sends other input.
  std::thread([=] {
    const int32 sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    INPUT in;
    std::memset(&in, 0, sizeof in);
    in.type = INPUT_MOUSE;
    Sleep(100);
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    send(in);
    for (int32 step = 1; step <= 4; ++step) {
      Sleep(60);
      // Multiplying before dividing keeps the fractions until the end: from 10 to 15 the steps are
      // 11, 12, 13 and 15, and step 4 lands exactly on the target.
      const int32 x = fromX + (toX - fromX) * step / 4, y = fromY + (toY - fromY) * step / 4;
      in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      // Absolute moves run from 0 to 65535 across the primary screen, not in pixels. On a screen
      // 1024 wide, x = 1023 gives 65535 and x = 512 gives 32799.
      in.mi.dx = x * 65535 / (sw - 1);
      in.mi.dy = y * 65535 / (sh - 1);
      send(in);
    }
    Sleep(100);
    // No move flag goes with the release, so the button comes up where the last step left the
    // cursor.
    in.mi.dx = in.mi.dy = 0;
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    send(in);
  }).detach();
}

// The frame of a Wine window lies outside what the X server shows of it when no window
// manager runs: the window's size grip (style kSizeGrip) is dragged instead, which starts
// the same sizing loop.
void resizeBy(UWindow* window, int32 dw, int32 dh) {
  HWND h = static_cast<HWND>(window->getNativeHandle());
  RECT client;
  GetClientRect(h, &client);
  // Aims at the middle of the grip in the bottom right corner: with a scroll bar 16 wide and a
  // client area of 300 x 200 that is (292, 192). ClientToScreen then turns it into the screen
  // coordinates that drag takes.
  const int32 half = GetSystemMetrics(SM_CXHSCROLL) / 2;
  POINT corner = {client.right - half, client.bottom - half};
  ClientToScreen(h, &corner);
  drag(corner.x, corner.y, corner.x + dw, corner.y + dh);
}

void pressKey(const char* name) {
  struct Named {
    const char* name;
    WORD vk;
  };
  const Named keys[] = {{"Return", VK_RETURN},  {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},
                        {"BackSpace", VK_BACK}, {"Delete", VK_DELETE}, {"Left", VK_LEFT},
                        {"Right", VK_RIGHT},    {"Up", VK_UP},         {"Down", VK_DOWN},
                        {"Home", VK_HOME},      {"End", VK_END},       {"Prior", VK_PRIOR},
                        {"Next", VK_NEXT},      {"space", VK_SPACE}};
  for (const Named& k : keys) {
    // The names differ, so one entry at most is pressed; a name not in the table presses nothing.
    if (std::strcmp(k.name, name) != 0) continue;
    INPUT in;
    std::memset(&in, 0, sizeof in);
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = k.vk;
    // The arrows, Delete, Home, End and the page keys of the keyboard's own block are
    // extended keys (without the flag they are the numeric keypad's).
    const bool extended = k.vk == VK_LEFT || k.vk == VK_RIGHT || k.vk == VK_UP || k.vk == VK_DOWN ||
                          k.vk == VK_DELETE || k.vk == VK_HOME || k.vk == VK_END ||
                          k.vk == VK_PRIOR || k.vk == VK_NEXT;
    in.ki.dwFlags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
    send(in);
    // Added to the flags, not put in their place: the release has to carry the same extended flag
    // as the press to mean the same key.
    in.ki.dwFlags |= KEYEVENTF_KEYUP;
    send(in);
  }
}

void pressChord(const char* chord) {
  std::vector<WORD> keys;
  const std::string text = chord;
  std::string part;
  // i runs one past the end so that the last part, which no "+" follows, is translated too.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '+') {
      part += text[i];
      continue;
    }
    // 0 marks a part that was not recognised: it is left out and the rest of the chord is still
    // sent. "F5" gives VK_F1 + 5 - 1, and "Pad7" gives VK_NUMPAD0 + 7; a single character goes
    // through VkKeyScanA as in typeKey.
    WORD vk = 0;
    if (part == "Shortcut")
      vk = VK_CONTROL;
    else if (part == "Shift")
      vk = VK_SHIFT;
    else if (part == "Alt")
      vk = VK_MENU;
    else if (part == "Tab")
      vk = VK_TAB;
    else if (part == "Home")
      vk = VK_HOME;
    else if (part == "End")
      vk = VK_END;
    else if (part == "Up")
      vk = VK_UP;
    else if (part == "Down")
      vk = VK_DOWN;
    else if (part == "PageUp")
      vk = VK_PRIOR;
    else if (part == "PageDown")
      vk = VK_NEXT;
    else if (part.size() >= 2 && part[0] == 'F')
      vk = static_cast<WORD>(VK_F1 + std::atoi(part.c_str() + 1) - 1);
    else if (part.size() == 4 && part.compare(0, 3, "Pad") == 0)
      vk = static_cast<WORD>(VK_NUMPAD0 + (part[3] - '0'));
    else if (part.size() == 1)
      vk = static_cast<WORD>(VkKeyScanA(part[0]) & 0xFF);
    if (vk) keys.push_back(vk);
    part.clear();
  }
  // The navigation keys of the block beside the letters are extended keys: without the
  // flag they would be the keypad's.
  auto flags = [](WORD vk) -> DWORD {
    switch (vk) {
      case VK_HOME:
      case VK_END:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN: return KEYEVENTF_EXTENDEDKEY;
      default: return 0;
    }
  };
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_KEYBOARD;
  for (WORD vk : keys) {
    in.ki.wVk = vk;
    in.ki.dwFlags = flags(vk);
    send(in);
  }
  // Released in reverse, so the modifiers outlast the key: "Shift+Tab" sends Shift down, Tab down,
  // Tab up, Shift up.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    in.ki.wVk = *it;
    in.ki.dwFlags = flags(*it) | KEYEVENTF_KEYUP;
    send(in);
  }
}

void typeShortcut(char key) {
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = VK_CONTROL;
  send(in);
  // typeKey uses an INPUT of its own, so the letter goes down and up while Ctrl is held, and in is
  // still ready for the Ctrl release.
  typeKey(key);
  in.ki.wVk = VK_CONTROL;
  in.ki.dwFlags = KEYEVENTF_KEYUP;
  send(in);
}

void typeShortcutHeld(char key) {
  // The high bit tells whether the key is down now. GetKeyState would follow only the messages
  // this thread has already taken, and could miss a press just sent.
  if (!(GetAsyncKeyState(VK_CONTROL) & 0x8000)) {
    INPUT in;
    std::memset(&in, 0, sizeof in);
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_CONTROL;
    send(in);
  }
  typeKey(key);
}

// Closes typeShortcutHeld; without it Ctrl would stay down for the input that follows.
void releaseShortcutModifier() {
  INPUT in;
  std::memset(&in, 0, sizeof in);
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = VK_CONTROL;
  in.ki.dwFlags = KEYEVENTF_KEYUP;
  send(in);
}

void activate(UWindow* window) {
  window->bringToFront();
  // Keys from SendInput go to the foreground window, so the window has to be that before anything
  // is typed.
  SetForegroundWindow(static_cast<HWND>(window->getNativeHandle()));
}

void closeBox(UWindow* window) {
  // Posted, not sent: the call returns before the window reacts, and the closing happens once the
  // message loop takes the message.
  PostMessageA(static_cast<HWND>(window->getNativeHandle()), WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool systemArrangedNothing(int32 arranged) { return arranged == 0; }

bool documentFrameShown() {
  HWND frame = static_cast<HWND>(UController::get().getFrameWindow());
  return frame && IsWindowVisible(frame);
}

bool inDocumentClient(UWindow* window) {
  HWND frame = static_cast<HWND>(UController::get().getFrameWindow());
  HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
  HWND h = static_cast<HWND>(window->getNativeHandle());
  // Being a child of the client window is not enough: the window must also carry WS_EX_MDICHILD,
  // the style of a document window.
  return client && h && GetParent(h) == client &&
         (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
}

int32 documentFrameMenuCount() {
  HWND frame = static_cast<HWND>(UController::get().getFrameWindow());
  HMENU bar = frame ? GetMenu(frame) : nullptr;
  // -1 stands for no frame or no menu bar, which keeps it apart from a bar with 0 items.
  return bar ? GetMenuItemCount(bar) : -1;
}

void activateNatively(UWindow* window) {
  SetForegroundWindow(static_cast<HWND>(window->getNativeHandle()));
}
uint32 screenPixel(int32 x, int32 y) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  // A COLORREF has red in its lowest byte, so the channels change places: 0x00332211 becomes
  // 0x112233.
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

bool toolTipShown(UWindow* window, std::string* text) {
  HWND tip = static_cast<HWND>(window->getToolTipHandle());
  if (!tip || !IsWindowVisible(tip)) return false;
  if (text) {
    char buffer[256] = {};
    TOOLINFOA info{};
    // The size without the structure's later members, which older versions of the common controls
    // also accept. When there is no current tool, text stays as it was, though the answer is still
    // true.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.lpszText = buffer;
    if (SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&info))) *text = buffer;
  }
  return true;
}
bool isNativeTopmost(UWindow* window) {
  HWND h = static_cast<HWND>(window->getNativeHandle());
  return h && (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}
URect invalidBounds(UWindow* window) {
  RECT r;
  // FALSE leaves the background unerased, so asking does not change what waits to be painted.
  if (!GetUpdateRect(static_cast<HWND>(window->getNativeHandle()), &r, FALSE)) return URect();
  return URect(r.left, r.top, r.right, r.bottom);
}
bool systemSizeGrip(int32& width, uint32& buttonFace) {
  // The same measure from which resizeBy works out where to take hold of the grip.
  width = GetSystemMetrics(SM_CXHSCROLL);
  const COLORREF c = GetSysColor(COLOR_BTNFACE);
  buttonFace = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  return true;
}
} // namespace windowtest
