// The real message loop with a shown window: the CPU it uses at rest (CPU time over 3 s
// of wall time, as a percentage of one core) and how long a key takes from the window
// system to the focus view.
#include "HIToolbox/HIToolbox.h"
#include "UController.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <time.h>

namespace {
double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct KeyView : UView {
  KeyView() : UView(URect(0, 0, 300, 200), "keys") { setWantsFocus(true); }
  bool onKeyDown(int32) override {
    ++keys;
    return true;
  }
  int32 keys = 0;
};

struct ShownWindow {
  ShownWindow() {
    windowtest::ensureDisplay();
    UController::get().initPlatform();
    window = new UDocWindow(URect(100, 100, 500, 400), UWindow::kResizable, "bench");
    view = new KeyView;
    window->addView(view);
    for (int32 i = 0; i < 50; ++i)
      window->addView(new UView(
          URect(10 + (i % 10) * 30, 220 + (i / 10) * 12, 30 + (i % 10) * 30, 230 + (i / 10) * 12),
          "cell"));
    window->show();
    windowtest::runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; });
    UController::get().setFocusView(view);
  }
  ~ShownWindow() {
    window->close();
    windowtest::runLoopFor(30);
    UController::get().exitPlatform();
  }
  UWindow* window;
  KeyView* view;
};

void BM_LoopAtRest(benchmark::State& state) {
  ShownWindow shown;
  double percent = 0;
  for (auto _ : state) {
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    windowtest::runLoopFor(3000);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    percent = 100.0 * (cpuSeconds() - cpu0) / wall;
  }
  state.counters["cpu_percent_of_a_core"] = percent;
}
BENCHMARK(BM_LoopAtRest)->Iterations(1)->Unit(benchmark::kMillisecond);

// A key event sent to the window through the X server, until the focus view has it.
void BM_KeyToView(benchmark::State& state) {
  ShownWindow shown;
  Display* d = static_cast<Display*>(QxmHIToolboxDisplay());
  const ::Window xid = QxmWindowXID(static_cast<WindowRef>(shown.window->getNativeHandle()));
  XKeyEvent key{};
  key.type = KeyPress;
  key.display = d;
  key.window = xid;
  key.root = DefaultRootWindow(d);
  key.keycode = XKeysymToKeycode(d, XK_a);
  key.same_screen = True;
  for (auto _ : state) {
    const int32 before = shown.view->keys;
    key.type = KeyPress;
    XSendEvent(d, xid, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
    XFlush(d);
    while (shown.view->keys == before) UController::get().processNextMessage();
    key.type = KeyRelease;
    XSendEvent(d, xid, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
    XFlush(d);
  }
}
BENCHMARK(BM_KeyToView)->Unit(benchmark::kMicrosecond);
} // namespace
