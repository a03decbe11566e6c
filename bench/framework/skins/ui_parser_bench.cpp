// Reading a 1 MB skin into its description (nodes, attributes, sorted resources and
// templates, resolved size expressions) beside libxml2's SAX reader on the same bytes.
#include "FMemoryStream.h"
#include "FXmlParser.h"
#include "BenchSkin.h"
#include "Libxml2Sax.h"
#include "UIDescription.h"
#include "UIParser.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
void BM_UIParser(benchmark::State& state) {
  const std::string& doc = benchSkin();
  for (auto _ : state) {
    FMemoryStream stream(const_cast<char*>(doc.data()), static_cast<int64>(doc.size()));
    UIParser parser(&stream, nullptr);
    if (!parser.parse(nullptr)) state.SkipWithError("parse failed");
    UIDescription* d = parser.takeDescription(true);
    benchmark::DoNotOptimize(d);
    if (d) d->dropReference();
  }
  state.counters["bytes"] = static_cast<double>(doc.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}

// The framework's XML reader alone over the same bytes (no nodes): the share of the reading.
class CountingParser : public FXmlParser {
public:
  using FXmlParser::FXmlParser;
  bool startElement(const char*, FXmlAttributeList& list, bool, void*) override {
    ++elements;
    attributes += static_cast<int64>(list.size());
    return true;
  }
  int64 elements = 0;
  int64 attributes = 0;
};

void BM_XmlReader(benchmark::State& state) {
  const std::string& doc = benchSkin();
  for (auto _ : state) {
    FMemoryStream stream(const_cast<char*>(doc.data()), static_cast<int64>(doc.size()));
    CountingParser parser(&stream, true);
    if (!parser.parse(nullptr)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(parser.attributes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}

void BM_Libxml2Sax(benchmark::State& state) { libxml2sax::run(state, benchSkin()); }
} // namespace

// Interleaved repetitions (--benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true) even out the load of a shared machine.
BENCHMARK(BM_UIParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Sax)->Unit(benchmark::kMillisecond);
