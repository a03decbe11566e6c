// Measures what j5meter's open editor costs at rest: the host calls its idle 50 times a
// second for three seconds and runs its window's events in between; the process's CPU
// time over that span is printed as a share of one core (the goal: under 1 %).
// Usage: j5meter_editor_idle [seconds]
#include "QxmTestHost.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

double cpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    return static_cast<double>(v.QuadPart) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

} // namespace

int main(int argc, char** argv) {
  const double span = argc > 1 ? std::atof(argv[1]) : 3.0;
  qxmtest::PluginLibrary library("j5meter");
  qxmtest::TestHost host;
  if (!library.isLoaded() || !host.instantiate(library)) {
    std::printf("j5meter could not be loaded\n");
    return 1;
  }
  host.start(48000.0f, 512);
  qxmtest::ParentWindow window(210, 30);
  if (!host.openEditor(window.handle())) {
    std::printf("the editor did not open\n");
    return 1;
  }
  window.pump(300); // first paint and settling, not measured
  const DWORD start = GetTickCount();
  const double cpuStart = cpuSeconds();
  int calls = 0;
  while (GetTickCount() - start < static_cast<DWORD>(span * 1000)) {
    host.idleEditor();
    calls++;
    const DWORD due = start + static_cast<DWORD>(calls) * 20;
    MSG msg;
    for (;;) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      const int32_t left = static_cast<int32_t>(due - GetTickCount());
      if (left <= 0) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    }
  }
  const double wall = (GetTickCount() - start) * 1e-3;
  const double cpu = cpuSeconds() - cpuStart;
  host.closeEditor();
  host.close();
  std::printf("j5meter editor at rest: %d idle calls in %.2f s, CPU %.4f s = %.2f %% of a core\n",
              calls, wall, cpu, 100.0 * cpu / wall);
  return 0;
}
