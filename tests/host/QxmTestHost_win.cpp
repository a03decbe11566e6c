/*
 * Loads plug-in DLLs and gives their editors a real top-level window to open in. Mouse and
 * keyboard actions are injected into the system's input queue, and colours are read back from the
 * screen, so the window must be visible and in front. Each action ends by pumping this thread's
 * messages, which is what lets the editor see the input before the test goes on.
 */
#include "QxmTestHost.h"

#include <cstdio>
#include <windows.h>

namespace qxmtest {

std::string programFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  size_t slash = p.find_last_of("\\/");
  // Accepts either separator and keeps it; without one the folder is empty and paths become
  // relative.
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

void PluginLibrary::noteLoadFailure() const {
  // The error code belongs to the thread's last failing call, so nothing may come between the load
  // and this report.
  if (!handle)
    std::fprintf(stderr, "%s did not load: error %lu\n", libraryPath.c_str(),
                 static_cast<unsigned long>(GetLastError()));
}

PluginLibrary::PluginLibrary(const std::string& fileName)
    : libraryPath(programFolder() + fileName + pluginExtension()) {
  handle = LoadLibraryA(libraryPath.c_str());
  noteLoadFailure();
}

PluginLibrary::PluginLibrary(const std::string& folder, const std::string& fileName)
    : libraryPath(folder + fileName + pluginExtension()) {
  handle = LoadLibraryA(libraryPath.c_str());
  noteLoadFailure();
}

const char* pluginExtension() { return ".dll"; }

const char* secondEntryName() { return "main"; }

bool secondEntryIsTheFirst() { return true; }

bool windowsBuild() { return true; }

PluginLibrary::~PluginLibrary() {
  if (handle) FreeLibrary(static_cast<HMODULE>(handle));
}

void* PluginLibrary::symbol(const char* name) const {
  if (!handle) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

} // namespace qxmtest

namespace qxmtest {

namespace {

LRESULT CALLBACK parentProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(w, m, wp, lp);
}

void send(INPUT* inputs, UINT count) { SendInput(count, inputs, sizeof(INPUT)); }

// Zeroing leaves the time field 0, which lets the system stamp the event itself.
INPUT mouseInput(DWORD flags, DWORD data = 0) {
  INPUT in;
  ZeroMemory(&in, sizeof(in));
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  return in;
}

INPUT keyInput(WORD key, bool up) {
  INPUT in;
  ZeroMemory(&in, sizeof(in));
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

} // namespace

ParentWindow::ParentWindow(int width, int height) : width_(width), height_(height) {
  WNDCLASSW wc;
  ZeroMemory(&wc, sizeof(wc));
  wc.lpfnWndProc = parentProcedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"QxmTestHostParent";
  RegisterClassW(&wc); // fails harmlessly when a window before registered it
  RECT r = {0, 0, width, height};
  AdjustWindowRectEx(&r, WS_POPUP, FALSE, WS_EX_TOPMOST);
  // Topmost keeps other windows from covering the points that are clicked and read;
  // WS_CLIPCHILDREN keeps the parent from painting over the editor.
  HWND w = CreateWindowExW(WS_EX_TOPMOST, L"QxmTestHostParent", L"host",
                           WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
  window = w;
  if (w) {
    // Injected keys go to the focused window of the foreground thread, so key() depends on both
    // calls.
    SetForegroundWindow(w);
    SetFocus(w);
  }
  pump(50);
}

ParentWindow::~ParentWindow() {
  // Destroying the parent also destroys an editor window still inside it; the pump then handles
  // the messages left over.
  if (window) DestroyWindow(static_cast<HWND>(window));
  pump(20);
}

// Empties the queue at least once, even for 0 ms, and then until the deadline.
void ParentWindow::pump(int ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  MSG msg;
  do {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Sleeps until a message arrives or 5 ms pass, so the loop neither spins nor overruns by much.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (static_cast<int32_t>(end - GetTickCount()) > 0);
}

void ParentWindow::moveTo(int x, int y) {
  POINT p = {x, y};
  ClientToScreen(static_cast<HWND>(window), &p);
  SetCursorPos(p.x, p.y);
  INPUT in = mouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  // Absolute moves use a 0 to 65535 scale over the primary screen: at a width of 1024, x 40
  // becomes 2562 and x 1023 becomes 65535.
  in.mi.dx = p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  send(&in, 1);
  pump(30);
}

void ParentWindow::click(int x, int y, bool doubleClick) {
  moveTo(x, y);
  for (int i = 0; i < (doubleClick ? 2 : 1); i++) {
    // Both presses of a double click are sent without pumping in between, so they fall well within
    // the double-click time.
    INPUT in[2] = {mouseInput(MOUSEEVENTF_LEFTDOWN), mouseInput(MOUSEEVENTF_LEFTUP)};
    send(in, 2);
  }
  pump(60);
}

void ParentWindow::wheel(int x, int y, int delta) {
  moveTo(x, y);
  // A negative delta keeps its bit pattern through the cast, and the system reads it as signed
  // again.
  INPUT in = mouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(delta));
  send(&in, 1);
  pump(60);
}

void ParentWindow::key(int platformKey, bool shift) {
  INPUT in[4];
  UINT n = 0;
  // Shift goes down first and up last, so it is held around the key; one send of two or four
  // events keeps other input from slipping in between.
  if (shift) in[n++] = keyInput(VK_SHIFT, false);
  in[n++] = keyInput(static_cast<WORD>(platformKey), false);
  in[n++] = keyInput(static_cast<WORD>(platformKey), true);
  if (shift) in[n++] = keyInput(VK_SHIFT, true);
  send(in, n);
  pump(60);
}

uint32_t ParentWindow::pixel(int x, int y) const {
  POINT p = {x, y};
  ClientToScreen(static_cast<HWND>(window), &p);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  // COLORREF keeps red in the low byte, so the channels are reordered: 0x563412 becomes 0x123456.
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

} // namespace qxmtest

namespace qxmtest {
void* ParentWindow::handle() const { return window; }

void ParentWindow::screenshot(const std::string& name) const {
  // Reads the screen point by point, so anything covering the window appears in the picture too.
  saveScreenshot(name, width_, height_, [this](int x, int y) { return pixel(x, y); });
}

} // namespace qxmtest
