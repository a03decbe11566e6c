// libxml2's SAX2 reader over a document in memory, counting elements, attributes and text
// bytes (no tree is built): the reference the framework's XML readers are measured against.
#pragma once
#include <benchmark/benchmark.h>
#include <cstdint>
#include <libxml/parser.h>
#include <string>

namespace libxml2sax {
struct Counts {
  int64_t elements = 0;
  int64_t attributes = 0;
  int64_t textBytes = 0;
};

inline void start(void* data, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**,
                  int attributeCount, int, const xmlChar**) {
  auto* counts = static_cast<Counts*>(data);
  ++counts->elements;
  counts->attributes += attributeCount;
}
inline void text(void* data, const xmlChar*, int length) {
  static_cast<Counts*>(data)->textBytes += length;
}

// One benchmark run of libxml2 over the document.
inline void run(benchmark::State& state, const std::string& doc) {
  xmlSAXHandler handler{};
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = start;
  handler.characters = text;
  int64_t elements = 0;
  for (auto _ : state) {
    Counts counts;
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, &counts, nullptr, 0, nullptr);
    if (!context) {
      state.SkipWithError("libxml2 context failed");
      break;
    }
    xmlCtxtUseOptions(context, XML_PARSE_HUGE);
    if (xmlParseChunk(context, doc.data(), static_cast<int>(doc.size()), 1) != 0)
      state.SkipWithError("libxml2 parse failed");
    xmlFreeParserCtxt(context);
    elements = counts.elements;
    benchmark::DoNotOptimize(counts.attributes);
  }
  state.counters["elements"] = static_cast<double>(elements);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}
} // namespace libxml2sax
