// Windows bodies of the desktop: the window under a point (WindowFromPoint, up through the
// child windows' parents) and the monitors. The multi-monitor functions are looked up in
// user32 once; without them the desktop is one monitor with a fixed handle.
#include "UDesktop.h"
#include "IViewServices.h"
#include <windows.h>

namespace {
using EnumMonitorsFn = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
using MonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);

struct MultiMonitor {
  EnumMonitorsFn enumMonitors = nullptr;
  MonitorInfoFn monitorInfo = nullptr;
  MultiMonitor() {
    if (HMODULE user = GetModuleHandleA("user32.dll")) {
      enumMonitors = reinterpret_cast<EnumMonitorsFn>(
          reinterpret_cast<void*>(GetProcAddress(user, "EnumDisplayMonitors")));
      monitorInfo = reinterpret_cast<MonitorInfoFn>(
          reinterpret_cast<void*>(GetProcAddress(user, "GetMonitorInfoA")));
    }
  }
  // Both pointers are needed: handles from the enumeration are of no use without the call that
  // describes them.
  bool available() const { return enumMonitors && monitorInfo; }
};

// The lookup runs on the first call, and later calls share the same result.
const MultiMonitor& multiMonitor() {
  static const MultiMonitor functions;
  return functions;
}

constexpr size_t kMaxMonitors = 16;

// Returning TRUE keeps the enumeration going, so monitors beyond the sixteenth are passed over
// without ending it early.
BOOL CALLBACK collect(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<HMONITOR>*>(data);
  if (list->size() < kMaxMonitors) list->push_back(monitor);
  return TRUE;
}

URect fromRect(const RECT& r) { return URect(r.left, r.top, r.right, r.bottom); }
} // namespace

// The point is in screen coordinates; the result is null where no window lies.
void* UDesktop::nativeWindowAt(const UPoint& p) { return WindowFromPoint(POINT{p.h, p.v}); }

void* UDesktop::nativeParentOf(void* handle) {
  HWND h = static_cast<HWND>(handle);
  // For a top-level window GetParent can return its owner, so the style test ends the climb there
  // instead of jumping to another window.
  if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) return nullptr;
  return GetParent(h);
}

int32 UDesktop::nativeMonitorCount() {
  if (!multiMonitor().available()) return 1;
  const int n = GetSystemMetrics(SM_CMONITORS);
  // GetSystemMetrics returns 0 on failure, which becomes one monitor.
  return n > 0 ? n : 1;
}

void UDesktop::nativeMonitors(std::vector<Monitor>& out) {
  out.clear();
  const MultiMonitor& mm = multiMonitor();
  if (!mm.available()) {
    // The one monitor of the fallback (handle kFallbackMonitor): the screen and work area.
    Monitor m;
    m.whole = URect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    RECT work;
    // If the work area cannot be read, the whole screen stands in for it.
    m.work = SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) ? fromRect(work) : m.whole;
    m.primary = true;
    out.push_back(m);
    return;
  }
  std::vector<HMONITOR> handles;
  // With no device context and no clip rectangle, every display monitor is visited. The callbacks
  // finish before the call returns, so passing the address of a local list is sound.
  mm.enumMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&handles));
  for (HMONITOR h : handles) {
    MONITORINFO info{};
    // GetMonitorInfoA needs the size set beforehand and fails without it; a monitor whose query
    // fails is left out.
    info.cbSize = sizeof info;
    if (!mm.monitorInfo(h, &info)) continue;
    out.push_back(
        Monitor{fromRect(info.rcMonitor), fromRect(info.rcWork), (info.dwFlags & 1) != 0});
  }
}

// The rectangle is in the frame's own client coordinates, so its left and top are 0. On failure
// out keeps its old value.
bool UDesktop::nativeFrameClientRect(URect& out) {
  HWND frame = static_cast<HWND>(IViewServices::get().getFrameWindow());
  RECT r;
  if (!frame || !GetClientRect(frame, &r)) return false;
  out = fromRect(r);
  return true;
}

void UDesktop::nativeFrameToForeground() {
  if (HWND frame = static_cast<HWND>(IViewServices::get().getFrameWindow()))
    SetForegroundWindow(frame);
}
