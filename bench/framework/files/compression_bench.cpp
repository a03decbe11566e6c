// Encode and decode throughput of the built-in compression engine over 1 MB of text-like
// data, at the fastest and the smallest quality (native release build).
#include "FCompressionStream.h"
#include "FLzCompressionEngine.h"
#include "FMemoryStream.h"
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {
// Builds one repeatable input and times the engine over it through memory streams, so no file
// access enters the figures. Encoding runs at two qualities through encodeAt; decoding works on a
// result encoded once beforehand. Both rates count plain bytes, not compressed ones, so they can
// be compared directly.
std::vector<uint8> sampleData() {
  static const char* const words[] = {"level ",     "gain ",  "release ", "attack ",
                                      "threshold ", "ratio ", "knee "};
  std::mt19937 random(1);
  std::vector<uint8> out;
  while (out.size() < 1024 * 1024) {
    const char* word = words[random() % 7];
    while (*word) out.push_back(static_cast<uint8>(*word++));
    if (random() % 5 == 0) out.push_back(static_cast<uint8>('0' + random() % 10));
  }
  return out;
}

void encodeAt(benchmark::State& state, float quality) {
  std::vector<uint8> plain = sampleData();
  FLzCompressionEngine* engine = new FLzCompressionEngine;
  for (auto _ : state) {
    // Fresh streams per iteration: the source is read from its start and the target begins empty.
    FMemoryStream source(plain.data(), static_cast<int64>(plain.size()));
    FMemoryStream target;
    benchmark::DoNotOptimize(FCompressionStream::encodeStream(source, target, engine, quality));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(plain.size()));
  // One engine serves all iterations and is released only after the last.
  engine->release();
}

void BM_EncodeFast(benchmark::State& state) { encodeAt(state, 0.1f); }
void BM_EncodeSmall(benchmark::State& state) { encodeAt(state, 1.0f); }

void BM_Decode(benchmark::State& state) {
  std::vector<uint8> plain = sampleData();
  FLzCompressionEngine* engine = new FLzCompressionEngine;
  FMemoryStream source(plain.data(), static_cast<int64>(plain.size()));
  FMemoryStream encoded;
  // Done once, outside the timed loop, at the same quality as BM_EncodeSmall.
  FCompressionStream::encodeStream(source, encoded, engine, 1.0f);
  for (auto _ : state) {
    // Reads the encoded bytes in place, so encoded must outlive the loop.
    FMemoryStream input(encoded.getData(), encoded.getSize());
    FMemoryStream output;
    benchmark::DoNotOptimize(FCompressionStream::decodeStream(input, output, engine));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(plain.size()));
  engine->release();
}
} // namespace

BENCHMARK(BM_EncodeFast);
BENCHMARK(BM_EncodeSmall);
BENCHMARK(BM_Decode);
BENCHMARK_MAIN();
