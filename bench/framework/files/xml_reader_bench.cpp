// Throughput of the XML reader on a large generated document of many small elements with
// attributes, beside expat and libxml2's SAX reader reading the same bytes in the same run.
#include "FMemoryStream.h"
#include "FXmlParser.h"
#include "Libxml2Sax.h"
#include <benchmark/benchmark.h>
#include <expat.h>
#include <string>

namespace {
// About 12 MB: groups of parameters with five attributes each, some references and text.
const std::string& document() {
  // Built on the first call and kept, so all three readers get the same bytes. Each benchmark
  // calls document() before its loop, which keeps the building out of the timing.
  static const std::string doc = [] {
    std::string d = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<QXMParametersStructure>\n";
    int id = 0;
    // Tested once per group, so the last group is always complete and the text ends slightly above
    // 12 MB.
    while (d.size() < 12u * 1024u * 1024u) {
      d += "\t<Group name=\"Group " + std::to_string(id) +
           "\" template=\"Band\" values=\"base=" + std::to_string(id) + ", step=2\">\n";
      // id advances with each parameter, so the groups are numbered 0, 8, 16 and so on. A group
      // adds ten elements: itself, eight Param and one Note.
      for (int i = 0; i < 8; ++i, ++id) {
        d += "\t\t<Param id=\"base+" + std::to_string(i) + "\" name=\"Gain &amp; Level " +
             std::to_string(id) +
             "\" label=\"dB\" shortName=\"Gain,Gn,G\" type=\"switch\" defaultValue=\"0.5\"/>\n";
      }
      d += "\t\t<Note>plain text of a note &lt; 1</Note>\n\t</Group>\n";
    }
    d += "</QXMParametersStructure>\n";
    return d;
  }();
  return doc;
}

// Counts what the parser reports and stores nothing, so the time is that of parsing and of the
// callbacks.
class CountingParser : public FXmlParser {
public:
  using FXmlParser::FXmlParser;
  bool startElement(const char*, FXmlAttributeList& list, bool, void*) override {
    ++elements;
    attributes += static_cast<int64>(list.size());
    return true;
  }
  // Adds up lengths, so the total does not depend on how many pieces a text arrives in.
  void characters(const char*, int32 length, void*) override { textBytes += length; }
  int64 elements = 0;
  int64 attributes = 0;
  int64 textBytes = 0;
};

void BM_FXmlParser(benchmark::State& state) {
  const std::string& doc = document();
  int64 elements = 0;
  for (auto _ : state) {
    // The cast only satisfies the stream's pointer type; the bytes are shared with the other
    // benchmarks and must not be changed.
    FMemoryStream stream(const_cast<char*>(doc.data()), static_cast<int64>(doc.size()));
    CountingParser parser(&stream, true);
    if (!parser.parse(nullptr)) state.SkipWithError("parse failed");
    // Copied out because the parser ends with the iteration; the counter lets the element counts
    // of the three readers be compared.
    elements = parser.elements;
    benchmark::DoNotOptimize(parser.attributes);
  }
  state.counters["elements"] = static_cast<double>(elements);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}

struct ExpatCounts {
  int64 elements = 0;
  int64 attributes = 0;
  int64 textBytes = 0;
};

void XMLCALL expatStart(void* data, const XML_Char*, const XML_Char** attributes) {
  auto* counts = static_cast<ExpatCounts*>(data);
  ++counts->elements;
  // Expat passes names and values alternately, ended by a null pointer, so steps of two count
  // attributes. A Param's six attributes take twelve entries.
  for (const XML_Char** a = attributes; *a; a += 2) ++counts->attributes;
}
void XMLCALL expatEnd(void*, const XML_Char*) {}
void XMLCALL expatText(void* data, const XML_Char*, int length) {
  static_cast<ExpatCounts*>(data)->textBytes += length;
}

void BM_Expat(benchmark::State& state) {
  const std::string& doc = document();
  int64 elements = 0;
  for (auto _ : state) {
    // A null encoding leaves expat to follow the document's own declaration. The parser is created
    // and freed in the timed loop, one for each document.
    XML_Parser parser = XML_ParserCreate(nullptr);
    ExpatCounts counts;
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, expatStart, expatEnd);
    XML_SetCharacterDataHandler(parser, expatText);
    // The final 1 marks this as the last piece: the whole document goes in with one call, and its
    // size fits an int.
    if (XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) != XML_STATUS_OK)
      state.SkipWithError("expat parse failed");
    XML_ParserFree(parser);
    elements = counts.elements;
    benchmark::DoNotOptimize(counts.attributes);
  }
  state.counters["elements"] = static_cast<double>(elements);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}
void BM_Libxml2Sax(benchmark::State& state) { libxml2sax::run(state, document()); }
} // namespace

// Interleaved repetitions (--benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true) even out the load of a shared machine.
BENCHMARK(BM_FXmlParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Sax)->Unit(benchmark::kMillisecond);
