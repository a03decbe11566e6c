// What users feel of the drawing layer: a solid fill and an opaque copy of a full-HD
// offscreen next to memset and memcpy of the same bytes, a 20-character string once its
// font is cached, and the Quartz state calls a repeated fill makes (none).
#include "CoreGraphics/CoreGraphics.h"
#include "UBitmap.h"
#include "UOffscreen.h"
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {
// Memset and memcpy over a plain buffer set the pace that the fill and the copy are read against,
// all counted in bytes of one frame. The drawing benchmarks create their bitmap and device before
// the loop and drop them after it, so only the drawing calls are timed.
constexpr int32 kWidth = 1920;
constexpr int32 kHeight = 1080;
// Widened before multiplying; one frame is 1920 x 1080 x 4 = 8294400 bytes.
constexpr size_t kBytes = static_cast<size_t>(kWidth) * kHeight * 4;

void BM_MemsetFrame(benchmark::State& state) {
  // The vector zeroes its memory, so the pages are already touched when timing starts.
  std::vector<uint8> frame(kBytes);
  int value = 0;
  for (auto _ : state) {
    // The increment comes first and the mask keeps the low byte, so successive frames are filled
    // with different values.
    std::memset(frame.data(), ++value & 0xFF, kBytes);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemsetFrame);

void BM_SolidFill(benchmark::State& state) {
  UBitmap* bitmap = new UBitmap(kWidth, kHeight);
  UOffscreen* device = new UOffscreen(bitmap);
  const URect all(kWidth, kHeight);
  device->setBrush(UBrush(12));
  // A first fill before the counter is reset keeps the one-time state setup out of the count.
  device->fillRect(all);
  CGShimResetStateCallCount();
  for (auto _ : state) {
    device->getBrush();
    device->fillRect(all);
    benchmark::DoNotOptimize(bitmap->getPixels());
  }
  // A total over all iterations, not an average, so a single extra call would show.
  state.counters["state calls"] = static_cast<double>(CGShimStateCallCount());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  device->dropReference();
  bitmap->dropReference();
}
BENCHMARK(BM_SolidFill);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8> from(kBytes, 7), to(kBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpyFrame);

void BM_OpaqueCopy(benchmark::State& state) {
  UBitmap* picture = new UBitmap(kWidth, kHeight, 24);
  std::memset(picture->getPixels(), 0x5A, kBytes);
  UBitmap* bitmap = new UBitmap(kWidth, kHeight);
  UOffscreen* device = new UOffscreen(bitmap);
  for (auto _ : state) {
    device->drawBitmapAt(picture, UPoint(0, 0), 4);
    benchmark::DoNotOptimize(bitmap->getPixels());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  device->dropReference();
  bitmap->dropReference();
  picture->dropReference();
}
BENCHMARK(BM_OpaqueCopy);

void BM_DrawString20(benchmark::State& state) {
  UBitmap* bitmap = new UBitmap(400, 40);
  UOffscreen* device = new UOffscreen(bitmap);
  device->setFont(UFont(1, 12, 0, 0));
  // Draws a different string in the same font, so font loading is over before the first timed
  // call.
  device->drawString("warm up the cache...", UPoint(2, 20));
  for (auto _ : state)
    benchmark::DoNotOptimize(device->drawString("Twenty characters ok", UPoint(2, 20)));
  device->dropReference();
  bitmap->dropReference();
}
BENCHMARK(BM_DrawString20);
} // namespace
