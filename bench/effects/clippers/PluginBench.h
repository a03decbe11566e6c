#pragma once

#include "QxmTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace clipbench {

constexpr int32_t kBlock = 512;

// Runs one plug-in at 48 kHz, block 512, through its effect record; reports the time per
// stereo frame. parameter < 0 keeps the defaults.
template <typename Sample>
void runPlugin(benchmark::State& state, const char* library, int32_t parameter, float value,
               bool noise) {
  qxmtest::PluginLibrary lib(library);
  qxmtest::TestHost host;
  AEffect* fx = host.instantiate(lib);
  if (!fx) {
    state.SkipWithError("plug-in not loaded");
    return;
  }
  host.start(48000.0f, kBlock);
  if (parameter >= 0) host.setParameter(parameter, value);
  std::vector<Sample> in[2], out[2];
  uint32_t seed = 12345;
  for (int c = 0; c < 2; ++c) {
    in[c].resize(kBlock);
    out[c].resize(kBlock);
    for (Sample& s : in[c]) {
      seed = seed * 1664525u + 1013904223u;
      s = noise ? static_cast<Sample>(static_cast<double>(seed >> 8) / 8388608.0 - 1.0) : Sample(0);
    }
  }
  Sample* inputs[2] = {in[0].data(), in[1].data()};
  Sample* outputs[2] = {out[0].data(), out[1].data()};
  for (auto _ : state) {
    if constexpr (sizeof(Sample) == sizeof(float))
      fx->processReplacing(fx, inputs, outputs, kBlock);
    else
      fx->processDoubleReplacing(fx, inputs, outputs, kBlock);
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  // Seconds per stereo frame (printed with an SI prefix, e.g. "120n" for 120 ns).
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace clipbench
