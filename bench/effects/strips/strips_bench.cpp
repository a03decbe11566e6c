// Cost per stereo frame of mbr1 and ambrel1 at 48 kHz in blocks of 512 frames, through
// both process functions, with parameters still and (mbr1) while its gain moves.
#include "QxmTestHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kBlock = 512;
constexpr float kRate = 48000.0f;

// The pointer arrays refer to the vectors' own storage, so the vectors must not be resized after
// construction, and a copied Buffers would still point into the original.
template <typename Sample>
struct Buffers {
  std::vector<Sample> in[2];
  std::vector<Sample> out[2];
  Sample* inPtrs[2];
  Sample* outPtrs[2];
  // Both channels carry a sine of peak 0.5, the second one radian ahead, so left and right differ.
  Buffers() {
    for (int c = 0; c < 2; ++c) {
      in[c].resize(kBlock);
      out[c].resize(kBlock);
      for (int n = 0; n < kBlock; ++n)
        in[c][static_cast<size_t>(n)] = static_cast<Sample>(0.5 * std::sin(0.05 * n + c));
      inPtrs[c] = in[c].data();
      outPtrs[c] = out[c].data();
    }
  }
};

enum class Motion { Still, GainMoving };

template <typename Sample>
void runPlugin(benchmark::State& state, const char* name, Motion motion) {
  // Declared before the host so that it is destroyed after it.
  qxmtest::PluginLibrary lib(name);
  qxmtest::TestHost host;
  if (!lib.isLoaded() || !host.instantiate(lib)) {
    state.SkipWithError("plug-in not loaded");
    return;
  }
  host.start(kRate, kBlock);
  AEffect* fx = host.effect();
  Buffers<Sample> b;
  // Starts false, so the first moving block sets 0.9, the second 0.6, and so on; the call is part
  // of the timed loop.
  bool high = false;
  for (auto _ : state) {
    if (motion == Motion::GainMoving) {
      // A new target every block keeps the 1-second gain move running.
      high = !high;
      fx->setParameter(fx, 0, high ? 0.9f : 0.6f);
    }
    // Decided at compile time: the branch not taken is discarded, as its function would not accept
    // this sample type's pointers.
    if constexpr (sizeof(Sample) == sizeof(float))
      fx->processReplacing(fx, b.inPtrs, b.outPtrs, kBlock);
    else
      fx->processDoubleReplacing(fx, b.inPtrs, b.outPtrs, kBlock);
    benchmark::DoNotOptimize(b.out[0].data());
  }
  // The rate is frames per second, and inverting it gives seconds per frame: 1000 blocks in 0.0512
  // s are 512000 frames, so 100 ns each.
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_mbr1_float_still(benchmark::State& s) { runPlugin<float>(s, "mbr1", Motion::Still); }
void BM_mbr1_double_still(benchmark::State& s) { runPlugin<double>(s, "mbr1", Motion::Still); }
void BM_mbr1_float_gainMoving(benchmark::State& s) {
  runPlugin<float>(s, "mbr1", Motion::GainMoving);
}
void BM_mbr1_double_gainMoving(benchmark::State& s) {
  runPlugin<double>(s, "mbr1", Motion::GainMoving);
}
// No parameter is set, so the plug-in runs with its starting values.
void BM_ambrel1_float_allStages(benchmark::State& s) {
  runPlugin<float>(s, "ambrel1", Motion::Still);
}
void BM_ambrel1_double_allStages(benchmark::State& s) {
  runPlugin<double>(s, "ambrel1", Motion::Still);
}

} // namespace

BENCHMARK(BM_mbr1_float_still);
BENCHMARK(BM_mbr1_double_still);
BENCHMARK(BM_mbr1_float_gainMoving);
BENCHMARK(BM_mbr1_double_gainMoving);
BENCHMARK(BM_ambrel1_float_allStages);
BENCHMARK(BM_ambrel1_double_allStages);
