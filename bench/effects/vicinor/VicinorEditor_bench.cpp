// The Vicinor editor at rest in a host window: the CPU time the process spends over 3 s of
// the host's event loop with editor idle calls at 50 Hz (needs a display; run it through
// scripts/display-run when DISPLAY is not set).
#include "QxmTestHost.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

namespace {

double userSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6;
}

double systemSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

void BM_EditorAtRest(benchmark::State& state) {
  qxmtest::PluginLibrary lib("Vicinor");
  qxmtest::TestHost host;
  if (!lib.isLoaded() || !host.instantiate(lib)) {
    state.SkipWithError("Vicinor cannot be loaded");
    return;
  }
  host.start(44100, 512);
  ERect* r = host.editorRect();
  if (!r) {
    state.SkipWithError("no editor");
    return;
  }
  qxmtest::ParentWindow window(r->right - r->left, r->bottom - r->top);
  if (!window.handle() || !host.openEditor(window.handle())) {
    state.SkipWithError("the editor does not open (no display?)");
    return;
  }
  for (int i = 0; i < 25; ++i) { // settle: first paints
    host.idleEditor();
    window.pump(20);
  }
  double user = 0, system = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double user0 = userSeconds(), system0 = systemSeconds();
    double elapsed = 0;
    while (elapsed < 3.0) {
      host.idleEditor();
      window.pump(20);
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    user = (userSeconds() - user0) / elapsed;
    system = (systemSeconds() - system0) / elapsed;
  }
  state.counters["cpu_percent"] = (user + system) * 100;
  state.counters["user_percent"] = user * 100;
  state.counters["system_percent"] = system * 100;
  host.closeEditor();
}
BENCHMARK(BM_EditorAtRest)->Iterations(1)->Unit(benchmark::kSecond);

// The same loop with an empty host window: what the host's own 50 Hz loop costs here.
void BM_HostLoopWithoutEditor(benchmark::State& state) {
  qxmtest::ParentWindow window(300, 470);
  if (!window.handle()) {
    state.SkipWithError("no display");
    return;
  }
  double user = 0, system = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double user0 = userSeconds(), system0 = systemSeconds();
    double elapsed = 0;
    while (elapsed < 3.0) {
      window.pump(20);
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    user = (userSeconds() - user0) / elapsed;
    system = (systemSeconds() - system0) / elapsed;
  }
  state.counters["cpu_percent"] = (user + system) * 100;
  state.counters["user_percent"] = user * 100;
  state.counters["system_percent"] = system * 100;
}
BENCHMARK(BM_HostLoopWithoutEditor)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
