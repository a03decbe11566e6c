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

} // namespace
