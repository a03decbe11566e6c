// Cost per stereo frame of processReplacing and processDoubleReplacing of each limiter at
// 48 kHz in blocks of 512, on music-like noise and on silence that follows it (where
// decaying filter states would reach denormals).
#include "QxmTestHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kBlock = 512;
constexpr float kRate = 48000.0f;
// Four seconds, 192000 frames, which is exactly 375 blocks of 512, so a pass over the signal
// leaves no partial block.
constexpr size_t kSignalFrames = 48000 * 4;

// Pinkish noise with a slow loudness envelope and occasional peaks above full scale.
std::vector<double> musicLike(uint32_t seed) {
  std::vector<double> s(kSignalFrames);
  uint32_t state = seed;
  double b0 = 0, b1 = 0, b2 = 0;
  for (size_t n = 0; n < s.size(); ++n) {
    // The unsigned product wraps modulo 2^32, which the generator relies on. The upper 24 bits
    // divided by 2^23, less 1, give white noise from -1 up to just below 1.
    state = state * 1664525u + 1013904223u;
    const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    // Three one-pole low-passes with different decay times, summed with some white noise,
    // approximate a spectrum that falls with frequency.
    b0 = 0.99765 * b0 + white * 0.0990460;
    b1 = 0.96300 * b1 + white * 0.2965164;
    b2 = 0.57000 * b2 + white * 1.0526913;
    const double pink = (b0 + b1 + b2 + white * 0.1848) * 0.25;
    const double t = static_cast<double>(n) / 48000.0;
    // The envelope swings between 0.1 and 1.1 at 0.7 Hz, and the first 20 ms (960 frames) of each
    // half second are doubled to make the peaks.
    const double envelope = 0.6 + 0.5 * std::sin(2.0 * 3.141592653589793 * 0.7 * t);
    const double beat = std::fmod(t, 0.5) < 0.02 ? 2.0 : 1.0;
    s[n] = pink * envelope * beat;
  }
  return s;
}

// Holds both signals and one block of output. source points into this object's own arrays, so a
// copy would still refer to the original's buffers.
template <typename Sample>
struct Buffers {
  explicit Buffers(bool silence) {
    const std::vector<double> l = musicLike(1), r = musicLike(2);
    music[0].assign(l.begin(), l.end());
    music[1].assign(r.begin(), r.end());
    quiet[0].assign(kSignalFrames, Sample(0));
    quiet[1].assign(kSignalFrames, Sample(0));
    out[0].assign(kBlock, Sample(0));
    out[1].assign(kBlock, Sample(0));
    source = silence ? quiet : music;
  }
  std::vector<Sample> music[2];
  std::vector<Sample> quiet[2];
  std::vector<Sample> out[2];
  std::vector<Sample>* source = nullptr;
};

template <typename Sample>
void process(AEffect* fx, Sample** in, Sample** out, int32_t frames);

template <>
void process<float>(AEffect* fx, float** in, float** out, int32_t frames) {
  fx->processReplacing(fx, in, out, frames);
}

template <>
void process<double>(AEffect* fx, double** in, double** out, int32_t frames) {
  fx->processDoubleReplacing(fx, in, out, frames);
}

// Runs one block at pos and advances it, going back to 0 when no whole block is left: after the
// block at 191488, pos becomes 192000 and wraps. The caller must pass a pos with a full block
// ahead of it. Each call overwrites the same output block.
template <typename Sample>
void runBlocks(AEffect* fx, Buffers<Sample>& b, std::vector<Sample>* src, size_t& pos) {
  Sample* in[2] = {src[0].data() + pos, src[1].data() + pos};
  Sample* out[2] = {b.out[0].data(), b.out[1].data()};
  process<Sample>(fx, in, out, kBlock);
  pos += kBlock;
  if (pos + kBlock > kSignalFrames) pos = 0;
}

template <typename Sample>
void BM_Limiter(benchmark::State& state, const char* name, bool silence) {
  qxmtest::PluginLibrary library(name);
  qxmtest::TestHost host;
  AEffect* fx = library.isLoaded() ? host.instantiate(library) : nullptr;
  if (!fx) {
    state.SkipWithError("plug-in not loaded");
    return;
  }
  host.start(kRate, kBlock);
  Buffers<Sample> b(silence);
  size_t pos = 0;
  // One second of music first, so that silence starts from decaying states.
  for (int i = 0; i < 94; ++i) runBlocks(fx, b, b.music, pos);
  // The warm-up's 94 blocks (48128 frames) moved the position; timing starts again at the
  // beginning of the chosen signal, while the plug-in keeps its state.
  pos = 0;
  for (auto _ : state) {
    runBlocks(fx, b, b.source, pos);
    benchmark::DoNotOptimize(b.out[0].data());
    benchmark::ClobberMemory();
  }
  // Items are frames, so this reports frames per second; the inverted counter below gives seconds
  // per frame.
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Float(benchmark::State& state, const char* name, bool silence) {
  BM_Limiter<float>(state, name, silence);
}

void BM_Double(benchmark::State& state, const char* name, bool silence) {
  BM_Limiter<double>(state, name, silence);
}

// The last line has no semicolon, so each use supplies it.
#define LIMITER_BENCH(id, file)                          \
  BENCHMARK_CAPTURE(BM_Float, id##_music, file, false);  \
  BENCHMARK_CAPTURE(BM_Float, id##_silence, file, true); \
  BENCHMARK_CAPTURE(BM_Double, id##_music, file, false); \
  BENCHMARK_CAPTURE(BM_Double, id##_silence, file, true)

LIMITER_BENCH(sixvex, "6vex");
LIMITER_BENCH(vexhf, "vexhf");
LIMITER_BENCH(fourvex, "4vex");
LIMITER_BENCH(fivevex, "5vex");

} // namespace
