// Plexcart on the display: from the application object's making to its first painted
// window, and a document of 1,000 parameters (10 groups of a 100-parameter template) from
// its open to a painted window with the tree filled and every group expanded.
#include "AppWindow.h"
#include "FDefaultPool.h"
#include "FNPath.h"
#include "GTree.h"
#include "PApplication.h"
#include "PController.h"
#include "PInformer.h"
#include "UController.h"
#include "UTimer.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Calls the function on every tick of a 1 ms timer while the application runs; the
// function answers true to end the run.
class Ticker : public CmObject {
public:
  explicit Ticker(std::function<bool()> tick) : tick_(std::move(tick)) {}
  // Once the function has answered true it is not called again, even if more ticks arrive before
  // the message loop ends. The functions here rely on that, as one of them holds a whole benchmark
  // loop.
  int32 handleMessage(FMessage&) override {
    if (!done_ && tick_()) {
      done_ = true;
      IMessageLoop::get().requestQuit();
    }
    return 1;
  }

private:
  std::function<bool()> tick_;
  bool done_ = false;
};

// Blocks until the tick function answers true. The ticker lives on this stack frame, so both the
// run and the controller's reset must be over before it returns.
void runApplication(PApplication& app, const std::function<bool()>& tick) {
  Ticker ticker(tick);
  UController::get().initPlatform();
  UController::get().addTimer(&ticker, 0, 1);
  app.run();
  UController::get().reset();
}

// Defaults of the run's own, so that no stored window place or setting plays in.
struct Folder {
  // Must be made before the application and outlive it, which the declaration order in both
  // benchmarks ensures. The process id in the name keeps runs at the same time apart.
  Folder() {
    path =
        std::filesystem::temp_directory_path() / ("plexcart_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path / "defaults");
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder((path / "defaults").string().c_str());
  }
  ~Folder() {
    FDefaultPool::get().reset();
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path;
};

// False as long as there is no main window, so it can be polled from the first tick.
bool painted(PApplication& app) {
  AppWindow* w = app.getMainWindow();
  return w && (w->getStateFlags() & UWindow::kPainted) != 0;
}

void BM_StartToFirstPaintedWindow(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    // Starting equal to start makes the measured time 0 if the run ends before a painted window is
    // seen.
    Clock::time_point shown = start;
    {
      PApplication app;
      runApplication(app, [&] {
        if (!painted(app)) return false;
        // Taken inside the tick, so the application's shutdown is left out; the value can lag the
        // real paint by about one timer period.
        shown = Clock::now();
        return true;
      });
    }
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
}
BENCHMARK(BM_StartToFirstPaintedWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The template's ids are expressions over bank, which each group sets: bank*100+7 with bank=3
// stands for 307, so the ten groups cover 0 to 999 without a repeat.
std::string thousandParameters() {
  std::string text =
      "<QXMParametersStructure name=\"Bench\">\n\t<ValueType name=\"Mode\">\n"
      "\t\t<Entry name=\"Off\" value=\"[0,0.5[\"/>\n"
      "\t\t<Entry name=\"On\" value=\"[0.5,1]\"/>\n\t</ValueType>\n"
      "\t<Template name=\"Bank\">\n";
  for (int i = 0; i < 100; ++i)
    text += "\t\t<Param id=\"bank*100+" + std::to_string(i) + "\" name=\"Param " +
            std::to_string(i) + "\" label=\"dB\" shortName=\"P" + std::to_string(i) +
            ",P\" type=\"Mode\"/>\n";
  text += "\t</Template>\n";
  for (int b = 0; b < 10; ++b)
    text += "\t<Group name=\"Bank " + std::to_string(b) +
            "\" template=\"Bank\" values=\"bank=" + std::to_string(b) + "\"/>\n";
  return text + "</QXMParametersStructure>\n";
}

void BM_ThousandParametersToFilledTree(benchmark::State& state) {
  Folder folder;
  const std::string document = (folder.path / "bench.qxmxml").string();
  // The temporary stream closes at the end of this statement, so the document is fully written
  // before it is opened.
  std::ofstream(document, std::ios::binary) << thousandParameters();
  FNPath path(document.c_str(), FPath::kFile);
  int32 instances = 0;
  PApplication app;
  runApplication(app, [&] {
    if (!painted(app)) return false;
    // All iterations run inside a single tick, after the first paint, so the application's start
    // is not timed. Control does not return to the message loop between them, hence the direct
    // call to paint.
    for (auto _ : state) {
      if (!app.openDocument(&path, 0)) {
        state.SkipWithError("the document did not open");
        // Leaves only the loop, so the function still answers true and the application quits.
        break;
      }
      PInformer* informer = app.getController()->getInformer();
      informer->getTree()->expandAll(true);
      informer->getTree()->changed(0);
      app.getMainWindow()->paint(false);
      benchmark::DoNotOptimize(informer);
    }
    if (PController* c = app.getController())
      instances = c->getInformer()->getTree()->countEntries(GTreeIterator::kAllObjects);
    return true;
  });
  state.counters["parameters"] = instances;
}
BENCHMARK(BM_ThousandParametersToFilledTree)->Unit(benchmark::kMillisecond);
} // namespace
