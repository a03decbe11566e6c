// Cost per stereo frame of the Vicinor plug-in at 48 kHz, block 512, through its effect
// record: parameters still, the distance gliding (models recomputed every sample) and the
// distance modulated by the oscillator.
#include "QxmTestHost.h"

#include "qxmeffect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlock = 512;
constexpr float kRate = 48000.0f;

enum { kDistGain = 1, kDelay = 4, kModShape = 10, kModSpeed = 11, kModDepth = 12 };
enum Scene { Still, Glide, Modulated };

template <class Sample>
struct Buffers {
  std::vector<Sample> in[2];
  std::vector<Sample> out[2];
  Sample* inputs[2];
  Sample* outputs[2];
  Buffers() {
    for (int c = 0; c < 2; ++c) {
      in[c].resize(kBlock);
      out[c].resize(kBlock);
      for (int n = 0; n < kBlock; ++n)
        in[c][n] = static_cast<Sample>(0.5 * std::sin(0.01 * n * (c + 1)));
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
  }
};

template <class Sample>
void run(benchmark::State& state, Scene scene) {
  qxmtest::PluginLibrary lib("Vicinor");
  qxmtest::TestHost host;
  AEffect* fx = host.instantiate(lib);
  if (!fx) {
    state.SkipWithError("Vicinor not loaded");
    return;
  }
  host.dispatch(qxmOpSetProgram, 0, 0); // "Default"
  host.setParameter(kDelay, 0.5f);      // distance delay with pitch glide
  if (scene == Modulated) {
    host.setParameter(kModShape, 0.25f); // sine
    host.setParameter(kModSpeed, 0.1f);
    host.setParameter(kModDepth, 0.5f);
  }
  host.start(kRate, kBlock);
  Buffers<Sample> b;
  bool flip = false;
  for (auto _ : state) {
    if (scene == Glide) {
      // A new distance every block keeps the 40 Hz distance smoother moving.
      flip = !flip;
      host.setParameter(kDistGain, flip ? 0.5f : 0.8f);
    }
    if constexpr (sizeof(Sample) == sizeof(float))
      fx->processReplacing(fx, b.inputs, b.outputs, kBlock);
    else
      fx->processDoubleReplacing(fx, b.inputs, b.outputs, kBlock);
    benchmark::DoNotOptimize(b.out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  // Seconds per stereo frame (shown in ns by the console reporter's scaling of 1/rate).
  state.counters["s_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VicinorFloatStill(benchmark::State& s) { run<float>(s, Still); }
void BM_VicinorDoubleStill(benchmark::State& s) { run<double>(s, Still); }
void BM_VicinorFloatGlide(benchmark::State& s) { run<float>(s, Glide); }
void BM_VicinorDoubleGlide(benchmark::State& s) { run<double>(s, Glide); }
void BM_VicinorFloatModulated(benchmark::State& s) { run<float>(s, Modulated); }
void BM_VicinorDoubleModulated(benchmark::State& s) { run<double>(s, Modulated); }

} // namespace

BENCHMARK(BM_VicinorFloatStill);
BENCHMARK(BM_VicinorDoubleStill);
BENCHMARK(BM_VicinorFloatGlide);
BENCHMARK(BM_VicinorDoubleGlide);
BENCHMARK(BM_VicinorFloatModulated);
BENCHMARK(BM_VicinorDoubleModulated);
