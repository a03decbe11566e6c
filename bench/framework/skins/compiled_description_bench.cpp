// A skin read from its compiled form beside the same skin parsed from its XML text (both
// from memory, so that the file system's speed does not enter; the time is the loading,
// without letting the description go).
#include "BenchSkin.h"
#include "FMemoryStream.h"
#include "UICompiledDescription.h"
#include "UIDescription.h"
#include "UIParser.h"
#include "UTranslator.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
UIDescription* parseSkin() {
  const std::string& doc = benchSkin();
  FMemoryStream stream(const_cast<char*>(doc.data()), static_cast<int64>(doc.size()));
  UIParser parser(&stream, nullptr);
  if (!parser.parse(nullptr)) return nullptr;
  return parser.takeDescription(true);
}

const std::string& compiledSkin() {
  static const std::string bytes = [] {
    UTranslator::global().setCurrentLanguage("us");
    UIDescription* d = parseSkin();
    FMemoryStream stream;
    if (!d || !uicompiled::writeDescription(*d, stream)) return std::string();
    d->release();
    return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
  }();
  return bytes;
}

void BM_SkinFromXml(benchmark::State& state) {
  for (auto _ : state) {
    UIDescription* d = parseSkin();
    if (!d) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(d);
    // Loading is timed, not letting the description go.
    state.PauseTiming();
    if (d) d->release();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(benchSkin().size());
}

void BM_SkinFromCompiled(benchmark::State& state) {
  const std::string& bytes = compiledSkin();
  if (bytes.empty()) state.SkipWithError("no compiled form");
  for (auto _ : state) {
    FMemoryStream stream(const_cast<char*>(bytes.data()), static_cast<int64>(bytes.size()));
    UIBinaryContext context(&stream);
    UIDescription* d = uicompiled::readDescription(context, false);
    if (!d) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(d);
    // Loading is timed, not letting the description go.
    state.PauseTiming();
    if (d) d->release();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
} // namespace

BENCHMARK(BM_SkinFromXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinFromCompiled)->Unit(benchmark::kMillisecond);
