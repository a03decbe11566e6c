// A frame with 200 controls: what the host's editor idle costs at rest, and what setting
// all 200 values and one idle call redraws (the invalidated rectangles are counted).

#include "CFrame.h"
#include "TestPlatform.h"
#include "controls/CControl.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qxmgui;
using namespace qxmtest;

// Drawing only clears the dirty flag, so painting adds next to no cost of its own.
struct Plain : CControl {
  explicit Plain(const CRect& r) : CControl(r, nullptr, 0) {}
  void draw(CDrawContext*) override { setDirty(false); }
  CBaseObject* newCopy() const override { return nullptr; }
};

struct Editor {
  Editor() {
    // The factory must be in place before the frame is made, since the platform frame is then
    // fetched from it as the last one created.
    setPlatformFactory(&factory());
    frame = new CFrame(CRect(0, 0, 400, 200), testParent(), nullptr);
    platform = factory().lastFrame;
    for (int i = 0; i < 200; i++) {
      // Twenty controls a row on a 20-unit grid, with integer division giving the row: i = 47
      // lands at x = 140, y = 40. The 18-unit size leaves gaps, so neighbours never touch.
      const double x = (i % 20) * 20., y = (i / 20) * 20.;
      auto* c = new Plain(CRect(x, y, x + 18, y + 18));
      frame->addView(c);
      controls.push_back(c);
    }
    // A first full paint, so that the controls' initial drawing is done before anything is
    // measured.
    drawAll();
  }
  ~Editor() { frame->forget(); }
  void drawAll() {
    platform->invalidRects.push_back(CRect(0, 0, 400, 200));
    platform->paint()->forget();
  }
  CFrame* frame;
  TestPlatformFrame* platform;
  std::vector<CControl*> controls;
};

void BM_IdleAtRest(benchmark::State& state) {
  Editor editor;
  size_t invalidated = 0;
  for (auto _ : state) {
    editor.frame->idle();
    invalidated += editor.platform->invalidRects.size();
    // Cleared after counting, or the next iteration would count the same rectangles again.
    editor.platform->invalidRects.clear();
  }
  state.counters["rects_per_idle"] =
      benchmark::Counter(static_cast<double>(invalidated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleAtRest);

void BM_Set200ValuesThenIdle(benchmark::State& state) {
  Editor editor;
  float v = 0;
  size_t invalidated = 0;
  for (auto _ : state) {
    // Alternates 1, 0, 1, so every pass gives each control a value other than its last.
    v = v > 0.5f ? 0.f : 1.f;
    for (CControl* c : editor.controls) {
      c->setValue(v);
    }
    editor.frame->idle();
    invalidated += editor.platform->invalidRects.size();
    state.PauseTiming();
    editor.platform->paint()->forget(); // draws exactly the invalid rectangles
    state.ResumeTiming();
  }
  state.counters["rects_per_idle"] =
      benchmark::Counter(static_cast<double>(invalidated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Set200ValuesThenIdle);

} // namespace
