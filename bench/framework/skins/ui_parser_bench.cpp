// Reading a 1 MB skin into its description (nodes, attributes, sorted resources and
// templates, resolved size expressions) beside libxml2's SAX reader on the same bytes.
#include "FMemoryStream.h"
#include "FXmlParser.h"
#include "Libxml2Sax.h"
#include "UIDescription.h"
#include "UIParser.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
// About 1 MB: resources, a scheme and templates of nested views with the usual attributes.
const std::string& skin() {
  static const std::string doc = [] {
    std::string d =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<skin>\n<header>\n"
        "\t<info name=\"Skin-Name\" value=\"Bench\"/>\n</header>\n<resources>\n";
    for (int i = 0; i < 2000; ++i)
      d += "\t<bitmap name=\"bm" + std::to_string(i * 7919 % 2000) + "\" path=\"bitmaps\\b" +
           std::to_string(i) + ".bmp\" mask=\"#FF00FF\"/>\n";
    d += "</resources>\n<scheme>\n\t<color name=\"focus\" value=\"#102030\"/>\n"
         "\t<size name=\"margin\" value=\"6\"/>\n</scheme>\n<templates>\n";
    int t = 0;
    while (d.size() < 1024u * 1024u) {
      d += "\t<template name=\"T" + std::to_string(t * 31 % 997) + "_" + std::to_string(t) +
           "\" title=\"Window &amp; " + std::to_string(t) +
           "\" size=\"0,0,400,300\" style=\"dialogstyle|sizable\">\n"
           "\t\t<rowcol name=\"rc\" style=\"vertical\" spacing=\"2,2,4,4\">\n";
      for (int i = 0; i < 6; ++i)
        d += "\t\t\t<text name=\"value" + std::to_string(i) +
             "\" size=\"0,0,scheme.margin*10,20\" style=\"border|led\" just=\"right\"/>\n"
             "\t\t\t<switch name=\"on" +
             std::to_string(i) + "\" size=\"0,0,20,20\" style=\"onoff|rollover\" bitmap=\"bm" +
             std::to_string(i) + "\"/>\n";
      d += "\t\t</rowcol>\n\t</template>\n";
      ++t;
    }
    d += "</templates>\n</skin>\n";
    return d;
  }();
  return doc;
}

void BM_UIParser(benchmark::State& state) {
  const std::string& doc = skin();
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
  const std::string& doc = skin();
  for (auto _ : state) {
    FMemoryStream stream(const_cast<char*>(doc.data()), static_cast<int64>(doc.size()));
    CountingParser parser(&stream, true);
    if (!parser.parse(nullptr)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(parser.attributes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}

void BM_Libxml2Sax(benchmark::State& state) { libxml2sax::run(state, skin()); }
} // namespace

// Interleaved repetitions (--benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true) even out the load of a shared machine.
BENCHMARK(BM_UIParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Sax)->Unit(benchmark::kMillisecond);
