// One logged call (an entry with two values, then completed: a setParameter as the monitor
// logs it on the audio thread) on a log that already holds 100,000 or 1,000,000 entries.
// The log prepares its room outside the timed part, as the monitor's user-interface calls do.

#include "LisquantLog.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using V = LisquantLogValue;

void fill(LisquantLog& log, int64_t entries) {
  log.clear();
  int32_t index = 1;
  float value = 0.25f;
  for (int64_t i = 0; i < entries; i++) {
    if (i % LisquantLog::kChunkEntries == 0) log.reserve();
    log.setResult(log.append("getParameter", 0, V::kInt, &index), V::kFloat, &value);
  }
  log.reserve();
}

void BM_LoggedCall(benchmark::State& state) {
  const int64_t entries = state.range(0);
  std::unique_ptr<LisquantLog> log(new LisquantLog);
  fill(*log, entries);
  int32_t index = 0;
  float value = 0.5f;
  uint32_t sinceReserve = 0;
  for (auto _ : state) {
    LisquantLog::Ticket t = log->append("setParameter", 0, V::kInt, &index, V::kFloat, &value);
    log->markComplete(t);
    benchmark::DoNotOptimize(t);
    if (++sinceReserve == LisquantLog::kChunkEntries) {
      state.PauseTiming();
      sinceReserve = 0;
      // Keeps the log between the two sizes: back to its starting length before it grows
      // past the next.
      if (log->counter() >= entries + 8 * LisquantLog::kChunkEntries) fill(*log, entries);
      log->reserve();
      state.ResumeTiming();
    }
  }
  // Calls the log had no room for since it was last filled (0: every timed call was logged).
  state.counters["not recorded"] = static_cast<double>(log->notRecorded());
}
BENCHMARK(BM_LoggedCall)->Arg(100000)->Arg(1000000);

} // namespace
