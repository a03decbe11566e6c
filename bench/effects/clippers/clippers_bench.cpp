#include "DoublePair.h"
#include "PluginBench.h"

namespace {

using clipbench::runPlugin;

// One benchmark per plug-in, mode, precision and signal.
#define CLIP_BENCH(name, library, parameter, value)         \
  void name##_float_noise(benchmark::State& s) {            \
    runPlugin<float>(s, library, parameter, value, true);   \
  }                                                         \
  void name##_float_silence(benchmark::State& s) {          \
    runPlugin<float>(s, library, parameter, value, false);  \
  }                                                         \
  void name##_double_noise(benchmark::State& s) {           \
    runPlugin<double>(s, library, parameter, value, true);  \
  }                                                         \
  void name##_double_silence(benchmark::State& s) {         \
    runPlugin<double>(s, library, parameter, value, false); \
  }                                                         \
  BENCHMARK(name##_float_noise);                            \
  BENCHMARK(name##_float_silence);                          \
  BENCHMARK(name##_double_noise);                           \
  BENCHMARK(name##_double_silence)

CLIP_BENCH(Zindle_A, "Zindle", 2, 0.0f);
CLIP_BENCH(Zindle_B, "Zindle", 2, 1.0f);
CLIP_BENCH(Zindle2_OversampleOff, "Zindle2", 2, 0.0f);
CLIP_BENCH(Zindle2_OversampleOn, "Zindle2", 2, 1.0f);
CLIP_BENCH(Zindle3_Signal, "Zindle3", 4, 0.0f);
CLIP_BENCH(Zindle3_GR, "Zindle3", 4, 1.0f);

// The machine's rate for the form of the sixteen-times engine's filters (Zindle B, 1280
// multiply-adds a frame): second-order sections on lane pairs, five multiplies and four
// adds a lane and step. Eight sections, each fed a constant, have no chain between them,
// so only the processor's throughput limits them. per_mac is the time per multiply-add
// of one lane.
constexpr int kRateSections = 8;
constexpr int kRateSteps = 256;

void stepSections(doublepair::Section* s) {
  const doublepair::Pair x = doublepair::make(1e-3, -1e-3);
  for (int t = 0; t < kRateSteps; ++t)
    for (int j = 0; j < kRateSections; ++j) s[j].step(x);
}

void machine_sections(benchmark::State& state) {
  doublepair::Section s[kRateSections];
  for (int j = 0; j < kRateSections; ++j) {
    // A low-pass near the engine's (b0 b1 b2 for a 2nd-order Butterworth at fs / 32).
    s[j].b0 = s[j].b2 = doublepair::both(0.00844269);
    s[j].b1 = doublepair::both(0.01688539);
    s[j].c1 = doublepair::both(1.72377617);
    s[j].c2 = doublepair::both(-0.75754694);
    s[j].rest(0.0);
  }
  for (auto _ : state) {
    stepSections(s);
    benchmark::DoNotOptimize(s);
  }
  const double macs = 2.0 * 5.0 * kRateSections * kRateSteps;
  state.counters["per_mac"] =
      benchmark::Counter(macs * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(machine_sections);

} // namespace
