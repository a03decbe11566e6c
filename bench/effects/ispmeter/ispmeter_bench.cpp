/*
 * Times the j5meter plug-in in float and double, on noise and on silence, through the shared
 * runPlugin loop; parameter -1 leaves the plug-in's defaults, so the 0.0f beside it is never
 * applied.
 */
#include "../clippers/PluginBench.h"

namespace {

using clipbench::runPlugin;

void j5meter_float_noise(benchmark::State& s) { runPlugin<float>(s, "j5meter", -1, 0.0f, true); }
void j5meter_float_silence(benchmark::State& s) { runPlugin<float>(s, "j5meter", -1, 0.0f, false); }
void j5meter_double_noise(benchmark::State& s) { runPlugin<double>(s, "j5meter", -1, 0.0f, true); }
void j5meter_double_silence(benchmark::State& s) {
  runPlugin<double>(s, "j5meter", -1, 0.0f, false);
}
BENCHMARK(j5meter_float_noise);
BENCHMARK(j5meter_float_silence);
BENCHMARK(j5meter_double_noise);
BENCHMARK(j5meter_double_silence);

} // namespace
