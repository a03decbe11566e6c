// The view tree under load: a full repaint of a window holding 1,000 views, each filling
// its own rectangle through a draw port, and finding the view under a point.
#include "UBitmap.h"
#include "UController.h"
#include "UDrawPort.h"
#include "UOffscreen.h"
#include "UWindow.h"
#include <benchmark/benchmark.h>

namespace {
// Scene builds a window over an offscreen bitmap with a tree two levels deep, columns and then
// leaves. Each benchmark makes its own Scene before timing and then repaints all of it, repaints
// one leaf, or looks views up by point. A repaint takes two steps, invalidate() and then paint(),
// and reaches the leaves through drawSubviews.
constexpr int32 kSize = 1000;
constexpr int32 kColumns = 10;
// Each column holds 99 leaves: 10 + 990 = 1,000 views under the window.
constexpr int32 kLeaves = 99;

class Leaf : public UView {
public:
  Leaf(const URect& frame, int32 rgb) : UView(frame, nullptr), brush_(UColor(rgb)) {}
  // Fills the whole leaf whatever update rectangle is passed in, through a port that lives only
  // for this call.
  bool drawSubviews(const URect&) override {
    UDrawPort port(this);
    port.setBrush(brush_);
    port.fillRect(getSizeRect());
    return true;
  }

private:
  UBrush brush_;
};

struct Scene {
  Scene() : bitmap(new UBitmap(kSize, kSize, 32)), device(new UOffscreen(bitmap)) {
    window = new UWindow(URect(0, 0, kSize, kSize), "bench");
    window->setDrawDevice(device);
    window->show();
    int32 columnWidth = kSize / kColumns;
    for (int32 c = 0; c < kColumns; ++c) {
      UView* column = new UView(URect(c * columnWidth, 0, (c + 1) * columnWidth, kSize), nullptr);
      window->addView(column);
      // Integer division gives 1000 / 99 = 10, so the leaves cover 990 pixels and the last 10 of
      // each column stay free.
      int32 rowHeight = kSize / kLeaves;
      for (int32 r = 0; r < kLeaves; ++r)
        column->addView(new Leaf(URect(1, r * rowHeight, columnWidth - 1, (r + 1) * rowHeight - 1),
                                 (c * 25) << 16 | (r * 2) << 8 | 0x40));
    }
  }
  ~Scene() {
    // The window lets go of the device before either is released; the bitmap goes last because the
    // device draws into it.
    window->setDrawDevice(nullptr);
    window->dropReference();
    device->dropReference();
    bitmap->dropReference();
  }
  UBitmap* bitmap;
  UOffscreen* device;
  UWindow* window;
};

void BM_FullRepaint1000Views(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.window->invalidate();
    scene.window->paint();
    benchmark::DoNotOptimize(scene.bitmap->getPixels());
  }
  // 10 columns and 10 x 99 leaves make 1000; the window itself is not counted.
  state.counters["views"] = kColumns + kColumns * kLeaves;
}
BENCHMARK(BM_FullRepaint1000Views)->Unit(benchmark::kMillisecond);

void BM_RepaintOneView(benchmark::State& state) {
  Scene scene;
  // Looked up once before the loop, so only invalidating and painting are timed. The indexes must
  // stay below kColumns and kLeaves.
  UView* leaf = scene.window->getSubview(4)->getSubview(50);
  for (auto _ : state) {
    leaf->invalidate();
    scene.window->paint();
  }
}
BENCHMARK(BM_RepaintOneView)->Unit(benchmark::kMicrosecond);

void BM_FindViewAtPoint(benchmark::State& state) {
  Scene scene;
  int32 i = 0;
  for (auto _ : state) {
    i = (i * 7919 + 13) % (kSize * kSize);
    UPoint p(i % kSize, i / kSize);
    benchmark::DoNotOptimize(scene.window->findViewAt(p, true));
  }
}
BENCHMARK(BM_FindViewAtPoint)->Unit(benchmark::kMicrosecond);
} // namespace
